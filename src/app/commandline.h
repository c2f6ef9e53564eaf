#pragma once

#include "colour/tcolor.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

class TfrmColorPick;

// The exit status of a command line that cannot be read, as for any misused command.
constexpr int commandLineUsageStatus = 2;

// Open the window; with this colour current in place of the stored one, when given.
struct WindowRequest
{
    std::optional<pigmora::TColor> colour;
};

// Pick one pixel's colour from the screen without the window and print its code in the
// format of this index, or in the stored one when none is given; with `copy`, also leave the
// code on the clipboard.
struct PickRequest
{
    std::optional<int> formatIndex;
    bool copy = false;
};

// Print `text` and end with `status`: to standard output when the status is 0, to standard
// error otherwise.
struct CommandLineExit
{
    QString text;
    int status = 0;
};

using CommandLineRequest = std::variant<WindowRequest, PickRequest, CommandLineExit>;

// Reads a colour code in whichever of the eleven code formats its form names, tried in this
// order: "#" HTML hex, "$" Delphi hex, "&H" VB hex, "0x" C++ hex, with "%" HSL, four numbers
// CMYK, three numbers RGB values, and otherwise Photoshop hex. RGB percentages, HSV and CMY
// codes are three plain numbers too, and read as RGB values. Nothing when the format so
// chosen does not read the code.
std::optional<pigmora::TColor> readColourArgument(const QString &code);

// The index of the code format that `--format` names (any case), if any.
std::optional<int> formatNamed(const QString &name);

// Reads the program's arguments, its own name first. The help and the messages are in the
// language of the translators installed in the running QCoreApplication.
CommandLineRequest parseCommandLine(const QStringList &arguments);

// Parses the arguments within a short-lived QCoreApplication that has Qt's Russian texts, so
// the help and the errors need no display; it is gone before the window's application starts.
// Without arguments there is nothing to parse and no such application.
CommandLineRequest readCommandLine(int argc, char *argv[]);

// Prints what `finished` says and gives its status.
int printCommandLineExit(const CommandLineExit &finished);

// Shows the main window centred on its screen, with the requested colour current after the
// stored settings came back. The starting colour records no undo point, as the stored one
// does not.
void showMainWindow(TfrmColorPick &window, const WindowRequest &request);
