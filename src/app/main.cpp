#include "app/commandline.h"
#include "app/errorbox.h"
#include "app/fmColor.h"
#include "app/platformstart.h"
#include "app/sessionend.h"
#include "pick/codeoutput.h"
#include "pick/pickcommand.h"
#include "pick/x11selectionkeeper.h"
#include "shell/formstorage.h"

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
    PlatformStartGuard platformStart(argc, argv);
    PigmoraApplication application(argc, argv);
    platformStart.started();
    TfrmColorPick frmColorPick;
    // At the session's end there may be no display, and nobody, to answer an error box.
    FormStorage &storage = frmColorPick.formStorage();
    const WindowSessionEnd sessionEnd(
        [&storage] { return storage.save(false, FormStorage::FailureReport::StandardError); });
    showMainWindow(frmColorPick, std::get<WindowRequest>(request));
    return PigmoraApplication::exec();
}
