// Running the program again with administrator rights, where the client
// reads its DTD from a folder only an administrator may write: the new run
// gets the options of this one, the selection made in the window and
// /silent, so that it switches at once, to the same entries, without asking
// again.
#pragma once

#include <string>

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"

namespace swaplin {

// One argument quoted so that the system's standard split
// (CommandLineToArgvW) gives it back exactly: quotes escaped with a
// backslash, and the backslashes before a quote or the closing quote doubled.
std::wstring quotedArgument(const std::wstring& argument);

// A command line without its program name (the first argument, quoted or
// up to the first blank), the blanks after it dropped.
std::wstring argumentsAfterProgramName(const std::wstring& commandLine);

// The new run's parameters: this run's arguments, the installation, each
// row's selected entry with the option that requests it by name, then with
// "/entry ROW PATH" by its path, and /silent.
std::wstring elevatedRunParameters(const std::wstring& commandLine, const AppState& state,
                                   const Catalogue& catalogue);

// Asks whether to run again as administrator; on yes starts the program
// through the "runas" verb. True when the new run started: this one has
// then done its part.
bool offerAdministratorRun(Platform& platform, const AppState& state, const Catalogue& catalogue);

}  // namespace swaplin
