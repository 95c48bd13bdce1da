// Finding the client's installation and checking the client's version.
#pragma once

#include "app/app_state.h"
#include "app/failure.h"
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


// Sets trillianDir unless the command line gave it: the walk up from the
// current directory, the uninstall entry (32-bit view first), the usual
// places. Fails with InstallationNotFound where none of them has it.
Status locateInstallation(Platform& platform, AppState& state);

// The directory that the version gate makes current: trillianDir, with a
// backslash after a bare drive ("T:" is entered as "T:\").
std::wstring directoryToEnter(const std::wstring& trillianDir);

// Enters trillianDir, reads Trillian.exe's product version into
// clientVersion and refuses clients before 2.0: InstallationNotFound where
// Trillian.exe is missing or has no version information, ClientTooOld
// before 2.0.
Status checkClientVersion(Platform& platform, AppState& state);

}  // namespace swaplin
