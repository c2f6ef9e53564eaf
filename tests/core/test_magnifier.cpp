/*
 * Tests the magnifier from the size of the captured area to the marker drawn over the enlarged
 * image. captureGeometry turns a zoom index into a capture size, a pointer pixel and a cell size;
 * markerLines places the marker from that geometry, and invertLine draws it. The helpers draw on a
 * black canvas and collect the pixels that turned white, so a marker is compared as a set of
 * points. stretchNearest is tested apart, with numbered pixels that show where each one went.
 */
#include "views/magnifier.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace pigmora;

namespace {

constexpr int magnifierWidth = 166;
constexpr int magnifierHeight = 130;
constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t white = 0xFFFFFFFFu;

// An image that owns its pixels. rows points into the vector, so pixels must not be resized, and
// the rows of a copied Canvas would still refer to the original's pixels.
struct Canvas
{
    std::vector<std::uint32_t> pixels;
    PixelRows rows;

    // The cast makes the product a size_t multiplication instead of an int one.
    Canvas(int width, int height) : pixels(static_cast<std::size_t>(width) * height, black)
    {
        rows = {pixels.data(), width, height, width};
    }

    // Starting from black, a pixel is white only after an odd number of inversions; one crossed
    // twice is black again and not in the set.
    std::set<std::pair<int, int>> inverted() const
    {
        std::set<std::pair<int, int>> found;
        for (int y = 0; y < rows.height; ++y)
            for (int x = 0; x < rows.width; ++x)
                if (rows.at(x, y) == white)
                    found.insert({x, y});
        return found;
    }
};

std::set<std::pair<int, int>> drawn(Crosshair mode, int zoomIndex)
{
    Canvas canvas(magnifierWidth, magnifierHeight);
    const CaptureGeometry g = captureGeometry(166, 130, magnifierWidth, magnifierHeight, zoomIndex);
    for (const MarkerLine &line : markerLines(mode, g, zoomIndex))
        invertLine(canvas.rows, line);
    return canvas.inverted();
}

std::set<std::pair<int, int>> crossPixels(int x, int y)
{
    std::set<std::pair<int, int>> expected;
    // Each arm runs from 10 before the crossing to 9 after it, 20 pixels, because a line leaves
    // out its end point.
    for (int i = -10; i < 10; ++i) {
        expected.insert({x + i, y});
        expected.insert({x, y + i});
    }
    expected.erase({x, y}); // on both lines: inverted twice
    return expected;
}

// Both corners are inclusive. The corner pixels belong to the set, so the drawn lines must cover
// each of them an odd number of times; two sides overlapping there would leave it black.
std::set<std::pair<int, int>> outlinePixels(int x0, int y0, int x1, int y1)
{
    std::set<std::pair<int, int>> expected;
    for (int x = x0; x <= x1; ++x) {
        expected.insert({x, y0});
        expected.insert({x, y1});
    }
    for (int y = y0; y <= y1; ++y) {
        expected.insert({x0, y});
        expected.insert({x1, y});
    }
    return expected;
}

// Expected geometry and marker for one zoom. The crossing fits pointer * cell + cell / 2 plus
// markerOffset: at zoom 4, 16 * 5 + 2 = 82 and 13 * 5 + 2 - 1 = 66. The rectangle starts half a
// cell before the crossing and leaves a hole of one cell: 80 to 86 encloses the five columns 81 to
// 85.
struct ZoomCase
{
    int zoomIndex;
    int captureWidth, captureHeight, pointerX, pointerY, cellWidth, cellHeight;
    int crossX, crossY;
    int rectX0, rectY0, rectX1, rectY1;
};

// The default zoom, the smallest and the largest factor, and two zooms whose offsets move
// the marker left and down.
constexpr ZoomCase zoomCases[] = {
    {4, 33, 26, 16, 13, 5, 5, 82, 66, 80, 64, 86, 70},  {0, 166, 130, 83, 65, 1, 1, 83, 65, 83, 65, 85, 67},
    {19, 8, 6, 4, 3, 20, 21, 90, 74, 80, 64, 101, 86},  {6, 23, 18, 11, 9, 7, 7, 79, 67, 76, 64, 84, 72},
    {10, 15, 11, 7, 5, 11, 11, 85, 63, 80, 58, 92, 70},
};

} // namespace

TEST(Magnifier, GeometryAndMarkerAtEachZoomCase)
{
    for (const ZoomCase &c : zoomCases) {
        SCOPED_TRACE(c.zoomIndex);
        const CaptureGeometry g = captureGeometry(166, 130, magnifierWidth, magnifierHeight, c.zoomIndex);
        EXPECT_EQ(g.width, c.captureWidth);
        EXPECT_EQ(g.height, c.captureHeight);
        EXPECT_EQ(g.pointerX, c.pointerX);
        EXPECT_EQ(g.pointerY, c.pointerY);
        EXPECT_EQ(g.cellWidth, c.cellWidth);
        EXPECT_EQ(g.cellHeight, c.cellHeight);
        EXPECT_EQ(drawn(Crosshair::Cross, c.zoomIndex), crossPixels(c.crossX, c.crossY));
        EXPECT_EQ(drawn(Crosshair::Rectangle, c.zoomIndex), outlinePixels(c.rectX0, c.rectY0, c.rectX1, c.rectY1));
        EXPECT_TRUE(drawn(Crosshair::None, c.zoomIndex).empty());
    }
}

