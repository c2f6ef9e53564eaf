#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Binary fractions with exact sums, differences and products, rounded only where a step
// says so: to a 53-bit (double) or 64-bit (extended) significand, ties to even. A reference
// that follows a rule's roundings step by step with these does not depend on how the
// compiler evaluates long double.
class ExactFraction
{
public:
    ExactFraction() = default;

    // Needs a finite value. frexp leaves a fraction of at least one half and below one, so 53 bits
    // make it whole: 0.5 becomes 2^52 * 2^-53, which make reduces to 1 * 2^-1.
    static ExactFraction fromDouble(double value)
    {
        int exponent = 0;
        const double fraction = std::frexp(value, &exponent);
        const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
        return make(mantissa < 0, static_cast<Magnitude>(std::llabs(mantissa)), exponent - 53);
    }
    static ExactFraction fromInteger(std::int64_t value)
    {
        return make(value < 0, static_cast<Magnitude>(std::llabs(value)), 0);
    }
    // The extended value nearest to numerator / 3 (numerator 1 or 2).
    static ExactFraction extendedThirds(int numerator)
    {
        // 0xAAAAAAAAAAAAAAAB * 2^-65 is the 64-bit significand nearest to 1/3.
        return make(false, 0xAAAAAAAAAAAAAAABu, numerator == 2 ? -64 : -65);
    }

    friend ExactFraction operator+(const ExactFraction &a, const ExactFraction &b)
    {
        // Zero carries exponent 0, so aligning it with a very small operand could abort for no
        // reason.
        if (a.m_magnitude == 0)
            return b;
        if (b.m_magnitude == 0)
            return a;
        // The smaller exponent is a unit both operands can be counted in: 0.5 + 3 becomes (1 + 6)
        // * 2^-1.
        const int exponent = a.m_exponent < b.m_exponent ? a.m_exponent : b.m_exponent;
        const Magnitude x = aligned(a, exponent);
        const Magnitude y = aligned(b, exponent);
        if (a.m_negative == b.m_negative)
            return make(a.m_negative, checkedSum(x, y), exponent);
        // The magnitudes are unsigned, so the smaller is taken from the larger, whose sign wins.
        return x >= y ? make(a.m_negative, x - y, exponent) : make(b.m_negative, y - x, exponent);
    }
    friend ExactFraction operator-(const ExactFraction &a, const ExactFraction &b) { return a + negated(b); }
    friend ExactFraction operator*(const ExactFraction &a, const ExactFraction &b)
    {
        // Factors of m and n bits give a product of at most m + n bits.
        if (a.m_magnitude != 0 && bitLength(a.m_magnitude) + bitLength(b.m_magnitude) > 127)
            std::abort(); // would not be exact
        return make(a.m_negative != b.m_negative, a.m_magnitude * b.m_magnitude, a.m_exponent + b.m_exponent);
    }
    friend bool operator<(const ExactFraction &a, const ExactFraction &b)
    {
        // Equal values give zero, which never carries a minus sign.
        const ExactFraction difference = a - b;
        return difference.m_negative && difference.m_magnitude != 0;
    }

    // Only the significand is limited, not the exponent, so nothing overflows or becomes
    // subnormal. Rounding 11 to 3 bits keeps 5 with a rest of exactly half; 5 is odd, so it
    // becomes 6 and the result is 12.
    ExactFraction roundedTo(int significandBits) const
    {
        const int excess = bitLength(m_magnitude) - significandBits;
        if (excess <= 0)
            return *this;
        const Magnitude one = 1;
        Magnitude kept = m_magnitude >> excess;
        const Magnitude rest = m_magnitude & ((one << excess) - 1);
        const Magnitude half = one << (excess - 1);
        if (rest > half || (rest == half && (kept & 1) != 0))
            ++kept;
        // Rounding up can carry into one more bit, as 7 to 2 bits gives 4 * 2^1; make strips the
        // zeros again.
        return make(m_negative, kept, m_exponent + excess);
    }
    ExactFraction toDouble() const { return roundedTo(53); }
    ExactFraction toExtended() const { return roundedTo(64); }

    // The nearest integer, halves to even.
    std::int64_t roundedToInteger() const
    {
        if (m_exponent >= 0)
            return signedValue(m_magnitude << m_exponent);
        const int shift = -m_exponent;
        if (shift > 127)
            return 0; // the magnitude is below 2^127, so the value is below one half
        const Magnitude one = 1;
        // The sign is applied after rounding, so -127.5 goes to -128 just as 127.5 goes to 128.
        Magnitude kept = m_magnitude >> shift;
        const Magnitude rest = m_magnitude & ((one << shift) - 1);
        const Magnitude half = one << (shift - 1);
        if (rest > half || (rest == half && (kept & 1) != 0))
            ++kept;
        return signedValue(kept);
    }

private:
    using Magnitude = unsigned __int128;

    // Afterwards the magnitude is odd, or it is zero with exponent 0 and no sign.
    static ExactFraction make(bool negative, Magnitude magnitude, int exponent)
    {
        ExactFraction value;
        // Trailing zeros are dropped so that operands stay small.
        if (magnitude != 0) {
            const int zeros = trailingZeros(magnitude);
            magnitude >>= zeros;
            exponent += zeros;
        }
        value.m_negative = negative && magnitude != 0;
        value.m_magnitude = magnitude;
        value.m_exponent = magnitude == 0 ? 0 : exponent;
        return value;
    }
    static ExactFraction negated(ExactFraction value)
    {
        value.m_negative = !value.m_negative && value.m_magnitude != 0;
        return value;
    }
    static int bitLength(Magnitude value)
    {
        // The builtin is undefined for zero, hence the separate tests of both halves.
        const auto high = static_cast<std::uint64_t>(value >> 64);
        const auto low = static_cast<std::uint64_t>(value);
        if (high != 0)
            return 128 - __builtin_clzll(high);
        return low == 0 ? 0 : 64 - __builtin_clzll(low);
    }
    // The value must not be zero.
    static int trailingZeros(Magnitude value)
    {
        const auto low = static_cast<std::uint64_t>(value);
        return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(value >> 64));
    }
    // The exponent must not exceed the value's own. Staying within 126 bits leaves room for the
    // sum of two aligned magnitudes.
    static Magnitude aligned(const ExactFraction &value, int exponent)
    {
        const int shift = value.m_exponent - exponent;
        if (bitLength(value.m_magnitude) + shift > 126)
            std::abort(); // would not be exact
        return value.m_magnitude << shift;
    }
    static Magnitude checkedSum(Magnitude x, Magnitude y)
    {
        const Magnitude sum = x + y;
        // Unsigned addition wraps, so a lost carry shows as a sum below an operand.
        if (sum < x)
            std::abort();
        return sum;
    }
    // Takes the sign from this object, not from the argument, which must fit in 63 bits.
    std::int64_t signedValue(Magnitude magnitude) const
    {
        const auto value = static_cast<std::int64_t>(magnitude);
        return m_negative ? -value : value;
    }

    bool m_negative = false;
    Magnitude m_magnitude = 0;
    int m_exponent = 0;
};
