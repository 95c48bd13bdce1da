#include "ui/previews.h"

#include <array>

#include "app/files.h"
#include "app/messages.h"
#include "app/text.h"
#include "ui/selection_details.h"

namespace swaplin {
namespace {

enum class PreviewAction { Open, Play };

struct Preview {
    PackKind kind;
    PreviewAction action;
    std::array<const wchar_t*, 3> candidates;  // tried in order, the first that exists wins
};

constexpr Preview kPreviews[] = {
    {PackKind::Emoticons, PreviewAction::Open, {L"preview.bmp"}},
    {PackKind::Sounds, PreviewAction::Play, {L"preview.wav", L"trillian-load.wav"}},
    {PackKind::Icons, PreviewAction::Open, {L"preview.png", L"preview.bmp", L"CTact-normal-48.png"}},
    {PackKind::Interface, PreviewAction::Open, {L"preview.png", L"preview.bmp"}},
};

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
    for (const Preview& preview : kPreviews) {
        if (preview.kind != kind) continue;
        auto folder = catalogue.list(kind).selectedPath();
        if (!folder) return;  // an empty list has no pack to show
        for (const wchar_t* candidate : preview.candidates) {
            if (!candidate) break;
            const std::wstring file = *folder + L"\\" + candidate;
            if (!fileExists(platform.files, file)) continue;
            if (preview.action == PreviewAction::Play)
                platform.desktop.playSound(file);
            else
                platform.desktop.shellOpen(file, L"", L"");
            return;
        }
        platform.desktop.messageBox(noPreviewMessage(preview.action), kNoPreviewTitle, MessageBoxButtons::Ok,
                                    MessageBoxIcon::None);
        return;
    }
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
