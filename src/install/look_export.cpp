#include "install/look_export.h"

#include <algorithm>
#include <new>
#include <utility>

#include "app/messages.h"
#include "app/paths.h"
#include "app/safe_replace.h"
#include "app/text.h"
#include "app/windows_names.h"
#include "catalogue/pack_rules.h"
#include "install/zip_archive.h"
#include "install/zip_writer.h"

namespace swaplin {
namespace {

Failure exportFailed(std::wstring message, std::uint32_t systemError = 0) {
    return Failure{ExitCode::ExportFailed, std::move(message), systemError};
}

// What the messages call a pack of each row.
const wchar_t* packWords(PackKind kind) {
    switch (kind) {
        case PackKind::Emoticons: return L"emoticon pack";
        case PackKind::Sounds: return L"sound pack";
        case PackKind::Icons: return L"icon pack";
        case PackKind::Interface: return L"interface pack";
        case PackKind::Skin: return L"skin";
        case PackKind::Profile: break;
    }
    return L"pack";
}

// The archive's folder of a kind's packs, as the installation has it:
// "stixe/icons". The archive names a pack by its kind, wherever the
// catalogue found it (in the installation or in its VirtualStore twin).
std::wstring archiveFolderOf(PackKind kind) {
    std::wstring folder = ruleOf(kind)->folder;
    std::replace(folder.begin(), folder.end(), L'\\', L'/');
    return folder;
}

// Bytes in whole mebibytes: 268435456 as "256 MiB".
std::wstring inMebibytes(std::uint64_t bytes) { return std::to_wstring(bytes >> 20) + L" MiB"; }
static_assert(kMostUnpackedBytes % (1u << 20) == 0, "the limit is said in whole mebibytes");

// One entry of the archive to be: its name there, and the file it is read
// from (none for a folder that holds nothing, which is an entry of its own
// so that the pack arrives whole).
struct PlannedEntry {
    std::wstring name;  // parts joined by "/"
    std::wstring source;
    bool isFolder = false;
};

// The entries of the look's packs, gathered before any file is read: the
// limits are known to hold before the memory for the bytes is asked for.
class Plan {
public:
    explicit Plan(const std::wstring& lookName) : lookName_(lookName) {}

    // A pack's folder whole, or a zipped skin's file.
    Status addPack(FileSystem& files, const LookPack& pack) {
        const std::wstring name = archiveFolderOf(pack.kind) + L"/" + fileNameOf(pack.path);
        const auto self = files.listDirectory(pack.path);
        if (!self) return unreadable(pack.path, files.lastError());
        if (self->front().isDirectory) return addFolder(files, pack.path, name);
        return addFile(files, pack.path, name);
    }

    const std::vector<PlannedEntry>& entries() const { return entries_; }

    Failure tooLarge() const {
        return exportFailed(fillFormat(kLookExportTooLargeFormat, {lookName_, withThousands(kMostArchiveEntries),
                                                                   inMebibytes(kMostUnpackedBytes)}));
    }
    Failure unreadable(const std::wstring& path, std::uint32_t systemError) const {
        return exportFailed(fillFormat(kLookExportUnreadableFormat, {lookName_, path}), systemError);
    }

private:
    // Every file below the folder, each folder's names in order (letters
    // without case, then as written: the order is the same wherever the
    // system lists them from); a folder that holds nothing as itself. A link
    // (a junction, a symbolic link) is refused, never followed: it may lead
    // anywhere, back into the pack too.
    Status addFolder(FileSystem& files, const std::wstring& folder, const std::wstring& name) {
        auto listed = files.listDirectory(folder + L"\\*");
        if (!listed) return unreadable(folder, files.lastError());
        std::vector<std::pair<std::wstring, DirectoryEntry>> inside;
        for (DirectoryEntry& entry : *listed)
            if (entry.name != L"." && entry.name != L"..") inside.emplace_back(foldName(entry.name), std::move(entry));
        std::sort(inside.begin(), inside.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
        });
        if (inside.empty()) return plan({name, L"", true});
        for (const auto& [folded, entry] : inside) {
            const std::wstring path = folder + L"\\" + entry.name;
            if (entry.isReparsePoint)
                return exportFailed(fillFormat(kLookExportLinkFormat, {lookName_, path}));
            Status added = entry.isDirectory ? addFolder(files, path, name + L"/" + entry.name)
                                             : addFile(files, path, name + L"/" + entry.name);
            if (!added) return added;
        }
        return {};
    }

    // A file whose size is known counts toward the limit at once, so that
    // a pack far too large is refused before anything of it is read; one
    // whose size is not known is refused when it cannot be read.
    Status addFile(FileSystem& files, const std::wstring& path, const std::wstring& name) {
        if (const auto size = files.fileSize(path)) {
            if (*size > kMostUnpackedBytes - bytes_) return tooLarge();
            bytes_ += *size;
        }
        return plan({name, path, false});
    }

