// The system a conformance case runs against: the host layer natively, the
// Win32 layer under Wine. The same table of cases must pass on both.
#pragma once

#include <string>

#include "platform/platform.h"

namespace swaplin::testing {

class ConformanceSystem {
public:
    virtual ~ConformanceSystem() = default;
    virtual Platform& platform() = 0;
    // A new empty folder (Windows path, no trailing backslash) for one case.
    virtual std::wstring makeEmptyFolder() = 0;
    // True under Wine, where a few corners of the system are known to differ
    // from Windows; such cases are marked and run only where Windows' own
    // behaviour is expected.
    virtual bool underWine() const = 0;
};

ConformanceSystem& conformanceSystem();

}  // namespace swaplin::testing
