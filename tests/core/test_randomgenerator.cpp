/*
 * Pins the start of the generator's number sequence and its exclusive upper bound. A newly
 * constructed generator begins from a fixed state, so results depend on the order of the calls.
 */
#include "colour/randomgenerator.h"

#include <gtest/gtest.h>

using namespace pigmora;

TEST(RandomGenerator, FirstColoursAfterStartAreFixed)
{
    // Drawn blue, green, red; listed as red, green, blue.
    const int expected[][3] = {{219, 8, 0}, {171, 69, 51}, {94, 41, 81}, {121, 20, 108}, {15, 214, 17}};
    RandomGenerator generator;
    for (const auto &rgb : expected) {
        // The draws stay separate statements, since swapping them would swap the channels.
        const auto blue = generator.next(255);
        const auto green = generator.next(255);
        const auto red = generator.next(255);
        EXPECT_EQ(red, static_cast<unsigned>(rgb[0]));
        EXPECT_EQ(green, static_cast<unsigned>(rgb[1]));
        EXPECT_EQ(blue, static_cast<unsigned>(rgb[2]));
    }
}

TEST(RandomGenerator, StaysBelowItsBound)
{
    RandomGenerator generator;
    for (int i = 0; i < 100000; ++i)
        ASSERT_LT(generator.next(255), 255u);
}
