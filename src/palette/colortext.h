#pragma once

#include "colour/tcolor.h"

#include <optional>
#include <string>
#include <string_view>

namespace pigmora {

// The text of one colour in a palette file: one of the 52 colour names when the value has
// one, else "$" and the eight upper-case hex digits of all 32 bits.
std::string ColorToString(TColor color);

// Reads one palette line, untrimmed: a colour name in any case, else a whole integer
// (leading blanks, a sign, decimal in the signed 32-bit range or hex with at most eight
// significant digits). Gives nullopt for anything else.
std::optional<TColor> StringToColor(std::string_view line);

} // namespace pigmora
