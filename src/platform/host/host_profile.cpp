// Profile (ini) files as Windows reads and writes them: lines trimmed,
// first section and first key win, names without case, one pair of quotes
// removed, the n - 1 cut, and writes that edit the file in place.
#include <algorithm>

#include "platform/host/host_platform.h"
#include "platform/host/names.h"

namespace swaplin::host {
namespace {

// parse cuts Line::value to this length, but the document's text keeps the full line, so a write
// elsewhere in the file does not shorten it.
constexpr std::size_t kLongestValue = 65535;

// Control characters from tab to carriage return, Ctrl-Z (the old DOS end-of-file mark) and the
// space; a null character is kept.
bool isTrimmed(wchar_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == L' '; }

// Moves the caller's `begin` to the first character kept, which lets parse work out where a value
// starts in the file. Blank text leaves `begin` at `end` and gives an empty string.
std::wstring trim(const std::wstring& text, std::size_t& begin, std::size_t end) {
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// For names given by the caller: tabs stay, unlike in trim, so a name passed with a leading tab
// matches nothing that parse has trimmed.
std::wstring trimSpaces(const std::wstring& name) {
    std::size_t b = name.find_first_not_of(L' ');
    if (b == std::wstring::npos) return {};
    return name.substr(b, name.find_last_not_of(L' ') - b + 1);
}

// One physical line of the file, with its place in the decoded text.
struct Line {
    std::size_t begin = 0;       // first character
    std::size_t end = 0;         // one past the last character before the line end
    std::size_t next = 0;        // start of the following line
    enum Kind { Blank, Comment, Section, Entry } kind = Blank;
    std::wstring name;           // section name, or key name
    // Tells "key" from "key=": the first reads as the default text, the second as an empty value.
    bool hasValue = false;       // an entry with "="
    std::size_t valueBegin = 0;  // where the value starts (after "=" and blanks)
    std::wstring value;
};

// The lines hold offsets into `text`, so they are stale once `text` is edited; writeString makes
// its one edit and then encodes.
struct Document {
    std::wstring text;
    // Set by the FF FE mark, which is left out of `text` and put back by encode, so a file keeps
    // its encoding when rewritten.
    bool utf16 = false;
    std::vector<Line> lines;
};

Document parse(const std::string& bytes) {
    Document doc;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        doc.utf16 = true;
        // Surrogate pairs stay two separate units, which encode writes back unchanged. An odd last
        // byte is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            doc.text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8));
    } else {
        for (unsigned char b : bytes) doc.text += static_cast<wchar_t>(b);  // the ANSI code page
    }
    const std::wstring& t = doc.text;
    std::size_t start = 0;
    while (start < t.size()) {
        Line line;
        line.begin = start;
        std::size_t end = start;
        while (end < t.size() && t[end] != L'\r' && t[end] != L'\n') ++end;
        line.end = end;
        std::size_t next = end;
        // "\r\n", a lone "\r" and a lone "\n" each end one line. On a last line without a line
        // end, `next` stays equal to `end`, which writeString tests for.
        if (next < t.size() && t[next] == L'\r') ++next;
        if (next < t.size() && t[next] == L'\n') ++next;
        line.next = next;
        std::size_t b = start;
        std::wstring content = trim(t, b, end);
        if (content.empty()) {
            line.kind = Line::Blank;
        } else if (content[0] == L';') {
            // A semicolon counts as a comment only at the start of the content; in "a=1 ;x" it
            // belongs to the value.
            line.kind = Line::Comment;
        } else if (content[0] == L'[') {
            line.kind = Line::Section;
            std::size_t close = content.find(L']');
            // Text after the bracket is ignored, and without a closing bracket the rest of the
            // line is the name: "[Main] x" and "[Main" both give "Main".
            std::wstring name = content.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
            std::size_t nb = 0;
            line.name = trim(name, nb, name.size());
        } else {
            line.kind = Line::Entry;
            // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c".
            std::size_t eq = content.find(L'=');
            if (eq == std::wstring::npos) {
                line.name = content;
            } else {
                line.hasValue = true;
                std::size_t nb = 0;
                line.name = trim(content.substr(0, eq), nb, eq);
                std::size_t vb = eq + 1;
                line.value = trim(content, vb, content.size());
                // `b` is where the content starts in the file, `vb` where the value starts in the
                // content. For "  key = 7" at the file's start, b is 2 and trim moves vb from 5 to
                // 6, giving 8, the place of the 7.
                line.valueBegin = b + vb;
                if (line.value.size() > kLongestValue) line.value.resize(kLongestValue);
            }
        }
        doc.lines.push_back(line);
        start = next;
    }
    return doc;
}

std::string encode(const Document& doc) {
    std::string bytes;
    if (doc.utf16) {
        bytes += '\xFF';
        bytes += '\xFE';
        for (wchar_t c : doc.text) {
            // A character beyond 16 bits has no single unit here and becomes the replacement
            // character.
            auto u = static_cast<std::uint32_t>(c) > 0xFFFF ? 0xFFFDu : static_cast<std::uint32_t>(c);
            bytes += static_cast<char>(u & 0xFF);
            bytes += static_cast<char>(u >> 8);
        }
    } else {
        // The reverse of parse's byte-for-character reading; a character above 0xFF becomes a
        // question mark.
        for (wchar_t c : doc.text) bytes += static_cast<std::uint32_t>(c) > 0xFF ? '?' : static_cast<char>(c);
    }
    return bytes;
}

// Index of the first line of the first section with that name, or -1.
long findSection(const Document& doc, const std::wstring& section) {
    for (std::size_t i = 0; i < doc.lines.size(); ++i)
        if (doc.lines[i].kind == Line::Section && sameNoCase(doc.lines[i].name, section))
            return static_cast<long>(i);
    return -1;
}

// Index one past the last line of the section that starts at `header`.
std::size_t sectionEnd(const Document& doc, long header) {
    std::size_t i = static_cast<std::size_t>(header) + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != Line::Section) ++i;
    return i;
}

// The pointer leads into doc.lines and lasts as long as that vector is unchanged. Since the first
// match wins, a bare "key" hides a later "key=1" in the same section.
const Line* findKey(const Document& doc, const std::wstring& section, const std::wstring& key) {
    long header = findSection(doc, section);
    if (header < 0) return nullptr;
    std::size_t end = sectionEnd(doc, header);
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i)
        if (doc.lines[i].kind == Line::Entry && sameNoCase(doc.lines[i].name, key)) return &doc.lines[i];
    return nullptr;
}

