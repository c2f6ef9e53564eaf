/*
 * Checks writing six colours as GIMP palette text and reading such text back. The writer's output
 * is compared literally and also serves as input for the reader, which ties the two together.
 * Reading yields a variant that holds either the six colours or an error, and the tests establish
 * which one it is before they take it out. The failure table fixes the exact message texts, so
 * rewording a message breaks it.
 */
#include "palette/gimppalette.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace pigmora;
using namespace std::string_view_literals;

namespace {

// Red is in the lowest byte, so 0x00AE00FF is written as 255 0 174. The last two swatches are
// equal, and both must still get their own row.
constexpr PaletteColors defaultPalette{0x00AE00FF, 0x0000FFD0, 0x00CEE23A, 0x00A9FF00, 0x0000DDFF, 0x0000DDFF};

TEST(WriteGimpPalette, HeaderNameColumnsAndOneRowPerSwatch)
{
    // Each channel is padded with blanks to three characters, and a tab separates the numbers from
    // the swatch name.
    const std::string expected = "GIMP Palette\n"
                                 "Name: Мои цвета\n"
                                 "Columns: 6\n"
                                 "255   0 174\tЦвет 1\n"
                                 "208 255   0\tЦвет 2\n"
                                 " 58 226 206\tЦвет 3\n"
                                 "  0 255 169\tЦвет 4\n"
                                 "255 221   0\tЦвет 5\n"
                                 "255 221   0\tЦвет 6\n";
    EXPECT_EQ(writeGimpPalette(defaultPalette, "Мои цвета"), expected);
}

TEST(WriteGimpPalette, KeepsTheHeaderWhole)
{
    // A line break inside the name would split the header and leave a stray line for the reader to
    // refuse. Each CR or LF therefore becomes one blank, which keeps the name's length. The 41
    // characters compared next are the three header lines: 13, 17 and 11 with their line ends.
    const std::string written = writeGimpPalette({0xFF00000F, 0x1FFFFFFF, 0, 0, 0, 0}, "two\nlines\r");
    EXPECT_EQ(written.substr(0, 41), "GIMP Palette\nName: two lines \nColumns: 6\n");
    // Only the low three bytes reach the file.
    EXPECT_NE(written.find("\n 15   0   0\tЦвет 1\n"), std::string::npos);
    // The value 0x1FFFFFFF loses its top byte on the way out and cannot be told from white when
    // the file is read again.
    EXPECT_NE(written.find("\n255 255 255\tЦвет 2\n"), std::string::npos);
}

struct ReadCase
{
    const char *name;
    // Holds a view and no copy, so the text behind it must outlive the case.
    std::string_view contents;
    PaletteColors palette;
};

TEST(ReadGimpPalette, TakesTheFirstSixColourRows)
{
    // Needs a variable of its own: a view of the temporary string would dangle once the table is
    // built.
    const std::string ownOutput = writeGimpPalette(defaultPalette, "x");
    // Lines may end in LF, CR LF or a lone CR, and the last row counts without any line end.
    // Whatever follows the third number is ignored, even further numbers. Rows become colours with
    // red lowest, so 18 52 86 reads as 0x563412. Reading stops at the sixth row, which is why
    // nonsense after it does no harm.
    const ReadCase cases[] = {
        {"own output", ownOutput, defaultPalette},
        {"as GIMP writes it",
         "GIMP Palette\n"
         "Name: Web\n"
         "Columns: 16\n"
         "#\n"
         "  0   0   0\tBlack\n"
         "255 255 255\tWhite\n"
         "255   0   0\tRed\n"
         "  0 255   0\tGreen\n"
         "  0   0 255\tBlue\n"
         " 18  52  86\tUntitled\n"
         "200 200 200\tSeventh is ignored\n",
         {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x563412}},
        {"comments, blank lines and extra columns",
         "GIMP Palette\r\n"
         "# made by hand\r\n"
         "\r\n"
         "1 2 3\r\n"
         "   \t\r\n"
         "\t4\t5\t6\r\n"
         "7 8 9 10 11 name with spaces\r\n"
         "  # indented comment\r\n"
         "10  11  12\n"
         "13 14 15\r"
         "16 17 18",
         {0x030201, 0x060504, 0x090807, 0x0C0B0A, 0x0F0E0D, 0x121110}},
        {"header line with a trailing blank",
         "GIMP Palette \nName: x \n1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\n",
         {1, 2, 3, 4, 5, 6}},
        {"header line with a trailing tab and CR LF",
         "GIMP Palette\t\r\n1 0 0\r\n2 0 0\r\n3 0 0\r\n4 0 0\r\n5 0 0\r\n6 0 0\r\n",
         {1, 2, 3, 4, 5, 6}},
        {"no name or columns", "GIMP Palette\n1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\n", {1, 2, 3, 4, 5, 6}},
        {"bad rows after the sixth are never read",
         "GIMP Palette\n1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\nnonsense\n",
         {1, 2, 3, 4, 5, 6}},
    };
    for (const auto &c : cases) {
        const PaletteReadResult result = readGimpPalette(c.contents);
        // std::get throws if the variant holds the other alternative, so the test has to stop here
        // on a failed read. The message on the right is evaluated only when the assertion fails.
        ASSERT_TRUE(std::holds_alternative<PaletteColors>(result))
            << c.name << ": " << std::get<PaletteError>(result).message();
        EXPECT_EQ(std::get<PaletteColors>(result), c.palette) << c.name;
    }
}

struct FailureCase
{
    const char *name;
    std::string_view contents;
    std::string_view message;
};

TEST(ReadGimpPalette, ShortFilesAndBadRows)
{
    // The number in the index message is the position of the first missing row counted from 0,
    // which equals the rows found: five rows give 5. A zero byte ends the text, so the rows after
    // it do not count and the result is 2; the sv suffix is what carries the bytes beyond it into
    // the view. A missing header is reported as a bad number, quoting the line found in its place.
    // Name lines are accepted before the first colour but not after it.
    const FailureCase cases[] = {
        {"empty file", "", "List index out of bounds (0)"},
        {"header only", "GIMP Palette\nName: x\nColumns: 6\n", "List index out of bounds (0)"},
        {"five rows", "GIMP Palette\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n", "List index out of bounds (5)"},
        {"zero byte ends it", "GIMP Palette\n1 1 1\n2 2 2\0\n3 3 3\n4 4 4\n5 5 5\n6 6 6\n"sv,
         "List index out of bounds (2)"},
        {"no header", "1 1 1\n2 2 2\n", "'1 1 1' is not a valid integer value"},
        {"a .plt file", "$00AE00FF\r\n", "'$00AE00FF' is not a valid integer value"},
        {"channel above 255", "GIMP Palette\n1 256 1\n", "'1 256 1' is not a valid integer value"},
        {"negative channel", "GIMP Palette\n-1 0 0\n", "'-1 0 0' is not a valid integer value"},
        {"two channels", "GIMP Palette\n1 2\n", "'1 2' is not a valid integer value"},
        {"letters", "GIMP Palette\n1 2 x3\n", "'1 2 x3' is not a valid integer value"},
        {"hex", "GIMP Palette\n0xFF 0 0\n", "'0xFF 0 0' is not a valid integer value"},
        {"name line after a colour", "GIMP Palette\n1 1 1\nName: late\n", "'Name: late' is not a valid integer value"},
    };
    for (const auto &c : cases) {
        const PaletteReadResult result = readGimpPalette(c.contents);
        ASSERT_TRUE(std::holds_alternative<PaletteError>(result)) << c.name;
        EXPECT_EQ(std::get<PaletteError>(result).message(), c.message) << c.name;
    }
}

} // namespace

