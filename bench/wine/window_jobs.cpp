// The window-jobs bench's watcher (bench/wine_window_jobs.sh), not part of
// the product: starts the program's window, waits until it is ready, then
// watches it through one job done with it open.
//
//   bench_window_jobs install FOLDER COMMAND-LINE READY-FILE MARK-FILE PACK-FOLDER PACK-NAME
//   bench_window_jobs ok FOLDER COMMAND-LINE READY-FILE MARK-FILE
//   bench_window_jobs cancel FOLDER COMMAND-LINE READY-FILE MARK-FILE PACK-FOLDER
//
// Both start COMMAND-LINE in FOLDER and wait (at most a minute) until its
// window, "The Swaplin", has its six lists enabled and filled; then write
// READY-FILE, holding the screen point "X Y" inside the Icons list (control
// 2007) where a file is to be dropped, and wait for MARK-FILE: the bench
// creates it as it starts the job's other half (the drop's sender as it
// sends the drop; the program that holds the DTD once it holds it).
//
// install: from the mark on, sends the window WM_NULL every 20 ms until
// PACK-FOLDER exists and a WM_NULL sent after that was answered: the
// install's end, whichever thread unpacks (the install renames its
// temporary folder into place last). It then checks, untimed, that the
// Icons list comes to hold PACK-NAME, and closes the window (WM_CLOSE).
//
// ok: posts the OK button's click (control 2000, BN_CLICKED) and sends the
// window WM_NULL every 20 ms until it is hidden or gone.
//
// cancel: from the mark on, waits until the install's progress bar (control
// 2103) has moved past a tenth, posts the Cancel button's click (control
// 2001), and watches every millisecond until the window is back: the bar
// hidden, the lists enabled, no temporary folder (".SWi*") beside
// PACK-FOLDER and PACK-FOLDER not there. It then closes the window.
//
// Prints one line, times in microseconds:
//
//   install:  INSTALL LONGEST ANSWERED EXIT
//   ok:       GONE LONGEST ANSWERED EXIT
//   cancel:   BACK EXIT
//
//   INSTALL  from the mark until the end of the install;
//   GONE     from the press until the window is hidden or gone;
//   BACK     from the click on Cancel until the window is back;
//   LONGEST  the longest wait for an answer to a WM_NULL over that time: the
//            longest the window went without handling its messages;
//   ANSWERED the WM_NULLs answered over that time;
//   EXIT     the program's exit code.
//
// Exit code 0 when all was seen, 1 for bad usage, 2 when the program could
// not start, 3 when its window was not ready within a minute, 4 when no mark
// came within a minute, 5 when the job did not end within two minutes or an
// error box showed (its text goes to standard error), 6 when the installed
// pack was not listed within a minute. The program is ended in every case.
#include <windows.h>
// After <windows.h>: the progress bar's messages.
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "probe/find_window.h"

namespace {

constexpr wchar_t kTitle[] = L"The Swaplin";
constexpr wchar_t kErrorTitle[] = L"Swaplin: Error";
constexpr int kOkButton = 2000;
constexpr int kCancelButton = 2001;
constexpr int kIconsList = 2007;
constexpr int kJobProgress = 2103;
constexpr long long kProbeMicroseconds = 20000;

LARGE_INTEGER frequency;

long long now() {
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return counter.QuadPart * 1000000 / frequency.QuadPart;
}

bool exists(const wchar_t* path, bool folder) {
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

// The WM_NULLs answered over a job, and the longest wait for an answer.
struct Answers {
    long long longest = 0;
    int answered = 0;

    // Sends one; false when the window is gone (or never answered).
    bool probe(HWND window) {
        if (!::IsWindow(window)) return false;
        const long long sentAt = now();
        DWORD_PTR result = 0;
        const bool answer = ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result) != 0;
        const long long waited = now() - sentAt;
        if (waited > longest) longest = waited;
        if (answer) ++answered;
        return answer;
    }
};

// An error box of the program's, its text on standard error.
bool errorBoxShown() {
    HWND box = probe::topLevelWindow(kErrorTitle);
    if (!box) return false;
    std::fwprintf(stderr, L"bench_window_jobs: error box: %ls\n",
                  probe::windowText(::GetDlgItem(box, 0xFFFF)).c_str());
    return true;
}

void sleepUntil(long long moment) {
    const long long left = moment - now();
    if (left > 0) ::Sleep(static_cast<DWORD>(left / 1000 + 1));
}

class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (!process_.hProcess) return;
        if (::WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(process_.hProcess, 9);
            ::WaitForSingleObject(process_.hProcess, 30000);
        }
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }

    bool start(const wchar_t* folder, std::wstring commandLine) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        return ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                                &process_) != 0;
    }

    // The window once its lists are filled, or none within a minute.
    HWND readyWindow() const {
        const long long until = now() + 60000000;
        while (now() < until) {
            if (::WaitForSingleObject(process_.hProcess, 20) == WAIT_OBJECT_0) return nullptr;
            HWND window = probe::topLevelWindow(kTitle);
            DWORD_PTR result = 0;
            if (window && ::IsWindowVisible(window) &&
                ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result) &&
                probe::listsReady(window))
                return window;
        }
        return nullptr;
    }

    // The exit code once ended (at most 30 s), or 259 (still active).
    DWORD exitCode() const {
        ::WaitForSingleObject(process_.hProcess, 30000);
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION process_{};
};

