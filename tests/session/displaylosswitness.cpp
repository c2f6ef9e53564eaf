// Runs the display loss hook as the window does, on a Qt whose warnings have other words than
// today's, as a later Qt's may: the hook's last task prints "saved" on standard output.
#include "app/displayloss.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// The hook's own handler, which the rewording one hands every message on to.
QtMessageHandler hookHandler = nullptr;

void reworded(QtMsgType type, const QMessageLogContext &context, const QString &)
{
    hookHandler(type, context, QStringLiteral("Verbindung zum Anzeigeserver verloren"));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const DisplayLossHook hook([] {
        std::puts("saved");
        std::fflush(stdout);
    });
    hookHandler = qInstallMessageHandler(reworded);
    std::puts("ready");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
