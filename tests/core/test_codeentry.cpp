#include "colour/codeentry.h"

#include "colour/codeformats.h"
#include "colour/conversions.h"
#include "exactrounding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

using namespace pigmora;
using namespace std::string_view_literals;

namespace {

enum Format { NoFormat = -1, HtmlHex, DelphiHex, VbHex, CppHex, RgbValues, RgbPercent, Hsl, Hsv, Cmy, Cmyk, Photoshop };

struct EntryCase
{
    int format;
    std::string_view text;
    TColor color;
};

struct FailureCase
{
    int format;
    std::string_view text;
};

constexpr TColor orange = packColor(255, 128, 0);

void expectColors(const EntryCase *begin, const EntryCase *end)
{
    for (auto c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << "format " << c->format << " text \"" << c->text << '"');
        const auto color = translateColorCode(c->format, c->text);
        ASSERT_TRUE(color.has_value());
        EXPECT_EQ(redOf(*color), redOf(c->color));
        EXPECT_EQ(greenOf(*color), greenOf(c->color));
        EXPECT_EQ(blueOf(*color), blueOf(c->color));
        EXPECT_EQ(*color & 0xFF000000u, 0u);
    }
}

void expectFailures(const FailureCase *begin, const FailureCase *end)
{
    for (auto c = begin; c != end; ++c)
        EXPECT_FALSE(translateColorCode(c->format, c->text).has_value())
            << "format " << c->format << " text \"" << c->text << '"';
}

TEST(TranslateColorCode, HexForms)
{
    const EntryCase cases[] = {
        {HtmlHex, "#ff8000", orange},
        {HtmlHex, "ff8000", orange},
        {HtmlHex, "xyz#FF8000", orange}, // anything before the last six is ignored
        {HtmlHex, "FF800", orange}, // read whole: the fifth character alone is blue
        {HtmlHex, "$000080FF", packColor(0, 128, 255)},
        {HtmlHex, "\xFF\0#123456"sv, packColor(18, 52, 86)},
        {Photoshop, "  ff8000  ", orange},
        {Photoshop, "\t\r\nFF8000\0"sv, orange}, // every code up to 32 is trimmed
        {Photoshop, "FF8000zz", orange}, // characters after the sixth are ignored
        {Photoshop, "0a0B0c", packColor(10, 11, 12)},
    };
    expectColors(std::begin(cases), std::end(cases));
}

TEST(TranslateColorCode, ProgrammingFormsReadEachOther)
{
    for (const int format : {DelphiHex, VbHex, CppHex}) {
        for (const std::string_view text : {"$000080FF", "&h0080FF", "0x000080FF", "0080FF", "junk0080ff"}) {
            const auto color = translateColorCode(format, text);
            ASSERT_TRUE(color.has_value()) << format << " " << text;
            EXPECT_EQ(*color, orange) << format << " " << text;
        }
    }
}

TEST(TranslateColorCode, HexFormsFail)
{
    const FailureCase cases[] = {
        {HtmlHex, "#FF8000 "}, // not trimmed: the blue pair is "0 "
        {HtmlHex, "#FFF"},
        {HtmlHex, ""},
        {HtmlHex, "F"}, // no green pair
        {HtmlHex, "#-18000"}, // a sign inside a pair
        {HtmlHex, "#FF80 0"},
        {HtmlHex,
         "#FF80\xA0"
         "0"}, // a non-breaking space is no hex digit
        {HtmlHex,
         "FF\0"
         "000"sv},
        {DelphiHex, "$0080FG"},
        {VbHex, "&h80FF"}, // "&h" lands in the blue pair
        {CppHex, "0x00 80FF"},
        {Photoshop, "#FF8000"}, // the "#" is not skipped
        {Photoshop, "FF80"},
        {Photoshop, "  FF 8000"},
        {Photoshop,
         "\xA0"
         "FF8000"}, // code 160 is not trimmed
    };
    expectFailures(std::begin(cases), std::end(cases));
}

TEST(TranslateColorCode, DecimalForms)
{
    const EntryCase cases[] = {
        {RgbValues, "255,128,0", orange},
        {RgbValues, " 255 , 128 , 0 ", orange},
        {RgbValues, "\t255\n,\r128\0,0\x1F"sv, orange},
        {RgbValues, "256,-1,300", packColor(0, 255, 44)}, // channels wrap, never clamp
        {RgbValues, "$FF,0x80,0", orange},
        {RgbValues, "2147483647,-2147483648,$FFFFFFFF", packColor(255, 0, 255)},
        {RgbPercent, "100,50,0", orange},
        {RgbPercent, "101,0,0", packColor(2, 0, 0)},
        {RgbPercent, "10,30,50", packColor(26, 76, 128)}, // exact halves go to the even neighbour
        {RgbPercent, "70,90,-50", packColor(178, 230, 128)},
        {Cmy, "0,127,255", orange},
        {Cmy, "256,0,0", packColor(255, 255, 255)},
        {Cmy, "-1,0,0", packColor(0, 255, 255)},
        {Cmy, "-2147483648,2147483647,0", packColor(255, 0, 255)}, // 255 minus these must not overflow
    };
    expectColors(std::begin(cases), std::end(cases));
}

