/*
 * Replaces swatch colours; setColor throws std::out_of_range for an index above 5.
 */
#include "palette/palette.h"

namespace pigmora {

void Palette::setColor(std::size_t index, TColor color)
{
    m_colors.at(index) = color;
}

void Palette::setColors(const PaletteColors &colors)
{
    m_colors = colors;
}

} // namespace pigmora
