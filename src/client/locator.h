// Finding the client's installation and checking the client's version.
#pragma once

#include "app/app_state.h"
#include "platform/platform.h"

namespace swaplin {

// Where the uninstall entry and the usual installation are looked for.
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Trillian";
constexpr wchar_t kUninstallValue[] = L"UninstallString";
constexpr wchar_t kUsualExecutable[] = L"c:\\program files\\trillian\\trillian.exe";
constexpr wchar_t kUsualDirectory[] = L"c:\\program files\\trillian";
// The 32-bit client installs here on 64-bit Windows.
constexpr wchar_t kUsualExecutable32[] = L"c:\\program files (x86)\\trillian\\trillian.exe";
constexpr wchar_t kUsualDirectory32[] = L"c:\\program files (x86)\\trillian";

constexpr wchar_t kErrorTitle[] = L"Swaplin: Error";
constexpr wchar_t kNotFoundMessage[] = L"Unable to find Trillian installation, quitting.";
constexpr wchar_t kTooOldMessage[] = L"The Swaplin only works with Trillian versions 2.0 and above, quitting.";

// Sets trillianDir unless the command line gave it: the walk up from the
// current directory, the uninstall entry (32-bit view first), the usual
// places. False after the not-found message; the caller then closes.
bool locateInstallation(Platform& platform, AppState& state);

// The directory that the version gate makes current: trillianDir, with a
// backslash after a bare drive ("T:" is entered as "T:\").
std::wstring directoryToEnter(const std::wstring& trillianDir);

// Enters trillianDir, reads Trillian.exe's product version into
// clientVersion and refuses clients before 2.0. False after its message,
// with the run's exit code: InstallationNotFound where Trillian.exe is
// missing or has no version information, ClientTooOld before 2.0.
bool checkClientVersion(Platform& platform, AppState& state);

}  // namespace swaplin