TEST(TranslateColorCode, ConversionForms)
{
    const EntryCase cases[] = {
        {Hsl, "30, 100%, 50%", orange},
        {Hsl, "30,100,50", orange},
        {Hsl, "30%,100%,50%", orange},
        {Hsl, "%30,1%00,50%%", orange}, // every "%" goes before the fields are cut
        {Hsl, "210, 65%, 20%", packColor(18, 51, 84)},
        {Hsl, "0,0,100", packColor(255, 255, 255)},
        {Hsl, "0,0,50", packColor(128, 128, 128)}, // 127.5 to the even 128
        {Hsl, "0,0,150", packColor(126, 126, 126)}, // 382.5 to the even 382, which wraps to 126
        {Hsv, "30,255,255", orange},
        {Hsv, "360,255,255", packColor(255, 0, 0)},
        {Hsv, "361,255,255", packColor(0, 0, 0)}, // no sector: nothing written
        {Hsv, "-60,255,255", packColor(0, 0, 0)},
        {Hsv, "-30,255,255", packColor(255, 128, 0)}, // green Round(-127.5) = -128 wraps
        {Hsv, "0,0,300", packColor(44, 44, 44)},
        {Hsv, "0,0,-2147483648", packColor(0, 0, 0)},
        {Cmyk, "0,50,100,0", orange},
        {Cmyk, "50,50,50,0", packColor(128, 128, 128)}, // exactly 127.5
        {Cmyk, "80,80,80,50", packColor(25, 25, 25)}, // the extended product lies just below 25.5
        {Cmyk, "0,0,0,100", packColor(0, 0, 0)},
        {Cmyk, "150,0,0,0", packColor(128, 255, 255)}, // Round(-127.5) = -128
        {Cmyk, "0,0,0,-100", packColor(254, 254, 254)},
        {Cmyk, "0,0,0,-2147483648", packColor(101, 101, 101)}, // 100 minus K must not overflow
    };
    expectColors(std::begin(cases), std::end(cases));
}

TEST(TranslateColorCode, CommaFieldsFail)
{
    const FailureCase cases[] = {
        {RgbValues, "255,128"},
        {RgbValues, "255,128,0,1"}, // the extra comma stays in the last field
        {RgbValues, "255;128;0"},
        {RgbValues, "255,,0"},
        {RgbValues, ",128,0"},
        {RgbValues, ""},
        {RgbValues, "255,128,2147483648"},
        {RgbValues, "255,1 28,0"},
        {RgbValues, "255,128,0\xA0"}, // code 160 is not trimmed
        {RgbPercent, "50%,50%,50%"},
        {Hsl, "30,100,50x"},
        {Hsl, "30 100 50"},
        {Hsv, "30,255"},
        {Cmy, "0,127,255,"},
        {Cmyk, "0,50,100"},
        {Cmyk, "0,50,100,0,0"},
    };
    expectFailures(std::begin(cases), std::end(cases));
}

TEST(TranslateColorCode, NoFormatGivesWhiteWithoutReading)
{
    for (const std::string_view text : {""sv, "garbage"sv, "255,128,0"sv, "\0\xFF"sv}) {
        const auto color = translateColorCode(NoFormat, text);
        ASSERT_TRUE(color.has_value());
        EXPECT_EQ(*color, packColor(255, 255, 255));
    }
}

TEST(TranslateColorCode, IndexOutsideTheListFails)
{
    EXPECT_FALSE(translateColorCode(-2, "255,128,0").has_value());
    EXPECT_FALSE(translateColorCode(colorFormatCount, "FF8000").has_value());
}

// The HSL conversion of the reading rule for whole-number codes "h, s%, l%", following
// each step with its own rounding: every operation to extended precision, every named step
// to a double. What depends on the hue alone, or on s and l alone, is worked out once,
// which keeps the walk over all 3.7 million codes quick.
class HslStepByStep
{
public:
    using X = ExactFraction;

    HslStepByStep()
    {
        for (int h = 0; h <= 360; ++h) {
            const X hue = X::fromDouble(static_cast<double>(h) / 360);
            const X third = X::extendedThirds(1);
            m_hues[static_cast<std::size_t>(h)] = {channelHue(named(ext(hue + third))), channelHue(hue),
                                                   channelHue(named(ext(hue - third)))};
        }
    }

    // m1, m2 and their spread for s > 0, or the grey level for s = 0.
    struct Levels
    {
        X m1, m2, spread;
        std::int64_t grey = -1;
    };

