/*
 * Turns the window's placement and properties into name and text pairs, and turns such texts back
 * into values. Encoding yields a list that the caller writes out; decoding pulls each text through
 * a lookup function, so no settings file is touched here. Both directions share the names, the
 * style and pitch tables and the size conversion, so a change on one side needs its match on the
 * other. Decoding reports no errors: a missing or malformed text ends in a fallback, zero or the
 * value already held. FormStorage asks restoreAllowed first, then decodes the placement and the
 * properties.
 */
#include "shell/settingscodec.h"

#include "colour/asciitext.h"
#include "colour/numberreader.h"
#include "colour/rounding.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pigmora {

namespace {

// The place in this table is the bit number in FontStyle: "fsUnderline" at index 2 stands for 1u
// << 2. Both styleText and readStyle depend on that order.
constexpr std::array<const char *, 4> styleNames{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
// Indexed by the value of FontPitch, so the order must follow that enum.
constexpr std::array<const char *, 3> pitchNames{"fpDefault", "fpVariable", "fpFixed"};
constexpr int fallbackPixelsPerInch = 96;

// The signed form makes a colour with its top bit set a negative number: 0xFF000005 is written as
// -16777211, and readColor casts it back to the same bits.
std::string colorText(TColor color)
{
    return std::to_string(static_cast<std::int32_t>(color));
}

std::string rectText(const std::array<int, 4> &rect)
{
    return std::to_string(rect[0]) + ',' + std::to_string(rect[1]) + ',' + std::to_string(rect[2]) + ','
        + std::to_string(rect[3]);
}

// Gives "(1920x1080)" for that screen size. The text becomes part of a stored name, so another
// format would no longer find positions saved earlier.
std::string resolutionSuffix(int width, int height)
{
    return '(' + std::to_string(width) + 'x' + std::to_string(height) + ')';
}

// A plain cast would change a value outside the range of int; here 3000000000 becomes 2147483647.
int clampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Zero or less cannot serve: fontSizeFromHeight divides by this number.
int usablePixelsPerInch(int pixelsPerInch)
{
    return pixelsPerInch > 0 ? pixelsPerInch : fallbackPixelsPerInch;
}

// Keeps a missing value (nullopt) apart from one that is present but blank, which comes back as an
// empty string.
std::optional<std::string> trimmedLookup(const SettingLookup &lookup, const std::string &name)
{
    std::optional<std::string> text = lookup(name);
    if (text)
        *text = std::string(withoutBlanks(*text));
    return text;
}

// An integer of the placement: a missing or malformed text gives the fallback.
int placementInteger(const SettingLookup &lookup, const std::string &name, int fallback)
{
    const std::optional<std::string> text = trimmedLookup(lookup, name);
    if (!text)
        return fallback;
    return readNumber(*text).value_or(fallback);
}

// A position text: four numbers separated by commas or blanks; each one missing or
// malformed takes its fallback.
std::array<int, 4> readRect(std::string_view text, const std::array<int, 4> &fallback)
{
    std::array<int, 4> rect = fallback;
    std::size_t index = 0;
    std::size_t pos = 0;
    while (index < rect.size() && pos < text.size()) {
        // A run of separators counts as one, so "10, 20" holds two numbers.
        const std::size_t start = text.find_first_not_of(", ", pos);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(", ", start), text.size());
        if (const std::optional<std::int32_t> number = readNumber(text.substr(start, end - start)))
            rect[index] = *number;
        // A malformed word still uses up its place: "10,x,30" gives 10, the second fallback, 30
        // and the fourth fallback.
        ++index;
        pos = end;
    }
    return rect;
}

// A position value, first under the name for the current screen size, then the plain one.
std::string positionText(const SettingLookup &lookup, const std::string &name, const CurrentScreen &screen)
{
    std::optional<std::string> text = trimmedLookup(lookup, name + resolutionSuffix(screen.width, screen.height));
    // An empty text under the sized name counts as none. An empty result tells decodePlacement
    // that neither name held a position.
    if (!text || text->empty())
        text = trimmedLookup(lookup, name);
    return text.value_or(std::string());
}

// FormStorage saves 2 for a minimized window and 1 otherwise; 1, and the 0 used when nothing is
// stored, both start the window normal.
StartState startStateOf(int showCmd)
{
    switch (showCmd) {
    case 2:
    case 6:
    case 7: return StartState::Minimized;
    case 3: return StartState::Maximized;
    default: return StartState::Normal;
    }
}

// A missing text leaves the property alone, but one that is present and malformed sets it to 0.
void readInteger(const SettingLookup &lookup, const std::string &name, int &property)
{
    if (const std::optional<std::string> text = lookup(name))
        property = readStoredInteger(*text);
}

void readColor(const SettingLookup &lookup, const std::string &name, TColor &property)
{
    if (const std::optional<std::string> text = lookup(name))
        property = static_cast<TColor>(readStoredInteger(*text));
}

// Unlike the integers, a text that is neither word leaves the property as it was.
void readBoolean(const SettingLookup &lookup, const std::string &name, bool &property)
{
    const std::optional<std::string> text = trimmedLookup(lookup, name);
    if (!text)
        return;
    if (equalsIgnoringAsciiCase(*text, "True"))
        property = true;
    else if (equalsIgnoringAsciiCase(*text, "False"))
        property = false;
}

void readPitch(const SettingLookup &lookup, const std::string &name, FontPitch &property)
{
    const std::optional<std::string> text = trimmedLookup(lookup, name);
    if (!text)
        return;
    for (std::size_t i = 0; i < pitchNames.size(); ++i) {
        if (equalsIgnoringAsciiCase(*text, pitchNames[i]))
            property = static_cast<FontPitch>(i);
    }
}

} // namespace

