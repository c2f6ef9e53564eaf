/*
 * Checks the drawing of a hue and saturation disc and the reverse step, from a point to the hue
 * and saturation under it. Chosen pixels and the disc's edge are tested on a bitmap made by a
 * fixture, then whole drawings are compared with a plain evaluation of the same geometry. Hue runs
 * clockwise in degrees: right is 90, down 180, left 270 and up 360. Drawing and picking round
 * differently, so their expected values for the same point can differ by one.
 */
#include "views/colorwheel.h"

#include "colour/hsvlibrary.h"
#include "pixeltestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <tuple>
#include <utility>

using namespace pigmora;

namespace {

// The positions expected below are worked out for this size, whose radius and centre coordinate
// are both 52. Changing it means working out those tables again.
constexpr int wheelSize = 104;

// A background that no disc pixel at full value can match, since every one of those has a
// channel at 255.
class ColorWheelAtFullValue : public testing::Test
{
protected:
    static constexpr int value = 255;
    static constexpr TColor background = packColor(1, 2, 3);
    // GoogleTest builds a new fixture object for each test, so each one gets its own drawing.
    // Being const, it cannot be altered by a test.
    const Bitmap24 wheel = DrawCircle(wheelSize, value, background);

    bool isBackground(int column, int row) const { return rgbOf(wheel.pixel(column, row)) == Rgb{1, 2, 3}; }
};

struct WheelPixelCase
{
    const char *name;
    int column, row;
    int hue, saturation;
};

TEST_F(ColorWheelAtFullValue, PixelsAtTellingPositions)
{
    // The centre is at 52,52, which leaves 52 pixels to the left but 51 to the right. The left
    // edge therefore reaches saturation 255, while the right edge gets 51 * 255 / 52 = 250.1,
    // drawn as 250.
    const WheelPixelCase cases[] = {
        {"top of the disc", 52, 0, 360, 255}, {"straight up", 52, 10, 360, 206},
        {"straight down", 52, 103, 180, 250}, {"straight left", 0, 52, 270, 255},
        {"straight right", 103, 52, 90, 250}, {"centre", 52, 52, 180, 0},
        {"up and left", 30, 20, 325, 190},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rgbOf(wheel.pixel(c.column, c.row)), hsvPixel(c.hue, c.saturation, value)) << c.name;
    EXPECT_EQ(rgbOf(wheel.pixel(52, 0)), Rgb(255, 0, 0)) << "hue 360 is drawn as red";
    EXPECT_EQ(rgbOf(wheel.pixel(52, 52)), Rgb(255, 255, 255)) << "the centre has no saturation";
}

TEST_F(ColorWheelAtFullValue, DiscExtent)
{
    ASSERT_EQ(wheel.width(), wheelSize);
    ASSERT_EQ(wheel.height(), wheelSize);
    // Row 0 and column 0 touch the circle in a single pixel. At position 52 the squared distance
    // is 52 * 52 = 2704, equal to the squared radius and still inside; one step aside it is 2705
    // and outside.
    for (int i = 0; i < wheelSize; ++i) {
        EXPECT_EQ(isBackground(0, i), i != 52) << "column 0, row " << i;
        EXPECT_EQ(isBackground(i, 0), i != 52) << "row 0, column " << i;
    }
    for (const auto &[column, row] : {std::pair{0, 0}, {103, 0}, {0, 103}, {103, 103}, {15, 15}})
        EXPECT_TRUE(isBackground(column, row)) << column << "," << row;
    EXPECT_FALSE(isBackground(103, 52));
    EXPECT_FALSE(isBackground(52, 103));
}

TEST(DrawCircle, BlackBackgroundAndValueZeroDrawAllBlack)
{
    // At value 0 any hue and saturation come out black, the same as the background, so every pixel
    // has one known colour whether it is on the disc or not.
    const Bitmap24 wheel = DrawCircle(wheelSize, 0, 0);
    for (int row = 0; row < wheelSize; ++row)
        for (int column = 0; column < wheelSize; ++column)
            ASSERT_EQ(rgbOf(wheel.pixel(column, row)), Rgb(0, 0, 0)) << column << "," << row;
}

// The wheel computed pixel by pixel straight from its geometry, with no cache.
Bitmap24 referenceWheel(int size, int V, TColor background)
{
    const long double pi = std::acos(-1.0L);
    const int R = size / 2;
    Bitmap24 bitmap(size, size);
    bitmap.fill(background);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            // Counts to the left as positive, so the column is mirrored. For an odd size the
            // centre column and row differ: size 51 has R = 25, with the centre in column 26 and
            // row 25.
            const int u = size - c - R;
            const int v = r - R;
            // The comparison is in integers, so the rim is decided without rounding. It also keeps
            // size 1 from dividing by zero below: there R is 0 and the single pixel has u = 1, so
            // it is skipped.
            if (u * u + v * v > R * R)
                continue;
            const long double distance = std::sqrt(static_cast<long double>(u * u + v * v));
            const int S = static_cast<int>(std::nearbyint(distance * 255 / R));
            // With u before v the angle is measured from straight down, where atan2 gives 0 and
            // the hue is 180. Straight left gives a quarter turn, (0.5 + 1) * 180 = 270.
            const int H = static_cast<int>(
                std::nearbyint((std::atan2(static_cast<long double>(u), static_cast<long double>(v)) / pi + 1) * 180));
            HSVToRGBTriple(H, S, V, bitmap.pixel(c, r));
        }
    }
    return bitmap;
}

