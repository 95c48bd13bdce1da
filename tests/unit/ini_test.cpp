// Reads of any length: the whole value, in few reads.
#include <gtest/gtest.h>

#include "app/ini.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

// Counts the reads that go through to the host's profile files.
class CountingProfiles final : public ProfileFiles {
public:
    explicit CountingProfiles(ProfileFiles& inner) : inner_(inner) {}
    int reads = 0;

    ProfileText readString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                           const std::wstring& defaultText, std::uint32_t bufferChars) override {
        ++reads;
        return inner_.readString(file, section, key, defaultText, bufferChars);
    }
    std::uint32_t readInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                          std::int32_t defaultValue) override {
        return inner_.readInt(file, section, key, defaultValue);
    }
    std::uint32_t readSection(const std::wstring& file, const std::wstring& section,
                              std::uint32_t bufferChars) override {
        return inner_.readSection(file, section, bufferChars);
    }
    bool writeString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override {
        return inner_.writeString(file, section, key, value);
    }

private:
    ProfileFiles& inner_;
};

class AnyLengthRead : public HostFixture {};

TEST_F(AnyLengthRead, GivesTheWholeValueInFewReads) {
    struct Case {
        std::size_t length;
        std::size_t expected;  // the system reads at most 65,535 characters of a value
        int mostReads;
    } cases[] = {
        {0, 0, 1},           {507, 507, 1},       {508, 508, 2},       {512, 512, 2},
        {1019, 1019, 2},     {1020, 1020, 3},     {2000, 2000, 3},     {65535, 65535, 9},
        {1 << 20, 65535, 9},
    };
    for (const auto& c : cases) {
        std::string value;
        for (std::size_t i = 0; i < c.length; ++i) value += static_cast<char>('a' + i % 26);
        writeFile(L"C:\\s.ini", "[Swaplin]\r\nskin=" + value + "\r\nnext=1\r\n");
        CountingProfiles profiles(host.profiles);
        std::wstring read = readIniTextWhole(profiles, L"C:\\s.ini", L"Swaplin", L"skin", L"");
        EXPECT_EQ(read, std::wstring(value.begin(), value.begin() + c.expected)) << c.length;
        EXPECT_LE(profiles.reads, c.mostReads) << c.length;
    }
}

TEST_F(AnyLengthRead, StepAndStartAreTheCallersAndAMissingKeyGivesTheDefault) {
    writeFile(L"C:\\s.ini", "[General]\r\nskin=" + std::string(300, 'k') + "\r\n");
    CountingProfiles profiles(host.profiles);
    EXPECT_EQ(readIniTextWhole(profiles, L"C:\\s.ini", L"General", L"skin", L"", 256, 512), std::wstring(300, L'k'));
    EXPECT_EQ(profiles.reads, 2);  // 256 is too small; 768 holds it
    EXPECT_EQ(readIniTextWhole(profiles, L"C:\\s.ini", L"General", L"none", L"dflt"), L"dflt");
}

}  // namespace
}  // namespace swaplin::testing
