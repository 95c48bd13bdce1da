// Name comparison of the host layer: Windows compares file, section, key and
// registry names without case; the layer folds the letters A to Z, as the
// program does.
#pragma once

#include <string>

#include "platform/ascii_case.h"

namespace swaplin::host {

inline bool sameNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

}  // namespace swaplin::host
