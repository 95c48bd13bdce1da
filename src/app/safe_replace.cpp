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

std::optional<std::wstring> writeTemporaryBeside(FileSystem& files, const std::wstring& target,
                                                 const std::string& bytes) {
    auto temporary = files.createTemporaryFile(folderOf(target), kTemporaryPrefix);
    if (!temporary) return std::nullopt;
    // Read back: a copy that is not whole on disk must never get a name.
    if (files.writeFile(*temporary, bytes) && files.readFile(*temporary) == bytes) return temporary;
    files.deleteFile(*temporary);
    return std::nullopt;
}

bool placeFile(FileSystem& files, const std::wstring& target, const std::string& bytes, Placement how,
               const std::wstring& holder) {
    if (how == Placement::KeepExisting && fileExists(files, target)) return false;
    if (how == Placement::LinkOwnFile) {
        const auto link = files.isReadOnly(holder) ? std::nullopt : linkBeside(files, target, holder);
        if (link) {
            if (files.isReadOnly(target)) files.setReadOnly(target, false);
            const bool placed = files.replaceFile(*link, target);
            // Where the target was a name of the holder already, the swap
            // leaves both names; the temporary one goes either way.
            files.deleteFile(*link);
            return placed;
        }
        how = Placement::ReplaceOwnFile;
    }
    auto temporary = writeTemporaryBeside(files, target, bytes);
    if (!temporary) return false;
    bool placed = false;
    switch (how) {
        case Placement::KeepExisting:
            placed = files.moveFileNoReplace(*temporary, target);
            break;
        case Placement::ReplaceOwnFile:
        case Placement::LinkOwnFile:
            // A backup made from a read-only file by an earlier copy carried
            // the attribute along; it is still the program's own file.
            if (files.isReadOnly(target)) files.setReadOnly(target, false);
            placed = files.replaceFile(*temporary, target);
            break;
        case Placement::Replace:
            placed = files.replaceFile(*temporary, target);
            break;
    }
    if (!placed) files.deleteFile(*temporary);
    return placed;
}

bool replaceWithBackup(FileSystem& files, const std::wstring& target, const std::string& current,
                       const std::string& replacement) {
    const std::wstring backup = target + L".bak";
    if (!placeFile(files, backup, current, Placement::LinkOwnFile, target)) return false;
    if (placeFile(files, target, replacement, Placement::Replace)) return true;
    // The file stayed, and the backup may be a second name of it: it gets
    // bytes of its own, so that what later happens to the file (a change in
    // place, its read-only attribute) does not happen to the backup too.
    placeFile(files, backup, current, Placement::ReplaceOwnFile);
    return false;
}

}  // namespace swaplin
