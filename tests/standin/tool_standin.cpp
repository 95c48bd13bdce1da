// A stand-in for a configuration tool that the program starts (Stixe Studio,
// a skin's own tool), for end-to-end tests: it appends the command line it
// was given and the working folder it started in to a log beside itself,
// named after its own file (studio.exe writes studio.log), and ends.
//
//   command line: <the whole command line>
//   folder: <the current directory>
#include <string>

#include "platform/win32/windows_api.h"

namespace {

std::string utf8(const std::wstring& text) {
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                              nullptr);
    return bytes;
}

std::wstring logPath() {
    wchar_t path[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring own(path, length);
    std::size_t dot = own.rfind(L'.');
    return (dot == std::wstring::npos ? own : own.substr(0, dot)) + L".log";
}

std::wstring currentDirectory() {
    wchar_t folder[MAX_PATH];
    DWORD length = ::GetCurrentDirectoryW(MAX_PATH, folder);
    return std::wstring(folder, length);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::string text =
        "command line: " + utf8(::GetCommandLineW()) + "\r\nfolder: " + utf8(currentDirectory()) + "\r\n";
    HANDLE file = ::CreateFileW(logPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    return 0;
}
