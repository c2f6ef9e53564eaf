/*
 * Computes bitmap pixels from hue, saturation and value in integer arithmetic alone.
 */
#include "colour/hsvlibrary.h"

namespace pigmora {

void SetRGBTriple(int R, int G, int B, RGBTriple &pixel)
{
    pixel.blue = static_cast<std::uint8_t>(B);
    pixel.green = static_cast<std::uint8_t>(G);
    pixel.red = static_cast<std::uint8_t>(R);
}

void HSVToRGBTriple(int H, int S, int V, RGBTriple &pixel)
{
    if (S == 0) {
        SetRGBTriple(V, V, V, pixel);
        return;
    }
    const int h = H == 360 ? 0 : H;
    const int f = h % 60;
    const int i = h / 60;
    const int vs = V * S;
    const int p = V - vs / 255;
    // 15300 is 255 * 60, the full scales of S and f. Hue 90, S = 255, V = 200 gives vs = 51000, f
    // = 30 and q = 200 - 100 = 100.
    const int q = V - (vs * f) / 15300;
    const int t = V - (vs * (60 - f)) / 15300;
    switch (i) {
    case 0: SetRGBTriple(V, t, p, pixel); break;
    case 1: SetRGBTriple(q, V, p, pixel); break;
    case 2: SetRGBTriple(p, V, t, pixel); break;
    case 3: SetRGBTriple(p, q, V, pixel); break;
    case 4: SetRGBTriple(t, p, V, pixel); break;
    case 5: SetRGBTriple(V, p, q, pixel); break;
    // A saturated colour with a hue above 360 leaves the pixel as it was.
    default: break;
    }
}

} // namespace pigmora
