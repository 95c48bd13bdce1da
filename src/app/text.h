// Small text operations with the program's own case and number rules.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"

namespace swaplin {

// Case-insensitive comparison folding only A-Z. Compares at most `count`
// leading characters (all when count < 0); the end of a text counts as a
// character lower than any other. The sign of the result gives the order.
int compareNoCase(const std::wstring& a, const std::wstring& b, long count = -1);
bool equalsNoCase(const std::wstring& a, const std::wstring& b);
// True when `text` begins with `prefix`, letters A-Z without case.
bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix);

void toLowerAscii(std::wstring& text);  // A-Z become a-z, in place
void toUpperAscii(std::wstring& text);  // a-z become A-Z, in place

// Leading white space, an optional sign, then decimal digits up to the first
// other character; no digits give 0. Overflow wraps at 32 bits.
std::int32_t readDecimal(const std::wstring& text);

// A count with a comma between each group of three digits, as the messages
// write large numbers: 20000 as "20,000", 999 as "999".
std::wstring withThousands(std::uint64_t count);

// Windows white space of the C library's iswspace for the characters the
// program meets: tab, line feed, vertical tab, form feed, carriage return, space.
inline bool isAsciiSpace(wchar_t c) { return c == L' ' || (c >= 9 && c <= 13); }

// 8-bit text whose bytes are the characters 0-255, and back. narrowLatin1
// fails (returns false) for a character above U+00FF.
std::wstring widenLatin1(const std::string& bytes);
bool narrowLatin1(const std::wstring& text, std::string& bytes);

// Replaces the first occurrence of `what` in `text` (returns false when absent).
bool replaceFirst(std::wstring& text, const std::wstring& what, const std::wstring& with);

// `format` with each "%s" replaced by the next value, in one pass: a value
// that itself holds "%s" is never filled in.
std::wstring fillFormat(const std::wstring& format, std::initializer_list<std::wstring> values);

}  // namespace swaplin
