/*
 * Keeps the colours in a fixed array, newest at index 0, and shifts the slots as entries come and
 * go.
 */
#include "palette/colorstack.h"

#include <algorithm>

namespace pigmora {

bool ColorStack::push(TColor color)
{
    if (m_count > 0 && m_slots[0] == color)
        return false;
    // Copying from the back moves each slot before it is overwritten; the last one drops out.
    std::copy_backward(m_slots.begin(), m_slots.end() - 1, m_slots.end());
    m_slots[0] = color;
    m_count = std::min(m_count + 1, capacity);
    return true;
}

std::optional<TColor> ColorStack::pop()
{
    if (m_count == 0)
        return std::nullopt;
    const TColor top = m_slots[0];
    std::copy(m_slots.begin() + 1, m_slots.end(), m_slots.begin());
    m_slots[capacity - 1] = 0;
    --m_count;
    return top;
}

} // namespace pigmora
