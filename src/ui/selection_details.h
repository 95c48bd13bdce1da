// What follows a change of a row's selection: whether the row's Configure
// button shows (and for the Skin row, its caption and the tool it starts),
// the width of the list beside it, and the text its list's tooltip shows.
// A change of the Profile list instead selects that profile's skin.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"
#include "ui/view.h"

namespace swaplin {

// The Emoticons, Sounds, Icons or Interface row after its selection changed.
void packRowChanged(Platform& platform, AppState& state, const Catalogue& catalogue, View& view, PackKind kind);

// The Skin row after its selection changed.
void skinRowChanged(Platform& platform, AppState& state, const Catalogue& catalogue, View& view);

// The Profile row after its selection changed: the Skin list shows the
// profile's skin, unless the skin was asked for at launch. The Skin row's
// details stay those of the skin shown before.
void profileChanged(Platform& platform, const AppState& state, Catalogue& catalogue, View& view);

// skins\Tuneforge.lnk in the installation: the configuration tool is
// installed when it exists.
std::wstring tuneforgeShortcut(const AppState& state);

// Stixe Studio's studio.exe, in the folder that the default value of
// HKEY_CURRENT_USER\Software\Stixe Studio names; none when that value is
// missing or empty or the program is not there.
std::optional<std::wstring> findStixeStudio(Platform& platform);

}  // namespace swaplin
