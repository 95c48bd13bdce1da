// The pace of the reading in the build of the program that the reading
// window's tests run: SWAPLIN_TEST_PACK_PAUSE_MS milliseconds before each
// pack (at most a second), so that a test can watch a window that reads for
// a while; and SWAPLIN_TEST_JOB_STEP_PAUSE_MS at each step of an install,
// so that a test can press Cancel halfway. The program itself has no such
// setting.
#include <cwchar>

#include "platform/win32/windows_api.h"
#include "win32/reading_pace.h"

namespace swaplin::window {

namespace {

// The variable's milliseconds, at most a second; 0 when unset.
unsigned pauseOf(const wchar_t* variable) {
    wchar_t text[16] = {};
    const DWORD length = ::GetEnvironmentVariableW(variable, text, 16);
    if (length == 0 || length >= 16) return 0;
    const unsigned long value = std::wcstoul(text, nullptr, 10);
    return value > 1000 ? 1000 : static_cast<unsigned>(value);
}

}  // namespace

unsigned pauseBeforeEachPack() { return pauseOf(L"SWAPLIN_TEST_PACK_PAUSE_MS"); }
unsigned pauseAtEachJobStep() { return pauseOf(L"SWAPLIN_TEST_JOB_STEP_PAUSE_MS"); }

}  // namespace swaplin::window
