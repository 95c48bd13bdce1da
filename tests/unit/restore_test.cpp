// /restore and the system menu's "Restore original packs": the client's DTD
// goes back to the restore copy, through the same safe path as a rewrite.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/startup.h"
#include "apply/apply_selection.h"
#include "apply/restore_original.h"
#include "support/command_arguments.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

// Checks the restore of the client's DTD from the command line and from the system menu. The first
// two tests follow the flag from the arguments and the settings file into AppState; the others run
// a whole MainController on a test host and compare files, message boxes and exit code. The
// Restore fixture holds what those runs share: a switch leaves the restore copy beside the DTD, a
// restore run or the menu item then uses it, and the bytes saved before and after the switch tell
// which DTD is in place. A test that compares with the switched bytes must therefore make the
// switch first.
TEST(RestoreOption, IsAFlagOfTheCommandLineComparedOnItsWholeName) {
    struct Case {
        const wchar_t* arguments;
        int restore;
        const wchar_t* skin;  // what the pending skin option got, "" for none
    } cases[] = {
        {L"", 0, L""},
        {L"/restore", 1, L""},
        {L"/RESTORE", 1, L""},
        {L"/Restored", 1, L""},
        {L"/skin /restore Bluebird", 1, L"Bluebird"},  // like /silent, it leaves the pending option alone
        {L"/skin /rest", 0, L"/rest"},                 // shorter than the option: a value
        {L"/skin /restor", 0, L"/restor"},
        {L"/random /restore", 1, L""},
        {L"swaplin /restore", 1, L""},
    };
    // The cases fix how the option is matched: an argument that begins with all eight characters
    // of /restore sets the flag, in any case and whatever follows, so /Restored counts. /restor is
    // one character short and becomes the value of the /skin before it.
    for (const auto& c : cases) {
        AppState state;
        scanArguments(commandArguments(c.arguments), state);
        // Copies each wide character into one char, which is enough here because the arguments are
        // plain ASCII.
        std::string what(c.arguments, c.arguments + std::wcslen(c.arguments));
        EXPECT_EQ(state.restore, c.restore) << what;
        // An option not given and one given an empty value look the same here.
        EXPECT_EQ(state.requestedSkin.value_or(L""), c.skin) << what;
    }
}

// Runs on the bare host, without the installation that the Restore fixture sets up.
class RestoreSettings : public HostFixture {};

TEST_F(RestoreSettings, ASettingsFileCannotAskForARestore) {
    makeFolder(L"C:\\Work");
    writeFile(L"C:\\Work\\swaplin.ini", "[Swaplin]\r\nrestore=1\r\n/restore=1\r\nsilent=1\r\n");
    host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
    AppState state;
    // Starts at a value that no flag has, so that a start-up that didn't call back fails the check
    // for 0 instead of passing it by accident.
    int restoreSeen = -1;
    runStartup(platform, commandArguments(L""), state, [&](AppState& s) { restoreSeen = s.restore; });
    EXPECT_EQ(state.silent, 1);  // the file was read
    EXPECT_EQ(restoreSeen, 0);
}

// A raw string: the \n and the backslashes stay as two and one characters and are left for
// install() to read. The DTD names Smileys and Chimes and the profile has Whistler, so a switch to
// Yellow and Bluebird changes both files.
const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd
    pack emoticons|Yellow|Yellow\nEmoticons\n
    pack sounds|Chimes|Chimes\nsounds\n
    pack skin|Whistler|Whistler\n
    pack skin|Bluebird|Bluebird\n
    dtd <!-- the client's own -->\n<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n<!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n
    profile Alice|Alice|C:\Trillian\skins\Whistler\
    active 0
)";

const std::wstring kDtd = L"C:\\Trillian\\stixe\\trillian.dtd";
const std::wstring kIni = L"C:\\Trillian\\users\\Alice\\trillian.ini";
// The expected boxes are written the way boxTexts() joins them: title, colon, space, text.
const std::wstring kRestoredBox =
    L"The Swaplin: Trillian's original packs are back:\nC:\\Trillian\\stixe\\trillian.dtd\nis again as it was "
    L"before The Swaplin first changed it.\n\nThe profiles' skins were left as they are.";
const std::wstring kNothingBox =
    L"Swaplin: Error: Nothing to restore: C:\\Trillian\\stixe\\trillian.dtd.SWrestore does not exist.\n\n"
    L"The Swaplin has not changed this Trillian's packs yet.";
// Each refusal the cases make is the system's access denied, whose words end the box.
const std::wstring kNotWrittenBox =
    L"Swaplin: Error: Unable to write C:\\Trillian\\stixe\\trillian.dtd\n\nThe file was left unchanged.\n\n"
    L"Access is denied.";
