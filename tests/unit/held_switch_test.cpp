// A silent switch on the host layer while other programs hold the client's
// files for a moment, or refuse them for good: a short hold is waited for
// and the switch completes; a lasting refusal leaves every file as it was,
// leaves no temporary file, and its box gives the system's reason.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/host_platform.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

const std::wstring kDtd = L"C:\\Trillian\\stixe\\trillian.dtd";
const std::wstring kIni = L"C:\\Trillian\\users\\Alice\\trillian.ini";

class HeldSwitch : public HostFixture {
protected:
    HeldSwitch() {
        install(R"(
            client 3.1.0.0
            pack sounds|Chimes|Chimes\nsounds\n
            pack sounds|Birds|Birds\nsounds\n
            pack skin|Whistler|Whistler\n
            pack skin|Bluebird|Bluebird\n
            dtd <!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n
            profile Alice|Alice|C:\Trillian\skins\Whistler\
        )");
        makeFolder(L"C:\\Work");
        host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
        placeRunningProgram(L"C:\\Work\\swaplin.exe");
        askForTheSwitch();
    }
    // A silent run that switches the Sounds row to Birds and the skin to Bluebird.
    void askForTheSwitch() {
        state = AppState{};
        state.selfPath = L"swaplin.exe";
        state.trillianDir = L"C:\\Trillian";
        state.silent = 1;
        state.noUpdate = 1;
        state.requestedSounds = L"Birds";
        state.requestedSkin = L"Bluebird";
    }
    void run() {
        MainController controller(platform, state, view);
        controller.initialise();
        EXPECT_TRUE(controller.closed());
    }
    // The temporary files left anywhere in the installation.
    std::vector<std::string> leftovers() {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/Trillian"))
            if (entry.path().filename().string().rfind("SWt", 0) == 0) found.push_back(entry.path().string());
        return found;
    }
    AppState state;
    RecordingView view;
};

struct Case {
    const char* what;
    host::FileOperation operation;
    unsigned times;
    std::uint32_t code;
    const wchar_t* pathEnd;
    // Expected: the switch done, or the box that names the file and its reason.
    bool switched;
    const wchar_t* box;
};

TEST_F(HeldSwitch, AShortHoldIsWaitedForAndALastingOneIsReportedWithItsReason) {
    using host::FileOperation;
    constexpr unsigned kEver = host::HostFileSystem::kEveryTime;
    const Case cases[] = {
        {"the DTD's swap refused three times", FileOperation::ReplaceFile, 3, kErrorSharingViolation, L"trillian.dtd",
         true, nullptr},
        {"the backup's swap locked twice", FileOperation::ReplaceFile, 2, kErrorLockViolation, L"trillian.dtd.bak", true,
         nullptr},
        {"the DTD denied five times", FileOperation::ReplaceFile, 5, kErrorAccessDenied, L"trillian.dtd", true, nullptr},
        {"the profile's swap refused four times", FileOperation::ReplaceFile, 4, kErrorSharingViolation,
         L"trillian.ini", true, nullptr},
        {"the temporary file's read-back refused once", FileOperation::ReadFile, 1, kErrorSharingViolation, L".tmp",
         true, nullptr},
        {"the DTD's swap refused for good", FileOperation::ReplaceFile, kEver, kErrorSharingViolation, L"trillian.dtd",
         false,
         L"Unable to write C:\\Trillian\\stixe\\trillian.dtd\n\nThe file was left unchanged.\n\n"
         L"The process cannot access the file because it is being used by another process."},
        {"the profile's swap refused for good", FileOperation::ReplaceFile, kEver, kErrorSharingViolation,
         L"trillian.ini", false,
         L"Unable to write C:\\Trillian\\users\\Alice\\trillian.ini\n\nThe file was left unchanged.\n\n"
         L"The process cannot access the file because it is being used by another process."},
        {"a full disk", FileOperation::WriteFile, kEver, kErrorDiskFull, L".tmp", false,
         L"Unable to write C:\\Trillian\\stixe\\trillian.dtd\n\nThe file was left unchanged.\n\n"
         L"There is not enough space on the disk."},
    };
    const std::string dtdBefore = readFile(kDtd), iniBefore = readFile(kIni);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(kDtd, dtdBefore);
        writeFile(kIni, iniBefore);
        host.files.releaseHolds();
        host.desktop.messageBoxes.clear();
        askForTheSwitch();
        host.files.failNext(c.operation, c.times, c.code, c.pathEnd);
        run();
        host.files.releaseHolds();
        const bool dtdSwitched = readFile(kDtd).find("Birds") != std::string::npos;
        const bool skinWritten = readFile(kIni).find("Bluebird") != std::string::npos;
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
        if (c.switched) {
            EXPECT_TRUE(dtdSwitched && skinWritten);
            EXPECT_EQ(readFile(kDtd + L".bak"), dtdBefore);
            EXPECT_EQ(state.exitCode, ExitCode::Done);
            EXPECT_TRUE(host.desktop.messageBoxes.empty());
            continue;
        }
        EXPECT_EQ(state.exitCode, ExitCode::NotWritten);
        ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
        EXPECT_EQ(host.desktop.messageBoxes[0].text, c.box);
        // The file the box names is as it was; the other one was written.
        const bool dtdNamed = std::wstring(c.box).find(L"trillian.dtd") != std::wstring::npos;
        if (dtdNamed) EXPECT_EQ(readFile(kDtd), dtdBefore);
        else EXPECT_EQ(readFile(kIni), iniBefore);
        EXPECT_EQ(dtdNamed ? skinWritten : dtdSwitched, true);
    }
}

// Another program holds the DTD as a scanner does, for longer than the
// wait: no backup link is made that the hold would keep, so nothing is left.
TEST_F(HeldSwitch, ADtdHeldBeyondTheWaitLeavesNoLinkBehind) {
    const std::string dtdBefore = readFile(kDtd);
    host.files.holdFile(kDtd, 25000);
    run();
    host.files.releaseHolds();
    EXPECT_EQ(readFile(kDtd), dtdBefore);
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    EXPECT_EQ(state.exitCode, ExitCode::NotWritten);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_NE(host.desktop.messageBoxes[0].text.find(L"being used by another process"), std::wstring::npos);
    // It gave up after about two seconds of waiting, not 25.
    EXPECT_LT(host.files.clockMilliseconds, 5000u);
    // The profile is not held: its skin is written all the same.
    EXPECT_NE(readFile(kIni).find("Bluebird"), std::string::npos);
}

TEST_F(HeldSwitch, AShortHoldOnTheDtdEndsInTheSwitch) {
    const std::string dtdBefore = readFile(kDtd);
    host.files.holdFile(kDtd, 300);
    run();
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    EXPECT_NE(readFile(kDtd).find("Birds"), std::string::npos);
    EXPECT_EQ(readFile(kDtd + L".bak"), dtdBefore);
    EXPECT_TRUE(leftovers().empty());
}

}  // namespace
}  // namespace swaplin::testing
