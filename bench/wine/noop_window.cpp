// The Wine bench's first yardstick: what any windowed program pays under
// Wine, and nothing more. It creates one hidden window and exits.
//
// With "/stay" it keeps that window until it is ended: the bench runs one
// in the background so that Wine's desktop stays up between the runs, as it
// does while the client runs, which is when skins start swaplin.exe.
//
// With "/dialog W H" it shows a dialog of W x H pixels titled "bench no-op
// dialog", made by the dialog manager from a template with the program's
// font and no controls, and waits until it is ended: the window-open bench
// times how soon it is mapped.
#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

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

// A dialog template without controls: style, no menu, the standard class,
// the title, and the font the program's window uses.
std::vector<WORD> emptyTemplate() {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    header->style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    auto append = [&words](const wchar_t* text) {
        for (; *text; ++text) words.push_back(static_cast<WORD>(*text));
        words.push_back(0);
    };
    words.push_back(0);  // no menu
    words.push_back(0);  // the standard dialog class
    append(L"bench no-op dialog");
    words.push_back(8);  // point size
    append(L"MS Shell Dlg");
    return words;
}

int showDialog(HINSTANCE instance, const wchar_t* size) {
    wchar_t* rest = nullptr;
    const long width = std::wcstol(size, &rest, 10);
    const long height = std::wcstol(rest, nullptr, 10);
    const std::vector<WORD> words = emptyTemplate();
    HWND window = ::CreateDialogIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(words.data()), nullptr,
                                               dialogProcedure, 0);
    if (!window) return 1;
    const int w = width > 0 ? static_cast<int>(width) : 400;
    const int h = height > 0 ? static_cast<int>(height) : 300;
    ::SetWindowPos(window, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                   (::GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(window, SW_SHOW);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (::IsDialogMessageW(window, &message)) continue;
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
