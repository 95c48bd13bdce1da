// A run whose window never shows (/silent, /restore) makes no window at all:
// the dialog's logic runs over a view that creates nothing, and the run
// ends when the logic has closed. Files, message boxes (they have no owner
// window), the restart question and the exit code are those of the dialog.
#pragma once

#include "app/app_state.h"
#include "platform/platform.h"

namespace swaplin {

// True when the run never shows its window: a silent run, a restore, a
// /savelook or an /exportlook.
bool runsWithoutWindow(const AppState& state);

// The dialog's whole logic, from its preparation to its close, with no
// window, no controls, tooltips, hook, bitmap or font behind it.
void runWithoutWindow(Platform& platform, AppState& state);

}  // namespace swaplin
