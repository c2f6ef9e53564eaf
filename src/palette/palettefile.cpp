#include "palette/palettefile.h"

#include "palette/colortext.h"

namespace pigmora {

std::string PaletteError::message() const
{
    if (kind == Kind::MissingLine)
        return "List index out of bounds (" + std::to_string(linesFound) + ")";
    return "'" + line + "' is not a valid integer value";
}

std::vector<std::string_view> splitLines(std::string_view contents)
{
    contents = contents.substr(0, contents.find('\0'));
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < contents.size()) {
        const std::size_t end = contents.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(contents.substr(start));
            break;
        }
        lines.push_back(contents.substr(start, end - start));
        start = end + 1;
        if (contents[end] == '\r' && start < contents.size() && contents[start] == '\n')
            ++start;
    }
    return lines;
}

std::string writePalette(const Palette &palette)
{
    std::string contents;
    for (const TColor color : palette) {
        contents += ColorToString(color);
        contents += "\r\n";
    }
    return contents;
}

PaletteReadResult readPalette(std::string_view contents)
{
    const std::vector<std::string_view> lines = splitLines(contents);
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (i >= lines.size())
            return PaletteError{PaletteError::Kind::MissingLine, static_cast<int>(lines.size()), {}};
        const auto color = StringToColor(lines[i]);
        if (!color)
            return PaletteError{PaletteError::Kind::BadLine, 0, std::string(lines[i])};
        palette[i] = *color;
    }
    return palette;
}

} // namespace pigmora
