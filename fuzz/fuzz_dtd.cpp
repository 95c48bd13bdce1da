// Fuzz target: the client's DTD as the entity reader reads it and the
// rewrite rebuilds it. Everything the rewrite does not switch must survive it
// unchanged, what it switches must name the selected pack, comments must stay
// balanced (support/dtd_invariants.h), and a second rewrite of the rewritten
// file with the same selection must give the same bytes, on every input.
// Input: the selected packs' folder names, one a line, in the order
// emoticons, sounds, icons, interface (an empty line selects nothing in
// that row); a byte 0; the DTD's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "app/text_file.h"
#include "apply/dtd_rewriter.h"
#include "catalogue/dtd_reader.h"
#include "catalogue/pack_rules.h"
#include "scratch.h"
#include "support/dtd_invariants.h"

namespace {

using namespace swaplin;

// Which files the rewrite finds: a pack holds main.dtd when its name has an
// even length and Settings.ini when the length is a multiple of three; the
// installation's IconpackEntities.dtd is there when `iconEntities` is set.
struct DecidedFiles final : FileSystem {
    bool iconEntities = false;

    std::wstring fullPath(const std::wstring& path) override { return path; }
    bool firstEntryExists(const std::wstring& pattern) override {
        const std::size_t cut = pattern.rfind(L'\\');
        const std::wstring file = pattern.substr(cut + 1);
        const std::wstring folder = pattern.substr(0, cut);
        const std::size_t length = folder.size() - folder.rfind(L'\\') - 1;
        if (equalsNoCase(file, L"IconpackEntities.dtd")) return iconEntities;
        if (equalsNoCase(file, L"main.dtd")) return length % 2 == 0;
        if (equalsNoCase(file, L"Settings.ini")) return length % 3 == 0;
        return false;
    }
    std::optional<std::vector<DirectoryEntry>> listDirectory(const std::wstring&) override { return {}; }
    std::uint32_t createDirectory(const std::wstring&) override { return kErrorAccessDenied; }
    std::optional<FileVersion> productVersion(const std::wstring&) override { return {}; }
    std::optional<std::string> readFile(const std::wstring&) override { return {}; }
    bool writeFile(const std::wstring&, const std::string&) override { return false; }
    bool createNewFile(const std::wstring&, const std::string&) override { return false; }
    std::unique_ptr<NewFile> createNewFileForWriting(const std::wstring&) override { return nullptr; }
    std::optional<std::uint64_t> fileSize(const std::wstring&) override { return {}; }
    bool copyFile(const std::wstring&, const std::wstring&, bool) override { return false; }
    bool replaceFile(const std::wstring&, const std::wstring&) override { return false; }
    bool deleteFile(const std::wstring&) override { return false; }
    bool moveToRecycleBin(const std::wstring&) override { return false; }
    std::optional<std::wstring> createTemporaryFile(const std::wstring&, const std::wstring&) override { return {}; }
    bool moveFileNoReplace(const std::wstring&, const std::wstring&) override { return false; }
    bool flushFile(const std::wstring&) override { return false; }
    bool createHardLink(const std::wstring&, const std::wstring&) override { return false; }
    bool openToRename(const std::wstring&) override { return false; }
    std::uint32_t lastError() override { return kErrorAccessDenied; }
    bool isReadOnly(const std::wstring&) override { return false; }
    bool setReadOnly(const std::wstring&, bool) override { return false; }
    std::optional<std::int64_t> lastWriteTimeSeconds(const std::wstring&) override { return {}; }
    std::wstring windowsDirectory() override { return L"C:\\windows"; }
    bool moveFolderNoReplace(const std::wstring&, const std::wstring&) override { return false; }
    bool removeFolder(const std::wstring&) override { return false; }
    bool folderAcceptsNewFiles(const std::wstring&) override { return false; }
};

std::optional<std::wstring> packPath(const std::string& name, PackKind kind) {
    if (name.empty()) return std::nullopt;
    return packFolder(L"C:\\Trillian", kind) + L"\\" + fuzzing::folderName(name, L"Pack");
}

// The rows the rewrite switches, as the checker of what survives takes them.
testing::DtdSwitch switchedRows(const SelectedPacks& packs, const std::wstring& trillianDir) {
    auto relative = [&](const std::optional<std::wstring>& pack) -> std::optional<std::string> {
        std::string bytes;
        // Folder names made by fuzzing::folderName are 8-bit, so they always fit.
        if (!pack || !narrowLatin1(relativePackPath(*pack, trillianDir), bytes)) return std::nullopt;
        return bytes;
    };
    return {relative(packs.emoticons), relative(packs.sounds), relative(packs.icons), relative(packs.interface)};
}

// A second rewrite that may differ by the program's rule, not by a fault:
// the default icon line that a rewrite appends to a file without one names
// the default pack, not the one selected, and the next rewrite replaces it
// by the selected one.
bool changesByRule(const SelectedPacks& packs, const std::string& once) {
    const std::string appendedIcons = "\r\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\r\n";
    return packs.icons && once.size() >= appendedIcons.size() &&
           once.compare(once.size() - appendedIcons.size(), appendedIcons.size(), appendedIcons) == 0;
}

// The first line in which two rewrites differ, from each.
std::pair<std::wstring, std::wstring> firstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t line = a.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t begin = line == std::string::npos || at == 0 ? 0 : line + 1;
    auto lineAt = [begin](const std::string& text) {
        return widenLatin1(text.substr(begin, text.find('\n', begin) - begin));
    };
    return {lineAt(a), lineAt(b)};
}