// Both ends must be the same quote character, and a lone quote is left alone. Blanks inside the
// quotes survive, as trimming came before.
std::wstring unquote(const std::wstring& value) {
    if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::wstring HostProfileFiles::resolveName(const std::wstring& file) {
    // A drive prefix without a slash, as in "C:a.ini", is not bare and goes to fullPath.
    bool bare = file.find_first_of(L"\\/") == std::wstring::npos && !(file.size() >= 2 && file[1] == L':');
    return bare ? files_.windowsDirectory() + L"\\" + file : files_.fullPath(file);
}

ProfileText HostProfileFiles::readString(const std::wstring& file, const std::wstring& section,
                                         const std::wstring& key, const std::wstring& defaultText,
                                         std::uint32_t bufferChars) {
    // Without this, bufferChars - 1 below would wrap around and cut nothing.
    if (bufferChars == 0) return {};
    std::wstring value = defaultText;
    while (!value.empty() && value.back() == L' ') value.pop_back();
    if (auto bytes = files_.readFile(resolveName(file))) {
        Document doc = parse(*bytes);
        const Line* line = findKey(doc, trimSpaces(section), trimSpaces(key));
        if (line && line->hasValue) value = unquote(line->value);
    }
    // One place is left for the terminating null: with a buffer of 5, "abcdef" becomes "abcd" and
    // the count is 4.
    if (value.size() > bufferChars - 1) value.resize(bufferChars - 1);
    ProfileText result;
    result.count = static_cast<std::uint32_t>(value.size());
    result.text = std::move(value);
    return result;
}

std::uint32_t HostProfileFiles::readInt(const std::wstring& file, const std::wstring& section,
                                        const std::wstring& key, std::int32_t defaultValue) {
    // The empty default makes a missing key and an empty value look alike, and both give
    // defaultValue. At most 29 characters are looked at.
    ProfileText text = readString(file, section, key, L"", 30);
    if (text.count == 0) return static_cast<std::uint32_t>(defaultValue);
    const std::wstring& v = text.text;
    std::size_t i = 0;
    while (i < v.size() && v[i] <= L' ') ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == L'+' || v[i] == L'-')) negative = v[i++] == L'-';
    std::uint32_t number = 0;
    // Stops at the first character that is no digit: "12abc" gives 12, and "abc" gives 0, not the
    // default. Larger numbers wrap modulo 2^32.
    for (; i < v.size() && v[i] >= L'0' && v[i] <= L'9'; ++i) number = number * 10u + (v[i] - L'0');
    // A negative number is returned as its two's complement, so "-1" gives 4294967295.
    return negative ? 0u - number : number;
}

