// Reads the current pack entities from the client's DTD: a tolerant line
// scanner that looks for "<!ENTITY" and the entity's name with white space
// on both sides, skips what it can tell lies in a comment, and takes the
// text between the next pair of quotes.
#pragma once

#include <string>
#include <string_view>

#include "app/text_file.h"
#include "platform/platform.h"

namespace swaplin {

// Where a comment of the client's DTD begins and ends, the same for this
// reader and for the rewrite (apply/dtd_items.h): from "<!--" to the next
// "-->". A "--" inside a comment ends nothing: in
// "<!-- old -- <!ENTITY Sounds ...> -->" the declaration is commented out for
// both, so the window does not show its pack as current while OK replaces
// the live declaration after it.
inline constexpr std::wstring_view kDtdCommentOpen = L"<!--";

// One past the "-->" that ends a comment whose text goes on at `from` (the
// character after its "<!--"), or npos when `text` holds no end of it.
std::size_t dtdCommentEnd(const std::wstring& text, std::size_t from);

class DtdEntityReader {
public:
    explicit DtdEntityReader(TextFileReader file) : file_(std::move(file)) {}

    // The value of entity `name`, searched from where the previous lookup
    // stopped to the end of the file and once more from the beginning;
    // empty when no acceptable declaration is found.
    std::wstring readEntityValue(const std::wstring& name);

private:
    static constexpr std::size_t kPieceChars = 399;
    static constexpr std::size_t kCarryOverLimit = 398;
    static constexpr std::size_t kCarriedChars = 100;

    TextFileReader file_;
    std::wstring buffer_;
};

struct CurrentEntities {
    std::wstring emoticons;
    std::wstring sounds;
    std::wstring icons;
    std::wstring interface;
};

// The four values from trillianDir\stixe\trillian.dtd, read in the order
// INTERFACE, Emoticons, Sounds, ICONS; empty texts when it cannot be opened.
CurrentEntities readCurrentEntities(FileSystem& files, const std::wstring& trillianDir);

}  // namespace swaplin
