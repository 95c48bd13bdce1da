// Finding the program's window from another process, and asking whether its
// lists are ready: shared by the tests' window probe and the window-open
// bench's stopwatch. Neither is part of the product.
#pragma once

#include <windows.h>

#include <string>

namespace probe {

inline std::wstring windowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

// The top-level window titled exactly `title` (FindWindowW compares titles
// without case), or none.
inline HWND topLevelWindow(const std::wstring& title) {
    struct Search {
        const std::wstring& title;
        HWND found;
    } search{title, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (windowText(window) != s->title) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The main window's six lists (controls 2004 to 2009) are enabled and
// filled. The count is asked first: it is answered only once the window's
// thread is free, so that the enabled states read after it are current.
inline bool listsReady(HWND window) {
    if (::SendMessageW(::GetDlgItem(window, 2006), CB_GETCOUNT, 0, 0) <= 0) return false;
    for (int id = 2004; id <= 2009; ++id) {
        HWND list = ::GetDlgItem(window, id);
        if (!list || !::IsWindowEnabled(list)) return false;
    }
    return true;
}

// The lists still say they are being read: the Skin list is disabled.
inline bool listsReading(HWND window) { return !::IsWindowEnabled(::GetDlgItem(window, 2006)); }

}  // namespace probe
