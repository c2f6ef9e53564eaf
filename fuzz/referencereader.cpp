#include "referencereader.h"

#include "colour/conversions.h"

#include <cmath>
#include <vector>

namespace reference {

namespace {

constexpr long long twoTo31 = 2147483648LL;
constexpr long long twoTo32 = 4294967296LL;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

long long hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The 32-bit two's-complement value whose bits are the low 32 bits of n.
long long as32Bits(long long n)
{
    long long low = ((n % twoTo32) + twoTo32) % twoTo32;
    if (low >= twoTo31)
        low -= twoTo32;
    return low;
}

std::optional<long long> readNumber(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        i++;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        i++;
    }
    const std::string rest = text.substr(i);

    std::string hexDigits;
    bool isHex = true;
    if (startsWith(rest, "0x") || startsWith(rest, "0X"))
        hexDigits = rest.substr(2);
    else if (startsWith(rest, "$") || startsWith(rest, "x") || startsWith(rest, "X"))
        hexDigits = rest.substr(1);
    else
        isHex = false;

    if (isHex) {
        if (hexDigits.empty() || hexDigits.size() > 8)
            return std::nullopt;
        long long value = 0;
        for (char c : hexDigits) {
            if (!isHexDigit(c))
                return std::nullopt;
            value = value * 16 + hexDigitValue(c);
        }
        return as32Bits(negative ? -value : value);
    }

    if (rest.empty())
        return std::nullopt;
    long long value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > twoTo31) // stops before the sum could overflow
            return std::nullopt;
    }
    if (negative)
        return -value;
    if (value > twoTo31 - 1)
        return std::nullopt;
    return value;
}

std::string trim(const std::string &text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        first++;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        last--;
    return text.substr(first, last - first);
}

std::string lastSix(const std::string &text)
{
    if (text.size() >= 6)
        return text.substr(text.size() - 6);
    return text;
}

// Positions count from 1.
std::optional<long long> hexPairAt(const std::string &text, std::size_t position)
{
    std::string pair = "$";
    if (position <= text.size())
        pair += text[position - 1];
    if (position + 1 <= text.size())
        pair += text[position];
    return readNumber(pair);
}

std::optional<std::vector<long long>> commaFields(const std::string &text, int count)
{
    std::vector<long long> numbers;
    std::string remaining = text;
    for (int field = 1; field <= count; field++) {
        std::string part;
        if (field < count) {
            const std::size_t comma = remaining.find(',');
            if (comma == std::string::npos) {
                part = "";
            } else {
                part = remaining.substr(0, comma);
                remaining = remaining.substr(comma + 1);
            }
        } else {
            part = remaining;
        }
        const auto number = readNumber(trim(part));
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

std::uint32_t lowByte(long long n)
{
    return static_cast<std::uint32_t>(((n % 256) + 256) % 256);
}

std::uint32_t rgb(long long red, long long green, long long blue)
{
    return lowByte(red) + 256 * lowByte(green) + 65536 * lowByte(blue);
}

// Nearest integer of the fraction numerator / denominator (denominator > 0), halves to even.
long long roundFractionHalfEven(long long numerator, long long denominator)
{
    long long quotient = numerator / denominator;
    long long remainder = numerator % denominator;
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0))
        quotient += 1;
    return quotient;
}

std::optional<std::uint32_t> hexPairs(const std::string &text, int redAt, int greenAt, int blueAt)
{
    const auto red = hexPairAt(text, redAt);
    const auto green = hexPairAt(text, greenAt);
    const auto blue = hexPairAt(text, blueAt);
    if (!red || !green || !blue)
        return std::nullopt;
    return rgb(*red, *green, *blue);
}

std::optional<std::uint32_t> rgbValues(const std::string &text)
{
    const auto n = commaFields(text, 3);
    if (!n)
        return std::nullopt;
    return rgb((*n)[0], (*n)[1], (*n)[2]);
}

std::optional<std::uint32_t> rgbPercentages(const std::string &text)
{
    const auto n = commaFields(text, 3);
    if (!n)
        return std::nullopt;
    // 255 * x / 100 is an exact fraction; its halves are exact too.
    return rgb(roundFractionHalfEven(255 * (*n)[0], 100), roundFractionHalfEven(255 * (*n)[1], 100),
               roundFractionHalfEven(255 * (*n)[2], 100));
}

std::optional<std::uint32_t> hsl(const std::string &text)
{
    std::string withoutPercent;
    for (char c : text) {
        if (c != '%')
            withoutPercent += c;
    }
    const auto n = commaFields(withoutPercent, 3);
    if (!n)
        return std::nullopt;
    // Each whole number is exact as a double, so one IEEE division gives the nearest double.
    const double h = static_cast<double>((*n)[0]) / 360.0;
    const double s = static_cast<double>((*n)[1]) / 100.0;
    const double l = static_cast<double>((*n)[2]) / 100.0;
    return pigmora::HSLToRGB(h, s, l);
}

std::optional<std::uint32_t> hsv(const std::string &text)
{
    const auto n = commaFields(text, 3);
    if (!n)
        return std::nullopt;
    int red = 0;
    int green = 0;
    int blue = 0;
    pigmora::HSVToRGB(static_cast<double>((*n)[0]), static_cast<double>((*n)[1]), static_cast<double>((*n)[2]), red,
                      green, blue);
    return rgb(red, green, blue);
}

std::optional<std::uint32_t> cmy(const std::string &text)
{
    const auto n = commaFields(text, 3);
    if (!n)
        return std::nullopt;
    return rgb(255 - (*n)[0], 255 - (*n)[1], 255 - (*n)[2]);
}

std::optional<std::uint32_t> cmyk(const std::string &text)
{
    const auto n = commaFields(text, 4);
    if (!n)
        return std::nullopt;
    // Extended precision, every operation rounded; 2.55L is the extended value nearest to 2.55.
    const long double x = static_cast<long double>(100 - (*n)[3]) * 2.55L;
    long long channels[3];
    for (int i = 0; i < 3; i++) {
        const long double share = static_cast<long double>((*n)[i]) / 100.0L;
        const long double left = 1.0L - share;
        const long double product = x * left;
        channels[i] = static_cast<long long>(std::nearbyintl(product));
    }
    return rgb(channels[0], channels[1], channels[2]);
}

} // namespace

std::optional<std::uint32_t> readColorCode(int formatIndex, const std::string &text)
{
    if (formatIndex == -1)
        return 0xFFFFFFu;
    if (formatIndex == 0)
        return hexPairs(lastSix(text), 1, 3, 5);
    if (formatIndex >= 1 && formatIndex <= 3)
        return hexPairs(lastSix(text), 5, 3, 1);
    if (formatIndex == 4)
        return rgbValues(text);
    if (formatIndex == 5)
        return rgbPercentages(text);
    if (formatIndex == 6)
        return hsl(text);
    if (formatIndex == 7)
        return hsv(text);
    if (formatIndex == 8)
        return cmy(text);
    if (formatIndex == 9)
        return cmyk(text);
    if (formatIndex == 10)
        return hexPairs(trim(text), 1, 3, 5);
    return std::nullopt;
}

} // namespace reference
