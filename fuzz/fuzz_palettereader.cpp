// Feeds arbitrary file contents to both palette readers. Besides crashes and sanitizer
// reports, it checks that a palette read from a file writes back to a file that reads to
// the same six colours, and that every line read as a colour reads back from its own text.
#include "palette/colortext.h"
#include "palette/gimppalette.h"
#include "palette/palettefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view contents(reinterpret_cast<const char *>(data), size);

    const pigmora::PaletteReadResult palette = pigmora::readPalette(contents);
    if (const auto *colors = std::get_if<pigmora::PaletteColors>(&palette)) {
        const auto again = pigmora::readPalette(pigmora::writePalette(*colors));
        require(std::get_if<pigmora::PaletteColors>(&again) && std::get<pigmora::PaletteColors>(again) == *colors);
    }

    const pigmora::PaletteReadResult gimp = pigmora::readGimpPalette(contents);
    if (const auto *colors = std::get_if<pigmora::PaletteColors>(&gimp)) {
        for (const pigmora::TColor color : *colors)
            require((color & 0xFF000000u) == 0);
        const auto again = pigmora::readGimpPalette(pigmora::writeGimpPalette(*colors, contents.substr(0, 16)));
        require(std::get_if<pigmora::PaletteColors>(&again) && std::get<pigmora::PaletteColors>(again) == *colors);
    }

    pigmora::PaletteLines lines(contents);
    while (const auto line = lines.next()) {
        require(line->text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
        if (const auto color = pigmora::StringToColor(line->text))
            require(pigmora::StringToColor(pigmora::ColorToString(*color)) == color);
    }
    return 0;
}
