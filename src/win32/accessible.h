// The window's answer to WM_GETOBJECT: for the controls the program names
// (ui/accessibility.h), an accessible object of its own that stands on the
// system's standard object of the control and answers the name,
// description, value and role the program gives; everything else a screen
// reader asks (state, place, children, actions) is the standard object's.
#pragma once

#include <optional>

#include "platform/win32/windows_api.h"
#include "ui/accessibility.h"

namespace swaplin::window {

// Sent by a control's object to the control's parent each time a screen
// reader asks it something, on the window's thread: wParam the control's
// identifier, lParam an AccessibleAnswer to fill. TRUE when filled; FALSE
// leaves the control to the standard object alone.
constexpr UINT kAccessibleAnswerMessage = WM_APP + 6;

// The control answers WM_GETOBJECT with the program's object from now on
// (it is subclassed until it is destroyed).
void answerAccessibility(HWND control);

// WM_GETOBJECT of a window of the program's own class (the preview pane):
// the object to return, or none when the system's default is to answer.
std::optional<LRESULT> accessibleObject(HWND window, WPARAM wParam, LPARAM lParam);

}  // namespace swaplin::window
