// Runs a piece of work in a child process and, for the kill tests, kills it
// with SIGKILL after a delay.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace swaplin::testing {

struct ChildEnd {
    bool killed = false;          // SIGKILL ended it
    std::optional<int> exitCode;  // it exited, with this code
};

// Forks; the child runs `work`, which ends the process itself (with
// std::_Exit: the parent's buffers and handlers are not the child's to run).
// Returning from `work` ends the child with the code 127.
//
// With `killAfter`, the parent sleeps that long and then kills the child,
// unless it has ended already. The parent sleeps rather than polls: a parent
// that spins on waitpid takes a core from the child, whose run then
// stretches beyond the kill window, so that its last steps are never hit.
// Without `killAfter` the child runs to its end.
ChildEnd runChild(const std::function<void()>& work,
                  std::optional<std::chrono::microseconds> killAfter = std::nullopt);

}  // namespace swaplin::testing