const std::wstring kRestartBox =
    L"The Swaplin: Your changes won't show up until Trillian is restarted\n\nRestart Trillian now?";
const std::wstring kQuestionBox =
    L"The Swaplin: Put back the packs Trillian had before The Swaplin first changed them?\n\n"
    L"The profiles' skins stay as they are.";

// Keeps one installation through several runs of the program: files, windows and boxes stay on the
// host between runs, while state, view and controller are made anew for each.
class Restore : public HostFixture {
protected:
    Restore() {
        install(kInstallation);
        makeFolder(L"C:\\Work");
        placeRunningProgram(L"C:\\Work\\swaplin.exe");
        // Without a window of the client no restart question comes; tests that want one put the
        // window back themselves.
        host.desktop.windows.clear();
        original = readFile(kDtd);
    }
    // One run of the program from C:\Work, as start-up leaves the state.
    void run(std::function<void(AppState&)> options) {
        // A run moves the current directory to the client's folder, so the next one has to be put
        // back in C:\Work before it starts.
        host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
        state = AppState();
        state.selfPath = L"swaplin.exe";
        state.trillianDir = L"C:\\Trillian";
        // The options come after the defaults and before the controller is made, so a test can
        // override what is set above and the controller starts from the result.
        options(state);
        view = std::make_unique<RecordingView>();
        controller = std::make_unique<MainController>(platform, state, *view);
        controller->initialise();
    }
    // A silent switch to the Yellow emoticons and the Bluebird skin.
    void switchPacks() {
        run([](AppState& s) {
            s.silent = 1;
            s.requestedEmoticons = L"Yellow";
            s.requestedSkin = L"Bluebird";
        });
        // ASSERT macros return without a value, which is why this helper is void and hands its
        // result over in `switched`.
        ASSERT_EQ(state.exitCode, ExitCode::Done);
        switched = readFile(kDtd);
        // Were the two equal, the later comparisons could not tell a restored DTD from one left
        // alone.
        ASSERT_NE(switched, original);
        host.desktop.messageBoxes.clear();
    }
    // `silent` leaves out the box that reports success but not an error, and `noRestart` leaves
    // out the restart question. Boxes of earlier runs are not cleared here, so a test that counts
    // them does that first.
    void restoreRun(int silent = 0, int noRestart = 0) {
        run([=](AppState& s) {
            s.restore = 1;
            s.silent = silent;
            s.noRestart = noRestart;
        });
        // Holds for a restore that worked, one that was refused and one stopped by a version gate:
        // none of them leaves the window open.
        EXPECT_TRUE(controller->closed());
    }
    std::vector<std::wstring> boxTexts() {
        std::vector<std::wstring> texts;
        for (const auto& box : host.desktop.messageBoxes) texts.push_back(box.title + L": " + box.text);
        return texts;
    }
    bool temporaryFilesLeft() { return host.files.firstEntryExists(L"C:\\Trillian\\stixe\\SWt*.tmp"); }

    AppState state;
    std::unique_ptr<RecordingView> view;
    // Members are destroyed in reverse order, so the controller goes before the view and the state
    // it was built on.
    std::unique_ptr<MainController> controller;
    std::string original, switched;
};

