// How long the reading of the packs waits before each pack. The program
// reads at full speed; a build made for the tests that watch the window
// while it reads links a pace of its own in place of this one.
#pragma once

namespace swaplin::window {

// Milliseconds to wait before each pack is read.
unsigned pauseBeforeEachPack();
// Milliseconds that work off the window's thread (an install) waits at each
// step it reports.
unsigned pauseAtEachJobStep();

}  // namespace swaplin::window
