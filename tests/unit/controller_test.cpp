// The dialog's logic end to end on the host layer: preparation order,
// dispatch, apply, restart and close.
#include <gtest/gtest.h>

#include "apply/apply_selection.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"
#include "ui/pane_layout.h"

namespace swaplin::testing {
namespace {

class ProfileSkin : public HostFixture {};

TEST_F(ProfileSkin, FoldersGetABackslashArchivesDoNot) {
    struct Case {
        const wchar_t* skin;
        const char* written;
    } cases[] = {
        {L"C:\\Program Files\\Trillian\\skins\\Whistler", "C:\\Program Files\\Trillian\\skins\\Whistler\\"},
        {L"C:\\Program Files\\Trillian\\skins\\Blue.TSZ", "C:\\Program Files\\Trillian\\skins\\Blue.TSZ"},
        {L"C:\\Trillian 3.1\\skins\\Whistler", "C:\\Trillian 3.1\\skins\\Whistler\\"},
        {L"C:\\T\\skins\\Folder.tsz", "C:\\T\\skins\\Folder.tsz"},
        {L"C:\\T\\skins\\Blue.tszip", "C:\\T\\skins\\Blue.tszip"},
    };
    makeFolder(L"C:\\users\\A");
    for (const auto& c : cases) {
        EXPECT_TRUE(writeProfileSkin(platform, L"C:\\users\\A", c.skin)) << c.written;
        EXPECT_EQ(readFile(L"C:\\users\\A\\trillian.ini"), std::string("[General]\r\nskin=") + c.written + "\r\n");
    }
    // Without a profile or a skin, nothing is written anywhere.
    host.files.setCurrentDirectoryUnchecked(L"C:\\users");
    EXPECT_TRUE(writeProfileSkin(platform, std::nullopt, L"C:\\T\\skins\\W"));
    EXPECT_TRUE(writeProfileSkin(platform, L"C:\\users\\B", std::nullopt));
    EXPECT_FALSE(exists(L"C:\\trillian.ini"));
    EXPECT_FALSE(exists(L"C:\\users\\B\\trillian.ini"));
}

const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd
    pack emoticons|Yellow|Yellow\nEmoticons\n
    pack sounds|Chimes|Chimes\nsounds\n
    pack icons|Flat|Flat\n
    pack interface|Slim|Slim\n
    pack skin|Whistler|Whistler\n
    pack skin|Bluebird|Bluebird\n
    dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n<!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n<!ENTITY ICONS SYSTEM "../../stixe/icons/Flat/main.xml">\n<!ENTITY INTERFACE SYSTEM "../../stixe/interface/Slim/main.xml">\n
    profile Alice|Alice|C:\Trillian\skins\Whistler\
    profile Bob|Bob|C:\Trillian\skins\Bluebird\
    active 0
)";

class Controller : public HostFixture {
protected:
    Controller() {
        install(kInstallation);
        runFromWorkFolder(state);
        host.desktop.windows.clear();
    }
    void start() {
        controller = std::make_unique<MainController>(platform, state, view);
        controller->initialise();
    }
    // A running client that goes away `afterWaits` sleeps after the exit command
    // (never, when negative).
    void clientRunning(int afterWaits) {
        host.desktop.windows[L"trillian"] = 77;
        host.desktop.onCommand = [this, afterWaits](WindowRef, std::uint32_t id) {
            if (id == kClientExitCommand && afterWaits == 0) host.desktop.windows.clear();
        };
        host.process.onSleep = [this, afterWaits] {
            if (afterWaits > 0 && host.process.sleptMilliseconds >= static_cast<std::uint32_t>(afterWaits) * 1000)
                host.desktop.windows.clear();
        };
    }
    std::string dtd() { return readFile(L"C:\\Trillian\\stixe\\trillian.dtd"); }
    std::string aliceIni() { return readFile(L"C:\\Trillian\\users\\Alice\\trillian.ini"); }

