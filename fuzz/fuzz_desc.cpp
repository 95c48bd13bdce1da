// Fuzz target: a pack's or skin's desc.txt as the details reader reads it
// (the description, which is line 2 in pieces of 255 characters, and the tool
// line after N pairs of lines).
// Input: the bytes of desc.txt.
//
// Rules checked, each from the file's layout rather than from the reader:
// - the description and the tool line are parts of one line of the text,
//   without its line feed;
// - when line 1 is one piece (shorter than 255 characters), the description
//   is all of line 2, however long, or line 1 for a file of one line;
// - when every line is shorter than 255 characters, the tool line is the
//   line after the count, its N pairs and one more line, or empty when the
//   file ends before it;
// - a byte 26 ends the text: whatever follows it changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/text.h"
#include "catalogue/desc_details.h"
#include "scratch.h"

namespace {

using namespace swaplin;

constexpr std::size_t kPiece = 255;  // characters one read of a line gives at most

// The text as reading in text mode gives it: carriage returns dropped, a
// byte 26 ends it.
std::wstring textOf(const std::string& bytes) {
    std::wstring text;
    for (unsigned char b : bytes) {
        if (b == 26) break;
        if (b != 13) text += static_cast<wchar_t>(b);
    }
    return text;
}

// The lines of the text without their line feeds; a final line feed ends
// the last line and starts none.
std::vector<std::wstring> linesOf(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Some line of the text holds `part` (an empty part is in any text).
bool withinOneLine(const std::vector<std::wstring>& lines, const std::wstring& part) {
    if (part.empty()) return true;
    for (const std::wstring& line : lines)
        if (line.find(part) != std::wstring::npos) return true;
    return false;
}

void check(const char* rule, const std::wstring& expected, const std::wstring& got) {
    if (expected != got) fuzzing::broken(rule, expected, got);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const DescDetails details = readDescDetails(bytes);
    const std::vector<std::wstring> lines = linesOf(textOf(bytes));

    if (details.description.find(L'\n') != std::wstring::npos || !withinOneLine(lines, details.description))
        fuzzing::broken("the description is part of one line", {}, details.description);
    if (details.toolLine.find(L'\n') != std::wstring::npos || !withinOneLine(lines, details.toolLine))
        fuzzing::broken("the tool line is part of one line", {}, details.toolLine);

    if (!lines.empty() && lines[0].size() < kPiece)
        check("the description is line 2 whole, or line 1 alone", lines.size() > 1 ? lines[1] : lines[0],
              details.description);

    bool shortLines = true;
    for (const std::wstring& line : lines) shortLines = shortLines && line.size() < kPiece;
    if (shortLines) {
        // Line 3 holds the count; a count below 1 skips no pairs.
        const std::int64_t pairs = lines.size() > 2 ? std::max<std::int32_t>(readDecimal(lines[2]), 0) : 0;
        const std::uint64_t tool = 3 + 2 * static_cast<std::uint64_t>(pairs) + 1;
        check("the tool line follows the count, its pairs and one line",
              tool < lines.size() ? lines[tool] : std::wstring(), details.toolLine);
    }

    // What follows a byte 26 is not read.
    std::string cut = bytes;
    cut += '\x1a';
    cut.append(bytes.rbegin(), bytes.rend());
    const DescDetails again = readDescDetails(cut);
    check("a byte 26 ends the text (description)", details.description, again.description);
    check("a byte 26 ends the text (tool line)", details.toolLine, again.toolLine);
    return 0;
}
