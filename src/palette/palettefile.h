#pragma once

#include "colour/tcolor.h"

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pigmora {

// The six swatch colours, left to right.
using Palette = std::array<TColor, 6>;

// Why a palette file could not be read. Reading stops at the first failure in file order.
struct PaletteError
{
    enum class Kind {
        MissingLine, // the file has fewer colours than swatches
        BadLine, // a line that is no colour
    };
    Kind kind;
    int linesFound = 0; // MissingLine: the colours the file has
    std::string line; // BadLine: its text

    std::string message() const;
};

using PaletteReadResult = std::variant<Palette, PaletteError>;

// The lines of a file's contents: a line ends at CR, LF or CR LF, a zero byte ends the
// contents, a last line without an end still counts and nothing is trimmed.
std::vector<std::string_view> splitLines(std::string_view contents);

// The palette file: six colour texts, each ending in CR LF.
std::string writePalette(const Palette &palette);

// Reads the first six lines of a palette file; later lines are ignored. Either all six
// colours or the first failure.
PaletteReadResult readPalette(std::string_view contents);

} // namespace pigmora
