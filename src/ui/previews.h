// The row buttons that show a pack or start its tool. Each acts on the entry
// selected in its row at the moment of the click, changes no selection and
// no file, and does not wait for what it starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"

namespace swaplin {

// The preview file of the pack or skin folder `folder` of row `kind`: the
// first of the row's names that exists there, in the order the preview
// button tries them (Emoticons preview.bmp; Sounds preview.wav,
// trillian-load.wav; Icons preview.png, preview.bmp, CTact-normal-48.png;
// Interface preview.png, preview.bmp; Skin preview.png, preview.bmp,
// preview.jpg). Nothing for the Profile row or when none exists.
std::optional<std::wstring> previewFile(FileSystem& files, PackKind kind, const std::wstring& folder);

// The names a row's preview may have, in the order they are tried (empty
// for the Profile row).
std::vector<const wchar_t*> previewNames(PackKind kind);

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

// The most bytes read of a preview picture: it comes from the internet with the pack.
constexpr std::uint64_t kMostPreviewBytes = 8ull * 1024 * 1024;

// The preview of the entry selected in row `kind`: its picture file (for a
// zipped skin, the entry at the archive's root or in its one top folder,
// read through the zip reader without unpacking anything else), up to
// kMostPreviewBytes; or the sound the pack plays; or "No preview". Never a
// message box: a missing, damaged or oversized file is simply no preview.
PanePreview panePreview(Platform& platform, const Catalogue& catalogue, PackKind kind);
// The same for the pack folder (or skin file) `folder` of row `kind`: what
// the window's preview thread reads, with no catalogue of its own.
PanePreview panePreview(Platform& platform, PackKind kind, const std::wstring& folder);

// Preview button of the Emoticons, Sounds, Icons or Interface row: opens or
// plays the first preview file the pack has, or says that it has none.
void previewPack(Platform& platform, const Catalogue& catalogue, PackKind kind);

// Configure button of the Emoticons, Sounds, Icons or Interface row: starts
// the Tuneforge on the pack's plugin.ini, when the Tuneforge is installed.
void configurePack(Platform& platform, const AppState& state, const Catalogue& catalogue, PackKind kind);

// Skin preview and Skin Configure buttons: start the tool found for the
// skin shown, or for an earlier one (skinToolPath), on the selected skin.
void startSkinTool(Platform& platform, const AppState& state, const Catalogue& catalogue);

}  // namespace swaplin
