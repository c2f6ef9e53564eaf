#pragma once

#include "colour/tcolor.h"

#include <array>
#include <string>
#include <string_view>

namespace pigmora {

constexpr int colorFormatCount = 11;

// The names of the code formats in list order; a format index is a position in this list.
inline constexpr std::array<std::string_view, colorFormatCount> colorFormatNames = {
    "HTML Hex", "Delphi Hex", "VB Hex", "C++ Hex", "RGB Values", "RGB %Values",
    "HSL",      "HSV (HSB)",  "CMY",    "CMYK",    "Photoshop",
};

// The code text of a colour in the format at formatIndex; empty for -1 (no format) or any
// other index outside the list. Only the three low bytes of the colour count.
std::string colorCodeText(int formatIndex, TColor color);

} // namespace pigmora
