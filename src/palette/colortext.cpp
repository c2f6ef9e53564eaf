/*
 * Translates a colour value to the text of a palette line and back. Both directions walk the same
 * name table, so a name written by one is read by the other as the same value; whatever the table
 * lacks goes through a number form. Reading tries the names first and strips the zero padding of
 * hex text just before the shared number reader runs. Nothing is kept between calls.
 */
#include "palette/colortext.h"

#include "colour/asciitext.h"
#include "colour/numberreader.h"

#include <array>
#include <cstdio>

namespace pigmora {

namespace {

struct NamedValue
{
    std::string_view name;
    TColor value;
};

// Fills the top byte so that an element number cannot be taken for a plain colour: element 0x00
// becomes 0xFF000000, which stays distinct from clBlack at 0x000000.
constexpr TColor systemColor(TColor element)
{
    return 0xFF000000u | element;
}

// Plain colours hold red in the low byte and blue in the third, as clRed 0x0000FF and clBlue
// 0xFF0000 show. The values are all different, so the order of entries does not affect a lookup.
// The array size must follow the list: spare slots would be filled with empty names and the value
// 0.
constexpr std::array<NamedValue, 52> colorNames{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", systemColor(0x00)},
    {"clBackground", systemColor(0x01)},
    {"clActiveCaption", systemColor(0x02)},
    {"clInactiveCaption", systemColor(0x03)},
    {"clMenu", systemColor(0x04)},
    {"clWindow", systemColor(0x05)},
    {"clWindowFrame", systemColor(0x06)},
    {"clMenuText", systemColor(0x07)},
    {"clWindowText", systemColor(0x08)},
    {"clCaptionText", systemColor(0x09)},
    {"clActiveBorder", systemColor(0x0A)},
    {"clInactiveBorder", systemColor(0x0B)},
    {"clAppWorkSpace", systemColor(0x0C)},
    {"clHighlight", systemColor(0x0D)},
    {"clHighlightText", systemColor(0x0E)},
    {"clBtnFace", systemColor(0x0F)},
    {"clBtnShadow", systemColor(0x10)},
    {"clGrayText", systemColor(0x11)},
    {"clBtnText", systemColor(0x12)},
    {"clInactiveCaptionText", systemColor(0x13)},
    {"clBtnHighlight", systemColor(0x14)},
    {"cl3DDkShadow", systemColor(0x15)},
    {"cl3DLight", systemColor(0x16)},
    {"clInfoText", systemColor(0x17)},
    {"clInfoBk", systemColor(0x18)},
    {"clHotLight", systemColor(0x1A)},
    {"clGradientActiveCaption", systemColor(0x1B)},
    {"clGradientInactiveCaption", systemColor(0x1C)},
    {"clMenuHighlight", systemColor(0x1D)},
    {"clMenuBar", systemColor(0x1E)},
}};

// A palette line may pad a hex number with any number of zeros, while the shared number
// reader counts them against its eight digits; the padding goes before that reader sees it.
std::string withoutHexPadding(std::string_view line)
{
    std::size_t digits = line.find_first_not_of(' ');
    if (digits == std::string_view::npos)
        return std::string(line);
    if (line[digits] == '+' || line[digits] == '-')
        ++digits;
    // After a lone sign digits equals the length, for which substr gives an empty view, and the
    // line goes back unchanged.
    const std::string_view rest = line.substr(digits);
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        digits += 2;
    else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        digits += 1;
    else
        return std::string(line);
    // For " -$000000FF" digits is 3 and significant moves on to 9, which gives " -$FF". The last
    // character is never dropped, so "$0000" still keeps one zero.
    std::size_t significant = digits;
    while (significant + 1 < line.size() && line[significant] == '0')
        ++significant;
    std::string result(line.substr(0, digits));
    result += line.substr(significant);
    return result;
}

} // namespace

std::string ColorToString(TColor color)
{
    for (const NamedValue &entry : colorNames) {
        // All 32 bits must match: 0x010000FF is not clRed and is written as "$010000FF".
        if (entry.value == color)
            return std::string(entry.name);
    }
    // The dollar sign, eight digits and the closing zero fill the ten characters exactly.
    char text[10];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
    return text;
}

std::optional<TColor> StringToColor(std::string_view line)
{
    for (const NamedValue &entry : colorNames) {
        if (equalsIgnoringAsciiCase(line, entry.name))
            return entry.value;
    }
    const auto number = readNumber(withoutHexPadding(line));
    if (!number)
        return std::nullopt;
    // A negative number keeps its bit pattern: "-1" becomes the colour written as "$FFFFFFFF".
    return static_cast<TColor>(*number);
}

} // namespace pigmora
