/*
 * Gathers a row's caption and selected entry into one value, and joins its names with the caller's
 * words into the pane's three-line text.
 */
#include "preview/pane_content.h"

namespace swaplin {

PaneContent paneContent(const Catalogue& catalogue, PackKind kind, std::wstring description) {
    PaneContent content;
    content.kind = kind;
    for (const wchar_t* c = initialCaption(kind); *c; ++c)
        if (*c != L'&') content.rowName += *c;
    const CategoryList& list = catalogue.list(kind);
    // With no entry at the selected index, the display name stays empty and the folder unset; the
    // row name and description are filled all the same.
    if (const PackEntry* entry = list.entryAt(list.selectedIndex())) {
        content.displayName = entry->displayText;
        content.folder = entry->path;
    }
    content.description = std::move(description);
    return content;
}

std::wstring paneText(const PaneContent& content, const std::wstring& shows) {
    return content.rowName + L"\n" + content.displayName + L"\n" + shows;
}

std::wstring paneShowsPicture(int width, int height) {
    return L"Picture " + std::to_wstring(width) + L"x" + std::to_wstring(height);
}

}  // namespace swaplin
