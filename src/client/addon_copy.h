// The program's own copy in the client's add-ons folder, and the minimum
// program version that a settings file can demand.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/app_state.h"
#include "app/failure.h"
#include "platform/platform.h"

namespace swaplin {


// "%s\addons\Swaplin\swaplin.exe" below the installation directory.
std::wstring addOnCopyPath(const std::wstring& trillianDir);

// The four numbers of a minimum-version text. The parts are the texts
// between the dots, read as decimals (a missing or non-numeric part is 0,
// anything after a fourth dot is ignored); a text without any dot is the
// second number, so "3" means 0.3.0.0.
std::array<std::int32_t, 4> splitVersionText(const std::wstring& text);

// The running program's file: selfPath as built from argument 0 when it
// names an existing file, otherwise the running module's path. A bare name
// typed from another folder (or a start through a shortcut) names nothing
// in the current directory, and comparing that would make the program
// older than any version.
std::wstring runningProgramFile(Platform& platform, const AppState& state);

// The add-on check, skipped under noUpdate. A newer copy is started with
// this process's whole command line and takes over the run: the result is
// then false and the caller closes the window. An older or missing copy is
// replaced by the running program, where the installation folder holds the
// client's executable. The running module is never handed the run or
// copied onto itself, and a copy that cannot be started leaves the run with
// this one.
bool checkAddOnCopy(Platform& platform, const AppState& state);

// The minimum-version gate: fails with OldVersion when the running program
// is older than the settings file demands.
Status checkMinimumVersion(Platform& platform, const AppState& state);

}  // namespace swaplin
