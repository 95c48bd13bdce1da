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

// "/?" or "/help" (any case) as the only argument: the options' box is shown
// and the run ends.
bool asksForHelp(const std::vector<std::wstring>& arguments);
// The options' box: every option a line, the exit codes, where looks live.
std::wstring helpText(Process& process);

// "/look NAME": the saved look's packs fill the rows the command line left
// unasked (AppState::commandLineRequests), as exact names, over what the
// settings file asked. A look that is not there (or a name no look can
// have) shows its box and sets the exit code: false, and the run ends.
bool applyLook(Platform& platform, const std::wstring& name, AppState& state);

// "/savelook NAME": a name no look can have shows its box and sets the exit
// code (false); else the run is made one that asks for nothing and writes
// nothing but the look (no request, no random letters, no install, no
// add-on copy).
bool prepareSaveLook(Platform& platform, AppState& state);

// "/exportlook NAME FILE": a run that exports the look and does nothing else
// (no install, no add-on copy), FILE made a full path; false, with its box
// and exit code, where FILE was not given.
bool prepareExportLook(Platform& platform, AppState& state);

// The whole start-up. `runDialog` runs the main window modally. Returns the
// process's exit code, `state.exitCode`.
int runStartup(Platform& platform, const std::vector<std::wstring>& arguments, AppState& state,
               const std::function<void(AppState&)>& runDialog);

}  // namespace swaplin
