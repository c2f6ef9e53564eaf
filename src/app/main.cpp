#include "app/commandline.h"
#include "app/errorbox.h"
#include "app/fmColor.h"
#include "pick/codeoutput.h"
#include "pick/pickcommand.h"
#include "pick/x11selectionkeeper.h"

int main(int argc, char *argv[])
{
    // First of all: any file opened before it could take a closed standard output's number.
    const CodeOutput codeOutput;
    // The keeper of a copied code is this program started again, before anything of Qt's.
    if (const std::optional<int> keeperStatus = runAsX11ClipboardKeeper(argc, argv))
        return *keeperStatus;
    const CommandLineRequest request = readCommandLine(argc, argv);
    if (const auto *finished = std::get_if<CommandLineExit>(&request))
        return printCommandLineExit(*finished);
    if (const auto *pick = std::get_if<PickRequest>(&request))
        return runPick(argc, argv, *pick, codeOutput);
    PigmoraApplication application(argc, argv);
    TfrmColorPick frmColorPick;
    showMainWindow(frmColorPick, std::get<WindowRequest>(request));
    return PigmoraApplication::exec();
}
