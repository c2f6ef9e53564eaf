#include "views/outputmapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace pigmora;

namespace pigmora {

void PrintTo(const PixelPoint &point, std::ostream *out)
{
    *out << '(' << point.x << ", " << point.y << ')';
}

void PrintTo(const PixelBox &box, std::ostream *out)
{
    *out << box.width << 'x' << box.height << '+' << box.x << '+' << box.y;
}

} // namespace pigmora

namespace {

constexpr OutputTransform allTransforms[] = {
    OutputTransform::Normal,  OutputTransform::Rotated90, OutputTransform::Rotated180, OutputTransform::Rotated270,
    OutputTransform::Flipped, OutputTransform::Flipped90, OutputTransform::Flipped180, OutputTransform::Flipped270,
};

// An output whose mode is `modeWidth` x `modeHeight`, with the logical size sway gives it
// at `scale` (the turned mode divided by the scale, cut to whole units).
OutputGeometry output(int modeWidth, int modeHeight, double scale, OutputTransform transform, int x = 0, int y = 0)
{
    OutputGeometry geometry;
    geometry.modeWidth = modeWidth;
    geometry.modeHeight = modeHeight;
    geometry.transform = transform;
    const bool swapped = swapsAxes(transform);
    geometry.logical = {x, y, int((swapped ? modeHeight : modeWidth) / scale),
                        int((swapped ? modeWidth : modeHeight) / scale)};
    return geometry;
}

// Where the device pixels at the desktop's top-left and its neighbours to the right and
// below lie in a 6x4 buffer, as sway shows them (checked against grim on sway 1.7).
struct TransformCase
{
    OutputTransform transform;
    PixelPoint topLeft;
    PixelPoint right;
    PixelPoint below;
};

class OutputTransformTest : public ::testing::TestWithParam<TransformCase>
{
};

TEST_P(OutputTransformTest, DesktopCornerLandsOnTheBufferCorner)
{
    const TransformCase &row = GetParam();
    const OutputGeometry geometry = output(6, 4, 1, row.transform);
    EXPECT_EQ(bufferPixel(geometry, {0, 0}), row.topLeft);
    EXPECT_EQ(bufferPixel(geometry, {1, 0}), row.right);
    EXPECT_EQ(bufferPixel(geometry, {0, 1}), row.below);
}

INSTANTIATE_TEST_SUITE_P(EveryTransform, OutputTransformTest,
                         ::testing::Values(TransformCase{OutputTransform::Normal, {0, 0}, {1, 0}, {0, 1}},
                                           TransformCase{OutputTransform::Rotated90, {0, 3}, {0, 2}, {1, 3}},
                                           TransformCase{OutputTransform::Rotated180, {5, 3}, {4, 3}, {5, 2}},
                                           TransformCase{OutputTransform::Rotated270, {5, 0}, {5, 1}, {4, 0}},
                                           TransformCase{OutputTransform::Flipped, {5, 0}, {4, 0}, {5, 1}},
                                           TransformCase{OutputTransform::Flipped90, {0, 0}, {0, 1}, {1, 0}},
                                           TransformCase{OutputTransform::Flipped180, {0, 3}, {1, 3}, {0, 2}},
                                           TransformCase{OutputTransform::Flipped270, {5, 3}, {5, 2}, {4, 3}}));

// The device pixel under a logical point of an output at (1000, 200) whose 420x210 mode
// shows at the scale, turned by the transform.
struct PointCase
{
    const char *name;
    double scale;
    OutputTransform transform;
    LogicalPoint point;
    PixelPoint device;
};

class DevicePixelTest : public ::testing::TestWithParam<PointCase>
{
};

TEST_P(DevicePixelTest, IsTheRealRatioOfModeToLogicalSize)
{
    const PointCase &row = GetParam();
    EXPECT_EQ(devicePixelAt(output(420, 210, row.scale, row.transform, 1000, 200), row.point), row.device);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, DevicePixelTest,
    ::testing::Values(PointCase{"scale1", 1, OutputTransform::Normal, {1101, 257}, {101, 57}},
                      PointCase{"scale1_25", 1.25, OutputTransform::Normal, {1101, 257}, {126, 71}},
                      PointCase{"scale1_5", 1.5, OutputTransform::Normal, {1101, 257}, {151, 85}},
                      PointCase{"scale1_5BetweenUnits", 1.5, OutputTransform::Normal, {1101.7, 257.3}, {152, 85}},
                      PointCase{"scale1_75", 1.75, OutputTransform::Normal, {1101, 257}, {176, 99}},
                      PointCase{"scale2", 2, OutputTransform::Normal, {1101, 257}, {202, 114}},
                      PointCase{"scale1_5Rotated90", 1.5, OutputTransform::Rotated90, {1101, 257}, {151, 85}},
                      PointCase{"scale1_75Flipped270", 1.75, OutputTransform::Flipped270, {1101, 257}, {176, 99}},
                      PointCase{"lastPixelAtScale1_5", 1.5, OutputTransform::Normal, {1279.9, 339.9}, {419, 209}},
                      PointCase{"leftOfTheOutput", 1.5, OutputTransform::Normal, {999.5, 200}, {-1, 0}}),
    [](const ::testing::TestParamInfo<PointCase> &info) { return std::string(info.param.name); });

// The scale sway draws at, from a mode and the logical size it cut from it.
struct ScaleRecoveryCase
{
    const char *name;
    int modeWidth;
    int modeHeight;
    double scale;
    OutputTransform transform;
};

class DeviceScaleTest : public ::testing::TestWithParam<ScaleRecoveryCase>
{
};

TEST_P(DeviceScaleTest, IsTheScaleTheCompositorDrawsAt)
{
    const ScaleRecoveryCase &row = GetParam();
    EXPECT_DOUBLE_EQ(deviceScale(output(row.modeWidth, row.modeHeight, row.scale, row.transform)), row.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DeviceScaleTest,
    ::testing::Values(ScaleRecoveryCase{"fullHdAt1", 1920, 1080, 1, OutputTransform::Normal},
                      ScaleRecoveryCase{"fullHdAt1_25", 1920, 1080, 1.25, OutputTransform::Normal},
                      ScaleRecoveryCase{"fullHdAt1_5", 1920, 1080, 1.5, OutputTransform::Normal},
                      ScaleRecoveryCase{"fullHdAt1_75CutTo1097x617", 1920, 1080, 1.75, OutputTransform::Normal},
                      ScaleRecoveryCase{"fullHdAt1_75Rotated90", 1920, 1080, 1.75, OutputTransform::Rotated90},
                      ScaleRecoveryCase{"fullHdAt2", 1920, 1080, 2, OutputTransform::Normal},
                      ScaleRecoveryCase{"qhdAt1_75CutTo1462x822", 2560, 1440, 1.75, OutputTransform::Flipped270},
                      ScaleRecoveryCase{"fullHdAt1_3", 1920, 1080, 1.3, OutputTransform::Normal},
                      // Either side alone admits a simpler fraction: 1681 units give 136.98/120
                      // and 945 give 8/7; only the two together leave 137/120.
                      ScaleRecoveryCase{"fullHdAt137_120", 1920, 1080, 137.0 / 120, OutputTransform::Normal},
                      ScaleRecoveryCase{"uhdAt1_25", 3840, 2160, 1.25, OutputTransform::Rotated270}),
    [](const ::testing::TestParamInfo<ScaleRecoveryCase> &info) { return std::string(info.param.name); });

// 1920 pixels at 1.75 make 1097 units; their ratio (1.7502) would put this point a pixel
// further right than the compositor draws it.
TEST(DevicePixelTest, CutLogicalSizeKeepsTheCompositorsScale)
{
    const OutputGeometry fullHd = output(1920, 1080, 1.75, OutputTransform::Normal, 1000, 200);
    ASSERT_EQ(fullHd.logical.width, 1097);
    EXPECT_EQ(devicePixelAt(fullHd, {2096.55, 200}), (PixelPoint{1918, 0}));
}

// The part of the buffer sway 1.7 copies for a region of an output at scale 1.5, as it
// copied it: start and size each scaled and cut, so a region from an odd unit starts half
// a pixel early, and one of odd size ends short of its scaled end.
struct RegionCase
{
    const char *name;
    PixelBox region;
    PixelBox copied;
};

class BufferBoxTest : public ::testing::TestWithParam<RegionCase>
{
};

TEST_P(BufferBoxTest, IsWhatTheCompositorCopies)
{
    const RegionCase &row = GetParam();
    EXPECT_EQ(bufferBox(output(960, 720, 1.5, OutputTransform::Normal), row.region), row.copied);
}

INSTANTIATE_TEST_SUITE_P(Scale1_5, BufferBoxTest,
                         ::testing::Values(RegionCase{"evenStartOddWidth", {20, 20, 23, 4}, {30, 30, 34, 6}},
                                           RegionCase{"oddStartOddWidth", {21, 20, 23, 4}, {31, 30, 34, 6}},
                                           RegionCase{"oddStartEvenHeight", {0, 1, 22, 18}, {0, 1, 33, 27}}),
                         [](const ::testing::TestParamInfo<RegionCase> &info) { return std::string(info.param.name); });

// Every transform at every scale sway offers, on a buffer whose size each scale divides,
// and on one that 1.75 does not divide (sway then cuts the logical size).
struct ScaleCase
{
    const char *name;
    int modeWidth;
    int modeHeight;
    double scale;
};

constexpr ScaleCase scaleCases[] = {
    {"scale1", 420, 210, 1},          {"scale1_25", 420, 210, 1.25}, {"scale1_5", 420, 210, 1.5},
    {"scale1_75", 420, 210, 1.75},    {"scale2", 420, 210, 2},       {"scale1_75Uneven", 100, 50, 1.75},
    {"scale1_5Uneven", 101, 49, 1.5},
};

class OutputMappingTest : public ::testing::TestWithParam<std::tuple<ScaleCase, OutputTransform>>
{
protected:
    OutputGeometry geometry() const
    {
        const auto &[scale, transform] = GetParam();
        return output(scale.modeWidth, scale.modeHeight, scale.scale, transform, -300, 40);
    }
};

TEST_P(OutputMappingTest, DeviceGridIsTheTurnedMode)
{
    const OutputGeometry output = geometry();
    const bool swapped = swapsAxes(output.transform);
    EXPECT_EQ(deviceWidth(output), swapped ? output.modeHeight : output.modeWidth);
    EXPECT_EQ(deviceHeight(output), swapped ? output.modeWidth : output.modeHeight);
    EXPECT_DOUBLE_EQ(deviceScale(output), std::get<0>(GetParam()).scale);
}

// What a magnifier cell shows: the centre of each device pixel is that pixel, so no pixel
// shows twice and none is left out.
TEST_P(OutputMappingTest, EachDevicePixelCentreIsThatPixel)
{
    const OutputGeometry output = geometry();
    for (int y = 0; y < deviceHeight(output); ++y) {
        for (int x = 0; x < deviceWidth(output); ++x) {
            const PixelPoint device{x, y};
            ASSERT_EQ(devicePixelAt(output, logicalPointAt(output, x + 0.5, y + 0.5)), device);
        }
    }
}

TEST_P(OutputMappingTest, DevicePixelsFillTheBufferOnce)
{
    const OutputGeometry output = geometry();
    std::vector<int> hits(size_t(output.modeWidth) * size_t(output.modeHeight));
    for (int y = 0; y < deviceHeight(output); ++y) {
        for (int x = 0; x < deviceWidth(output); ++x) {
            const PixelPoint buffer = bufferPixel(output, {x, y});
            ASSERT_TRUE(buffer.x >= 0 && buffer.x < output.modeWidth && buffer.y >= 0 && buffer.y < output.modeHeight)
                << x << ',' << y << " lands outside the buffer";
            ++hits[size_t(buffer.y) * size_t(output.modeWidth) + size_t(buffer.x)];
        }
    }
    for (const int count : hits)
        ASSERT_EQ(count, 1);
}

// Where the scale does not divide the mode, the last row or column of device pixels lies
// past every logical unit and no region copies it.
TEST_P(OutputMappingTest, WholeOutputCopiesTheBuffer)
{
    const OutputGeometry output = geometry();
    const PixelBox copied = bufferBox(output, {0, 0, output.logical.width, output.logical.height});
    EXPECT_EQ(copied.x, 0);
    EXPECT_EQ(copied.y, 0);
    EXPECT_LE(copied.width, output.modeWidth);
    EXPECT_LE(copied.height, output.modeHeight);
    EXPECT_GE(copied.width, output.modeWidth - 1);
    EXPECT_GE(copied.height, output.modeHeight - 1);
}

// The copy of the covering region holds every wanted device pixel that the copy of the
// whole output holds, also where the area touches the output's edges. The region is at most
// a unit more on each side; where the cut copied size would end short of the output's last
// pixel, it starts further back, at most to the nearest unit whose scaled edge is a whole
// pixel.
TEST_P(OutputMappingTest, CoveringRegionHoldsTheDevicePixels)
{
    const OutputGeometry output = geometry();
    const double scale = deviceScale(output);
    int unitsPerWholePixel = 1;
    while (scale * unitsPerWholePixel != std::floor(scale * unitsPerWholePixel) && unitsPerWholePixel < 120)
        ++unitsPerWholePixel;
    const int width = deviceWidth(output);
    const int height = deviceHeight(output);
    const PixelBox whole = bufferBox(output, {0, 0, output.logical.width, output.logical.height});
    const auto holds = [](const PixelBox &box, PixelPoint pixel) {
        return pixel.x >= box.x && pixel.x < box.x + box.width && pixel.y >= box.y && pixel.y < box.y + box.height;
    };
    const PixelBox areas[] = {
        {0, 0, 1, 1},          {1, 1, 1, 1},
        {3, 2, 33, 26},        {width - 33, height - 26, 33, 26},
        {0, 0, width, height}, {width - 1, 0, 1, height},
        {7, 5, 2, 3},
    };
    for (const PixelBox &area : areas) {
        const PixelBox region = logicalBoxCovering(output, area);
        EXPECT_TRUE(region.x >= 0 && region.y >= 0 && region.x + region.width <= output.logical.width
                    && region.y + region.height <= output.logical.height)
            << "the region " << ::testing::PrintToString(region) << " for " << ::testing::PrintToString(area)
            << " reaches past the output";
        EXPECT_LE(region.width, std::ceil(area.width / scale) + 1 + unitsPerWholePixel);
        EXPECT_LE(region.height, std::ceil(area.height / scale) + 1 + unitsPerWholePixel);
        const PixelBox copied = bufferBox(output, region);
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                const PixelPoint buffer = bufferPixel(output, {x, y});
                ASSERT_TRUE(holds(copied, buffer) || !holds(whole, buffer))
                    << "device pixel " << x << ',' << y << " of the area " << ::testing::PrintToString(area)
                    << " lies outside the copy " << ::testing::PrintToString(copied);
            }
        }
    }
}

