#pragma once

#include <QFont>
#include <QString>

class QCoreApplication;

// Installs Qt's own Russian texts (context menus, dialogs, standard buttons) from the
// translations folder, whatever the user's locale, since every text of the window is
// Russian. Gives false, and changes nothing, when the file is not there.
bool installQtRussianTranslations(QCoreApplication &application, const QString &folder);
bool installQtRussianTranslations(QCoreApplication &application);

// The free, metric-compatible faces the layout is made for (Tahoma, MS Sans Serif), which
// fontconfig does not offer by default.
QString layoutFontsFolder();

// The face the layout is made for: Tahoma at 11 pixels, else the closest narrow faces.
QFont layoutFont();

// Adds those faces to the application where the folder has them; the window falls back to
// the closest installed faces otherwise.
void addLayoutFonts(const QString &folder);
