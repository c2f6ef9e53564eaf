/*
 * Converts window placement and properties to stored name and text pairs and back, and checks both
 * directions. Encoding gives an ordered list; the tests put it, or hand-written pairs, into a map,
 * and lookupIn wraps that map in the callback through which the decoders ask for a name.
 * Properties are decoded into an existing record, so a field without stored text keeps its value,
 * and the tests preset fields to tell "unchanged" from "set". Placement is decoded against a
 * description of the current screen, which supplies the fallbacks.
 */
#include "shell/settingscodec.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

using namespace pigmora;

namespace {

using Store = std::map<std::string, std::string>;

// The callback refers to the store and does not copy it, so the store must outlive the callback.
// An absent name gives nullopt, which the decoders treat differently from an empty text.
SettingLookup lookupIn(const Store &store)
{
    return [&store](const std::string &name) -> std::optional<std::string> {
        const auto found = store.find(name);
        if (found == store.end())
            return std::nullopt;
        return found->second;
    };
}

// The map sorts by name and keeps the first of two equal names, so order can be checked on the
// encoded list alone.
Store storeOf(const std::vector<SettingValue> &values)
{
    return Store(values.begin(), values.end());
}

StoredPlacement placementOnSmallScreen()
{
    StoredPlacement placement;
    placement.screenWidth = 1024;
    placement.screenHeight = 768;
    // Left, top, right and bottom, not a width and height: the window is 516 by 312.
    placement.normPos = {100, 50, 616, 362};
    return placement;
}

TEST(SettingsCodec, WritesTheTwentyEightValuesInOrder)
{
    // Fields not set here keep their defaults, so the expected list pins those defaults as well.
    StoredProperties properties;
    properties.color = 0x00FFFFFF;
    properties.font.style = fsBold | fsStrikeOut;
    properties.font.pitch = FontPitch::Fixed;
    // The outer blanks must be gone from the stored name.
    properties.font.name = " Sans ";
    properties.cross = false;
    properties.none = true;
    // Colours are stored as signed decimals: 0xFF00000F is above the signed range and becomes
    // -16777201, that is, itself minus 2 to the power of 32.
    properties.swatches[5] = 0xFF00000F;

    // Positions appear twice, under a name with the screen size and under the plain one. The font
    // size is derived from the height: 11 x 72 / 96 = 8.25, stored as 8.
    const std::vector<SettingValue> expected = {
        {"FormVersion", "0"},
        {"Flags", "0"},
        {"ShowCmd", "1"},
        {"PixelsPerInch", "96"},
        {"MinMaxPos(1024x768)", "-1,-1,-1,-1"},
        {"MinMaxPos", "-1,-1,-1,-1"},
        {"NormPos(1024x768)", "100,50,616,362"},
        {"NormPos", "100,50,616,362"},
        {"Visible", "0"},
        {"pnlColor_Color", "16777215"},
        {"pnlColor_FontCharset", "204"},
        {"pnlColor_FontColor", "16777215"},
        {"pnlColor_FontHeight", "-11"},
        {"pnlColor_FontName", "Sans"},
        {"pnlColor_FontPitch", "fpFixed"},
        {"pnlColor_FontSize", "8"},
        {"pnlColor_FontStyle", "[fsBold,fsStrikeOut]"},
        {"Cross1_Checked", "False"},
        {"Rectangle1_Checked", "False"},
        {"None1_Checked", "True"},
        {"cbxDisplay_ItemIndex", "-1"},
        {"cbxZoom_ItemIndex", "4"},
        {"mempan1_Color", "11403519"},
        {"mempan2_Color", "65488"},
        {"mempan3_Color", "13558330"},
        {"mempan4_Color", "11140864"},
        {"mempan5_Color", "56831"},
        {"mempan6_Color", "-16777201"},
    };
    // Comparing the vectors checks the order along with the names and texts.
    EXPECT_EQ(encodeSettings(placementOnSmallScreen(), properties), expected);
}

TEST(SettingsCodec, PlacementWithoutPositionLeavesThePositionValuesOut)
{
    StoredPlacement placement = placementOnSmallScreen();
    placement.hasPosition = false;
    // This flag is what turns Visible from "0", as in the full list above, to "1".
    placement.atDestruction = true;
    const Store store = storeOf(encodeSettings(placement, StoredProperties()));
    // The 28 values less four: NormPos and MinMaxPos, each with and without the screen size.
    EXPECT_EQ(store.size(), 24u);
    EXPECT_EQ(store.count("NormPos"), 0u);
    EXPECT_EQ(store.count("MinMaxPos(1024x768)"), 0u);
    EXPECT_EQ(store.at("Visible"), "1");
}

TEST(SettingsCodec, WrittenPropertiesReadBackUnchanged)
{
    StoredProperties written;
    written.color = 0x00123456;
    // Charset, colour, height, name, pitch and style, in that order. The colour has its top bit
    // set, so it passes through a negative number.
    written.font = {0, 0x80000008, -16, "DejaVu Sans Mono", FontPitch::Variable, fsItalic | fsUnderline};
    written.cross = false;
    written.rectangle = true;
    written.displayIndex = 10;
    written.zoomIndex = 19;
    written.swatches = {0, 1, 0x00FFFFFF, 0x80000005, 0x00010203, 0x00A0B0C0};

    // The height is replaced for each resolution: 12 points are -16 at 96, -20 at 120 and -24 at
    // 144.
    for (const int pixelsPerInch : {96, 120, 144}) {
        StoredPlacement placement = placementOnSmallScreen();
        placement.pixelsPerInch = pixelsPerInch;
        // A height that is a whole point size at this resolution survives the size rule.
        written.font.height = fontHeightFromSize(12, pixelsPerInch);
        const Store store = storeOf(encodeSettings(placement, written));
        // A new record for each round, so that a value left over from the previous resolution
        // cannot pass for one that was read.
        StoredProperties read;
        // Decoding needs the resolution used for encoding, because the stored size overrides the
        // stored height and is turned back into pixels with it.
        decodeProperties(lookupIn(store), pixelsPerInch, read);
        EXPECT_EQ(read.color, written.color);
        EXPECT_EQ(read.font.charset, written.font.charset);
        EXPECT_EQ(read.font.color, written.font.color);
        EXPECT_EQ(read.font.height, written.font.height) << pixelsPerInch << " dpi";
        EXPECT_EQ(read.font.name, written.font.name);
        EXPECT_EQ(read.font.pitch, written.font.pitch);
        EXPECT_EQ(read.font.style, written.font.style);
        EXPECT_EQ(read.cross, written.cross);
        EXPECT_EQ(read.rectangle, written.rectangle);
        EXPECT_EQ(read.none, written.none);
        EXPECT_EQ(read.displayIndex, written.displayIndex);
        EXPECT_EQ(read.zoomIndex, written.zoomIndex);
        EXPECT_EQ(read.swatches, written.swatches);
    }
}

// Each case starts from a record that differs from every default, changes one stored
// text and names what the property must then hold.
struct PropertyCase
{
    // Also becomes the test's name, so it must be unique within the table and consist of letters,
    // digits and underscores.
    const char *label;
    const char *name;
    std::string text;
    // A predicate instead of an expected value, since the fields under test have different types.
    std::function<bool(const StoredProperties &)> holds;
};

// GoogleTest finds this by argument-dependent lookup and prints the label; otherwise it would dump
// the bytes of the record.
void PrintTo(const PropertyCase &c, std::ostream *os)
{
    *os << c.label;
}

class PropertyDecoding : public testing::TestWithParam<PropertyCase>
{
};

TEST_P(PropertyDecoding, ReadsOneValue)
{
    // Cross is not preset, and the case that expects it unchanged relies on its default being
    // true.
    StoredProperties properties;
    properties.color = 0x00445566;
    properties.font.style = fsBold;
    properties.font.pitch = FontPitch::Variable;
    properties.rectangle = true;
    properties.displayIndex = 3;
    // The store holds one name, so lookups for all the others come back empty and leave their
    // fields alone.
    const Store store{{GetParam().name, GetParam().text}};
    decodeProperties(lookupIn(store), 96, properties);
    EXPECT_TRUE(GetParam().holds(properties)) << GetParam().name << " = \"" << GetParam().text << '"';
}

// The kinds of value differ in what malformed text does. A number that cannot be read becomes 0,
// an unknown word for a check or a pitch leaves the field as it was, and a style text replaces the
// whole set with whatever names it recognises, possibly none.
const PropertyCase propertyCases[] = {
    {"decimal", "pnlColor_Color", "255",
     [](auto &p) {
         return p.color == 255;
     }},
    {"blanks_and_controls_trimmed", "pnlColor_Color", "\t 255 \r\n",
     [](auto &p) {
         return p.color == 255;
     }},
    {"dollar_hex", "pnlColor_Color", "$FF00",
     [](auto &p) {
         return p.color == 0xFF00;
     }},
    {"0x_hex", "pnlColor_Color", "0x10",
     [](auto &p) {
         return p.color == 16;
     }},
    {"negative_system_colour", "pnlColor_Color", "-16777201",
     [](auto &p) {
         // The negative number wraps to the unsigned colour: 2 to the power of 32 less 16777201 is
         // 0xFF00000F.
         return p.color == 0xFF00000F;
     }},
    {"word_is_zero", "pnlColor_Color", "red",
     [](auto &p) {
         return p.color == 0;
     }},
    {"empty_is_zero", "pnlColor_Color", "",
     [](auto &p) {
         return p.color == 0;
     }},
    {"trailing_garbage_is_zero", "pnlColor_Color", "12abc",
     [](auto &p) {
         // The whole text has to be a number; the leading 12 is not used.
         return p.color == 0;
     }},
    {"beyond_32_bits_is_zero", "pnlColor_Color", "99999999999",
     [](auto &p) {
         // A value too large for 32 bits is neither clamped nor cut to its low bits.
         return p.color == 0;
     }},
    {"list_is_zero", "mempan3_Color", "1, 2, 3",
     [](auto &p) {
         // Stored names count the swatches from 1, the array from 0, so mempan3 is element 2.
         return p.swatches[2] == 0;
     }},
    {"swatch_six", "mempan6_Color", "11403519",
     [](auto &p) {
         return p.swatches[5] == 0x00AE00FF;
     }},
    {"check_lower_case", "Rectangle1_Checked", "false",
     [](auto &p) {
         return !p.rectangle;
     }},
    {"check_upper_case", "None1_Checked", " TRUE ",
     [](auto &p) {
         return p.none;
     }},
    {"check_other_word_unchanged", "Rectangle1_Checked", "no",
     [](auto &p) {
         // The field starts as true, so taking "no" for false would show here.
         return p.rectangle;
     }},
    {"check_number_unchanged", "Cross1_Checked", "0",
     [](auto &p) {
         // Numbers are not accepted as checks: "0" does not clear the field.
         return p.cross;
     }},
    {"pitch_any_case", "pnlColor_FontPitch", "FPFIXED",
     [](auto &p) {
         return p.font.pitch == FontPitch::Fixed;
     }},
    {"pitch_unknown_unchanged", "pnlColor_FontPitch", "fixed",
     [](auto &p) {
         // Without the "fp" prefix the word is unknown, and the preset pitch stays.
         return p.font.pitch == FontPitch::Variable;
     }},
    {"style_list", "pnlColor_FontStyle", "[fsItalic,fsUnderline]",
     [](auto &p) {
         // The record started with fsBold, which must be gone: the list replaces the set and is
         // not added to it.
         return p.font.style == (fsItalic | fsUnderline);
     }},
    {"style_words_any_case_and_blanks", "pnlColor_FontStyle", "fsstrikeout  FSBOLD",
     [](auto &p) {
         // Brackets are optional, and blanks separate words as commas do.
         return p.font.style == (fsBold | fsStrikeOut);
     }},
    {"style_unknown_words_ignored", "pnlColor_FontStyle", "[fsItalic,heavy,7]",
     [](auto &p) {
         return p.font.style == fsItalic;
     }},
    {"style_empty_clears", "pnlColor_FontStyle", "[]",
     [](auto &p) {
         // An empty list is a valid value that clears the preset fsBold, unlike an absent one.
         return p.font.style == 0;
     }},
    {"style_no_name_clears", "pnlColor_FontStyle", "bold",
     [](auto &p) {
         return p.font.style == 0;
     }},
    {"charset_low_byte", "pnlColor_FontCharset", "460",
     [](auto &p) {
         // 460 is 256 + 204, and the low byte is what remains.
         return p.font.charset == 204;
     }},
    {"face_trimmed", "pnlColor_FontName", "  Liberation Sans \t",
     [](auto &p) {
         return p.font.name == "Liberation Sans";
     }},
    {"face_empty", "pnlColor_FontName", "",
     [](auto &p) {
         return p.font.name.empty();
     }},
    {"index_out_of_list_kept_for_the_window", "cbxDisplay_ItemIndex", "50",
     [](auto &p) {
         // Decoding does no range check on an index, so code that uses it must do so against its
         // own list.
         return p.displayIndex == 50;
     }},
    {"index_malformed_is_zero", "cbxZoom_ItemIndex", "5x",
     [](auto &p) {
         return p.zoomIndex == 0;
     }},
    // Every kind of value is read with blanks, tabs and line ends around it.
    {"padded_charset", "pnlColor_FontCharset", "\t 238 \r\n",
     [](auto &p) {
         return p.font.charset == 238;
     }},
    {"padded_font_colour", "pnlColor_FontColor", " \t-16777201\r\n",
     [](auto &p) {
         return p.font.color == 0xFF00000F;
     }},
    {"padded_height", "pnlColor_FontHeight", "\r\n -15\t",
     [](auto &p) {
         return p.font.height == -15;
     }},
    {"padded_size", "pnlColor_FontSize", "\t12 \r\n",
     [](auto &p) {
         // No height is stored here, so the size alone sets it: 12 x 96 / 72 = 16, negative for a
         // size in points.
         return p.font.height == -16;
     }},
    {"padded_display_index", "cbxDisplay_ItemIndex", " 7\t\r\n",
     [](auto &p) {
         return p.displayIndex == 7;
     }},
    {"padded_zoom_index", "cbxZoom_ItemIndex", "\t\t9\r\n",
     [](auto &p) {
         return p.zoomIndex == 9;
     }},
    {"padded_swatch", "mempan1_Color", "\r\n$00102030 \t",
     [](auto &p) {
         return p.swatches[0] == 0x00102030;
     }},
    {"padded_pitch", "pnlColor_FontPitch", "\t fpFixed\r\n",
     [](auto &p) {
         return p.font.pitch == FontPitch::Fixed;
     }},
    {"padded_pitch_default", "pnlColor_FontPitch", "fpDefault \t\r\n",
     [](auto &p) {
         return p.font.pitch == FontPitch::Default;
     }},
    {"padded_style", "pnlColor_FontStyle", "\t[fsItalic,fsStrikeOut] \r\n",
     [](auto &p) {
         return p.font.style == (fsItalic | fsStrikeOut);
     }},
    {"padded_style_empty", "pnlColor_FontStyle", " \t[]\r\n",
     [](auto &p) {
         return p.font.style == 0;
     }},
    {"padded_check", "Rectangle1_Checked", "\tFalse\r\n",
     [](auto &p) {
         return !p.rectangle;
     }},
    {"padded_sign_inside_is_zero", "cbxZoom_ItemIndex", "- 3",
     [](auto &p) {
         // Trimming applies to the ends of the text; a blank between sign and digits makes the
         // number malformed.
         return p.zoomIndex == 0;
     }},
    {"unknown_name_changes_nothing", "pnlColor_Colour", "255",
     [](auto &p) {
         // The name differs from pnlColor_Color by one letter, so nothing matches and the presets
         // survive.
         return p.color == 0x00445566 && p.displayIndex == 3;
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, PropertyDecoding, testing::ValuesIn(propertyCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(SettingsCodec, FontSizeIsAppliedAfterTheHeight)
{
    // The size is applied last and wins: with -20 and 8 the result is 8 x 96 / 72 = 10.67, rounded
    // to -11. That holds for a malformed size too, which replaces -30 with 0. A height without a
    // size is taken as it stands, sign included. The smallest int is written as a subtraction
    // because 2147483648 does not fit an int.
    const struct
    {
        std::optional<std::string> height;
        std::optional<std::string> size;
        int pixelsPerInch;
        int expectedHeight;
    } cases[] = {
        {"-11", "8", 96, -11},
        {"-20", "8", 96, -11}, // the size wins when the two disagree
        {"-20", std::nullopt, 96, -20},
        {"14", std::nullopt, 96, 14},
        {std::nullopt, "12", 96, -16},
        {std::nullopt, "12", 120, -20},
        {std::nullopt, "9", 96, -12},
        {"-30", "nine", 96, 0}, // a malformed size is 0
        {"big", std::nullopt, 96, 0},
        {std::nullopt, "2147483647", 96, -2147483647 - 1}, // clamped, not wrapped
        {std::nullopt, std::nullopt, 96, -13},
    };
    for (const auto &c : cases) {
        Store store;
        // An absent value must leave its name out of the store, since an empty text would be read
        // as a malformed number and give 0.
        if (c.height)
            store["pnlColor_FontHeight"] = *c.height;
        if (c.size)
            store["pnlColor_FontSize"] = *c.size;
        StoredProperties properties;
        // No stored pair in the table leads to -13, so finding it afterwards proves that the
        // height was not touched.
        properties.font.height = -13;
        decodeProperties(lookupIn(store), c.pixelsPerInch, properties);
        EXPECT_EQ(properties.font.height, c.expectedHeight)
            << c.height.value_or("-") << " / " << c.size.value_or("-") << " at " << c.pixelsPerInch;
    }
}

TEST(SettingsCodec, FontSizeFromHeightRoundsHalvesAwayFromZero)
{
    // In the other direction, 16 x 72 / 120 = 9.6 rounds to size 10, which is how -16 turns into
    // -17.
    EXPECT_EQ(fontHeightFromSize(10, 120), -17); // 16.67: a height of -16 at 120 dpi comes back as -17
    EXPECT_EQ(fontSizeFromHeight(-11, 96), 8);
    EXPECT_EQ(fontSizeFromHeight(-14, 96), 11); // 10.5
    // The sign flips between height and size, and -10.5 goes to -11, the mirror image of the line
    // above.
    EXPECT_EQ(fontSizeFromHeight(14, 96), -11);
    EXPECT_EQ(fontSizeFromHeight(-11, 0), 8); // no resolution known: 96
}

struct PlacementCase
{
    const char *label;
    Store store;
    // Empty when the window is to stay where it is; the state is decided separately and applies
    // even then.
    std::optional<std::pair<int, int>> topLeft;
    StartState state;
};

void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << c.label;
}

class PlacementDecoding : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(PlacementDecoding, AppliesThePositionOnlyWhenItFits)
{
    // The resolution keeps its default, which the table takes to be 96: a stored 96 lets the
    // position through, a stored 120 does not.
    CurrentScreen screen;
    screen.width = 1280;
    screen.height = 1024;
    // Numbers absent from a stored rectangle, or malformed in it, are taken from here, so a 7 or
    // an 8 in a result marks a fallback.
    screen.windowRect = {7, 8, 523, 320};
    const RestoredPlacement restored = decodePlacement(lookupIn(GetParam().store), screen);
    EXPECT_EQ(restored.topLeft, GetParam().topLeft);
    EXPECT_EQ(restored.state, GetParam().state);
}

using XY = std::pair<int, int>;

// The name with the current screen size is tried first, and a blank value under it counts as
// absent. Runs of blanks and commas separate numbers without making empty ones, so " 30 40,,546
// ,352" is four numbers. "left,40,546,352" keeps the window's left of 7. A rectangle whose left is
// not below its right is refused whole. MinMaxPos alone counts as a stored placement, so the
// window's own corner is returned and not an empty one.
const PlacementCase placementCases[] = {
    {"nothing_stored", {}, std::nullopt, StartState::Normal},
    {"plain_name", {{"NormPos", "30,40,546,352"}}, XY{30, 40}, StartState::Normal},
    {"this_resolution_first",
     {{"NormPos(1280x1024)", "60,70,576,382"}, {"NormPos", "30,40,546,352"}},
     XY{60, 70},
     StartState::Normal},
    {"other_resolution_ignored",
     {{"NormPos(1024x768)", "60,70,576,382"}, {"NormPos", "30,40,546,352"}},
     XY{30, 40},
     StartState::Normal},
    {"empty_resolution_value_falls_back",
     {{"NormPos(1280x1024)", " "}, {"NormPos", "30,40,546,352"}},
     XY{30, 40},
     StartState::Normal},
    {"blanks_and_commas", {{"NormPos", " 30 40,,546 ,352"}}, XY{30, 40}, StartState::Normal},
    {"hex_numbers", {{"NormPos", "$10,0x20,600,400"}}, XY{16, 32}, StartState::Normal},
    {"malformed_numbers_keep_the_windows", {{"NormPos", "left,40,546,352"}}, XY{7, 40}, StartState::Normal},
    {"short_list_keeps_the_windows", {{"NormPos", "30"}}, XY{30, 8}, StartState::Normal},
    {"min_max_alone_counts_as_found", {{"MinMaxPos", "-1,-1,-1,-1"}}, XY{7, 8}, StartState::Normal},
    {"left_not_below_right", {{"NormPos", "600,40,600,352"}}, std::nullopt, StartState::Normal},
    {"same_resolution", {{"NormPos", "30,40,546,352"}, {"PixelsPerInch", "96"}}, XY{30, 40}, StartState::Normal},
    {"other_resolution_keeps_the_state",
     {{"NormPos", "30,40,546,352"}, {"PixelsPerInch", "120"}, {"ShowCmd", "2"}},
     std::nullopt,
     StartState::Minimized},
    {"malformed_resolution_counts_as_current",
     {{"NormPos", "30,40,546,352"}, {"PixelsPerInch", "many"}},
     XY{30, 40},
     StartState::Normal},
    {"huge_numbers_malformed", {{"NormPos", "99999999999,40,546,352"}}, XY{7, 40}, StartState::Normal},
    {"padded_position", {{"NormPos", "\t 30,40,546,352 \r\n"}}, XY{30, 40}, StartState::Normal},
    {"padded_resolution_position",
     {{"NormPos(1280x1024)", "\r\n60,70,576,382\t"}, {"NormPos", "30,40,546,352"}},
     XY{60, 70},
     StartState::Normal},
    {"blank_resolution_value_with_line_end_falls_back",
     {{"NormPos(1280x1024)", " \t\r\n"}, {"NormPos", "30,40,546,352"}},
     XY{30, 40},
     StartState::Normal},
    {"padded_same_resolution",
     {{"NormPos", "30,40,546,352"}, {"PixelsPerInch", "\t96 \r\n"}},
     XY{30, 40},
     StartState::Normal},
    {"padded_other_resolution",
     {{"NormPos", "30,40,546,352"}, {"PixelsPerInch", " 120\r\n"}},
     std::nullopt,
     StartState::Normal},
    {"padded_show_minimized", {{"ShowCmd", "\t2 \r\n"}}, std::nullopt, StartState::Minimized},
    {"padded_show_maximized", {{"ShowCmd", "\r\n 3\t"}}, std::nullopt, StartState::Maximized},
    {"show_minimized", {{"ShowCmd", "2"}}, std::nullopt, StartState::Minimized},
    {"show_min_no_active", {{"ShowCmd", "7"}}, std::nullopt, StartState::Minimized},
    {"show_minimize", {{"ShowCmd", "6"}}, std::nullopt, StartState::Minimized},
    {"show_maximized", {{"ShowCmd", "3"}}, std::nullopt, StartState::Maximized},
    {"show_restore", {{"ShowCmd", "9"}}, std::nullopt, StartState::Normal},
    {"show_unknown", {{"ShowCmd", "42"}}, std::nullopt, StartState::Normal},
    {"show_malformed", {{"ShowCmd", "min"}}, std::nullopt, StartState::Normal},
};

// The generator turns labels into test names, so a failing row can be run alone by filter.
INSTANTIATE_TEST_SUITE_P(Table, PlacementDecoding, testing::ValuesIn(placementCases),
                         [](const auto &info) { return std::string(info.param.label); });

// The fallbacks that take the current screen's values, on a screen that differs from every
// default: 120 dpi, 1920 x 1200, the window elsewhere than at the origin.
TEST(SettingsCodec, FallbacksTakeTheCurrentScreen)
{
    CurrentScreen screen;
    // With 120 as the current resolution, a stored 96 is now the foreign one and blocks the
    // position.
    screen.pixelsPerInch = 120;
    screen.width = 1920;
    screen.height = 1200;
    // The right edge of 657 stands in when a stored list has no third number: "700,40" is refused
    // because 700 is not below it, while "600,40" is accepted.
    screen.windowRect = {11, 12, 657, 402};
    const struct
    {
        const char *label;
        Store store;
        std::optional<std::pair<int, int>> topLeft;
    } cases[] = {
        {"no_resolution_keeps_the_place", {{"NormPos", "30,40,676,430"}}, std::pair{30, 40}},
        {"same_resolution_keeps_the_place",
         {{"NormPos", "30,40,676,430"}, {"PixelsPerInch", "120"}},
         std::pair{30, 40}},
        {"the_default_resolution_is_another_one",
         {{"NormPos", "30,40,676,430"}, {"PixelsPerInch", "96"}},
         std::nullopt},
        {"malformed_resolution_counts_as_current",
         {{"NormPos", "30,40,676,430"}, {"PixelsPerInch", "dpi"}},
         std::pair{30, 40}},
        {"this_screen_size_first",
         {{"NormPos(1920x1200)", "50,60,696,450"}, {"NormPos", "30,40,676,430"}},
         std::pair{50, 60}},
        {"the_default_screen_size_is_another_one",
         {{"NormPos(1280x1024)", "50,60,696,450"}, {"NormPos", "30,40,676,430"}},
         std::pair{30, 40}},
        {"missing_numbers_take_the_windows", {{"NormPos", "left,top"}}, std::pair{11, 12}},
        {"missing_right_takes_the_windows", {{"NormPos", "700,40"}}, std::nullopt},
        {"right_taken_from_the_window", {{"NormPos", "600,40"}}, std::pair{600, 40}},
    };
    // Only the corner is compared, as no case here stores a ShowCmd.
    for (const auto &c : cases)
        EXPECT_EQ(decodePlacement(lookupIn(c.store), screen).topLeft, c.topLeft) << c.label;
}

TEST(SettingsCodec, NegativeVersionStopsTheRestore)
{
    // A negative number alone blocks the restore, in decimal or as hex with the sign before the
    // '$'. An absent version and one that is not a number both allow it.
    const struct
    {
        std::optional<std::string> version;
        bool allowed;
    } cases[] = {{std::nullopt, true}, {"0", true}, {" 3 ", true}, {"-1", false}, {"-$1", false}, {"old", true}};
    for (const auto &c : cases) {
        Store store;
        // Without a version the name stays out of the store, so the decoder sees nothing stored
        // instead of an empty text.
        if (c.version)
            store["FormVersion"] = *c.version;
        EXPECT_EQ(restoreAllowed(lookupIn(store)), c.allowed) << c.version.value_or("(none)");
    }
}

} // namespace
