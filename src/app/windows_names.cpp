#include "app/windows_names.h"

#include "app/text.h"

namespace swaplin {
namespace {

bool isDeviceName(const std::wstring& component) {
    // The part before the first dot, trailing blanks ignored, as Windows reads it.
    std::wstring base = component.substr(0, component.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    toUpperAscii(base);
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

}  // namespace

bool isOrdinaryName(const std::wstring& component) {
    if (component.empty() || component.back() == L'.' || component.back() == L' ') return false;
    for (wchar_t c : component)
        if (c < 0x20 || c == 0x7F || std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos) return false;
    return !isDeviceName(component);
}

wchar_t foldNameChar(wchar_t c) {
    if (c < 0x80) return foldAscii(c);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 32);
    if (c == 0xFF) return 0x178;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<wchar_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 32);
    if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 80);
    return c;
}

std::wstring foldName(const std::wstring& name) {
    std::wstring folded = name;
    for (auto& c : folded) c = foldNameChar(c);
    return folded;
}

}  // namespace swaplin
