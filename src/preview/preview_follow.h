// Which row the preview pane follows, and which of its entries it shows:
// the row whose list last changed its selection or took the focus. While a
// drop-down list is open the arrow keys change its selection, so the pane
// follows the entries as the user browses them; Escape puts the list's old
// choice back, and the pane with it.
#pragma once

#include <optional>

#include "app/app_state.h"

namespace swaplin {

class PreviewFollow {
public:
    // The row and entry the pane shows; nothing before any list has taken
    // the focus or changed its selection.
    std::optional<PackKind> row() const { return row_; }
    int entry() const { return entry_; }

    // Each event says the row and the entry now selected in its list, and
    // returns true when the pane must show something else than it shows.

    // The list's selection changed: by the user, or by the arrow keys in an
    // open drop-down.
    bool selectionChanged(PackKind kind, int selected);
    // An open drop-down was closed with Escape: the list has put its old
    // choice back (without saying so as a selection change).
    bool dropDownCancelled(PackKind kind, int selected);
    // The list took the focus.
    bool focusTaken(PackKind kind, int selected);
    // The program filled a list anew (an install added a pack): the pane
    // stays on its row, and shows that row's new selection.
    bool listRefilled(PackKind kind, int selected);

private:
    bool show(PackKind kind, int selected);

    std::optional<PackKind> row_;
    int entry_ = -1;
};

}  // namespace swaplin
