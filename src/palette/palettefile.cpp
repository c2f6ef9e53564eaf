/*
 * Turns the swatch colours into palette text and back, one colour to a line, and words the
 * failures for an error box. Reading fills a local palette and returns at the first missing or bad
 * line, so unfinished results never reach the caller.
 */
#include "palette/palettefile.h"

#include "palette/colortext.h"

namespace pigmora {

namespace {

constexpr std::size_t longestQuote = 40;

// A long line is cut at a character boundary and ends in an ellipsis: a message box would
// otherwise lay out and show all of it.
std::string quotable(const std::string &line)
{
    if (line.size() <= longestQuote)
        return line;
    std::size_t cut = longestQuote;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte letter starts at 39,
    // byte 40 is such a byte and the cut moves back to 39.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return line.substr(0, cut) + "\u2026";
}

} // namespace

std::string PaletteError::message() const
{
    if (kind == Kind::MissingLine)
        return "List index out of bounds (" + std::to_string(linesFound) + ")";
    return "'" + quotable(line) + "' is not a valid integer value";
}

std::string writePalette(const PaletteColors &palette)
{
    std::string contents;
    for (const TColor color : palette) {
        contents += ColorToString(color);
        contents += "\r\n";
    }
    return contents;
}

PaletteReadResult readPalette(PaletteLines &lines)
{
    PaletteColors palette{};
    for (TColor &color : palette) {
        const std::optional<PaletteLine> line = lines.next();
        // With four lines in the file the count is 4, which is also the zero-based index of the
        // first missing one.
        if (!line)
            return PaletteError{PaletteError::Kind::MissingLine, lines.count(), {}};
        const auto read = line->cut ? std::nullopt : StringToColor(line->text);
        if (!read)
            return PaletteError{PaletteError::Kind::BadLine, 0, std::string(line->text)};
        color = *read;
    }
    return palette;
}

PaletteReadResult readPalette(std::string_view contents)
{
    PaletteLines lines(contents);
    return readPalette(lines);
}

} // namespace pigmora
