#include "colour/htmlcolors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

using namespace pigmora;

namespace {

struct TellingRow
{
    int index;
    const char *name;
    TColor color;
};

TEST(HTMLColors, TellingRows)
{
    const TellingRow rows[] = {
        {0, "aliceblue", 0xFFF8F0}, {2, "aqua", 0xFFFF00},
        {7, "black", 0x000000},     {20, "cyan", 0xFFFF00},
        {45, "fuchsia", 0xFF00FF},  {50, "gray", 0x808080}, // the web values of these four differ from the X11 ones
        {51, "green", 0x008000},    {80, "maroon", 0x000080},
        {112, "purple", 0x800080},  {68, "lightgrey", 0xD3D3D3},
        {79, "magenta", 0xFF00FF},  {113, "red", 0x0000FF}, // bytes trade places against #FF0000
        {136, "white", 0xFFFFFF},   {139, "yellowgreen", 0x32CD9A},
    };
    for (const auto &row : rows) {
        const RColor &actual = HTMLColors[static_cast<std::size_t>(row.index)];
        EXPECT_STREQ(actual.Name, row.name) << row.index;
        EXPECT_EQ(actual.Color, row.color) << row.name;
    }
}

TEST(HTMLColors, NamesAreLowerCaseAndStrictlyAlphabetical)
{
    for (std::size_t i = 0; i < HTMLColors.size(); ++i) {
        const std::string name = HTMLColors[i].Name;
        ASSERT_FALSE(name.empty()) << i;
        for (const char c : name)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c))) << name;
        if (i > 0) {
            EXPECT_LT(std::strcmp(HTMLColors[i - 1].Name, HTMLColors[i].Name), 0) << name;
        }
    }
}

TEST(FindHTMLColor, EveryRowFindsItselfExceptTheEarlierOfEachDuplicatePair)
{
    constexpr int aqua = 2, cyan = 20, fuchsia = 45, magenta = 79;
    for (int i = 0; i < htmlColorCount; ++i) {
        const int expected = i == aqua ? cyan : i == fuchsia ? magenta : i;
        EXPECT_EQ(FindHTMLColor(HTMLColors[static_cast<std::size_t>(i)].Color), expected)
            << HTMLColors[static_cast<std::size_t>(i)].Name;
        EXPECT_EQ(HTMLColors[static_cast<std::size_t>(i)].Color & 0xFF000000u, 0u);
    }
}

TEST(FindHTMLColor, NoMatch)
{
    EXPECT_EQ(FindHTMLColor(packColor(1, 2, 3)), -1);
    // All 32 bits count: red with a top byte, or as a system colour, is not red.
    EXPECT_EQ(FindHTMLColor(0x010000FFu), -1);
    EXPECT_EQ(FindHTMLColor(0x800000FFu), -1);
    EXPECT_EQ(FindHTMLColor(0xFF000000u), -1);
}

} // namespace
