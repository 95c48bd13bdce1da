// The OK command: rewrite the DTD, write the profile's skin, offer to
// restart the running client.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/failure.h"
#include "app/messages.h"
#include "catalogue/category_list.h"
#include "client/virtual_store.h"
#include "platform/platform.h"

namespace swaplin {

constexpr std::uint32_t kClientExitCommand = 40002;
constexpr int kMostClientWaits = 100;  // of 1000 milliseconds each
constexpr wchar_t kClientWindowClass[] = L"trillian";


// True when the DTD, 8-bit text with double-quoted values, can name the
// pack: its path from the "stixe" folder on holds no character above U+00FF
// and no double quote. The rewrite leaves a row whose pack it cannot name as
// it was.
bool dtdCanHoldPack(const std::wstring& packPath, const AppState& state);

// Writes the skin into the profile's trillian.ini, section General, key
// "skin": a folder with a trailing backslash, a .tsz archive as it is. The
// key is written into a copy of the file beside it, read back, flushed and
// swapped in. Succeeds when the profile has the skin, or when no write was
// due (either row without a selection, a profile without a folder); fails
// with NotWritten when the file was left as it was.
// The file is read as the client sees it and written where the client's
// view writes it (the copy beside the file written).
Status writeProfileSkin(Platform& platform, const std::optional<std::wstring>& profilePath,
                        const std::optional<std::wstring>& skinPath, const ClientView& view = ClientView());

// The running client's main window, looked up before anything is written; 0 when it is not running.
WindowRef findClientWindow(Desktop& desktop);

// Asks, ends the client with its exit command, waits up to 100 seconds for
// its window to go and starts it again. `hideWindow` hides the main window.
void restartClient(Platform& platform, const AppState& state, WindowRef clientWindow,
                   const std::function<void()>& hideWindow);

// What OK writes: the DTD for the four pack rows, then the profile's skin.
// Returns the failures in the order they are to be reported: a file that
// could not be written, and each selected pack that the DTD cannot name
// (its row is not switched, the others are), all NotWritten.
std::vector<Failure> writeSelection(Platform& platform, const AppState& state, const Catalogue& catalogue);

}  // namespace swaplin
