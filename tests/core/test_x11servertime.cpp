/*
 * Checks, row by row, how isAtOrAfter orders two 32-bit server times when the clock may have
 * wrapped past its largest value between them.
 */
#include "pick/x11servertime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct TimeCase
{
    const char *label;
    std::uint32_t time;
    std::uint32_t since;
    bool atOrAfter;
};

void PrintTo(const TimeCase &c, std::ostream *os)
{
    *os << c.label;
}

class X11ServerTime : public testing::TestWithParam<TimeCase>
{
};

TEST_P(X11ServerTime, ComparesAcrossTheClocksWrap)
{
    EXPECT_EQ(isAtOrAfter(GetParam().time, GetParam().since), GetParam().atOrAfter);
}

// Going from 0xfffffff0 to 0x10 is a step of 0x20 modulo 2^32, hence later. Steps up to 0x7fffffff
// count as forward, and 0x80000000 is the first that reads as backward.
const TimeCase timeCases[] = {
    {"same_time", 5000, 5000, true},
    {"later", 5001, 5000, true},
    {"earlier", 4999, 5000, false},
    {"later_after_the_wrap", 0x10, 0xfffffff0, true},
    {"just_after_the_wrap", 0, 0xffffffff, true},
    {"earlier_before_the_wrap", 0xfffffff0, 0x10, false},
    {"almost_half_the_clock_later", 0x7fffffff, 0, true},
    {"half_the_clock_later_reads_as_earlier", 0x80000000, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Table, X11ServerTime, testing::ValuesIn(timeCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