TEST(DrawCircle, EqualsThePixelByPixelEvaluationAcrossSizesAndValues)
{
    // 104 comes back after other sizes, so a stale map would show.
    for (const int size : {104, 51, 20, 104, 2, 1}) {
        for (const int V : {0, 37, 128, 255}) {
            const TColor background = packColor(V, 255 - V, 9);
            const Bitmap24 drawn = DrawCircle(size, V, background);
            const Bitmap24 reference = referenceWheel(size, V, background);
            // The sizes must agree before the loops read pixels, since these use the requested
            // size as their bounds for both bitmaps.
            ASSERT_EQ(drawn.width(), size);
            ASSERT_EQ(drawn.height(), size);
            for (int row = 0; row < size; ++row)
                for (int column = 0; column < size; ++column)
                    ASSERT_EQ(rgbOf(drawn.pixel(column, row)), rgbOf(reference.pixel(column, row)))
                        << "size " << size << " value " << V << " at " << column << "," << row;
        }
    }
}

struct PickCase
{
    const char *name;
    int X, Y, size;
    int hue, saturation;
};

TEST(HueSaturationAt, Picks)
{
    // Picking rounds the distance to whole pixels before scaling. At 30,20 it is 38.83, taken as
    // 39, and 39 * 255 / 52 gives 191, where the drawing scales first and gets 190. Halves go up
    // here, so 76.5 becomes 77. Points beyond the rim keep their direction and are held at
    // saturation 255. The exact centre picks hue 90 although it is drawn with 180, which makes no
    // visible difference at saturation 0.
    const PickCase cases[] = {
        {"exact centre", 52, 52, wheelSize, 90, 0},
        {"top-left corner outside the disc picks the rim", 0, 0, wheelSize, 315, 255},
        {"rounds the distance before scaling, one above the drawn 190", 30, 20, wheelSize, 325, 191},
        {"straight up", 52, 0, wheelSize, 360, 255},
        {"just right of straight up wraps 361 to 1", 53, 0, wheelSize, 1, 255},
        {"just above straight right wraps below 90", 60, 51, wheelSize, 83, 39},
        {"straight down at half the radius", 52, 78, wheelSize, 180, 128},
        {"76.5 rounds away from zero", 65, 50, 100, 90, 77},
        {"far outside the image to the left", -500, 52, wheelSize, 270, 255},
        {"far outside the image below and right", 1000, 1000, wheelSize, 135, 255},
    };
    for (const auto &c : cases) {
        const HueSaturation picked = hueSaturationAt(c.X, c.Y, c.size);
        EXPECT_EQ(picked.hue, c.hue) << c.name;
        EXPECT_EQ(picked.saturation, c.saturation) << c.name;
    }
}

TEST(HueSaturationAt, HueStaysWithinOneTo360)
{
    // Scans the image and a margin of 20 pixels on every side, so points off the disc and negative
    // coordinates are covered too. Hue 0 must not appear, because straight up is reported as 360.
    for (int Y = -20; Y < wheelSize + 20; ++Y) {
        for (int X = -20; X < wheelSize + 20; ++X) {
            const HueSaturation picked = hueSaturationAt(X, Y, wheelSize);
            ASSERT_GE(picked.hue, 1) << X << "," << Y;
            ASSERT_LE(picked.hue, 360) << X << "," << Y;
            ASSERT_GE(picked.saturation, 0) << X << "," << Y;
            ASSERT_LE(picked.saturation, 255) << X << "," << Y;
        }
    }
}

} // namespace
