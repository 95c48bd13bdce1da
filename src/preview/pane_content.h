// What the window's preview pane shows of a row's selected entry: the row's
// name, the pack's display name and description, and which pack's preview
// to fetch. The picture itself is read and decoded by the window, away from
// its own thread; the pane's window text says what it shows.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "catalogue/category_list.h"

namespace swaplin {

struct PaneContent {
    PackKind kind = PackKind::Emoticons;
    std::wstring rowName;      // the row's frame label without its '&': "Emoticons"
    std::wstring displayName;  // the selected entry's text; empty when nothing is selected
    std::wstring description;  // what the row's list tooltip says of it
    std::optional<std::wstring> folder;  // the selected pack's folder or skin file

    bool operator==(const PaneContent& other) const {
        return kind == other.kind && rowName == other.rowName && displayName == other.displayName &&
               description == other.description && folder == other.folder;
    }
    bool operator!=(const PaneContent& other) const { return !(*this == other); }
};

// The pane's content for row `kind` as the catalogue stands, with the
// pack's `description`.
PaneContent paneContent(const Catalogue& catalogue, PackKind kind, std::wstring description);

// The pane's window text: the row's name, the display name and what the
// pane shows, one to a line. `shows` is "No preview", the sound sentence,
// "" while the picture is being read, or paneShowsPicture()'s words.
std::wstring paneText(const PaneContent& content, const std::wstring& shows);

// What the pane says once a picture is drawn at `width` x `height` pixels.
std::wstring paneShowsPicture(int width, int height);

}  // namespace swaplin
