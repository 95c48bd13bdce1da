#include "app/windows_names.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "app/text.h"

namespace swaplin {
namespace {

// Every step-th character from first to last has its uppercase at + delta.
struct UpperRun {
    std::uint16_t first;
    std::uint16_t last;
    std::uint8_t step;
    std::int32_t delta;
};

constexpr UpperRun kUpperRuns[] = {
#include "app/upper_case_table.inc"
};

// The digits Windows reads after COM and LPT: 1-9 and the superscripts ¹ ² ³.
bool isDeviceDigit(wchar_t c) { return (c >= L'1' && c <= L'9') || c == 0xB9 || c == 0xB2 || c == 0xB3; }

}  // namespace

bool namesDevice(const std::wstring& component) {
    // The part before the first dot, trailing blanks ignored, as Windows reads it.
    std::wstring base = component.substr(0, component.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    toUpperAscii(base);
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           isDeviceDigit(base[3]);
}

bool isOrdinaryName(const std::wstring& component) {
    if (component.empty() || component.back() == L'.' || component.back() == L' ') return false;
    for (wchar_t c : component)
        if (c < 0x20 || c == 0x7F || std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos) return false;
    return !namesDevice(component);
}

wchar_t foldNameChar(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    if (code > 0xFFFF) return c;
    // The last run that begins at or before the character.
    const auto after = std::upper_bound(std::begin(kUpperRuns), std::end(kUpperRuns), code,
                                        [](std::uint32_t value, const UpperRun& run) { return value < run.first; });
    if (after == std::begin(kUpperRuns)) return c;
    const UpperRun& run = *std::prev(after);
    if (code > run.last || (code - run.first) % run.step != 0) return c;
    return static_cast<wchar_t>(static_cast<std::int32_t>(code) + run.delta);
}

std::wstring foldName(const std::wstring& name) {
    std::wstring folded = name;
    for (auto& c : folded) c = foldNameChar(c);
    return folded;
}

bool sameName(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && startsWithName(a, b);
}

bool startsWithName(std::wstring_view path, std::wstring_view prefix) {
    if (path.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (foldNameChar(path[i]) != foldNameChar(prefix[i])) return false;
    return true;
}

}  // namespace swaplin
