/*
 * Writes the swatch colours as a GIMP palette and reads the first six rows of one back. Reading
 * pulls lines one at a time, checks the header, then gives each line that is not skipped to
 * readRow, stopping at the first failure or at the sixth colour. A failure yields a PaletteError
 * and never a partly filled palette.
 */
#include "palette/gimppalette.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace pigmora {

namespace {

constexpr std::string_view magic = "GIMP Palette";
constexpr std::string_view blanks = " \t";

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr shortens the length to what is there, so a text shorter than the prefix simply
    // compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool isSkipped(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(blanks);
    return first == std::string_view::npos || line[first] == '#';
}

std::optional<TColor> readRow(std::string_view row)
{
    int channels[3];
    std::size_t position = 0;
    for (int &channel : channels) {
        const std::size_t start = row.find_first_not_of(blanks, position);
        if (start == std::string_view::npos)
            return std::nullopt;
        // A token that ends the row has no blank after it; min turns the npos into the row's
        // length.
        const std::size_t end = std::min(row.find_first_of(blanks, start), row.size());
        const std::string_view token = row.substr(start, end - start);
        const auto [stop, error] = std::from_chars(token.data(), token.data() + token.size(), channel);
        // The whole token must be a number, so "12a" fails. The minus is tested by itself because
        // "-0" would parse as 0 and pass the range check.
        if (error != std::errc() || stop != token.data() + token.size() || token[0] == '-' || channel > 255)
            return std::nullopt;
        position = end;
    }
    // For "255 128 0" followed by a tab and a name, the loop ends at the tab and the name is never
    // looked at.
    return packColor(channels[0], channels[1], channels[2]);
}

} // namespace

std::string writeGimpPalette(const PaletteColors &palette, std::string_view name)
{
    std::string contents(magic);
    contents += "\nName: ";
    // A line break in the name would end the header early.
    for (const char c : name)
        contents += c == '\r' || c == '\n' ? ' ' : c;
    contents += "\nColumns: 6\n";
    for (std::size_t i = 0; i < palette.size(); ++i) {
        char row[32];
        std::snprintf(row, sizeof row, "%3d %3d %3d\t", redOf(palette[i]), greenOf(palette[i]), blueOf(palette[i]));
        contents += row;
        contents += "Цвет " + std::to_string(i + 1) + "\n";
    }
    return contents;
}

PaletteReadResult readGimpPalette(PaletteLines &lines)
{
    const std::optional<PaletteLine> header = lines.next();
    if (!header)
        return PaletteError{PaletteError::Kind::MissingLine, 0, {}};
    if (header->cut || !startsWith(header->text, magic))
        return PaletteError{PaletteError::Kind::BadLine, 0, std::string(header->text)};

    PaletteColors palette{};
    std::size_t found = 0;
    while (found < palette.size()) {
        const std::optional<PaletteLine> line = lines.next();
        // The error carries the number of colours found, not of lines read, since comments and
        // header lines hold no colour.
        if (!line)
            return PaletteError{PaletteError::Kind::MissingLine, static_cast<int>(found), {}};
        if (isSkipped(line->text))
            continue;
        // These fields are accepted only before the first colour; after it, such a line is a bad
        // row.
        if (found == 0 && (startsWith(line->text, "Name:") || startsWith(line->text, "Columns:")))
            continue;
        // A cut row may still look valid: "255 0 12" could be the start of "255 0 128".
        const auto color = line->cut ? std::nullopt : readRow(line->text);
        if (!color)
            return PaletteError{PaletteError::Kind::BadLine, 0, std::string(line->text)};
        palette[found++] = *color;
    }
    return palette;
}

PaletteReadResult readGimpPalette(std::string_view contents)
{
    PaletteLines lines(contents);
    return readGimpPalette(lines);
}

} // namespace pigmora
