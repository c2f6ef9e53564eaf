#pragma once

#include "colour/tcolor.h"

#include <array>
#include <optional>

namespace pigmora {

// One of the two history stacks: the ten most recent colours, newest on top. Pushing the
// colour that is already on top records nothing; an eleventh colour pushes out the oldest.
// Entries are counted, so black is a colour like any other.
class ColorStack
{
public:
    static constexpr int capacity = 10;

    // False when the colour equals the top entry and nothing was recorded.
    bool push(TColor color);
    std::optional<TColor> pop();

    bool isEmpty() const { return m_count == 0; }
    int size() const { return m_count; }

private:
    std::array<TColor, capacity> m_slots{};
    int m_count = 0;
};

} // namespace pigmora
