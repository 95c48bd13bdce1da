#include "apply/safe_replace.h"

#include "app/files.h"

namespace swaplin {

std::wstring folderOf(const std::wstring& path) {
    std::size_t at = path.rfind(L'\\');
    return at == std::wstring::npos ? std::wstring(L".") : path.substr(0, at);
}

void clearLeftovers(FileSystem& files, const std::wstring& folder) {
    auto entries = files.listDirectory(folder + L"\\" + kTemporaryPrefix + L"*.tmp");
    if (!entries) return;
    for (const DirectoryEntry& entry : *entries)
        if (!entry.isDirectory) files.deleteFile(folder + L"\\" + entry.name);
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

bool placeFile(FileSystem& files, const std::wstring& target, const std::string& bytes, Placement how) {
    if (how == Placement::KeepExisting && fileExists(files, target)) return false;
    auto temporary = writeTemporaryBeside(files, target, bytes);
    if (!temporary) return false;
    bool placed = false;
    switch (how) {
        case Placement::KeepExisting:
            placed = files.moveFileNoReplace(*temporary, target);
            break;
        case Placement::ReplaceOwnFile:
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
    return placeFile(files, target + L".bak", current, Placement::ReplaceOwnFile) &&
           placeFile(files, target, replacement, Placement::Replace);
}

}  // namespace swaplin
