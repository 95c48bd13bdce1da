#include "ui/row_buttons.h"

#include "app/files.h"
#include "app/messages.h"
#include "app/text.h"
#include "preview/preview_files.h"
#include "ui/selection_details.h"

namespace swaplin {
namespace {

const wchar_t* noPreviewMessage(PreviewAction action) {
    return action == PreviewAction::Play ? L"No preview to play" : L"No preview to display";
}

constexpr wchar_t kStixeStudioProgram[] = L"studio.exe";

// Parameters of the programs started, "%s" standing for the pack's or skin's path.
constexpr wchar_t kTuneforgeParameters[] = L"\"%s\" /ini \"plugin.ini\"";
constexpr wchar_t kStixeStudioParameters[] = L"/open \"%s\"";

std::wstring withPath(const wchar_t* format, const std::wstring& path) {
    std::wstring text = format;
    replaceFirst(text, L"%s", path);
    return text;
}

}  // namespace

void previewPack(Platform& platform, const Catalogue& catalogue, PackKind kind) {
    const auto action = previewAction(kind);
    if (!action || *action == PreviewAction::PaneOnly) return;
    auto folder = catalogue.list(kind).selectedPath();
    if (!folder) return;  // an empty list has no pack to show
    if (const auto file = previewFile(platform.files, kind, *folder)) {
        if (*action == PreviewAction::Play)
            platform.desktop.playSound(*file);
        else
            platform.desktop.shellOpen(*file, L"", L"");
        return;
    }
    platform.desktop.messageBox(noPreviewMessage(*action), kNoPreviewTitle, MessageBoxButtons::Ok,
                                MessageBoxIcon::None);
}

void configurePack(Platform& platform, const AppState& state, const Catalogue& catalogue, PackKind kind) {
    auto folder = catalogue.list(kind).selectedPath();
    if (!folder) return;
    const std::wstring shortcut = tuneforgeShortcut(state);
    // Only the shortcut is tested here: it may have gone since the button showed.
    if (!fileExists(platform.files, shortcut)) return;
    platform.desktop.shellOpen(shortcut, withPath(kTuneforgeParameters, *folder), *folder);
}

void startSkinTool(Platform& platform, const AppState& state, const Catalogue& catalogue) {
    auto skin = catalogue.list(PackKind::Skin).selectedPath();
    if (!skin || !state.skinToolPath || state.skinToolPath->empty()) return;
    const std::wstring& tool = *state.skinToolPath;
    // Stixe Studio opens the skin it is given; any other tool works on its working folder.
    if (tool.find(kStixeStudioProgram) != std::wstring::npos)
        platform.desktop.shellOpen(tool, withPath(kStixeStudioParameters, *skin), L"");
    else
        platform.desktop.shellOpen(tool, L"", *skin);
}

}  // namespace swaplin
