/*
 * Pins down the integer HSV to RGB conversion and the packed pixel it fills. Fixed triples give
 * exact results, a sweep over a grid compares the integer result with HSVToRGB, and the last test
 * looks at byte order and at channel values outside 0 to 255. Hue runs from 0 to 360, saturation
 * and value from 0 to 255.
 */
#include "colour/conversions.h"
#include "colour/hsvlibrary.h"

#include <gtest/gtest.h>

using namespace pigmora;

namespace {

struct TripleCase
{
    int h, s, v;
    int r, g, b;
};

TEST(HSVToRGBTriple, WorkedValues)
{
    const TripleCase cases[] = {
        {10, 255, 255, 255, 43, 0}, // one above the real-valued 42
        {30, 255, 255, 255, 128, 0},    {45, 255, 128, 128, 96, 0}, {210, 128, 200, 100, 150, 200},
        {360, 100, 200, 200, 122, 122}, {0, 0, 200, 200, 200, 200}, {180, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        RGBTriple pixel{1, 2, 3};
        HSVToRGBTriple(c.h, c.s, c.v, pixel);
        SCOPED_TRACE(testing::Message() << c.h << "," << c.s << "," << c.v);
        EXPECT_EQ(pixel.red, c.r);
        EXPECT_EQ(pixel.green, c.g);
        EXPECT_EQ(pixel.blue, c.b);
    }
}

TEST(HSVToRGBTriple, NeverBelowAndAtMostOneAboveTheRealConversion)
{
    // The steps divide their ranges evenly, so both ends are tested, and 3 also lands on the
    // multiples of 60.
    for (int h = 0; h <= 360; h += 3) {
        for (int s = 0; s <= 255; s += 15) {
            for (int v = 0; v <= 255; v += 15) {
                int r, g, b;
                HSVToRGB(h, s, v, r, g, b);
                RGBTriple pixel;
                HSVToRGBTriple(h, s, v, pixel);
                for (const auto &[integer, real] : {std::pair{pixel.red, r}, {pixel.green, g}, {pixel.blue, b}}) {
                    ASSERT_GE(integer - real, 0) << h << "," << s << "," << v;
                    ASSERT_LE(integer - real, 1) << h << "," << s << "," << v;
                }
            }
        }
    }
}

TEST(SetRGBTriple, StoresBlueFirstAndWraps)
{
    RGBTriple pixel;
    SetRGBTriple(1, 2, 3, pixel);
    const auto *bytes = reinterpret_cast<const unsigned char *>(&pixel);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 1);
    // Each channel keeps its low eight bits: 256 becomes 0, -1 becomes 255 and 300 becomes 300 -
    // 256 = 44.
    SetRGBTriple(256, -1, 300, pixel);
    EXPECT_EQ(pixel.red, 0);
    EXPECT_EQ(pixel.green, 255);
    EXPECT_EQ(pixel.blue, 44);
}

} // namespace