    static Levels levels(int s, int l)
    {
        const X S = X::fromDouble(static_cast<double>(s) / 100);
        const X L = X::fromDouble(static_cast<double>(l) / 100);
        if (s == 0)
            return {{}, {}, {}, ext(X::fromInteger(255) * L).roundedToInteger()};
        const X one = X::fromInteger(1);
        const X m2 = X::fromDouble(0.5) < L ? named(ext(ext(L + S) - ext(L * S))) : named(ext(L * ext(one + S)));
        const X m1 = named(ext(ext(X::fromInteger(2) * L) - m2));
        return {m1, m2, ext(m2 - m1)};
    }

    TColor color(const Levels &levels, int h) const
    {
        if (levels.grey >= 0)
            return packColor(levels.grey, levels.grey, levels.grey);
        const auto channel = [&](const ChannelHue &hue) {
            X level = hue.part == Part::Low ? levels.m1 : levels.m2;
            if (hue.part == Part::Rising || hue.part == Part::Falling)
                level = named(ext(levels.m1 + ext(ext(levels.spread * hue.factor) * X::fromInteger(6))));
            return ext(X::fromInteger(255) * level).roundedToInteger();
        };
        const auto &hues = m_hues[static_cast<std::size_t>(h)];
        return packColor(channel(hues[0]), channel(hues[1]), channel(hues[2]));
    }

private:
    enum class Part { Rising, High, Falling, Low };
    struct ChannelHue
    {
        Part part;
        X factor; // what multiplies m2 - m1 on the rising and falling parts
    };

    static X ext(const X &value) { return value.toExtended(); }
    static X named(const X &value) { return value.toDouble(); }

    static ChannelHue channelHue(X hue)
    {
        const X one = X::fromInteger(1);
        if (hue < X())
            hue = named(ext(hue + one));
        else if (one < hue)
            hue = named(ext(hue - one));
        if (ext(X::fromInteger(6) * hue) < one)
            return {Part::Rising, hue};
        if (ext(X::fromInteger(2) * hue) < one)
            return {Part::High, {}};
        if (ext(X::fromInteger(3) * hue) < X::fromInteger(2))
            return {Part::Falling, ext(X::extendedThirds(2) - hue)};
        return {Part::Low, {}};
    }

    std::array<std::array<ChannelHue, 3>, 361> m_hues;
};

TEST(TranslateColorCode, HslReadingOfEveryWholeNumberCodeIsExact)
{
    const EntryCase worked[] = {
        {Hsl, "60, 25%, 40%", packColor(0x80, 0x80, 0x4D)}, // red is 127.5 to extended precision
        {Hsl, "0, 25%, 40%", packColor(0x80, 0x4D, 0x4D)}, // m1 as a double lies above 0.3
    };
    expectColors(std::begin(worked), std::end(worked));

    // The reader hands HSLToRGB the nearest doubles of h / 360, s / 100 and l / 100: a walk
    // that meets every whole h, s and l shows it.
    for (int i = 0; i <= 360; ++i) {
        const int h = i, s = i % 101, l = i * 37 % 101;
        const std::string text = std::to_string(h) + "," + std::to_string(s) + "," + std::to_string(l);
        EXPECT_EQ(translateColorCode(Hsl, text),
                  HSLToRGB(static_cast<double>(h) / 360, static_cast<double>(s) / 100, static_cast<double>(l) / 100))
            << text;
    }

    const HslStepByStep reference;
    int mismatches = 0;
    for (int s = 0; s <= 100; ++s) {
        for (int l = 0; l <= 100; ++l) {
            const HslStepByStep::Levels levels = HslStepByStep::levels(s, l);
            for (int h = 0; h <= 360; ++h) {
                const TColor color =
                    HSLToRGB(static_cast<double>(h) / 360, static_cast<double>(s) / 100, static_cast<double>(l) / 100);
                const TColor exact = reference.color(levels, h);
                if (color != exact && ++mismatches <= 10)
                    ADD_FAILURE() << h << ", " << s << "%, " << l << "% gives " << std::hex << color << " instead of "
                                  << exact;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(TranslateColorCode, LosslessFormatsReadTheirOwnText)
{
    const int losslessFormats[] = {HtmlHex, DelphiHex, VbHex, CppHex, RgbValues, Cmy, Photoshop};
    // Plain comparisons in the loop keep a few hundred thousand colours fast under the
    // sanitizers; the first mismatch is reported and ends the walk.
    const auto readsBack = [&](TColor color) {
        for (const int format : losslessFormats) {
            const std::string text = colorCodeText(format, color);
            const auto back = translateColorCode(format, text);
            if (back != color) {
                ADD_FAILURE() << "format " << format << " text \"" << text << "\" colour " << std::hex << color;
                return false;
            }
        }
        return true;
    };
    // A prime stride mixes the three bytes well.
    constexpr TColor stride = 83; // some 200,000 colours
    for (TColor color = 0; color <= 0xFFFFFF; color += stride) {
        if (!readsBack(color))
            return;
    }
    readsBack(0xFFFFFF);
}

} // namespace
