#pragma once

#include "colour/tcolor.h"
#include "palette/colorstack.h"

#include <array>
#include <optional>

namespace pigmora {

// What the controls of the window must show after a change of the current colour. A group
// that is absent keeps what it shows: the group the user changed is not rewritten, so a
// number the user is typing keeps its text.
struct Refresh
{
    TColor color = 0;
    std::optional<std::array<double, 3>> rgbBoxes;
    std::optional<std::array<int, 3>> rgbSliders;
    int brightness = 0;
    std::optional<std::array<double, 3>> hsvBoxes;
    std::optional<std::array<int, 3>> hsvSliders;
    // The strips are drawn for the slider positions of their group.
    std::array<int, 3> rgbStrips{};
    std::array<int, 3> hsvStrips{};
    // The wheel is drawn afresh for this value slider position when that has changed.
    std::optional<int> wheelValue;
};

// The current colour and everything the window shows of it: the number boxes as the
// numbers they hold (a fraction the user typed counts with its fraction), the slider
// positions, the value the wheel is drawn for, and the undo and redo history. Each change
// source has one function, which returns what every control must show afterwards.
class ColorState
{
public:
    TColor color() const { return m_color; }
    const std::array<double, 3> &rgbBoxes() const { return m_rgbBoxes; }
    const std::array<double, 3> &hsvBoxes() const { return m_hsvBoxes; }
    const std::array<int, 3> &rgbSliders() const { return m_rgbSliders; }
    const std::array<int, 3> &hsvSliders() const { return m_hsvSliders; }
    int brightness() const { return m_brightness; }

    // The user edited a red, green or blue box; `boxes` are the three as they now read.
    Refresh editRGBBoxes(const std::array<double, 3> &boxes);
    // The user moved the red, green or blue slider; `sliders` are the three positions.
    Refresh moveRGBSliders(const std::array<int, 3> &sliders);
    // The user moved the brightness slider: the three RGB sliders follow it, and the rest
    // follows them.
    Refresh moveBrightness(int position);
    // The user edited a hue, saturation or value box; `boxes` are the three as they now read.
    Refresh editHSVBoxes(const std::array<double, 3> &boxes);
    // The user moved the hue, saturation or value slider; `sliders` are the three positions.
    Refresh moveHSVSliders(const std::array<int, 3> &sliders);
    // A point of the wheel sets hue and saturation together.
    Refresh pickOnWheel(int hue, int saturation);
    // A command, a named colour, a code, a swatch, the eyedropper or the magnifier sets the
    // colour itself; every group is rewritten.
    Refresh setColor(TColor color);

    // The colour as it is before a change becomes an undo point.
    void recordUndoPoint();
    // Nothing when there is nothing to undo (or redo).
    std::optional<Refresh> undo();
    std::optional<Refresh> redo();

    // What a box holds once the program has written `value` into it: two decimals, a
    // half going up, after clamping to 0..maximum.
    static double heldByBox(double value, double maximum);

private:
    enum class Source { Command, RGBBoxes, RGBSliders, HSVBoxes, HSVSliders };

    Refresh refresh(Source source);

    TColor m_color = 0;
    std::array<double, 3> m_rgbBoxes{};
    std::array<double, 3> m_hsvBoxes{};
    std::array<int, 3> m_rgbSliders{};
    std::array<int, 3> m_hsvSliders{};
    int m_brightness = 0;
    int m_wheelValue = 0;
    ColorStack m_undo;
    ColorStack m_redo;
};

} // namespace pigmora
