// The Wine bench's first yardstick: what any windowed program pays under
// Wine, and nothing more. It creates one hidden window and exits.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"bench no-op", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                    100, 100, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ::DestroyWindow(window);
    return 0;
}
