// What long work (an install, a switch) says of itself as it goes, to the
// window that waits for it, and how it learns that it is to stop.
#pragma once

#include <cstdint>

namespace swaplin {

class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // `done` of `total` units (bytes, for an install) are through. False
    // when the work is to stop now, leaving nothing of itself behind.
    virtual bool advanced(std::uint64_t done, std::uint64_t total) = 0;
};

}  // namespace swaplin
