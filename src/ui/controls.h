// Control identifiers of the main dialog (template 1000): the window's own
// names for its controls, and each row's list, frame and buttons.
#pragma once

#include "app/app_state.h"

namespace swaplin {

namespace control {
constexpr int kOk = 2000;
constexpr int kCancel = 2001;
constexpr int kTitle = 1200;
constexpr int kSubtitle = 1201;
constexpr int kCallerMessage = 3000;
constexpr int kWideSize = 2011;
constexpr int kNarrowSize = 2012;
// The preview pane, beside the rows (made by the program, not the template).
constexpr int kPreviewPane = 2100;
}  // namespace control

// A row's list is 2004 to 2009, its frame the list + 1000, its Configure
// button the list + 500.
constexpr int listId(PackKind kind) {
    constexpr int kLists[] = {2004, 2005, 2006, 2007, 2008, 2009};
    return kLists[rowIndex(kind)];
}
constexpr int frameId(PackKind kind) { return listId(kind) + 1000; }
constexpr int configureId(PackKind kind) { return listId(kind) + 500; }
// A row's preview button; the Profile row has none (0).
constexpr int previewId(PackKind kind) {
    constexpr int kPreviews[] = {2013, 2014, 2017, 2015, 2016, 0};
    return kPreviews[rowIndex(kind)];
}

}  // namespace swaplin
