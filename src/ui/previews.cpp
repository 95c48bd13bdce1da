#include "ui/previews.h"

#include <algorithm>
#include <array>

#include "app/files.h"
#include "app/messages.h"
#include "app/text.h"
#include "app/windows_names.h"
#include "catalogue/pack_rules.h"
#include "install/zip_archive.h"
#include "ui/selection_details.h"

namespace swaplin {
namespace {

// What the row's preview button does with the file: opens it, plays it, or
// nothing (the Skin row's button starts the skin's tool; its preview file
// is for the pane alone).
enum class PreviewAction { Open, Play, PaneOnly };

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
    {PackKind::Skin, PreviewAction::PaneOnly, {L"preview.png", L"preview.bmp", L"preview.jpg"}},
};

const Preview* previewOf(PackKind kind) {
    for (const Preview& preview : kPreviews)
        if (preview.kind == kind) return &preview;
    return nullptr;
}

PanePreview noPreview() {
    PanePreview pane;
    pane.text = kPaneNoPreview;
    return pane;
}

PanePreview picture(std::string bytes, std::wstring source) {
    PanePreview pane;
    pane.shows = PanePreview::Shows::Picture;
    pane.bytes = std::move(bytes);
    pane.source = std::move(source);
    return pane;
}

// The part of `path` after its last backslash.
std::wstring lastComponent(const std::wstring& path) {
    const std::size_t cut = path.rfind(L'\\');
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// A zipped skin's preview: the first of the names at the archive's root, or,
// when the root has none, in the archive's one top folder. Only the
// directory and that one entry are decoded; nothing is written.
PanePreview zippedSkinPreview(FileSystem& files, const std::wstring& archivePath) {
    const auto size = files.fileSize(archivePath);
    if (!size || *size > kMostArchiveBytes) return noPreview();
    const auto archive = files.readFile(archivePath);
    if (!archive) return noPreview();
    const ArchiveDirectory directory = readArchiveDirectory(*archive);
    if (directory.fault != ArchiveFault::None) return noPreview();

    // The top folders: folder entries at the root, and the first component
    // of every longer name (an archive need not list its folders).
    std::vector<std::wstring> topFolders;
    for (const ArchiveEntry& entry : directory.entries) {
        const std::size_t cut = entry.name.find(L'\\');
        std::wstring top = cut != std::wstring::npos ? entry.name.substr(0, cut)
                           : entry.isFolder          ? entry.name
                                                     : std::wstring();
        if (top.empty()) continue;
        top = foldName(top);
        if (std::find(topFolders.begin(), topFolders.end(), top) == topFolders.end()) topFolders.push_back(top);
    }
    std::vector<std::wstring> places{L""};
    if (topFolders.size() == 1) places.push_back(topFolders[0] + L"\\");

    for (const std::wstring& place : places) {
        for (const wchar_t* candidate : previewOf(PackKind::Skin)->candidates) {
            if (!candidate) break;
            const std::wstring wanted = place + foldName(candidate);
            for (const ArchiveEntry& entry : directory.entries) {
                if (entry.isFolder || foldName(entry.name) != wanted) continue;
                // The first name that is there decides, readable or not.
                if (entry.size > kMostPreviewBytes) return noPreview();
                UnpackedEntry unpacked = unpackEntry(*archive, entry);
                if (unpacked.fault != ArchiveFault::None) return noPreview();
                return picture(std::move(unpacked.bytes), archivePath + L"|" + entry.name);
            }
        }
    }
    return noPreview();
}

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

std::vector<const wchar_t*> previewNames(PackKind kind) {
    std::vector<const wchar_t*> names;
    if (const Preview* preview = previewOf(kind))
        for (const wchar_t* candidate : preview->candidates)
            if (candidate) names.push_back(candidate);
    return names;
}

std::optional<std::wstring> previewFile(FileSystem& files, PackKind kind, const std::wstring& folder) {
    for (const wchar_t* candidate : previewNames(kind)) {
        std::wstring file = folder + L"\\" + candidate;
        if (fileExists(files, file)) return file;
    }
    return std::nullopt;
}

PanePreview panePreview(Platform& platform, const Catalogue& catalogue, PackKind kind) {
    const auto folder = catalogue.list(kind).selectedPath();
    if (!folder) return noPreview();
    return panePreview(platform, kind, *folder);
}

PanePreview panePreview(Platform& platform, PackKind kind, const std::wstring& folder) {
    const Preview* preview = previewOf(kind);
    if (!preview) return noPreview();
    if (kind == PackKind::Skin && isSkinArchiveName(lastComponent(folder)))
        return zippedSkinPreview(platform.files, folder);
    const auto file = previewFile(platform.files, kind, folder);
    if (!file) return noPreview();
    if (preview->action == PreviewAction::Play) {
        PanePreview pane;
        pane.shows = PanePreview::Shows::Sound;
        pane.text = withPath(kPaneSoundFormat, lastComponent(*file));
        pane.source = *file;
        return pane;
    }
    // The first name that is there decides, as for the button: a folder by
    // that name, an unreadable or an oversized file is no preview.
    const auto size = platform.files.fileSize(*file);
    if (!size || *size > kMostPreviewBytes) return noPreview();
    auto bytes = platform.files.readFile(*file);
    if (!bytes || bytes->size() > kMostPreviewBytes) return noPreview();
    return picture(std::move(*bytes), *file);
}

void previewPack(Platform& platform, const Catalogue& catalogue, PackKind kind) {
    const Preview* preview = previewOf(kind);
    if (!preview || preview->action == PreviewAction::PaneOnly) return;
    auto folder = catalogue.list(kind).selectedPath();
    if (!folder) return;  // an empty list has no pack to show
    if (const auto file = previewFile(platform.files, kind, *folder)) {
        if (preview->action == PreviewAction::Play)
            platform.desktop.playSound(*file);
        else
            platform.desktop.shellOpen(*file, L"", L"");
        return;
    }
    platform.desktop.messageBox(noPreviewMessage(preview->action), kNoPreviewTitle, MessageBoxButtons::Ok,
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
