#include "platform/hold_retry.h"

#include <algorithm>

namespace swaplin {
namespace {

// The second retry waits this long, each later one twice as long as the one
// before, up to the longest pause: a hold that ends in the middle of the
// wait costs at most that much more.
constexpr std::uint32_t kFirstPause = 10;
constexpr std::uint32_t kLongestPause = 250;

}  // namespace

std::optional<std::uint32_t> holdPause(unsigned retry) {
    std::uint32_t spent = 0;
    std::uint32_t pause = 0;
    for (unsigned n = 1; n <= retry; ++n) {
        if (spent >= kHoldWaitMilliseconds) return std::nullopt;
        // The first retry follows at once: many holds are over by then.
        const unsigned doublings = std::min(n >= 2 ? n - 2 : 0u, 16u);
        pause = n == 1 ? 0 : std::min(kFirstPause << doublings, kLongestPause);
        pause = std::min(pause, kHoldWaitMilliseconds - spent);
        spent += pause;
    }
    return pause;
}

}  // namespace swaplin
