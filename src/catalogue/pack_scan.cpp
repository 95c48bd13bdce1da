#include "catalogue/pack_scan.h"

#include "app/text.h"
#include "app/text_file.h"
#include "client/profiles.h"

namespace swaplin {
namespace {

enum class Source { Plugins, Icons, Interface, Skins };

struct SourceFolder {
    Source source;
    const wchar_t* pattern;  // appended to trillianDir
};

constexpr SourceFolder kSources[] = {
    {Source::Plugins, L"\\stixe\\plugins\\*.*"},
    {Source::Icons, L"\\stixe\\icons\\*.*"},
    {Source::Interface, L"\\stixe\\interface\\*.*"},
    {Source::Skins, L"\\skins\\*.*"},
};

// The text from the last "." on begins with ".tsz" (A-Z without case).
bool hasArchiveExtension(const std::wstring& name) {
    std::size_t dot = name.rfind(L'.');
    return dot != std::wstring::npos && startsWithNoCase(std::wstring_view(name).substr(dot), L".tsz");
}

// Lines 1 and 2 of a pack's desc.txt, line feeds cut; none when it cannot be opened.
std::optional<std::pair<std::wstring, std::wstring>> readDescription(FileSystem& files, const std::wstring& folder) {
    auto reader = openTextForReading(files, folder + L"\\desc.txt");
    if (!reader) return std::nullopt;
    std::wstring name = reader->readLine(kDescLineBuffer).value_or(std::wstring());
    std::wstring kind = reader->readLine(kDescLineBuffer).value_or(std::wstring());
    removeTrailingLineFeed(name);
    removeTrailingLineFeed(kind);
    return std::make_pair(std::move(name), std::move(kind));
}

void scanSource(Platform& platform, const std::wstring& trillianDir, const SourceFolder& source,
                Catalogue& catalogue) {
    const std::wstring pattern = trillianDir + source.pattern;
    auto listing = platform.files.listDirectory(pattern);
    if (!listing) return;
    const std::wstring folderPrefix = pattern.substr(0, pattern.size() - 3);  // without "*.*"
    for (const DirectoryEntry& entry : *listing) {
        std::wstring packPath = folderPrefix + entry.name;
        if (source.source == Source::Skins && !entry.isDirectory) {
            if (!hasArchiveExtension(entry.name)) continue;
            addPackEntry(catalogue.list(PackKind::Skin), entry.name.substr(0, entry.name.rfind(L'.')), std::move(packPath));
            continue;
        }
        if (source.source == Source::Skins &&
            (startsWithNoCase(entry.name, L"skins") || startsWithNoCase(entry.name, L"temp_skins_")))
            continue;
        if ((!entry.name.empty() && entry.name[0] == L'.') || !entry.isDirectory) continue;
        auto description = readDescription(platform.files, packPath);
        if (!description) continue;
        PackKind kind = PackKind::Skin;
        switch (source.source) {
            case Source::Plugins:
                if (startsWithNoCase(description->second, L"emot"))
                    kind = PackKind::Emoticons;
                else if (startsWithNoCase(description->second, L"sounds"))
                    kind = PackKind::Sounds;
                else
                    continue;
                break;
            case Source::Icons: kind = PackKind::Icons; break;
            case Source::Interface: kind = PackKind::Interface; break;
            case Source::Skins: kind = PackKind::Skin; break;
        }
        addPackEntry(catalogue.list(kind), std::move(description->first), std::move(packPath));
    }
}

}  // namespace

void addPackEntry(CategoryList& list, std::wstring displayText, std::wstring path) {
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    list.addEntry(std::move(displayText), std::move(path));
}

std::optional<std::wstring> scanPacks(Platform& platform, const AppState& state, Catalogue& catalogue) {
    const std::wstring trillianDir = state.trillianDir.value_or(std::wstring());
    for (const SourceFolder& source : kSources) scanSource(platform, trillianDir, source, catalogue);
    return discoverProfiles(platform, state, catalogue.list(PackKind::Profile));
}

}  // namespace swaplin
