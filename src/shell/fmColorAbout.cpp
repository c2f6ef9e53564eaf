#include "app/fmColor.h"

#include "shell/documents.h"
#include "shell/fmabout.h"

#include <QDesktopServices>
#include <QFileInfo>

void TfrmColorPick::AboutPigmora1Click()
{
    // Built at its first use rather than at start.
    if (!frmAbout)
        frmAbout = new TfrmAbout(this);
    frmAbout->exec();
}

void TfrmColorPick::VisitVantrelSoftwareWebsite1Click()
{
    openOrWarn(websiteAddress);
}

// A missing help page or viewer is not reported.
void TfrmColorPick::ShowHelpfile1Click()
{
    const QString help = documentPath(helpFileName);
    if (QFileInfo::exists(help))
        QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}
