#include "app/errorbox.h"

#include "app/startupresources.h"

#include <QMessageBox>

QString withClosingFullStop(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle, withClosingFullStop(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

PigmoraApplication::PigmoraApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // No display name: Qt would append it to the caption of every other window, and the About
    // box is captioned "О программе" alone.
    setApplicationName(QStringLiteral("Pigmora"));
    setOrganizationName(QStringLiteral("Vantrel"));
    installQtRussianTranslations(*this);
    addLayoutFonts(layoutFontsFolder());
    // Menus, hints and message boxes share the window's face, as the desktop the layout is
    // made for shows them; one face also spares loading a second at start.
    setFont(layoutFont());
    // Wayland desktops match the window to its menu entry and icon by this name.
    setDesktopFileName(QStringLiteral("com.example.Pigmora"));
}
