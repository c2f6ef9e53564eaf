/*
 * Checks how ColorState turns one change into new values for all the controls. Each parameterised
 * case prepares a fresh state, makes one change and compares the returned Refresh with hand-worked
 * values, then with what the state itself reports. Separate tests cover undo and redo, which
 * depend on explicitly recorded points, and the two-decimal rounding of the number boxes.
 */
#include "colour/colorstate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using pigmora::ColorState;
using pigmora::packColor;
using pigmora::Refresh;
using Reals = std::array<double, 3>;
using Positions = std::array<int, 3>;

namespace {

// Every control after a change, as the user sees it; a group the change came from is
// absent from the refresh and keeps what it showed.
struct Expected
{
    pigmora::TColor color;
    std::optional<Reals> rgbBoxes;
    std::optional<Positions> rgbSliders;
    int brightness;
    std::optional<Reals> hsvBoxes;
    std::optional<Positions> hsvSliders;
    // Set in these cases only when V differs from its value before the change. From orange, whose
    // V is 255, pure red leaves it empty, while a V of 128 fills it.
    std::optional<int> wheelValue;
};

// One row of the suite: before may be null, which means that the change starts from a newly built
// state, and change returns the refresh under test.
struct Case
{
    std::string name;
    std::function<void(ColorState &)> before;
    std::function<Refresh(ColorState &)> change;
    Expected expected;
};

// Its brightness is 383 / 3 = 127.67, cut to 127.
const pigmora::TColor Orange = packColor(255, 128, 0);

// From orange, worked by hand: H = 128 * 60 / 255 = 30.1176..., which the box holds as
// 30.12 and the slider shows as 30.
void startOrange(ColorState &state)
{
    state.setColor(Orange);
}

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Case. Without it
// a failing parameter would be printed as raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class ColorStateRefresh : public testing::TestWithParam<Case>
{
};

TEST_P(ColorStateRefresh, ControlsShowTheWorkedValues)
{
    const Case &c = GetParam();
    ColorState state;
    // Calling an empty std::function would throw.
    if (c.before)
        c.before(state);
    // The refresh from the preparation is dropped; only the one from the change itself is
    // compared.
    const Refresh refresh = c.change(state);
    const Expected &e = c.expected;
    EXPECT_EQ(refresh.color, e.color);
    // The state must hold the same colour that it tells the controls to show.
    EXPECT_EQ(state.color(), e.color);
    EXPECT_EQ(refresh.rgbBoxes, e.rgbBoxes);
    EXPECT_EQ(refresh.rgbSliders, e.rgbSliders);
    EXPECT_EQ(refresh.brightness, e.brightness);
    EXPECT_EQ(refresh.hsvBoxes, e.hsvBoxes);
    EXPECT_EQ(refresh.hsvSliders, e.hsvSliders);
    EXPECT_EQ(refresh.wheelValue, e.wheelValue);
    // The strips are drawn for the positions the sliders now have, written or not.
    EXPECT_EQ(refresh.rgbStrips, state.rgbSliders());
    // These are compared with the state, because the expected slider group is empty when the
    // change came from those sliders.
    EXPECT_EQ(refresh.hsvStrips, state.hsvSliders());
}

// The last argument takes each test's name from the case, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    EveryChangeSource, ColorStateRefresh,
    testing::Values(Case{"CommandRewritesEveryGroup",
                         nullptr,
                         [](ColorState &s) { return s.setColor(Orange); },
                         {Orange, Reals{255, 128, 0}, Positions{255, 128, 0}, 127, Reals{30.12, 255, 255},
                          Positions{30, 255, 255}, 255}},
                    Case{"CodeThatReadsAsBlackRedrawsTheWheel",
                         startOrange,
                         [](ColorState &s) { return s.setColor(0); },
                         {0, Reals{0, 0, 0}, Positions{0, 0, 0}, 0, Reals{0, 0, 0}, Positions{0, 0, 0}, 0}},
                    Case{"BlackAtStartLeavesTheWheelAsItIs",
                         nullptr,
                         [](ColorState &s) { return s.setColor(0); },
                         {0, Reals{0, 0, 0}, Positions{0, 0, 0}, 0, Reals{0, 0, 0}, Positions{0, 0, 0}, std::nullopt}},
                    // 100,50,20: H = 30 * 60 / 80 = 22.5, a half the slider rounds to even.
                    Case{"TypedRGBFractionKeepsItsTextAndCountsInTheBrightness",
                         nullptr,
                         [](ColorState &s) {
                             // The colour and the sliders cut the fractions off, but the
                             // brightness is taken from the full values: 171.25 / 3 gives 57,
                             // where 170 / 3 would give 56. S is 80 / 100 * 255 = 204.
                             return s.editRGBBoxes({100.75, 50, 20.5});
                         },
                         {packColor(100, 50, 20), std::nullopt, Positions{100, 50, 20}, 57, Reals{22.5, 204, 100},
                          Positions{22, 204, 100}, 100}},
                    Case{"FractionsBelowOneStillLiftTheBrightness",
                         nullptr,
                         [](ColorState &s) {
                             // The mean is 3.3 / 3 = 1.1, so the brightness is 1; the cut channels
                             // 0, 0, 1 would give 0.
                             return s.editRGBBoxes({0.9, 0.9, 1.5});
                         },
                         {packColor(0, 0, 1), std::nullopt, Positions{0, 0, 1}, 1, Reals{240, 255, 1},
                          Positions{240, 255, 1}, 1}},
                    Case{"RGBSliderAt255",
                         startOrange,
                         [](ColorState &s) {
                             // The RGB sliders are the source and so are missing from the refresh,
                             // while their boxes are rewritten. The mean is 255 / 3 = 85.
                             return s.moveRGBSliders({255, 0, 0});
                         },
                         {packColor(255, 0, 0), Reals{255, 0, 0}, std::nullopt, 85, Reals{0, 255, 255},
                          Positions{0, 255, 255}, std::nullopt}},
                    // 30.5 / 60 of the first sector: green = 255 * 0.5083 = 129.6, rounded to 130; the
                    // hue slider takes 30.5 to the even 30.
                    Case{"TypedHueFractionKeepsTheHSVTexts",
                         startOrange,
                         [](ColorState &s) {
                             // The typed boxes keep 30.5, so only the HSV sliders are written. The
                             // brightness is 385 / 3 = 128.33, cut to 128.
                             return s.editHSVBoxes({30.5, 255, 255});
                         },
                         {packColor(255, 130, 0), Reals{255, 130, 0}, Positions{255, 130, 0}, 128, std::nullopt,
                          Positions{30, 255, 255}, std::nullopt}},
                    Case{"HueSliderKeepsTheHSVSliders",
                         startOrange,
                         [](ColorState &s) {
                             // V drops from 255 to 128, so the wheel has to be redrawn as well;
                             // the brightness is 128 / 3, cut to 42.
                             return s.moveHSVSliders({120, 255, 128});
                         },
                         {packColor(0, 128, 0), Reals{0, 128, 0}, Positions{0, 128, 0}, 42, Reals{120, 255, 128},
                          std::nullopt, 128}},
                    Case{"WheelAtItsRim",
                         startOrange,
                         [](ColorState &s) { return s.pickOnWheel(240, 255); },
                         {packColor(0, 0, 255), Reals{0, 0, 255}, Positions{0, 0, 255}, 85, Reals{240, 255, 255},
                          Positions{240, 255, 255}, std::nullopt}},
                    // Hue 360 is the sector of hue 0; the boxes show the slider's 360.
                    Case{"WheelPastTheSlidersEndsIsClampedAsASliderDoes",
                         startOrange,
                         [](ColorState &s) { return s.pickOnWheel(400, 300); },
                         {packColor(255, 0, 0), Reals{255, 0, 0}, Positions{255, 0, 0}, 85, Reals{360, 255, 255},
                          Positions{360, 255, 255}, std::nullopt}},
                    Case{"BrightnessAtZeroGivesBlack",
                         startOrange,
                         [](ColorState &s) { return s.moveBrightness(0); },
                         {0, Reals{0, 0, 0}, Positions{0, 0, 0}, 0, Reals{0, 0, 0}, Positions{0, 0, 0}, 0}},
                    Case{"BrightnessAt255GivesWhite",
                         startOrange,
                         [](ColorState &s) { return s.moveBrightness(255); },
                         {packColor(255, 255, 255), Reals{255, 255, 255}, Positions{255, 255, 255}, 255,
                          Reals{0, 0, 255}, Positions{0, 0, 255}, std::nullopt}},
                    // From a mean of 127 to 200 with red stuck at the top: the two free channels move by
                    // Trunc(73 * 3 / 2) = 109; then H = 128 * 60 / 146 = 52.603.
                    Case{"BrightnessMovesTheFreeChannels",
                         startOrange,
                         [](ColorState &s) { return s.moveBrightness(200); },
                         {packColor(255, 237, 109), Reals{255, 237, 109}, Positions{255, 237, 109}, 200,
                          Reals{52.6, 146, 255}, Positions{53, 146, 255}, std::nullopt}}),
    [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

TEST(ColorStateHistory, UndoAfterAMagnifierPickRestoresAndRedoReturns)
{
    ColorState state;
    // A new state has nothing to go back or forward to.
    EXPECT_FALSE(state.undo());
    EXPECT_FALSE(state.redo());
    state.setColor(Orange);
    // The point holds the colour of this moment, so it has to be recorded before the change that
    // is to be undone.
    state.recordUndoPoint();
    state.setColor(packColor(10, 20, 30));

    const auto undone = state.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->color, Orange);
    EXPECT_EQ(undone->rgbBoxes, (Reals{255, 128, 0}));
    EXPECT_EQ(undone->hsvSliders, (Positions{30, 255, 255}));
    // One recorded point allows one step back, and a failed undo must not spoil the redo that
    // follows.
    EXPECT_FALSE(state.undo());

    const auto redone = state.redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->color, packColor(10, 20, 30));
    EXPECT_EQ(state.color(), packColor(10, 20, 30));
    EXPECT_FALSE(state.redo());
    // The redo has to put the undo point back, otherwise orange could not be reached a second
    // time.
    const auto again = state.undo();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->color, Orange);
}

