// Puts back the client's DTD as it was before the program first changed it,
// from the restore copy that the first rewrite took.
#pragma once

#include <functional>

#include "app/app_state.h"
#include "platform/platform.h"

namespace swaplin {

constexpr wchar_t kRestoredFormat[] =
    L"Trillian's original packs are back:\n%s\nis again as it was before The Swaplin first changed it.\n\n"
    L"The profiles' skins were left as they are.";
constexpr wchar_t kRestoredTitle[] = L"The Swaplin";
constexpr wchar_t kNothingToRestoreFormat[] =
    L"Nothing to restore: %s.SWrestore does not exist.\n\nThe Swaplin has not changed this Trillian's packs yet.";
// The window's system menu: the item and the question it asks first. The
// identifier is below the system's own commands, with its low four bits
// clear as WM_SYSCOMMAND identifiers must have them.
constexpr int kRestoreMenuItem = 0x0110;
static_assert(kRestoreMenuItem > 0 && kRestoreMenuItem < 0xF000 && (kRestoreMenuItem & 0xF) == 0,
              "a system-menu command of the program's own");
constexpr wchar_t kRestoreMenuText[] = L"Restore &original packs";
constexpr wchar_t kRestoreQuestion[] =
    L"Put back the packs Trillian had before The Swaplin first changed them?\n\n"
    L"The profiles' skins stay as they are.";

// The restore: the DTD gets the restore copy's bytes through the same path
// as a rewrite (its current bytes to "%s.bak" first, the new ones swapped
// in); the restore copy stays. Then a box says what was restored (not in a
// silent run) and the restart question follows as after OK. Without a
// restore copy, or when the DTD could not be written, a box says so, the
// run's exit code says why and nothing else happens.
void restoreOriginalPacks(Platform& platform, AppState& state, const std::function<void()>& hideWindow);

}  // namespace swaplin
