#include "app/fmColor.h"

// Commands of the eyedropper and the palette. They are wired to their menu items and buttons and do nothing yet.

void TfrmColorPick::Zoom1X1Click(int) { }
void TfrmColorPick::Cross1Click(int) { }
void TfrmColorPick::SetCoordinates1Click() { }
void TfrmColorPick::ResetCoordinates2Click() { }
void TfrmColorPick::ClearZoomWindow1Click() { }
void TfrmColorPick::SaveColorToSwatchClick(int) { }
void TfrmColorPick::SaveColorHere1Click() { }
void TfrmColorPick::SetasBackground1Click() { }
void TfrmColorPick::SetasTextColor1Click() { }
void TfrmColorPick::Copy1Click() { }
void TfrmColorPick::btnLoadPaletteClick() { }
void TfrmColorPick::btnSavePaletteClick() { }
