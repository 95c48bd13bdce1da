/*
 * Compares, parses and formats short texts by fixed rules instead of the locale's. Comparisons and
 * uppercasing share foldAscii, so texts that differ only in the case of A-Z are equal throughout.
 * Nothing here keeps state: results are returned or written into the caller's string.
 */
#include "app/text.h"

namespace swaplin {

// "ab" against "abc" is decided at index 2, where -1 meets the folded "c", so the shorter text
// sorts first. A count of 0 gives 0 without looking at either text.
int compareNoCase(const std::wstring& a, const std::wstring& b, long count) {
    for (std::size_t i = 0; count < 0 || i < static_cast<std::size_t>(count); ++i) {
        // The end of a text takes part as the lowest character.
        long ca = i < a.size() ? static_cast<long>(foldAscii(a[i])) : -1;
        long cb = i < b.size() ? static_cast<long>(foldAscii(b[i])) : -1;
        if (ca != cb) return ca < cb ? -1 : 1;
        // Equal at -1 means both texts ended together; with a negative count, equal texts leave
        // the loop only here.
        if (ca < 0) return 0;
    }
    return 0;
}

bool equalsNoCase(const std::wstring& a, const std::wstring& b) { return compareNoCase(a, b) == 0; }

bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (foldAscii(text[i]) != foldAscii(prefix[i])) return false;
    return true;
}

void toLowerAscii(std::wstring& text) {
    for (auto& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
}

void toUpperAscii(std::wstring& text) {
    for (auto& c : text) c = foldAscii(c);
}

std::int32_t readDecimal(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && isAsciiSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    std::uint32_t value = 0;  // wraps instead of overflowing
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - L'0');
    // Negating while unsigned keeps "-2147483648" defined: its bits stay the same and read as the
    // lowest 32-bit value.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::wstring withThousands(std::uint64_t count) {
    std::wstring digits = std::to_wstring(count);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567,
    // then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, L",");
    return digits;
}

std::wstring widenLatin1(const std::string& bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (unsigned char b : bytes) text += static_cast<wchar_t>(b);
    return text;
}

bool narrowLatin1(const std::wstring& text, std::string& bytes) {
    bytes.clear();
    bytes.reserve(text.size());
    for (wchar_t c : text) {
        // On failure `bytes` keeps the characters converted so far, so callers must go by the
        // result.
        if (static_cast<std::uint32_t>(c) > 0xFF) return false;
        bytes += static_cast<char>(static_cast<unsigned char>(c));
    }
    return true;
}

bool replaceFirst(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    auto at = text.find(what);
    if (at == std::wstring::npos) return false;
    text.replace(at, what.size(), with);
    return true;
}

std::wstring fillFormat(const std::wstring& format, std::initializer_list<std::wstring> values) {
    std::wstring text;
    std::size_t next = 0;
    for (const std::wstring& value : values) {
        const std::size_t at = format.find(L"%s", next);
        // Surplus values are dropped; surplus "%s" marks stay in the text as they are.
        if (at == std::wstring::npos) break;
        text.append(format, next, at - next).append(value);
        next = at + 2;
    }
    return text.append(format, next, std::wstring::npos);
}

}  // namespace swaplin
