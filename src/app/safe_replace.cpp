#include "app/safe_replace.h"

#include <cwctype>

#include "app/files.h"
#include "app/text.h"

namespace swaplin {

namespace {

// "SWt", hex digits, ".tmp", letters without case: the names the system
// gives the program's temporary files. The pattern of the listing matches
// short names too, so a long name is checked before anything goes.
bool isTemporaryName(const std::wstring& name) {
    const std::size_t prefix = std::char_traits<wchar_t>::length(kTemporaryPrefix);
    if (name.size() <= prefix + 4 || !startsWithNoCase(name, kTemporaryPrefix) ||
        !equalsNoCase(name.substr(name.size() - 4), L".tmp"))
        return false;
    for (std::size_t i = prefix; i < name.size() - 4; ++i)
        if (!std::iswxdigit(name[i])) return false;
    return true;
}

// The code of the step that just failed.
WriteResult failedStep(FileSystem& files) { return WriteResult::failed(files.lastError()); }

// A second name of `holder` beside `target`, under a temporary name taken
// as every temporary file's is and freed for the link; none where the volume
// has no hard links.
std::optional<std::wstring> linkBeside(FileSystem& files, const std::wstring& target, const std::wstring& holder) {
    auto name = files.createTemporaryFile(folderOf(target), kTemporaryPrefix);
    if (!name) return std::nullopt;
    if (files.deleteFile(*name) && files.createHardLink(holder, *name)) return name;
    files.deleteFile(*name);
    return std::nullopt;
}

}  // namespace

void clearLeftovers(FileSystem& files, const std::wstring& folder, std::int64_t now) {
    auto entries = files.listDirectory(folder + L"\\" + kTemporaryPrefix + L"*.tmp");
    if (!entries) return;
    for (const DirectoryEntry& entry : *entries) {
        if (entry.isDirectory || !isTemporaryName(entry.name)) continue;
        const std::wstring path = folder + L"\\" + entry.name;
        const std::optional<std::int64_t> written = files.lastWriteTimeSeconds(path);
        if (written && now - *written > kLeftoverAgeSeconds) files.deleteFile(path);
    }
}

WriteResult writeTemporaryBeside(FileSystem& files, const std::wstring& target, const std::string& bytes,
                                 std::wstring& temporary) {
    auto created = files.createTemporaryFile(folderOf(target), kTemporaryPrefix);
    if (!created) return failedStep(files);
    temporary = *created;
    // Read back: a copy that is not whole on disk must never get a name.
    WriteResult result = WriteResult::done();
    if (!files.writeFile(temporary, bytes)) {
        result = failedStep(files);
    } else if (auto back = files.readFile(temporary); !back || *back != bytes) {
        result = back ? WriteResult::failed(0) : failedStep(files);
    }
    if (!result) files.deleteFile(temporary);
    return result;
}

WriteResult placeFile(FileSystem& files, const std::wstring& target, const std::string& bytes, Placement how,
                      const std::wstring& holder) {
    if (how == Placement::KeepExisting && fileExists(files, target)) return WriteResult::failed(kErrorFileExists);
    if (how == Placement::LinkOwnFile) {
        // Held by another program, the holder could be neither backed up
        // by a link nor replaced afterwards: the write fails before any name is made.
        if (!files.isReadOnly(holder) && !files.openToRename(holder)) return failedStep(files);
        const auto link = files.isReadOnly(holder) ? std::nullopt : linkBeside(files, target, holder);
        if (link) {
            if (files.isReadOnly(target)) files.setReadOnly(target, false);
            const WriteResult placed = files.replaceFile(*link, target) ? WriteResult::done() : failedStep(files);
            // Where the target was a name of the holder already, the swap
            // leaves both names; the temporary one goes either way.
            files.deleteFile(*link);
            return placed;
        }
        how = Placement::ReplaceOwnFile;
    }
    std::wstring temporary;
    if (WriteResult written = writeTemporaryBeside(files, target, bytes, temporary); !written) return written;
    bool placed = false;
    switch (how) {
        case Placement::KeepExisting:
            placed = files.moveFileNoReplace(temporary, target);
            break;
        case Placement::ReplaceOwnFile:
        case Placement::LinkOwnFile:
            // A backup made from a read-only file by an earlier copy carried
            // the attribute along; it is still the program's own file.
            if (files.isReadOnly(target)) files.setReadOnly(target, false);
            placed = files.replaceFile(temporary, target);
            break;
        case Placement::Replace:
            placed = files.replaceFile(temporary, target);
            break;
    }
    if (placed) return WriteResult::done();
    const WriteResult failed = failedStep(files);
    files.deleteFile(temporary);
    return failed;
}

WriteResult replaceWithBackup(FileSystem& files, const std::wstring& target, const std::string& current,
                              const std::string& replacement) {
    const std::wstring backup = target + L".bak";
    if (WriteResult backedUp = placeFile(files, backup, current, Placement::LinkOwnFile, target); !backedUp)
        return backedUp;
    const WriteResult replaced = placeFile(files, target, replacement, Placement::Replace);
    if (replaced) return replaced;
    // The file stayed, and the backup may be a second name of it: it gets
    // bytes of its own, so that what later happens to the file (a change in
    // place, its read-only attribute) does not happen to the backup too.
    (void)placeFile(files, backup, current, Placement::ReplaceOwnFile);
    return replaced;
}

}  // namespace swaplin
