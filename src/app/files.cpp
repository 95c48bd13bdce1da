#include "app/files.h"

namespace swaplin {

void createDirectoryChain(FileSystem& files, const std::wstring& path) {
    std::wstring full = files.fullPath(path);
    if (full.empty() || full.back() != L'\\') full += L'\\';
    // "C:" alone names the drive's current folder, not its root: the chain
    // begins with the first folder below the root.
    const std::size_t first = full.size() > 2 && full[1] == L':' && full[2] == L'\\' ? 2 : 0;
    for (std::size_t at = full.find(L'\\', first + 1); at != std::wstring::npos; at = full.find(L'\\', at + 1)) {
        std::uint32_t result = files.createDirectory(full.substr(0, at));
        if (result != kErrorSuccess && result != kErrorAlreadyExists) break;
    }
}

bool fileExists(FileSystem& files, const std::wstring& path) { return files.firstEntryExists(path); }

int compareFileVersion(FileSystem& files, const std::wstring& path, int a, int b, int c, int d) {
    if (!fileExists(files, path)) return -2;
    auto version = files.productVersion(path);
    if (!version) return -1;
    const int mine[4] = {static_cast<int>(version->major()), static_cast<int>(version->minor()),
                         static_cast<int>(version->third()), static_cast<int>(version->fourth())};
    const int wanted[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        if (mine[i] != wanted[i]) return mine[i] < wanted[i] ? -1 : 1;
    return 0;
}

}  // namespace swaplin
