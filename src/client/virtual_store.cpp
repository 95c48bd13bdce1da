#include "client/virtual_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/files.h"
#include "app/paths.h"
#include "app/text.h"

namespace swaplin {
namespace {

// The limits of the walk through a hostile image, named once.
constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::uint32_t kMostSections = 96;       // the loader's own limit
constexpr std::uint32_t kMostDirectoryEntries = 4096;
constexpr std::uint32_t kResourceTypeManifest = 24;
constexpr std::uint32_t kManifestId = 1;  // CREATEPROCESS_MANIFEST_RESOURCE_ID
constexpr std::uint32_t kMostManifestBytes = 1024 * 1024;
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;

class ImageBytes {
public:
    explicit ImageBytes(const std::string& data) : data_(data) {}
    bool has(std::size_t offset, std::size_t size) const {
        return offset <= data_.size() && size <= data_.size() - offset;
    }
    std::uint32_t u16(std::size_t offset) const {
        return static_cast<unsigned char>(data_[offset]) | (static_cast<unsigned char>(data_[offset + 1]) << 8);
    }
    std::uint32_t u32(std::size_t offset) const { return u16(offset) | (u16(offset + 2) << 16); }
    const std::string& data() const { return data_; }

private:
    const std::string& data_;
};

struct SectionMap {
    std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// Where `size` bytes at an RVA lie in the file; none unless one section holds them all.
std::optional<std::size_t> fileOffsetOf(const ImageBytes& b, const std::vector<SectionMap>& sections,
                                        std::uint32_t rva, std::uint32_t size) {
    for (const SectionMap& s : sections) {
        if (rva < s.virtualAddress) continue;
        const std::uint64_t inside = rva - s.virtualAddress;
        if (inside + size > s.rawSize) continue;
        const std::uint64_t offset = static_cast<std::uint64_t>(s.rawOffset) + inside;
        if (!b.has(static_cast<std::size_t>(offset), size)) return std::nullopt;
        return static_cast<std::size_t>(offset);
    }
    return std::nullopt;
}

// One resource directory's entry with the given id: its offset field (the
// subdirectory bit kept); none when the directory is damaged. `found` says
// whether the id is there.
std::optional<std::uint32_t> resourceEntry(const ImageBytes& b, std::size_t base, std::uint32_t resourceSize,
                                           std::uint32_t directory, std::optional<std::uint32_t> id, bool& found) {
    found = false;
    if (directory > resourceSize || resourceSize - directory < 16) return std::nullopt;
    const std::size_t at = base + directory;
    const std::uint32_t named = b.u16(at + 12), numbered = b.u16(at + 14);
    if (named + numbered > kMostDirectoryEntries) return std::nullopt;
    const std::uint64_t entriesEnd = static_cast<std::uint64_t>(directory) + 16 + 8ull * (named + numbered);
    if (entriesEnd > resourceSize) return std::nullopt;
    for (std::uint32_t i = 0; i < named + numbered; ++i) {
        const std::size_t entry = at + 16 + 8 * i;
        const std::uint32_t name = b.u32(entry);
        // Without an id the first entry of any name counts (the language level).
        if (id ? (i >= named && name == *id) : true) {
            found = true;
            return b.u32(entry + 4);
        }
    }
    return 0;
}

// The manifest resource's bytes: type 24, id 1, first language. `damaged`
// is set where the resource tree cannot be trusted.
std::optional<std::string> manifestResource(const ImageBytes& b, const std::vector<SectionMap>& sections,
                                            std::uint32_t resourceRva, std::uint32_t resourceSize, bool& damaged) {
    damaged = false;
    if (resourceRva == 0 || resourceSize == 0) return std::nullopt;
    const auto base = fileOffsetOf(b, sections, resourceRva, 16);
    if (!base) return damaged = true, std::nullopt;
    // The directory may reach past its section's raw bytes only as far as they go.
    std::uint32_t available = static_cast<std::uint32_t>(std::min<std::size_t>(resourceSize, b.data().size() - *base));
    for (const SectionMap& s : sections)
        if (resourceRva >= s.virtualAddress && resourceRva - s.virtualAddress < s.rawSize)
            available = std::min<std::uint32_t>(available, s.rawSize - (resourceRva - s.virtualAddress));
    bool found = false;
    std::uint32_t offset = 0;
    const std::optional<std::uint32_t> levels[] = {kResourceTypeManifest, kManifestId, std::nullopt};
    for (const auto& level : levels) {
        const auto entry = resourceEntry(b, *base, available, offset & ~kSubdirectoryBit, level, found);
        if (!entry) return damaged = true, std::nullopt;
        if (!found) return std::nullopt;
        const bool subdirectory = (*entry & kSubdirectoryBit) != 0;
        // Type and name lead to directories, the language to the data.
        if (subdirectory != level.has_value()) return damaged = true, std::nullopt;
        offset = *entry;
    }
    if (offset > available || available - offset < 16) return damaged = true, std::nullopt;
    const std::uint32_t dataRva = b.u32(*base + offset), dataSize = b.u32(*base + offset + 4);
    if (dataSize > kMostManifestBytes) return damaged = true, std::nullopt;
    const auto data = fileOffsetOf(b, sections, dataRva, dataSize);
    if (!data) return damaged = true, std::nullopt;
    return b.data().substr(*data, dataSize);
}

bool isExecutableName(const std::wstring& path) {
    static const wchar_t* const kExecutable[] = {L".exe", L".dll", L".com", L".bat", L".cmd", L".scr",
                                                 L".ocx", L".sys", L".cpl", L".msi", L".drv"};
    const std::wstring name = fileNameOf(path);
    for (const wchar_t* extension : kExecutable) {
        const std::size_t length = std::wcslen(extension);
        if (name.size() > length && equalsNoCase(name.substr(name.size() - length), extension)) return true;
    }
    return false;
}

std::wstring withoutTrailingBackslash(std::wstring path) {
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// `path` is `folder` or lies below it, names without case.
bool isAtOrBelow(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty() || !startsWithNoCase(path, folder)) return false;
    return path.size() == folder.size() || path[folder.size()] == L'\\' || folder.back() == L'\\';
}

constexpr KnownFolder kVirtualizedRoots[] = {KnownFolder::ProgramFiles, KnownFolder::ProgramFilesX86,
                                             KnownFolder::ProgramData, KnownFolder::Windows};

}  // namespace

std::optional<ClientImage> readClientImage(const std::string& image) {
    const ImageBytes b(image);
    if (!b.has(0, 0x40) || image[0] != 'M' || image[1] != 'Z') return std::nullopt;
    const std::size_t pe = b.u32(0x3C);
    if (!b.has(pe, 24) || std::memcmp(image.data() + pe, "PE\0\0", 4) != 0) return std::nullopt;
    ClientImage result;
    result.runs32Bit = b.u16(pe + 4) == kMachineI386;
    const std::uint32_t sectionCount = b.u16(pe + 6);
    const std::uint32_t optionalSize = b.u16(pe + 20);
    const std::size_t optional = pe + 24;
    if (sectionCount > kMostSections || !b.has(optional, optionalSize) || optionalSize < 2) return std::nullopt;
    const std::uint32_t magic = b.u16(optional);
    const std::size_t directoryCountAt = optional + (magic == kMagicPe32Plus ? 108 : 92);
    if (magic != kMagicPe32 && magic != kMagicPe32Plus) return std::nullopt;
    // The resource directory is entry 2 of the data directories.
    std::uint32_t resourceRva = 0, resourceSize = 0;
    if (directoryCountAt + 4 <= optional + optionalSize && b.u32(directoryCountAt) > 2 &&
        directoryCountAt + 4 + 3 * 8 <= optional + optionalSize) {
        resourceRva = b.u32(directoryCountAt + 4 + 2 * 8);
        resourceSize = b.u32(directoryCountAt + 4 + 2 * 8 + 4);
    }
    std::vector<SectionMap> sections;
    const std::size_t table = optional + optionalSize;
    if (!b.has(table, static_cast<std::size_t>(sectionCount) * 40)) return std::nullopt;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        const std::size_t s = table + i * 40;
        sections.push_back({b.u32(s + 12), b.u32(s + 8), b.u32(s + 20), b.u32(s + 16)});
    }
    bool damaged = false;
    result.manifest = manifestResource(b, sections, resourceRva, resourceSize, damaged);
    if (damaged) return std::nullopt;
    return result;
}

bool manifestRequestsLevel(const std::string& manifest) {
    static const char kElement[] = "requestedExecutionLevel";
    if (manifest.find(kElement) != std::string::npos) return true;
    // A manifest may be saved as UTF-16.
    std::string wide;
    for (const char* c = kElement; *c; ++c) wide.append({*c, '\0'});
    return manifest.find(wide) != std::string::npos;
}

bool clientIsVirtualized(FileSystem& files, const std::wstring& executable) {
    const std::optional<std::string> bytes = files.readFile(executable);
    if (!bytes || bytes->size() > kMostClientImageBytes) return false;
    const std::optional<ClientImage> image = readClientImage(*bytes);
    if (!image || !image->runs32Bit) return false;
    // An embedded manifest wins over a file beside the executable.
    std::optional<std::string> manifest = image->manifest;
    if (!manifest) manifest = files.readFile(executable + L".manifest");
    return !manifest || !manifestRequestsLevel(*manifest);
}

std::wstring virtualStoreTwin(const std::wstring& localAppData, const std::wstring& fullPath) {
    if (fullPath.size() < 2 || fullPath[1] != L':') return std::wstring();
    std::wstring rest = fullPath.substr(2);
    if (!rest.empty() && rest[0] != L'\\') rest.insert(0, 1, L'\\');
    return withoutTrailingBackslash(withoutTrailingBackslash(localAppData) + L"\\VirtualStore" + rest);
}

bool belowVirtualizedRoot(Process& process, const std::wstring& fullPath) {
    for (KnownFolder root : kVirtualizedRoots) {
        const std::optional<std::wstring> folder = process.knownFolder(root);
        if (folder && !folder->empty() && isAtOrBelow(fullPath, withoutTrailingBackslash(*folder))) return true;
    }
    return false;
}

std::optional<std::wstring> ClientView::twinOf(FileSystem& files, const std::wstring& path) const {
    if (!virtualized() || path.empty() || isExecutableName(path)) return std::nullopt;
    const std::wstring full = files.fullPath(path);
    if (!isAtOrBelow(full, installation_)) return std::nullopt;
    return twin_ + full.substr(installation_.size());
}

std::wstring ClientView::readPath(FileSystem& files, const std::wstring& path) const {
    const auto twin = twinOf(files, path);
    return twin && fileExists(files, *twin) ? *twin : path;
}

bool ClientView::realFolderAccepts(FileSystem& files, const std::wstring& folder) const {
    // A folder not made yet is made where its nearest existing folder lets it.
    std::wstring existing = files.fullPath(folder);
    while (existing.size() > installation_.size() && !fileExists(files, existing)) existing = folderOf(existing);
    return files.folderAcceptsNewFiles(existing);
}

std::wstring ClientView::writePath(FileSystem& files, const std::wstring& path) const {
    const auto twin = twinOf(files, path);
    if (!twin) return path;
    if (fileExists(files, *twin)) return *twin;
    if (realFolderAccepts(files, folderOf(files.fullPath(path)))) return path;
    createDirectoryChain(files, folderOf(*twin));
    return *twin;
}

std::wstring ClientView::clientPathOf(const std::wstring& path) const {
    if (!virtualized() || !isAtOrBelow(path, twin_)) return path;
    return installation_ + path.substr(twin_.size());
}

std::wstring ClientView::writeFolder(FileSystem& files, const std::wstring& folder) const {
    const auto twin = twinOf(files, folder);
    if (!twin || realFolderAccepts(files, folder)) return folder;
    createDirectoryChain(files, *twin);
    return *twin;
}

ClientView decideClientView(Platform& platform, AppState& state) {
    FileSystem& files = platform.files;
    const std::wstring installation = withoutTrailingBackslash(files.fullPath(state.trillianDir.value_or(L"")));
    const std::optional<std::wstring> localAppData = platform.process.knownFolder(KnownFolder::LocalAppData);
    std::wstring twin;
    if (localAppData && !localAppData->empty() && belowVirtualizedRoot(platform.process, installation) &&
        clientIsVirtualized(files, installation + L"\\Trillian.exe"))
        twin = virtualStoreTwin(*localAppData, installation);
    state.viewInstallation = installation;
    state.viewTwin = twin;
    // Only a client that reads the real DTD needs it written there.
    state.needsAdministrator = twin.empty() && !files.folderAcceptsNewFiles(installation + L"\\stixe");
    return clientViewOf(state);
}

}  // namespace swaplin
