// Where a pack keeps its preview, and reading it for the window's preview
// pane. A preview comes from the internet with its pack: every read here is
// bounded, and a file that is missing, damaged or too large is simply no
// preview, never a message box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"

namespace swaplin {

// What a row's preview button does with the pack's preview file: opens it,
// plays it, or nothing (the Skin row's button starts the skin's tool; its
// preview file is for the pane alone).
enum class PreviewAction { Open, Play, PaneOnly };

// The names a row's preview may have, in the order they are tried (empty
// for the Profile row): Emoticons preview.bmp; Sounds preview.wav,
// trillian-load.wav; Icons preview.png, preview.bmp, CTact-normal-48.png;
// Interface preview.png, preview.bmp; Skin preview.png, preview.bmp,
// preview.jpg.
std::vector<const wchar_t*> previewNames(PackKind kind);
// What the row's preview button does; nothing for the Profile row.
std::optional<PreviewAction> previewAction(PackKind kind);

// The preview file of the pack or skin folder `folder` of row `kind`: the
// first of the row's names that exists there. Nothing for the Profile row
// or when none exists.
std::optional<std::wstring> previewFile(FileSystem& files, PackKind kind, const std::wstring& folder);

// What the window's preview pane shows for a row's selected entry.
struct PanePreview {
    enum class Shows {
        Nothing,  // "No preview": the pack has no preview file, or it cannot be read
        Picture,  // `bytes`, the picture file's content
        Sound,    // `text` says which sound the preview button plays
    };
    Shows shows = Shows::Nothing;
    std::string bytes;
    std::wstring text;    // the pane's words: "No preview", or the sound's
    std::wstring source;  // the file read (inside a zipped skin: the archive, "|", the entry)
};

// The most bytes read of a preview picture.
constexpr std::uint64_t kMostPreviewBytes = 8ull * 1024 * 1024;

// The preview of the pack folder (or skin file) `folder` of row `kind`: its
// picture file (for a zipped skin, the entry at the archive's root or in
// its one top folder, read through the zip reader without unpacking
// anything else), up to kMostPreviewBytes; or the sound the pack plays; or
// "No preview".
PanePreview panePreview(Platform& platform, PackKind kind, const std::wstring& folder);
// The same for the entry selected in row `kind`.
PanePreview panePreview(Platform& platform, const Catalogue& catalogue, PackKind kind);

}  // namespace swaplin
