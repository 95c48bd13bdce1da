// What the dialog's logic asks of the window. The Win32 dialog implements
// it over the real controls; tests drive the logic with a recording view.
#pragma once

#include <string>
#include <vector>

#include "app/app_state.h"

namespace swaplin {

// Control identifiers of the main dialog (template 1000).
namespace control {
constexpr int kOk = 2000;
constexpr int kCancel = 2001;
constexpr int kTitle = 1200;
constexpr int kSubtitle = 1201;
constexpr int kCallerMessage = 3000;
constexpr int kWideSize = 2011;
constexpr int kNarrowSize = 2012;
}  // namespace control

constexpr int kSelectionChange = 1;  // CBN_SELCHANGE

class View {
public:
    virtual ~View() = default;

    // Shows the dialog, or keeps it hidden (a silent run).
    virtual void showWindow(bool visible) = 0;
    virtual void showControl(int id, bool visible) = 0;
    virtual std::wstring controlText(int id) = 0;
    virtual void setControlText(int id, const std::wstring& text) = 0;
    // Mirrors a row's list: its entries' display texts in order, then its selection.
    virtual void setListEntries(PackKind kind, const std::vector<std::wstring>& texts) = 0;
    virtual void setListSelection(PackKind kind, int index) = 0;
    // Gives a row's list the client width and height of a size template
    // (control::kNarrowSize or control::kWideSize), without moving it or
    // changing its z-order.
    virtual void setListSize(PackKind kind, int sizeTemplateId) = 0;
    // Destroys the window and ends the dialog's message loop with exit code 0.
    virtual void destroy() = 0;
};

}  // namespace swaplin
