#include "palette/palettefile.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace pigmora;
using namespace std::string_view_literals;

namespace {

constexpr Palette defaultPalette{0x00AE00FF, 0x0000FFD0, 0x00CEE23A, 0x00A9FF00, 0x0000DDFF, 0x0000DDFF};

Palette paletteOf(const PaletteReadResult &result)
{
    if (const auto *error = std::get_if<PaletteError>(&result))
        ADD_FAILURE() << "read failed: " << error->message();
    const auto *palette = std::get_if<Palette>(&result);
    return palette ? *palette : Palette{};
}

std::string messageOf(const PaletteReadResult &result)
{
    const auto *error = std::get_if<PaletteError>(&result);
    return error ? error->message() : "no error";
}

TEST(WritePalette, DefaultPaletteByteForByte)
{
    const std::string expected = "$00AE00FF\r\n$0000FFD0\r\n$00CEE23A\r\n$00A9FF00\r\n$0000DDFF\r\n$0000DDFF\r\n";
    EXPECT_EQ(writePalette(defaultPalette), expected);
    EXPECT_EQ(writePalette(defaultPalette).size(), 66u);
}

TEST(WritePalette, NamesForExactValues)
{
    const Palette palette{0x000000FF, 0x00FFFFFF, 0x00000000, 0x000000FE, 0xFF00000F, 0x1FFFFFFF};
    EXPECT_EQ(writePalette(palette), "clRed\r\nclWhite\r\nclBlack\r\n$000000FE\r\nclBtnFace\r\nclNone\r\n");
}

TEST(ReadPalette, SaveThenLoadGivesTheSameValues)
{
    const Palette palettes[] = {
        defaultPalette,
        {0x000000FF, 0x00FFFFFF, 0x00000000, 0x000000FE, 0xFF00000F, 0x1FFFFFFF},
        {0x20000000, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0xFF000019, 0x01020304},
    };
    for (const Palette &palette : palettes)
        EXPECT_EQ(paletteOf(readPalette(writePalette(palette))), palette);
}

struct SplitCase
{
    const char *name;
    std::string_view contents;
    std::vector<std::string_view> lines;
};

TEST(SplitLines, LineEndsAndTheEndOfTheContents)
{
    const SplitCase cases[] = {
        {"empty", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"last line without end", "a\r\nb", {"a", "b"}},
        {"one line end", "\r\n", {""}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"blank lines", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        {"zero byte ends the contents", "a\r\nb\0c\r\nd\r\n"sv, {"a", "b"}},
        {"zero byte first", "\0a\r\n"sv, {}},
        {"CR at the very end", "a\r", {"a"}},
        {"untrimmed", " a \t\r\n", {" a \t"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitLines(c.contents), c.lines) << c.name;
}

TEST(ReadPalette, TheThreeLineEndStylesReadTheSame)
{
    for (const std::string_view end : {"\r\n"sv, "\n"sv, "\r"sv}) {
        std::string contents;
        for (const char *line : {"$00AE00FF", "$0000FFD0", "$00CEE23A", "$00A9FF00", "$0000DDFF", "$0000DDFF"})
            contents.append(line).append(end);
        EXPECT_EQ(paletteOf(readPalette(contents)), defaultPalette) << "line end of " << end.size() << " bytes";
    }
}

TEST(ReadPalette, IgnoresLinesAfterTheSixthAndReadsALastLineWithoutEnd)
{
    EXPECT_EQ(paletteOf(readPalette("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nnot a colour\r\n")), (Palette{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(paletteOf(readPalette("1\n2\n3\n4\n5\nclRed")), (Palette{1, 2, 3, 4, 5, 0xFF}));
}

struct FailureCase
{
    const char *name;
    std::string_view contents;
    std::string_view message;
};

TEST(ReadPalette, FirstFailureInFileOrder)
{
    const FailureCase cases[] = {
        {"empty file", "", "List index out of bounds (0)"},
        {"zero byte at the start", "\0clRed\r\n"sv, "List index out of bounds (0)"},
        {"five lines", "1\r\n2\r\n3\r\n4\r\n5\r\n", "List index out of bounds (5)"},
        {"blank line", "1\r\n\r\n3\r\n4\r\n5\r\n6\r\n", "'' is not a valid integer value"},
        {"bad third line", "1\r\n2\r\nred\r\n4\r\n5\r\n6\r\n", "'red' is not a valid integer value"},
        {"bad line before the missing ones", "1\r\nclRed \r\n", "'clRed ' is not a valid integer value"},
        {"bad line after a zero byte is never seen", "1\r\n2\0bad\r\n"sv, "List index out of bounds (2)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messageOf(readPalette(c.contents)), c.message) << c.name;
}

} // namespace
