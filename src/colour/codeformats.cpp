/*
 * Writes a colour as text in one of eleven code formats. colorCodeText splits the colour into red,
 * green and blue, dropping the top byte, and a switch on the format index hands them to small
 * helpers that build hex pairs, comma lists or percentages. The helpers share no state; the colour
 * models come from conversions.h and the rounding from rounding.h.
 */
#include "colour/codeformats.h"

#include "colour/conversions.h"
#include "colour/rounding.h"

#include <cstdint>
#include <initializer_list>

namespace pigmora {

namespace {

std::string hexByte(int value)
{
    // The masks keep both indexes inside the table, so a value outside 0..255 shows its low byte:
    // 300 gives 2C.
    constexpr char digits[] = "0123456789ABCDEF";
    return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

std::string joined(std::initializer_list<std::int64_t> values)
{
    std::string text;
    for (const std::int64_t value : values) {
        // to_string gives at least one digit, so the text is empty only before the first value and
        // no comma leads the list.
        if (!text.empty())
            text += ',';
        text += std::to_string(value);
    }
    return text;
}

std::string rgbHex(int red, int green, int blue)
{
    return hexByte(red) + hexByte(green) + hexByte(blue);
}
std::string bgrHex(int red, int green, int blue)
{
    return hexByte(blue) + hexByte(green) + hexByte(red);
}

std::int64_t percentOfChannel(int channel)
{
    return roundHalfEven(100.0L * channel / 255);
}

std::string hslText(TColor color)
{
    // A hue just below the full circle prints as 360, not 0: red 255, green 0, blue 1 gives
    // 359.76.
    double h, s, l;
    RGBToHSL(color, h, s, l);
    // A double times 360 or 100 needs at most 62 significant bits, so the extended
    // product is exact and only the final rounding happens.
    return std::to_string(roundHalfEven(static_cast<long double>(h) * 360)) + ", "
        + std::to_string(roundHalfEven(static_cast<long double>(s) * 100)) + "%, "
        + std::to_string(roundHalfEven(static_cast<long double>(l) * 100)) + "%";
}

std::string hsvText(int red, int green, int blue)
{
    double h, s, v;
    RGBToHSV(red, green, blue, h, s, v);
    // Saturation and value stay on the 0..255 scale here, unlike the percentages of hslText.
    return joined({roundHalfEven(h), roundHalfEven(s), roundHalfEven(v)});
}

std::string cmyText(int red, int green, int blue)
{
    int c, m, y;
    RGBToCMY(red, green, blue, c, m, y);
    return joined({c, m, y});
}

std::string cmykText(int red, int green, int blue)
{
    int c, m, y, k;
    RGBToCMYK(red, green, blue, c, m, y, k);
    return joined({c, m, y, k});
}

} // namespace

std::string colorCodeText(int formatIndex, TColor color)
{
    const int r = redOf(color);
    const int g = greenOf(color);
    const int b = blueOf(color);
    switch (formatIndex) {
    case 0: return "#" + rgbHex(r, g, b);
    // The next three put blue first, as TColor does: pure red is $000000FF here but #FF0000 above.
    case 1: return "$00" + bgrHex(r, g, b);
    case 2: return "&h" + bgrHex(r, g, b);
    case 3: return "0x00" + bgrHex(r, g, b);
    case 4: return joined({r, g, b});
    case 5: return joined({percentOfChannel(r), percentOfChannel(g), percentOfChannel(b)});
    case 6: return hslText(packColor(r, g, b));
    case 7: return hsvText(r, g, b);
    case 8: return cmyText(r, g, b);
    case 9: return cmykText(r, g, b);
    case 10: return rgbHex(r, g, b);
    default: return {};
    }
}

} // namespace pigmora
