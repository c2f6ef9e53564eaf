#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace pigmora {

namespace detail {
// An integral long double to int64; values beyond the range (and NaN) give the x87
// "integer indefinite" value, as the extended arithmetic the formulas come from does.
inline std::int64_t toInt64(long double integral)
{
    constexpr long double limit = 9223372036854775808.0L; // 2^63
    if (!(integral > -limit && integral < limit))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(integral);
}
} // namespace detail

// Nearest integer, an exact half going to the even neighbour (127.5 -> 128, 2.5 -> 2).
inline std::int64_t roundHalfEven(long double value)
{
    return detail::toInt64(std::nearbyint(value));
}

// Towards zero (-0.5 -> 0).
inline std::int64_t truncate(long double value)
{
    return detail::toInt64(std::trunc(value));
}

// a * b / c rounded to the nearest integer, halves away from zero; exact for operands
// in the 32-bit range.
inline std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    const std::int64_t product = a * b;
    const std::int64_t quotient = product / c;
    const std::int64_t twiceRemainder = 2 * (product % c);
    const bool negative = (product < 0) != (c < 0);
    if (std::llabs(twiceRemainder) >= std::llabs(c))
        return negative ? quotient - 1 : quotient + 1;
    return quotient;
}

} // namespace pigmora
