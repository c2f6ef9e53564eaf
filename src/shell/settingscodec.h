#pragma once

#include "colour/tcolor.h"
#include "palette/palette.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pigmora {

// The text form of the window's stored settings: what is written under which name, and
// how each text is read back. The store itself (where the texts live) is the window's.

enum class FontPitch { Default, Variable, Fixed };

// Style bits, in the order their names are written.
enum FontStyle : unsigned {
    fsBold = 1u << 0,
    fsItalic = 1u << 1,
    fsUnderline = 1u << 2,
    fsStrikeOut = 1u << 3,
};

// The caption font of the big swatch as it is stored.
struct StoredFont
{
    int charset = 204; // Cyrillic
    TColor color = 0x00FFFFFF;
    int height = -11; // pixels; negative is the character height, positive the cell height
    std::string name = "MS Sans Serif";
    FontPitch pitch = FontPitch::Default;
    unsigned style = 0;

    bool operator==(const StoredFont &other) const
    {
        return charset == other.charset && color == other.color && height == other.height && name == other.name
            && pitch == other.pitch && style == other.style;
    }
    bool operator!=(const StoredFont &other) const { return !(*this == other); }
};

// The zoom the window shows before anything is stored: 5x.
constexpr int DefaultZoomIndex = 4;

// The thirteen stored properties of the window.
struct StoredProperties
{
    TColor color = 0;
    StoredFont font;
    bool cross = true;
    bool rectangle = false;
    bool none = false;
    int displayIndex = -1;
    int zoomIndex = DefaultZoomIndex;
    PaletteColors swatches = DefaultSwatches;
};

// The window placement as it is stored; rectangles are left, top, right, bottom.
struct StoredPlacement
{
    int flags = 0;
    int showCmd = 1;
    int pixelsPerInch = 96;
    int screenWidth = 0;
    int screenHeight = 0;
    // Left out when the platform does not let a program place its window: what the store
    // holds then stays as it was.
    bool hasPosition = true;
    std::array<int, 4> minMaxPos{-1, -1, -1, -1};
    std::array<int, 4> normPos{};
    bool atDestruction = false;
};

using SettingValue = std::pair<std::string, std::string>;

// Gives the text stored under a name, or nullopt when there is none.
using SettingLookup = std::function<std::optional<std::string>(const std::string &name)>;

// Every value to write, in the order of writing.
std::vector<SettingValue> encodeSettings(const StoredPlacement &placement, const StoredProperties &properties);

// Settings are restored only when the stored version is 0 or more (a missing one is 0).
bool restoreAllowed(const SettingLookup &lookup);

enum class StartState { Normal, Minimized, Maximized };

// What the screen is now, to judge whether a stored position still fits it.
struct CurrentScreen
{
    int pixelsPerInch = 96;
    int width = 0;
    int height = 0;
    std::array<int, 4> windowRect{}; // the window's outer rectangle now
};

struct RestoredPlacement
{
    std::optional<std::pair<int, int>> topLeft; // set when the stored position applies
    StartState state = StartState::Normal;
};

RestoredPlacement decodePlacement(const SettingLookup &lookup, const CurrentScreen &screen);

// Reads the stored properties over `properties`: a missing value leaves its property as it
// is. The font's values are applied in alphabetical order, so the size wins over the height.
void decodeProperties(const SettingLookup &lookup, int pixelsPerInch, StoredProperties &properties);

// The value parts, also used by the window to convert between its fonts and stored ones.
int readStoredInteger(std::string_view text); // 0 when the text is not an integer
std::string styleText(unsigned style);
unsigned readStyle(std::string_view text);
int fontSizeFromHeight(int height, int pixelsPerInch);
int fontHeightFromSize(int size, int pixelsPerInch);

} // namespace pigmora