TEST(ColorStateHistory, OnlyRecordedPointsAreUndone)
{
    ColorState state;
    state.setColor(Orange);
    // Neither sliders nor boxes record a point by themselves. The last edit has S = 0, so V = 9
    // gives the grey 9, 9, 9.
    state.moveRGBSliders({1, 2, 3});
    state.editHSVBoxes({0, 0, 9});
    EXPECT_FALSE(state.undo());
    EXPECT_EQ(state.color(), packColor(9, 9, 9));
}

TEST(ColorStateBoxes, HoldWhatTheirTextSays)
{
    struct Row
    {
        double written;
        double maximum;
        double held;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Boxes round to two decimals with halves going up, unlike the sliders, which take halves to
    // even: 0.625 is 62.5 hundredths and becomes 0.63. Values outside 0 to the maximum are
    // clamped, and NaN becomes 0.
    const Row rows[] = {
        {30.117647058823529, 360, 30.12},
        {0.625, 360, 0.63}, // an exact binary half goes up
        {0.125, 360, 0.13},
        {358.125, 360, 358.13},
        {1.005, 360, 1.0}, // just below the half in binary
        {22.5, 360, 22.5},
        {359.996, 360, 360},
        {400, 360, 360},
        {256, 255, 255},
        {-3, 255, 0},
        {nan, 255, 0},
    };
    // The comparison is exact, so the result must be the very double that the decimal literal
    // gives, not just one close to it.
    for (const Row &row : rows)
        EXPECT_EQ(ColorState::heldByBox(row.written, row.maximum), row.held) << row.written;
}

TEST(ColorStateBoxes, StateKeepsWhatTheBoxesHold)
{
    ColorState state;
    state.setColor(Orange);
    // The state keeps the rounded 30.12 and not the computed 30.1176, so it agrees with the text
    // in the box.
    EXPECT_EQ(state.hsvBoxes(), (Reals{30.12, 255, 255}));
    // The box keeps 12.5 while the slider cuts it to 12; the brightness is 12.5 / 3 = 4.17, cut to
    // 4.
    state.editRGBBoxes({12.5, 0, 0});
    EXPECT_EQ(state.rgbBoxes(), (Reals{12.5, 0, 0}));
    EXPECT_EQ(state.rgbSliders(), (Positions{12, 0, 0}));
    EXPECT_EQ(state.brightness(), 4);
}

} // namespace
