/*
 * Both pauses are zero, so work that asks waits nowhere.
 */
#include "win32/reading_pace.h"

namespace swaplin::window {

unsigned pauseBeforeEachPack() { return 0; }
unsigned pauseAtEachJobStep() { return 0; }

}  // namespace swaplin::window
