#include "apply/restore_original.h"

#include <string>

#include "app/files.h"
#include "app/safe_replace.h"
#include "app/text.h"
#include "apply/dtd_rewriter.h"

namespace swaplin {

Status restoreOriginalDtd(Platform& platform, const AppState& state, const std::wstring& source) {
    FileSystem& files = platform.files;
    const std::wstring restore = source + L".SWrestore";
    const std::optional<std::string> original = files.readFile(restore);
    if (!original) {
        if (fileExists(files, restore)) return notWrittenFailure(source, files.lastError());
        return Failure{ExitCode::NothingToRestore, fillFormat(kNothingToRestoreFormat, {source})};
    }
    const std::wstring dtd = clientViewOf(state).writePath(files, source);
    clearLeftovers(files, folderOf(dtd), platform.process.currentTimeSeconds());
    const std::optional<std::string> current = files.readFile(source);
    if (!current) {
        // A DTD that is there but cannot be read is left alone; a missing
        // one simply gets the original bytes.
        if (fileExists(files, source)) return notWrittenFailure(source, files.lastError());
        if (WriteResult placed = placeFile(files, dtd, *original, Placement::Replace); !placed)
            return dtdNotWrittenFailure(state, dtd, placed.systemError());
        return {};
    }
    // Already the original: writing it again would only replace the backup
    // of the last switch, which is the way back from this restore.
    if (*current == *original) return {};
    if (WriteResult copied = copyBeforeFirstWrite(files, source, dtd, *current); !copied)
        return dtdNotWrittenFailure(state, dtd, copied.systemError());
    if (WriteResult replaced = replaceWithBackup(files, dtd, *current, *original); !replaced)
        return dtdNotWrittenFailure(state, dtd, replaced.systemError());
    return {};
}

}  // namespace swaplin
