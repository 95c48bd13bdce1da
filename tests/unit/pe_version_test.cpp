// The host layer's version read against executables made by the real
// toolchain (the stand-in client and swaplin.exe itself).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/host_platform.h"
#include "support/files.h"
#include "support/pe_image.h"

namespace swaplin::testing {
namespace {

TEST(PeVersion, ReadsTheResourceCompiledVersionOfTheWindowsBuild) {
    const char* build = std::getenv("SWAPLIN_WINDOWS_BUILD");
    if (!build) GTEST_SKIP() << "SWAPLIN_WINDOWS_BUILD is set by CTest after the Windows build";
    struct Case {
        std::string file;
        unsigned major, minor, third, fourth;
    } cases[] = {{"/standin/1.9.0.0/Trillian.exe", 1, 9, 0, 0},
                 {"/standin/3.1.0.0/Trillian.exe", 3, 1, 0, 0},
                 {"/swaplin.exe", 3, 1, 5, 591}};
    for (const auto& c : cases) {
        std::string image = slurp(build + c.file);
        ASSERT_FALSE(image.empty()) << "missing " << build << c.file;
        auto version = host::readPeProductVersion(image);
        ASSERT_TRUE(version.has_value()) << c.file;
        EXPECT_EQ(version->major(), c.major) << c.file;
        EXPECT_EQ(version->minor(), c.minor) << c.file;
        EXPECT_EQ(version->third(), c.third) << c.file;
        EXPECT_EQ(version->fourth(), c.fourth) << c.file;
    }
}

TEST(PeVersion, DamagedImagesGiveNoVersion) {
    std::string good = makePeImage({2, 0, 0, 0});
    ASSERT_TRUE(host::readPeProductVersion(good).has_value());
    for (std::size_t cut : {std::size_t{0}, std::size_t{2}, std::size_t{0x40}, std::size_t{0x150}, std::size_t{0x220},
                            std::size_t{0x200 + 0x58 + 60}})  // headers, directories, mid-record
        EXPECT_FALSE(host::readPeProductVersion(good.substr(0, cut)).has_value()) << cut;
    std::string badOffset = good;
    badOffset[0x3C] = '\xF0';
    badOffset[0x3F] = '\x7F';
    EXPECT_FALSE(host::readPeProductVersion(badOffset).has_value());
}

}  // namespace
}  // namespace swaplin::testing
