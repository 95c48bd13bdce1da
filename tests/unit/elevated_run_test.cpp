// The run as administrator: the window's run hands over its selection in
// the new run's parameters, and the new run, started from them as the
// system splits them, switches to the very entries chosen in the window.
#include <gtest/gtest.h>

#include <memory>

#include "app/startup.h"
#include "app/text.h"
#include "catalogue/initial_selection.h"
#include "catalogue/pack_scan.h"
#include "support/command_arguments.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "ui/controls.h"
#include "ui/elevated_run.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

// Names that the name options cannot tell apart: "Blue Sky" stands before
// "Blue" in the unsorted Skin list, two emoticon packs are called Frogs,
// two profiles Ann. The DTD uses Smileys, both profiles Whistler.
const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Frogs|Frogs\nEmoticons\n
    pack emoticons|Frogs Too|Frogs\nEmoticons\n
    pack emoticons|Smileys|Smileys\nEmoticons\n
    pack sounds|Chimes|Chimes\nsounds\n
    pack icons|Flat|Flat\n
    pack interface|Slim|Slim\n
    pack skin|Azure|Blue Sky\n
    pack skin|Blue|Blue\n
    pack skin|Whistler|Whistler\n
    dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n
    profile Alice|Ann|C:\Trillian\skins\Whistler\
    profile Anne|Ann|C:\Trillian\skins\Whistler\
    active 0
)";

const std::wstring kDtd = L"C:\\Trillian\\stixe\\trillian.dtd";

class RunAsAdministrator : public HostFixture {
protected:
    RunAsAdministrator() {
        install(kInstallation);
        makeFolder(L"C:\\Work");
        placeRunningProgram(L"C:\\Work\\swaplin.exe");
        originalDtd = readFile(kDtd);
    }
    // Only an administrator may write below the installation, as where the
    // client asks an execution level and lives in Program Files.
    void protectInstallation() {
        host.files.failWhen = [](const std::string& op, const std::wstring& path) {
            return op != "read" && op != "list" && op != "attributes" &&
                   (equalsNoCase(path, L"C:\\Trillian") || startsWithNoCase(path, L"C:\\Trillian\\"));
        };
    }
    // The whole start-up from C:\Work with `commandLine`, the window's run
    // being `inWindow` on the controller once its preparation is done.
    void start(const std::wstring& commandLine, const std::function<void(MainController&)>& inWindow) {
        host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
        host.process.commandLineText = commandLine;
        state = AppState();
        view = std::make_unique<RecordingView>();
        runStartup(platform, systemArguments(commandLine), state, [&](AppState& started) {
            controller = std::make_unique<MainController>(platform, started, *view);
            controller->initialise();
            if (!controller->closed()) inWindow(*controller);
        });
    }
    // The user picks the entry at `path` in a row's list, as the window
    // reports it: one that its name alone does not pick, as another entry
    // before it begins with that name.
    static void pick(MainController& window, PackKind kind, const std::wstring& path) {
        const auto& entries = window.catalogue().list(kind).entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].path == path) {
                std::size_t byName = 0;
                while (!startsWithNoCase(entries[byName].displayText, entries[i].displayText)) ++byName;
                EXPECT_LT(byName, i) << narrow(path);
                window.userSelected(kind, static_cast<int>(i));
                window.command(listId(kind), kSelectionChange);
                return;
            }
        ADD_FAILURE() << "no entry at the path";
    }
    // Each row's selected entry, by its path ("<none>" without one); read
    // from the entries, whose paths a closed window has released.
    std::array<std::wstring, 6> selectedPaths() const {
        std::array<std::wstring, 6> paths;
        for (PackKind kind : kAllPackKinds) {
            const CategoryList& list = controller->catalogue().list(kind);
            const int selected = list.selectedIndex();
            paths[rowIndex(kind)] =
                selected < 0 ? L"<none>" : list.entries()[static_cast<std::size_t>(selected)].path;
        }
        return paths;
    }

    AppState state;
    std::unique_ptr<RecordingView> view;
    std::unique_ptr<MainController> controller;
    std::string originalDtd;
};

