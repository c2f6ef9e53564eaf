#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pigmora {

// Reads one whole integer of a colour code: leading blanks, an optional sign, then decimal
// digits or a hex prefix ("$", "x", "X", "0x", "0X") with one to eight hex digits, and
// nothing after. Decimals must fit 32 bits; eight hex digits may encode a negative value.
// Gives nullopt when the text is not such a number.
std::optional<std::int32_t> readNumber(std::string_view text);

} // namespace pigmora
