#include "palette/colortext.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace pigmora;
using namespace std::string_view_literals;

namespace {

struct WriteCase
{
    TColor color;
    std::string_view text;
};

TEST(ColorToString, NamesForExactValuesHexForTheRest)
{
    const WriteCase cases[] = {
        {0x000000FF, "clRed"},
        {0x00FFFFFF, "clWhite"},
        {0x00000000, "clBlack"},
        {0x00C0DCC0, "clMoneyGreen"},
        {0x00A4A0A0, "clMedGray"},
        {0x1FFFFFFF, "clNone"},
        {0x20000000, "clDefault"},
        {0xFF000000, "clScrollBar"},
        {0xFF00000F, "clBtnFace"},
        {0xFF00001E, "clMenuBar"},
        {0x000000FE, "$000000FE"}, // one step from clRed
        {0x00AE00FF, "$00AE00FF"},
        {0x01000000, "$01000000"},
        {0xFF000019, "$FF000019"}, // no element name between
                                   // clInfoBk and clHotLight
        {0xFFFFFFFF, "$FFFFFFFF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorToString(c.color), c.text) << std::hex << c.color;
}

struct ReadCase
{
    std::string_view line;
    std::optional<TColor> color;
};

TEST(StringToColor, AcceptsNamesAndIntegersRejectsTheRest)
{
    const ReadCase cases[] = {
        {"clRed", 0x000000FF},
        {"CLRED", 0x000000FF},
        {"cLrEd", 0x000000FF},
        {"clbtnface", 0xFF00000F},
        {"clNone", 0x1FFFFFFF},
        {"cl3ddkshadow", 0xFF000015},
        {" clRed", std::nullopt}, // names are never trimmed
        {"clRed ", std::nullopt},
        {"clRedd", std::nullopt},
        {"255", 0x000000FF},
        {"0xFF", 0x000000FF},
        {"$ff", 0x000000FF},
        {"xff", 0x000000FF},
        {"XFF", 0x000000FF},
        {"0X00aE00fF", 0x00AE00FF},
        {"   $FF", 0x000000FF},
        {"+16", 16},
        {"-1", 0xFFFFFFFF},
        {"-$1", 0xFFFFFFFF},
        {"$FF00000F", 0xFF00000F},
        {"$0000000000FF00000F", 0xFF00000F}, // any number of leading zeros
        {"$000000000", 0},
        {"-0x0000000080000000", 0x80000000},
        {"2147483647", 0x7FFFFFFF},
        {"-2147483648", 0x80000000},
        {"0000000000255", 255},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"4294967295", std::nullopt}, // decimals are signed
        {"$100000000", std::nullopt}, // nine significant digits
        {"$000100000000", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"$", std::nullopt},
        {"$00", 0},
        {"255 ", std::nullopt},
        {"\t255", std::nullopt},
        {"$FG", std::nullopt},
        {"$00G", std::nullopt},
        {"$-1", std::nullopt},
        {"0x", std::nullopt},
        {"1.0", std::nullopt},
        {"12\0"sv, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringToColor(c.line), c.color) << '"' << c.line << '"';
}

TEST(StringToColor, ReadsBackEveryWrittenText)
{
    const TColor values[] = {0x00000000, 0x000000FF, 0x000000FE, 0x00AE00FF, 0x1FFFFFFF, 0x20000000,
                             0x7FFFFFFF, 0x80000000, 0xFF00000F, 0xFF000019, 0xFFFFFFFF};
    for (const TColor value : values)
        EXPECT_EQ(StringToColor(ColorToString(value)), value) << std::hex << value;
}

} // namespace
