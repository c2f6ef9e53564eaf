#pragma once

#include "colour/tcolor.h"

#include <optional>
#include <string_view>

namespace pigmora {

// Reads code text typed in the format at formatIndex (as listed in colorFormatNames) back
// into a colour with a clear top byte. The text is one byte per character. Index -1 (no
// format) gives white without reading the text. Gives nullopt when a number in the text
// cannot be read, or for an index outside -1..10. Numbers outside a channel's range wrap
// through its low eight bits.
std::optional<TColor> translateColorCode(int formatIndex, std::string_view text);

} // namespace pigmora
