/*
 * Carries the selected packs into the client's files and, if the user agrees, restarts the client.
 * Four kinds of pack go through the DTD rewrite, while the skin is written separately for the
 * selected profile. Problems are collected as a list of failures, so one call can report several.
 * The restart is a separate call that writes none of these files.
 */
#include "apply/apply_selection.h"

#include "app/paths.h"
#include "app/text.h"
#include "apply/dtd_rewriter.h"

namespace swaplin {

WindowRef findClientWindow(Desktop& desktop) { return desktop.findTopLevelWindow(kClientWindowClass); }

void restartClient(Platform& platform, const AppState& state, WindowRef clientWindow,
                   const std::function<void()>& hideWindow) {
    Desktop& desktop = platform.desktop;
    if (desktop.messageBox(kRestartQuestion, kRestartTitle, MessageBoxButtons::YesNo, MessageBoxIcon::Question) !=
        MessageBoxAnswer::Yes)
        return;
    hideWindow();
    // The command only asks the client to exit, so the loop below looks for its window once a
    // second, at most kMostClientWaits times, before anything is started.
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

struct PackRowName {
    PackKind kind;
    const wchar_t* name;
};

// Only the kinds stored in the DTD belong here; skin and profile go through writeProfileSkin. The
// names are put into the message the user sees.
constexpr PackRowName kDtdRows[] = {
    {PackKind::Emoticons, L"emoticon pack"},
    {PackKind::Sounds, L"sound pack"},
    {PackKind::Icons, L"icon pack"},
    {PackKind::Interface, L"interface pack"},
};

// Each selected pack whose row the rewrite left as it was, because the DTD
// cannot hold its path, is a failure of its own: the run then ends with
// NotWritten, so that a caller does not take the switch for done.
void addUnwritablePacks(const AppState& state, const Catalogue& catalogue, std::vector<Failure>& failures) {
    for (const PackRowName& row : kDtdRows) {
        const CategoryList& list = catalogue.list(row.kind);
        const PackEntry* entry = list.entryAt(list.selectedIndex());
        if (!entry || dtdCanHoldPack(entry->path, state)) continue;
        failures.push_back(Failure{ExitCode::NotWritten,
                                   fillFormat(kUnwritablePackFormat, {row.name, entry->displayText,
                                                                      fileNameOf(entry->path), clientDtdPath(state)})});
    }
}

}  // namespace

bool dtdCanHoldPack(const std::wstring& packPath, const AppState& state) {
    // The path is tested relative to trillianDir, so characters in the installation folder's own
    // path do not count against a pack inside it.
    return fitsQuotedValue(relativePackPath(packPath, state.trillianDir.value_or(std::wstring())));
}

// Both writes are always tried: a failed DTD rewrite does not keep the skin from being written. An
// empty result means neither reported a failure; the most is five, four unwritable packs and the
// skin.
std::vector<Failure> writeSelection(Platform& platform, const AppState& state, const Catalogue& catalogue) {
    std::vector<Failure> failures;
    SelectedPacks packs;
    packs.emoticons = catalogue.list(PackKind::Emoticons).selectedPath();
    packs.sounds = catalogue.list(PackKind::Sounds).selectedPath();
    packs.icons = catalogue.list(PackKind::Icons).selectedPath();
    packs.interface = catalogue.list(PackKind::Interface).selectedPath();
    // Single packs are checked only after the rewrite succeeded; when it failed as a whole, its
    // one failure stands for all four rows.
    if (Status dtd = rewriteClientDtd(platform, state, packs); !dtd) failures.push_back(dtd.failure());
    else addUnwritablePacks(state, catalogue, failures);
    const auto profile = catalogue.list(PackKind::Profile).selectedPath();
    if (Status skin = writeProfileSkin(platform, profile, catalogue.list(PackKind::Skin).selectedPath(),
                                       clientViewOf(state));
        !skin)
        failures.push_back(skin.failure());
    return failures;
}

}  // namespace swaplin
