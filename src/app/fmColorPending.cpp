#include "app/fmColor.h"

// Commands of the window behaviours and the About box. They are wired to their menu items
// and buttons and do nothing yet.

void TfrmColorPick::AlwaysonTop1Click() { }
void TfrmColorPick::ShowHideTitlebar1Click() { }
void TfrmColorPick::UseTextClick() { }
void TfrmColorPick::ChangeFont1Click() { }
void TfrmColorPick::VisitVantrelSoftwareWebsite1Click() { }
void TfrmColorPick::ShowHelpfile1Click() { }
void TfrmColorPick::AboutPigmora1Click() { }
