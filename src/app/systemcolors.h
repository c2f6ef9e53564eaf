#pragma once

#include "colour/tcolor.h"

// The desktop's current RGB for a system colour element (the low byte of a system colour
// value), taken from the application palette. Unknown elements are black.
pigmora::TColor resolveSystemColor(int element);

// Whether the value is one of the system colours the desktop has a colour for: 0xFF000000
// plus a known element, as the thirty named system colours are.
bool isDesktopSystemColor(pigmora::TColor color);

// The colour shown for any value: the desktop's colour for a system colour it has; any
// other value stands for its three low bytes, which are also what its code gives.
pigmora::TColor resolvedColor(pigmora::TColor color);
