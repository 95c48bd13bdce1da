// The texts of the main dialog's tooltips, fetched anew each time a tip shows.
#pragma once

#include <string>

#include "app/app_state.h"

namespace swaplin {

// The tip of a control: a fixed text, or for the five pack lists the text
// that follows their selected entry (empty when it was never set).
std::wstring tipText(const AppState& state, int controlId);

}  // namespace swaplin
