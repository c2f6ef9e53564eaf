/*
 * Turns palettes into text and text back into colours or a failure message, for the plain palette
 * format and for GIMP's. Both readers pull their lines through PaletteLines, which takes its
 * contents from a string or from a callback that hands out bytes in pieces. Two helpers flatten
 * the variant a read returns into a palette or a message, so that the expectations compare plain
 * values. Where the amount read matters, the callback adds to a counter owned by the test, which
 * compares it with paletteReadLimit afterwards.
 */
#include "palette/palettefile.h"

#include "palette/gimppalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace pigmora;
using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// None of these values is one the writer has a name for, so all come out as hex digits. The last
// two are equal on purpose or not, but both must be written, since a palette is six lines by
// position.
constexpr PaletteColors defaultPalette{0x00AE00FF, 0x0000FFD0, 0x00CEE23A, 0x00A9FF00, 0x0000DDFF, 0x0000DDFF};

// An error is recorded without ending the test, and an all-zero palette is returned, so the
// caller's comparison still runs and the log holds the reader's own message.
PaletteColors paletteOf(const PaletteReadResult &result)
{
    if (const auto *error = std::get_if<PaletteError>(&result))
        ADD_FAILURE() << "read failed: " << error->message();
    const auto *palette = std::get_if<PaletteColors>(&result);
    return palette ? *palette : PaletteColors{};
}

// A successful read gives a fixed text rather than a null access, so a case that expected a
// failure shows up as an ordinary mismatch.
std::string messageOf(const PaletteReadResult &result)
{
    const auto *error = std::get_if<PaletteError>(&result);
    return error ? error->message() : "no error";
}

TEST(WritePalette, DefaultPaletteByteForByte)
{
    const std::string expected = "$00AE00FF\r\n$0000FFD0\r\n$00CEE23A\r\n$00A9FF00\r\n$0000DDFF\r\n$0000DDFF\r\n";
    EXPECT_EQ(writePalette(defaultPalette), expected);
    // One line is '$', eight digits, CR and LF, 11 bytes; six of them make 66, so the last line
    // has its line end too.
    EXPECT_EQ(writePalette(defaultPalette).size(), 66u);
}

TEST(WritePalette, NamesForExactValues)
{
    // A name needs all 32 bits to match: 0x000000FE is one off clRed and stays hex, while
    // 0xFF00000F and 0x1FFFFFFF have names although their top byte is set.
    const PaletteColors palette{0x000000FF, 0x00FFFFFF, 0x00000000, 0x000000FE, 0xFF00000F, 0x1FFFFFFF};
    EXPECT_EQ(writePalette(palette), "clRed\r\nclWhite\r\nclBlack\r\n$000000FE\r\nclBtnFace\r\nclNone\r\n");
}

TEST(ReadPalette, SaveThenLoadGivesTheSameValues)
{
    // The third palette has values on both sides of the sign bit, 0x7FFFFFFF and 0x80000000, and
    // one with all bits set; a reader clamping to signed 32 bits would change them.
    const PaletteColors palettes[] = {
        defaultPalette,
        {0x000000FF, 0x00FFFFFF, 0x00000000, 0x000000FE, 0xFF00000F, 0x1FFFFFFF},
        {0x20000000, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0xFF000019, 0x01020304},
    };
    for (const PaletteColors &palette : palettes)
        EXPECT_EQ(paletteOf(readPalette(writePalette(palette))), palette);
}

// The three bytes of the UTF-8 mark, held as a std::string so that the case tables can join it to
// literals with +.
const std::string byteOrderMark = "\xEF\xBB\xBF";

// Hands out `contents` one byte per read, so that every line end, mark and zero byte
// falls across the pieces the lines are pulled in.
PaletteLines::ReadSome trickle(std::string contents)
{
    // The closure owns the contents and its position, and is mutable because the position moves on
    // with each call. A return of zero tells the reader that the contents are over.
    return [contents = std::move(contents), at = std::size_t{0}](char *buffer, std::size_t size) mutable {
        if (at == contents.size() || size == 0)
            return std::size_t{0};
        *buffer = contents[at++];
        return std::size_t{1};
    };
}

