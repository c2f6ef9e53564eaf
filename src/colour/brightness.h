#pragma once

// The brightness slider: one mean level for the three RGB sliders, and the step that moves
// all three towards a new level.
namespace pigmora {

struct RGBPositions
{
    int red;
    int green;
    int blue;
};

// The brightness the slider shows for a colour: Trunc((R + G + B) / 3).
int brightnessOf(int R, int G, int B);

// The RGB slider positions after the brightness slider is moved to B (0..255). The channels
// still free to move shift by the difference to the current brightness, scaled up by how
// many are stuck at the limit, and are clamped to 0..255 as a slider clamps. B = 0 gives
// black and B = 255 white whatever the mix; otherwise the new brightness can fall short of B.
RGBPositions adjustBrightness(RGBPositions sliders, int B);

} // namespace pigmora
