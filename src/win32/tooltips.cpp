#include "win32/tooltips.h"

#include "ui/controls.h"

#include <commctrl.h>

namespace swaplin::window {
namespace {

// Process-wide, as the hook procedure has no other way to find them.
HWND tipDialog = nullptr;
HWND tipWindow = nullptr;
HHOOK tipHook = nullptr;
std::wstring tipBuffer;  // shared by all text requests, kept until the process ends

constexpr int kMaxTipWidth = 300;  // makes tips multi-line: "\n" breaks, long lines wrap

// The messages a tooltip needs to see; double clicks are not among them.
bool isRelayedMouseMessage(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: return true;
        default: return false;
    }
}

LRESULT CALLBACK relayMouseMessages(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (::IsChild(tipDialog, message->hwnd) && isRelayedMouseMessage(message->message) && tipWindow) {
            MSG copy = *message;
            ::SendMessageW(tipWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
        }
    }
    return ::CallNextHookEx(tipHook, code, wParam, lParam);
}

BOOL CALLBACK addTool(HWND control, LPARAM) {
    // The preview pane shows the description itself; it has no tip.
    if (::GetDlgCtrlID(control) == control::kPreviewPane) return TRUE;
    TTTOOLINFOW tool{};
    // The record up to its application-defined value: its size on this
    // build's pointer width, which every version of the control accepts.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = tipDialog;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.hinst = nullptr;
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return TRUE;
}

}  // namespace

bool createTooltips(HWND dialog) {
    // The tooltip class is registered by the common controls library, which
    // the dialog's run loads before it makes the window.
    tipDialog = dialog;
    tipWindow = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                  reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
    if (!tipWindow) return false;
    ::SendMessageW(tipWindow, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
    if (!::EnumChildWindows(dialog, addTool, 0)) return false;
    tipHook = ::SetWindowsHookExW(WH_GETMESSAGE, relayMouseMessages, nullptr, ::GetCurrentThreadId());
    return tipHook != nullptr;
}

void activateTooltips(bool active) {
    if (!tipWindow) return;
    if (!active) ::SendMessageW(tipWindow, TTM_POP, 0, 0);
    ::SendMessageW(tipWindow, TTM_ACTIVATE, active ? TRUE : FALSE, 0);
}

void removeTooltipHook() {
    if (tipHook) ::UnhookWindowsHookEx(tipHook);
    tipHook = nullptr;
}

void answerTipRequest(LPARAM notification, const std::function<std::wstring(int controlId)>& textOf) {
    auto* header = reinterpret_cast<NMHDR*>(notification);
    if (header->code != TTN_GETDISPINFOW) return;
    auto* request = reinterpret_cast<NMTTDISPINFOW*>(notification);
    // The tools are identified by their control's window.
    tipBuffer = textOf(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
    request->lpszText = tipBuffer.data();
}

}  // namespace swaplin::window
