// Puts back the client's DTD as it was before the program first changed it,
// from the restore copy that the first rewrite took.
#pragma once

#include <string>

#include "app/app_state.h"
#include "app/failure.h"
#include "app/messages.h"
#include "platform/platform.h"

namespace swaplin {

// The window's system menu item of the restore (texts in app/messages.h). The
// identifier is below the system's own commands, with its low four bits
// clear as WM_SYSCOMMAND identifiers must have them.
constexpr int kRestoreMenuItem = 0x0110;
static_assert(kRestoreMenuItem > 0 && kRestoreMenuItem < 0xF000 && (kRestoreMenuItem & 0xF) == 0,
              "a system-menu command of the program's own");

// The restore: the DTD at `dtd` gets the restore copy's bytes through the
// same path as a rewrite (its current bytes to "%s.bak" first, the new ones
// swapped in); the restore copy stays. Fails with NothingToRestore without a
// restore copy, and with NotWritten when the DTD could not be written; it is
// then as it was. The DTD and its restore copy are read as the client sees
// them; the DTD is written where the client's view of `state` writes it
// (its backups beside it).
Status restoreOriginalDtd(Platform& platform, const AppState& state, const std::wstring& dtd);

}  // namespace swaplin
