#pragma once

#include "colour/tcolor.h"

#include <functional>

// Colour arithmetic between RGB and HSV, HSL, CMY and CMYK. Real expressions run in
// extended precision and every named intermediate is held as a double, because results
// at exact halves depend on it.
namespace pigmora {

// H in [0, 360), S in [0, 255], V the largest channel. Greys give H = S = 0.
void RGBToHSV(int R, int G, int B, double &H, double &S, double &V);

// Rounds coloured results and truncates greys. For a hue outside the six sectors
// (above 360, or -60 and below) none of R, G, B is written.
void HSVToRGB(double H, double S, double V, int &R, int &G, int &B);

// H, S and L in [0, 1]; H is degrees / 360.
void RGBToHSL(TColor color, double &H, double &S, double &L);
TColor HSLToRGB(double H, double S, double L);

void RGBToCMY(int R, int G, int B, int &C, int &M, int &Y);
// Percentages 0..100.
void RGBToCMYK(int R, int G, int B, int &C, int &M, int &Y, int &K);

// Gives the current RGB value of a system colour element (the low byte of a system colour).
using SystemColorResolver = std::function<TColor(int element)>;

// Each channel becomes 255 minus itself; a system colour is resolved first.
TColor InvertColor(TColor color, const SystemColorResolver &resolveSystemColor);

} // namespace pigmora
