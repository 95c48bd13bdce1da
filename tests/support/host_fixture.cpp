#include "support/host_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>

#include "app/app_state.h"
#include "support/pe_image.h"

namespace swaplin::testing {

HostFixture::HostFixture() {
    char pattern[] = "/tmp/swaplin-test-XXXXXX";
    root = ::mkdtemp(pattern);
    ::mkdir((root + "/windows").c_str(), 0755);
    host.files.mapDrive(L'C', root);
    host.files.setWindowsDirectory(L"C:\\windows");
    host.files.setCurrentDirectoryUnchecked(L"C:\\");
}

HostFixture::~HostFixture() { std::system(("rm -rf '" + root + "'").c_str()); }

void HostFixture::makeFolder(const std::wstring& windowsPath) {
    std::wstring full = host.files.fullPath(windowsPath);
    for (std::size_t at = full.find(L'\\', 3); ; at = full.find(L'\\', at + 1)) {
        host.files.createDirectory(full.substr(0, at));
        if (at == std::wstring::npos) break;
    }
}

void HostFixture::writeFile(const std::wstring& windowsPath, const std::string& bytes) {
    std::wstring full = host.files.fullPath(windowsPath);
    std::size_t last = full.rfind(L'\\');
    if (last > 2) makeFolder(full.substr(0, last));
    ASSERT_TRUE(host.files.writeFile(full, bytes)) << "cannot write fixture file";
}

std::string HostFixture::readFile(const std::wstring& windowsPath) {
    return host.files.readFile(windowsPath).value_or("<missing>");
}

void HostFixture::placeRunningProgram(const std::wstring& windowsPath) {
    writeFile(windowsPath, makePeImage({kProgramMajor, kProgramMinor, kProgramThird, kProgramFourth}));
    host.process.modulePathText = host.files.fullPath(windowsPath);
}

void HostFixture::runFromWorkFolder(AppState& state) {
    makeFolder(L"C:\\Work");
    host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
    state.selfPath = L"swaplin.exe";
    placeRunningProgram(L"C:\\Work\\swaplin.exe");
    state.trillianDir = L"C:\\Trillian";
}

void HostFixture::setAge(const std::wstring& windowsPath, std::int64_t seconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(host.process.clockSeconds - seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, realPath(windowsPath).c_str(), times, 0), 0) << "cannot set the file's time";
}

bool HostFixture::exists(const std::wstring& windowsPath) { return host.files.firstEntryExists(windowsPath); }

}  // namespace swaplin::testing

namespace swaplin::testing {

InstallationBuilder HostFixture::install(const std::string& lines) {
    InstallationBuilder builder(root + "/Trillian", L"C:\\Trillian");
    builder.apply(lines);
    return builder;
}

void startAsAddOnCopy(host::HostPlatform& host, AppState& state, const std::string& root) {
    host.files.mapDrive(L'C', root);
    host.files.setCurrentDirectoryUnchecked(L"C:\\Trillian");
    host.process.modulePathText = L"C:\\Trillian\\addons\\Swaplin\\swaplin.exe";
    state.selfPath = host.process.modulePathText;
}

}  // namespace swaplin::testing
