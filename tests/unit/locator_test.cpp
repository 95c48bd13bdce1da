// Finding the installation and the client version gate.
#include <gtest/gtest.h>

#include "client/locator.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

class Locator : public HostFixture {
protected:
    std::optional<std::wstring> locateFrom(const std::wstring& cwd) {
        makeFolder(cwd);
        host.files.setCurrentDirectoryUnchecked(cwd);
        AppState state;
        if (const Status found = locateInstallation(platform, state); !found) {
            reportFailure(platform, state, found.failure());
            return std::nullopt;
        }
        return state.trillianDir;
    }
    void registerUninstall(const std::wstring& value, RegistryView view = RegistryView::Default) {
        host.registry.set(RegistryRoot::LocalMachine, kUninstallKey, kUninstallValue, value, view);
    }
};

TEST_F(Locator, WalksUpFromTheCurrentDirectory) {
    writeFile(L"C:\\Program Files\\Trillian\\Trillian.EXE", "x");
    registerUninstall(L"C:\\Elsewhere\\uninstall.exe");  // the walk wins over the registry
    EXPECT_EQ(locateFrom(L"C:\\Program Files\\Trillian\\addons\\Swaplin"), L"C:\\Program Files\\Trillian");
    EXPECT_EQ(locateFrom(L"C:\\Program Files\\Trillian"), L"C:\\Program Files\\Trillian");
}

TEST_F(Locator, AFolderNamedTrillianExeCountsAsTheMarker) {
    makeFolder(L"C:\\Odd\\trillian.exe");
    EXPECT_EQ(locateFrom(L"C:\\Odd\\sub"), L"C:\\Odd");
}

TEST_F(Locator, DriveRootIsTheLastCandidate) {
    writeFile(L"C:\\trillian.exe", "x");
    EXPECT_EQ(locateFrom(L"C:\\Data\\Tools"), L"C:");
    // From the root itself the same name: no trailing backslash to double.
    EXPECT_EQ(locateFrom(L"C:\\"), L"C:");
}

TEST(DirectoryToEnter, ABareDriveIsEnteredAtItsRoot) {
    struct Case {
        const wchar_t* trillianDir;
        const wchar_t* entered;
    } cases[] = {{L"T:", L"T:\\"},
                 {L"T:\\", L"T:\\"},
                 {L"C:\\Program Files\\Trillian", L"C:\\Program Files\\Trillian"},
                 {L"Trillian", L"Trillian"},
                 {L"", L""}};
    for (const auto& c : cases) EXPECT_EQ(directoryToEnter(c.trillianDir), c.entered) << c.trillianDir;
}

// A client installed at the root of a drive (a mapped drive T:), started
// from a folder below it: found, entered, and applied with paths that hold
// no doubled backslash.
class DriveRootInstallation : public HostFixture {
protected:
    DriveRootInstallation() {
        const std::string drive = root + "/drive-t";
        host.files.mapDrive(L'T', drive);
        InstallationBuilder(drive, L"T:").apply(R"(
            client 3.1.0.0
            pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd
            pack emoticons|Yellow|Yellow\nEmoticons\n
            pack skin|Whistler|Whistler\n
            pack skin|Bluebird|Bluebird\n
            dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n
            profile Alice|Alice|T:\skins\Whistler\
        )");
        host.files.setCurrentDirectoryUnchecked(L"T:\\");
        makeFolder(L"T:\\addons\\Swaplin");
        placeRunningProgram(L"C:\\swaplin.exe");
    }
};

TEST_F(DriveRootInstallation, IsFoundFromASubfolderAndApplied) {
    for (const wchar_t* start : {L"T:\\addons\\Swaplin", L"T:\\skins", L"T:\\"}) {
        host.files.setCurrentDirectoryUnchecked(start);
        AppState state;
        state.silent = 1;
        state.noUpdate = 1;
        state.requestedSkin = L"Blue";
        state.requestedEmoticons = L"Yellow";
        RecordingView view;
        MainController controller(platform, state, view);
        controller.initialise();
        EXPECT_TRUE(host.desktop.messageBoxes.empty()) << start;
        EXPECT_EQ(host.process.currentDirectory(), L"T:\\") << start;
        EXPECT_EQ(readFile(L"T:\\users\\Alice\\trillian.ini"), "[General]\r\nskin=T:\\skins\\Bluebird\\\r\n")
            << start;
        const std::string dtd = readFile(L"T:\\stixe\\trillian.dtd");
        EXPECT_NE(dtd.find("<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Yellow/main.xml\">"), std::string::npos)
            << dtd;
        EXPECT_EQ(dtd.find("//"), std::string::npos) << dtd;
        writeFile(L"T:\\users\\Alice\\trillian.ini", "[General]\r\nskin=T:\\skins\\Whistler\\\r\n");
    }
}

