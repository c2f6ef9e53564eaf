/*
 * Checks the order, the duplicate rule and the size limit of ColorStack. Most tests push a known
 * sequence and then use drain to compare everything left with the expected order, newest first.
 * push returns whether the colour was recorded, and pop returns an empty optional once nothing is
 * left.
 */
#include "palette/colorstack.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace pigmora;

namespace {

constexpr TColor black = 0x000000;
constexpr TColor red = 0x0000FF;
constexpr TColor green = 0x00FF00;
constexpr TColor blue = 0xFF0000;

// Pops until the stack reports empty; the colours in the order they came off.
std::vector<TColor> drain(ColorStack &stack)
{
    std::vector<TColor> popped;
    // The loop tests whether there is a colour, not its value, so a black entry, which is 0, does
    // not end it early.
    while (const std::optional<TColor> color = stack.pop())
        popped.push_back(*color);
    return popped;
}

TEST(ColorStack, PopsNewestFirst)
{
    ColorStack stack;
    for (const TColor color : {red, green, blue})
        EXPECT_TRUE(stack.push(color));
    EXPECT_EQ(stack.size(), 3);
    EXPECT_EQ(drain(stack), (std::vector<TColor>{blue, green, red}));
    EXPECT_TRUE(stack.isEmpty());
}

TEST(ColorStack, PopOnEmptyGivesNothing)
{
    ColorStack stack;
    EXPECT_EQ(stack.pop(), std::nullopt);
    stack.push(red);
    stack.pop();
    EXPECT_EQ(stack.pop(), std::nullopt);
    EXPECT_EQ(stack.size(), 0);
}

// Only the top is compared: a colour further down is recorded again, and after a pop the
// comparison is with the entry that is now on top.
TEST(ColorStack, PushSkipsOnlyTheColourOnTop)
{
    ColorStack stack;
    EXPECT_TRUE(stack.push(red));
    EXPECT_FALSE(stack.push(red));
    EXPECT_TRUE(stack.push(green));
    EXPECT_TRUE(stack.push(red));
    EXPECT_EQ(stack.size(), 3);

    // Red comes off, which leaves green on top and makes another green a duplicate.
    stack.pop();
    EXPECT_FALSE(stack.push(green));
    EXPECT_EQ(drain(stack), (std::vector<TColor>{green, red}));
}

TEST(ColorStack, ComparesAllThirtyTwoBits)
{
    ColorStack stack;
    stack.push(red);
    // Only bit 24 differs; the red, green and blue bytes are the same.
    EXPECT_TRUE(stack.push(red | 0x01000000));
    EXPECT_EQ(drain(stack), (std::vector<TColor>{red | 0x01000000, red}));
}

TEST(ColorStack, EleventhPushDropsTheOldest)
{
    ColorStack stack;
    std::vector<TColor> newestFirst;
    // The colours 1 to 11 are one more than fit, so 1 must be gone; it stands last in newestFirst
    // and is removed there before the comparison.
    for (TColor color = 1; color <= 11; ++color) {
        stack.push(color);
        newestFirst.insert(newestFirst.begin(), color);
    }
    EXPECT_EQ(stack.size(), ColorStack::capacity);
    newestFirst.pop_back();
    EXPECT_EQ(drain(stack), newestFirst);
}

TEST(ColorStack, BlackIsAColourLikeAnyOther)
{
    // Black has the value 0, which must not pass for an empty stack or a missing top.
    ColorStack stack;
    EXPECT_TRUE(stack.push(black));
    EXPECT_FALSE(stack.isEmpty());
    EXPECT_FALSE(stack.push(black));
    EXPECT_TRUE(stack.push(red));
    EXPECT_TRUE(stack.push(black));
    EXPECT_EQ(drain(stack), (std::vector<TColor>{black, red, black}));
}

} // namespace
