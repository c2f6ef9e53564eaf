#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// How the root window's pixels, as a Z-format GetImage returns them, become Qt's opaque
// 0xFFRRGGBB: each channel is cut out through the visual's mask and looked up in the colours
// the X server's default colormap gives its values, so every pixel reads as the colour the
// server itself reports for it, at depth 16, 24 or 30 alike.
class X11PixelFormat
{
public:
    // Asks the server for its colours (one round trip). Nothing unless the root's visual is
    // TrueColor or DirectColor with 16 or 32 bits per pixel in this host's byte order.
    static std::optional<X11PixelFormat> ofRoot(xcb_connection_t *connection, const xcb_screen_t *screen);

    int bytesPerPixel() const { return m_bitsPerPixel / 8; }
    // The bytes of one row of `width` pixels in a GetImage reply, its padding included.
    int bytesPerLine(int width) const;
    // Turns `count` pixels of a reply, starting at `from`, into opaque 0xFFRRGGBB words.
    void convert(const uint8_t *from, uint32_t *to, int count) const;

private:
    struct Channel
    {
        uint32_t mask = 0;
        int shift = 0;
        // For each value of the channel, the server's colour of it in the channel's byte of
        // 0x00RRGGBB.
        std::vector<uint32_t> colours;

        uint32_t colourOf(uint32_t pixel) const { return colours[(pixel & mask) >> shift]; }
    };

    X11PixelFormat(int bitsPerPixel, int scanlinePad, std::array<Channel, 3> channels);
    template <typename Pixel>
    void convertThroughTables(const uint8_t *from, uint32_t *to, int count) const;

    int m_bitsPerPixel;
    int m_scanlinePad;
    std::array<Channel, 3> m_channels;
    // Pixels that already are 0x00RRGGBB, as on nearly every desktop, are copied as they are.
    bool m_plainRgb32;
};
