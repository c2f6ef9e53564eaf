/*
 * Checks adjustBrightness against hand-worked tables and then against general rules over a sweep
 * of starts and targets. The tables run through expectCases, which compares the new positions and,
 * separately, the brightness that brightnessOf computes from them. The sweep needs no expected
 * values: it checks only range, direction and the absence of overshoot.
 */
#include "colour/brightness.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

using namespace pigmora;

namespace {

// Tuples compare as a whole and print all three channels when a case fails.
auto asTuple(RGBPositions positions)
{
    return std::make_tuple(positions.red, positions.green, positions.blue);
}

// The brightness reached has its own field because it can miss the target through truncation or
// clamping.
struct BrightnessCase
{
    const char *name;
    RGBPositions before;
    int target;
    RGBPositions after;
    int brightnessAfter;
};

void expectCases(const BrightnessCase *begin, const BrightnessCase *end)
{
    for (const BrightnessCase *c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        const RGBPositions after = adjustBrightness(c->before, c->target);
        EXPECT_EQ(asTuple(after), asTuple(c->after));
        EXPECT_EQ(brightnessOf(after.red, after.green, after.blue), c->brightnessAfter);
    }
}

TEST(AdjustBrightness, WorkedTable)
{
    // In the second row the mean is 405 / 3 = 135, so 5 are missing; two free channels each move
    // by 7.5 cut to 7, and 419 / 3 gives 139. In the fourth the step is 200 - 166 = 34, and
    // clamping at 255 leaves 544 / 3 = 181.
    const BrightnessCase cases[] = {
        {"grey raised, step 10", {100, 100, 100}, 110, {110, 110, 110}, 110},
        {"red at 255 sits out, step 7 of 1.5 x 5", {255, 100, 50}, 140, {255, 107, 57}, 139},
        {"red at 0 sits out when lowering, step 15", {0, 100, 200}, 90, {0, 85, 185}, 90},
        {"raised past 255 clamps", {250, 250, 0}, 200, {255, 255, 34}, 181},
        {"one channel free takes the triple step", {255, 255, 0}, 171, {255, 255, 3}, 171},
        {"near black raised by one", {1, 0, 0}, 1, {2, 1, 1}, 1},
        {"slider at 0 snaps to black", {10, 20, 30}, 0, {0, 0, 0}, 0},
        {"slider at 255 snaps to white", {200, 210, 220}, 255, {255, 255, 255}, 255},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(AdjustBrightness, EdgeCases)
{
    // For the clamped lowering the mean is 101, so the step is 51: 5 stops at 0 and the mean ends
    // at 66, above the target of 50. From 0, 0, 254 a plain step of 171 would give 171, 171, 255,
    // so white shows that the end snaps.
    const BrightnessCase cases[] = {
        {"grey up by one moves every channel by one", {77, 77, 77}, 78, {78, 78, 78}, 78},
        {"target equal to the brightness moves nothing", {10, 20, 31}, 20, {10, 20, 31}, 20},
        {"1.5 x 1 truncates to a step of 1 when raising", {255, 100, 51}, 136, {255, 101, 52}, 136},
        {"1.5 x 1 truncates to a step of 1 when lowering", {0, 101, 51}, 49, {0, 100, 50}, 50},
        {"two channels at 0 sit out of lowering", {0, 0, 90}, 20, {0, 0, 60}, 20},
        {"lowering below 0 clamps", {5, 100, 200}, 50, {0, 49, 149}, 66},
        {"black from a mix with two free channels", {255, 0, 1}, 0, {0, 0, 0}, 0},
        {"white from a mix that the step leaves short", {0, 0, 254}, 255, {255, 255, 255}, 255},
        {"white pulled down to 254", {255, 255, 255}, 254, {254, 254, 254}, 254},
    };
    expectCases(std::begin(cases), std::end(cases));
}

// Between the snapping ends the step moves each free channel towards the target and the new
// brightness ends between the old one and the target, never beyond it.
TEST(AdjustBrightness, MovesTowardsTheTargetWithoutOvershooting)
{
    // The starts include channels at either end, which sit out of one direction, and mixes close
    // to the ends, where clamping sets in.
    const RGBPositions starts[] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 128, 255},
                                   {13, 200, 97}, {254, 1, 128},   {255, 255, 0}, {3, 3, 250}};
    for (const RGBPositions start : starts) {
        const int before = brightnessOf(start.red, start.green, start.blue);
        for (int target = 1; target <= 254; ++target) {
            const RGBPositions after = adjustBrightness(start, target);
            const int reached = brightnessOf(after.red, after.green, after.blue);
            SCOPED_TRACE(testing::Message()
                         << start.red << "," << start.green << "," << start.blue << " to " << target);
            const std::pair<int, int> channels[] = {
                {start.red, after.red}, {start.green, after.green}, {start.blue, after.blue}};
            for (const auto &[was, is] : channels) {
                // ASSERT ends the test at the first broken rule, so one fault does not flood the
                // output from some two thousand combinations.
                ASSERT_GE(is, 0);
                ASSERT_LE(is, 255);
                if (target > before)
                    ASSERT_GE(is, was);
                else
                    ASSERT_LE(is, was);
            }
            // A target equal to the old brightness lands here, and the two bounds then pin the
            // result to exactly that brightness.
            if (target >= before) {
                ASSERT_GE(reached, before);
                ASSERT_LE(reached, target);
            } else {
                ASSERT_LE(reached, before);
                ASSERT_GE(reached, target);
            }
        }
    }
}

} // namespace
