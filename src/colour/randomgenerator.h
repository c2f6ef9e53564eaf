#pragma once

#include <cstdint>

namespace pigmora {

// The 32-bit linear congruential generator behind the random colour. It starts from
// seed 0 and is never seeded, so the colours come in the same order after every start.
class RandomGenerator
{
public:
    // A number from 0 to n - 1.
    std::uint32_t next(std::uint32_t n);

private:
    std::uint32_t m_seed = 0;
};

} // namespace pigmora
