#include "apply/apply_selection.h"

#include "app/text.h"
#include "apply/dtd_rewriter.h"

namespace swaplin {

void writeProfileSkin(ProfileFiles& profiles, const std::optional<std::wstring>& profilePath,
                      const std::optional<std::wstring>& skinPath) {
    // Without a profile the write would land in a trillian.ini at the root
    // of the drive; without a skin there is nothing to write.
    if (!profilePath || !skinPath) return;
    std::wstring value = *skinPath;
    std::size_t dot = value.rfind(L'.');
    if (dot == std::wstring::npos || !startsWithNoCase(value.substr(dot), L".tsz")) value += L'\\';
    profiles.writeString(*profilePath + L"\\trillian.ini", L"General", L"skin", value);
}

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

void applySelection(Platform& platform, const AppState& state, const Catalogue& catalogue,
                    const std::function<void()>& hideWindow) {
    const WindowRef clientWindow = platform.desktop.findTopLevelWindow(kClientWindowClass);
    SelectedPacks packs;
    packs.emoticons = catalogue.list(PackKind::Emoticons).selectedPath();
    packs.sounds = catalogue.list(PackKind::Sounds).selectedPath();
    packs.icons = catalogue.list(PackKind::Icons).selectedPath();
    packs.interface = catalogue.list(PackKind::Interface).selectedPath();
    rewriteClientDtd(platform, state, packs);
    writeProfileSkin(platform.profiles, catalogue.list(PackKind::Profile).selectedPath(),
                     catalogue.list(PackKind::Skin).selectedPath());
    if (state.noRestart == 0 && clientWindow != 0) restartClient(platform, state, clientWindow, hideWindow);
}

}  // namespace swaplin
