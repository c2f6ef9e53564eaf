#pragma once

#include "colour/tcolor.h"

#include <array>

namespace pigmora {

// One named colour: a lower-case HTML/CSS colour keyword and its value.
struct RColor
{
    const char *Name;
    TColor Color;
};

constexpr int htmlColorCount = 140;

// The HTML colour keywords in alphabetical order, with their standard values.
extern const std::array<RColor, htmlColorCount> HTMLColors;

// The index of the last row whose colour equals all 32 bits of color, or -1 when none does.
int FindHTMLColor(TColor color);

} // namespace pigmora