    AppState state;
    RecordingView view;
    std::unique_ptr<MainController> controller;
};

TEST_F(Controller, InteractivePreparation) {
    state.callerName = L"MySkin";
    start();
    EXPECT_FALSE(controller->closed());
    EXPECT_EQ(view.windowShownCalls, std::vector<bool>{true});
    EXPECT_EQ(view.texts[1200], L"The Swaplin v3.1.05");
    for (int id : {2504, 2505, 2506, 2507, 2508, 2011, 2012}) EXPECT_TRUE(view.hidden[id]) << id;
    EXPECT_EQ(view.texts[3000], L"MySkin\nwants to change skinpacks as shown");
    EXPECT_FALSE(view.hidden[3000]);
    EXPECT_EQ(view.lists[PackKind::Emoticons], (std::vector<std::wstring>{L"Smileys", L"Yellow"}));
    EXPECT_EQ(view.lists[PackKind::Profile], (std::vector<std::wstring>{L"Alice", L"Bob"}));
    EXPECT_EQ(view.selections[PackKind::Skin], 1);  // Whistler, after Bluebird in the listing
    EXPECT_EQ(view.selections[PackKind::Profile], 0);
    EXPECT_EQ(view.selections[PackKind::Emoticons], 0);
    EXPECT_EQ(host.process.currentDirectory(), L"C:\\Trillian");
    EXPECT_EQ(state.clientVersion.major(), 3u);
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\trillian.dtd.bak"), "<missing>");  // nothing applied yet
}

TEST_F(Controller, NoCallerHidesTheMessage) {
    start();
    EXPECT_TRUE(view.hidden[3000]);
}

TEST_F(Controller, SilentRunAppliesAndCloses) {
    state.silent = 1;
    state.requestedSkin = L"Blue";
    state.requestedEmoticons = L"yel";
    start();
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(view.destroyed, 1);
    EXPECT_EQ(view.windowShownCalls, std::vector<bool>{false});
    EXPECT_EQ(aliceIni(), "[General]\r\nskin=C:\\Trillian\\skins\\Bluebird\\\r\n");
    EXPECT_NE(dtd().find("\t<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Yellow/main.xml\">\r\n"), std::string::npos);
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\trillian.dtd.SWrestore").substr(0, 9), "<!ENTITY ");
    EXPECT_FALSE(state.trillianDir.has_value());  // released by the close
    EXPECT_FALSE(state.selfPath.has_value());
    EXPECT_TRUE(host.desktop.messageBoxes.empty());  // no client running: no question
}

TEST_F(Controller, CancelAndCloseWriteNothing) {
    start();
    controller->command(control::kCancel, 0);
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(view.destroyed, 1);
    controller->command(control::kOk, 0);  // nothing reaches a closed window
    controller->close();
    EXPECT_EQ(view.destroyed, 1);
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\trillian.dtd.bak"), "<missing>");
    EXPECT_EQ(aliceIni(), "[General]\r\nskin=C:\\Trillian\\skins\\Whistler\\\r\n");
}

TEST_F(Controller, DefaultAndUnknownCommandsAreIgnoredTitleOpensTheWebPage) {
    start();
    for (int id : {1, 2, 9999}) controller->command(id, 0);
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    EXPECT_TRUE(host.desktop.shellOpens.empty());
    EXPECT_FALSE(controller->closed());
    controller->command(control::kTitle, 1);  // a double click counts too
    ASSERT_EQ(host.desktop.shellOpens.size(), 1u);
    EXPECT_EQ(host.desktop.shellOpens[0].file,
              std::wstring(kWebPageSchemeAndHost) + L"/Trillian/Swaplin?version=3.1.05&date=(2005.10.11)");
}

TEST_F(Controller, UserSelectionIsWhatOkApplies) {
    start();
    controller->userSelected(PackKind::Profile, 1);
    controller->command(listId(PackKind::Profile), kSelectionChange);
    controller->userSelected(PackKind::Skin, 0);
    controller->command(control::kOk, 0);
    EXPECT_EQ(readFile(L"C:\\Trillian\\users\\Bob\\trillian.ini"), "[General]\r\nskin=C:\\Trillian\\skins\\Bluebird\\\r\n");
    EXPECT_EQ(aliceIni(), "[General]\r\nskin=C:\\Trillian\\skins\\Whistler\\\r\n");
}

TEST_F(Controller, InstallationNotFoundClosesBeforeShowing) {
    state.trillianDir.reset();
    start();
    EXPECT_TRUE(controller->closed());
    EXPECT_TRUE(view.windowShownCalls.empty());
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].text, L"Unable to find Trillian installation, quitting.");
    EXPECT_EQ(view.texts[1200], L"The Swaplin");  // stopped before the title text
    EXPECT_EQ(state.exitCode, ExitCode::InstallationNotFound);
}

TEST_F(Controller, OldClientClosesAfterTheWindowShows) {
    install("client 1.9.0.0");
    start();
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(view.windowShownCalls, std::vector<bool>{true});
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].text,
              L"The Swaplin only works with Trillian versions 2.0 and above, quitting.");
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\trillian.dtd.bak"), "<missing>");
    EXPECT_EQ(state.exitCode, ExitCode::ClientTooOld);
}

