// The one case fold of names the program and the host layer compare: only
// the letters a to z fold, to A to Z; every other character keeps its code.
#pragma once

namespace swaplin {

constexpr wchar_t foldAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

}  // namespace swaplin
