// The Wine bench's first yardstick: what any windowed program pays under
// Wine, and nothing more. It creates one hidden window and exits.
//
// With "/stay" it keeps that window until it is ended: the bench runs one
// in the background so that Wine's desktop stays up between the runs, as it
// does while the client runs, which is when skins start swaplin.exe.
//
// With "/dialog W H" it shows a window of W x H pixels titled "bench no-op
// dialog", with the frame of a dialog, and waits until it is ended: the
// window-open bench times how soon it is mapped.
#include <windows.h>

#include <cwchar>

namespace {

LRESULT CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

int showDialog(HINSTANCE instance, const wchar_t* size) {
    wchar_t* rest = nullptr;
    const long width = std::wcstol(size, &rest, 10);
    const long height = std::wcstol(rest, nullptr, 10);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = dialogProcedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"BenchNoOpDialog";
    if (!::RegisterClassW(&windowClass)) return 1;
    HWND window = ::CreateWindowExW(WS_EX_DLGMODALFRAME, L"BenchNoOpDialog", L"bench no-op dialog",
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                    width > 0 ? width : 400, height > 0 ? height : 300, nullptr, nullptr, instance,
                                    nullptr);
    if (!window) return 1;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    if (const wchar_t* dialog = std::wcsstr(commandLine, L"/dialog")) return showDialog(instance, dialog + 7);
    HWND window = ::CreateWindowExW(0, L"STATIC", L"bench no-op", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                    100, 100, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    if (std::wcsstr(commandLine, L"/stay")) {
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    }
    ::DestroyWindow(window);
    return 0;
}
