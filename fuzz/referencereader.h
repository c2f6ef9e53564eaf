#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A second reader of colour code text, written plainly from the reading rules and slow on
// purpose, that shares no code with the program's own reader. The code-entry fuzz target
// compares the two on every input. The colour conversions it hands values to are the
// program's (they have exhaustive tests of their own).
namespace reference {

// The colour (0x00BBGGRR) that the text gives in the format at formatIndex (-1..10), or
// nullopt when the text does not read.
std::optional<std::uint32_t> readColorCode(int formatIndex, const std::string &text);

} // namespace reference
