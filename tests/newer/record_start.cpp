// Linked only into the test build of a newer swaplin.exe: before the
// program starts, it appends the command line it was started with to
// started.log beside the executable, so that a test can see a hand-over.
// With SWAPLIN_RECORD_ONLY set in the environment it ends there, so the
// test can tell that the first copy did nothing after handing over.
#include <string>

#include "platform/win32/windows_api.h"

namespace {

std::wstring logPath() {
    wchar_t path[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path, length);
    return file.substr(0, file.rfind(L'\\') + 1) + L"started.log";
}

void appendLine(const std::wstring& line) {
    int size = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &bytes[0], size, nullptr, nullptr);
    bytes += "\r\n";
    HANDLE file = ::CreateFileW(logPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

struct RecordStart {
    RecordStart() {
        appendLine(::GetCommandLineW());
        if (::GetEnvironmentVariableW(L"SWAPLIN_RECORD_ONLY", nullptr, 0) != 0) ::ExitProcess(0);
    }
} recordStart;

}  // namespace
