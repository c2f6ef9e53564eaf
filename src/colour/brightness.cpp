#include "colour/brightness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace pigmora {

namespace {

constexpr int minimumPosition = 0;
constexpr int maximumPosition = 255;

} // namespace

int brightnessOf(int R, int G, int B)
{
    return (R + G + B) / 3;
}

RGBPositions adjustBrightness(RGBPositions sliders, int B)
{
    const int mean = brightnessOf(sliders.red, sliders.green, sliders.blue);
    if (B != mean) {
        const bool raising = B > mean;
        // A channel already at the limit it is moving towards stays out of the step.
        const auto isFree = [raising](const int *channel) {
            return raising ? *channel < maximumPosition : *channel > minimumPosition;
        };
        int *const channels[] = {&sliders.red, &sliders.green, &sliders.blue};
        const auto freeChannels = std::count_if(std::begin(channels), std::end(channels), isFree);
        // Fewer free channels take a larger step, so that the mean still moves by about the difference.
        const auto step = static_cast<std::int64_t>(std::trunc(std::abs(B - mean) * (3.0L / freeChannels)));
        for (int *channel : channels) {
            if (isFree(channel)) {
                const auto moved = raising ? *channel + step : *channel - step;
                *channel = static_cast<int>(std::clamp<std::int64_t>(moved, minimumPosition, maximumPosition));
            }
        }
    }

    if (B == minimumPosition)
        return {minimumPosition, minimumPosition, minimumPosition};
    if (B == maximumPosition)
        return {maximumPosition, maximumPosition, maximumPosition};
    return sliders;
}

} // namespace pigmora
