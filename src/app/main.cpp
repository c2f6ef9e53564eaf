#include "app/commandline.h"
#include "app/errorbox.h"
#include "app/fmColor.h"
#include "pick/pickcommand.h"

int main(int argc, char *argv[])
{
    const CommandLineRequest request = readCommandLine(argc, argv);
    if (const auto *finished = std::get_if<CommandLineExit>(&request))
        return printCommandLineExit(*finished);
    if (const auto *pick = std::get_if<PickRequest>(&request))
        return runPick(argc, argv, *pick);
    PigmoraApplication application(argc, argv);
    TfrmColorPick frmColorPick;
    showMainWindow(frmColorPick, std::get<WindowRequest>(request));
    return PigmoraApplication::exec();
}
