#include "apply/restore_original.h"

#include <string>

#include "app/files.h"
#include "app/text.h"
#include "apply/apply_selection.h"
#include "apply/dtd_rewriter.h"
#include "apply/safe_replace.h"
#include "client/locator.h"

namespace swaplin {
namespace {

enum class Outcome { Restored, NothingToRestore, NotWritten };

// The box that follows each outcome: its format (the DTD's path for %s),
// title and icon, and the exit code of a run that did not restore.
struct OutcomeBox {
    Outcome outcome;
    const wchar_t* format;
    const wchar_t* title;
    ExitCode exitCode;
};

const OutcomeBox kOutcomeBoxes[] = {
    {Outcome::Restored, kRestoredFormat, kRestoredTitle, ExitCode::Done},
    {Outcome::NothingToRestore, kNothingToRestoreFormat, kErrorTitle, ExitCode::NothingToRestore},
    {Outcome::NotWritten, kNotWrittenFormat, kErrorTitle, ExitCode::NotWritten},
};

Outcome putBackRestoreCopy(FileSystem& files, const std::wstring& dtd) {
    clearLeftovers(files, folderOf(dtd));
    const std::wstring restore = dtd + L".SWrestore";
    const std::optional<std::string> original = files.readFile(restore);
    if (!original) return fileExists(files, restore) ? Outcome::NotWritten : Outcome::NothingToRestore;
    const std::optional<std::string> current = files.readFile(dtd);
    if (!current) {
        // A DTD that is there but cannot be read is left alone; a missing
        // one simply gets the original bytes.
        if (fileExists(files, dtd)) return Outcome::NotWritten;
        return placeFile(files, dtd, *original, Placement::Replace) ? Outcome::Restored : Outcome::NotWritten;
    }
    // Already the original: writing it again would only replace the backup
    // of the last switch, which is the way back from this restore.
    if (*current == *original) return Outcome::Restored;
    return replaceWithBackup(files, dtd, *current, *original) ? Outcome::Restored : Outcome::NotWritten;
}

}  // namespace

void restoreOriginalPacks(Platform& platform, AppState& state, const std::function<void()>& hideWindow) {
    // Looked up before anything is written, as for OK.
    const WindowRef clientWindow = platform.desktop.findTopLevelWindow(kClientWindowClass);
    const std::wstring dtd = clientDtdPath(state);
    const Outcome outcome = putBackRestoreCopy(platform.files, dtd);
    for (const OutcomeBox& box : kOutcomeBoxes) {
        if (box.outcome != outcome) continue;
        state.fail(box.exitCode);
        if (outcome == Outcome::Restored && state.silent != 0) break;
        std::wstring text = box.format;
        replaceFirst(text, L"%s", dtd);
        platform.desktop.messageBox(text, box.title, MessageBoxButtons::Ok, MessageBoxIcon::Information);
    }
    if (outcome == Outcome::Restored && state.noRestart == 0 && clientWindow != 0)
        restartClient(platform, state, clientWindow, hideWindow);
}

}  // namespace swaplin
