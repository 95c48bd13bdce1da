// A stand-in for the messaging client, for end-to-end tests: it carries a
// version resource of a version chosen at build time, opens a top-level
// window of class "trillian", ends when that window gets command 40002,
// and appends a line to standin.log in its folder when it starts, gets the
// command and ends, so that tests can see restarts.
//
// standin.ini in its folder, section [Standin], key ExitDelay: milliseconds
// between the exit command and the window going away (default 0).
//
// "Trillian.exe /send-exit" sends the command to a running stand-in and
// ends at once (exit code 0 when a window was found, 1 otherwise).
#include <string>

#include "platform/win32/windows_api.h"

namespace {

constexpr UINT kExitCommand = 40002;
constexpr UINT_PTR kExitTimer = 1;

std::wstring ownFolder() {
    wchar_t path[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.rfind(L'\\'));
}

void log(const char* line) {
    HANDLE file = ::CreateFileW((ownFolder() + L"\\standin.log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string text = std::string(line) + "\r\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == kExitCommand) {
                log("exit-command");
                UINT delay = ::GetPrivateProfileIntW(L"Standin", L"ExitDelay", 0,
                                                     (ownFolder() + L"\\standin.ini").c_str());
                if (delay == 0)
                    ::DestroyWindow(window);
                else
                    ::SetTimer(window, kExitTimer, delay, nullptr);
            }
            return 0;
        case WM_TIMER:
            ::KillTimer(window, kExitTimer);
            ::DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    if (std::wstring(commandLine).find(L"/send-exit") != std::wstring::npos) {
        HWND running = ::FindWindowW(L"trillian", nullptr);
        if (!running) return 1;
        ::SendMessageW(running, WM_COMMAND, MAKEWPARAM(kExitCommand, 0), 0);
        return 0;
    }
    log("start");
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"trillian";
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowW(L"trillian", L"Trillian stand-in", WS_OVERLAPPEDWINDOW, 10, 10, 240, 120, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) return 2;
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    log("end");
    return 0;
}
