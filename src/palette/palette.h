#pragma once

#include "colour/tcolor.h"

#include <array>
#include <cstddef>

namespace pigmora {

// The six swatch colours, left to right.
using PaletteColors = std::array<TColor, 6>;

// What the swatches show before anything is stored or loaded.
constexpr PaletteColors DefaultSwatches{0x00AE00FF, 0x0000FFD0, 0x00CEE23A, 0x00A9FF00, 0x0000DDFF, 0x0000DDFF};

// The window's palette: the colours its six swatches show. Commands, palette files and the
// settings store change it here; the swatches only show it.
class Palette
{
public:
    const PaletteColors &colors() const { return m_colors; }
    TColor color(std::size_t index) const { return m_colors.at(index); }

    void setColor(std::size_t index, TColor color);
    void setColors(const PaletteColors &colors);

private:
    PaletteColors m_colors = DefaultSwatches;
};

} // namespace pigmora