    // The look's own file is an entry too, beside the packs' entries.
    Status plan(PlannedEntry entry) {
        if (1 + entries_.size() + 1 > kMostArchiveEntries) return tooLarge();
        entries_.push_back(std::move(entry));
        return {};
    }

    const std::wstring& lookName_;
    std::vector<PlannedEntry> entries_;
    std::uint64_t bytes_ = 0;
};

// The failure of an entry the writer did not take.
Failure notAdded(const Plan& plan, ZipAddFault fault, const std::wstring& lookName, const PlannedEntry& entry) {
    switch (fault) {
        case ZipAddFault::None: break;
        case ZipAddFault::TooLarge: return plan.tooLarge();
        case ZipAddFault::BadName: {
            const std::wstring& named = entry.source.empty() ? entry.name : entry.source;
            return exportFailed(fillFormat(kLookExportBadNameFormat, {lookName, named}));
        }
        case ZipAddFault::NameTaken:
            return exportFailed(fillFormat(kLookExportNameTakenFormat, {lookName, entry.name}));
    }
    return plan.tooLarge();
}

// The missing packs, one a line; empty when every pack is there.
std::wstring missingPacks(const std::vector<LookPack>& packs) {
    std::wstring lines;
    for (const LookPack& pack : packs)
        if (pack.path.empty()) {
            if (!lines.empty()) lines += L"\n";
            lines += fillFormat(kLookExportPackFormat, {packWords(pack.kind), pack.name});
        }
    return lines;
}

// The archive's bytes: the look's file, then each pack's entries.
Expected<std::string> writeArchive(FileSystem& files, const Plan& plan, const std::wstring& lookName,
                                   const Look& look) {
    ZipWriter writer;
    const PlannedEntry lookEntry{lookName + L".ini", L"", false};
    if (ZipAddFault fault = writer.addFile(lookEntry.name, lookFileBytes(look)); fault != ZipAddFault::None)
        return notAdded(plan, fault, lookName, lookEntry);
    for (const PlannedEntry& entry : plan.entries()) {
        ZipAddFault fault = ZipAddFault::None;
        if (entry.isFolder) {
            fault = writer.addFolder(entry.name);
        } else {
            const std::optional<std::string> bytes = files.readFile(entry.source);
            if (!bytes) return plan.unreadable(entry.source, files.lastError());
            fault = writer.addFile(entry.name, *bytes);
        }
        if (fault != ZipAddFault::None) return notAdded(plan, fault, lookName, entry);
    }
    return writer.finish();
}

Status exportArchive(Platform& platform, const Catalogue& catalogue, const std::wstring& lookName, const Look& look,
                     const std::wstring& file) {
    FileSystem& files = platform.files;
    if (const auto problem = lookNameProblem(lookName))
        return exportFailed(fillFormat(kLookNameRefusedFormat, {lookName, *problem}));
    const std::wstring target = files.fullPath(file);
    if (namesDevice(fileNameOf(target))) return exportFailed(fillFormat(kLookExportDeviceFormat, {target}));

    const std::vector<LookPack> packs = packsOfLook(catalogue, look);
    if (const std::wstring missing = missingPacks(packs); !missing.empty())
        return exportFailed(fillFormat(kLookExportMissingFormat, {lookName, missing}));
    Plan plan(lookName);
    for (const LookPack& pack : packs)
        if (Status added = plan.addPack(files, pack); !added) return added;
    Expected<std::string> archive = writeArchive(files, plan, lookName, look);
    if (!archive) return archive.failure();

    // What a killed export left in the folder goes first, as with every
    // safe write; then the archive, whole, or nothing under its name.
    clearLeftovers(files, folderOf(target), platform.process.currentTimeSeconds());
    if (const WriteResult written = placeFile(files, target, *archive, Placement::Replace); !written)
        return exportFailed(fillFormat(kLookExportNotWrittenFormat, {target}), written.systemError());
    return {};
}

}  // namespace

std::vector<LookPack> packsOfLook(const Catalogue& catalogue, const Look& look) {
    std::vector<LookPack> packs;
    for (PackKind kind : kLookRows) {
        const auto& name = look.pack(kind);
        if (!name || name->empty()) continue;
        const CategoryList& list = catalogue.list(kind);
        const PackEntry* entry = list.entryAt(list.findByName(*name));
        packs.push_back(LookPack{kind, *name, entry ? entry->path : std::wstring()});
    }
    return packs;
}

Status exportLookArchive(Platform& platform, const Catalogue& catalogue, const std::wstring& lookName, const Look& look,
                         const std::wstring& file) {
    // The archive is held whole, and one file of a pack at a time: the
    // memory for them may be refused.
    try {
        return exportArchive(platform, catalogue, lookName, look, file);
    } catch (const std::bad_alloc&) {
        return exportFailed(fillFormat(kLookExportNoMemoryFormat, {lookName}));
    }
}

}  // namespace swaplin