// A folder without a usable client is "not found" (2), whatever the way in,
// with the message as for a failed search; only a client before 2.0 is "too
// old" (3). A calling script tells the two apart by the exit code.
TEST_F(Controller, NoUsableClientIsNotFoundAnOldClientTooOld) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const wchar_t* message;
        ExitCode code;
    } cases[] = {
        {"an empty folder", [this] { makeFolder(L"C:\\Empty"); state.trillianDir = L"C:\\Empty"; },
         L"Unable to find Trillian installation, quitting.", ExitCode::InstallationNotFound},
        {"a folder that does not exist", [this] { state.trillianDir = L"C:\\Nowhere"; },
         L"Unable to find Trillian installation, quitting.", ExitCode::InstallationNotFound},
        {"Trillian.exe without version information",
         [this] { writeFile(L"C:\\Trillian\\Trillian.exe", "no version resource"); },
         L"Unable to find Trillian installation, quitting.", ExitCode::InstallationNotFound},
        {"a client before 2.0", [this] { install("client 1.9.0.0"); },
         L"The Swaplin only works with Trillian versions 2.0 and above, quitting.", ExitCode::ClientTooOld},
    };
    for (const auto& c : cases) {
        for (int restore : {0, 1}) {
            for (int silent : {0, 1}) {
                install(kInstallation);
                state = AppState();
                state.selfPath = L"swaplin.exe";
                state.trillianDir = L"C:\\Trillian";
                state.restore = restore;
                state.silent = silent;
                host.desktop.messageBoxes.clear();
                c.arrange();
                start();
                const std::string what = std::string(c.what) + (restore ? ", /restore" : "") + (silent ? ", silent" : "");
                EXPECT_TRUE(controller->closed()) << what;
                ASSERT_EQ(host.desktop.messageBoxes.size(), 1u) << what;
                EXPECT_EQ(host.desktop.messageBoxes[0].text, c.message) << what;
                EXPECT_EQ(host.desktop.messageBoxes[0].title, L"Swaplin: Error") << what;
                EXPECT_EQ(state.exitCode, c.code) << what;
                EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\trillian.dtd.bak"), "<missing>") << what;
            }
        }
    }
}

struct RestartCase {
    const char* what;
    int noRestart;
    bool running;
    MessageBoxAnswer answer;
    int goneAfterWaits;
    bool asked, commandSent, started, timedOut;
    std::uint32_t slept;
};

class Restart : public Controller, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, QuestionExitCommandWaitAndStart) {
    const RestartCase& c = GetParam();
    state.silent = 1;
    state.noRestart = c.noRestart;
    if (c.running) clientRunning(c.goneAfterWaits);
    host.desktop.answers.push_back(c.answer);
    start();
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(aliceIni(), "[General]\r\nskin=C:\\Trillian\\skins\\Whistler\\\r\n");  // written before the question
    const auto& boxes = host.desktop.messageBoxes;
    ASSERT_EQ(boxes.size(), (c.asked ? 1u : 0u) + (c.timedOut ? 1u : 0u));
    if (c.asked) {
        EXPECT_EQ(boxes[0].text, L"Your changes won't show up until Trillian is restarted\n\nRestart Trillian now?");
        EXPECT_EQ(boxes[0].title, L"The Swaplin");
        EXPECT_EQ(boxes[0].buttons, MessageBoxButtons::YesNo);
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Question);
    }
    if (c.timedOut) {
        EXPECT_EQ(boxes[1].text, L"Timed out waiting for Trillian to close");
        EXPECT_EQ(boxes[1].title, L"The Swaplin: Trillian timeout");
    }
    EXPECT_EQ(host.desktop.sentCommands.size(), c.commandSent ? 1u : 0u);
    if (c.commandSent) {
        EXPECT_EQ(host.desktop.sentCommands[0], (std::pair<WindowRef, std::uint32_t>{77, 40002}));
    }
    EXPECT_EQ(host.process.sleptMilliseconds, c.slept);
    ASSERT_EQ(host.desktop.shellOpens.size(), c.started ? 1u : 0u);
    if (c.started) {
        EXPECT_EQ(host.desktop.shellOpens[0].file, L"Trillian.exe");
        EXPECT_EQ(host.desktop.shellOpens[0].directory, L"C:\\Trillian");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Restart,
    ::testing::Values(
        RestartCase{"not running", 0, false, MessageBoxAnswer::Yes, 0, false, false, false, false, 0},
        RestartCase{"norestart", 1, true, MessageBoxAnswer::Yes, 0, false, false, false, false, 0},
        RestartCase{"answered no", 0, true, MessageBoxAnswer::No, 0, true, false, false, false, 0},
        RestartCase{"gone at once", 0, true, MessageBoxAnswer::Yes, 0, true, true, true, false, 0},
        RestartCase{"gone after 3 waits", 0, true, MessageBoxAnswer::Yes, 3, true, true, true, false, 3000},
        RestartCase{"gone right after the 100th wait", 0, true, MessageBoxAnswer::Yes, 100, true, true, false, true,
                    100000},
        RestartCase{"never gone", 0, true, MessageBoxAnswer::Yes, -1, true, true, false, true, 100000}));

