#include "client/virtual_store.h"

#include <cstring>

#include "app/files.h"
#include "app/paths.h"
#include "app/windows_names.h"
#include "platform/pe_image.h"

namespace swaplin {
namespace {

// The manifest Windows reads when it starts a program:
// CREATEPROCESS_MANIFEST_RESOURCE_ID.
constexpr std::uint32_t kManifestId = 1;

bool isExecutableName(const std::wstring& path) {
    static const wchar_t* const kExecutable[] = {L".exe", L".dll", L".com", L".bat", L".cmd", L".scr",
                                                 L".ocx", L".sys", L".cpl", L".msi", L".drv"};
    const std::wstring name = fileNameOf(path);
    for (const wchar_t* extension : kExecutable) {
        const std::size_t length = std::wcslen(extension);
        if (name.size() > length && sameName(std::wstring_view(name).substr(name.size() - length), extension)) return true;
    }
    return false;
}

std::wstring withoutTrailingBackslash(std::wstring path) {
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// `path` is `folder` or lies below it, names compared as Windows compares them.
bool isAtOrBelow(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty() || !startsWithName(path, folder)) return false;
    return path.size() == folder.size() || path[folder.size()] == L'\\' || folder.back() == L'\\';
}

constexpr KnownFolder kVirtualizedRoots[] = {KnownFolder::ProgramFiles, KnownFolder::ProgramFilesX86,
                                             KnownFolder::ProgramData, KnownFolder::Windows};

}  // namespace

std::optional<ClientImage> readClientImage(const std::string& image) {
    const std::optional<PeHeaders> headers = readPeHeaders(image);
    if (!headers) return std::nullopt;
    const ResourceLookup manifest = findResource(image, *headers, kResourceTypeManifest, kManifestId);
    if (manifest.outcome == ResourceLookup::Outcome::Damaged) return std::nullopt;
    ClientImage result;
    result.runs32Bit = headers->machine == kMachineI386;
    if (manifest.outcome == ResourceLookup::Outcome::Found) result.manifest = std::string(manifest.bytes);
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
    // The size is asked first: an image beyond the limit is never read, so
    // a huge file costs neither the time nor the memory.
    const std::optional<std::uint64_t> size = files.fileSize(executable);
    if (!size || *size > kMostClientImageBytes) return false;
    const std::optional<std::string> bytes = files.readFile(executable);
    // It may have grown since its size was asked.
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