std::uint32_t HostProfileFiles::readSection(const std::wstring& file, const std::wstring& section,
                                            std::uint32_t bufferChars) {
    auto bytes = files_.readFile(resolveName(file));
    // The cut result below is bufferChars - 2, which would wrap around for a smaller buffer.
    if (!bytes || bufferChars < 2) return 0;
    Document doc = parse(*bytes);
    long header = findSection(doc, trimSpaces(section));
    if (header < 0) return 0;
    std::uint32_t total = 0;  // "line\0" for each entry
    std::size_t end = sectionEnd(doc, header);
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
        const Line& line = doc.lines[i];
        if (line.kind != Line::Entry) continue;
        std::size_t b = line.begin;
        // Trimming the whole line keeps key, "=" and value as written, while the added 1 is the
        // entry's null.
        total += static_cast<std::uint32_t>(trim(doc.text, b, line.end).size()) + 1;
    }
    if (total == 0) return 0;
    // The list needs one more null at its end. "a=1" and "bb=22" total 4 + 6 = 10, which fits a
    // buffer of 11; a buffer of 10 gives 8.
    return total + 1 <= bufferChars ? total : bufferChars - 2;
}

bool HostProfileFiles::writeString(const std::wstring& file, const std::wstring& section,
                                   const std::wstring& key, const std::wstring& value) {
    std::wstring path = resolveName(file);
    const std::wstring sectionName = trimSpaces(section), keyName = trimSpaces(key);
    const std::wstring entry = keyName + L"=" + value;
    auto bytes = files_.readFile(path);
    // With nothing read, the document starts empty and not UTF-16, so a new file is written one
    // byte per character.
    Document doc = bytes ? parse(*bytes) : Document{};
    std::wstring& t = doc.text;
    if (const Line* line = findKey(doc, sectionName, keyName)) {
        if (line->hasValue) {
            // Replaces up to the line's end, not just value.size() characters, so trailing blanks,
            // old quotes and text beyond the cap go too. The key's spelling and the blanks around
            // "=" stay.
            t.replace(line->valueBegin, line->end - line->valueBegin, value);
        } else {
            t.replace(line->begin, line->end - line->begin, entry);
        }
    } else if (long header = findSection(doc, sectionName); header >= 0) {
        // A new key goes right after the section's last entry.
        std::size_t last = static_cast<std::size_t>(header);
        // Starting from the header covers a section without entries. Comment lines count as well,
        // and blank lines before the next section stay below the new key.
        for (std::size_t i = last + 1; i < sectionEnd(doc, header); ++i)
            if (doc.lines[i].kind != Line::Blank) last = i;
        const Line& after = doc.lines[last];
        std::wstring insert = entry + L"\r\n";
        if (after.next == after.end) insert = L"\r\n" + insert;  // the file ended on that line
        t.insert(after.next, insert);
    } else {
        // Gives the new header a line of its own when the file's last line has no line end.
        if (!t.empty() && t.back() != L'\n' && t.back() != L'\r') t += L"\r\n";
        t += L"[" + sectionName + L"]\r\n" + entry + L"\r\n";
    }
    return files_.writeFileUnflushed(path, encode(doc));
}

}  // namespace swaplin::host