TEST_F(Controller, TheClientWindowIsLookedUpBeforeAnythingIsWritten) {
    clientRunning(0);
    host.desktop.answers.push_back(MessageBoxAnswer::No);
    start();
    int lookupsAtFirstWrite = -1;
    host.files.failWhen = [&](const std::string& operation, const std::wstring&) {
        if (lookupsAtFirstWrite < 0 && operation != "read" && operation != "list")
            lookupsAtFirstWrite = host.desktop.windowLookups;
        return false;
    };
    host.desktop.windowLookups = 0;
    controller->command(control::kOk, 0);
    EXPECT_EQ(lookupsAtFirstWrite, 1);
    EXPECT_EQ(host.desktop.messageBoxes.size(), 1u);  // the question, since the client was there
}

TEST_F(Controller, RestartHidesTheWindowBeforeCommandingTheClient) {
    clientRunning(0);
    host.desktop.answers.push_back(MessageBoxAnswer::Yes);
    start();
    std::vector<bool> shownWhenCommanded;
    host.desktop.onCommand = [&](WindowRef, std::uint32_t) {
        shownWhenCommanded.push_back(view.windowVisible);
        host.desktop.windows.clear();
    };
    controller->command(control::kOk, 0);
    EXPECT_EQ(shownWhenCommanded, std::vector<bool>{false});
    EXPECT_TRUE(controller->closed());
}

TEST_F(Controller, EmptyListsApplyWithoutWritingASkinAtTheDriveRoot) {
    install("");
    writeFile(L"C:\\Trillian\\Trillian.exe", makePeImage({3, 0, 0, 0}));
    host.files.deleteFile(L"C:\\Trillian\\users\\profiles.ini");
    writeFile(L"C:\\Trillian\\trillian.ini", "[General]\r\n");
    std::system(("rm -rf '" + root + "/Trillian/skins' '" + root + "/Trillian/stixe/plugins'").c_str());
    state.silent = 1;
    start();
    EXPECT_TRUE(controller->closed());
    EXPECT_FALSE(exists(L"C:\\trillian.ini"));
    EXPECT_FALSE(exists(L"\\trillian.ini"));
    // The emoticon and sound lines stay as they were; the rest follows the selection.
    EXPECT_NE(dtd().find("<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Smileys/main.xml\">\r\n"), std::string::npos);
    EXPECT_NE(dtd().find("\t<!ENTITY ICONS SYSTEM \"../../stixe/icons/Flat/main.xml\">\r\n"), std::string::npos);
}

