#pragma once

#include "colour/tcolor.h"
#include "palette/palette.h"
#include "palette/palettelines.h"

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace pigmora {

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

    // The line is quoted cut to a readable length.
    std::string message() const;
};

using PaletteReadResult = std::variant<PaletteColors, PaletteError>;

// The palette file: six colour texts, each ending in CR LF.
std::string writePalette(const PaletteColors &palette);

// Reads the first six lines of a palette file; later lines are never read. Either all six
// colours or the first failure.
PaletteReadResult readPalette(PaletteLines &lines);
PaletteReadResult readPalette(std::string_view contents);

} // namespace pigmora
