// Reads the main window of a running swaplin.exe from another process, for
// the end-to-end tests of its face and tooltips:
//
//   window_face_probe geometry ID...  the client area's origin on the screen
//                                     and size ("client X Y W H"), then each
//                                     control's screen rectangle ("control ID
//                                     X Y W H VISIBLE")
//   window_face_probe tips            the text of every visible tooltip window
//                                     ("tip TEXT", line feeds as "\n")
//
// Exit code 1 when the window is not there.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HWND findMainWindow() {
    // FindWindow compares titles without case; the caption must be exactly this.
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM out) -> BOOL {
            wchar_t title[64] = {};
            wchar_t className[64] = {};
            ::GetWindowTextW(window, title, 64);
            ::GetClassNameW(window, className, 64);
            if (std::wcscmp(title, L"The Swaplin") == 0 && std::wcscmp(className, L"#32770") == 0) {
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string utf8(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c == L'\n') {
            out += "\\n";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            char bytes[8];
            int n = ::WideCharToMultiByte(CP_UTF8, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
            out.append(bytes, n > 0 ? n : 0);
        }
    }
    return out;
}

int geometry(HWND dialog, int count, wchar_t** ids) {
    RECT client{};
    ::GetClientRect(dialog, &client);
    POINT origin{0, 0};
    ::ClientToScreen(dialog, &origin);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    for (int i = 0; i < count; ++i) {
        const int id = static_cast<int>(std::wcstol(ids[i], nullptr, 10));
        HWND control = ::GetDlgItem(dialog, id);
        RECT r{};
        if (control) ::GetWindowRect(control, &r);
        std::printf("control %d %ld %ld %ld %ld %d\n", id, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    control && ::IsWindowVisible(control) ? 1 : 0);
    }
    return 0;
}

int tips() {
    HWND tip = nullptr;
    while ((tip = ::FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) != nullptr) {
        if (!::IsWindowVisible(tip)) continue;
        wchar_t text[1024] = {};
        DWORD_PTR copied = 0;
        ::SendMessageTimeoutW(tip, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
        std::printf("tip %s\n", utf8(text).c_str());
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    HWND dialog = findMainWindow();
    if (!dialog) {
        std::printf("no window\n");
        return 1;
    }
    if (argc >= 2 && std::wcscmp(argv[1], L"geometry") == 0) return geometry(dialog, argc - 2, argv + 2);
    if (argc >= 2 && std::wcscmp(argv[1], L"tips") == 0) return tips();
    std::printf("usage: window_face_probe geometry ID... | tips\n");
    return 2;
}
