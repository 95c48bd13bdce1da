// The add-on copy and the minimum-version gate on the host layer, alone and
// as steps of the window's preparation.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/startup.h"
#include "client/addon_copy.h"
#include "platform/host/host_platform.h"
#include "support/files.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

constexpr VersionQuad kThisProgram{kProgramMajor, kProgramMinor, kProgramThird, kProgramFourth};
constexpr wchar_t kCopy[] = L"C:\\Trillian\\addons\\Swaplin\\swaplin.exe";

TEST(VersionText, SplitsIntoFourNumbers) {
    struct Case {
        const wchar_t* text;
        std::array<std::int32_t, 4> numbers;
    } cases[] = {
        {L"3.1.5.591", {3, 1, 5, 591}},
        {L"3.1", {3, 1, 0, 0}},
        {L"3", {0, 3, 0, 0}},  // without a dot the text is the second number
        {L"4", {0, 4, 0, 0}},
        {L"3..5", {3, 0, 5, 0}},
        {L"3.1.5.591.7", {3, 1, 5, 591}},
        {L"3.", {3, 0, 0, 0}},
        {L".5", {0, 5, 0, 0}},
        {L"a.b", {0, 0, 0, 0}},
        {L"", {0, 0, 0, 0}},
        {L" 3. +1.-2.7x", {3, 1, -2, 7}},
        {L"3.1beta.2", {3, 1, 2, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitVersionText(c.text), c.numbers) << std::wstring(c.text).c_str();
}

class AddOnCopy : public HostFixture {
protected:
    AddOnCopy() {
        install("client 3.1.0.0\n");
        makeFolder(L"C:\\Work");
        host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
        // The running program; the bytes after the image tell it apart from
        // an add-on copy of the same version.
        writeFile(L"C:\\Tools\\swaplin.exe", running);
        state.selfPath = L"C:\\Tools\\swaplin.exe";
        host.process.modulePathText = L"C:\\Tools\\swaplin.exe";
        host.process.commandLineText = L"\"C:\\Tools\\swaplin.exe\" /skin Bluebird /silent";
        state.trillianDir = L"C:\\Trillian";
    }
    void placeCopy(VersionQuad version) { writeFile(kCopy, makePeImage(version)); }

    const std::string running = makePeImage(kThisProgram) + "running";
    AppState state;
};

TEST_F(AddOnCopy, ComparesTheCopyWithThisProgram) {
    struct Case {
        const char* what;
        std::optional<VersionQuad> copy;  // none: no file there
        bool handedOver;
        bool replaced;
    } cases[] = {
        {"equal", kThisProgram, false, false},
        {"older fourth number", VersionQuad{3, 1, 4, 600}, false, true},
        {"older major", VersionQuad{2, 9, 99, 9999}, false, true},
        {"newer", VersionQuad{3, 2, 0, 0}, true, false},
        {"newer fourth number", VersionQuad{3, 1, 5, 592}, true, false},
        {"missing", std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        host.desktop.shellOpens.clear();
        host.files.deleteFile(kCopy);
        if (c.copy) placeCopy(*c.copy);
        const std::string before = readFile(kCopy);

        EXPECT_EQ(checkAddOnCopy(platform, state), !c.handedOver) << c.what;
        if (c.handedOver) {
            ASSERT_EQ(host.desktop.shellOpens.size(), 1u) << c.what;
            EXPECT_EQ(host.desktop.shellOpens[0].file, kCopy);
            EXPECT_EQ(host.desktop.shellOpens[0].parameters, host.process.commandLineText);
            EXPECT_EQ(host.desktop.shellOpens[0].directory, L"");
        } else {
            EXPECT_TRUE(host.desktop.shellOpens.empty()) << c.what;
        }
        EXPECT_EQ(readFile(kCopy), c.replaced ? running : before) << c.what;
    }
}

TEST_F(AddOnCopy, MissingFoldersAreCreated) {
    ASSERT_FALSE(exists(L"C:\\Trillian\\addons"));
    EXPECT_TRUE(checkAddOnCopy(platform, state));
    EXPECT_EQ(readFile(kCopy), running);
}

TEST_F(AddOnCopy, ACopyWithoutVersionInformationIsReplaced) {
    writeFile(kCopy, "not a program");
    EXPECT_TRUE(checkAddOnCopy(platform, state));
    EXPECT_EQ(readFile(kCopy), running);
}

TEST_F(AddOnCopy, NoUpdateSkipsEverything) {
    state.noUpdate = 1;
    EXPECT_TRUE(checkAddOnCopy(platform, state));
    EXPECT_FALSE(exists(L"C:\\Trillian\\addons"));
    placeCopy({3, 2, 0, 0});
    EXPECT_TRUE(checkAddOnCopy(platform, state));
    EXPECT_TRUE(host.desktop.shellOpens.empty());
}

// A running program unpacked from a read-only medium: the copy would take
// its read-only attribute along, and a later, newer program could not
// replace it. One left read-only by an earlier run is replaced all the same.
TEST_F(AddOnCopy, TheCopyIsNeverLeftReadOnly) {
    struct Case {
        const char* what;
        bool programReadOnly;
        std::optional<VersionQuad> earlierCopy;  // left read-only by an earlier run
    } cases[] = {
        {"a read-only program, no copy yet", true, std::nullopt},
        {"a read-only program over an older copy", true, VersionQuad{3, 1, 4, 600}},
        {"a writable program over a read-only older copy", false, VersionQuad{3, 1, 4, 600}},
    };
    // As on Windows, a copy onto a read-only file is refused.
    host.files.failWhen = [this](const std::string& operation, const std::wstring& path) {
        return operation == "copy" && host.files.isReadOnly(path);
    };
    for (const auto& c : cases) {
        host.files.setReadOnly(kCopy, false);
        host.files.deleteFile(kCopy);
        if (c.earlierCopy) {
            placeCopy(*c.earlierCopy);
            ASSERT_TRUE(host.files.setReadOnly(kCopy, true));
        }
        ASSERT_TRUE(host.files.setReadOnly(L"C:\\Tools\\swaplin.exe", c.programReadOnly));

        EXPECT_TRUE(checkAddOnCopy(platform, state)) << c.what;
        EXPECT_EQ(readFile(kCopy), running) << c.what;
        EXPECT_FALSE(host.files.isReadOnly(kCopy)) << c.what;
        // The running program itself keeps its attribute.
        EXPECT_EQ(host.files.isReadOnly(L"C:\\Tools\\swaplin.exe"), c.programReadOnly) << c.what;
    }
    host.files.setReadOnly(L"C:\\Tools\\swaplin.exe", false);
}

TEST_F(AddOnCopy, AFailedCopyIsNotReported) {
    host.files.failWhen = [](const std::string& operation, const std::wstring&) { return operation == "copy"; };
    EXPECT_TRUE(checkAddOnCopy(platform, state));
    EXPECT_FALSE(exists(kCopy));
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
}

// Started by a bare name from another folder, argument 0 names nothing in
// the current directory: the running module's file is copied instead.
TEST_F(AddOnCopy, ABareNameFromElsewhereCopiesTheRunningModule) {
    state.selfPath = L"swaplin.exe";
    EXPECT_TRUE(checkAddOnCopy(platform, state));
    EXPECT_EQ(readFile(kCopy), running);
}

// Where argument 0 names an existing file, that file is the one copied.
TEST_F(AddOnCopy, AnExistingArgumentZeroIsKept) {
    writeFile(L"C:\\Work\\swaplin.exe", makePeImage(kThisProgram) + "argument 0");
    state.selfPath = L"swaplin.exe";
    EXPECT_EQ(runningProgramFile(platform, state), L"swaplin.exe");
    EXPECT_TRUE(checkAddOnCopy(platform, state));
    EXPECT_EQ(readFile(kCopy), makePeImage(kThisProgram) + "argument 0");
}

// The add-on copy is the running program, but its version resource says
// more (or less) than the program's constants: handing the run to it would
// start itself again and again; copying would copy it onto itself.
TEST_F(AddOnCopy, TheRunningModuleIsNeverHandedTheRunOrCopiedOnto) {
    for (VersionQuad version : {VersionQuad{3, 2, 0, 0}, VersionQuad{3, 1, 4, 0}}) {
        placeCopy(version);
        const std::string before = readFile(kCopy);
        host.process.modulePathText = L"C:\\TRILLIAN\\Addons\\swaplin\\..\\Swaplin\\SWAPLIN.EXE";
        state.selfPath = host.process.modulePathText;
        EXPECT_TRUE(checkAddOnCopy(platform, state)) << version.third;
        EXPECT_TRUE(host.desktop.shellOpens.empty()) << version.third;
        EXPECT_EQ(readFile(kCopy), before) << version.third;
    }
}

TEST_F(AddOnCopy, ANewerCopyThatCannotBeStartedLeavesTheRunHere) {
    placeCopy({3, 2, 0, 0});
    const std::string newer = readFile(kCopy);
    host.desktop.startFails = [](const std::wstring& file) { return file == kCopy; };
    EXPECT_TRUE(checkAddOnCopy(platform, state));
    EXPECT_EQ(host.desktop.shellOpens.size(), 1u);
    EXPECT_EQ(readFile(kCopy), newer);  // a newer copy is never replaced by an older one
}

// The copy is made only where the installation folder holds the client.
TEST_F(AddOnCopy, NoCopyIntoAFolderWithoutTheClient) {
    writeFile(L"C:\\NoVersion\\Trillian.exe", "no version information");
    makeFolder(L"C:\\Folder\\Trillian.exe");
    for (const wchar_t* folder : {L"C:\\", L"C:\\Empty", L"C:\\NoVersion", L"C:\\Folder", L"C:\\Missing"}) {
        if (std::wstring(folder) == L"C:\\Empty") makeFolder(folder);
        state.trillianDir = folder;
        EXPECT_TRUE(checkAddOnCopy(platform, state));
        EXPECT_FALSE(exists(std::wstring(folder) + L"\\addons")) << std::wstring(folder).c_str();
    }
    state.trillianDir = L"C:\\trillian";  // any case of the name
    EXPECT_TRUE(checkAddOnCopy(platform, state));
    EXPECT_EQ(readFile(kCopy), running);
}

class MinimumVersion : public AddOnCopy {};

TEST_F(MinimumVersion, PassesOrSendsTheUserToTheWebPage) {
    struct Case {
        const wchar_t* minimum;
        bool passes;
    } cases[] = {
        {L"", true},     {L"3.1.5.591", true}, {L"3.1.5.592", false}, {L"3.1", true},
        {L"4", true},    {L"3.2", false},      {L"3.1.6", false},     {L"4.0", false},
        {L"-1", true},   {L"a.b", true},       {L"3.1.5.591.7", true},
    };
    for (const auto& c : cases) {
        host.desktop.messageBoxes.clear();
        host.desktop.shellOpens.clear();
        state.minVersionText = c.minimum;
        const Status gate = checkMinimumVersion(platform, state);
        EXPECT_EQ(static_cast<bool>(gate), c.passes) << std::wstring(c.minimum).c_str();
        // The box and the web page are the report of the failure, as the window's preparation gives it.
        if (!gate) {
            EXPECT_EQ(gate.failure().exitCode, ExitCode::OldVersion);
            reportFailure(platform, state, gate.failure());
        }
        if (c.passes) {
            EXPECT_TRUE(host.desktop.messageBoxes.empty());
            EXPECT_TRUE(host.desktop.shellOpens.empty());
            continue;
        }
        ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
        EXPECT_EQ(host.desktop.messageBoxes[0].text,
                  L"This requires a newer version of Swaplin than you currently have.");
        EXPECT_EQ(host.desktop.messageBoxes[0].title, L"Swaplin: Old version");
        EXPECT_EQ(host.desktop.messageBoxes[0].buttons, MessageBoxButtons::Ok);
        EXPECT_EQ(host.desktop.messageBoxes[0].icon, MessageBoxIcon::None);
        ASSERT_EQ(host.desktop.shellOpens.size(), 1u);
        EXPECT_EQ(host.desktop.shellOpens[0].file,
                  L"http://www.swaplin.example/Trillian/Swaplin?version=3.1.05&date=(2005.10.11)");
        EXPECT_EQ(host.desktop.shellOpens[0].parameters, L"");
    }
}

// A bare name typed from another folder, with no minimum set: the program
// is compared by its running module, not counted as older than anything.
TEST_F(MinimumVersion, ABareNameFromElsewhereIsComparedByTheRunningModule) {
    state.selfPath = L"swaplin.exe";
    EXPECT_TRUE(checkMinimumVersion(platform, state));
    state.minVersionText = L"3.1.5.592";
    EXPECT_FALSE(checkMinimumVersion(platform, state));
    // Argument 0 that names an existing file is what is compared.
    writeFile(L"C:\\Work\\swaplin.exe", makePeImage({3, 9, 0, 0}));
    EXPECT_TRUE(checkMinimumVersion(platform, state));
}

// Both steps as the window's preparation runs them.
class Preparation : public AddOnCopy {
protected:
    Preparation() {
        install(R"(
            pack emoticons|Smileys|Smileys\nEmoticons\n
            pack skin|Bluebird|Bluebird\n
            dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n
            profile Alice|Alice|C:\Trillian\skins\Bluebird\
        )");
        dtdBefore = dtd();
    }
    void start() {
        controller = std::make_unique<MainController>(platform, state, view);
        controller->initialise();
    }
    std::string dtd() { return readFile(L"C:\\Trillian\\stixe\\trillian.dtd"); }

    std::string dtdBefore;
    RecordingView view;
    std::unique_ptr<MainController> controller;
};

TEST_F(Preparation, ANewerCopyTakesTheRunBeforeTheWindowShows) {
    placeCopy({3, 2, 0, 0});
    state.silent = 1;
    state.requestedSkin = L"Bluebird";
    state.minVersionText = L"9";  // the gate does not run after a hand-over
    start();
    ASSERT_EQ(host.desktop.shellOpens.size(), 1u);
    EXPECT_EQ(host.desktop.shellOpens[0].parameters, L"\"C:\\Tools\\swaplin.exe\" /skin Bluebird /silent");
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    EXPECT_TRUE(view.windowShownCalls.empty());
    EXPECT_TRUE(view.lists.empty());  // no scan
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    EXPECT_EQ(dtd(), dtdBefore);
    EXPECT_EQ(host.process.currentDirectory(), L"C:\\Work");
}

TEST_F(Preparation, AFailedHandOverStillDoesWhatWasAsked) {
    placeCopy({3, 2, 0, 0});
    host.desktop.startFails = [](const std::wstring&) { return true; };
    state.silent = 1;
    state.requestedEmoticons = L"Smileys";
    start();
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    EXPECT_NE(readFile(L"C:\\Trillian\\stixe\\trillian.dtd.bak"), "<missing>");  // the apply ran
}

TEST_F(Preparation, TheOldVersionMessageEndsTheRunWithoutAWindow) {
    state.minVersionText = L"3.2";
    state.silent = 1;  // the message shows in a silent run as well
    start();
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(state.exitCode, ExitCode::OldVersion);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].title, L"Swaplin: Old version");
    EXPECT_TRUE(view.windowShownCalls.empty());
    EXPECT_TRUE(view.lists.empty());
    EXPECT_EQ(dtd(), dtdBefore);
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\trillian.dtd.bak"), "<missing>");
    // The add-on check ran first and made its copy.
    EXPECT_EQ(readFile(kCopy), running);
}

TEST_F(Preparation, NoUpdateStillChecksTheMinimum) {
    placeCopy({3, 2, 0, 0});
    state.noUpdate = 1;
    state.minVersionText = L"3.1.5.592";
    start();
    EXPECT_EQ(host.desktop.shellOpens.size(), 1u);  // the web page only
    EXPECT_NE(host.desktop.shellOpens[0].file, kCopy);
    EXPECT_EQ(state.exitCode, ExitCode::OldVersion);
}

TEST_F(Preparation, TheCopyIsMadeAndTheRunGoesOn) {
    start();
    EXPECT_FALSE(controller->closed());
    EXPECT_EQ(readFile(kCopy), running);
    EXPECT_EQ(view.windowShownCalls, std::vector<bool>{true});
}

// The newer copy is started with the whole command line, program name
// first; its own argument scan passes over that name, with or without a
// directory, and takes the options after it.
TEST(HandOverCommandLine, TheNewCopysScanPassesOverTheFirstName) {
    for (const wchar_t* name : {L"C:\\Tools\\swaplin.exe", L"swaplin", L"Swaplin.EXE", L"C:\\Program Files\\x.exe"}) {
        AppState state;
        scanArguments({kCopy, name, L"/silent", L"/skin", L"Bluebird"}, state);
        EXPECT_EQ(state.silent, 1) << std::wstring(name).c_str();
        EXPECT_EQ(state.requestedSkin, L"Bluebird") << std::wstring(name).c_str();
    }
}

// The version resources of the Windows build say what the constants say
// (the test build of a newer copy says 3.2.0.0 and nothing else differs).
TEST(VersionResource, IsTheProgramsConstants) {
    const char* build = std::getenv("SWAPLIN_WINDOWS_BUILD");
    if (!build) GTEST_SKIP() << "SWAPLIN_WINDOWS_BUILD is set by CTest after the Windows build";
    auto version = host::readPeProductVersion(slurp(std::string(build) + "/swaplin.exe"));
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->major(), kProgramMajor);
    EXPECT_EQ(version->minor(), kProgramMinor);
    EXPECT_EQ(version->third(), kProgramThird);
    EXPECT_EQ(version->fourth(), kProgramFourth);
    auto newer = host::readPeProductVersion(slurp(std::string(build) + "/newer/swaplin.exe"));
    ASSERT_TRUE(newer.has_value());
    EXPECT_EQ(newer->mostSignificant, (3u << 16) | 2u);
    EXPECT_EQ(newer->leastSignificant, 0u);
}

}  // namespace
}  // namespace swaplin::testing