TEST(Magnifier, EveryZoomHasItsTabledOffset)
{
    // Indexed by zoom, as {dx, dy}. If zoomCount grows, rows missing here are filled with {0, 0}
    // without a compile error.
    const int expected[zoomCount][2] = {{0, 0}, {0, -1}, {0, 0},  {0, 0}, {0, -1}, {1, 1},  {-1, 1},
                                        {0, 0}, {3, 1},  {0, -1}, {3, 3}, {1, -1}, {1, -1}, {3, 1},
                                        {0, 0}, {0, 0},  {3, 1},  {0, 1}, {0, 1},  {0, 1}};
    for (int z = 0; z < zoomCount; ++z) {
        EXPECT_EQ(markerOffset(z).dx, expected[z][0]) << z;
        EXPECT_EQ(markerOffset(z).dy, expected[z][1]) << z;
    }
}

TEST(Magnifier, ZoomIndexOutsideTheListCountsAsTheNearestEnd)
{
    // -3 acts as index 0, where the capture keeps the full 166 columns, and 57 as index 19, where
    // 166 / 20 leaves 8.
    EXPECT_EQ(captureGeometry(166, 130, 166, 130, -3).width, 166);
    EXPECT_EQ(captureGeometry(166, 130, 166, 130, 57).width, 8);
    EXPECT_EQ(markerOffset(99).dy, 1);
}

// Each capture pixel becomes one whole block; at the default zoom the rectangle encloses
// exactly the block of the pointer's pixel.
TEST(Magnifier, StretchGivesEachCapturePixelOneWholeBlockUnderTheMarker)
{
    for (const int zoomIndex : {0, 4, 6, 10, 19}) {
        SCOPED_TRACE(zoomIndex);
        const CaptureGeometry g = captureGeometry(166, 130, magnifierWidth, magnifierHeight, zoomIndex);
        Canvas capture(g.width, g.height);
        // Gives each pixel a colour of its own, row in the second byte and column in the lowest.
        // Both fit in a byte, as the largest capture is 166 by 130.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                capture.rows.at(x, y) = black | static_cast<std::uint32_t>(y << 8 | x);
        Canvas magnified(magnifierWidth, magnifierHeight);
        stretchNearest({capture.pixels.data(), g.width, g.height, g.width}, magnified.rows);

        // Every capture pixel shows as one solid block, in order, covering the image.
        for (int y = 0; y < magnifierHeight; ++y) {
            // Starting at -1 forces the first column to be 0. From there the column may only stay
            // or grow by one, so none is skipped or repeated later, and the check after the loop
            // demands that the last one is reached.
            int previous = -1;
            for (int x = 0; x < magnifierWidth; ++x) {
                const int column = static_cast<int>(magnified.rows.at(x, y) & 0xFF);
                ASSERT_TRUE(column == previous || column == previous + 1) << x << "," << y;
                previous = column;
            }
            ASSERT_EQ(previous, g.width - 1);
        }

        const std::uint32_t pointer = capture.rows.at(g.pointerX, g.pointerY);
        const auto outline = drawn(Crosshair::Rectangle, zoomIndex);
        // The set sorts by x, then y, so its first element is the top-left corner and its last the
        // bottom-right one.
        const auto [x0, y0] = *outline.begin();
        const auto [x1, y1] = *outline.rbegin();
        int inside = 0;
        for (int y = y0 + 1; y < y1; ++y)
            for (int x = x0 + 1; x < x1; ++x)
                inside += magnified.rows.at(x, y) == pointer ? 1 : 0;
        // Only the default zoom is held to an exact fit, 5 * 5 = 25 pixels. At zoom 0 the hole is
        // the single pixel 84,66, while the pointer's pixel is shown at 83,65.
        if (zoomIndex == 4) {
            EXPECT_EQ(inside, g.cellWidth * g.cellHeight);
        }
    }
}

TEST(Magnifier, InvertedLinesStopBeforeTheirEndAndSkipWhatLiesOutside)
{
    Canvas canvas(10, 4);
    // The end point is left out and the rest is clipped: this line keeps x = 7, 8 and 9 of 7 to
    // 11. The next runs upwards and keeps y = 3 to 0, and the third has equal ends and draws
    // nothing.
    invertLine(canvas.rows, {7, 1, 12, 1});
    invertLine(canvas.rows, {2, 3, 2, -2});
    invertLine(canvas.rows, {5, 2, 5, 2});
    const std::set<std::pair<int, int>> expected = {{7, 1}, {8, 1}, {9, 1}, {2, 3}, {2, 2}, {2, 1}, {2, 0}};
    EXPECT_EQ(canvas.inverted(), expected);
    // Inversion flips the colour bytes but keeps the top byte: 0x12 becomes 0xED, and 0xFF stays.
    canvas.rows.at(0, 0) = 0xFF123456u;
    invertLine(canvas.rows, {0, 0, 1, 0});
    EXPECT_EQ(canvas.rows.at(0, 0), 0xFFEDCBA9u);
}

