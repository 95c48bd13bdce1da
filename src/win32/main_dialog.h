// The main window: dialog template 1000, whose procedure forwards to the
// dialog's logic, and the loop that runs until the window closes.
#pragma once

#include "app/app_state.h"
#include "platform/platform.h"

namespace swaplin::window {

// Runs the dialog (no owner window) until it has closed.
void runMainDialog(Platform& platform, AppState& state);

}  // namespace swaplin::window
