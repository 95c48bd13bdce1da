#include "ui/selection_details.h"

#include "app/files.h"
#include "app/ini.h"
#include "app/messages.h"
#include "app/text.h"
#include "catalogue/desc_details.h"
#include "catalogue/initial_selection.h"
#include "catalogue/pack_rules.h"

namespace swaplin {
namespace {

// Where the tip of an Emoticons, Sounds, Icons or Interface row comes from.
enum class TipSource {
    PluginIni,  // the kind of pack, then plugin.ini's Description on a line of its own
    DescFile,   // the description in desc.txt
};

struct PackRow {
    PackKind kind;
    TipSource source;
    const wchar_t* kindText;  // the tip's first line (PluginIni rows)
    std::optional<std::wstring> AppState::*tip;
};

constexpr PackRow kPackRows[] = {
    {PackKind::Emoticons, TipSource::PluginIni, L"Emoticon pack", &AppState::emoticonsTip},
    {PackKind::Sounds, TipSource::PluginIni, L"Sound pack", &AppState::soundsTip},
    {PackKind::Icons, TipSource::DescFile, nullptr, &AppState::iconsTip},
    {PackKind::Interface, TipSource::DescFile, nullptr, &AppState::interfaceTip},
};


// A Configure button always goes with the narrow list, its absence with the wide one.
void showConfigure(View& view, PackKind kind, bool shown) {
    view.showControl(configureId(kind), shown);
    view.setListSize(kind, shown ? control::kNarrowSize : control::kWideSize);
}

std::wstring packTip(Platform& platform, const PackRow& row, const std::wstring& folder) {
    if (row.source == TipSource::DescFile) {
        auto details = readDescDetails(platform.files, folder + L"\\desc.txt");
        return details ? details->description : std::wstring();
    }
    const std::wstring description =
        readIniTextWhole(platform.profiles, folder + L"\\plugin.ini", L"Plugin", L"Description", L"", 256, 256);
    return description.empty() ? row.kindText : row.kindText + (L"\n" + description);
}

// The program a skin is configured with, and the caption of its button.
struct SkinTool {
    const wchar_t* caption;
    std::wstring path;
};

// The tool table, first match wins; none: the skin has no tool.
std::optional<SkinTool> chooseSkinTool(Platform& platform, const AppState& state, const std::wstring& folder,
                                       const std::wstring& toolLine) {
    const bool configurable =
        !readIniText(platform.profiles, folder + L"\\tuneforge.ini", L"Tuneforge", L"ShortName", L"", 128).empty();
    const std::wstring shortcut = tuneforgeShortcut(state);
    if (configurable && fileExists(platform.files, shortcut)) return SkinTool{L"Configure", shortcut};
    if (equalsNoCase(toolLine, L"stixe")) {
        auto studio = findStixeStudio(platform);
        if (!studio) return std::nullopt;
        return SkinTool{L"Stixe Studio", *studio};
    }
    if (toolLine.size() >= 2) return SkinTool{L"Configure", toolLine};
    return std::nullopt;
}

}  // namespace

std::wstring tuneforgeShortcut(const AppState& state) {
    return packFolder(state.trillianDir.value_or(std::wstring()), PackKind::Skin) + L"\\Tuneforge.lnk";
}

std::optional<std::wstring> findStixeStudio(Platform& platform) {
    auto folder = platform.registry.readString(RegistryRoot::CurrentUser, L"Software\\Stixe Studio", L"",
                                               RegistryView::Default);
    if (!folder || folder->empty()) return std::nullopt;
    const std::wstring program = *folder + L"\\studio.exe";
    if (!fileExists(platform.files, program)) return std::nullopt;
    return program;
}

void packRowChanged(Platform& platform, AppState& state, const Catalogue& catalogue, View& view, PackKind kind) {
    for (const PackRow& row : kPackRows) {
        if (row.kind != kind) continue;
        auto folder = catalogue.list(kind).selectedPath();
        if (!folder) {
            // An empty list: nothing to configure or describe.
            showConfigure(view, kind, false);
            state.*row.tip = std::wstring();
            return;
        }
        const bool enhanced =
            readIniInt(platform.profiles, *folder + L"\\plugin.ini", L"Plugin", L"TuneforgeEnhanced", 0) != 0;
        showConfigure(view, kind, enhanced && fileExists(platform.files, tuneforgeShortcut(state)));
        state.*row.tip = packTip(platform, row, *folder);
        return;
    }
}

void skinRowChanged(Platform& platform, AppState& state, const Catalogue& catalogue, View& view) {
    state.skinTip.reset();
    auto folder = catalogue.list(PackKind::Skin).selectedPath();
    if (!folder) {
        showConfigure(view, PackKind::Skin, false);
        state.skinTip = std::wstring();
        return;
    }
    // An archive, or a folder named like one (old.tsz.backup): nothing can be read inside.
    if (detailsSeeZippedSkin(*folder)) {
        state.skinTip = kZippedSkinTip;
        showConfigure(view, PackKind::Skin, false);
        return;
    }
    std::wstring toolLine;
    if (auto details = readDescDetails(platform.files, *folder + L"\\desc.txt")) {
        state.skinTip = details->description;
        toolLine = details->toolLine;
    }
    auto tool = chooseSkinTool(platform, state, *folder, toolLine);
    if (tool) {
        view.setControlText(configureId(PackKind::Skin), tool->caption);
        // Kept when a later skin has no tool: the Skin buttons still start this one.
        state.skinToolPath = tool->path;
    }
    showConfigure(view, PackKind::Skin, tool.has_value());
    if (!state.skinTip) state.skinTip = std::wstring();
}

void profileChanged(Platform& platform, const AppState& state, Catalogue& catalogue, View& view) {
    // A skin asked for at launch stays, whatever profile is chosen.
    if (state.status(PackKind::Skin) == RowStatus::Requested) return;
    auto preferences = catalogue.list(PackKind::Profile).selectedPath();
    if (!preferences) return;
    auto skinName = currentSkinText(platform, *preferences);
    if (!skinName) return;
    CategoryList& skins = catalogue.list(PackKind::Skin);
    if (skins.selectByText(*skinName) >= 0) view.setListSelection(PackKind::Skin, skins.selectedIndex());
}

}  // namespace swaplin
