// The row buttons that show a pack or start its tool. Each acts on the entry
// selected in its row at the moment of the click, changes no selection and
// no file, and does not wait for what it starts.
#pragma once

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"

namespace swaplin {

// Preview button of the Emoticons, Sounds, Icons or Interface row: opens or
// plays the first preview file the pack has, or says that it has none.
void previewPack(Platform& platform, const Catalogue& catalogue, PackKind kind);

// Configure button of the Emoticons, Sounds, Icons or Interface row: starts
// the Tuneforge on the pack's plugin.ini, when the Tuneforge is installed.
void configurePack(Platform& platform, const AppState& state, const Catalogue& catalogue, PackKind kind);

// Skin preview and Skin Configure buttons: start the tool found for the
// skin shown, or for an earlier one (skinToolPath), on the selected skin.
void startSkinTool(Platform& platform, const AppState& state, const Catalogue& catalogue);

}  // namespace swaplin
