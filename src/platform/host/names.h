// Name comparison of the host layer: Windows compares file, section, key and
// registry names without case; the layer folds the letters A to Z.
#pragma once

#include <string>

namespace swaplin::host {

inline wchar_t fold(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

inline bool sameNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

}  // namespace swaplin::host
