#include "app/fmColor.h"

// Commands of the eyedropper, the window behaviours and the About box. They are wired
// to their menu items and buttons and do nothing yet.

void TfrmColorPick::AlwaysonTop1Click() { }
void TfrmColorPick::ShowHideTitlebar1Click() { }
void TfrmColorPick::Zoom1X1Click(int) { }
void TfrmColorPick::Cross1Click(int) { }
void TfrmColorPick::SetCoordinates1Click() { }
void TfrmColorPick::ResetCoordinates2Click() { }
void TfrmColorPick::ClearZoomWindow1Click() { }
void TfrmColorPick::UseTextClick() { }
void TfrmColorPick::ChangeFont1Click() { }
void TfrmColorPick::VisitVantrelSoftwareWebsite1Click() { }
void TfrmColorPick::ShowHelpfile1Click() { }
void TfrmColorPick::AboutPigmora1Click() { }
