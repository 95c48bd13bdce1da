#include "apply/apply_selection.h"

#include "app/text.h"
#include "apply/dtd_rewriter.h"
#include "client/locator.h"

namespace swaplin {

void restartClient(Platform& platform, const AppState& state, WindowRef clientWindow,
                   const std::function<void()>& hideWindow) {
    Desktop& desktop = platform.desktop;
    if (desktop.messageBox(kRestartQuestion, kRestartTitle, MessageBoxButtons::YesNo, MessageBoxIcon::Question) !=
        MessageBoxAnswer::Yes)
        return;
    hideWindow();
    desktop.sendCommand(clientWindow, kClientExitCommand);
    int waits = 0;
    while (desktop.findTopLevelWindow(kClientWindowClass) != 0 && waits < kMostClientWaits) {
        platform.process.sleepMilliseconds(1000);
        ++waits;
    }
    if (waits == kMostClientWaits)
        desktop.messageBox(kTimeoutMessage, kTimeoutTitle, MessageBoxButtons::Ok, MessageBoxIcon::None);
    else
        desktop.shellOpen(L"Trillian.exe", L"", state.trillianDir.value_or(std::wstring()));
}

namespace {

void reportNotWritten(Platform& platform, AppState& state, const std::wstring& file) {
    std::wstring text = kNotWrittenFormat;
    replaceFirst(text, L"%s", file);
    platform.desktop.messageBox(text, kErrorTitle, MessageBoxButtons::Ok, MessageBoxIcon::Information);
    state.fail(ExitCode::NotWritten);
}

struct PackRowName {
    PackKind kind;
    const wchar_t* name;
};

constexpr PackRowName kDtdRows[] = {
    {PackKind::Emoticons, L"emoticon pack"},
    {PackKind::Sounds, L"sound pack"},
    {PackKind::Icons, L"icon pack"},
    {PackKind::Interface, L"interface pack"},
};

std::wstring folderName(const std::wstring& path) {
    const std::size_t last = path.rfind(L'\\');
    return last == std::wstring::npos ? path : path.substr(last + 1);
}

// Each selected pack whose row the rewrite left as it was, because the DTD
// cannot hold its path, is named in a box; the run then ends with
// NotWritten, so that a caller does not take the switch for done.
void reportUnwritablePacks(Platform& platform, AppState& state, const Catalogue& catalogue) {
    for (const PackRowName& row : kDtdRows) {
        const CategoryList& list = catalogue.list(row.kind);
        const PackEntry* entry = list.entryAt(list.selectedIndex());
        if (!entry || dtdCanHoldPack(entry->path, state)) continue;
        const std::wstring message = fillFormat(
            kUnwritablePackFormat, {row.name, entry->displayText, folderName(entry->path), clientDtdPath(state)});
        platform.desktop.messageBox(message, kErrorTitle, MessageBoxButtons::Ok, MessageBoxIcon::Information);
        state.fail(ExitCode::NotWritten);
    }
}

}  // namespace

bool dtdCanHoldPack(const std::wstring& packPath, const AppState& state) {
    return fitsQuotedValue(relativePackPath(packPath, state.trillianDir.value_or(std::wstring())));
}

void applySelection(Platform& platform, AppState& state, const Catalogue& catalogue,
                    const std::function<void()>& hideWindow) {
    const WindowRef clientWindow = platform.desktop.findTopLevelWindow(kClientWindowClass);
    SelectedPacks packs;
    packs.emoticons = catalogue.list(PackKind::Emoticons).selectedPath();
    packs.sounds = catalogue.list(PackKind::Sounds).selectedPath();
    packs.icons = catalogue.list(PackKind::Icons).selectedPath();
    packs.interface = catalogue.list(PackKind::Interface).selectedPath();
    if (!rewriteClientDtd(platform, state, packs)) reportNotWritten(platform, state, clientDtdPath(state));
    else reportUnwritablePacks(platform, state, catalogue);
    const auto profile = catalogue.list(PackKind::Profile).selectedPath();
    if (!writeProfileSkin(platform.files, platform.profiles, profile, catalogue.list(PackKind::Skin).selectedPath()))
        reportNotWritten(platform, state, *profile + L"\\trillian.ini");
    if (state.noRestart == 0 && clientWindow != 0) restartClient(platform, state, clientWindow, hideWindow);
}

}  // namespace swaplin
