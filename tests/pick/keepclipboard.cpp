// Puts its one argument, or its standard input for "-", on the clipboard as `pigmora --pick
// --copy` does with a code, prints it as the pick prints it, and ends: what the clipboard then
// holds, the tests read back.
#include "pick/clipboardkeeper.h"
#include "pick/x11selectionkeeper.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // On X11 this program, started again, is the keeper that the tests look for.
    if (const std::optional<int> keeperStatus = runAsX11ClipboardKeeper(argc, argv))
        return *keeperStatus;
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: pigmora_keep_clipboard TEXT|-\n", stderr);
        return 2;
    }
    // Texts longer than an argument may be come on standard input.
    QFile input;
    const bool fromInput = std::strcmp(argv[1], "-") == 0;
    if (fromInput && !input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QString text = fromInput ? QString::fromUtf8(input.readAll()) : QString::fromLocal8Bit(argv[1]);
    if (const std::optional<QString> error = keepOnClipboard(text)) {
        std::fprintf(stderr, "%s\n", error->toLocal8Bit().constData());
        return 1;
    }
    std::printf("%s\n", text.toLocal8Bit().constData());
    return 0;
}
