// A run whose window never shows makes none, and does and shows all the
// same: each path runs once through the dialog's logic over a recording
// view, as the dialog ran it, and once without any window; the files left
// on disk, the message boxes, the starts, the commands sent to the client
// and the exit code must be the same.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "apply/apply_selection.h"
#include "platform/host/host_platform.h"
#include "support/files.h"
#include "support/installation.h"
#include "support/pe_image.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"
#include "ui/windowless_run.h"

namespace swaplin::testing {
namespace {

namespace fs = std::filesystem;

const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd
    pack emoticons|Yellow|Yellow\nEmoticons\n|Settings.ini
    pack sounds|Chimes|Chimes\nsounds\n
    pack icons|Flat|Flat\n|main.dtd
    pack interface|Slim|Slim\n
    pack skin|Whistler|Whistler\n
    pack skin|Bluebird|Bluebird\n
    dtd <!-- the client's own -->\n<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n<!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n<!ENTITY ICONS SYSTEM "../../stixe/icons/Flat/main.xml">\n
    profile Alice|Alice|C:\Trillian\skins\Whistler\
    profile Bob|Bob|C:\Trillian\skins\Bluebird\
    active 0
)";
const std::wstring kDtd = L"C:\\Trillian\\stixe\\trillian.dtd";

// One machine: a fresh folder behind C:, an installation on it, the program
// started from C:\Work, and the client's window when it runs.
struct Machine {
    Machine() {
        char pattern[] = "/tmp/swaplin-windowless-XXXXXX";
        root = ::mkdtemp(pattern);
        ::mkdir((root + "/windows").c_str(), 0755);
        host.files.mapDrive(L'C', root);
        host.files.setWindowsDirectory(L"C:\\windows");
        fs::create_directories(root + "/Work");
        host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
        InstallationBuilder(root + "/Trillian", L"C:\\Trillian").apply(kInstallation);
        place("Work/swaplin.exe", makePeImage({kProgramMajor, kProgramMinor, kProgramThird, kProgramFourth}));
        host.process.modulePathText = L"C:\\Work\\swaplin.exe";
        host.process.commandLineText = L"swaplin.exe /silent";
        state.selfPath = L"swaplin.exe";
        state.trillianDir = L"C:\\Trillian";
    }
    ~Machine() { fs::remove_all(root); }
    void place(const std::string& relative, const std::string& bytes) {
        fs::create_directories(fs::path(root + "/" + relative).parent_path());
        std::ofstream(root + "/" + relative, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The client runs, and closes on its exit command.
    void clientRunning() {
        host.desktop.windows[L"trillian"] = 77;
        host.desktop.onCommand = [this](WindowRef, std::uint32_t id) {
            if (id == kClientExitCommand) host.desktop.windows.clear();
        };
    }

    std::string root;
    host::HostPlatform host;
    AppState state;
};

// Everything a run leaves behind that anyone can see.
struct Outcome {
    std::map<std::string, std::string> files;  // path below C: -> bytes ("/" for a folder)
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> starts;
    std::vector<std::pair<WindowRef, std::uint32_t>> commands;
    ExitCode exitCode = ExitCode::Done;
    std::uint32_t slept = 0;

    std::string describe() const {
        std::ostringstream out;
        out << "exit " << static_cast<int>(exitCode) << ", " << files.size() << " files, slept " << slept << "\n";
        for (const auto& box : boxes) out << "box: " << host::toUtf8(box) << "\n";
        for (const auto& start : starts) out << "start: " << host::toUtf8(start) << "\n";
        for (const auto& [window, id] : commands) out << "command " << id << " to " << window << "\n";
        return out.str();
    }
};

Outcome outcomeOf(Machine& machine) {
    Outcome outcome;
    for (const auto& entry : fs::recursive_directory_iterator(machine.root)) {
        const std::string name = entry.path().string().substr(machine.root.size());
        if (entry.is_directory()) {
            outcome.files[name] = "/";
            continue;
        }
        outcome.files[name] = slurp(entry.path());
    }
    for (const auto& box : machine.host.desktop.messageBoxes)
        outcome.boxes.push_back(box.title + L" | " + box.text + L" | " +
                                std::to_wstring(static_cast<int>(box.buttons)) + L" " +
                                std::to_wstring(static_cast<int>(box.icon)));
    for (const auto& start : machine.host.desktop.shellOpens)
        outcome.starts.push_back(start.file + L" | " + start.parameters + L" | " + start.directory);
    outcome.commands = machine.host.desktop.sentCommands;
    outcome.exitCode = machine.state.exitCode;
    outcome.slept = machine.host.process.sleptMilliseconds;
    return outcome;
}

struct Path {
    const char* what;
    std::function<void(Machine&)> arrange;
    ExitCode exitCode;
    std::size_t boxes;
    std::size_t starts;
};

const Path kPaths[] = {
    {"a switch with the client running, restarted",
     [](Machine& m) {
         m.state.silent = 1;
         m.state.requestedEmoticons = L"Yellow";
         m.state.requestedSkin = L"Bluebird";
         m.state.callerName = L"Bluebird";
         m.clientRunning();
         m.host.desktop.answers = {MessageBoxAnswer::Yes};
     },
     ExitCode::Done, 1, 1},
    {"a switch with the restart declined",
     [](Machine& m) {
         m.state.silent = 1;
         m.state.randomLetters = L"esink";
         m.state.requestedProfile = L"Bob";
         m.clientRunning();
     },
     ExitCode::Done, 1, 0},
    {"a failed write: a read-only DTD",
     [](Machine& m) {
         m.state.silent = 1;
         m.state.requestedEmoticons = L"Yellow";
         m.host.files.setReadOnly(kDtd, true);
     },
     ExitCode::NotWritten, 1, 0},
    {"a failed write: a read-only profile",
     [](Machine& m) {
         m.state.silent = 1;
         m.state.requestedSkin = L"Bluebird";
         m.host.files.setReadOnly(L"C:\\Trillian\\users\\Alice\\trillian.ini", true);
     },
     ExitCode::NotWritten, 1, 0},
    {"the hand-over to a newer add-on copy",
     [](Machine& m) {
         m.state.silent = 1;
         m.state.requestedSkin = L"Bluebird";
         m.place("Trillian/addons/Swaplin/swaplin.exe", makePeImage({3, 2, 0, 0}));
     },
     ExitCode::Done, 0, 1},
    {"an old client",
     [](Machine& m) {
         m.state.silent = 1;
         InstallationBuilder(m.root + "/Trillian", L"C:\\Trillian").client({1, 9, 0, 0});
     },
     ExitCode::ClientTooOld, 1, 0},
    {"the minimum version not met",
     [](Machine& m) {
         m.state.silent = 1;
         m.state.minVersionText = L"9.0";
     },
     ExitCode::OldVersion, 1, 1},
    {"no installation",
     [](Machine& m) {
         m.state.silent = 1;
         m.state.trillianDir.reset();
     },
     ExitCode::InstallationNotFound, 1, 0},
    {"/restore after a switch, with the restart",
     [](Machine& m) {
         m.place("Trillian/stixe/trillian.dtd.SWrestore", "<!-- the original -->\r\n");
         m.state.restore = 1;
         m.clientRunning();
         m.host.desktop.answers = {MessageBoxAnswer::Ok, MessageBoxAnswer::Yes};
     },
     ExitCode::Done, 2, 1},
    {"/restore /silent",
     [](Machine& m) {
         m.place("Trillian/stixe/trillian.dtd.SWrestore", "<!-- the original -->\r\n");
         m.state.restore = 1;
         m.state.silent = 1;
     },
     ExitCode::Done, 0, 0},
    {"/restore with nothing to restore",
     [](Machine& m) {
         m.state.restore = 1;
         m.state.silent = 1;
     },
     ExitCode::NothingToRestore, 1, 0},
};

TEST(WindowlessRun, DoesAndShowsWhatTheDialogsRunDid) {
    for (const Path& path : kPaths) {
        Machine dialog, windowless;
        path.arrange(dialog);
        path.arrange(windowless);
        ASSERT_TRUE(runsWithoutWindow(windowless.state)) << path.what;
        {
            RecordingView view;
            MainController controller(dialog.host.platform, dialog.state, view);
            controller.initialise();
            EXPECT_TRUE(controller.closed()) << path.what;
            EXPECT_EQ(std::count(view.windowShownCalls.begin(), view.windowShownCalls.end(), true), 0) << path.what;
        }
        runWithoutWindow(windowless.host.platform, windowless.state);

        const Outcome before = outcomeOf(dialog), after = outcomeOf(windowless);
        EXPECT_EQ(after.exitCode, path.exitCode) << path.what << "\n" << after.describe();
        EXPECT_EQ(after.boxes.size(), path.boxes) << path.what << "\n" << after.describe();
        EXPECT_EQ(after.starts.size(), path.starts) << path.what << "\n" << after.describe();
        EXPECT_EQ(after.exitCode, before.exitCode) << path.what;
        EXPECT_EQ(after.boxes, before.boxes) << path.what;
        EXPECT_EQ(after.starts, before.starts) << path.what;
        EXPECT_EQ(after.commands, before.commands) << path.what;
        EXPECT_EQ(after.slept, before.slept) << path.what;
        EXPECT_EQ(after.files, before.files) << path.what;
        // The close ran: the state's paths are released as the dialog's close releases them.
        EXPECT_FALSE(windowless.state.trillianDir.has_value()) << path.what;
    }
}

TEST(WindowlessRun, OnlyRunsThatNeverShowTheWindowGoWithoutOne) {
    struct Case {
        std::int32_t silent, restore;
        bool windowless;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const auto& c : cases) {
        AppState state;
        state.silent = c.silent;
        state.restore = c.restore;
        EXPECT_EQ(runsWithoutWindow(state), c.windowless) << c.silent << " " << c.restore;
    }
}

// The switch itself, so that the comparison above is not between two runs
// that both did nothing.
TEST(WindowlessRun, ASilentSwitchWritesTheDtdItsBackupsAndTheSkin) {
    Machine machine;
    const std::string original = machine.host.files.readFile(kDtd).value_or("");
    machine.state.silent = 1;
    machine.state.requestedEmoticons = L"Yellow";
    machine.state.requestedSkin = L"Bluebird";
    runWithoutWindow(machine.host.platform, machine.state);
    const std::string dtd = machine.host.files.readFile(kDtd).value_or("");
    EXPECT_NE(dtd.find("\t<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Yellow/main.xml\">\r\n"), std::string::npos);
    EXPECT_EQ(machine.host.files.readFile(kDtd + L".bak"), original);
    EXPECT_EQ(machine.host.files.readFile(kDtd + L".SWrestore"), original);
    EXPECT_EQ(machine.host.files.readFile(L"C:\\Trillian\\users\\Alice\\trillian.ini"),
              "[General]\r\nskin=C:\\Trillian\\skins\\Bluebird\\\r\n");
    EXPECT_EQ(machine.state.exitCode, ExitCode::Done);
}

}  // namespace
}  // namespace swaplin::testing