TEST_F(Restore, PutsTheOriginalBackWithABackupAndLeavesTheSkinAndTheRestoreCopy) {
    switchPacks();
    // Read after the switch, so it already names Bluebird; a restore that also put the old skin
    // back would differ from it.
    const std::string skin = readFile(kIni);
    restoreRun();
    EXPECT_EQ(readFile(kDtd), original);
    EXPECT_EQ(readFile(kDtd + L".bak"), switched);  // the way back to the last switch
    EXPECT_EQ(readFile(kDtd + L".SWrestore"), original);
    EXPECT_EQ(readFile(kIni), skin);
    EXPECT_EQ(boxTexts(), std::vector<std::wstring>{kRestoredBox});
    EXPECT_EQ(host.desktop.messageBoxes[0].buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    // The window never showed and nothing was scanned into it.
    EXPECT_TRUE(view->windowShownCalls.empty());
    EXPECT_TRUE(view->lists.empty());
    EXPECT_EQ(view->destroyed, 1);
    EXPECT_EQ(host.process.currentDirectory(), L"C:\\Trillian");  // the client version gate ran
    EXPECT_FALSE(temporaryFilesLeft());
}

TEST_F(Restore, WithoutARestoreCopyNothingIsWritten) {
    // The client seems to be running, so the empty list of sent commands below shows that a
    // restore with nothing to do leaves it alone.
    host.desktop.windows[L"trillian"] = 77;
    restoreRun();
    EXPECT_EQ(boxTexts(), std::vector<std::wstring>{kNothingBox});
    EXPECT_EQ(host.desktop.messageBoxes[0].icon, MessageBoxIcon::Information);
    EXPECT_EQ(state.exitCode, ExitCode::NothingToRestore);
    EXPECT_EQ(readFile(kDtd), original);
    // A run that finds no restore copy must not make one from the present DTD either, nor a
    // backup.
    EXPECT_FALSE(exists(kDtd + L".bak"));
    EXPECT_FALSE(exists(kDtd + L".SWrestore"));
    EXPECT_TRUE(host.desktop.sentCommands.empty());
    // Silent or not, the error shows.
    host.desktop.messageBoxes.clear();
    restoreRun(1);
    EXPECT_EQ(boxTexts(), std::vector<std::wstring>{kNothingBox});
    EXPECT_EQ(state.exitCode, ExitCode::NothingToRestore);
}

TEST_F(Restore, AFileThatCannotBeWrittenOrReadIsLeftAsItWas) {
    // A folder that takes no new file is one only an administrator may write; the box says so.
    const std::wstring needsAdministratorBox =
        L"Swaplin: Error: Unable to write C:\\Trillian\\stixe\\trillian.dtd\n\nThe file was left unchanged."
        L"\n\nIts folder can only be written with administrator rights: run The Swaplin as administrator."
        L"\n\nAccess is denied.";
    // Each `arrange` makes one step of the restore fail. The hook gets the name of a file
    // operation and its path, and refuses the operation by returning true. A refused read ends in
    // the same box as a refused write, so only the case with a box of its own names one.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::wstring box = kNotWrittenBox;
    } cases[] = {
        {"a read-only DTD", [this] { host.files.setReadOnly(kDtd, true); }},
        {"the swap refused", [this] { host.files.failWhen = [](auto& op, auto& path) {
             return op == "replace" && path == kDtd; }; }},
        {"no room for a copy", [this] { host.files.failWhen = [](auto& op, auto&) { return op == "temp"; }; },
         needsAdministratorBox},
        {"the write refused", [this] { host.files.failWhen = [](auto& op, auto&) { return op == "write"; }; }},
        {"the DTD unreadable", [this] { host.files.failWhen = [](auto& op, auto& path) {
             return op == "read" && path == kDtd; }; }},
        {"the restore copy unreadable", [this] { host.files.failWhen = [](auto& op, auto& path) {
             return op == "read" && path == kDtd + L".SWrestore"; }; }},
    };
    switchPacks();
    for (const auto& c : cases) {
        host.desktop.messageBoxes.clear();
        // With the client's window there, a missing restart question comes from the failed restore
        // and not from a client that isn't running.
        host.desktop.windows[L"trillian"] = 77;
        c.arrange();
        restoreRun();
        // Both refusals are lifted before the checks, and so that the next case meets only its
        // own.
        host.files.failWhen = nullptr;
        host.files.setReadOnly(kDtd, false);
        EXPECT_EQ(readFile(kDtd), switched) << c.what;
        EXPECT_EQ(readFile(kDtd + L".SWrestore"), original) << c.what;
        // The error names the DTD; nothing changed, so no restart is offered.
        EXPECT_EQ(boxTexts(), std::vector<std::wstring>{c.box}) << c.what;
        EXPECT_EQ(state.exitCode, ExitCode::NotWritten) << c.what;
        EXPECT_FALSE(temporaryFilesLeft()) << c.what;
    }
    EXPECT_TRUE(host.desktop.sentCommands.empty());
}

TEST_F(Restore, ANormalRunAfterwardsStartsFromTheRestoredDtdAndKeepsTheRestoreCopy) {
    switchPacks();
    restoreRun(1, 1);
    EXPECT_TRUE(host.desktop.messageBoxes.empty());  // silent: no box when it worked
    ASSERT_EQ(readFile(kDtd), original);
    run([](AppState&) {});
    EXPECT_EQ(view->selections[PackKind::Emoticons], 0);  // Smileys, as the restored DTD names it
    controller->command(control::kOk, 0);
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    // The restore had left the switched DTD in .bak. This run found the original in place, so that
    // is what its backup holds now.
    EXPECT_EQ(readFile(kDtd + L".bak"), original);
    EXPECT_NE(readFile(kDtd).find("plugins/Smileys/main.xml"), std::string::npos);
    EXPECT_EQ(readFile(kDtd + L".SWrestore"), original);
}

TEST_F(Restore, ARestoreOfTheOriginalKeepsTheBackupOfTheLastSwitch) {
    switchPacks();
    restoreRun(1, 1);
    // The DTD already equals the restore copy. A second write would back up the original over the
    // switched DTD, and the way back to the last switch would be lost.
    restoreRun(1, 1);
    EXPECT_EQ(readFile(kDtd), original);
    EXPECT_EQ(readFile(kDtd + L".bak"), switched);
    EXPECT_EQ(state.exitCode, ExitCode::Done);
}