TEST_F(Locator, UninstallEntryGivesTheDirectory) {
    struct Case {
        const wchar_t* value;
        const wchar_t* expected;
    } cases[] = {
        {L"\"C:\\Program Files\\Trillian\\uninstall.exe\"", L"C:\\Program Files\\Trillian"},
        {L"C:\\Program Files\\Trillian\\uninstall.exe", L"C:\\Program Files\\Trillian"},
        {L"uninstall.exe", L"uninstall.exe"},
    };
    for (const auto& c : cases) {
        host.registry = host::HostRegistry();
        registerUninstall(c.value);
        EXPECT_EQ(locateFrom(L"C:\\Work"), c.expected) << c.value;
    }
}

TEST_F(Locator, ThirtyTwoBitViewIsReadFirst) {
    registerUninstall(L"C:\\Native\\uninstall.exe", RegistryView::Bits64);
    EXPECT_EQ(locateFrom(L"C:\\Work"), L"C:\\Native");
    registerUninstall(L"C:\\Wow\\uninstall.exe", RegistryView::Bits32);
    EXPECT_EQ(locateFrom(L"C:\\Work"), L"C:\\Wow");
}

TEST_F(Locator, UsualPlacesComeLast) {
    writeFile(L"C:\\Program Files (x86)\\Trillian\\trillian.exe", "x");
    EXPECT_EQ(locateFrom(L"C:\\Work"), L"c:\\program files (x86)\\trillian");
    writeFile(L"C:\\Program Files\\Trillian\\trillian.exe", "x");
    EXPECT_EQ(locateFrom(L"C:\\Work"), L"c:\\program files\\trillian");
}

TEST_F(Locator, NothingFoundShowsTheMessage) {
    EXPECT_EQ(locateFrom(L"C:\\Work"), std::nullopt);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].text, L"Unable to find Trillian installation, quitting.");
    EXPECT_EQ(host.desktop.messageBoxes[0].title, L"Swaplin: Error");
    EXPECT_EQ(host.desktop.messageBoxes[0].icon, MessageBoxIcon::Information);
}

TEST_F(Locator, GivenDirectoryIsTakenUntested) {
    AppState state;
    state.trillianDir = L"C:\\Nowhere\\";
    EXPECT_TRUE(locateInstallation(platform, state));
    EXPECT_EQ(state.trillianDir, L"C:\\Nowhere\\");
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
}

class VersionGate : public HostFixture {
protected:
    // The gate, its failure reported as the window's preparation reports it.
    bool gate(AppState& state) {
        const Status status = checkClientVersion(platform, state);
        if (!status) reportFailure(platform, state, status.failure());
        return static_cast<bool>(status);
    }
};

TEST_F(VersionGate, AcceptsTwoAndLaterAndKeepsTheVersion) {
    struct Case {
        VersionQuad version;
        bool accepted;
    } cases[] = {{{1, 9, 0, 0}, false}, {{2, 0, 0, 0}, true}, {{3, 1, 0, 7}, true}, {{0, 0, 0, 0}, false}};
    for (const auto& c : cases) {
        install("").client(c.version);
        host.desktop.messageBoxes.clear();
        AppState state;
        state.trillianDir = L"C:\\Trillian";
        EXPECT_EQ(gate(state), c.accepted) << c.version.major << "." << c.version.minor;
        EXPECT_EQ(host.process.currentDirectory(), L"C:\\Trillian");
        EXPECT_EQ(state.clientVersion.major(), c.version.major);
        EXPECT_EQ(state.clientVersion.fourth(), c.version.fourth);
        EXPECT_EQ(state.exitCode, c.accepted ? ExitCode::Done : ExitCode::ClientTooOld);
        if (!c.accepted) {
            ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
            EXPECT_EQ(host.desktop.messageBoxes[0].text,
                      L"The Swaplin only works with Trillian versions 2.0 and above, quitting.");
            EXPECT_EQ(host.desktop.messageBoxes[0].title, L"Swaplin: Error");
        }
    }
}

TEST_F(VersionGate, MissingOrUnversionedClientIsNotFound) {
    for (const char* content : {"", "no version resource"}) {
        host.desktop.messageBoxes.clear();
        if (*content) writeFile(L"C:\\Trillian\\Trillian.exe", content);
        else makeFolder(L"C:\\Trillian");
        AppState state;
        state.trillianDir = L"C:\\Trillian";
        EXPECT_FALSE(gate(state));
        // No client to speak of: not found, not too old.
        EXPECT_EQ(state.exitCode, ExitCode::InstallationNotFound);
        ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
        EXPECT_EQ(host.desktop.messageBoxes[0].text, L"Unable to find Trillian installation, quitting.");
    }
}

TEST_F(VersionGate, UnenterableDirectoryLooksInTheStartingDirectory) {
    writeFile(L"C:\\Start\\Trillian.exe", makePeImage({2, 5, 0, 0}));
    host.files.setCurrentDirectoryUnchecked(L"C:\\Start");
    AppState state;
    state.trillianDir = L"C:\\Missing";
    EXPECT_TRUE(gate(state));
    EXPECT_EQ(state.clientVersion.minor(), 5u);
}

}  // namespace
}  // namespace swaplin::testing