// The preview pane: the row it follows as lists change and take the focus.
TEST_F(Controller, ThePreviewPaneFollowsTheRowsLastChangedOrFocused) {
    start();
    EXPECT_EQ(view.panesCreated, 1);
    ASSERT_EQ(view.panes.size(), 1u);  // once the lists are filled: the Emoticons row
    EXPECT_EQ(view.panes.back().kind, PackKind::Emoticons);
    EXPECT_EQ(view.panes.back().rowName, L"Emoticons");
    EXPECT_EQ(view.panes.back().displayName, L"Smileys");
    EXPECT_EQ(view.panes.back().folder, std::optional<std::wstring>(L"C:\\Trillian\\stixe\\plugins\\Smileys"));
    EXPECT_EQ(view.panes.back().description, state.emoticonsTip.value_or(L"?"));
    // The banner band runs across the pane too.
    ASSERT_TRUE(view.bannerLayout.has_value());
    EXPECT_EQ(view.bannerLayout->widthDialogUnits, windowWidthDialogUnits(true));

    controller->listFocused(listId(PackKind::Sounds));
    ASSERT_EQ(view.panes.size(), 2u);
    EXPECT_EQ(view.panes.back().rowName, L"Sounds");
    EXPECT_EQ(view.panes.back().displayName, L"Chimes");
    // The Profile row has no preview: the pane stays where it was.
    controller->listFocused(listId(PackKind::Profile));
    controller->userSelected(PackKind::Profile, 1);
    controller->command(listId(PackKind::Profile), kSelectionChange);
    EXPECT_EQ(view.panes.size(), 2u);
    // Arrow keys in the open Emoticons list: each change shows.
    controller->dropDownOpened(listId(PackKind::Emoticons));
    controller->userSelected(PackKind::Emoticons, 1);
    controller->command(listId(PackKind::Emoticons), kSelectionChange);
    ASSERT_EQ(view.panes.size(), 3u);
    EXPECT_EQ(view.panes.back().displayName, L"Yellow");
    EXPECT_EQ(view.panes.back().folder, std::optional<std::wstring>(L"C:\\Trillian\\stixe\\plugins\\Yellow"));
    // The focus staying on the row shows nothing new.
    controller->listFocused(listId(PackKind::Emoticons));
    EXPECT_EQ(view.panes.size(), 3u);
    // Escape: the list shows its old choice again; the selection and the pane follow.
    controller->dropDownCancelled(listId(PackKind::Emoticons));
    controller->dropDownClosed(listId(PackKind::Emoticons));
    ASSERT_EQ(view.panes.size(), 4u);
    EXPECT_EQ(view.panes.back().displayName, L"Smileys");
    EXPECT_EQ(view.selections[PackKind::Emoticons], 0);
    EXPECT_EQ(controller->catalogue().list(PackKind::Emoticons).selectedIndex(), 0);
    // Escape with the choice unchanged changes nothing.
    controller->dropDownOpened(listId(PackKind::Emoticons));
    controller->dropDownCancelled(listId(PackKind::Emoticons));
    EXPECT_EQ(view.panes.size(), 4u);
    // A list says it was cancelled each time it loses the focus, open or
    // not: only while its drop-down is open does that put anything back.
    controller->dropDownOpened(listId(PackKind::Emoticons));
    controller->userSelected(PackKind::Emoticons, 1);
    controller->command(listId(PackKind::Emoticons), kSelectionChange);
    controller->dropDownClosed(listId(PackKind::Emoticons));  // Enter keeps Yellow
    controller->dropDownCancelled(listId(PackKind::Emoticons));
    controller->userSelected(PackKind::Sounds, 0);
    controller->command(listId(PackKind::Sounds), kSelectionChange);
    controller->dropDownCancelled(listId(PackKind::Sounds));  // never opened
    EXPECT_EQ(controller->catalogue().list(PackKind::Emoticons).selectedIndex(), 1);
    EXPECT_EQ(controller->catalogue().list(PackKind::Sounds).selectedIndex(), 0);
    controller->dropDownOpened(listId(PackKind::Emoticons));
    controller->userSelected(PackKind::Emoticons, 0);
    controller->command(listId(PackKind::Emoticons), kSelectionChange);
    // What OK writes is the choice the list shows.
    controller->command(control::kOk, 0);
    EXPECT_NE(dtd().find("plugins/Smileys/main.xml"), std::string::npos);
}

TEST_F(Controller, NoPreviewPaneWhenTheSettingsLeaveItOut) {
    state.showPreviews = false;
    start();
    controller->listFocused(listId(PackKind::Sounds));
    controller->userSelected(PackKind::Emoticons, 1);
    controller->command(listId(PackKind::Emoticons), kSelectionChange);
    controller->dropDownOpened(listId(PackKind::Emoticons));
    controller->dropDownCancelled(listId(PackKind::Emoticons));
    EXPECT_EQ(view.panesCreated, 0);
    EXPECT_TRUE(view.panes.empty());
    // The column beside the rows stays, for the looks.
    ASSERT_TRUE(view.bannerLayout.has_value());
    EXPECT_EQ(view.bannerLayout->widthDialogUnits, windowWidthDialogUnits(true));
    EXPECT_EQ(view.lookControlsMade, 1);
}

TEST_F(Controller, ThePaneFollowsNothingWhileThePacksAreRead) {
    controller = std::make_unique<MainController>(platform, state, view);
    ASSERT_TRUE(controller->begin());
    controller->listFocused(listId(PackKind::Sounds));
    controller->dropDownOpened(listId(PackKind::Sounds));
    controller->dropDownCancelled(listId(PackKind::Sounds));
    EXPECT_EQ(view.panesCreated, 1);
    EXPECT_TRUE(view.panes.empty());
    controller->finish(MainController::read(platform, controller->clientView(), state));
    ASSERT_EQ(view.panes.size(), 1u);
    EXPECT_EQ(view.panes.back().rowName, L"Emoticons");
}

}  // namespace
}  // namespace swaplin::testing
