// The system a conformance case runs against: the host layer natively, the
// Win32 layer under Wine. The same table of cases must pass on both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    // Puts a string value into the registry (or the host layer's store).
    virtual void setRegistryString(RegistryRoot root, const std::wstring& key, const std::wstring& valueName,
                                   const std::wstring& value, RegistryView view) = 0;

    // Another program holds the file as a virus scanner does: open for
    // reading, letting others read and write it but not delete or rename
    // it. It lets go `milliseconds` after a file matching `afterPattern`
    // (FOLDER\PATTERN) appeared, or after this call when none is given;
    // the call returns once the file is held. Under Wine a real program
    // holds it (tests/holder); the host layer emulates the hold, on a clock
    // of its own that stands still but for the pauses of the wait for a
    // hold, so that the hold counts from this call there.
    virtual void holdFile(const std::wstring& path, std::uint32_t milliseconds,
                          const std::wstring& afterPattern = {}) = 0;
    // A junction at `link` (a new name) pointing at the folder `target`, both
    // Windows paths: a junction, or a directory symbolic link where the
    // system makes no junction, under Wine; a symbolic link to the folder on
    // the host. False when the system makes neither.
    virtual bool makeFolderLink(const std::wstring& link, const std::wstring& target) = 0;
    // Lets go of every file still held; each case ends with it.
    virtual void endHolds() = 0;
    // Milliseconds on the clock that holds and the pauses of the wait for a
    // hold run by: the system's under Wine, the host layer's own otherwise.
    virtual std::uint64_t milliseconds() = 0;
};

// Message boxes are not part of the conformance table: both sides record
// them here instead of showing them, so that a case never waits on one.
class RecordingDesktop final : public Desktop {
public:
    std::vector<std::wstring> messages;
    MessageBoxAnswer messageBox(const std::wstring& text, const std::wstring&, MessageBoxButtons,
                                MessageBoxIcon) override {
        messages.push_back(text);
        return MessageBoxAnswer::Ok;
    }
    bool shellOpen(const std::wstring&, const std::wstring&, const std::wstring&) override { return true; }
    bool shellRunAs(const std::wstring&, const std::wstring&, const std::wstring&) override { return true; }
    void playSound(const std::wstring&) override {}
    WindowRef findTopLevelWindow(const std::wstring&) override { return 0; }
    void sendCommand(WindowRef, std::uint32_t) override {}
};

ConformanceSystem& conformanceSystem();

}  // namespace swaplin::testing
