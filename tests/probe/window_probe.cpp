// Reads the windows of another program, for end-to-end tests under Wine:
// run in the same prefix, it finds a top-level window by its exact title and
// prints what a test wants to know of it or of one of its controls.
//
//   window_probe control TITLE ID   the control (ID 0: the window itself):
//                                     visible 0|1
//                                     size W H        window size in pixels
//                                     client W H      client size in pixels
//                                     screen L T      top-left corner on the screen
//                                     text ...        line feeds written as \n
//   window_probe controls TITLE ID...  the same for several controls in one
//                                   call, each line led by the control's ID
//   window_probe combo TITLE ID     a combo box: "selected N", then "item I TEXT" per entry,
//                                   then "dropped 0|1" (whether its list is down)
//   window_probe choice TITLE ID    a combo box without its other entries: "selected N",
//                                   "count N", then "item N TEXT" of the selected one (a
//                                   list of thousands is read in one step)
//   window_probe edit TITLE ID      the text a control holds, as WM_GETTEXT gives it (an
//                                   edit box's own text, which "control" cannot read):
//                                   "text ...", line feeds written as \n
//   window_probe select TITLE ID N  selects entry N of a combo box and posts its
//                                   selection change to the window, as a user's pick would
//   window_probe close TITLE 0      posts WM_CLOSE to the window, as its close box does
//   window_probe click TITLE ID     posts the button's BN_CLICKED to the window, as a click does
//   window_probe progress TITLE ID  a progress bar: "position N of M", "visible 0|1"; and
//                                   "enabled 0|1" of the control, for any control
//   window_probe answers TITLE SECONDS  sends the window WM_NULL every 50 ms until its
//                                   six lists (2004 to 2009) are enabled and filled,
//                                   the window is gone, or SECONDS have passed; prints
//                                   "longest MS" (the longest wait for an answer
//                                   to WM_NULL and the lists' questions after it),
//                                   "reading MS" (the same of the probes sent and
//                                   answered while the lists were disabled, being
//                                   read), "sent N" and "ready 0|1"
//   window_probe responsive TITLE MS  sends the window WM_NULL every 20 ms for MS
//                                   milliseconds (or until it is gone); prints
//                                   "longest MS" (the longest wait for an answer
//                                   that came: not one cut short by the window's end),
//                                   "sent N" and "alive 0|1"
//   window_probe accessible TITLE ID...  what a screen reader is told of each control
//                                   (ID 0: the window itself), through its accessible
//                                   object (AccessibleObjectFromWindow, OBJID_CLIENT), each
//                                   line led by the control's ID:
//                                     name TEXT
//                                     role N          the numeric ROLE_SYSTEM_* (0: none)
//                                     value TEXT
//                                     description TEXT
//                                   texts as "control" writes them; a missing answer is an
//                                   empty text (role 0), a missing object also a line on
//                                   stderr with the error
//   window_probe focus TITLE 0      "focus ID": the control that has the keyboard's focus in
//                                   the window's thread (0: none, or the window itself)
//
// A message box's text is its control 65535. Exit code 0 when found, 2 when
// no window has the title, 3 when it has no such control, 1 for bad usage.
#include <cstdio>
#include <string>

#include "platform/win32/windows_api.h"
// After <windows.h>: the progress bar's messages.
#include <commctrl.h>
// The accessibility client side: AccessibleObjectFromWindow and IAccessible.
#include <oleacc.h>

#include "probe/find_window.h"

namespace {

using probe::listsReading;
using probe::topLevelWindow;
using probe::windowText;

std::string utf8(const std::wstring& text) {
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                              nullptr);
    return bytes;
}

std::string oneLine(const std::wstring& text) {
    std::string line;
    for (char c : utf8(text)) {
        if (c == '\r') continue;
        if (c == '\n') line += "\\n";
        else line += c;
    }
    return line;
}

