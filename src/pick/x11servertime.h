#pragma once

#include <cstdint>

// Whether the X server time `time` (milliseconds) is `since` or later. The server's clock is
// 32 bits wide and wraps about every 49.7 days, so two times are compared by their signed
// difference, which is right for any two less than about 24.8 days apart.
constexpr bool isAtOrAfter(std::uint32_t time, std::uint32_t since)
{
    return static_cast<std::int32_t>(time - since) >= 0;
}
