#include "catalogue/pack_scan.h"

#include "catalogue/pack_rules.h"
#include "client/profiles.h"

namespace swaplin {
namespace {

// The kind of the packs of a folder: the first rule that lives there. For
// the plugins folder each pack's desc.txt then says which plugin kind it is.
PackKind folderKindOf(const wchar_t* folder) {
    for (const PackKindRule& rule : kPackKindRules)
        if (std::wstring_view(rule.folder) == folder) return rule.kind;
    return PackKind::Skin;
}

// False when the progress stopped it.
bool scanFolder(Platform& platform, const std::wstring& trillianDir, const wchar_t* folder, Catalogue& catalogue,
                ScanProgress* progress) {
    const PackKind folderKind = folderKindOf(folder);
    const std::wstring folderPrefix = trillianDir + L"\\" + folder + L"\\";
    auto listing = platform.files.listDirectory(folderPrefix + L"*.*");
    if (!listing) return true;
    for (const DirectoryEntry& entry : *listing) {
        if (progress && !progress->nextPack()) return false;
        std::wstring packPath = folderPrefix + entry.name;
        if (!entry.isDirectory) {
            if (folderKind == PackKind::Skin && isSkinArchiveName(entry.name))
                addPackEntry(catalogue.list(PackKind::Skin), skinArchiveDisplayName(entry.name), std::move(packPath));
            continue;
        }
        if (scanPassesOverFolder(folderKind, entry.name)) continue;
        auto description = readDescLines(platform.files, packPath);
        if (!description) continue;
        PackKind kind = folderKind;
        if (isPluginKind(folderKind)) {
            auto plugin = pluginKindOf(description->line2);
            if (!plugin) continue;
            kind = *plugin;
        }
        addPackEntry(catalogue.list(kind), std::move(description->displayName), std::move(packPath));
    }
    return true;
}

}  // namespace

void addPackEntry(CategoryList& list, std::wstring displayText, std::wstring path) {
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    list.addEntry(std::move(displayText), std::move(path));
}

std::optional<std::wstring> scanPacks(Platform& platform, const AppState& state, Catalogue& catalogue,
                                      ScanProgress* progress) {
    const std::wstring trillianDir = state.trillianDir.value_or(std::wstring());
    for (const wchar_t* folder : packFolders())
        if (!scanFolder(platform, trillianDir, folder, catalogue, progress)) return std::nullopt;
    ProfileListing listing = discoverProfiles(platform, state);
    for (Profile& profile : listing.profiles)
        catalogue.list(PackKind::Profile).addEntry(std::move(profile.displayName), std::move(profile.preferencesFolder));
    return listing.activeName;
}

}  // namespace swaplin
