/*
 * Turns a typed colour code into a colour, by the rules of the format chosen by index.
 * translateColorCode passes the text to one reader per notation. The hex readers cut out
 * two-character pairs at fixed positions; the others split the text at commas and convert the
 * numbers to red, green and blue. One part that does not read makes the whole result empty, so no
 * colour is built from half a code.
 */
#include "colour/codeentry.h"

#include "colour/asciitext.h"
#include "colour/conversions.h"
#include "colour/numberreader.h"
#include "colour/rounding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pigmora {

namespace {

using Extended = long double;

constexpr TColor white = 0xFFFFFF;

// With 64 bits, differences such as 255 - n cannot overflow for any 32-bit n.
template <std::size_t N>
using Numbers = std::array<std::int64_t, N>;

std::string_view lastSix(std::string_view text)
{
    // Drops whatever stands before the digits: "#FF8000" and "$00FF8000" both leave "FF8000".
    // Shorter text stays as it is.
    return text.size() > 6 ? text.substr(text.size() - 6) : text;
}

// The one or two characters at the 1-based position, read as hex digits.
std::optional<std::int32_t> hexPair(std::string_view text, std::size_t position)
{
    std::string pair = "$";
    // The check keeps substr within the text. "12345" gives the pairs 12, 34 and 5, the last being
    // the value 5, not 50; a position past the end leaves the bare "$" for readNumber to judge.
    if (position <= text.size())
        pair += text.substr(position - 1, 2);
    return readNumber(pair);
}

std::optional<TColor> fromHexPairs(std::string_view text, std::size_t redAt, std::size_t greenAt, std::size_t blueAt)
{
    const auto red = hexPair(text, redAt);
    const auto green = hexPair(text, greenAt);
    const auto blue = hexPair(text, blueAt);
    if (!red || !green || !blue)
        return std::nullopt;
    return packColor(*red, *green, *blue);
}

// N comma-separated numbers; the last field takes the rest of the text, so a missing
// comma or an extra one leaves a field that does not read.
template <std::size_t N>
std::optional<Numbers<N>> commaFields(std::string_view text)
{
    Numbers<N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        std::string_view field = text;
        if (i + 1 < N) {
            const std::size_t comma = text.find(',');
            if (comma == std::string_view::npos)
                return std::nullopt;
            field = text.substr(0, comma);
            text.remove_prefix(comma + 1);
        }
        // Blanks are trimmed per field, so "255, 128, 0" reads like "255,128,0".
        const auto number = readNumber(withoutBlanks(field));
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    return numbers;
}

std::optional<TColor> fromRGB(std::string_view text)
{
    const auto n = commaFields<3>(text);
    if (!n)
        return std::nullopt;
    return packColor((*n)[0], (*n)[1], (*n)[2]);
}

std::optional<TColor> fromRGBPercent(std::string_view text)
{
    const auto n = commaFields<3>(text);
    if (!n)
        return std::nullopt;
    const auto channel = [](std::int64_t percent) {
        // Multiplying before dividing keeps the halves exact, and they go to the even neighbour:
        // 50 gives 127.5 and so 128, 30 gives 76.5 and so 76.
        return roundHalfEven(Extended(255) * percent / 100);
    };
    return packColor(channel((*n)[0]), channel((*n)[1]), channel((*n)[2]));
}

std::optional<TColor> fromHSL(std::string_view text)
{
    // Percent signs are dropped wherever they stand, so "120,100%,50%" is read as 120, 100, 50 and
    // reaches HSLToRGB as 1/3, 1 and 0.5.
    std::string withoutPercent;
    for (const char c : text) {
        if (c != '%')
            withoutPercent += c;
    }
    const auto n = commaFields<3>(withoutPercent);
    if (!n)
        return std::nullopt;
    const auto scaled = [](std::int64_t value, int divisor) {
        return static_cast<double>(static_cast<Extended>(value) / divisor);
    };
    return HSLToRGB(scaled((*n)[0], 360), scaled((*n)[1], 100), scaled((*n)[2], 100));
}

std::optional<TColor> fromHSV(std::string_view text)
{
    const auto n = commaFields<3>(text);
    if (!n)
        return std::nullopt;
    // HSVToRGB leaves the channels alone for a hue outside its six sectors: that is black.
    int red = 0, green = 0, blue = 0;
    // Unlike the HSL numbers, these are passed on unscaled.
    HSVToRGB(static_cast<double>((*n)[0]), static_cast<double>((*n)[1]), static_cast<double>((*n)[2]), red, green,
             blue);
    return packColor(red, green, blue);
}

std::optional<TColor> fromCMY(std::string_view text)
{
    const auto n = commaFields<3>(text);
    if (!n)
        return std::nullopt;
    // Each ink is the complement of its channel on the 0..255 scale: "0,127,255" gives red 255,
    // green 128, blue 0.
    return packColor(255 - (*n)[0], 255 - (*n)[1], 255 - (*n)[2]);
}

std::optional<TColor> fromCMYK(std::string_view text)
{
    const auto n = commaFields<4>(text);
    if (!n)
        return std::nullopt;
    // Every step rounds to extended precision: the halves of results such as 50,50,50,0
    // (exactly 127.5) and 80,80,80,50 (just below 25.5) depend on it.
    const Extended level = static_cast<Extended>(100 - (*n)[3]) * 2.55L;
    const auto channel = [level](std::int64_t percent) {
        const Extended share = static_cast<Extended>(percent) / 100;
        const Extended remaining = 1 - share;
        return roundHalfEven(level * remaining);
    };
    return packColor(channel((*n)[0]), channel((*n)[1]), channel((*n)[2]));
}

} // namespace

std::optional<TColor> translateColorCode(int formatIndex, std::string_view text)
{
    // Index -1 gives white without looking at the text. An unknown index gives the same empty
    // result as a code that does not read, so a caller cannot tell the two apart.
    switch (formatIndex) {
    case -1: return white;
    case 0: return fromHexPairs(lastSix(text), 1, 3, 5);
    case 1:
    case 2:
    // These three hold blue first and red last: "$000080FF" is cut to "0080FF", which gives red
    // FF, green 80, blue 00.
    case 3: return fromHexPairs(lastSix(text), 5, 3, 1);
    case 4: return fromRGB(text);
    case 5: return fromRGBPercent(text);
    case 6: return fromHSL(text);
    case 7: return fromHSV(text);
    case 8: return fromCMY(text);
    case 9: return fromCMYK(text);
    // Read from the front, not from the end: after the trim, characters beyond the sixth are
    // ignored.
    case 10: return fromHexPairs(withoutBlanks(text), 1, 3, 5);
    default: return std::nullopt;
    }
}

} // namespace pigmora
