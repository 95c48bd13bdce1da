#include "ui/pane_content.h"

#include "ui/controls.h"
#include "ui/tooltips.h"

namespace swaplin {

PaneContent paneContent(const AppState& state, const Catalogue& catalogue, PackKind kind) {
    PaneContent content;
    content.kind = kind;
    for (const wchar_t* c = initialCaption(kind); *c; ++c)
        if (*c != L'&') content.rowName += *c;
    const CategoryList& list = catalogue.list(kind);
    if (const PackEntry* entry = list.entryAt(list.selectedIndex())) {
        content.displayName = entry->displayText;
        content.folder = entry->path;
    }
    // The same words the list's tooltip gives: they follow its selection.
    content.description = tipText(state, listId(kind));
    return content;
}

std::wstring paneText(const PaneContent& content, const std::wstring& shows) {
    return content.rowName + L"\n" + content.displayName + L"\n" + shows;
}

std::wstring paneShowsPicture(int width, int height) {
    return L"Picture " + std::to_wstring(width) + L"x" + std::to_wstring(height);
}

}  // namespace swaplin
