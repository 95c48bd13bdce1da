/*
 * Words what a screen reader speaks: button names from a fixed table, a row's status, texts freed
 * of mnemonics, and the preview pane's value. That value takes two steps: paneShowsSpoken words
 * the picture or text, then paneSpokenValue puts row and pack before it. Nothing here keeps state
 * between calls.
 */
#include "ui/accessibility.h"

#include "app/messages.h"
#include "app/text.h"

namespace swaplin {
namespace {

struct ButtonNames {
    PackKind kind;
    const wchar_t* preview;
    const wchar_t* configure;
};

constexpr ButtonNames kButtonNames[] = {
    {PackKind::Emoticons, L"Preview emoticons", L"Configure emoticons"},
    {PackKind::Sounds, L"Play sounds", L"Configure sounds"},
    {PackKind::Icons, L"Preview icons", L"Configure icons"},
    {PackKind::Interface, L"Preview interface", L"Configure interface"},
    {PackKind::Skin, L"Preview skin", L"Configure skin"},
};

const ButtonNames* buttonNames(PackKind kind) {
    for (const ButtonNames& names : kButtonNames)
        if (names.kind == kind) return &names;
    return nullptr;  // the Profile row has no buttons
}

}  // namespace

const wchar_t* previewButtonName(PackKind kind) {
    const ButtonNames* names = buttonNames(kind);
    // MainController builds a std::wstring from this, which a null pointer must not reach, so a
    // row without buttons gets an empty text.
    return names ? names->preview : L"";
}

const wchar_t* configureButtonName(PackKind kind) {
    const ButtonNames* names = buttonNames(kind);
    return names ? names->configure : L"";
}

const wchar_t* statusWords(RowStatus status) {
    switch (status) {
        case RowStatus::Requested: return L"requested";
        case RowStatus::Missing: return L"not installed";
        case RowStatus::Randomized: return L"chosen at random";
        case RowStatus::Unchanged: break;
    }
    return L"current";
}

std::wstring withoutMnemonics(const std::wstring& text) {
    std::wstring shown;
    shown.reserve(text.size());
    // The character after a skipped '&' is added unexamined, so "&Looks" gives "Looks"; a lone '&'
    // at the very end stays.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The letter after a '&' shows (underlined); "&&" shows one '&'.
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

std::wstring paneShowsSpoken(const std::wstring& shows, int pictureWidth, int pictureHeight) {
    if (pictureWidth > 0 && pictureHeight > 0)
        return L"picture " + std::to_wstring(pictureWidth) + L" by " + std::to_wstring(pictureHeight);
    if (shows == kPaneNoPreview) return L"no preview";
    // The sound's sentence names the ">" button by its look.
    const std::wstring format = kPaneSoundFormat;
    // The format must hold "%s": the two characters stepped over below are that mark.
    const std::size_t hole = format.find(L"%s");
    const std::wstring before = format.substr(0, hole), after = format.substr(hole + 2);
    // The length test comes first, so that the two parts cannot overlap and the subtractions
    // cannot wrap below zero. With parts of 5 and 3 characters, a text of 8 leaves an empty
    // middle; one of 7 is returned unchanged.
    if (shows.size() >= before.size() + after.size() && shows.compare(0, before.size(), before) == 0 &&
        shows.compare(shows.size() - after.size(), after.size(), after) == 0)
        return fillFormat(kPaneSoundSpokenFormat,
                          {shows.substr(before.size(), shows.size() - before.size() - after.size())});
    return shows;
}

std::wstring paneSpokenValue(const PaneContent& content, const std::wstring& spoken) {
    // An empty pack name decides before `spoken` is looked at.
    if (content.displayName.empty()) return content.rowName + L": no pack";
    return content.rowName + L": " + content.displayName + L", " + (spoken.empty() ? L"reading its preview" : spoken);
}

}  // namespace swaplin