// Writes READY-FILE, holding the screen point "X Y" inside the Icons list,
// and waits (at most a minute) for MARK-FILE.
bool waitForMark(HWND window, const wchar_t* readyFile, const wchar_t* markFile) {
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(window, kIconsList), &rect);
    // The point is written whole under another name, then given its name.
    const std::wstring partial = std::wstring(readyFile) + L".part";
    FILE* file = _wfopen(partial.c_str(), L"w");
    if (!file) return false;
    std::fprintf(file, "%ld %ld\n", rect.left + 20, rect.top + 6);
    std::fclose(file);
    if (!::MoveFileExW(partial.c_str(), readyFile, MOVEFILE_REPLACE_EXISTING)) return false;
    const long long until = now() + 60000000;
    while (!exists(markFile, false)) {
        if (now() > until) return false;
        ::Sleep(1);
    }
    return true;
}

int watchInstall(HWND window, const Program& program, const wchar_t* readyFile, const wchar_t* markFile,
                 const wchar_t* packFolder, const wchar_t* packName) {
    if (!waitForMark(window, readyFile, markFile)) return 4;
    HWND list = ::GetDlgItem(window, kIconsList);
    const long long dropped = now();
    Answers answers;
    long long installed = -1, nextProbe = dropped, nextBoxCheck = dropped + 250000;
    while (installed < 0) {
        if (now() - dropped > 120000000) return 5;
        sleepUntil(nextProbe);
        // The folder is looked for before the WM_NULL, so that its answer
        // came after the install's rename.
        const bool inPlace = exists(packFolder, true);
        if (!answers.probe(window)) return 5;
        if (inPlace) installed = now() - dropped;
        nextProbe = now() + kProbeMicroseconds;
        if (now() > nextBoxCheck) {
            if (errorBoxShown()) return 5;
            nextBoxCheck = now() + 250000;
        }
    }

    // The window then lists the pack (untimed: a check that the drop was
    // the install seen).
    const long long listUntil = now() + 60000000;
    while (::SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(packName)) ==
           CB_ERR) {
        if (now() > listUntil || errorBoxShown()) return 6;
        ::Sleep(50);
    }
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    std::printf("%lld %lld %d %lu\n", installed, answers.longest, answers.answered, program.exitCode());
    return 0;
}

// The OK job's WM_NULLs, sent from a thread of their own while the main
// thread watches the window: once it is hidden, it is gone for the user, and
// a WM_NULL still waiting then counts only until that moment. (Under Wine
// without a window manager, the window's thread then waits up to two
// seconds inside the system for the window to be withdrawn, answering
// nothing: that wait is not the program's.)
struct OkWatch {
    HWND window = nullptr;
    CRITICAL_SECTION lock;
    long long sentAt = -1;  // the WM_NULL waiting for its answer, if any
    long long longest = 0;
    int answered = 0;
    bool over = false;
};

DWORD WINAPI sendProbes(void* data) {
    auto& watch = *static_cast<OkWatch*>(data);
    for (;;) {
        ::EnterCriticalSection(&watch.lock);
        const bool over = watch.over;
        if (!over) watch.sentAt = now();
        ::LeaveCriticalSection(&watch.lock);
        if (over) return 0;
        DWORD_PTR result = 0;
        const bool answered = ::SendMessageTimeoutW(watch.window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result) != 0;
        ::EnterCriticalSection(&watch.lock);
        if (!watch.over && answered) {
            const long long waited = now() - watch.sentAt;
            if (waited > watch.longest) watch.longest = waited;
            ++watch.answered;
            watch.sentAt = -1;
        }
        ::LeaveCriticalSection(&watch.lock);
        if (!answered) return 0;
        ::Sleep(static_cast<DWORD>(kProbeMicroseconds / 1000));
    }
}

