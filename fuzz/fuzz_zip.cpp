// Fuzz target: the zip reader and the install of what it reads.
// Input: one byte naming the row it was dropped on (none, or one of the pack
// kinds, by its value), then the archive.
// Rules: every entry the reader unpacks has its declared size and CRC and
// stays within the limits; an install writes nothing outside the pack's
// folder, leaves nothing behind when it refuses, and every file it wrote is
// an entry of the archive with that entry's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/windows_names.h"
#include "catalogue/pack_rules.h"
#include "install/pack_install.h"
#include "install/zip_archive.h"
#include "scratch.h"

namespace {

using namespace swaplin;
namespace fs = std::filesystem;

constexpr wchar_t kTrillian[] = L"C:\\Trillian";

std::optional<PackKind> rowOf(std::uint8_t byte) {
    constexpr std::size_t kinds = std::size(kPackKindRules);
    const std::size_t pick = byte % (kinds + 1);
    if (pick == kinds) return std::nullopt;
    return kPackKindRules[pick].kind;
}

void checkReader(const std::string& archive, const ArchiveDirectory& directory) {
    if (directory.fault != ArchiveFault::None && !directory.entries.empty())
        fuzzing::broken("a refused archive lists no entry");
    if (directory.entries.size() > kMostArchiveEntries) fuzzing::broken("at most 10,000 entries");
    std::uint64_t total = 0;
    for (const ArchiveEntry& entry : directory.entries) {
        std::size_t start = 0;
        for (;;) {
            std::size_t end = entry.name.find(L'\\', start);
            const std::wstring component = entry.name.substr(start, end == std::wstring::npos ? end : end - start);
            if (!isOrdinaryName(component)) fuzzing::broken("every component is an ordinary name", L"", entry.name);
            if (end == std::wstring::npos) break;
            start = end + 1;
        }
        total += entry.size;
        const UnpackedEntry unpacked = unpackEntry(archive, entry);
        if (unpacked.fault == ArchiveFault::None) {
            if (unpacked.bytes.size() != entry.size || crc32Of(unpacked.bytes) != entry.crc)
                fuzzing::broken("an unpacked entry has its declared size and CRC", L"", entry.name);
        } else if (unpacked.detail != entry.shownName || !unpacked.bytes.empty()) {
            fuzzing::broken("an entry that does not unpack names itself and gives no bytes", L"", entry.name);
        }
    }
    if (total > kMostUnpackedBytes) fuzzing::broken("at most 256 MiB declared in all");
}

// The kind folders, where the host keeps them.
std::vector<fs::path> kindFolders(fuzzing::Scratch& scratch) {
    std::vector<fs::path> folders;
    for (const wchar_t* folder : packFolders())
        folders.emplace_back(scratch.host.files.resolve(std::wstring(kTrillian) + L"\\" + folder));
    return folders;
}

// The files and folders below the kind folders.
std::vector<fs::path> everythingInstalled(fuzzing::Scratch& scratch) {
    std::vector<fs::path> found;
    for (const fs::path& folder : kindFolders(scratch))
        for (const auto& entry : fs::recursive_directory_iterator(folder)) found.push_back(entry.path());
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string archive(reinterpret_cast<const char*>(data) + 1, size - 1);
    const ArchiveDirectory directory = readArchiveDirectory(archive);
    checkReader(archive, directory);

    fuzzing::Scratch scratch;
    for (const wchar_t* folder : packFolders()) scratch.makeFolder(std::wstring(kTrillian) + L"\\" + folder);
    scratch.put(L"C:\\Downloads\\Pack.zip", archive);
    const auto outcome =
        installPack(scratch.platform, kTrillian, InstallRequest{L"C:\\Downloads\\Pack.zip", rowOf(data[0]), false});
    const auto written = everythingInstalled(scratch);
    if (!outcome || !*outcome) {
        if (!written.empty()) fuzzing::broken("a refused install leaves nothing behind", L"", host::fromUtf8(written[0]));
        if (outcome && !*outcome) fuzzing::broken("a silent install is never declined");
        if (!outcome && outcome.failure().message.empty()) fuzzing::broken("a refusal says why");
        return 0;
    }
    if (directory.fault != ArchiveFault::None) fuzzing::broken("only an archive the reader accepts is installed");
    const fs::path pack = scratch.host.files.resolve((*outcome)->path);
    std::uint64_t bytesWritten = 0;
    for (const fs::path& path : written) {
        const std::string text = path.string();
        if (text == pack.string()) continue;
        if (text.compare(0, pack.string().size() + 1, pack.string() + "/") != 0)
            fuzzing::broken("nothing is written outside the pack's folder", host::fromUtf8(pack.string()),
                            host::fromUtf8(text));
        if (fs::is_directory(path)) continue;
        std::wstring relative = host::fromUtf8(text.substr(pack.string().size() + 1));
        std::replace(relative.begin(), relative.end(), L'/', L'\\');
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytesWritten += bytes.size();
        bool matched = false;
        for (const ArchiveEntry& entry : directory.entries) {
            const bool named = entry.name == relative ||
                               (entry.name.size() > relative.size() &&
                                entry.name.compare(entry.name.size() - relative.size() - 1, std::wstring::npos,
                                                   L"\\" + relative) == 0);
            if (named && !entry.isFolder && entry.size == bytes.size() && entry.crc == crc32Of(bytes)) matched = true;
        }
        if (!matched) fuzzing::broken("every file written is an entry with its bytes", L"", relative);
    }
    if (bytesWritten > kMostUnpackedBytes) fuzzing::broken("never more than the limit written");
    // Each input starts from an empty installation.
    for (const fs::path& folder : kindFolders(scratch))
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    return 0;
}
