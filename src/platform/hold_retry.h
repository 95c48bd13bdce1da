// Waiting for a short hold on a file.
//
// Other programs open a file that was just written for a moment (virus
// scanners, the search indexer, backup and sync tools). They mostly let
// others read and write it but not delete or rename it, so while they hold
// it, replacing, moving or deleting it fails with a sharing violation, a lock
// violation or access denied. Both platform layers run their file operations
// through retryWhileHeld, which tries an operation again with growing pauses
// (0, 10, 20, 40, 80, 160 ms, then 250 ms each) for about two seconds in all,
// and then fails as the last attempt did. An operation that succeeds at once
// costs nothing more.
//
// Access denied is not always a hold. A target with the read-only attribute
// refuses for good, so does a folder where a file operation meets one, and
// so does a folder where a new file or folder may not be created: those
// fail at once.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace swaplin {

// The time given to a hold, in milliseconds: the pauses between the
// attempts add up to this.
constexpr std::uint32_t kHoldWaitMilliseconds = 2000;

// Waits between two attempts. The win32 layer sleeps; the host layer moves
// a clock of its own, so that its tests do not wait.
class HoldPauses {
public:
    virtual ~HoldPauses() = default;
    virtual void pause(std::uint32_t milliseconds) = 0;
};

// What an operation does to the file or folder it names.
enum class HoldTarget {
    Existing,       // reads, replaces, moves, links or deletes what is there
    New,            // creates a new file or folder
    NewWhenAbsent,  // writes a file, which it creates when there is none
};

// The target as it is found after an attempt was denied: Folder is a
// folder where the operation wants a file.
enum class TargetState { Absent, Present, ReadOnly, Folder };

// The pause before retry number `retry` (1 for the first retry), none once
// the pauses before it have used up kHoldWaitMilliseconds.
std::optional<std::uint32_t> holdPause(unsigned retry);

// Whether a failure with this code may be a short hold worth waiting for: a
// sharing or a lock violation always; access denied only where nothing new
// is created and the target is neither read-only nor a folder taken for a
// file. `stateOfTarget()` is asked only on access denied.
template <class State>
bool mayBeHold(std::uint32_t code, HoldTarget target, State&& stateOfTarget) {
    if (code == kErrorSharingViolation || code == kErrorLockViolation) return true;
    if (code != kErrorAccessDenied || target == HoldTarget::New) return false;
    switch (stateOfTarget()) {
        case TargetState::Present: return true;
        case TargetState::Absent: return target == HoldTarget::Existing;
        case TargetState::ReadOnly:
        case TargetState::Folder: return false;
    }
    return false;
}

// Runs `attempt` (true when it succeeded; a failed attempt puts its code in
// `lastError`) and, while it fails in a way that may be a hold, again after
// each pause of holdPause, until it succeeds or the time is up. An operation
// that got through after waiting leaves `lastError` as it found it, as a
// success does.
template <class Attempt, class State>
bool retryWhileHeld(HoldPauses& pauses, std::uint32_t& lastError, HoldTarget target, Attempt&& attempt,
                    State&& stateOfTarget) {
    const std::uint32_t before = lastError;
    if (attempt()) return true;
    for (unsigned retry = 1;; ++retry) {
        if (!mayBeHold(lastError, target, stateOfTarget)) return false;
        const std::optional<std::uint32_t> pause = holdPause(retry);
        if (!pause) return false;
        pauses.pause(*pause);
        if (attempt()) {
            lastError = before;
            return true;
        }
    }
}

}  // namespace swaplin
