/*
 * Turns the text of one number into a 32-bit integer, or into nullopt when something in it does
 * not fit. readNumber strips leading blanks and one sign, lets hexPrefixLength decide the base,
 * and passes the remaining digits with the sign to readHex or readDecimal. Those two accept
 * nothing but digits, so a trailing blank fails as well.
 */
#include "colour/numberreader.h"

#include <cstddef>

namespace pigmora {

namespace {

constexpr std::size_t maxHexDigits = 8;

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Length of the hex prefix at the start of the text, or 0 when there is none.
std::size_t hexPrefixLength(std::string_view text)
{
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return 2;
    if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X'))
        return 1;
    return 0;
}

std::optional<std::int32_t> readHex(std::string_view digits, bool negative)
{
    // Eight digits fill the 32 bits, so no shift below loses any. Leading zeros count too:
    // $000000001 is refused.
    if (digits.empty() || digits.size() > maxHexDigits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    // Unsigned negation wraps, so "-$80000000" stays the most negative value.
    if (negative)
        value = 0u - value;
    // The bits are kept as they are, so $FFFFFFFF reads as -1.
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> readDecimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    // The magnitude may reach 2^31 when negative; 64 bits hold every step of that check.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        if (!isDecimalDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Testing after each digit, not once at the end, stops a long text before the magnitude
        // can overflow.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<std::int32_t> readNumber(std::string_view text)
{
    std::size_t start = 0;
    // Only spaces are skipped; a tab fails as a non-digit.
    while (start < text.size() && text[start] == ' ')
        ++start;
    text.remove_prefix(start);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        // Blanks are not skipped again after the sign, so "- 5" is refused.
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t prefix = hexPrefixLength(text);
    if (prefix > 0)
        return readHex(text.substr(prefix), negative);
    return readDecimal(text, negative);
}

} // namespace pigmora
