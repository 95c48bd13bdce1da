/*
 * Keeps one pair of row and entry; each event returns true just when it changes that pair.
 */
#include "preview/preview_follow.h"

namespace swaplin {

bool PreviewFollow::show(PackKind kind, int selected) {
    if (row_ == kind && entry_ == selected) return false;
    row_ = kind;
    entry_ = selected;
    return true;
}

bool PreviewFollow::selectionChanged(PackKind kind, int selected) { return show(kind, selected); }

bool PreviewFollow::dropDownCancelled(PackKind kind, int selected) { return show(kind, selected); }

bool PreviewFollow::focusTaken(PackKind kind, int selected) { return show(kind, selected); }

bool PreviewFollow::listRefilled(PackKind kind, int selected) {
    // A refill of another row must not take the pane over; before any row is set, every refill
    // returns false.
    if (row_ != kind) return false;
    return show(kind, selected);
}

}  // namespace swaplin