int readStoredInteger(std::string_view text)
{
    return readNumber(withoutBlanks(text)).value_or(0);
}

// Style 3 gives "[fsBold,fsItalic]" and style 0 gives "[]".
std::string styleText(unsigned style)
{
    std::string text = "[";
    for (std::size_t i = 0; i < styleNames.size(); ++i) {
        if ((style & (1u << i)) == 0)
            continue;
        // More than the opening bracket means that a name is already there and needs a comma after
        // it.
        if (text.size() > 1)
            text += ',';
        text += styleNames[i];
    }
    return text + ']';
}

// Brackets are treated as separators, so they may be absent; unknown words are skipped, and a
// repeated name sets the same bit again.
unsigned readStyle(std::string_view text)
{
    constexpr std::string_view separators = " ,[]";
    unsigned style = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(separators, pos);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        const std::string_view word = text.substr(start, end - start);
        for (std::size_t i = 0; i < styleNames.size(); ++i) {
            if (equalsIgnoringAsciiCase(word, styleNames[i]))
                style |= 1u << i;
        }
        pos = end;
    }
    return style;
}

// The sign flips because a negative height is the character height: -12 at 96 pixels per inch
// gives 12 * 72 / 96 = 9.
int fontSizeFromHeight(int height, int pixelsPerInch)
{
    return clampToInt(-mulDiv(height, 72, usablePixelsPerInch(pixelsPerInch)));
}

// The reverse conversion: size 9 gives -12 at 96 pixels per inch and -15 at 120.
int fontHeightFromSize(int size, int pixelsPerInch)
{
    return clampToInt(-mulDiv(size, usablePixelsPerInch(pixelsPerInch), 72));
}

// The list is never empty, which FormStorage::save relies on when it names the first value in its
// failure message.
std::vector<SettingValue> encodeSettings(const StoredPlacement &placement, const StoredProperties &properties)
{
    std::vector<SettingValue> values;
    values.emplace_back("FormVersion", "0");
    values.emplace_back("Flags", std::to_string(placement.flags));
    values.emplace_back("ShowCmd", std::to_string(placement.showCmd));
    values.emplace_back("PixelsPerInch", std::to_string(placement.pixelsPerInch));
    // Each position is written twice: the sized name serves a later run at the same screen size,
    // the plain one a run at a size with no entry of its own.
    if (placement.hasPosition) {
        const std::string suffix = resolutionSuffix(placement.screenWidth, placement.screenHeight);
        values.emplace_back("MinMaxPos" + suffix, rectText(placement.minMaxPos));
        values.emplace_back("MinMaxPos", rectText(placement.minMaxPos));
        values.emplace_back("NormPos" + suffix, rectText(placement.normPos));
        values.emplace_back("NormPos", rectText(placement.normPos));
    }
    values.emplace_back("Visible", placement.atDestruction ? "1" : "0");

    const StoredFont &font = properties.font;
    values.emplace_back("pnlColor_Color", colorText(properties.color));
    values.emplace_back("pnlColor_FontCharset", std::to_string(font.charset));
    values.emplace_back("pnlColor_FontColor", colorText(font.color));
    values.emplace_back("pnlColor_FontHeight", std::to_string(font.height));
    values.emplace_back("pnlColor_FontName", std::string(withoutBlanks(font.name)));
    values.emplace_back("pnlColor_FontPitch", pitchNames[static_cast<std::size_t>(font.pitch)]);
    // The height must have been measured at the placement's pixels per inch, or the size stored
    // beside it will not agree.
    values.emplace_back("pnlColor_FontSize", std::to_string(fontSizeFromHeight(font.height, placement.pixelsPerInch)));
    values.emplace_back("pnlColor_FontStyle", styleText(font.style));
    values.emplace_back("Cross1_Checked", properties.cross ? "True" : "False");
    values.emplace_back("Rectangle1_Checked", properties.rectangle ? "True" : "False");
    values.emplace_back("None1_Checked", properties.none ? "True" : "False");
    values.emplace_back("cbxDisplay_ItemIndex", std::to_string(properties.displayIndex));
    values.emplace_back("cbxZoom_ItemIndex", std::to_string(properties.zoomIndex));
    for (std::size_t i = 0; i < properties.swatches.size(); ++i)
        values.emplace_back("mempan" + std::to_string(i + 1) + "_Color", colorText(properties.swatches[i]));
    return values;
}

