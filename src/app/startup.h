// Process entry: the system gate, the command line and the settings file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/platform.h"

namespace swaplin {

// Start-up values that live only until the dialog starts.
struct StartupOptions {
    std::wstring settingsFileName = L"swaplin.ini";
    std::int32_t noSettingsFile = 0;
    // The row that "/entry" named, whose path comes next.
    std::optional<PackKind> entryRow;
};

// argument 0 as typed, with ".exe" appended when it is longer than four
// characters and does not already end in ".exe" (any case).
std::wstring selfPathFromArgument0(const std::wstring& argument0);

// Scans arguments 1 to the last into the state.
StartupOptions scanArguments(const std::vector<std::wstring>& arguments, AppState& state);

// The settings file's path: a name without backslash, or one that begins
// with ".", is joined to the current directory; any other is used as it is.
std::wstring settingsFilePath(const std::wstring& name, const std::wstring& currentDirectory);

// Fills what the command line left unset from the settings file.
void readSettingsFile(ProfileFiles& profiles, const std::wstring& path, AppState& state);

// The whole start-up. `runDialog` runs the main window modally. Returns the
// process's exit code, `state.exitCode`.
int runStartup(Platform& platform, const std::vector<std::wstring>& arguments, AppState& state,
               const std::function<void(AppState&)>& runDialog);

}  // namespace swaplin
