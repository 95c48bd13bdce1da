// The OK command: rewrite the DTD, write the profile's skin, offer to
// restart the running client.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"

namespace swaplin {

constexpr std::uint32_t kClientExitCommand = 40002;
constexpr int kMostClientWaits = 100;  // of 1000 milliseconds each
constexpr wchar_t kClientWindowClass[] = L"trillian";
constexpr wchar_t kRestartQuestion[] = L"Your changes won't show up until Trillian is restarted\n\nRestart Trillian now?";
constexpr wchar_t kRestartTitle[] = L"The Swaplin";
constexpr wchar_t kTimeoutMessage[] = L"Timed out waiting for Trillian to close";
constexpr wchar_t kTimeoutTitle[] = L"The Swaplin: Trillian timeout";

constexpr wchar_t kNotWrittenFormat[] = L"Unable to write %s\n\nThe file was left unchanged.";
// The row's kind, the pack's display name, its folder name, the DTD's path.
constexpr wchar_t kUnwritablePackFormat[] =
    L"Unable to switch to the %s \"%s\".\n\nIts folder name \"%s\" holds characters that cannot be written into "
    L"%s. The other packs were switched; this row keeps its current pack.";

// True when the DTD, 8-bit text with double-quoted values, can name the
// pack: its path from the "stixe" folder on holds no character above U+00FF
// and no double quote. The rewrite leaves a row whose pack it cannot name as
// it was.
bool dtdCanHoldPack(const std::wstring& packPath, const AppState& state);

// Writes the skin into the profile's trillian.ini, section General, key
// "skin": a folder with a trailing backslash, a .tsz archive as it is. The
// key is written into a copy of the file beside it, read back, flushed and
// swapped in. True when the profile has the skin, or when no write was due
// (either row without a selection, a profile without a folder); false when
// the file was left as it was.
bool writeProfileSkin(FileSystem& files, ProfileFiles& profiles, const std::optional<std::wstring>& profilePath,
                      const std::optional<std::wstring>& skinPath);

// Asks, ends the client with its exit command, waits up to 100 seconds for
// its window to go and starts it again. `hideWindow` hides the main window.
void restartClient(Platform& platform, const AppState& state, WindowRef clientWindow,
                   const std::function<void()>& hideWindow);

// Everything OK does before the window closes. A file that could not be
// written, or a selected pack that the DTD cannot name (its row is not
// switched, the others are), is reported in a box and makes the run's exit
// code NotWritten.
void applySelection(Platform& platform, AppState& state, const Catalogue& catalogue,
                    const std::function<void()>& hideWindow);

}  // namespace swaplin