int printControl(HWND control, const std::string& lead = std::string()) {
    RECT window{}, client{};
    ::GetWindowRect(control, &window);
    ::GetClientRect(control, &client);
    const char* at = lead.c_str();
    std::printf("%svisible %d\n", at, ::IsWindowVisible(control) ? 1 : 0);
    std::printf("%ssize %ld %ld\n", at, window.right - window.left, window.bottom - window.top);
    std::printf("%sclient %ld %ld\n", at, client.right, client.bottom);
    std::printf("%sscreen %ld %ld\n", at, window.left, window.top);
    std::printf("%stext %s\n", at, oneLine(windowText(control)).c_str());
    return 0;
}

int printControls(HWND window, int count, wchar_t** ids) {
    for (int i = 0; i < count; ++i) {
        const int id = _wtoi(ids[i]);
        HWND control = id == 0 ? window : ::GetDlgItem(window, id);
        if (!control) return 3;
        printControl(control, std::to_string(id) + " ");
    }
    return 0;
}

void printComboItem(HWND combo, int index) {
    const int length = static_cast<int>(::SendMessageW(combo, CB_GETLBTEXTLEN, index, 0));
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    std::printf("item %d %s\n", index, oneLine(text).c_str());
}

int printCombo(HWND combo) {
    std::printf("selected %d\n", static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0)));
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) printComboItem(combo, i);
    std::printf("dropped %d\n", ::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) ? 1 : 0);
    return 0;
}

int printChoice(HWND combo) {
    const int selected = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    std::printf("selected %d\ncount %d\n", selected, count);
    if (selected >= 0 && selected < count) printComboItem(combo, selected);
    return 0;
}

int selectEntry(HWND window, HWND combo, int id, int index) {
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // Posted, not sent: whatever the window does with it (a message box,
    // say) must not hold the probe.
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    return 0;
}

int watchAnswers(HWND window, int seconds) {
    const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    ULONGLONG longest = 0, longestReading = 0;
    int sent = 0;
    bool ready = false;
    while (!ready && ::IsWindow(window) && ::GetTickCount64() < until) {
        const bool reading = listsReading(window);
        const ULONGLONG start = ::GetTickCount64();
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result)) break;
        // The questions about the lists wait for the window's thread too.
        ready = probe::listsReady(window);
        const ULONGLONG waited = ::GetTickCount64() - start;
        if (waited > longest) longest = waited;
        if (reading && listsReading(window) && waited > longestReading)
            longestReading = waited;
        ++sent;
        ::Sleep(50);
    }
    std::printf("longest %llu\nreading %llu\nsent %d\nready %d\n", longest, longestReading, sent, ready ? 1 : 0);
    return 0;
}

int watchResponse(HWND window, int milliseconds) {
    const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(milliseconds > 0 ? milliseconds : 0);
    ULONGLONG longest = 0;
    int sent = 0;
    bool alive = true;
    while (::GetTickCount64() < until) {
        const ULONGLONG start = ::GetTickCount64();
        DWORD_PTR result = 0;
        alive = ::IsWindow(window) && ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
        // A ping the window never answered because it was destroyed meanwhile
        // (under Wine on a display without a window manager, destroying a
        // window waits up to 2 s for its withdrawal) is no wait for an answer.
        if (!alive) break;
        const ULONGLONG waited = ::GetTickCount64() - start;
        if (waited > longest) longest = waited;
        ++sent;
        ::Sleep(20);
    }
    std::printf("longest %llu\nsent %d\nalive %d\n", longest, sent, alive ? 1 : 0);
    return 0;
}

// The text the control itself holds: WM_GETTEXT is sent (and marshalled
// between the processes), where GetWindowTextW gives another process's
// control only the text it was created with.
int printHeldText(HWND control) {
    const auto length = ::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const auto copied = ::SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    std::printf("text %s\n", oneLine(text).c_str());
    return 0;
}

// A progress bar's position and range, and whether a control is shown and usable.
int printProgress(HWND control) {
    const auto position = ::SendMessageW(control, PBM_GETPOS, 0, 0);
    const auto high = ::SendMessageW(control, PBM_GETRANGE, FALSE, 0);
    std::printf("position %ld of %ld\nvisible %d\nenabled %d\n", static_cast<long>(position),
                static_cast<long>(high), ::IsWindowVisible(control) ? 1 : 0, ::IsWindowEnabled(control) ? 1 : 0);
    return 0;
}

