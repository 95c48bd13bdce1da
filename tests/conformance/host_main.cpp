// Conformance cases against the host layer: drive C: is a fresh temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "conformance/conformance.h"
#include "platform/host/host_platform.h"

namespace swaplin::testing {
namespace {

class HostConformanceSystem final : public ConformanceSystem {
public:
    HostConformanceSystem() {
        char pattern[] = "/tmp/swaplin-conformance-XXXXXX";
        root_ = ::mkdtemp(pattern);
        ::mkdir((root_ + "/windows").c_str(), 0755);
        host_.files.mapDrive(L'C', root_);
        host_.files.setWindowsDirectory(L"C:\\windows");
        host_.files.setCurrentDirectoryUnchecked(L"C:\\");
    }
    ~HostConformanceSystem() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

    Platform& platform() override { return platform_; }
    std::wstring makeEmptyFolder() override {
        // The host's clock stands still but for sleeps: each case starts it
        // at the real time, so that it agrees with the times of real files.
        host_.process.clockSeconds = std::time(nullptr);
        std::wstring name = L"C:\\case" + std::to_wstring(++cases_);
        host_.files.createDirectory(name);
        return name;
    }
    bool underWine() const override { return false; }
    bool makeFolderLink(const std::wstring& link, const std::wstring& target) override {
        return ::symlink(host_.files.resolve(target).c_str(), host_.files.resolve(link).c_str()) == 0;
    }
    void setRegistryString(RegistryRoot root, const std::wstring& key, const std::wstring& valueName,
                           const std::wstring& value, RegistryView view) override {
        host_.registry.set(root, key, valueName, value, view);
    }
    void holdFile(const std::wstring& path, std::uint32_t milliseconds, const std::wstring&) override {
        host_.files.holdFile(path, milliseconds);
    }
    void endHolds() override { host_.files.releaseHolds(); }
    std::uint64_t milliseconds() override { return host_.files.clockMilliseconds; }

private:
    std::string root_;
    host::HostPlatform host_;
    RecordingDesktop desktop_;
    Platform platform_{host_.files, host_.profiles, host_.registry, host_.process, desktop_};
    int cases_ = 0;
};

}  // namespace

ConformanceSystem& conformanceSystem() {
    static HostConformanceSystem system;
    return system;
}

}  // namespace swaplin::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
