// The window-open bench's stopwatch (bench/wine_window_open.sh), not part
// of the product: starts a program and watches its window from outside.
//
//   bench_window_open [/painted] FOLDER TITLE COMMAND-LINE
//
// Starts COMMAND-LINE in FOLDER, then polls every millisecond for a
// top-level window titled exactly TITLE, and prints one line of times in
// microseconds since the start:
//
//   MAPPED PAINTED READY LONGEST READING EXIT W H
//
//   mapped   the window is visible;
//   painted  visible, and neither it nor any of its controls has a part
//            left to paint;
//   ready    its six lists (controls 2004 to 2009) are enabled and filled,
//            as the window answers when asked (after a WM_NULL);
//   longest  the longest a WM_NULL sent every 50 ms, with the questions
//            about the lists after it, took to be answered, from mapped
//            until ready: the longest the window went without handling its
//            messages;
//   reading  the same, only of the probes sent and answered while the lists
//            were disabled (reading "Reading packs..."): the wait during
//            the reading itself;
//   EXIT     the program's exit code after the window was closed (WM_CLOSE);
//   W H      the window's size.
//
// A window without those lists (the no-op's), and with /painted any window
// (the program's template shown empty, which has the lists but never fills
// them), is done once mapped and painted; the program is then ended. With TITLE "-" no window is watched:
// the line is the time until the program ended, then its exit code. Exit code 0 when all was seen, 1 for
// bad usage, 2 when the program could not start, 3 when no window showed
// within a minute.
#include <windows.h>

#include <cstdio>
#include <string>

#include "probe/find_window.h"

namespace {

LARGE_INTEGER frequency;
LARGE_INTEGER started;

long long microsecondsSinceStart() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return (now.QuadPart - started.QuadPart) * 1000000 / frequency.QuadPart;
}

BOOL CALLBACK childNeedsPaint(HWND child, LPARAM data) {
    RECT rect;
    if (::IsWindowVisible(child) && ::GetUpdateRect(child, &rect, FALSE)) {
        *reinterpret_cast<bool*>(data) = true;
        return FALSE;
    }
    return TRUE;
}

bool fullyPainted(HWND window) {
    RECT rect;
    if (::GetUpdateRect(window, &rect, FALSE)) return false;
    bool needs = false;
    ::EnumChildWindows(window, childNeedsPaint, reinterpret_cast<LPARAM>(&needs));
    return !needs;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool paintedOnly = argc == 5 && std::wstring(argv[1]) == L"/painted";
    if (paintedOnly) {
        --argc;
        ++argv;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_window_open [/painted] FOLDER TITLE COMMAND-LINE\n");
        return 1;
    }
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&started);
    std::wstring commandLine = argv[3];
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, argv[1], &startup,
                          &process))
        return 2;

    if (std::wstring(argv[2]) == L"-") {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        std::printf("%lld %lu\n", microsecondsSinceStart(), code);
        return 0;
    }
    const std::wstring title = argv[2];
    HWND window = nullptr;
    long long mapped = -1, painted = -1, ready = -1, longest = 0, longestReading = 0, nextProbe = 0;
    while (microsecondsSinceStart() < 60000000) {
        if (!window) window = probe::topLevelWindow(title);
        if (!window || !::IsWindowVisible(window)) {
            if (::WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
            continue;
        }
        const long long now = microsecondsSinceStart();
        if (mapped < 0) mapped = now;
        if (painted < 0 && fullyPainted(window)) painted = microsecondsSinceStart();
        const bool hasLists = !paintedOnly && ::GetDlgItem(window, 2004) != nullptr;
        if (!hasLists && painted >= 0) break;
        if (hasLists && now >= nextProbe) {
            // The answer to WM_NULL, then to the lists' questions: all of it
            // is time the window's thread kept the asker waiting.
            const bool reading = probe::listsReading(window);
            const long long sent = microsecondsSinceStart();
            DWORD_PTR result = 0;
            ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
            const bool filled = probe::listsReady(window);
            const long long answered = microsecondsSinceStart();
            if (answered - sent > longest) longest = answered - sent;
            // Still reading once answered: the wait was the reading's, not
            // that of the filling and selection after it.
            if (reading && probe::listsReading(window) && answered - sent > longestReading)
                longestReading = answered - sent;
            if (filled && painted >= 0) {
                ready = answered;
                break;
            }
            nextProbe = sent + 50000;
        }
        // Once painted, nothing is watched between the probes: the polling
        // would compete with the window's own requests to the server.
        if (painted >= 0 && nextProbe > microsecondsSinceStart())
            ::Sleep(static_cast<DWORD>((nextProbe - microsecondsSinceStart()) / 1000 + 1));
        else
            ::Sleep(1);
    }
    if (mapped < 0) {
        ::TerminateProcess(process.hProcess, 9);
        return 3;
    }
    RECT rect{};
    ::GetWindowRect(window, &rect);
    DWORD code = 0;
    if (ready >= 0) {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) ::TerminateProcess(process.hProcess, 9);
    } else {
        ::TerminateProcess(process.hProcess, 0);
        ::WaitForSingleObject(process.hProcess, 30000);
    }
    ::GetExitCodeProcess(process.hProcess, &code);
    std::printf("%lld %lld %lld %lld %lld %lu %ld %ld\n", mapped, painted, ready, longest, longestReading, code,
                rect.right - rect.left, rect.bottom - rect.top);
    return 0;
}
