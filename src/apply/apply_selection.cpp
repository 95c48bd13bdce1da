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

}  // namespace

void applySelection(Platform& platform, AppState& state, const Catalogue& catalogue,
                    const std::function<void()>& hideWindow) {
    const WindowRef clientWindow = platform.desktop.findTopLevelWindow(kClientWindowClass);
    SelectedPacks packs;
    packs.emoticons = catalogue.list(PackKind::Emoticons).selectedPath();
    packs.sounds = catalogue.list(PackKind::Sounds).selectedPath();
    packs.icons = catalogue.list(PackKind::Icons).selectedPath();
    packs.interface = catalogue.list(PackKind::Interface).selectedPath();
    if (!rewriteClientDtd(platform, state, packs)) reportNotWritten(platform, state, clientDtdPath(state));
    const auto profile = catalogue.list(PackKind::Profile).selectedPath();
    if (!writeProfileSkin(platform.files, platform.profiles, profile, catalogue.list(PackKind::Skin).selectedPath()))
        reportNotWritten(platform, state, *profile + L"\\trillian.ini");
    if (state.noRestart == 0 && clientWindow != 0) restartClient(platform, state, clientWindow, hideWindow);
}

}  // namespace swaplin
