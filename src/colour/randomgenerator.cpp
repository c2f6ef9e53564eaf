/*
 * Steps the seed and scales it to the range asked for.
 */
#include "colour/randomgenerator.h"

namespace pigmora {

std::uint32_t RandomGenerator::next(std::uint32_t n)
{
    m_seed = m_seed * 134775813u + 1u;
    // The upper half of the product is n * seed / 2^32, always below a nonzero n.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * m_seed) >> 32);
}

} // namespace pigmora
