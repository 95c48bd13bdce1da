// The Wine bench's first yardstick: what any windowed program pays under
// Wine, and nothing more. It creates one hidden window and exits.
//
// With "/stay" it keeps that window until it is ended: the bench runs one
// in the background so that Wine's desktop stays up between the runs, as it
// does while the client runs, which is when skins start swaplin.exe.
#include <windows.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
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
