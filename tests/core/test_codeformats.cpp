/*
 * Checks the text that colorCodeText writes for a colour in each format. Two tables of format,
 * colour and expected text run through expectTexts: one takes four colours through all the
 * formats, the other collects values on or near a rounding boundary. The remaining tests cover the
 * ignored top byte and format indexes outside the list.
 */
#include "colour/codeformats.h"

#include <gtest/gtest.h>

#include <string>

using namespace pigmora;

namespace {

// The values are passed as format indexes and also pick the name in colorFormatNames, so their
// order must match the order of the library's list.
enum Format { HtmlHex, DelphiHex, VbHex, CppHex, RgbValues, RgbPercent, Hsl, Hsv, Cmy, Cmyk, Photoshop };

struct FormatCase
{
    int format;
    TColor color;
    const char *text;
};

void expectTexts(const FormatCase *begin, const FormatCase *end)
{
    for (auto c = begin; c != end; ++c) {
        // The failure message indexes the name array without a check, so the tables may hold only
        // formats from the list.
        EXPECT_EQ(colorCodeText(c->format, c->color), c->text)
            << colorFormatNames[static_cast<std::size_t>(c->format)] << " of " << redOf(c->color) << ","
            << greenOf(c->color) << "," << blueOf(c->color);
    }
}

TEST(ColorCodeText, WorkedExamples)
{
    const TColor orange = packColor(255, 128, 0);
    const TColor navy = packColor(18, 52, 86);
    const TColor grey = packColor(128, 128, 128);
    const TColor black = packColor(0, 0, 0);
    // Navy has the bytes 12, 34, 56 and so shows the channel order: DelphiHex, VbHex and CppHex
    // put blue first, HtmlHex and Photoshop red. Its Cmyk text follows from the largest channel,
    // 86: K is 1 - 86 / 255 = 66%, cyan (86 - 18) / 86 = 79% and magenta (86 - 52) / 86 = 39.5%,
    // rounded to 40.
    const FormatCase cases[] = {
        {HtmlHex, orange, "#FF8000"},     {HtmlHex, navy, "#123456"},
        {HtmlHex, grey, "#808080"},       {HtmlHex, black, "#000000"},
        {DelphiHex, orange, "$000080FF"}, {DelphiHex, navy, "$00563412"},
        {DelphiHex, grey, "$00808080"},   {DelphiHex, black, "$00000000"},
        {VbHex, orange, "&h0080FF"},      {VbHex, navy, "&h563412"},
        {VbHex, grey, "&h808080"},        {VbHex, black, "&h000000"},
        {CppHex, orange, "0x000080FF"},   {CppHex, navy, "0x00563412"},
        {CppHex, grey, "0x00808080"},     {CppHex, black, "0x00000000"},
        {RgbValues, orange, "255,128,0"}, {RgbValues, navy, "18,52,86"},
        {RgbValues, grey, "128,128,128"}, {RgbValues, black, "0,0,0"},
        {RgbPercent, orange, "100,50,0"}, {RgbPercent, navy, "7,20,34"},
        {RgbPercent, grey, "50,50,50"},   {RgbPercent, black, "0,0,0"},
        {Hsl, orange, "30, 100%, 50%"},   {Hsl, navy, "210, 65%, 20%"},
        {Hsl, grey, "0, 0%, 50%"},        {Hsl, black, "0, 0%, 0%"},
        {Hsv, orange, "30,255,255"},      {Hsv, navy, "210,202,86"},
        {Hsv, grey, "0,0,128"},           {Hsv, black, "0,0,0"},
        {Cmy, orange, "0,127,255"},       {Cmy, navy, "237,203,169"},
        {Cmy, grey, "127,127,127"},       {Cmy, black, "255,255,255"},
        {Cmyk, orange, "0,50,100,0"},     {Cmyk, navy, "79,40,0,66"},
        {Cmyk, grey, "0,0,0,50"},         {Cmyk, black, "0,0,0,100"},
        {Photoshop, orange, "FF8000"},    {Photoshop, navy, "123456"},
        {Photoshop, grey, "808080"},      {Photoshop, black, "000000"},
    };
    expectTexts(std::begin(cases), std::end(cases));
}

TEST(ColorCodeText, RoundingEdges)
{
    const TColor white = packColor(255, 255, 255);
    // Exact halves go to the even neighbour: 127.5 to 128, 0.5 to 0 and 1.5 to 2. The colour 120,
    // 1, 0 therefore reads as hue 0 in Hsv, yet as 1 in Hsl, where the product is not quite a
    // half.
    const FormatCase cases[] = {
        {Hsl, packColor(255, 0, 1), "360, 100%, 50%"}, // a hue just below a full turn rounds up to it
        {Hsv, packColor(255, 0, 1), "360,255,255"},
        {Hsv, packColor(2, 1, 1), "0,128,2"}, // S is exactly 127.5
        {Hsv, packColor(120, 1, 0), "0,255,120"}, // H is exactly 0.5
        {Hsv, packColor(120, 3, 0), "2,255,120"}, // H is exactly 1.5
        {RgbPercent, packColor(1, 2, 3), "0,1,1"},
        {Hsl, packColor(1, 2, 3), "210, 50%, 1%"},
        // True hues 0.5 and 7.5: the exact product of the stored hue lies just off the half,
        // where a product rounded to double would land on it and go to the even side.
        {Hsl, packColor(120, 1, 0), "1, 100%, 24%"},
        {Hsl, packColor(8, 1, 0), "7, 100%, 2%"},
        {Hsl, white, "0, 0%, 100%"},
        {Hsv, white, "0,0,255"},
        {Cmyk, white, "0,0,0,0"},
        {Cmyk, packColor(199, 0, 200), "0,100,0,22"}, // cyan is Round(0.5) = 0
        {HtmlHex, packColor(10, 11, 12), "#0A0B0C"}, // two upper-case digits per channel
        {VbHex, packColor(10, 11, 12), "&h0C0B0A"},
        {RgbPercent, packColor(128, 127, 64), "50,50,25"},
    };
    expectTexts(std::begin(cases), std::end(cases));
}

TEST(ColorCodeText, IgnoresTheTopByte)
{
    const TColor color = packColor(18, 52, 86);
    // DelphiHex and CppHex write eight digits, so a top byte that leaked through would replace
    // their leading 00.
    for (int format = 0; format < colorFormatCount; ++format) {
        for (const TColor topByte : {0x01000000u, 0x80000000u, 0xFF000000u})
            EXPECT_EQ(colorCodeText(format, color | topByte), colorCodeText(format, color)) << format;
    }
}

TEST(ColorCodeText, NoFormatGivesEmptyText)
{
    // Both neighbours of the valid range are tried: -1 just below it and the count itself just
    // above.
    EXPECT_EQ(colorCodeText(-1, packColor(255, 128, 0)), "");
    EXPECT_EQ(colorCodeText(colorFormatCount, packColor(255, 128, 0)), "");
}

} // namespace
