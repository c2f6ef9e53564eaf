/*
 * Checks the strip and ramp bitmaps column by column, and on its own the step that turns a column
 * into a channel level. The bitmap tests read a column through columnColour, which also demands
 * that its rows agree, and compare it with a colour built from the expected level. Those levels
 * come from a table of worked numbers or from stripLevel, which the first tests pin down
 * independently.
 */
#include "views/strips.h"

#include "colour/hsvlibrary.h"
#include "pixeltestutil.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace pigmora;

namespace {

constexpr int stripWidth = 105;
constexpr int stripHeight = 5;

// The colour of column x, failing the test if the rows of that column differ.
Rgb columnColour(const Bitmap24 &bitmap, int x)
{
    const Rgb top = rgbOf(bitmap.pixel(x, 0));
    for (int y = 1; y < bitmap.height(); ++y)
        EXPECT_EQ(rgbOf(bitmap.pixel(x, y)), top) << "column " << x << " row " << y;
    return top;
}

// The columns that tell a faithful level from a rounded or a plainly scaled one.
struct LevelCase
{
    int column;
    int level;
};
// Column 104 works out as 17 * 104 / 7 = 252.57, so 252 tells cutting off from rounding, which
// gives 253. Columns 7, 14 and 98 are multiples of seven, where exact arithmetic would give 17, 34
// and 238.
constexpr LevelCase tellingColumns[] = {{0, 0}, {1, 2}, {7, 16}, {14, 33}, {52, 126}, {98, 237}, {104, 252}};

TEST(StripLevel, TellingColumnsOfAStripOf105)
{
    for (const auto &c : tellingColumns)
        EXPECT_EQ(stripLevel(c.column, stripWidth), c.level) << "column " << c.column;
}

// The double factor lies just below 17/7, so every seventh column shows one level less.
TEST(StripLevel, MultiplesOfSevenFallOneBelowSeventeenSevenths)
{
    for (int x = 0; x < stripWidth; ++x) {
        const int exact = 17 * x / 7;
        // Column 0 is exempt because zero times any factor stays 0. Column 7 has exact 17 and
        // expects 16, while column 8 has 136 / 7 = 19.43 and expects 19 either way.
        const int expected = (x % 7 == 0 && x != 0) ? exact - 1 : exact;
        EXPECT_EQ(stripLevel(x, stripWidth), expected) << "column " << x;
    }
}

TEST(StripLevel, OtherWidthsStayBelow255)
{
    for (const int width : {1, 2, 3, 49, 100, 255, 256, 1000}) {
        EXPECT_EQ(stripLevel(0, width), 0) << width;
        EXPECT_LT(stripLevel(width - 1, width), 255) << width;
    }
    // At width 255 the scale is exactly 1, so nothing is lost; at width 100, 99 * 2.55 = 252.45 is
    // cut to 252.
    EXPECT_EQ(stripLevel(254, 255), 254);
    EXPECT_EQ(stripLevel(99, 100), 252);
}

TEST(RgbStrip, EachKindVariesItsOwnChannel)
{
    // The three values differ from each other and from the levels in the table, so a swapped or
    // untouched channel shows up.
    constexpr int R = 10, G = 120, B = 230;
    for (int kind = 0; kind < 3; ++kind) {
        const Bitmap24 strip = rgbStripBitmap(kind, stripWidth, stripHeight, R, G, B);
        ASSERT_EQ(strip.width(), stripWidth);
        ASSERT_EQ(strip.height(), stripHeight);
        for (const auto &c : tellingColumns) {
            const Rgb expected = kind == 0 ? Rgb{c.level, G, B} : kind == 1 ? Rgb{R, c.level, B} : Rgb{R, G, c.level};
            EXPECT_EQ(columnColour(strip, c.column), expected) << "kind " << kind << " column " << c.column;
        }
    }
}

TEST(HsvStrip, HueStripHues)
{
    constexpr int S = 255, V = 255;
    // The hue argument 77 must leave no trace, since a hue strip runs through the hues itself.
    const Bitmap24 strip = hsvStripBitmap(0, stripWidth, stripHeight, 77, S, V);
    // The hue step is 360 / 105 = 3.43 a column: column 52 gives 178.29, cut to 178, and column 7
    // gives 23 instead of 24, as with the levels.
    const LevelCase hues[] = {{0, 0}, {1, 3}, {7, 23}, {52, 178}, {104, 356}};
    for (const auto &c : hues)
        EXPECT_EQ(columnColour(strip, c.column), hsvPixel(c.level, S, V)) << "column " << c.column;
}

TEST(HsvStrip, SaturationAndValueStripsVaryTheirOwnChannel)
{
    constexpr int H = 200, S = 180, V = 140;
    const Bitmap24 saturation = hsvStripBitmap(1, stripWidth, stripHeight, H, S, V);
    const Bitmap24 value = hsvStripBitmap(2, stripWidth, stripHeight, H, S, V);
    for (const auto &c : tellingColumns) {
        EXPECT_EQ(columnColour(saturation, c.column), hsvPixel(H, c.level, V)) << "column " << c.column;
        EXPECT_EQ(columnColour(value, c.column), hsvPixel(H, S, c.level)) << "column " << c.column;
    }
}

struct UniformCase
{
    const char *name;
    int kind, H, S, V;
    Rgb colour;
};

TEST(HsvStrip, UniformStrips)
{
    const UniformCase cases[] = {
        {"hue strip without saturation is the value's grey", 0, 120, 0, 90, {90, 90, 90}},
        {"hue strip at value 0 is black", 0, 120, 200, 0, {0, 0, 0}},
        {"saturation strip at value 0 is black", 1, 120, 200, 0, {0, 0, 0}},
        {"hue strip for black is black", 0, 0, 0, 0, {0, 0, 0}},
        {"saturation strip for black is black", 1, 0, 0, 0, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        const Bitmap24 strip = hsvStripBitmap(c.kind, stripWidth, stripHeight, c.H, c.S, c.V);
        for (int x = 0; x < stripWidth; ++x)
            EXPECT_EQ(columnColour(strip, x), c.colour) << c.name << ", column " << x;
    }
}

TEST(Strips, ForBlackTheRedAndValueStripsAreRamps)
{
    const Bitmap24 red = rgbStripBitmap(0, stripWidth, stripHeight, 0, 0, 0);
    // With saturation 0 the value alone decides the colour, so each column is a grey of its level.
    const Bitmap24 value = hsvStripBitmap(2, stripWidth, stripHeight, 0, 0, 0);
    for (int x = 0; x < stripWidth; ++x) {
        const int level = stripLevel(x, stripWidth);
        EXPECT_EQ(columnColour(red, x), Rgb(level, 0, 0)) << "column " << x;
        EXPECT_EQ(columnColour(value, x), Rgb(level, level, level)) << "column " << x;
    }
}

TEST(InitialRamps, RedAndGreyFromBlackTo252)
{
    const Bitmap24 red = redRampBitmap(stripWidth, stripHeight);
    const Bitmap24 grey = greyRampBitmap(stripWidth, stripHeight);
    ASSERT_EQ(grey.width(), stripWidth);
    ASSERT_EQ(grey.height(), stripHeight);
    for (const auto &c : tellingColumns) {
        EXPECT_EQ(columnColour(red, c.column), Rgb(c.level, 0, 0)) << "column " << c.column;
        EXPECT_EQ(columnColour(grey, c.column), Rgb(c.level, c.level, c.level)) << "column " << c.column;
    }
}

} // namespace
