// The main window's tooltips: a tooltip control with one tool per control of
// the dialog, fed by a message hook on the program's thread (the controls are
// not subclassed), and texts asked of the dialog each time a tip shows.
#pragma once

#include <functional>
#include <string>

#include "platform/win32/windows_api.h"

namespace swaplin::window {

// Creates the tooltip window, adds the tools and installs the hook; false at
// the first step that fails (the later ones are then left undone).
bool createTooltips(HWND dialog);
// While a list's drop-down is open its tip would cover the top entries: the
// tips are hidden and kept from showing (false) until it closes (true).
void activateTooltips(bool active);
// Removes the hook, if it is installed.
void removeTooltipHook();
// WM_NOTIFY: answers a tip's text request with the text of the control it
// covers; other notifications are left alone.
void answerTipRequest(LPARAM notification, const std::function<std::wstring(int controlId)>& textOf);

}  // namespace swaplin::window