void readAll(const std::string& dtd) {
    DtdEntityReader reader{TextFileReader(dtd)};
    for (const wchar_t* name : {L"INTERFACE", L"Emoticons", L"Sounds", L"ICONS", L"Emoticons"})
        reader.readEntityValue(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzzing::splitParts(std::string(reinterpret_cast<const char*>(data), size), '\0', 2);
    const auto names = fuzzing::splitParts(parts[0], '\n', 4);
    const std::string& dtd = parts[1];
    readAll(dtd);

    DecidedFiles files;
    files.iconEntities = size % 2 == 1;
    AppState state;
    state.trillianDir = L"C:\\Trillian";
    state.clientVersion.mostSignificant = (size % 3 == 0 ? 2u : 3u) << 16;
    SelectedPacks packs{packPath(names[0], PackKind::Emoticons), packPath(names[1], PackKind::Sounds),
                        packPath(names[2], PackKind::Icons), packPath(names[3], PackKind::Interface)};
    const std::string once = rebuildClientDtd(files, state, packs, dtd);
    readAll(once);
    if (const auto faults = testing::checkDtdRewrite(dtd, once, switchedRows(packs, *state.trillianDir));
        !faults.empty())
        fuzzing::broken("what the rewrite does not switch survives it", {}, widenLatin1(faults.front()));
    // A second rewrite with the same selection changes nothing; where the
    // first appended the default icon line, the second switches it and the
    // third changes nothing.
    std::string settled = once;
    std::string again = rebuildClientDtd(files, state, packs, settled);
    if (again != settled && changesByRule(packs, settled)) {
        // Everything before the default icon line's entity stays.
        const std::size_t kept = settled.rfind("\r\n\t<!ENTITY ICONS") + 2;
        if (again.compare(0, kept, settled, 0, kept) != 0) {
            const auto [first, second] = firstDifference(settled, again);
            fuzzing::broken("a second rewrite switches only the default icon line", first, second);
        }
        settled = again;
        again = rebuildClientDtd(files, state, packs, settled);
    }
    if (again != settled) {
        const auto [first, second] = firstDifference(settled, again);
        fuzzing::broken("a second rewrite with the same selection changes nothing", first, second);
    }
    return 0;
}
