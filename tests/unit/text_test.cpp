// Case rules, decimal reading and the 8-bit text-file rules.
#include <gtest/gtest.h>

#include "app/text.h"
#include "app/text_file.h"

namespace swaplin::testing {
namespace {

// The result has the sign of the first difference, as with strcmp, and only the sign is promised
// here. The optional third argument limits how many characters are compared.
TEST(CompareNoCase, FoldsOnlyAToZAndCountsTheEnd) {
    EXPECT_EQ(compareNoCase(L"Trillian.EXE", L"trillian.exe"), 0);
    EXPECT_NE(compareNoCase(L"\u00E9", L"\u00C9"), 0);  // only A-Z fold
    EXPECT_LT(compareNoCase(L"abc", L"abcd"), 0);        // the end is the lowest character
    EXPECT_GT(compareNoCase(L"b", L"A"), 0);
    EXPECT_EQ(compareNoCase(L"/SKINfolder", L"/skin", 5), 0);
    EXPECT_NE(compareNoCase(L"/ski", L"/skin", 5), 0);   // shorter than the compared prefix
    // '[' lies between 'Z' and 'a', so this result shows the direction of the folding. Folded to
    // lower case, 'a' would be 0x61 and the sign would turn round.
    EXPECT_GT(compareNoCase(L"[", L"a"), 0);             // '[' (0x5B) against the folded 'A' (0x41)
}

TEST(CaseChange, OnlyAsciiLetters) {
    std::wstring text = L"EsInK-\u00C9z";
    toLowerAscii(text);
    EXPECT_EQ(text, L"esink-\u00C9z");
    toUpperAscii(text);
    EXPECT_EQ(text, L"ESINK-\u00C9Z");
}

// Leading blanks and one sign are accepted, and reading stops at the first other character. Too
// large a number wraps modulo 2^32: 99999999999 less 23 times 4294967296 is 1215752191.
TEST(ReadDecimal, SignsDigitsAndWrapping) {
    struct Case {
        const wchar_t* text;
        std::int32_t expected;
    } cases[] = {{L"42", 42},          {L"  \t-17abc", -17}, {L"+5", 5},          {L"x5", 0},
                 {L"", 0},             {L"-", 0},           {L"4294967297", 1},  {L"2147483648", INT32_MIN},
                 {L"99999999999", 1215752191}, {L"3.1", 3}};
    for (const auto& c : cases) EXPECT_EQ(readDecimal(c.text), c.expected) << c.text;
}

TEST(WithThousands, PutsACommaBeforeEachGroupOfThreeDigitsFromTheRight) {
    struct Case {
        std::uint64_t count;
        const wchar_t* expected;
    } cases[] = {{0, L"0"},
                 {999, L"999"},
                 {1000, L"1,000"},
                 {20000, L"20,000"},
                 {100000, L"100,000"},
                 {1234567, L"1,234,567"},
                 {UINT64_MAX, L"18,446,744,073,709,551,615"}};
    for (const auto& c : cases) EXPECT_EQ(withThousands(c.count), c.expected) << c.count;
}

TEST(TextFileReader, DropsCarriageReturnsAndStopsAtCtrlZ) {
    TextFileReader reader(std::string("A\r\nB\r\n"));
    EXPECT_EQ(reader.readLine(256), L"A\n");
    EXPECT_EQ(reader.readLine(256), L"B\n");
    EXPECT_FALSE(reader.readLine(256).has_value());

    // Ctrl-Z ends the text, so "two" is not delivered, and the line before it comes without a line
    // end.
    TextFileReader cut(std::string("one\x1Atwo\n", 8));
    EXPECT_EQ(cut.readLine(256), L"one");
    EXPECT_FALSE(cut.readLine(256).has_value());

    TextFileReader inside(std::string("a\rb\n"));
    // A carriage return is dropped in the middle of a line too, not only before a line feed.
    EXPECT_EQ(inside.readLine(256), L"ab\n");
}

TEST(TextFileReader, BytesAreTheirOwnCharacters) {
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end.
    TextFileReader reader(std::string("\xE9\x00\xFF\n", 4));
    EXPECT_EQ(reader.readLine(256), std::wstring(L"\u00E9") + L'\0' + L"\u00FF\n");
}

// The size counts a terminator, so 256 allows 255 characters. The 300 are split into 255 and 45,
// and only the last piece carries the line end.
TEST(TextFileReader, LongLinesArriveInPiecesOfBufferMinusOne) {
    TextFileReader reader(std::string(300, 'x') + "\n");
    EXPECT_EQ(reader.readLine(256), std::wstring(255, L'x'));
    EXPECT_EQ(reader.readLine(256), std::wstring(45, L'x') + L"\n");
    EXPECT_FALSE(reader.readLine(256).has_value());
}

TEST(TextFileWriter, WritesCrLfAndRefusesCharactersAboveFF) {
    TextFileWriter writer;
    EXPECT_TRUE(writer.write(L"A\nB\n"));
    EXPECT_TRUE(writer.write(L"\u00E9"));
    // A refused write adds nothing to the bytes, while what was written before it stays.
    EXPECT_FALSE(writer.write(L"\u0100 lost"));
    EXPECT_EQ(writer.bytes(), "A\r\nB\r\n\xE9");
}

// The reader drops each carriage return and the writer puts one before each line feed, so the
// bytes match only for a text that had CR LF throughout.
TEST(TextFileRoundTrip, ReadThenWrittenGivesTheSameBytes) {
    const std::string original = "A\r\nB\r\n\xE9\r\n";
    TextFileReader reader(original);
    TextFileWriter writer;
    while (auto line = reader.readLine(1024)) writer.write(*line);
    EXPECT_EQ(writer.bytes(), original);
}

}  // namespace
}  // namespace swaplin::testing