int watchOk(HWND window, const Program& program, const wchar_t* readyFile, const wchar_t* markFile) {
    if (!waitForMark(window, readyFile, markFile)) return 4;
    // Kept to the end of the process: the thread may outlive this function.
    static OkWatch watch;
    watch.window = window;
    ::InitializeCriticalSection(&watch.lock);
    const long long pressed = now();
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(kOkButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(window, kOkButton)));
    HANDLE thread = ::CreateThread(nullptr, 0, sendProbes, &watch, 0, nullptr);
    if (!thread) return 5;
    long long nextBoxCheck = pressed + 250000;
    while (::IsWindow(window) && ::IsWindowVisible(window)) {
        if (now() - pressed > 120000000) return 5;
        if (now() > nextBoxCheck) {
            if (errorBoxShown()) return 5;
            nextBoxCheck = now() + 250000;
        }
        ::Sleep(1);
    }
    const long long hidden = now();
    ::EnterCriticalSection(&watch.lock);
    watch.over = true;
    if (watch.sentAt >= 0 && hidden - watch.sentAt > watch.longest) watch.longest = hidden - watch.sentAt;
    ::LeaveCriticalSection(&watch.lock);
    const DWORD code = program.exitCode();
    ::WaitForSingleObject(thread, 30000);
    ::CloseHandle(thread);
    std::printf("%lld %lld %d %lu\n", hidden - pressed, watch.longest, watch.answered, code);
    return 0;
}

// Whether a temporary folder of an install lies beside `packFolder`.
bool installFolderThere(const std::wstring& packFolder) {
    const std::wstring pattern = packFolder.substr(0, packFolder.rfind(L'\\') + 1) + L".SWi*";
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    ::FindClose(search);
    return true;
}

int watchCancel(HWND window, const Program& program, const wchar_t* readyFile, const wchar_t* markFile,
                const wchar_t* packFolder) {
    if (!waitForMark(window, readyFile, markFile)) return 4;
    HWND bar = ::GetDlgItem(window, kJobProgress);
    const long long dropped = now();
    // The bar is made with the first job: looked for until it has moved.
    while (!bar || !::IsWindowVisible(bar) || ::SendMessageW(bar, PBM_GETPOS, 0, 0) < 100) {
        if (now() - dropped > 60000000 || errorBoxShown()) return 5;
        ::Sleep(1);
        if (!bar) bar = ::GetDlgItem(window, kJobProgress);
    }
    const long long clicked = now();
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(kCancelButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(window, kCancelButton)));
    HWND list = ::GetDlgItem(window, kIconsList);
    while (::IsWindowVisible(bar) || !::IsWindowEnabled(list) || installFolderThere(packFolder) ||
           exists(packFolder, true)) {
        if (now() - clicked > 60000000 || errorBoxShown()) return 5;
        ::Sleep(1);
    }
    const long long back = now() - clicked;
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    std::printf("%lld %lu\n", back, program.exitCode());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring job = argc > 1 ? argv[1] : L"";
    if (!((job == L"install" && argc == 8) || (job == L"ok" && argc == 6) || (job == L"cancel" && argc == 7))) {
        std::fprintf(stderr,
                     "usage: bench_window_jobs install FOLDER COMMAND-LINE READY-FILE MARK-FILE PACK-FOLDER "
                     "PACK-NAME\n       bench_window_jobs ok FOLDER COMMAND-LINE READY-FILE MARK-FILE\n"
                     "       bench_window_jobs cancel FOLDER COMMAND-LINE READY-FILE MARK-FILE PACK-FOLDER\n");
        return 1;
    }
    ::QueryPerformanceFrequency(&frequency);
    Program program;
    if (!program.start(argv[2], argv[3])) return 2;
    HWND window = program.readyWindow();
    if (!window) return 3;
    if (job == L"install") return watchInstall(window, program, argv[4], argv[5], argv[6], argv[7]);
    if (job == L"cancel") return watchCancel(window, program, argv[4], argv[5], argv[6]);
    return watchOk(window, program, argv[4], argv[5]);
}