struct GeometryCase
{
    const char *name;
    int imageWidth, imageHeight, zoomIndex;
    CaptureGeometry expected;
};

// Captures that the zoom leaves few or no pixels of, and captures of another size than the
// magnifier (near a screen's edge the capture image is cut).
TEST(Magnifier, GeometryOfSmallAndOddlySizedCaptures)
{
    // Expected values are capture size, pointer, then cell size. At zoom 4, 200 x 90 shrinks by 5
    // to 40 x 18, and 166 / 40 gives cells 4 wide. A capture of no pixels has to give zero cells
    // instead of a division by zero; 150 rows in 130 also round down to a cell height of 0.
    const GeometryCase cases[] = {
        {"capture narrower and lower than the zoom", 5, 3, 9, {0, 0, 0, 0, 0, 0}},
        {"one column and two rows", 12, 25, 9, {1, 2, 0, 1, 166, 65}},
        {"wider and lower than the magnifier", 200, 90, 4, {40, 18, 20, 9, 4, 7}},
        {"narrower and higher than the magnifier", 60, 300, 1, {30, 150, 15, 75, 5, 0}},
    };
    for (const GeometryCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CaptureGeometry g =
            captureGeometry(c.imageWidth, c.imageHeight, magnifierWidth, magnifierHeight, c.zoomIndex);
        EXPECT_EQ(g.width, c.expected.width);
        EXPECT_EQ(g.height, c.expected.height);
        EXPECT_EQ(g.pointerX, c.expected.pointerX);
        EXPECT_EQ(g.pointerY, c.expected.pointerY);
        EXPECT_EQ(g.cellWidth, c.expected.cellWidth);
        EXPECT_EQ(g.cellHeight, c.expected.cellHeight);
    }
}

TEST(Magnifier, MarkerOverACaptureOfAnotherSize)
{
    const CaptureGeometry g = captureGeometry(200, 90, magnifierWidth, magnifierHeight, 4);
    Canvas cross(magnifierWidth, magnifierHeight);
    for (const MarkerLine &line : markerLines(Crosshair::Cross, g, 4))
        invertLine(cross.rows, line);
    // The cell is 4 x 7 here and the pointer 20,9: 20 * 4 + 2 = 82 and 9 * 7 + 3 - 1 = 65.
    EXPECT_EQ(cross.inverted(), crossPixels(82, 65));
    Canvas rectangle(magnifierWidth, magnifierHeight);
    for (const MarkerLine &line : markerLines(Crosshair::Rectangle, g, 4))
        invertLine(rectangle.rows, line);
    EXPECT_EQ(rectangle.inverted(), outlinePixels(80, 62, 85, 70));
}

// Rows longer than their pixels: the stretch reads and writes each row at its stride and
// leaves the padding alone.
TEST(Magnifier, StretchFollowsTheStrideOfBothImages)
{
    // Both fill values differ from the numbered pixels, so padding read from the source or written
    // in the target shows up in the comparison.
    constexpr std::uint32_t poison = 0xFFDEAD00u;
    constexpr std::uint32_t untouched = 0xFF0BAD00u;
    constexpr int sourceStride = 5, targetStride = 9;
    // A 3 × 2 capture whose pixels are numbered 0..5, with two pixels of padding per row.
    std::vector<std::uint32_t> source(2 * sourceStride, poison);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source[static_cast<std::size_t>(y * sourceStride + x)] = black | static_cast<std::uint32_t>(y * 3 + x);
    std::vector<std::uint32_t> target(5 * targetStride, untouched);
    stretchNearest({source.data(), 3, 2, sourceStride}, {target.data(), 7, 5, targetStride});

    // Target x shows source column x * 3 / 7 and target y shows row y * 2 / 5, both rounded down:
    // x = 2 gives 0, x = 3 gives 1.
    const std::uint32_t expected[5][7] = {
        {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 1, 1, 2, 2},
        {3, 3, 3, 4, 4, 5, 5}, {3, 3, 3, 4, 4, 5, 5},
    };
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(target[static_cast<std::size_t>(y * targetStride + x)], black | expected[y][x]) << x << "," << y;
        for (int x = 7; x < targetStride; ++x)
            EXPECT_EQ(target[static_cast<std::size_t>(y * targetStride + x)], untouched) << x << "," << y;
    }

    // A marker line running past the right edge stops there, short of the padding.
    invertLine({target.data(), 7, 5, targetStride}, {5, 4, 12, 4});
    // Pixel 4 lies just before the line's start and keeps its number. Pixels 5 and 6 both held 5,
    // which inverts to 0xFFFFFFFA.
    EXPECT_EQ(target[4 * targetStride + 4], black | 4u);
    EXPECT_EQ(target[4 * targetStride + 5], 0xFFFFFFFAu);
    EXPECT_EQ(target[4 * targetStride + 6], 0xFFFFFFFAu);
    EXPECT_EQ(target[4 * targetStride + 7], untouched);
    EXPECT_EQ(target[4 * targetStride + 8], untouched);
}
