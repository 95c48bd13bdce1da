#include "apply/restore_original.h"

#include <string>

#include "app/files.h"
#include "app/safe_replace.h"
#include "app/text.h"

namespace swaplin {

Status restoreOriginalDtd(Platform& platform, const std::wstring& dtd) {
    FileSystem& files = platform.files;
    clearLeftovers(files, folderOf(dtd), platform.process.currentTimeSeconds());
    const std::wstring restore = dtd + L".SWrestore";
    const std::optional<std::string> original = files.readFile(restore);
    if (!original) {
        if (fileExists(files, restore)) return notWrittenFailure(dtd, files.lastError());
        return Failure{ExitCode::NothingToRestore, fillFormat(kNothingToRestoreFormat, {dtd})};
    }
    const std::optional<std::string> current = files.readFile(dtd);
    if (!current) {
        // A DTD that is there but cannot be read is left alone; a missing
        // one simply gets the original bytes.
        if (fileExists(files, dtd)) return notWrittenFailure(dtd, files.lastError());
        if (WriteResult placed = placeFile(files, dtd, *original, Placement::Replace); !placed)
            return notWrittenFailure(dtd, placed.systemError());
        return {};
    }
    // Already the original: writing it again would only replace the backup
    // of the last switch, which is the way back from this restore.
    if (*current == *original) return {};
    if (WriteResult replaced = replaceWithBackup(files, dtd, *current, *original); !replaced)
        return notWrittenFailure(dtd, replaced.systemError());
    return {};
}

}  // namespace swaplin