TEST_F(Restore, AMissingDtdGetsTheOriginal) {
    // The switch is needed for the restore copy it leaves; the DTD itself is deleted before the
    // restore.
    switchPacks();
    host.files.deleteFile(kDtd);
    restoreRun(1, 1);
    EXPECT_EQ(readFile(kDtd), original);
    EXPECT_EQ(state.exitCode, ExitCode::Done);
}

TEST_F(Restore, TheRestartQuestionFollowsAsAfterOk) {
    switchPacks();
    host.desktop.windows[L"trillian"] = 77;
    // The client's window disappears as soon as it is sent a command, so the restart can go on to
    // open the client again.
    host.desktop.onCommand = [this](WindowRef, std::uint32_t) { host.desktop.windows.clear(); };
    // Answers are used in the order of the boxes: Ok for the report, Yes for the restart.
    host.desktop.answers = {MessageBoxAnswer::Ok, MessageBoxAnswer::Yes};
    restoreRun();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(boxTexts(), (std::vector<std::wstring>{kRestoredBox, kRestartBox}));
    EXPECT_EQ(host.desktop.sentCommands.size(), 1u);
    EXPECT_EQ(host.desktop.shellOpens.size(), 1u);
    // Silent: the question alone; /norestart: neither.
    switchPacks();
    // The restart above took the window away. It is put back after the switch, so the question
    // checked is the one from the restore.
    host.desktop.windows[L"trillian"] = 77;
    restoreRun(1);
    EXPECT_EQ(boxTexts(), std::vector<std::wstring>{kRestartBox});
    switchPacks();
    restoreRun(1, 1);
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    EXPECT_EQ(readFile(kDtd), original);
}

TEST_F(Restore, GatesBeforeItStillStopTheRun) {
    switchPacks();
    // Replaced only after the switch, which has to pass the same version gate. The restore then
    // stops at 1.5 before it touches the DTD.
    writeFile(L"C:\\Trillian\\Trillian.exe", makePeImage({1, 5, 0, 0}));
    restoreRun(1, 1);
    EXPECT_EQ(state.exitCode, ExitCode::ClientTooOld);
    EXPECT_EQ(readFile(kDtd), switched);
}

TEST_F(Restore, TheSystemMenuItemAsksThenRestoresAndCloses) {
    switchPacks();
    const std::string skin = readFile(kIni);
    run([](AppState&) {});
    // Among the program's items of the system menu.
    const std::pair<int, std::wstring> item{kRestoreMenuItem, L"Restore &original packs"};
    EXPECT_NE(std::find(view->systemMenuItems.begin(), view->systemMenuItems.end(), item), view->systemMenuItems.end());
    // The system's own commands are not the program's.
    EXPECT_FALSE(controller->systemCommand(0xF060));  // SC_CLOSE
    EXPECT_FALSE(controller->closed());
    // No: nothing happens and the window stays.
    host.desktop.answers = {MessageBoxAnswer::No};
    // The return value says that the command was the program's own, not that anything was
    // restored: it is true for No as well.
    EXPECT_TRUE(controller->systemCommand(kRestoreMenuItem));
    EXPECT_EQ(boxTexts(), std::vector<std::wstring>{kQuestionBox});
    EXPECT_EQ(host.desktop.messageBoxes[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_FALSE(controller->closed());
    EXPECT_EQ(readFile(kDtd), switched);
    // Yes: restored, said so, closed.
    host.desktop.messageBoxes.clear();
    host.desktop.answers = {MessageBoxAnswer::Yes};
    EXPECT_TRUE(controller->systemCommand(kRestoreMenuItem));
    EXPECT_EQ(boxTexts(), (std::vector<std::wstring>{kQuestionBox, kRestoredBox}));
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(view->destroyed, 1);
    EXPECT_EQ(readFile(kDtd), original);
    EXPECT_EQ(readFile(kIni), skin);
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    EXPECT_FALSE(controller->systemCommand(kRestoreMenuItem));  // a closed window takes nothing
}

TEST_F(Restore, TheSystemMenuItemWithoutARestoreCopySaysSo) {
    run([](AppState&) {});
    host.desktop.answers = {MessageBoxAnswer::Yes};
    EXPECT_TRUE(controller->systemCommand(kRestoreMenuItem));
    EXPECT_EQ(boxTexts(), (std::vector<std::wstring>{kQuestionBox, kNothingBox}));
    EXPECT_EQ(state.exitCode, ExitCode::NothingToRestore);
    // Once the question is answered with Yes the window closes, even when there was nothing to
    // restore.
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(readFile(kDtd), original);
    EXPECT_FALSE(exists(kDtd + L".bak"));
}

}  // namespace
}  // namespace swaplin::testing
