#pragma once

#include "colour/tcolor.h"

// The desktop's current RGB for a system colour element (the low byte of a system colour
// value), taken from the application palette. Unknown elements are black.
pigmora::TColor resolveSystemColor(int element);

// The RGB value of any colour value, system colours resolved.
pigmora::TColor resolvedColor(pigmora::TColor color);
