// Process entry of swaplin.exe.
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/startup.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"
#include "ui/windowless_run.h"
#include "win32/main_dialog.h"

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

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    swaplin::win32::Win32Platform system;
    swaplin::AppState state;
    return swaplin::runStartup(system.platform, commandLineArguments(), state, [&](swaplin::AppState& started) {
        // A run that never shows its window makes none.
        if (swaplin::runsWithoutWindow(started))
            swaplin::runWithoutWindow(system.platform, started);
        else
            swaplin::window::runMainDialog(system.platform, started);
    });
}