// Drains the reader, hence the rvalue reference. A text is copied out before the next call to
// next(), and no line may be marked as cut, since these contents are far from the read limit.
std::vector<std::string> linesOf(PaletteLines &&lines)
{
    std::vector<std::string> found;
    while (const auto line = lines.next()) {
        EXPECT_FALSE(line->cut);
        found.emplace_back(line->text);
    }
    return found;
}

struct SplitCase
{
    const char *name;
    std::string contents;
    std::vector<std::string> lines;
};

TEST(PaletteLines, LineEndsMarksAndTheEndOfTheContents)
{
    // A line end closes a line and does not open another, so "a\r" is one line and "\r\n" one
    // empty line. The s suffix keeps the bytes after a zero byte, which a plain literal would lose
    // when turned into a std::string. The broken mark is written as two literals because a hex
    // escape would otherwise take the following "a" as one more digit.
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
        {"zero byte ends the contents", "a\r\nb\0c\r\nd\r\n"s, {"a", "b"}},
        {"zero byte first", "\0a\r\n"s, {}},
        {"CR at the very end", "a\r", {"a"}},
        {"untrimmed", " a \t\r\n", {" a \t"}},
        {"byte-order mark skipped", byteOrderMark + "a\r\nb", {"a", "b"}},
        {"byte-order mark alone", byteOrderMark, {}},
        {"byte-order mark and a line end", byteOrderMark + "\r\n", {""}},
        {"only the first mark", byteOrderMark + byteOrderMark + "a", {byteOrderMark + "a"}},
        {"a mark later is text", "a\n" + byteOrderMark + "b", {"a", byteOrderMark + "b"}},
        {"part of a mark is text",
         "\xEF\xBB"
         "a",
         {"\xEF\xBB"
          "a"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(linesOf(PaletteLines(c.contents)), c.lines) << c.name;
        // Here a CR arrives before the reader can know whether an LF follows, and the mark comes
        // in three reads; the lines must still match those of the string source.
        EXPECT_EQ(linesOf(PaletteLines(trickle(c.contents))), c.lines) << c.name << ", a byte at a time";
    }
}

// Six good lines and then an endless stream: what follows the sixth line is never read
// beyond the piece it came in.
TEST(PaletteLines, ReadingStopsAfterTheLinesTheReaderNeeds)
{
    struct
    {
        const char *name;
        std::string head;
        // readPalette is overloaded for contents and for PaletteLines; the type of this pointer
        // picks the overload that takes the lines.
        PaletteReadResult (*read)(PaletteLines &);
    } const cases[] = {
        {"palette", writePalette(defaultPalette), readPalette},
        {"GIMP palette", writeGimpPalette(defaultPalette, "x"), readGimpPalette},
    };
    for (const auto &c : cases) {
        std::size_t taken = 0;
        // The source has no end: it serves what is left of the head, fills the rest of the request
        // with line feeds and always returns the full size. The view points into c.head, which
        // outlives the reader.
        PaletteLines lines([&, head = std::string_view(c.head)](char *buffer, std::size_t size) mutable {
            const std::size_t headPart = std::min(size, head.size());
            std::memcpy(buffer, head.data(), headPart);
            head.remove_prefix(headPart);
            std::memset(buffer + headPart, '\n', size - headPart);
            taken += size;
            return size;
        });
        EXPECT_EQ(paletteOf(c.read(lines)), defaultPalette) << c.name;
        // Staying below the limit shows that the reader stopped because it had its six colours,
        // not because the limit ended the contents.
        EXPECT_LT(taken, paletteReadLimit) << c.name;
    }
}

// A piece size that fills every request. A smaller one makes reads come back short, as on a
// network or FUSE file system or from a file still being written.
constexpr std::size_t asAsked = std::numeric_limits<std::size_t>::max();

// A file of `head` and then `fill` bytes, twice as long as the read limit, so that reading past
// the limit shows in `taken` instead of running on.
PaletteLines::ReadSome longFile(std::string head, char fill, std::size_t piece, std::size_t &taken)
{
    // The counter doubles as the position in the file, so it must start at zero for each file and
    // outlive the returned callback, which holds it by reference.
    return [head = std::move(head), fill, piece, &taken](char *buffer, std::size_t size) {
        // The last term falls to zero once twice the limit has been handed out, which then reads
        // as the end of the file.
        const std::size_t given = std::min({size, piece, 2 * paletteReadLimit - taken});
        // Bytes still due from the head, and zero once the position is past it. With a 13-byte
        // head and pieces of 4095, a first request at least that large gets 13 head bytes and 4082
        // of fill.
        const std::size_t headPart = taken < head.size() ? std::min(given, head.size() - taken) : 0;
        // Clamping the offset keeps the pointer within the head when the position is already
        // beyond it and there is nothing to copy.
        std::memcpy(buffer, head.data() + std::min(taken, head.size()), headPart);
        std::memset(buffer + headPart, fill, given - headPart);
        taken += given;
        return given;
    };
}

// A long file is read up to the limit and no further, however short its reads; a line that the
// limit cuts is no colour, whatever it starts with.
TEST(PaletteLines, ALongFileStopsAtTheReadLimit)
{
    // The quoted part in front of this is 40 bytes: "GIMP Palette" is 12 and takes 28 blanks, "6 6
    // 6" with its tab is 6 and takes 34 letters.
    const std::string cutQuote = "\u2026' is not a valid integer value";
    // Five good rows make the cut row the sixth and last one needed. Its start reads like a
    // colour, so accepting it would complete the palette and hide the cut.
    const std::string fiveRows = "GIMP Palette\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n";
    struct
    {
        const char *name;
        PaletteReadResult (*read)(PaletteLines &);
        std::string head;
        char fill;
        std::size_t piece;
        std::string message;
        // False where an early line already fails: a blank first line is not the GIMP header, so
        // that read ends long before the limit.
        bool reachesLimit;
    } const cases[] = {
        {"line of zeros", readPalette, "", '0', asAsked, "'" + std::string(40, '0') + cutQuote, true},
        {"line of zeros in short reads", readPalette, "", '0', 1000, "'" + std::string(40, '0') + cutQuote, true},
        {"GIMP blank lines", readGimpPalette, "", '\n', asAsked, "'' is not a valid integer value", false},
        {"GIMP comment", readGimpPalette, "GIMP Palette\n", '#', asAsked, "List index out of bounds (0)", true},
        {"GIMP comment in short reads", readGimpPalette, "GIMP Palette\n", '#', 4095, "List index out of bounds (0)",
         true},
        {"GIMP header cut", readGimpPalette, "GIMP Palette", ' ', asAsked,
         "'GIMP Palette" + std::string(28, ' ') + cutQuote, true},
        {"GIMP header cut in short reads", readGimpPalette, "GIMP Palette", ' ', 4095,
         "'GIMP Palette" + std::string(28, ' ') + cutQuote, true},
        {"GIMP colour row cut", readGimpPalette, fiveRows + "6 6 6\t", 'x', asAsked,
         "'6 6 6\t" + std::string(34, 'x') + cutQuote, true},
        {"GIMP colour row cut in short reads", readGimpPalette, fiveRows + "6 6 6\t", 'x', 1000,
         "'6 6 6\t" + std::string(34, 'x') + cutQuote, true},
    };
    for (const auto &c : cases) {
        // Declared before the reader, whose callback refers to it, and set back to zero for each
        // case.
        std::size_t taken = 0;
        PaletteLines lines(longFile(c.head, c.fill, c.piece, taken));
        EXPECT_EQ(messageOf(c.read(lines)), c.message) << c.name;
        if (c.reachesLimit)
            EXPECT_EQ(taken, paletteReadLimit) << c.name;
        else
            EXPECT_LT(taken, paletteReadLimit) << c.name;
    }
}

// A message quotes a long line cut to a readable length, at a character boundary.
TEST(ReadPalette, ALongLineIsQuotedCut)
{
    // The cut comes after 40 bytes and is marked by an ellipsis; a line of exactly 40, as in the
    // next check, is quoted whole without one.
    EXPECT_EQ(messageOf(readPalette(std::string(1000, 'x') + "\r\n")),
              "'" + std::string(40, 'x') + "\u2026' is not a valid integer value");
    EXPECT_EQ(messageOf(readPalette(std::string(40, 'x') + "\r\n")),
              "'" + std::string(40, 'x') + "' is not a valid integer value");
    // The letter takes two bytes in UTF-8, so the line is 60 bytes and its first 40 hold 20 whole
    // letters.
    std::string cyrillic;
    for (int i = 0; i < 30; ++i)
        cyrillic += "ж";
    EXPECT_EQ(messageOf(readPalette("1\n" + cyrillic + "\n")),
              "'" + cyrillic.substr(0, 40) + "\u2026' is not a valid integer value");
    // The GIMP reader quotes in the same way, for a colour row here and for a bad header line
    // below.
    EXPECT_EQ(messageOf(readGimpPalette("GIMP Palette\n" + std::string(5000, '9') + "\n")),
              "'" + std::string(40, '9') + "\u2026' is not a valid integer value");
    EXPECT_EQ(messageOf(readGimpPalette(std::string(5000, 'G'))),
              "'" + std::string(40, 'G') + "\u2026' is not a valid integer value");
}

TEST(ReadPalette, TheThreeLineEndStylesReadTheSame)
{
    for (const std::string_view end : {"\r\n"sv, "\n"sv, "\r"sv}) {
        std::string contents;
        for (const char *line : {"$00AE00FF", "$0000FFD0", "$00CEE23A", "$00A9FF00", "$0000DDFF", "$0000DDFF"})
            contents.append(line).append(end);
        // The length is printed because the line end itself would not be visible in the log.
        EXPECT_EQ(paletteOf(readPalette(contents)), defaultPalette) << "line end of " << end.size() << " bytes";
    }
}

TEST(ReadPalette, ByteOrderMarkBeforeTheFirstLineIsSkipped)
{
    EXPECT_EQ(paletteOf(readPalette("\xEF\xBB\xBF" + writePalette(defaultPalette))), defaultPalette);
    // The literal is split after the mark, as the "c" of clRed would otherwise be read as part of
    // the hex escape. With the mark left in the line, the name would not match.
    EXPECT_EQ(paletteOf(readPalette("\xEF\xBB\xBF"
                                    "clRed\n2\n3\n4\n5\n6\n")),
              (PaletteColors{0xFF, 2, 3, 4, 5, 6}));
    // A mark with nothing after it counts as empty contents, not as one blank line.
    EXPECT_EQ(messageOf(readPalette("\xEF\xBB\xBF")), "List index out of bounds (0)");
}

TEST(ReadPalette, IgnoresLinesAfterTheSixthAndReadsALastLineWithoutEnd)
{
    // The seventh line is no colour, yet causes no error because reading ends with the sixth.
    EXPECT_EQ(paletteOf(readPalette("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nnot a colour\r\n")),
              (PaletteColors{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(paletteOf(readPalette("1\n2\n3\n4\n5\nclRed")), (PaletteColors{1, 2, 3, 4, 5, 0xFF}));
}

struct FailureCase
{
    const char *name;
    // A view made with the sv suffix keeps its full length, so cases can carry a zero byte in the
    // middle.
    std::string_view contents;
    std::string_view message;
};

TEST(ReadPalette, FirstFailureInFileOrder)
{
    // The number in "out of bounds" is the count of lines present, which is the zero-based index
    // of the first absent one: five lines give 5. In "1\r\n2\0bad" the zero byte ends the contents
    // after the second line, giving 2. Lines are checked in order, so a bad second line is
    // reported ahead of the absent third, and "clRed " fails because blanks are not trimmed.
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
