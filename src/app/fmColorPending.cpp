#include "app/fmColor.h"

// Commands of the palette, the window behaviours and the About box. They
// are wired to their menu items and buttons and do nothing yet.

void TfrmColorPick::AlwaysonTop1Click() { }
void TfrmColorPick::ShowHideTitlebar1Click() { }
void TfrmColorPick::UseTextClick() { }
void TfrmColorPick::ChangeFont1Click() { }
void TfrmColorPick::VisitVantrelSoftwareWebsite1Click() { }
void TfrmColorPick::ShowHelpfile1Click() { }
void TfrmColorPick::AboutPigmora1Click() { }
void TfrmColorPick::SaveColorToSwatchClick(int) { }
void TfrmColorPick::SaveColorHere1Click() { }
void TfrmColorPick::SetasBackground1Click() { }
void TfrmColorPick::SetasTextColor1Click() { }
void TfrmColorPick::Copy1Click() { }
void TfrmColorPick::btnLoadPaletteClick() { }
void TfrmColorPick::btnSavePaletteClick() { }
