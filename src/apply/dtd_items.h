// The client's DTD as the rewrite sees it: lines cut at every line end (a
// line feed, a carriage return and line feed, or a lone carriage return),
// each line as the comments, entity declarations, parameter-entity
// references and plain text it holds. A comment or a declaration that goes
// on over several lines is one item, so that its line ends stay inside it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace swaplin {

struct DtdItem {
    enum class Kind { Text, Comment, Declaration, Reference };
    Kind kind = Kind::Text;
    std::wstring text;       // as in the file, with '\n' for every line end
    std::wstring name;       // the entity declared or referenced
    bool parameter = false;  // a declaration of a parameter entity ("<!ENTITY % name")
    // The "<" this comment or declaration begins with is what keeps an
    // unfinished declaration before it from being one: without this item,
    // that "<!ENTITY" would run on to a later ">".
    bool endsUnfinished = false;
};

// One line of the file: its items up to the line end that closes it.
struct DtdLine {
    std::vector<DtdItem> items;
    bool terminated = true;  // false for a last line without a line end

    std::wstring text() const;
};

// The lines of text decoded by decodeClientDtd (app/text_file.h). A comment
// runs from "<!--" to the next "-->" (or to the end of the text), as the
// entity reader takes it (catalogue/dtd_reader.h); a declaration from
// "<!ENTITY" to the first ">" outside quotes, and is plain text (an
// unfinished declaration) when a "<" or the end of the text comes first, or
// a line ends inside a quoted value; a reference is "%", a name and ";".
std::vector<DtdLine> splitDtdLines(const std::wstring& text);

// A comment that runs to the end of the text, never closed.
bool isOpenComment(const DtdItem& item);

// The pack rows whose entities the rewrite switches.
enum class DtdRow { Emoticons, Sounds, Icons, Interface };

// What a declaration or reference is to the rewrite: one of a row's main
// entities (the ones replaced by the row's lines) or one of its companions
// (the loaders of a pack's own entity file, which the row's lines bring back).
struct DtdEntityRole {
    DtdRow row;
    bool main;
    std::size_t mainIndex;  // which main entity of the row, for its lines
};

std::optional<DtdEntityRole> entityRole(const DtdItem& item);

// The comment that the rewrite puts after a companion's reference.
constexpr wchar_t kCompanionComment[] = L"<!-- like stixeICONdtd below -->";

}  // namespace swaplin
