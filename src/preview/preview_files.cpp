#include "preview/preview_files.h"

#include <algorithm>
#include <array>

#include "app/files.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/text.h"
#include "app/windows_names.h"
#include "catalogue/pack_rules.h"
#include "install/zip_archive.h"

namespace swaplin {
namespace {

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

}  // namespace

std::vector<const wchar_t*> previewNames(PackKind kind) {
    std::vector<const wchar_t*> names;
    if (const Preview* preview = previewOf(kind))
        for (const wchar_t* candidate : preview->candidates)
            if (candidate) names.push_back(candidate);
    return names;
}

std::optional<PreviewAction> previewAction(PackKind kind) {
    if (const Preview* preview = previewOf(kind)) return preview->action;
    return std::nullopt;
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
    if (kind == PackKind::Skin && isSkinArchiveName(fileNameOf(folder)))
        return zippedSkinPreview(platform.files, folder);
    const auto file = previewFile(platform.files, kind, folder);
    if (!file) return noPreview();
    if (preview->action == PreviewAction::Play) {
        PanePreview pane;
        pane.shows = PanePreview::Shows::Sound;
        pane.text = kPaneSoundFormat;
        replaceFirst(pane.text, L"%s", fileNameOf(*file));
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

}  // namespace swaplin
