// Fuzz target: the pack scan's reading of desc.txt, lines 1 and 2, in a
// plugin folder (line 2 decides emoticons or sounds), an icon pack and a
// skin folder.
// Input, parts cut at bytes 0: the three desc.txt files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/pack_scan.h"
#include "catalogue/pack_rules.h"
#include "scratch.h"

namespace {

using namespace swaplin;

// What line 1 can be: the file's characters up to a byte 26, carriage
// returns dropped.
std::wstring readableText(const std::string& bytes) {
    std::wstring text;
    for (unsigned char b : bytes) {
        if (b == 26) break;
        if (b != '\r') text += static_cast<wchar_t>(b);
    }
    return text;
}

// A display text is the beginning of the file's text, cut at its first
// line feed or after 255 characters.
void checkDisplayText(const std::wstring& shown, const std::string& desc) {
    const std::wstring text = readableText(desc);
    if (shown.size() > kDescLineBuffer - 1) fuzzing::broken("a display text holds at most 255 characters", L"", shown);
    if (text.compare(0, shown.size(), shown) != 0) fuzzing::broken("the display text begins the file", text, shown);
    const bool cutRight = shown.size() == text.size() || shown.size() == kDescLineBuffer - 1 ||
                          text[shown.size()] == L'\n';
    if (!cutRight || shown.find(L'\n') != std::wstring::npos)
        fuzzing::broken("the display text is line 1", text, shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzzing::splitParts(std::string(reinterpret_cast<const char*>(data), size), '\0', 3);
    fuzzing::Scratch scratch;
    scratch.put(packFolder(L"C:\\Trillian", PackKind::Emoticons) + L"\\Pack\\desc.txt", parts[0]);
    scratch.put(packFolder(L"C:\\Trillian", PackKind::Icons) + L"\\Icons\\desc.txt", parts[1]);
    scratch.put(packFolder(L"C:\\Trillian", PackKind::Skin) + L"\\Skin\\desc.txt", parts[2]);

    AppState state;
    state.trillianDir = L"C:\\Trillian";
    Catalogue catalogue;
    scanPacks(scratch.platform, state, catalogue);

    const auto& emoticons = catalogue.list(PackKind::Emoticons).entries();
    const auto& sounds = catalogue.list(PackKind::Sounds).entries();
    const auto& icons = catalogue.list(PackKind::Icons).entries();
    const auto& skins = catalogue.list(PackKind::Skin).entries();
    if (emoticons.size() + sounds.size() > 1 || icons.size() != 1 || skins.size() != 1)
        fuzzing::broken("each readable desc.txt lists its pack once, a plugin in one list at most");
    for (const auto* plugins : {&emoticons, &sounds})
        for (const PackEntry& entry : *plugins) checkDisplayText(entry.displayText, parts[0]);
    checkDisplayText(icons[0].displayText, parts[1]);
    checkDisplayText(skins[0].displayText, parts[2]);
    if (icons[0].path != L"C:\\Trillian\\stixe\\icons\\Icons") fuzzing::broken("the pack's path is its folder");
    return 0;
}