// At a whole scale each unit's copy starts where its neighbour's ends, so that captures of
// neighbouring regions meet with no device pixel missing or copied twice: the units of the top
// row and of the left column tile the copy of that row and that column. At a fractional
// scale sway cuts a copy's start and length each to whole pixels, so units leave gaps there
// (the measured copies are BufferBoxTest's rows).
class WholeScaleMappingTest : public OutputMappingTest
{
};

TEST_P(WholeScaleMappingTest, UnitRegionsTileTheCopy)
{
    const OutputGeometry output = geometry();
    const PixelBox strips[] = {{0, 0, output.logical.width, 1}, {0, 0, 1, output.logical.height}};
    for (const PixelBox &strip : strips) {
        const PixelBox whole = bufferBox(output, strip);
        std::vector<int> hits(size_t(whole.width) * size_t(whole.height));
        for (int y = strip.y; y < strip.y + strip.height; ++y) {
            for (int x = strip.x; x < strip.x + strip.width; ++x) {
                const PixelBox unit = bufferBox(output, {x, y, 1, 1});
                for (int row = unit.y; row < unit.y + unit.height; ++row) {
                    for (int column = unit.x; column < unit.x + unit.width; ++column) {
                        ASSERT_TRUE(column >= whole.x && column < whole.x + whole.width && row >= whole.y
                                    && row < whole.y + whole.height)
                            << "unit " << x << ',' << y << " copies " << column << ',' << row << ", outside "
                            << ::testing::PrintToString(whole);
                        ++hits[size_t(row - whole.y) * size_t(whole.width) + size_t(column - whole.x)];
                    }
                }
            }
        }
        for (size_t index = 0; index < hits.size(); ++index)
            ASSERT_EQ(hits[index], 1) << "buffer pixel " << whole.x + int(index % size_t(whole.width)) << ','
                                      << whole.y + int(index / size_t(whole.width)) << " of "
                                      << ::testing::PrintToString(whole);
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<ScaleCase, OutputTransform>> &info)
{
    return std::string(std::get<0>(info.param).name) + "Transform"
        + std::to_string(static_cast<int>(std::get<1>(info.param)));
}

INSTANTIATE_TEST_SUITE_P(EveryTransformAndScale, OutputMappingTest,
                         ::testing::Combine(::testing::ValuesIn(scaleCases), ::testing::ValuesIn(allTransforms)),
                         caseName);

constexpr ScaleCase wholeScaleCases[] = {{"scale1", 420, 210, 1}, {"scale2", 420, 210, 2}};

INSTANTIATE_TEST_SUITE_P(EveryTransformAndWholeScale, WholeScaleMappingTest,
                         ::testing::Combine(::testing::ValuesIn(wholeScaleCases), ::testing::ValuesIn(allTransforms)),
                         caseName);

} // namespace
