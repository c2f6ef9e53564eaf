/*
 * Checks the two-way conversion between a TColor and its text. Tables of inputs and expected
 * results go through ColorToString and StringToColor, where an empty optional marks text that must
 * be refused. A separate list of names is then driven both ways, in changed case and one step off
 * each value, and the last test feeds written text straight back to the reader. The tests share
 * constant tables and a few case-changing helpers but no changing state, so they can run in any
 * order.
 */
#include "palette/colortext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

using namespace pigmora;
using namespace std::string_view_literals;

namespace {

struct WriteCase
{
    TColor color;
    std::string_view text;
};

TEST(ColorToString, NamesForExactValuesHexForTheRest)
{
    // Text other than a name is a dollar sign and eight upper-case hex digits padded with zeros,
    // so 0x000000FE becomes $000000FE. A value gets a name only on an exact match of all four
    // bytes: 0x01000000 has the low bytes of clBlack and still comes out as hex.
    const WriteCase cases[] = {
        {0x000000FF, "clRed"},
        {0x00FFFFFF, "clWhite"},
        {0x00000000, "clBlack"},
        {0x00C0DCC0, "clMoneyGreen"},
        {0x00A4A0A0, "clMedGray"},
        {0x1FFFFFFF, "clNone"},
        {0x20000000, "clDefault"},
        {0xFF000000, "clScrollBar"},
        {0xFF00000F, "clBtnFace"},
        {0xFF00001E, "clMenuBar"},
        {0x000000FE, "$000000FE"}, // one step from clRed
        {0x00AE00FF, "$00AE00FF"},
        {0x01000000, "$01000000"},
        {0xFF000019, "$FF000019"}, // no element name between
                                   // clInfoBk and clHotLight
        {0xFFFFFFFF, "$FFFFFFFF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorToString(c.color), c.text) << std::hex << c.color;
}

struct ReadCase
{
    std::string_view line;
    // An empty optional compares unequal to any colour, so a refused line cannot be mistaken for
    // black, whose value is 0.
    std::optional<TColor> color;
};

TEST(StringToColor, AcceptsNamesAndIntegersRejectsTheRest)
{
    // Decimals must fit a signed 32-bit integer, and negative ones become their two's complement,
    // so -1 is 0xFFFFFFFF. Hex digits are taken as a plain bit pattern, so $FF00000F is accepted
    // although the same number in decimal would be too large. The last entry needs the sv suffix:
    // without it the view would end at the zero byte and hold just 12, which is valid.
    const ReadCase cases[] = {
        {"clRed", 0x000000FF},
        {"CLRED", 0x000000FF},
        {"cLrEd", 0x000000FF},
        {"clbtnface", 0xFF00000F},
        {"clNone", 0x1FFFFFFF},
        {"cl3ddkshadow", 0xFF000015},
        {" clRed", std::nullopt}, // names are never trimmed
        {"clRed ", std::nullopt},
        {"clRedd", std::nullopt},
        {"255", 0x000000FF},
        {"0xFF", 0x000000FF},
        {"$ff", 0x000000FF},
        {"xff", 0x000000FF},
        {"XFF", 0x000000FF},
        {"0X00aE00fF", 0x00AE00FF},
        {"   $FF", 0x000000FF},
        {"+16", 16},
        {"-1", 0xFFFFFFFF},
        {"-$1", 0xFFFFFFFF},
        {"$FF00000F", 0xFF00000F},
        {"$0000000000FF00000F", 0xFF00000F}, // any number of leading zeros
        {"$000000000", 0},
        {"-0x0000000080000000", 0x80000000},
        {"2147483647", 0x7FFFFFFF},
        {"-2147483648", 0x80000000},
        {"0000000000255", 255},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"4294967295", std::nullopt}, // decimals are signed
        {"$100000000", std::nullopt}, // nine significant digits
        {"$000100000000", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"$", std::nullopt},
        {"$00", 0},
        {"255 ", std::nullopt},
        {"\t255", std::nullopt},
        {"$FG", std::nullopt},
        {"$00G", std::nullopt},
        {"$-1", std::nullopt},
        {"0x", std::nullopt},
        {"1.0", std::nullopt},
        {"12\0"sv, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringToColor(c.line), c.color) << '"' << c.line << '"';
}

// The 52 names and values, written out apart from the program's own table so that a wrong
// value or a misspelt name there shows.
struct NamedValue
{
    std::string_view name;
    TColor value;
};

// Each value occurs once. A second name for the same value would break the test below, which
// expects every value to write its own name. The element colours run from 0xFF000000 to 0xFF00001E
// with 0xFF000019 left out.
constexpr NamedValue allNames[] = {
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
};

// Works on its own copy, because a string_view gives no write access to the literal behind it. The
// change function is applied to one character at a time, so the length stays the same.
std::string withCase(std::string_view name, char (*change)(char))
{
    std::string text(name);
    for (char &c : text)
        c = change(c);
    return text;
}

// Shifts the ASCII letters a to z and returns everything else as it came, so the digit in
// cl3DLight survives. Unlike std::toupper it does not depend on the locale. For example 'r' is
// 114, and 114 - 97 + 65 gives 82, which is 'R'.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

TEST(ColorNames, EveryNameReadsToItsValueAndEveryValueWritesItsName)
{
    // Guards the list itself: a row lost or added by accident would otherwise just change what
    // gets tested.
    ASSERT_EQ(std::size(allNames), 52u);
    for (const NamedValue &entry : allNames) {
        // Adds the name to any failure message in this pass of the loop, since the expectations
        // below do not print which entry they belong to.
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(ColorToString(entry.value), entry.name);
        EXPECT_EQ(StringToColor(entry.name), entry.value);
        EXPECT_EQ(StringToColor(withCase(entry.name, upper)), entry.value);
        EXPECT_EQ(StringToColor(withCase(entry.name, lower)), entry.value);
        // One step off the value is no name's value, so it is written in hex.
        for (const TColor near : {entry.value + 1, entry.value - 1}) {
            // Neighbours must be looked up first because many are named themselves: both sides of
            // clMenu, 0xFF000003 and 0xFF000005, have names. One below clBlack wraps around to
            // 0xFFFFFFFF, which has none.
            const bool named = std::any_of(std::begin(allNames), std::end(allNames),
                                           [near](const NamedValue &other) { return other.value == near; });
            if (!named) {
                // The leading dollar sign is enough to tell hex from a name. The digits themselves
                // are compared in the first test.
                EXPECT_EQ(ColorToString(near).front(), '$') << std::hex << near;
            }
        }
    }
}

TEST(ColorNames, CaseIsIgnoredWhereverTheCapitalsSit)
{
    // The refused entries each differ from clAqua by one character dropped, added or replaced, so
    // a match on a prefix or on part of a name would show.
    const ReadCase cases[] = {
        {"claqua", 0x00FFFF00},          {"CLAQUA", 0x00FFFF00},
        {"CLACTIVECAPTION", 0xFF000002}, {"clactivecaption", 0xFF000002},
        {"ClActiveCaption", 0xFF000002}, {"cLaCtIvEcApTiOn", 0xFF000002},
        {"CL3dDKsHADOW", 0xFF000015},    {"clgradientinactivecaption", 0xFF00001C},
        {"CLMONEYGREEN", 0x00C0DCC0},    {"clmedgray", 0x00A4A0A0},
        {"CLDEFAULT", 0x20000000},       {"clAqu", std::nullopt},
        {"clAquaa", std::nullopt},       {"lAqua", std::nullopt},
        {"cl Aqua", std::nullopt},       {"dlAqua", std::nullopt},
        {"c1Aqua", std::nullopt},        {"clAqub", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringToColor(c.line), c.color) << '"' << c.line << '"';
}

// Zeros that pad a hex number are dropped after the blanks, the sign and each prefix.
TEST(StringToColor, PaddingZerosAfterEverySignAndPrefix)
{
    // The limit of eight digits counts from the first nonzero one, so ten zeros before FF are fine
    // while 100000000 after its padding is refused. A minus sign negates modulo 2 to the 32nd,
    // which turns FFFFFFFF into 1. Zeros alone read as 0, but a prefix with no digit at all is
    // refused.
    const ReadCase cases[] = {
        {"+$0000000001", 1},
        {"-$0000000001", 0xFFFFFFFF},
        {"X0000000000FF", 255},
        {"x0000000000ff", 255},
        {"0x0000000000FF", 255},
        {"0X0000000000FF", 255},
        {"+X0000000000FF", 255},
        {"-x00000000FFFFFFFF", 1},
        {"  -0X000000000080000000", 0x80000000},
        {"   +$00000000000", 0},
        {"+$0000000100000000", std::nullopt},
        {"X0000000000", 0},
        {"+$", std::nullopt},
        {"+0x", std::nullopt},
        {"-X", std::nullopt},
        {"+-$01", std::nullopt},
        {"$+01", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringToColor(c.line), c.color) << '"' << c.line << '"';
}

TEST(StringToColor, ReadsBackEveryWrittenText)
{
    // Mixes named values with unnamed ones and includes both sides of the sign bit, 0x7FFFFFFF and
    // 0x80000000, where a reader limited to signed numbers would fail on the writer's own hex.
    const TColor values[] = {0x00000000, 0x000000FF, 0x000000FE, 0x00AE00FF, 0x1FFFFFFF, 0x20000000,
                             0x7FFFFFFF, 0x80000000, 0xFF00000F, 0xFF000019, 0xFFFFFFFF};
    for (const TColor value : values)
        EXPECT_EQ(StringToColor(ColorToString(value)), value) << std::hex << value;
}

} // namespace
