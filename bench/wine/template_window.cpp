// The window-open bench's second yardstick (bench/wine_window_open.sh), not
// part of the product: swaplin.exe's own dialog, template 1000, shown empty.
// The dialog manager makes it from the program's file loaded as data, with
// the program's manifest among this program's own resources (the themed
// common controls 6, as the program has them), so every control of the
// window is made as the window makes it; nothing is filled, read, or drawn
// by this program.
//
//   bench_template_window SWAPLIN-EXE W H
//
// The dialog is given W x H pixels (the program's window as measured: the
// program widens its template for the preview pane) and centred before it
// is shown, and stays until it is ended. Exit code 1 when the template
// cannot be had.
#include <windows.h>

#include <cwchar>

namespace {

constexpr int kDialogTemplate = 1000;

INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE:
            ::DestroyWindow(window);
            return TRUE;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 1;
    HMODULE program = ::LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!program) return 1;
    HWND window = ::CreateDialogParamW(program, MAKEINTRESOURCEW(kDialogTemplate), nullptr, dialogProcedure, 0);
    if (!window) return 1;
    const long width = std::wcstol(argv[2], nullptr, 10);
    const long height = std::wcstol(argv[3], nullptr, 10);
    if (width > 0 && height > 0) {
        const int w = static_cast<int>(width), h = static_cast<int>(height);
        ::SetWindowPos(window, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                       (::GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::ShowWindow(window, SW_SHOW);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (::IsDialogMessageW(window, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
