#pragma once

#include "views/magnifier.h"

// What the pick takes over from the window's stored settings.
struct PickSettings
{
    int zoomIndex;
    pigmora::Crosshair marker;
    // -1 when the window never chose a format.
    int formatIndex;
};

// Reads the window's settings store as the window restores it; anything missing or unreadable
// counts as the window's own default.
PickSettings readPickSettings();
