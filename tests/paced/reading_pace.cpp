// The pace of the reading in the build of the program that the reading
// window's tests run: SWAPLIN_TEST_PACK_PAUSE_MS milliseconds before each
// pack (at most a second), so that a test can watch a window that reads for
// a while. The program itself has no such setting.
#include <cwchar>

#include "platform/win32/windows_api.h"
#include "win32/reading_pace.h"

namespace swaplin::window {

unsigned pauseBeforeEachPack() {
    wchar_t text[16] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"SWAPLIN_TEST_PACK_PAUSE_MS", text, 16);
    if (length == 0 || length >= 16) return 0;
    const unsigned long value = std::wcstoul(text, nullptr, 10);
    return value > 1000 ? 1000 : static_cast<unsigned>(value);
}

}  // namespace swaplin::window
