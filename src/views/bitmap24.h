#pragma once

#include "colour/hsvlibrary.h"
#include "colour/tcolor.h"

#include <vector>

namespace pigmora {

// A 24-bit bitmap: rows top first, each pixel three bytes blue, green, red, no row padding.
class Bitmap24
{
public:
    Bitmap24(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_pixels(static_cast<std::size_t>(width) * height, RGBTriple{0, 0, 0})
    { }

    int width() const { return m_width; }
    int height() const { return m_height; }

    RGBTriple &pixel(int x, int y) { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    const RGBTriple &pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }

    // The pixel rows as one block of width * 3 bytes a row.
    const RGBTriple *data() const { return m_pixels.data(); }

    void fill(TColor color)
    {
        RGBTriple filler;
        SetRGBTriple(redOf(color), greenOf(color), blueOf(color), filler);
        m_pixels.assign(m_pixels.size(), filler);
    }

private:
    int m_width;
    int m_height;
    std::vector<RGBTriple> m_pixels;
};

} // namespace pigmora
