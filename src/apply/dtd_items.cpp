#include "apply/dtd_items.h"

#include <set>
#include <string_view>

#include "app/text.h"
#include "catalogue/dtd_reader.h"

namespace swaplin {
namespace {

constexpr std::size_t npos = std::wstring::npos;

bool startsAt(const std::wstring& text, std::size_t at, std::wstring_view word) {
    return text.compare(at, word.size(), word) == 0;
}

bool isNameChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           c == L'-' || c == L'.' || c == L':' || c > 0x7F;
}

// One past the ">" that closes the declaration starting at `at`, or npos;
// `stop` is then where the "<" that ends it unfinished stands, if one does.
std::size_t declarationEnd(const std::wstring& text, std::size_t at, std::size_t& stop) {
    stop = npos;
    wchar_t quote = 0;
    for (std::size_t i = at + 8; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            else if (c == L'\n') return npos;
        } else if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (c == L'>') {
            return i + 1;
        } else if (c == L'<') {
            stop = i;
            return npos;
        }
    }
    return npos;
}

// The name a declaration declares: "<!ENTITY", white space, an optional
// "%" and white space, then the name.
void readDeclaredName(DtdItem& item) {
    const std::wstring& t = item.text;
    std::size_t i = 8;
    if (i >= t.size() || !isAsciiSpace(t[i])) return;
    while (i < t.size() && isAsciiSpace(t[i])) ++i;
    if (i + 1 < t.size() && t[i] == L'%' && isAsciiSpace(t[i + 1])) {
        item.parameter = true;
        ++i;
        while (i < t.size() && isAsciiSpace(t[i])) ++i;
    }
    std::size_t start = i;
    while (i < t.size() && !isAsciiSpace(t[i]) && t[i] != L'"' && t[i] != L'\'' && t[i] != L'>' && t[i] != L'<')
        ++i;
    item.name = t.substr(start, i - start);
}

// One past the ";" of a reference "%name;" starting at `at`, or npos.
std::size_t referenceEnd(const std::wstring& text, std::size_t at) {
    std::size_t i = at + 1;
    while (i < text.size() && isNameChar(text[i])) ++i;
    return i > at + 1 && i < text.size() && text[i] == L';' ? i + 1 : npos;
}

struct EntityRoleRow {
    std::wstring_view name;
    bool parameter;
    DtdRow row;
    bool main;
    std::size_t mainIndex;
};

// The entities of each row: the main ones, whose declarations the row's
// lines replace, and the companions, which those lines bring back.
const EntityRoleRow kEntityRoles[] = {
    {L"Emoticons", false, DtdRow::Emoticons, true, 0},
    {L"Sounds", false, DtdRow::Sounds, true, 0},
    {L"ICONS", false, DtdRow::Icons, true, 0},
    {L"INTERFACE", false, DtdRow::Interface, true, 0},
    {L"InterfaceMain", true, DtdRow::Interface, true, 1},
    {L"ISt", true, DtdRow::Interface, true, 2},
    {L"stixeEMOTEdtd", true, DtdRow::Emoticons, false, 0},
    {L"stixeSOUNDdtd", true, DtdRow::Sounds, false, 0},
    {L"stixeICONdtd", true, DtdRow::Icons, false, 0},
    {L"stixeICONdtddefault", true, DtdRow::Icons, false, 0},
};

}  // namespace

std::wstring DtdLine::text() const {
    std::wstring all;
    for (const DtdItem& item : items) all += item.text;
    return all;
}

std::vector<DtdLine> splitDtdLines(const std::wstring& text) {
    std::vector<DtdLine> lines;
    DtdLine line;
    auto addText = [&](wchar_t c) {
        if (line.items.empty() || line.items.back().kind != DtdItem::Kind::Text) line.items.push_back({});
        line.items.back().text += c;
    };
    // Where a "<" ended an unfinished declaration: the markup that begins
    // there keeps what it ended from being a declaration.
    std::set<std::size_t> unfinishedEnds;
    auto endsUnfinished = [&](std::size_t at) { return unfinishedEnds.count(at) != 0; };
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t c = text[i];
        if (c == L'\n') {
            lines.push_back(std::move(line));
            line = DtdLine{};
            ++i;
        } else if (c == L'<' && startsAt(text, i, kDtdCommentOpen)) {
            std::size_t close = dtdCommentEnd(text, i + kDtdCommentOpen.size());
            std::size_t end = close == npos ? text.size() : close;
            line.items.push_back({DtdItem::Kind::Comment, text.substr(i, end - i), L"", false, endsUnfinished(i)});
            i = end;
        } else if (std::size_t end, stop = npos; c == L'<' && startsAt(text, i, L"<!ENTITY") && (end = declarationEnd(text, i, stop)) != npos) {
            DtdItem item{DtdItem::Kind::Declaration, text.substr(i, end - i), L"", false, endsUnfinished(i)};
            readDeclaredName(item);
            line.items.push_back(std::move(item));
            i = end;
        } else if (c == L'%' && (end = referenceEnd(text, i)) != npos) {
            line.items.push_back({DtdItem::Kind::Reference, text.substr(i, end - i), text.substr(i + 1, end - i - 2), true});
            i = end;
        } else {
            // An unfinished declaration is plain text, read on from its next character.
            if (stop != npos) unfinishedEnds.insert(stop);
            addText(c);
            ++i;
        }
    }
    if (!line.items.empty()) {
        line.terminated = false;
        lines.push_back(std::move(line));
    }
    return lines;
}

bool isOpenComment(const DtdItem& item) {
    return item.kind == DtdItem::Kind::Comment && dtdCommentEnd(item.text, kDtdCommentOpen.size()) == npos;
}

std::optional<DtdEntityRole> entityRole(const DtdItem& item) {
    const bool declaration = item.kind == DtdItem::Kind::Declaration;
    if (!declaration && item.kind != DtdItem::Kind::Reference) return std::nullopt;
    for (const EntityRoleRow& role : kEntityRoles) {
        if (item.name != role.name || item.parameter != role.parameter) continue;
        // A reference to a main entity is the file's own business; only the
        // companions' loaders go with their row.
        if (!declaration && role.main) return std::nullopt;
        return DtdEntityRole{role.row, role.main, role.mainIndex};
    }
    return std::nullopt;
}

}  // namespace swaplin
