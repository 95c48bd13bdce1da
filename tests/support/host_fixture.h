// A host platform on a fresh temporary folder: drive C: maps onto it, the
// Windows directory is C:\windows and the current directory C:\.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/app_state.h"
#include "platform/host/host_platform.h"
#include "support/installation.h"

namespace swaplin::testing {

class HostFixture : public ::testing::Test {
protected:
    HostFixture();
    ~HostFixture() override;

    // Writes a file (folders made as needed) at a Windows path on drive C:.
    void writeFile(const std::wstring& windowsPath, const std::string& bytes);
    void makeFolder(const std::wstring& windowsPath);
    // The bytes of a file, or "<missing>".
    std::string readFile(const std::wstring& windowsPath);
    bool exists(const std::wstring& windowsPath);
    std::string realPath(const std::wstring& windowsPath) { return host.files.resolve(windowsPath); }
    // Gives a file or folder the last write time `seconds` before the host's
    // clock (host.process.clockSeconds), on the real file.
    void setAge(const std::wstring& windowsPath, std::int64_t seconds);
    // An installation at C:\Trillian laid out from fixture lines.
    InstallationBuilder install(const std::string& lines);
    // The running program: an image of this program's own version at the
    // given path, which is also the running module. The add-on copy and the
    // minimum-version gate compare with it.
    void placeRunningProgram(const std::wstring& windowsPath);
    // A run of the program started from C:\Work (its current folder, where
    // it lies as swaplin.exe) on the installation at C:\Trillian.
    void runFromWorkFolder(AppState& state);

    host::HostPlatform host;
    Platform& platform = host.platform;
    std::string root;  // the real folder behind C:
};

// Sets up `host` and `state` as a skin starts the add-on copy of an
// installation laid out at `root`\Trillian (drive C maps onto `root`): the
// current folder C:\Trillian, the program C:\Trillian\addons\Swaplin\swaplin.exe.
void startAsAddOnCopy(host::HostPlatform& host, AppState& state, const std::string& root);

}  // namespace swaplin::testing
