#include "app/app_state.h"

#include <cstdio>

#include "app/text.h"

namespace swaplin {

wchar_t randomLetter(PackKind kind) {
    switch (kind) {
        case PackKind::Emoticons: return L'e';
        case PackKind::Sounds: return L's';
        case PackKind::Skin: return L'k';
        case PackKind::Icons: return L'i';
        case PackKind::Interface: return L'n';
        case PackKind::Profile: return 0;
    }
    return 0;
}

const wchar_t* rowWord(PackKind kind) {
    switch (kind) {
        case PackKind::Emoticons: return L"emoticons";
        case PackKind::Sounds: return L"sounds";
        case PackKind::Skin: return L"skin";
        case PackKind::Icons: return L"icons";
        case PackKind::Interface: return L"interface";
        case PackKind::Profile: return L"profile";
    }
    return L"";
}

std::optional<PackKind> rowOfWord(const std::wstring& word) {
    for (PackKind kind : kAllPackKinds)
        if (equalsNoCase(word, rowWord(kind))) return kind;
    return std::nullopt;
}

static std::wstring shortVersion() {
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%u.%u.%02u", kProgramMajor, kProgramMinor, kProgramThird);
    return buffer;
}

std::wstring titleWithVersion(const std::wstring& title) { return title + L" v" + shortVersion(); }

std::wstring webPageAddress() {
    std::wstring date;
    for (const char* c = kBuildDateText; *c; ++c) date += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return std::wstring(kWebPageSchemeAndHost) + kWebPagePath + L"?version=" + shortVersion() + L"&date=" + date;
}

}  // namespace swaplin