TEST_F(RunAsAdministrator, AppliesTheEntriesChosenInTheWindowWhereNamesCannotTellThemApart) {
    const std::wstring frogsToo = L"C:\\Trillian\\stixe\\plugins\\Frogs Too";
    const std::wstring alice = L"C:\\Trillian\\users\\Alice";
    const std::wstring blue = L"C:\\Trillian\\skins\\Blue";

    protectInstallation();
    host.desktop.answers = {MessageBoxAnswer::Yes};
    std::array<std::wstring, 6> chosen;
    start(L"\"C:\\Work\\swaplin.exe\" /trillian C:\\Trillian /norestart /caller \"Blue Sky\"", [&](MainController& window) {
        ASSERT_TRUE(state.needsAdministrator);
        // The second Frogs, the second Ann, then Blue (the profile's change
        // selects its skin, so the skin comes last).
        pick(window, PackKind::Emoticons, frogsToo);
        pick(window, PackKind::Profile, alice);
        pick(window, PackKind::Skin, blue);
        chosen = selectedPaths();
        window.command(control::kOk, 0);
    });
    ASSERT_EQ(chosen[rowIndex(PackKind::Emoticons)], frogsToo);
    ASSERT_EQ(chosen[rowIndex(PackKind::Profile)], alice);
    ASSERT_EQ(chosen[rowIndex(PackKind::Skin)], blue);
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    EXPECT_EQ(readFile(kDtd), originalDtd);  // the window's run wrote nothing
    ASSERT_EQ(host.desktop.runAsStarts.size(), 1u);
    const std::wstring program = host.desktop.runAsStarts[0].file;
    const std::wstring parameters = host.desktop.runAsStarts[0].parameters;
    // Whoever reads the command line still finds the names.
    EXPECT_NE(parameters.find(L"/emote \"Frogs\""), std::wstring::npos);
    EXPECT_NE(parameters.find(L"/skin \"Blue\""), std::wstring::npos);

    // The new run, with administrator rights, from the parameters as the
    // system splits them.
    host.files.failWhen = nullptr;
    host.desktop.answers.clear();
    host.desktop.runAsStarts.clear();
    start(quotedArgument(program) + L" " + parameters,
          [](MainController&) { ADD_FAILURE() << "a silent run closes in its preparation"; });
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    EXPECT_TRUE(host.desktop.runAsStarts.empty());
    EXPECT_EQ(selectedPaths(), chosen);
    // The rows given show as requested ones do, with the names asked for.
    EXPECT_EQ(state.status(PackKind::Skin), RowStatus::Requested);
    EXPECT_EQ(controller->catalogue().list(PackKind::Skin).caption(), L"S&kin found: Blue");
    EXPECT_EQ(state.status(PackKind::Emoticons), RowStatus::Requested);
    EXPECT_EQ(controller->catalogue().list(PackKind::Profile).caption(), L"&Profile found: Ann");

    // What it wrote: the second Frogs in the DTD, Blue in Alice's profile;
    // Anne's profile is as it was.
    const std::string dtd = readFile(kDtd);
    EXPECT_NE(dtd.find("stixe/plugins/Frogs Too/main.xml"), std::string::npos) << dtd;
    EXPECT_NE(readFile(alice + L"\\trillian.ini").find("skin=C:\\Trillian\\skins\\Blue\\\r\n"), std::string::npos);
    EXPECT_NE(readFile(L"C:\\Trillian\\users\\Anne\\trillian.ini").find("skins\\Whistler\\"), std::string::npos);
}

// Entry paths the scan did not list, and odd ones, change nothing: the run
// writes exactly what its names alone make it write, and those keep the
// rule of the first entry that begins with the text ("Blue" is Blue Sky).
TEST_F(RunAsAdministrator, PathsTheScanDidNotListWriteWhatTheNamesWould) {
    // The active profile's name, Ann, picks the first Ann: Anne's.
    const std::wstring anne = L"C:\\Trillian\\users\\Anne\\trillian.ini";
    const std::wstring alice = L"C:\\Trillian\\users\\Alice\\trillian.ini";
    const std::string originalAnne = readFile(anne), originalAlice = readFile(alice);
    const std::wstring names = L"swaplin.exe /trillian C:\\Trillian /silent /noupdate /norestart /skin Blue /emote Frogs";

    start(names, [](MainController&) {});
    ASSERT_EQ(state.exitCode, ExitCode::Done);
    const std::string byNames = readFile(kDtd), anneByNames = readFile(anne);
    EXPECT_NE(byNames.find("stixe/plugins/Frogs/main.xml"), std::string::npos) << byNames;
    EXPECT_NE(anneByNames.find("skins\\Azure\\"), std::string::npos) << anneByNames;

    writeFile(kDtd, originalDtd);
    writeFile(anne, originalAnne);
    makeFolder(L"C:\\Elsewhere\\Blue");
    writeFile(L"C:\\Elsewhere\\Blue\\desc.txt", "Blue\n");
    start(names +
              L" /entry skin C:\\Elsewhere\\Blue"                      // a folder like a skin, outside
              L" /entry emoticons \"C:\\Trillian\\stixe\\plugins\\Frogs Too\\..\""  // a way round to a folder
              L" /entry profile \"\""                                   // empty
              L" /entry icons C:\\Trillian\\skins\\Blue"              // another row's entry
              L" /entry interface \"C:\\Trillian\\stixe\\interface\\Sl\""  // the beginning of an entry's path
              L" /entry bogus C:\\Trillian\\skins\\Blue",
          [](MainController&) {});
    ASSERT_EQ(state.exitCode, ExitCode::Done);
    EXPECT_EQ(readFile(kDtd), byNames);
    EXPECT_EQ(readFile(anne), anneByNames);
    EXPECT_EQ(readFile(alice), originalAlice);
    EXPECT_EQ(selectedPaths()[rowIndex(PackKind::Skin)], L"C:\\Trillian\\skins\\Azure");
    EXPECT_EQ(controller->catalogue().list(PackKind::Skin).caption(), L"S&kin found: Blue");
    for (PackKind kind : {PackKind::Icons, PackKind::Interface, PackKind::Profile}) {
        EXPECT_EQ(state.status(kind), RowStatus::Unchanged) << rowWord(kind);
        EXPECT_EQ(controller->catalogue().list(kind).caption(), initialCaption(kind)) << rowWord(kind);
    }
}

}  // namespace
}  // namespace swaplin::testing
