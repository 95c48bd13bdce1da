// Holds a file open for a while as a virus scanner or a search indexer does,
// for the tests of the wait for a short hold (not part of the product):
//
//   file_holder PATH HOLD_MS [--after-pattern FOLDER\PATTERN] [--ready-file FILE]
//
// It opens PATH with CreateFileW(GENERIC_READ, FILE_SHARE_READ |
// FILE_SHARE_WRITE): others may read and write the file while it is held,
// but not delete or rename it, so a rename over it fails. Once the file is
// open it creates FILE (--ready-file), so that a test can tell the hold has
// begun. With --after-pattern it then waits until a file or folder matching
// the pattern (FindFirstFileW: the last name may hold * and ?) appears,
// for example "after the run's temporary file appeared" with
// DIR\SWt*.tmp. It holds the file HOLD_MS milliseconds more, closes it and
// ends.
//
// Exit code 0 when the file was held and let go, 1 for bad usage, 2 when
// PATH cannot be opened, 3 when nothing matched the pattern within a minute
// (the file is let go then too).
#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/win32/windows_api.h"

namespace {

constexpr DWORD kPatternPollMilliseconds = 2;
constexpr ULONGLONG kPatternWaitMilliseconds = 60000;

bool matchAppeared(const std::wstring& pattern) {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    ::FindClose(find);
    return true;
}

int usage() {
    std::fwprintf(stderr, L"usage: file_holder PATH HOLD_MS [--after-pattern FOLDER\\PATTERN] [--ready-file FILE]\n");
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return usage();
    const std::wstring path = argv[1];
    wchar_t* end = nullptr;
    const unsigned long holdMilliseconds = std::wcstoul(argv[2], &end, 10);
    if (!end || *end != L'\0') return usage();
    std::wstring pattern, readyFile;
    for (int i = 3; i < argc; ++i) {
        const std::wstring option = argv[i];
        if (i + 1 >= argc) return usage();
        if (option == L"--after-pattern") pattern = argv[++i];
        else if (option == L"--ready-file") readyFile = argv[++i];
        else return usage();
    }

    HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fwprintf(stderr, L"file_holder: cannot open %ls (error %lu)\n", path.c_str(), ::GetLastError());
        return 2;
    }
    if (!readyFile.empty()) {
        HANDLE ready = ::CreateFileW(readyFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (ready != INVALID_HANDLE_VALUE) ::CloseHandle(ready);
    }
    int status = 0;
    if (!pattern.empty()) {
        const ULONGLONG start = ::GetTickCount64();
        while (!matchAppeared(pattern)) {
            if (::GetTickCount64() - start > kPatternWaitMilliseconds) {
                status = 3;
                break;
            }
            ::Sleep(kPatternPollMilliseconds);
        }
    }
    if (status == 0) ::Sleep(holdMilliseconds);
    ::CloseHandle(held);
    return status;
}
