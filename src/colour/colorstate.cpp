#include "colour/colorstate.h"

#include "colour/brightness.h"
#include "colour/conversions.h"
#include "colour/rounding.h"

#include <algorithm>
#include <cmath>

namespace pigmora {

namespace {

constexpr int ChannelMaximum = 255;
constexpr int HueMaximum = 360;
constexpr std::array<int, 3> HSVMaxima{HueMaximum, ChannelMaximum, ChannelMaximum};

int truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

// A slider clamps what it is set to into its range.
int sliderPosition(std::int64_t value, int maximum)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, maximum));
}

TColor fromHSV(double hue, double saturation, double value)
{
    // A hue outside the six sectors writes no channel: black.
    int red = 0;
    int green = 0;
    int blue = 0;
    HSVToRGB(hue, saturation, value, red, green, blue);
    return packColor(red, green, blue);
}

} // namespace

double ColorState::heldByBox(double value, double maximum)
{
    if (std::isnan(value))
        return 0;
    // Exact in extended precision, so a half is seen as one.
    const long double hundredths = std::floor(static_cast<long double>(std::clamp(value, 0.0, maximum)) * 100 + 0.5L);
    return static_cast<double>(hundredths) / 100;
}

Refresh ColorState::editRGBBoxes(const std::array<double, 3> &boxes)
{
    m_rgbBoxes = boxes;
    m_color = packColor(truncated(boxes[0]), truncated(boxes[1]), truncated(boxes[2]));
    return refresh(Source::RGBBoxes);
}

Refresh ColorState::moveRGBSliders(const std::array<int, 3> &sliders)
{
    for (size_t i = 0; i < sliders.size(); ++i)
        m_rgbSliders[i] = sliderPosition(sliders[i], ChannelMaximum);
    m_color = packColor(m_rgbSliders[0], m_rgbSliders[1], m_rgbSliders[2]);
    return refresh(Source::RGBSliders);
}

Refresh ColorState::moveBrightness(int position)
{
    const RGBPositions moved =
        adjustBrightness({m_rgbSliders[0], m_rgbSliders[1], m_rgbSliders[2]}, sliderPosition(position, ChannelMaximum));
    m_rgbSliders = {moved.red, moved.green, moved.blue};
    m_color = packColor(moved.red, moved.green, moved.blue);
    // The RGB sliders did not move themselves: they follow the brightness.
    Refresh result = refresh(Source::RGBSliders);
    result.rgbSliders = m_rgbSliders;
    return result;
}

Refresh ColorState::editHSVBoxes(const std::array<double, 3> &boxes)
{
    m_hsvBoxes = boxes;
    m_color = fromHSV(boxes[0], boxes[1], boxes[2]);
    return refresh(Source::HSVBoxes);
}

Refresh ColorState::moveHSVSliders(const std::array<int, 3> &sliders)
{
    for (size_t i = 0; i < sliders.size(); ++i)
        m_hsvSliders[i] = sliderPosition(sliders[i], HSVMaxima[i]);
    m_color = fromHSV(m_hsvSliders[0], m_hsvSliders[1], m_hsvSliders[2]);
    return refresh(Source::HSVSliders);
}

Refresh ColorState::pickOnWheel(int hue, int saturation)
{
    m_hsvSliders[0] = sliderPosition(hue, HueMaximum);
    m_hsvSliders[1] = sliderPosition(saturation, ChannelMaximum);
    m_color = fromHSV(m_hsvSliders[0], m_hsvSliders[1], m_hsvSliders[2]);
    // The wheel moves the hue and saturation sliders; the rest follows as from the sliders.
    Refresh result = refresh(Source::HSVSliders);
    result.hsvSliders = m_hsvSliders;
    return result;
}

Refresh ColorState::setColor(TColor color)
{
    m_color = color;
    return refresh(Source::Command);
}

void ColorState::recordUndoPoint()
{
    m_undo.push(m_color);
}

std::optional<Refresh> ColorState::undo()
{
    if (m_undo.isEmpty())
        return std::nullopt;
    m_redo.push(m_color);
    return setColor(*m_undo.pop());
}

std::optional<Refresh> ColorState::redo()
{
    if (m_redo.isEmpty())
        return std::nullopt;
    m_undo.push(m_color);
    return setColor(*m_redo.pop());
}

// Every group but the source follows the colour. The RGB sliders follow the boxes as they
// read, the brightness the boxes' mean with any typed fraction, and hue, saturation and
// value come from the group that set them or else from the boxes' whole numbers.
Refresh ColorState::refresh(Source source)
{
    Refresh result;
    result.color = m_color;
    if (source != Source::RGBBoxes) {
        m_rgbBoxes = {heldByBox(redOf(m_color), ChannelMaximum), heldByBox(greenOf(m_color), ChannelMaximum),
                      heldByBox(blueOf(m_color), ChannelMaximum)};
        result.rgbBoxes = m_rgbBoxes;
    }
    if (source != Source::RGBSliders) {
        for (size_t i = 0; i < m_rgbSliders.size(); ++i)
            m_rgbSliders[i] = sliderPosition(truncated(m_rgbBoxes[i]), ChannelMaximum);
        result.rgbSliders = m_rgbSliders;
    }
    m_brightness = sliderPosition(truncated((m_rgbBoxes[0] + m_rgbBoxes[1] + m_rgbBoxes[2]) / 3), ChannelMaximum);
    result.brightness = m_brightness;

    std::array<double, 3> hsv{};
    if (source == Source::HSVBoxes) {
        hsv = m_hsvBoxes;
    } else if (source == Source::HSVSliders) {
        hsv = {double(m_hsvSliders[0]), double(m_hsvSliders[1]), double(m_hsvSliders[2])};
    } else {
        RGBToHSV(truncated(m_rgbBoxes[0]), truncated(m_rgbBoxes[1]), truncated(m_rgbBoxes[2]), hsv[0], hsv[1], hsv[2]);
    }
    if (source != Source::HSVBoxes) {
        for (size_t i = 0; i < hsv.size(); ++i)
            m_hsvBoxes[i] = heldByBox(hsv[i], HSVMaxima[i]);
        result.hsvBoxes = m_hsvBoxes;
    }
    if (source != Source::HSVSliders) {
        for (size_t i = 0; i < hsv.size(); ++i)
            m_hsvSliders[i] = sliderPosition(roundHalfEven(hsv[i]), HSVMaxima[i]);
        result.hsvSliders = m_hsvSliders;
    }

    result.rgbStrips = m_rgbSliders;
    result.hsvStrips = m_hsvSliders;
    if (m_hsvSliders[2] != m_wheelValue) {
        m_wheelValue = m_hsvSliders[2];
        result.wheelValue = m_wheelValue;
    }
    return result;
}

} // namespace pigmora
