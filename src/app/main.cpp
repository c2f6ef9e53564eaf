#include "app/errorbox.h"
#include "app/fmColor.h"

#include <QScreen>

int main(int argc, char *argv[])
{
    PigmoraApplication application(argc, argv);
    TfrmColorPick frmColorPick;
    const QRect desktop = frmColorPick.screen()->availableGeometry();
    frmColorPick.move(desktop.center() - frmColorPick.rect().center());
    frmColorPick.show();
    return PigmoraApplication::exec();
}