// A malformed version also counts as 0, so only a negative number such as -1 stops the restore.
bool restoreAllowed(const SettingLookup &lookup)
{
    return placementInteger(lookup, "FormVersion", 0) >= 0;
}

RestoredPlacement decodePlacement(const SettingLookup &lookup, const CurrentScreen &screen)
{
    RestoredPlacement restored;
    const std::string minMaxText = positionText(lookup, "MinMaxPos", screen);
    const std::string normText = positionText(lookup, "NormPos", screen);
    // With no stored value the present one stands in, so the comparison below passes.
    const int pixelsPerInch = placementInteger(lookup, "PixelsPerInch", screen.pixelsPerInch);
    const std::array<int, 4> normPos = readRect(normText, screen.windowRect);
    const bool found = !minMaxText.empty() || !normText.empty();
    // A position saved at another pixels per inch is dropped. Of the rectangle only left and right
    // are compared: "100,50,500,350" gives the corner (100, 50), while a right edge not beyond the
    // left gives none.
    if (found && pixelsPerInch == screen.pixelsPerInch && normPos[0] < normPos[2])
        restored.topLeft = std::make_pair(normPos[0], normPos[1]);
    // Read apart from the position, so a window can start minimized even when its stored place is
    // not used.
    restored.state = startStateOf(placementInteger(lookup, "ShowCmd", 0));
    return restored;
}

void decodeProperties(const SettingLookup &lookup, int pixelsPerInch, StoredProperties &properties)
{
    readColor(lookup, "pnlColor_Color", properties.color);

    StoredFont &font = properties.font;
    // Starts from the present charset so that a missing text keeps it; the mask then holds the
    // result to 0 to 255, turning 460 into 204.
    int charset = font.charset;
    readInteger(lookup, "pnlColor_FontCharset", charset);
    font.charset = charset & 0xFF;
    readColor(lookup, "pnlColor_FontColor", font.color);
    readInteger(lookup, "pnlColor_FontHeight", font.height);
    if (const std::optional<std::string> name = trimmedLookup(lookup, "pnlColor_FontName"))
        font.name = *name;
    readPitch(lookup, "pnlColor_FontPitch", font.pitch);
    // Must come after the height, which it replaces. A height of -12 saved at 96 pixels per inch
    // has size 9 beside it, so at 120 the font comes back as -15. A malformed size gives height 0,
    // for which applyFont keeps the caption's size.
    if (const std::optional<std::string> size = lookup("pnlColor_FontSize"))
        font.height = fontHeightFromSize(readStoredInteger(*size), pixelsPerInch);
    if (const std::optional<std::string> style = trimmedLookup(lookup, "pnlColor_FontStyle"))
        font.style = readStyle(*style);

    readBoolean(lookup, "Cross1_Checked", properties.cross);
    readBoolean(lookup, "Rectangle1_Checked", properties.rectangle);
    readBoolean(lookup, "None1_Checked", properties.none);
    readInteger(lookup, "cbxDisplay_ItemIndex", properties.displayIndex);
    readInteger(lookup, "cbxZoom_ItemIndex", properties.zoomIndex);
    // The names count from 1, as in encodeSettings: the first swatch is "mempan1_Color". A swatch
    // with no stored text keeps the colour passed in.
    for (std::size_t i = 0; i < properties.swatches.size(); ++i)
        readColor(lookup, "mempan" + std::to_string(i + 1) + "_Color", properties.swatches[i]);
}

} // namespace pigmora