// One text of an accessible object: the answer of `ask` for the object
// itself, empty when it gives none.
template <typename Ask>
std::wstring accessibleText(Ask ask) {
    BSTR answer = nullptr;
    std::wstring text;
    if (SUCCEEDED(ask(&answer)) && answer) text.assign(answer, ::SysStringLen(answer));
    ::SysFreeString(answer);
    return text;
}

void printAccessible(HWND control, int id) {
    IAccessible* object = nullptr;
    // The interface's identifier from the header: liboleacc's IID_IAccessible
    // is an import of oleacc.dll's data, which the linker may take for a call
    // thunk, handing oleacc an identifier made of code bytes.
    const HRESULT got = ::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&object));
    if (FAILED(got) || !object) {
        std::fprintf(stderr, "%d: no accessible object (0x%08lx)\n", id, static_cast<unsigned long>(got));
        object = nullptr;
    }
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    std::wstring name, value, description;
    long role = 0;
    if (object) {
        name = accessibleText([&](BSTR* answer) { return object->get_accName(self, answer); });
        VARIANT answer;
        ::VariantInit(&answer);
        if (SUCCEEDED(object->get_accRole(self, &answer)) && answer.vt == VT_I4) role = answer.lVal;
        ::VariantClear(&answer);
        value = accessibleText([&](BSTR* text) { return object->get_accValue(self, text); });
        description = accessibleText([&](BSTR* text) { return object->get_accDescription(self, text); });
        object->Release();
    }
    std::printf("%d name %s\n", id, oneLine(name).c_str());
    std::printf("%d role %ld\n", id, role);
    std::printf("%d value %s\n", id, oneLine(value).c_str());
    std::printf("%d description %s\n", id, oneLine(description).c_str());
}

int printAccessibles(HWND window, int count, wchar_t** ids) {
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    int result = 0;
    for (int i = 0; i < count && result == 0; ++i) {
        const int id = _wtoi(ids[i]);
        HWND control = id == 0 ? window : ::GetDlgItem(window, id);
        if (!control) result = 3;
        else printAccessible(control, id);
    }
    std::fflush(stdout);
    ::CoUninitialize();
    return result;
}

}  // namespace

// The control with the focus in the window's thread, a drop-down list's own
// child taken for the list.
int printFocus(HWND window) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &thread)) return 3;
    HWND focus = thread.hwndFocus;
    while (focus && focus != window && ::GetParent(focus) != window) focus = ::GetParent(focus);
    std::printf("focus %d\n", focus && focus != window ? ::GetDlgCtrlID(focus) : 0);
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: window_probe control|controls|combo|choice|edit|select|close|click|progress|answers|responsive|accessible TITLE ID [ID...|N]\n");
        return 1;
    }
    const std::wstring command = argv[1];
    HWND window = topLevelWindow(argv[2]);
    if (!window) return 2;
    if (command == L"controls") return printControls(window, argc - 3, argv + 3);
    if (command == L"accessible") return printAccessibles(window, argc - 3, argv + 3);
    if (command == L"answers") return watchAnswers(window, _wtoi(argv[3]));
    if (command == L"responsive") return watchResponse(window, _wtoi(argv[3]));
    if (command == L"close") return ::PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 3;
    const int id = _wtoi(argv[3]);
    HWND control = id == 0 ? window : ::GetDlgItem(window, id);
    if (!control) return 3;
    if (command == L"control") return printControl(control);
    if (command == L"combo") return printCombo(control);
    if (command == L"choice") return printChoice(control);
    if (command == L"edit") return printHeldText(control);
    if (command == L"select" && argc >= 5) return selectEntry(window, control, id, _wtoi(argv[4]));
    if (command == L"progress") return printProgress(control);
    if (command == L"focus") return printFocus(window);
    if (command == L"click")
        return ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control)) ? 0 : 3;
    std::fprintf(stderr, "unknown command\n");
    return 1;
}
