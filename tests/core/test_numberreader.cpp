#include "colour/numberreader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

using namespace pigmora;
using namespace std::string_view_literals;

namespace {

constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();

struct ReadCase
{
    std::string_view text;
    std::int32_t value;
};

TEST(ReadNumber, AcceptsDecimalAndHexNumbers)
{
    const ReadCase cases[] = {
        {"0", 0},
        {"255", 255},
        {"   42", 42}, // leading blanks are skipped
        {"+7", 7},
        {"-1", -1},
        {"-0", 0},
        {"000000000000255", 255}, // leading zeros do not count against the range
        {"2147483647", int32Max},
        {"-2147483648", int32Min},
        {"$FF", 255},
        {"xff", 255},
        {"X1a", 26},
        {"0x80", 128},
        {"0XaB", 171},
        {"$0", 0},
        {"-$FF", -255},
        {"+0x10", 16},
        {"  -$1", -1},
        {"$00000001", 1}, // eight digits, leading zeros included
        {"$7FFFFFFF", int32Max},
        {"$FFFFFFFF", -1}, // the top bit set reads as negative
        {"$80000000", int32Min},
        {"-$80000000", int32Min}, // negating the most negative value wraps to itself
        {"-$FFFFFFFF", 1},
    };
    for (const auto &c : cases) {
        const auto result = readNumber(c.text);
        ASSERT_TRUE(result.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*result, c.value) << '"' << c.text << '"';
    }
}

TEST(ReadNumber, RejectsAnythingElse)
{
    const std::string_view cases[] = {
        "",
        " ",
        "+",
        "-",
        "2147483648", // one above the 32-bit range
        "-2147483649", // one below it
        "99999999999999999999", // would overflow 64 bits too
        "12 ", // nothing may follow the digits
        "50%",
        "1,2",
        "1e3",
        "\t12", // only code 32 is skipped in front
        "12\0"sv,
        "\0"
        "12"sv,
        "$",
        "x",
        "0x",
        "$123456789", // nine hex digits
        "$000000001", // nine digits, even with leading zeros
        "$-1", // the sign goes before the prefix
        "- 1",
        "+-1",
        "--1",
        "$G",
        "0x1g",
        "$ FF",
        "0b1",
        "&hFF",
        "\xB2", // superscript two is no digit
    };
    for (const auto text : cases)
        EXPECT_FALSE(readNumber(text).has_value()) << '"' << text << '"';
}

} // namespace
