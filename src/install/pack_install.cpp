#include "install/pack_install.h"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "app/files.h"
#include "app/looks.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/safe_replace.h"
#include "app/text.h"
#include "app/windows_names.h"
#include "catalogue/pack_rules.h"
#include "install/zip_archive.h"

namespace swaplin {
namespace {

// Why an install did not go ahead, before the archive's name is put in front.
Failure refused(std::wstring why) { return Failure{ExitCode::InstallRefused, std::move(why)}; }

// A pack name the client can list and switch to: an ordinary name that the
// DTD's 8-bit text can hold and that the scan does not pass over (it passes
// over folders, not archives, named like its own skins folders).
Status usableName(const std::wstring& name, PackKind kind, bool isFolder = true) {
    const Failure unusable = refused(fillFormat(L"The client cannot use the name \"%s\".", {name}));
    if (!isOrdinaryName(name) || name[0] == L'.' || (isFolder && scanPassesOverFolder(kind, name))) return unusable;
    for (wchar_t c : name)
        if (static_cast<std::uint32_t>(c) > 0xFF) return unusable;
    return {};
}

// Bytes in whole mebibytes: 268435456 as "256 MiB".
std::wstring inMebibytes(std::uint64_t bytes) { return std::to_wstring(bytes >> 20) + L" MiB"; }
static_assert(kMostUnpackedBytes % (1u << 20) == 0, "the limit is said in whole mebibytes");

static_assert(kMostArchiveBytes % (1u << 20) == 0, "the limit is said in whole mebibytes");

// The length of the shortest path Windows refuses: of a file, of a folder.
std::wstring refusedPathLength(bool folder = false) {
    return std::to_wstring((folder ? kMostFolderPathChars : kMostPathChars) + 1);
}

std::wstring archiveRefusal(const ArchiveDirectory& directory) {
    switch (directory.fault) {
        case ArchiveFault::None: return L"";
        case ArchiveFault::Damaged: return fillFormat(L"It is damaged: %s.", {directory.detail});
        case ArchiveFault::TooLarge:
            return fillFormat(L"It is too large: more than %s entries or %s unpacked.",
                              {withThousands(kMostArchiveEntries), inMebibytes(kMostUnpackedBytes)});
        case ArchiveFault::Encrypted: return fillFormat(L"It is encrypted (\"%s\").", {directory.detail});
        case ArchiveFault::Unsupported:
            return fillFormat(L"It is packed with %s, a method other than stored or deflate (\"%s\").",
                              {methodName(directory.method), directory.detail});
        case ArchiveFault::UnsafeEntry: return fillFormat(L"It holds the unsafe entry \"%s\".", {directory.detail});
        case ArchiveFault::Stopped: return L"";  // the directory is read whole: never stopped
    }
    return L"";
}

Failure notEnoughMemory() { return refused(L"There is not enough memory to install it."); }

// An entry that did not unpack to what the archive declares, named as its
// unpacking names it.
Failure notUnpacked(const std::wstring& entryName) {
    return refused(fillFormat(L"It is damaged: the bytes of \"%s\" are not the ones its archive declares.",
                              {entryName}));
}

// ---- folders the program made ----

// Removes a link itself, never what it points at.
void removeLink(FileSystem& files, const std::wstring& path, bool isDirectory) {
    if (isDirectory) files.removeFolder(path);
    else files.deleteFile(path);
}

// Removes a folder the program made, with all it holds; a junction or
// symbolic link inside it goes as a link.
void removeTree(FileSystem& files, const std::wstring& folder) {
    if (auto entries = files.listDirectory(folder + L"\\*.*")) {
        for (const DirectoryEntry& entry : *entries) {
            if (entry.name == L"." || entry.name == L"..") continue;
            const std::wstring path = folder + L"\\" + entry.name;
            if (entry.isReparsePoint) {
                removeLink(files, path, entry.isDirectory);
            } else if (entry.isDirectory) {
                removeTree(files, path);
            } else {
                if (files.isReadOnly(path)) files.setReadOnly(path, false);
                files.deleteFile(path);
            }
        }
    }
    files.removeFolder(folder);
}

// ".SWi" and one to four hex digits: the names of the install's temporary
// folders, and nothing else.
bool isInstallFolderName(const std::wstring& name) {
    const std::size_t prefix = std::char_traits<wchar_t>::length(kInstallFolderPrefix);
    if (name.size() <= prefix || name.size() > prefix + 4 || name.compare(0, prefix, kInstallFolderPrefix) != 0)
        return false;
    for (std::size_t i = prefix; i < name.size(); ++i)
        if (!std::iswxdigit(name[i])) return false;
    return true;
}

// Removes what an interrupted install left in the folder.
void clearInstallLeftovers(FileSystem& files, const std::wstring& folder) {
    auto entries = files.listDirectory(folder + L"\\" + kInstallFolderPrefix + L"*");
    if (!entries) return;
    for (const DirectoryEntry& entry : *entries) {
        if (!entry.isDirectory || !isInstallFolderName(entry.name)) continue;
        if (entry.isReparsePoint) removeLink(files, folder + L"\\" + entry.name, true);
        else removeTree(files, folder + L"\\" + entry.name);
    }
}

std::optional<std::wstring> makeInstallFolder(FileSystem& files, const std::wstring& folder) {
    for (unsigned number = 1; number <= 0xFFFF; ++number) {
        wchar_t hex[8];
        std::swprintf(hex, 8, L"%X", number);
        const std::wstring path = folder + L"\\" + kInstallFolderPrefix + hex;
        const std::uint32_t result = files.createDirectory(path);
        if (result == kErrorSuccess) return path;
        if (result != kErrorAlreadyExists) return std::nullopt;
    }
    return std::nullopt;
}

// The first free name to keep a replaced pack under.
std::wstring asideName(FileSystem& files, const std::wstring& folder, const std::wstring& name) {
    for (int number = 1;; ++number) {
        std::wstring aside = L"." + name + kAsideSuffix + (number > 1 ? std::to_wstring(number) : L"");
        if (!fileExists(files, folder + L"\\" + aside)) return aside;
    }
}

// ---- the pack inside a .zip ----

struct PackInArchive {
    std::wstring folderName;              // what the pack's folder will be called
    std::vector<const ArchiveEntry*> entries;  // the pack's own entries
    std::vector<std::wstring> names;      // their names inside the pack folder
    const ArchiveEntry* description = nullptr;
};

// A desc.txt at the root makes the whole archive the pack, named after the
// archive; otherwise the one top folder that holds a desc.txt is the pack.
Expected<PackInArchive> findPack(const ArchiveDirectory& directory, const std::wstring& archiveName) {
    PackInArchive pack;
    std::vector<std::wstring> candidates;
    for (const ArchiveEntry& entry : directory.entries) {
        if (entry.isFolder) continue;
        const std::wstring folded = foldName(entry.name);
        if (folded == L"DESC.TXT") pack.description = &entry;
        std::size_t cut = folded.find(L'\\');
        if (cut != std::wstring::npos && folded.compare(cut, std::wstring::npos, L"\\DESC.TXT") == 0)
            candidates.push_back(entry.name.substr(0, cut));
    }
    if (pack.description) {
        pack.folderName = withoutExtension(archiveName);
        for (const ArchiveEntry& entry : directory.entries) {
            pack.entries.push_back(&entry);
            pack.names.push_back(entry.name);
        }
        return pack;
    }
    if (candidates.empty()) return refused(L"It is not a pack: there is no desc.txt at its root or in a top folder.");
    if (candidates.size() > 1) {
        std::wstring list;
        for (std::size_t i = 0; i < candidates.size() && i < 5; ++i) list += (i ? L", " : L"") + candidates[i];
        if (candidates.size() > 5) list += L", ...";
        return refused(fillFormat(L"It is not one pack: %s top folders hold a desc.txt (%s).",
                                  {std::to_wstring(candidates.size()), list}));
    }
    pack.folderName = candidates[0];
    const std::wstring top = foldName(pack.folderName);
    for (const ArchiveEntry& entry : directory.entries) {
        const std::wstring folded = foldName(entry.name);
        if (folded == top + L"\\DESC.TXT") pack.description = &entry;
        if (folded.size() > top.size() && folded.compare(0, top.size() + 1, top + L"\\") == 0) {
            pack.entries.push_back(&entry);
            pack.names.push_back(entry.name.substr(top.size() + 1));
        }
    }
    return pack;
}

// What the refusal of a plugin row calls a pack of its kind.
const wchar_t* pluginPackName(PackKind kind) {
    return kind == PackKind::Emoticons ? L"an emoticon pack" : L"a sound pack";
}

// The kind: line 2 naming a plugin kind wins wherever the pack came;
// otherwise the row decides, and the plugin rows take only what they would list.
Expected<PackKind> decideKind(const std::wstring& line2, std::optional<PackKind> row) {
    if (auto plugin = pluginKindOf(line2)) return *plugin;
    if (!row || !ruleOf(*row)) return refused(L"Its kind is unknown: drop it on its row in the window (or press Ctrl+O in that row), or name the row with /as.");
    if (isPluginKind(*row))
        return refused(fillFormat(L"It is not %s: line 2 of its desc.txt does not begin with \"%s\".",
                                  {pluginPackName(*row), ruleOf(*row)->pluginLine}));
    return *row;
}

Failure notWritten(const std::wstring& destination, std::uint32_t systemError) {
    Failure failure = refused(fillFormat(L"It could not be written into %s; nothing was left there.", {destination}));
    failure.systemError = systemError;
    return failure;
}

// An entry whose name the system took for one already unpacked, which the
// names' fold did not see (a short 8.3 name, say).
Failure takenName(const ArchiveEntry& entry) {
    return refused(fillFormat(L"It holds the unsafe entry \"%s\": Windows takes its name for another entry's.",
                              {entry.shownName}));
}

// The name-taken answers of CreateDirectoryW and CreateFileW's CREATE_NEW.
bool nameTaken(std::uint32_t error) { return error == kErrorAlreadyExists || error == kErrorFileExists; }

// How far the unpacking has got, out of the pack's bytes; whether it is to stop.
class UnpackCount {
public:
    UnpackCount(WorkProgress* progress, std::uint64_t total) : progress_(progress), total_(total) {}
    // `bytes` more of the current entry are unpacked: false when the install is to stop.
    bool entryAt(std::uint64_t bytes) {
        if (!progress_ || progress_->advanced(done_ + bytes, total_)) return true;
        stopped_ = true;
        return false;
    }
    bool entryDone(std::uint64_t size) {
        done_ += size;
        return entryAt(0);
    }
    bool stopped() const { return stopped_; }

private:
    WorkProgress* progress_;
    const std::uint64_t total_;
    std::uint64_t done_ = 0;
    bool stopped_ = false;
};

// The bytes of the pack's files together.
std::uint64_t unpackedSize(const PackInArchive& pack) {
    std::uint64_t total = 0;
    for (const ArchiveEntry* entry : pack.entries)
        if (!entry->isFolder) total += entry->size;
    return total;
}

// Unpacks one entry into a new file, written a chunk at a time as it is
// inflated, so that no entry is ever held whole. Fails as not written into
// `destination` where a chunk did not land; stops, successfully, where
// `count` says so.
Status unpackFile(FileSystem& files, const std::string& archive, const ArchiveEntry& entry, const std::wstring& path,
                  const std::wstring& destination, UnpackCount& count) {
    const std::unique_ptr<NewFile> file = files.createNewFileForWriting(path);
    if (!file) return nameTaken(files.lastError()) ? takenName(entry) : notWritten(destination, files.lastError());
    std::optional<std::uint32_t> writeFailure;
    const UnpackSink write = [&](const char* bytes, std::size_t size) {
        if (file->write(bytes, size)) return true;
        writeFailure = files.lastError();
        return false;
    };
    const UnpackProgress progress = [&count](std::uint64_t bytes) { return count.entryAt(bytes); };
    const StreamedEntry streamed = streamEntry(archive, entry, write, progress);
    if (writeFailure) return notWritten(destination, *writeFailure);
    if (streamed.fault == ArchiveFault::Stopped) return {};
    if (streamed.fault != ArchiveFault::None) return notUnpacked(streamed.detail);
    if (!file->close()) return notWritten(destination, files.lastError());
    return {};
}

// Puts every file of the pack on disk (FlushFileBuffers) before its folder
// takes the pack's name: once all are written, so that the system writes
// them out together rather than one by one as they came. Each file is then
// looked at where it landed. Its bytes were checked against the archive's
// CRC-32 on their way into it and the system took every chunk whole, so
// what is left to know is that it stands under its name at its full size.
// Reading each one back whole told nothing more (the system answers from
// what it just took) and read the whole pack a second time.
Status flushAndCheck(FileSystem& files, const PackInArchive& pack, const std::wstring& folder,
                     const std::wstring& destination, UnpackCount& count) {
    for (std::size_t i = 0; i < pack.entries.size(); ++i) {
        const ArchiveEntry& entry = *pack.entries[i];
        if (entry.isFolder) continue;
        const std::wstring path = folder + L"\\" + pack.names[i];
        if (!files.flushFile(path)) return notWritten(destination, files.lastError());
        if (files.fileSize(path) != std::optional<std::uint64_t>(entry.size)) return notWritten(destination, 0);
        if (!count.entryAt(0)) return {};
    }
    return {};
}

// Unpacks the pack's entries into the folder, then flushes and checks
// them; fails as not written into `destination` where a file did not land. Every
// unpacked file and folder is new in the folder: a name the system takes for
// one already there refuses the archive at once. Stops, successfully, where
// `count` says so: the caller then removes the folder.
Status unpackInto(FileSystem& files, const std::string& archive, const PackInArchive& pack, const std::wstring& folder,
                  const std::wstring& destination, UnpackCount& count) {
    std::set<std::wstring> made;  // the folders made so far, folded, inside `folder`
    for (std::size_t i = 0; i < pack.entries.size(); ++i) {
        const ArchiveEntry& entry = *pack.entries[i];
        const std::wstring& name = pack.names[i];
        // Each folder on the way, and the entry itself when it is a folder.
        const std::size_t folderEnd = entry.isFolder ? name.size() : name.rfind(L'\\');
        for (std::size_t cut = name.find(L'\\'); folderEnd != std::wstring::npos; cut = name.find(L'\\', cut + 1)) {
            const std::wstring part = name.substr(0, std::min(cut, folderEnd));
            if (made.insert(foldName(part)).second) {
                const std::uint32_t result = files.createDirectory(folder + L"\\" + part);
                if (nameTaken(result)) return takenName(entry);
                if (result != kErrorSuccess) return notWritten(destination, result);
            }
            if (cut == std::wstring::npos || cut >= folderEnd) break;
        }
        if (entry.isFolder) continue;
        if (Status written = unpackFile(files, archive, entry, folder + L"\\" + name, destination, count);
            !written || count.stopped())
            return written;
        if (!count.entryDone(entry.size)) return {};
    }
    return flushAndCheck(files, pack, folder, destination, count);
}

// ---- both forms ----

struct Placing {
    std::wstring destination;  // the kind's folder
    std::wstring name;         // the pack's name in it
    bool replace = false;      // the user agreed to replace the installed one
    bool existingIsFolder = false;
};

// Is a pack of that name there? Asks in a window run, refuses in a silent
// one. False when the user keeps the installed pack: the install stops.
Expected<bool> settleExisting(Platform& platform, const InstallRequest& request, Placing& placing) {
    auto existing = platform.files.listDirectory(placing.destination + L"\\" + placing.name);
    if (!existing) return true;
    placing.existingIsFolder = existing->front().isDirectory;
    const std::wstring installed = existing->front().name;
    if (!request.mayAskToReplace)
        return refused(fillFormat(L"A pack named \"%s\" is already installed in %s.", {installed, placing.destination}));
    const std::wstring question = fillFormat(kReplaceQuestionFormat, {installed, placing.destination,
                                                                  asideName(platform.files, placing.destination, installed)});
    if (platform.desktop.messageBox(question, kReplaceTitle, MessageBoxButtons::YesNo, MessageBoxIcon::Question) !=
        MessageBoxAnswer::Yes)
        return false;
    placing.name = installed;  // the new pack takes the name as it stands
    placing.replace = true;
    return true;
}

// Moves the installed pack aside; its path, or none when it could not be moved.
std::optional<std::wstring> moveAside(FileSystem& files, const Placing& placing) {
    const std::wstring from = placing.destination + L"\\" + placing.name;
    const std::wstring to = placing.destination + L"\\" + asideName(files, placing.destination, placing.name);
    const bool moved = placing.existingIsFolder ? files.moveFolderNoReplace(from, to) : files.moveFileNoReplace(from, to);
    return moved ? std::optional<std::wstring>(to) : std::nullopt;
}

void moveBack(FileSystem& files, const Placing& placing, const std::wstring& aside) {
    const std::wstring to = placing.destination + L"\\" + placing.name;
    if (placing.existingIsFolder) files.moveFolderNoReplace(aside, to);
    else files.moveFileNoReplace(aside, to);
}


// The temporary folder's name may be longer than the pack's: both must
// fit. A folder's path stays below 248 characters, a file's below 260.
Status fitsInstallation(const PackInArchive& pack, const Placing& placing) {
    const std::size_t longestFolder =
        placing.destination.size() + 1 + std::max<std::size_t>(placing.name.size(), 4 + 4);
    if (longestFolder > kMostFolderPathChars)
        return refused(fillFormat(L"Its folder's path in the installation would be %s characters or longer.",
                                  {refusedPathLength(true)}));
    for (std::size_t i = 0; i < pack.names.size(); ++i) {
        const std::wstring& name = pack.names[i];
        const bool isFolder = pack.entries[i]->isFolder;
        const std::size_t inFolder = isFolder ? name.size() : name.rfind(L'\\');
        const bool folderTooLong = inFolder != std::wstring::npos && longestFolder + 1 + inFolder > kMostFolderPathChars;
        if (folderTooLong || longestFolder + 1 + name.size() > kMostPathChars)
            return refused(fillFormat(L"It holds the unsafe entry \"%s\": the path of %s in the installation would be "
                                      L"%s characters or longer.",
                                      {pack.entries[i]->shownName, folderTooLong ? L"a folder" : L"a file",
                                       refusedPathLength(folderTooLong)}));
    }
    return {};
}

using InstallResult = Expected<std::optional<InstalledPack>>;

InstallResult installSkinArchive(Platform& platform, const std::wstring& trillianDir, const InstallRequest& request,
                                 const std::string& bytes, const ClientView& view, WorkProgress* progress) {
    FileSystem& files = platform.files;
    Placing placing{view.writeFolder(files, packFolder(trillianDir, PackKind::Skin)), fileNameOf(request.archive)};
    if (Status name = usableName(placing.name, PackKind::Skin, false); !name) return name.failure();
    if (placing.destination.size() + 1 + placing.name.size() > kMostPathChars)
        return refused(fillFormat(L"Its path in the installation would be %s characters or longer.", {refusedPathLength()}));
    const Expected<bool> goOn = settleExisting(platform, request, placing);
    if (!goOn) return goOn.failure();
    if (!*goOn) return std::optional<InstalledPack>();
    // The file is placed in one step: a stop is heard before it, or not at all.
    if (progress && !progress->advanced(0, bytes.size())) return std::optional<InstalledPack>();
    createDirectoryChain(files, placing.destination);
    clearLeftovers(files, placing.destination, platform.process.currentTimeSeconds());
    std::optional<std::wstring> aside;
    if (placing.replace && !(aside = moveAside(files, placing)))
        return notWritten(placing.destination, files.lastError());
    const std::wstring target = placing.destination + L"\\" + placing.name;
    if (WriteResult placed = placeFile(files, target, bytes, Placement::KeepExisting); !placed) {
        if (aside) moveBack(files, placing, *aside);
        return notWritten(placing.destination, placed.systemError());
    }
    if (progress) progress->advanced(bytes.size(), bytes.size());
    return std::optional<InstalledPack>(
        InstalledPack{PackKind::Skin, target, skinArchiveDisplayName(placing.name), aside.has_value()});
}

InstallResult installZippedPack(Platform& platform, const std::wstring& trillianDir, const InstallRequest& request,
                                const std::string& bytes, const ArchiveDirectory& directory, const ClientView& view,
                                WorkProgress* progress) {
    FileSystem& files = platform.files;
    auto pack = findPack(directory, fileNameOf(request.archive));
    if (!pack) return pack.failure();
    const UnpackedEntry description = unpackEntry(bytes, *pack->description);
    if (description.fault != ArchiveFault::None) return notUnpacked(description.detail);
    const DescLines lines = readDescLines(description.bytes);
    const Expected<PackKind> kind = decideKind(lines.line2, request.row);
    if (!kind) return kind.failure();
    if (Status name = usableName(pack->folderName, *kind); !name) return name.failure();

    Placing placing{view.writeFolder(files, packFolder(trillianDir, *kind)), pack->folderName};
    if (Status fits = fitsInstallation(*pack, placing); !fits) return fits.failure();

    const Expected<bool> goOn = settleExisting(platform, request, placing);
    if (!goOn) return goOn.failure();
    if (!*goOn) return std::optional<InstalledPack>();
    createDirectoryChain(files, placing.destination);
    clearInstallLeftovers(files, placing.destination);
    auto folder = makeInstallFolder(files, placing.destination);
    if (!folder) return notWritten(placing.destination, files.lastError());
    Status unpacked = Status{};
    UnpackCount count(progress, unpackedSize(*pack));
    try {
        unpacked = unpackInto(files, bytes, *pack, *folder, placing.destination, count);
    } catch (const std::bad_alloc&) {
        unpacked = notEnoughMemory();
    }
    if (!unpacked || count.stopped()) {
        removeTree(files, *folder);
        if (!unpacked) return unpacked.failure();
        return std::optional<InstalledPack>();
    }
    std::optional<std::wstring> aside;
    const std::wstring target = placing.destination + L"\\" + placing.name;
    if ((placing.replace && !(aside = moveAside(files, placing))) || !files.moveFolderNoReplace(*folder, target)) {
        const std::uint32_t why = files.lastError();
        if (aside) moveBack(files, placing, *aside);
        removeTree(files, *folder);
        return notWritten(placing.destination, why);
    }
    return std::optional<InstalledPack>(InstalledPack{*kind, target, lines.displayName, aside.has_value()});
}

using ArchiveResult = Expected<std::optional<InstalledArchive>>;

ArchiveResult onePack(const InstallResult& result) {
    if (!result) return result.failure();
    if (!*result) return std::optional<InstalledArchive>();
    return std::optional<InstalledArchive>(InstalledArchive{{**result}, std::nullopt, std::nullopt});
}

// ---- a look's archive ----

// A look's archive holds its look's file at its root, "<name>.ini", and no
// desc.txt there: a pack's archive never does.
bool isLookArchive(const ArchiveDirectory& directory) {
    bool look = false;
    for (const ArchiveEntry& entry : directory.entries) {
        if (entry.isFolder || entry.name.find(L'\\') != std::wstring::npos) continue;
        const std::wstring folded = foldName(entry.name);
        if (folded == L"DESC.TXT") return false;
        if (folded.size() > 4 && folded.compare(folded.size() - 4, 4, L".INI") == 0) look = true;
    }
    return look;
}

// One of the look archive's packs, as it will be placed.
struct LookArchivePack {
    const PackKindRule* folderRule = nullptr;  // the kind folder it came under (plugins: either plugin kind)
    PackKind kind = PackKind::Skin;
    std::wstring shownPath;                  // "stixe/icons/Blue", for messages
    const ArchiveEntry* skinFile = nullptr;  // a zipped skin: its one entry
    PackInArchive content;                   // a folder pack: its entries, named inside its folder
    std::wstring displayText;
    Placing placing;
    std::optional<std::wstring> temporary;   // where it was unpacked, before it takes its name
};

struct LookArchiveContent {
    std::wstring lookName;
    Look look;
    std::vector<LookArchivePack> packs;
};

Failure notOfTheLayout(const ArchiveEntry& entry) {
    return refused(fillFormat(L"It holds \"%s\", which is no pack of a known kind: a look's archive holds its look "
                              L"and packs under stixe/plugins, stixe/icons, stixe/interface or skins.",
                              {entry.shownName}));
}

// The kind folder an entry lies in, and the rest of its name; none where it lies in none.
const PackKindRule* kindFolderOf(const std::wstring& name, std::wstring& rest) {
    const std::wstring folded = foldName(name);
    for (const PackKindRule& rule : kPackKindRules) {
        const std::wstring folder = foldName(rule.folder);
        if (folded.size() > folder.size() && folded.compare(0, folder.size(), folder) == 0 &&
            folded[folder.size()] == L'\\') {
            rest = name.substr(folder.size() + 1);
            return &rule;
        }
    }
    return nullptr;
}

// Sorts the archive's entries into its look and its packs.
Expected<LookArchiveContent> sortLookArchive(const ArchiveDirectory& directory, const ArchiveEntry*& lookEntry) {
    LookArchiveContent content;
    lookEntry = nullptr;
    for (const ArchiveEntry& entry : directory.entries) {
        const std::wstring folded = foldName(entry.name);
        if (entry.name.find(L'\\') == std::wstring::npos) {
            if (entry.isFolder && (folded == L"STIXE" || folded == L"SKINS")) continue;
            if (entry.isFolder) return notOfTheLayout(entry);
            if (lookEntry)
                return refused(fillFormat(L"It holds two looks, \"%s\" and \"%s\": a look's archive holds one.",
                                          {lookEntry->shownName, entry.shownName}));
            lookEntry = &entry;
            continue;
        }
        if (entry.isFolder && (folded == L"STIXE\\PLUGINS" || folded == L"STIXE\\ICONS" || folded == L"STIXE\\INTERFACE"))
            continue;
        std::wstring rest;
        const PackKindRule* rule = kindFolderOf(entry.name, rest);
        if (!rule) return notOfTheLayout(entry);
        const std::size_t cut = rest.find(L'\\');
        const std::wstring packName = rest.substr(0, cut);
        const bool skinFile = cut == std::wstring::npos && !entry.isFolder;
        if (skinFile && (rule->kind != PackKind::Skin || !isSkinArchiveName(packName))) return notOfTheLayout(entry);
        LookArchivePack* pack = nullptr;
        for (LookArchivePack& known : content.packs)
            if (known.folderRule->folder == rule->folder && sameName(known.placing.name, packName)) pack = &known;
        if (!pack) {
            content.packs.emplace_back();
            pack = &content.packs.back();
            pack->folderRule = rule;
            pack->placing.name = packName;
            pack->content.folderName = packName;
            std::wstring shown = std::wstring(rule->folder) + L"\\" + packName;
            std::replace(shown.begin(), shown.end(), L'\\', L'/');
            pack->shownPath = shown;
        }
        if (skinFile) {
            pack->skinFile = &entry;
            continue;
        }
        if (cut == std::wstring::npos) continue;  // the pack's folder itself
        const std::wstring inside = rest.substr(cut + 1);
        if (foldName(inside) == L"DESC.TXT") pack->content.description = &entry;
        pack->content.entries.push_back(&entry);
        pack->content.names.push_back(inside);
    }
    for (const LookArchivePack& pack : content.packs)
        if (pack.skinFile && !pack.content.entries.empty())
            return refused(fillFormat(L"It holds \"%s\" both as a file and as a folder.", {pack.shownPath}));
    return content;
}

// Whether a name the look asks for is there: an entry whose name equals it
// or, failing that, begins with it, as a look chooses.
bool answersTo(const std::vector<std::wstring>& names, const std::wstring& asked) {
    for (const std::wstring& name : names)
        if (sameName(name, asked) || startsWithNoCase(name, asked)) return true;
    return false;
}

// The whole archive read and checked, before anything is written.
Expected<LookArchiveContent> readLookArchive(Platform& platform, const std::wstring& trillianDir,
                                             const InstallRequest& request, const std::string& bytes,
                                             const ArchiveDirectory& directory, const ClientView& view) {
    const ArchiveEntry* lookEntry = nullptr;
    auto content = sortLookArchive(directory, lookEntry);
    if (!content) return content.failure();
    content->lookName = withoutExtension(lookEntry->name);
    if (const auto problem = lookNameProblem(content->lookName))
        return refused(fillFormat(L"Its look \"%s\" has a name no look can have: %s", {lookEntry->shownName, *problem}));
    // A look's file is a few lines; one of more than 64 KiB is no look.
    const UnpackedEntry lookBytes = lookEntry->size <= (64u << 10) ? unpackEntry(bytes, *lookEntry) : UnpackedEntry{};
    const std::optional<Look> look = lookBytes.fault == ArchiveFault::None ? parseLook(lookBytes.bytes) : std::nullopt;
    if (!look)
        return refused(fillFormat(L"Its look \"%s\" is damaged: it is no settings file with a [Swaplin] section.",
                                  {lookEntry->shownName}));
    content->look = *look;

    std::array<std::vector<std::wstring>, 6> inArchive;
    for (LookArchivePack& pack : content->packs) {
        if (pack.skinFile) {
            pack.kind = PackKind::Skin;
            pack.displayText = skinArchiveDisplayName(pack.placing.name);
            if (Status name = usableName(pack.placing.name, PackKind::Skin, false); !name) return name.failure();
        } else {
            if (!pack.content.description)
                return refused(fillFormat(L"It holds \"%s\", which is no pack: it has no desc.txt.", {pack.shownPath}));
            const UnpackedEntry description = unpackEntry(bytes, *pack.content.description);
            if (description.fault != ArchiveFault::None) return notUnpacked(description.detail);
            const DescLines lines = readDescLines(description.bytes);
            if (isPluginKind(pack.folderRule->kind)) {
                const auto plugin = pluginKindOf(lines.line2);
                if (!plugin)
                    return refused(fillFormat(L"It holds \"%s\", which is neither an emoticon nor a sound pack: line 2 "
                                              L"of its desc.txt says neither.",
                                              {pack.shownPath}));
                pack.kind = *plugin;
            } else {
                pack.kind = pack.folderRule->kind;
            }
            pack.displayText = lines.displayName;
            if (Status name = usableName(pack.placing.name, pack.kind); !name) return name.failure();
        }
        pack.placing.destination = view.writeFolder(platform.files, packFolder(trillianDir, pack.kind));
        if (pack.skinFile) {
            if (pack.placing.destination.size() + 1 + pack.placing.name.size() > kMostPathChars)
                return refused(fillFormat(L"The path of \"%s\" in the installation would be %s characters or longer.",
                                          {pack.shownPath, refusedPathLength()}));
        } else if (Status fits = fitsInstallation(pack.content, pack.placing); !fits) {
            return fits.failure();
        }
        inArchive[rowIndex(pack.kind)].push_back(pack.displayText);
    }
    for (std::size_t i = 0; i < content->packs.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (content->packs[i].kind == content->packs[j].kind &&
                sameName(content->packs[i].placing.name, content->packs[j].placing.name))
                return refused(fillFormat(L"It holds \"%s\" twice.", {content->packs[i].shownPath}));
    // The look may name a pack it does not hold only where the installation has one of that name.
    for (PackKind kind : kLookRows) {
        const auto& asked = content->look.pack(kind);
        if (!asked || answersTo(inArchive[rowIndex(kind)], *asked) || answersTo(request.listedNames[rowIndex(kind)], *asked))
            continue;
        return refused(fillFormat(L"Its look names the %s pack \"%s\", which is neither in it nor installed.",
                                  {rowWord(kind), *asked}));
    }
    return content;
}

// The installed packs and the look of the archive's names: asked about all
// at once in a window run, refused in a silent one. False when the user
// keeps them: nothing is installed.
Expected<bool> settleLookArchiveExisting(Platform& platform, const InstallRequest& request, LookArchiveContent& content,
                                         const std::wstring& lookFile) {
    std::wstring installed;
    for (LookArchivePack& pack : content.packs) {
        auto existing = platform.files.listDirectory(pack.placing.destination + L"\\" + pack.placing.name);
        if (!existing) continue;
        pack.placing.existingIsFolder = existing->front().isDirectory;
        pack.placing.name = existing->front().name;  // the new pack takes the name as it stands
        pack.placing.replace = true;
        installed += fillFormat(L"\n    %s in %s", {pack.placing.name, pack.placing.destination});
    }
    const bool lookTaken = fileExists(platform.files, lookFile);
    if (!request.mayAskToReplace) {
        if (!installed.empty()) return refused(L"These packs are already installed:" + installed);
        if (lookTaken) return refused(fillFormat(L"A look named \"%s\" is saved already.", {content.lookName}));
        return true;
    }
    if (!installed.empty() &&
        platform.desktop.messageBox(fillFormat(kReplacePacksQuestionFormat, {installed}), kReplaceTitle,
                                    MessageBoxButtons::YesNo, MessageBoxIcon::Question) != MessageBoxAnswer::Yes)
        return false;
    if (lookTaken && platform.desktop.messageBox(fillFormat(kLookReplaceFormat, {content.lookName}), kLooksTitle,
                                                 MessageBoxButtons::YesNo, MessageBoxIcon::Question) != MessageBoxAnswer::Yes)
        return false;
    return true;
}

// Takes away what the packs left unpacked and not yet placed.
void removeUnplaced(FileSystem& files, std::vector<LookArchivePack>& packs) {
    for (LookArchivePack& pack : packs) {
        if (!pack.temporary) continue;
        if (pack.skinFile) files.deleteFile(*pack.temporary);
        else removeTree(files, *pack.temporary);
        pack.temporary.reset();
    }
}

// Every pack is unpacked first, each into a temporary place beside its own,
// and checked; only then do they take their names, one after the other: a
// failure or a stop while unpacking leaves nothing, and a kill leaves each
// pack whole or absent.
ArchiveResult installLookArchive(Platform& platform, const std::wstring& trillianDir, const InstallRequest& request,
                                 const std::string& bytes, const ArchiveDirectory& directory, const ClientView& view,
                                 WorkProgress* progress) {
    FileSystem& files = platform.files;
    const std::optional<std::wstring> looks = looksFolder(platform.process);
    if (!looks) return refused(kLooksFolderUnknownMessage);
    auto content = readLookArchive(platform, trillianDir, request, bytes, directory, view);
    if (!content) return content.failure();
    const Expected<bool> goOn = settleLookArchiveExisting(platform, request, *content, lookFilePath(*looks, content->lookName));
    if (!goOn) return goOn.failure();
    if (!*goOn) return std::optional<InstalledArchive>();

    std::uint64_t total = 0;
    for (const LookArchivePack& pack : content->packs)
        total += pack.skinFile ? pack.skinFile->size : unpackedSize(pack.content);
    UnpackCount count(progress, total);
    Status unpacked;
    // The folders whose leftovers are cleared already: an emoticon pack and a
    // sound pack share theirs, and clearing it again would take the first
    // pack's temporary folder for a leftover.
    std::set<std::wstring> cleared;
    try {
        for (LookArchivePack& pack : content->packs) {
            const std::wstring& destination = pack.placing.destination;
            createDirectoryChain(files, destination);
            if (pack.skinFile) {
                clearLeftovers(files, destination, platform.process.currentTimeSeconds());
                const UnpackedEntry skin = unpackEntry(bytes, *pack.skinFile);
                if (skin.fault != ArchiveFault::None) {
                    unpacked = notUnpacked(skin.detail);
                    break;
                }
                std::wstring temporary;
                const WriteResult written =
                    writeTemporaryBeside(files, destination + L"\\" + pack.placing.name, skin.bytes, temporary);
                if (!written) {
                    unpacked = notWritten(destination, written.systemError());
                    break;
                }
                pack.temporary = temporary;
                if (!count.entryDone(pack.skinFile->size)) break;
                continue;
            }
            if (cleared.insert(foldName(destination)).second) clearInstallLeftovers(files, destination);
            pack.temporary = makeInstallFolder(files, destination);
            if (!pack.temporary) {
                unpacked = notWritten(destination, files.lastError());
                break;
            }
            unpacked = unpackInto(files, bytes, pack.content, *pack.temporary, destination, count);
            if (!unpacked || count.stopped()) break;
        }
    } catch (const std::bad_alloc&) {
        unpacked = notEnoughMemory();
    }
    if (!unpacked || count.stopped()) {
        removeUnplaced(files, content->packs);
        if (!unpacked) return unpacked.failure();
        return std::optional<InstalledArchive>();
    }

    InstalledArchive installed;
    for (LookArchivePack& pack : content->packs) {
        std::optional<std::wstring> aside;
        const std::wstring target = pack.placing.destination + L"\\" + pack.placing.name;
        const bool placed = (!pack.placing.replace || (aside = moveAside(files, pack.placing))) &&
                            (pack.skinFile ? files.moveFileNoReplace(*pack.temporary, target)
                                           : files.moveFolderNoReplace(*pack.temporary, target));
        if (!placed) {
            const std::uint32_t why = files.lastError();
            if (aside) moveBack(files, pack.placing, *aside);
            removeUnplaced(files, content->packs);
            return notWritten(pack.placing.destination, why);
        }
        pack.temporary.reset();
        installed.packs.push_back(InstalledPack{pack.kind, target, pack.displayText, aside.has_value()});
    }
    const Status saved = saveLook(files, *looks, content->lookName, content->look, platform.process.currentTimeSeconds());
    if (!saved) installed.lookNotSaved = saved.failure();
    else installed.look = InstalledLook{content->lookName, content->look};
    return std::optional<InstalledArchive>(std::move(installed));
}


// A path that names a device is never opened: reading AUX or CON would wait
// for a device or fail as an unreadable file. An archive over the limit is
// refused before it is read.
ArchiveResult readAndInstall(Platform& platform, const std::wstring& trillianDir, const InstallRequest& request,
                             const ClientView& view, WorkProgress* progress) {
    const std::wstring fileName = fileNameOf(request.archive);
    if (namesDevice(fileName)) return refused(fillFormat(L"\"%s\" names a device, not a file.", {fileName}));
    const Failure tooLarge = refused(fillFormat(L"It is too large: more than %s.", {inMebibytes(kMostArchiveBytes)}));
    if (const auto size = platform.files.fileSize(request.archive); size && *size > kMostArchiveBytes) return tooLarge;
    auto bytes = platform.files.readFile(request.archive);
    if (!bytes) {
        Failure unreadable = refused(L"The file cannot be read.");
        unreadable.systemError = platform.files.lastError();
        return unreadable;
    }
    if (bytes->size() > kMostArchiveBytes) return tooLarge;  // it grew since
    if (progress && !progress->advanced(0, 0)) return std::optional<InstalledArchive>();
    if (isSkinArchiveName(fileName))
        return onePack(installSkinArchive(platform, trillianDir, request, *bytes, view, progress));
    const ArchiveDirectory directory = readArchiveDirectory(*bytes);
    if (directory.fault != ArchiveFault::None) return refused(archiveRefusal(directory));
    if (isLookArchive(directory)) return installLookArchive(platform, trillianDir, request, *bytes, directory, view, progress);
    return onePack(installZippedPack(platform, trillianDir, request, *bytes, directory, view, progress));
}

}  // namespace

Failure installRefused(const std::wstring& archive, const std::wstring& why, std::uint32_t systemError) {
    return Failure{ExitCode::InstallRefused, fillFormat(kInstallRefusedFormat, {archive, why}), systemError};
}

Expected<std::optional<InstalledArchive>> installArchive(Platform& platform, const std::wstring& trillianDir,
                                                         const InstallRequest& request, const ClientView& view,
                                                         WorkProgress* progress) {
    // The archive's bytes are held whole, and a chunk of an entry's: the
    // memory for them may be refused.
    ArchiveResult result = Failure{};
    try {
        result = readAndInstall(platform, trillianDir, request, view, progress);
    } catch (const std::bad_alloc&) {
        result = notEnoughMemory();
    }
    if (!result) return installRefused(request.archive, result.failure().message, result.failure().systemError);
    return result;
}

Expected<std::optional<InstalledPack>> installPack(Platform& platform, const std::wstring& trillianDir,
                                                   const InstallRequest& request, const ClientView& view,
                                                   WorkProgress* progress) {
    const auto result = installArchive(platform, trillianDir, request, view, progress);
    if (!result) return result.failure();
    if (!*result || (*result)->packs.empty()) return std::optional<InstalledPack>();
    return std::optional<InstalledPack>((*result)->packs.front());
}

}  // namespace swaplin
