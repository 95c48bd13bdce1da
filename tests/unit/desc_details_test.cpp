// A desc.txt read for its description and tool line: pieces of 255
// characters, a file that ends early, counts that say more than the file holds.
#include <gtest/gtest.h>

#include "catalogue/desc_details.h"

namespace swaplin::testing {
namespace {

std::string line(char c, std::size_t length) { return std::string(length, c); }
std::wstring wline(wchar_t c, std::size_t length) { return std::wstring(length, c); }

struct DescCase {
    const char* what;
    std::string bytes;
    std::wstring description;
    std::wstring toolLine;
};

TEST(DescDetails, DescriptionAndToolLine) {
    const DescCase cases[] = {
        {"empty file", "", L"", L""},
        {"one line: line 1 stays in the buffer", "Name\n", L"Name", L""},
        {"one line without its line feed", "Name", L"Name", L""},
        {"two lines", "Name\nA fine pack\n", L"A fine pack", L""},
        {"carriage returns are dropped", "Name\r\nA fine pack\r\n", L"A fine pack", L""},
        {"a byte 26 ends the text", "Name\nShort\x1a" "5\na\nb\nc\n", L"Short", L""},
        {"bytes are Latin-1 characters", "N\nCaf\xe9\n", L"Caf\u00e9", L""},
        {"line 2 of 300 characters", "Name\n" + line('d', 300) + "\n", wline(L'd', 300), L""},
        {"line 2 of exactly 255 characters", "Name\n" + line('d', 255) + "\nnext\n", wline(L'd', 255), L""},
        {"line 2 of 255 characters at the end of the file", "Name\n" + line('d', 255), wline(L'd', 255), L""},
        {"line 2 of 510 characters at the end of the file", "Name\n" + line('d', 510), wline(L'd', 510), L""},
        // A full piece that ends in its line feed is a whole line: line 3 is the count, not more description.
        {"line 2 of 254 characters", "N\n" + line('d', 254) + "\n0\nskip\ntool.exe\n", wline(L'd', 254),
         L"tool.exe"},
        {"stixe after one pair", "Name\nDesc\n1\nfirst\nsecond\nskip\nstixe\n", L"Desc", L"stixe"},
        {"count 0: the tool is line 5", "Name\nDesc\n0\nskip\nC:\\Tools\\t.exe\nmore\n", L"Desc",
         L"C:\\Tools\\t.exe"},
        {"count with blanks and a sign", "N\nD\n  +2 pairs\na\nb\nc\nd\nskip\nT\n", L"D", L"T"},
        {"no digits count 0", "N\nD\nnone\nskip\nT\n", L"D", L"T"},
        {"a negative count skips no pairs", "N\nD\n-4\nskip\nT\n", L"D", L"T"},
        {"the tool line without its line feed", "N\nD\n0\nskip\nT", L"D", L"T"},
        {"the file ends before the tool line", "N\nD\n0\nskip\n", L"D", L""},
        {"the file ends inside the pairs", "N\nD\n3\na\nb\nc\n", L"D", L""},
        {"a huge count in a short file", "N\nD\n2147483647\na\nb\n", L"D", L""},
        {"the file ends at the count", "N\nD\n2\n", L"D", L""},
        {"no count line: the description stays in the buffer", "N\n7\n", L"7", L""},
        {"every piece of a pair's first line is skipped",
         "N\nD\n1\n" + line('a', 600) + "\nb\nskip\nT\n", L"D", L"T"},
        {"only the first piece of a pair's second line",
         "N\nD\n1\na\n" + line('b', 300) + "\nT\n", L"D", L"T"},
        {"only the first piece of the line before the tool", "N\nD\n0\n" + line('s', 260) + "\nT\n", L"D",
         wline(L's', 5)},
        {"a long tool line gives its first 255 characters", "N\nD\n0\nskip\n" + line('t', 300) + "\n", L"D",
         wline(L't', 255)},
        {"a long description before the count", "N\n" + line('d', 700) + "\n0\nskip\nT\n", wline(L'd', 700), L"T"},
    };
    for (const DescCase& c : cases) {
        DescDetails details = readDescDetails(c.bytes);
        EXPECT_EQ(details.description, c.description) << c.what;
        EXPECT_EQ(details.toolLine, c.toolLine) << c.what;
    }
}

}  // namespace
}  // namespace swaplin::testing