// The mark is invisible in an editor, so a file that starts with one reads as without.
TEST(ReadGimpPalette, ByteOrderMarkBeforeTheHeaderIsSkipped)
{
    // The literal can end right before the header because G is not a hex digit and so could not
    // extend the last escape anyway.
    const std::string withMark = "\xEF\xBB\xBF" + writeGimpPalette(defaultPalette, "x");
    const PaletteReadResult result = readGimpPalette(withMark);
    ASSERT_TRUE(std::holds_alternative<PaletteColors>(result)) << std::get<PaletteError>(result).message();
    EXPECT_EQ(std::get<PaletteColors>(result), defaultPalette);

    // Only one mark, and only at the very start, is skipped.
    EXPECT_EQ(std::get<PaletteError>(readGimpPalette("\xEF\xBB\xBF\xEF\xBB\xBFGIMP Palette\n")).message(),
              "'\xEF\xBB\xBFGIMP Palette' is not a valid integer value");
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, so BF and the 1 of the row would otherwise merge into a single escape.
    EXPECT_EQ(std::get<PaletteError>(readGimpPalette("GIMP Palette\n\xEF\xBB\xBF"
                                                     "1 2 3\n"))
                  .message(),
              "'\xEF\xBB\xBF"
              "1 2 3' is not a valid integer value");
}
