// Process entry of swaplin.exe.
#include <new>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/messages.h"
#include "app/startup.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"
#include "ui/windowless_run.h"
#include "win32/main_dialog.h"
// After <windows.h>: CoInitializeEx.
#include <objbase.h>

namespace {

// The process's command line split by the system's standard rules.
std::vector<std::wstring> commandLineArguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    if (LPWSTR* list = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) arguments.emplace_back(list[i]);
        ::LocalFree(list);
    }
    return arguments;
}

// The window's thread lives in a single-threaded apartment, chosen before
// any shell call (opening a file, starting a tool, the elevation prompt),
// whose handlers may be COM objects, and before any worker thread starts,
// so that no worker's apartment takes it in.
class Apartment {
public:
    Apartment() : joined_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~Apartment() {
        if (joined_) ::CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

private:
    const bool joined_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    const Apartment apartment;
    // An allocation the system refuses stops the run with a box and its exit
    // code: each file write is whole or not done at all, so nothing is half
    // written.
    try {
        swaplin::win32::Win32Platform system;
        swaplin::AppState state;
        return swaplin::runStartup(system.platform, commandLineArguments(), state, [&](swaplin::AppState& started) {
            // A run that never shows its window makes none.
            if (swaplin::runsWithoutWindow(started))
                swaplin::runWithoutWindow(system.platform, started);
            else
                swaplin::window::runMainDialog(system.platform, started);
        });
    } catch (const std::bad_alloc&) {
        ::MessageBoxW(nullptr, swaplin::kOutOfMemoryMessage, swaplin::kErrorTitle, MB_OK);
        return static_cast<int>(swaplin::ExitCode::OutOfMemory);
    }
}
