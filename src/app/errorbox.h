#pragma once

#include <QApplication>

// The program's title: the main window's caption and that of its message boxes.
inline const QString applicationTitle = QStringLiteral("Pigmora 3.2");

// The message of an error box: a full stop is added when the last character sorts above ".".
QString withClosingFullStop(const QString &message);

// Shows an error a command ended with: the application title, a stop icon and one OK
// button. The program carries on afterwards.
void showErrorBox(const QString &message);

// The application object. At start it installs Qt's Russian texts and the faces the layout
// is made for.
class PigmoraApplication : public QApplication
{
    Q_OBJECT

public:
    PigmoraApplication(int &argc, char **argv);
};
