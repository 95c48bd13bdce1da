// Looks: the file, the names, /look and /savelook at start, and the
// window's Looks list, Save... and Delete over the dialog's logic.
#include <gtest/gtest.h>

#include <memory>

#include "app/looks.h"
#include "app/messages.h"
#include "app/startup.h"
#include "support/command_arguments.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"
#include "ui/windowless_run.h"

namespace swaplin::testing {
namespace {

// Spelled out in full because it has to agree with the APPDATA value the fixture sets: saved() and
// savedLooks() take this path directly, while /look, /savelook and the window get the folder by
// way of the environment.
const wchar_t kLooks[] = L"C:\\Users\\Ann\\AppData\\Roaming\\The Swaplin\\Looks";

// Blue and Blue Sky in two rows: a look that names Blue must never get Blue Sky.
const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Smileys|Smileys\nEmoticons\n
    pack emoticons|Yellow|Yellow\nEmoticons\n
    pack sounds|Chimes|Chimes\nsounds\n
    pack sounds|Bells|Bells\nsounds\n
    pack icons|BlueSky|Blue Sky\n
    pack icons|Blue|Blue\n
    pack icons|Flat|Flat\n
    pack interface|Slim|Slim\n
    pack interface|Wide|Wide\n
    pack skin|Whistler|Whistler\n
    pack skin|Aqua|Blue Sky\n
    archive Blue.tsz
    dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n<!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n<!ENTITY ICONS SYSTEM "../../stixe/icons/Flat/main.xml">\n<!ENTITY INTERFACE SYSTEM "../../stixe/interface/Slim/main.xml">\n
    profile Alice|Alice|C:\Trillian\skins\Whistler\
    active 0
)";

// Rows left out of the list stay as a default Look has them, so a test can compare a whole look
// with == and catch a row that should not be there. A kind given twice keeps the last name.
Look lookOf(std::initializer_list<std::pair<PackKind, std::wstring>> packs) {
    Look look;
    for (const auto& [kind, name] : packs) look.pack(kind) = name;
    return look;
}

// The rows sit at the edges of the rules: 64 characters pass and 65 do not, and "Console" passes
// although it begins with CON, since a device name counts only as the whole part before the first
// dot, in any case.
TEST(LookNames, WhatWindowsCannotUseForAFileIsRefusedWithItsReason) {
    const struct {
        std::wstring name;
        const wchar_t* problem;  // nullptr: accepted
    } cases[] = {
        {L"Night", nullptr},
        {L"\u041d\u043e\u0447\u044c \u00e9t\u00e9 \u591c", nullptr},  // Cyrillic, accents, CJK
        {std::wstring(64, L'a'), nullptr},
        {L"Console", nullptr},
        {L"", kLookNameEmpty},
        {std::wstring(65, L'a'), kLookNameTooLong},
        {L"a\\b", kLookNameBadCharacter},
        {L"a/b", kLookNameBadCharacter},
        {L"a:b", kLookNameBadCharacter},
        {L"a*", kLookNameBadCharacter},
        {L"a?", kLookNameBadCharacter},
        {L"\"a\"", kLookNameBadCharacter},
        {L"<a>", kLookNameBadCharacter},
        {L"a|b", kLookNameBadCharacter},
        {L"a\tb", kLookNameBadCharacter},
        {L"CON", kLookNameDevice},
        {L"com1", kLookNameDevice},
        {L"Lpt9", kLookNameDevice},
        {L"nul", kLookNameDevice},
        {L"con.txt x", kLookNameDevice},  // the file would be "con.txt x.ini": still the device
        {L"Night.", kLookNameTrailing},
        {L"Night ", kLookNameTrailing},
    };
    for (const auto& c : cases) {
        const auto problem = lookNameProblem(c.name);
        // The null check has to come first: building a std::wstring from a null pointer is
        // undefined.
        if (c.problem)
            EXPECT_EQ(problem, std::wstring(c.problem)) << c.name.size();
        else
            EXPECT_FALSE(problem) << c.name.size();
    }
}

TEST(LookFile, IsASettingsFileInUtf16WithAByteOrderMark) {
    // Icons is given before Emoticons, yet the file is expected to have emotes first: the order of
    // lines is the file's own, not the caller's. Rows without a name get no line.
    const std::string bytes = lookFileBytes(lookOf({{PackKind::Icons, L"Blue"}, {PackKind::Emoticons, L"\u00e9"}}));
    std::string expected = "\xFF\xFE";
    for (char c : std::string("[Swaplin]\r\nemotes=\xE9\r\nicons=Blue\r\n")) {
        expected += c;
        expected += '\0';
    }
    EXPECT_EQ(bytes, expected);
}

// Each test gets a fresh installation and host. Tests reach the code in three ways: calling the
// look functions directly, through run() for a whole start-up, or through openWindow() and the
// controller. What they check is then read back from the host's files and message boxes, from
// state, or from the recording view.
class Looks : public HostFixture {
protected:
    Looks() {
        install(kInstallation);
        makeFolder(L"C:\\Work");
        // The working folder is also the program's own folder, and the tests put their swaplin.ini
        // here for start-up to find.
        host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
        placeRunningProgram(L"C:\\Work\\swaplin.exe");
        // A skin archive's file name is its entry's name: where names in any script occur.
        writeFile(L"C:\\Trillian\\skins\\\u041d\u043e\u0447\u044c.tsz", "PK");
        // The Looks folder itself is not made here, only its ancestor. The first save has to
        // create the rest, and a test can put a file in its place.
        host.process.environment[L"APPDATA"] = L"C:\\Users\\Ann\\AppData\\Roaming";
        makeFolder(L"C:\\Users\\Ann\\AppData\\Roaming");
    }
    std::wstring lookFile(const std::wstring& name) { return std::wstring(kLooks) + L"\\" + name + L".ini"; }
    // ASSERT_TRUE leaves only this helper, not the test that called it, so after a failed save the
    // test still runs on and may report further failures.
    void saved(const std::wstring& name, const Look& look) {
        ASSERT_TRUE(saveLook(platform.files, kLooks, name, look, host.process.currentTimeSeconds()));
    }
    // The whole start-up as a script starts it, the dialog's logic without a window.
    int run(const std::wstring& arguments) {
        // A second run in the same test must not inherit requests or the exit code of the first.
        // The host is not reset: files written and message boxes shown carry over from run to run.
        state = AppState();
        return runStartup(platform, commandArguments(L"/trillian C:\\Trillian " + arguments), state,
                          [&](AppState& started) { runWithoutWindow(platform, started); });
    }
    std::string dtd() { return readFile(L"C:\\Trillian\\stixe\\trillian.dtd"); }
    // The whole settings file of the profile comes back, so tests search it for a part of the
    // skin's path.
    std::string profileSkin() { return readFile(L"C:\\Trillian\\users\\Alice\\trillian.ini"); }

    // The window over a recording view, its lists filled.
    void openWindow(const std::wstring& arguments = L"") {
        // Start-up is bypassed here, so the two paths it would have found are set by hand. No
        // settings file is read in this function itself.
        state = AppState();
        state.selfPath = L"C:\\Work\\swaplin.exe";
        state.trillianDir = L"C:\\Trillian";
        scanArguments(commandArguments(arguments), state);
        // The look has to be in state before the controller is initialised, because that is when
        // the rows are filled and matched against the requests.
        if (state.lookName) {
            EXPECT_TRUE(applyLook(platform, *state.lookName, state));
        }
        view = std::make_unique<RecordingView>();
        controller = std::make_unique<MainController>(platform, state, *view);
        controller->initialise();
    }
    const std::wstring& shown(PackKind kind) {
        // With nothing selected the index is -1, which turns into a huge size_t. at() then throws
        // and the test fails, where [] would read outside the list.
        return view->lists[kind].at(static_cast<std::size_t>(view->selections[kind]));
    }

    // The controller works on this very object and on the view, so tests can read its results
    // here. Members are destroyed in reverse order: the controller goes first, then the view, then
    // the state, and this order should be kept.
    AppState state;
    std::unique_ptr<RecordingView> view;
    std::unique_ptr<MainController> controller;
};

TEST_F(Looks, ReadBackAsSavedWhateverTheFileHolds) {
    // Names outside the ANSI range show that the text survives as UTF-16, and the spaces around
    // Blue must come back too.
    const Look look = lookOf({{PackKind::Emoticons, L"\u0421\u043c\u0430\u0439\u043b\u044b"},
                              {PackKind::Skin, L"Caf\u00e9 \u591c"},
                              {PackKind::Icons, L" Blue "}});
    saved(L"\u041d\u043e\u0447\u044c", look);
    EXPECT_EQ(readLook(platform.files, platform.profiles, lookFile(L"\u041d\u043e\u0447\u044c")), look);
    // Saving again replaces the file whole, and takes away what a killed save left.
    writeFile(std::wstring(kLooks) + L"\\SWt1a2b.tmp", "torn");
    // The leftover is aged before the next save, which is handed the current time and is expected
    // to clear the file away.
    setAge(std::wstring(kLooks) + L"\\SWt1a2b.tmp", 120);
    saved(L"\u041d\u043e\u0447\u044c", lookOf({{PackKind::Sounds, L"Bells"}}));
    EXPECT_FALSE(exists(std::wstring(kLooks) + L"\\SWt1a2b.tmp"));
    // The second look names only Sounds. Had the save merged into the old file, Emoticons, Skin
    // and Icons would still be there.
    EXPECT_EQ(readLook(platform.files, platform.profiles, lookFile(L"\u041d\u043e\u0447\u044c")),
              lookOf({{PackKind::Sounds, L"Bells"}}));
    EXPECT_EQ(savedLooks(platform.files, kLooks), std::vector<std::wstring>{L"\u041d\u043e\u0447\u044c"});

    // Written by hand: an ANSI file, UTF-8 without a mark, an empty one and
    // a damaged one read as any settings file; nothing is asked of a row
    // whose key is empty or absent.
    const struct {
        std::wstring name;
        std::string bytes;
        Look expected;
    } files[] = {
        {L"ansi", "[Swaplin]\r\nskin=Caf\xE9\r\nicons=\r\n", lookOf({{PackKind::Skin, L"Caf\u00e9"}})},
        {L"utf8", "[swaplin]\nSKIN=Caf\xC3\xA9\n", lookOf({{PackKind::Skin, L"Caf\u00c3\u00a9"}})},
        {L"empty", "", Look{}},
        {L"damaged", std::string("\xFF\xFE[\0S\0w\0", 9) + std::string(7, '\0') + "\x01\xD8", Look{}},
        {L"binary", std::string("\x00\x01\x02[Swaplin]\x00sounds=Bells\r\n", 27), Look{}},
    };
    for (const auto& f : files) {
        writeFile(lookFile(f.name), f.bytes);
        const auto read = readLook(platform.files, platform.profiles, lookFile(f.name));
        // The look is dereferenced next, so the test has to stop here if there is none.
        ASSERT_TRUE(read) << f.name.size();
        EXPECT_EQ(*read, f.expected) << f.bytes;
    }
    // A file that is absent gives no look at all, unlike the empty file above, which gives a look
    // that asks for nothing.
    EXPECT_FALSE(readLook(platform.files, platform.profiles, lookFile(L"none")));
}

TEST_F(Looks, TheListHoldsTheSavedLooksByNameAndNothingElse) {
    EXPECT_TRUE(savedLooks(platform.files, kLooks).empty());  // no folder yet
    for (const wchar_t* name : {L"night", L"Day", L"\u00c9t\u00e9", L"afternoon"}) saved(name, Look{});
    writeFile(std::wstring(kLooks) + L"\\notes.txt", "x");
    // On Windows a search for *.ini can also match longer extensions through short file names, so
    // the listing must check the ending itself. The folder named like a look tests the same for
    // directories.
    writeFile(std::wstring(kLooks) + L"\\old.inix", "x");
    makeFolder(std::wstring(kLooks) + L"\\folder.ini");
    EXPECT_EQ(savedLooks(platform.files, kLooks),
              (std::vector<std::wstring>{L"afternoon", L"Day", L"night", L"\u00c9t\u00e9"}));
}

TEST_F(Looks, ASaveThatCannotWriteSaysWhyAndLeavesWhatWasThere) {
    // A file where the Looks folder should be.
    writeFile(L"C:\\Users\\Ann\\AppData\\Roaming\\The Swaplin\\Looks", "in the way");
    // The folder cannot be created while a file has its name, so the save fails before there is
    // anywhere to put Night.ini.
    const Status status = saveLook(platform.files, kLooks, L"Night", Look{}, host.process.currentTimeSeconds());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.failure().exitCode, ExitCode::LookNotSaved);
    // The message has to name the file that was to be written, so the user can see where the
    // obstacle is.
    EXPECT_NE(status.failure().message.find(lookFile(L"Night")), std::wstring::npos);
    EXPECT_NE(status.failure().systemError, 0u);
    EXPECT_EQ(readFile(L"C:\\Users\\Ann\\AppData\\Roaming\\The Swaplin\\Looks"), "in the way");
}

TEST_F(Looks, ALookOnTheCommandLineStandsBetweenTheOptionsAndTheSettingsFile) {
    saved(L"Night", lookOf({{PackKind::Icons, L"Blue"}, {PackKind::Emoticons, L"Yellow"}, {PackKind::Sounds, L"Bells"}}));
    writeFile(L"C:\\Work\\swaplin.ini", "[Swaplin]\r\nsounds=Chimes\r\ninterface=Wide\r\nicons=Flat\r\n");
    state = AppState();
    // The callback does nothing, so state stays as start-up resolved it, before a window could
    // change it. "night" finds Night.ini: look names ignore case.
    runStartup(platform, commandArguments(L"/look night /emote Smileys"), state, [](AppState&) {});
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    EXPECT_EQ(state.requestedEmoticons, L"Smileys");  // the command line wins
    EXPECT_EQ(state.requestedIcons, L"Blue");         // the look wins over the settings file
    EXPECT_EQ(state.requestedSounds, L"Bells");
    EXPECT_EQ(state.requestedInterface, L"Wide");  // the look leaves it: the settings file's
    // Neither the command line, the look nor the settings file names a skin, so there must be no
    // request, as opposed to an empty one.
    EXPECT_FALSE(state.requestedSkin);
    // Only a request that came from the look is marked exact. Emoticons came from the command line
    // and Interface from the settings file, so both keep the looser matching of typed names.
    EXPECT_EQ(state.exactRequests[rowIndex(PackKind::Icons)], true);
    EXPECT_EQ(state.exactRequests[rowIndex(PackKind::Emoticons)], false);
    EXPECT_EQ(state.exactRequests[rowIndex(PackKind::Interface)], false);
}

TEST_F(Looks, SilentlyALookSwitchesToItsVeryPacks) {
    // "blue" in lower case must still find the pack Blue: exact means the whole name, not the same
    // case.
    saved(L"Night", lookOf({{PackKind::Icons, L"blue"}, {PackKind::Sounds, L"Bells"}, {PackKind::Skin, L"Blue"}}));
    EXPECT_EQ(run(L"/look Night /silent"), 0);
    EXPECT_NE(dtd().find("../../stixe/icons/Blue/main.xml"), std::string::npos);
    EXPECT_NE(dtd().find("../../stixe/plugins/Bells/main.xml"), std::string::npos);
    EXPECT_NE(dtd().find("../../stixe/plugins/Smileys/main.xml"), std::string::npos);  // not asked: as it was
    // The skins are listed as found, "Blue Sky" before "Blue": the look's
    // "Blue" is the archive, where a typed name takes the first that begins with it.
    EXPECT_NE(profileSkin().find("skins\\Blue.tsz"), std::string::npos) << profileSkin();
    // The same word typed as an option takes the other road: "Blue" is the beginning of "Blue
    // Sky", which is listed first and lives in the folder Aqua.
    EXPECT_EQ(run(L"/skin Blue /silent"), 0);
    EXPECT_NE(profileSkin().find("skins\\Aqua"), std::string::npos) << profileSkin();
}

TEST_F(Looks, ALookThatIsNotThereEndsTheRunWithItsCodeAndNothingWritten) {
    const std::string before = dtd();
    // Three ways to have no look: no such file, a name that would lead out of the Looks folder,
    // and a device name. The last runs without /silent, so the window must not be what decides the
    // result.
    for (const wchar_t* arguments : {L"/look Gone /silent", L"/look ..\\..\\x /silent", L"/look CON"}) {
        // Cleared on each turn so that the count of one below belongs to this run alone. /silent
        // does not suppress the box.
        host.desktop.messageBoxes.clear();
        EXPECT_EQ(run(arguments), static_cast<int>(ExitCode::LookNotFound)) << arguments;
        ASSERT_EQ(host.desktop.messageBoxes.size(), 1u) << arguments;
        EXPECT_NE(host.desktop.messageBoxes[0].text.find(kLooks), std::wstring::npos);
        EXPECT_EQ(dtd(), before);
    }
    // With APPDATA gone the Looks folder cannot be worked out, and this ends with the same code as
    // a look that is not there.
    host.process.environment.erase(L"APPDATA");
    EXPECT_EQ(run(L"/look Night"), static_cast<int>(ExitCode::LookNotFound));
}

TEST_F(Looks, SaveLookKeepsWhatTheWindowWouldShowAndWritesNothingElse) {
    writeFile(L"C:\\Work\\swaplin.ini", "[Swaplin]\r\nicons=Blue\r\nrandom=esink\r\n");
    const std::string dtdBefore = dtd();
    const std::string profileBefore = profileSkin();
    // "Wide" is an interface pack, so the icon request matches nothing and the row stays on the
    // installed entry, Flat. The settings file's Blue does not step in, because the command line
    // has already claimed the row.
    EXPECT_EQ(run(L"/savelook \u041d\u043e\u0447\u044c /iconpack Wide"), 0);
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    EXPECT_EQ(readLook(platform.files, platform.profiles, lookFile(L"\u041d\u043e\u0447\u044c")),
              lookOf({{PackKind::Emoticons, L"Smileys"},
                      {PackKind::Sounds, L"Chimes"},
                      {PackKind::Icons, L"Flat"},
                      {PackKind::Interface, L"Slim"},
                      {PackKind::Skin, L"Whistler"}}));
    EXPECT_EQ(dtd(), dtdBefore);
    EXPECT_EQ(profileSkin(), profileBefore);
    EXPECT_FALSE(exists(L"C:\\Trillian\\stixe\\trillian.dtd.bak"));

    // A name no file can have, and a folder that cannot be written: their codes and boxes.
    EXPECT_EQ(run(L"/savelook COM1"), static_cast<int>(ExitCode::LookNotSaved));
    // One box is right without clearing, since the successful run before it was seen to show none.
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_NE(host.desktop.messageBoxes[0].text.find(kLookNameDevice), std::wstring::npos);
    // A save goes through a temporary file. Failing that step makes the save fail before Later.ini
    // exists, so no half-written look can appear in the list.
    host.files.failWhen = [](const std::string& operation, const std::wstring&) { return operation == "temp"; };
    EXPECT_EQ(run(L"/savelook Later"), static_cast<int>(ExitCode::LookNotSaved));
    EXPECT_FALSE(exists(lookFile(L"Later")));
}

TEST_F(Looks, HelpListsTheOptionsAsTheOnlyArgument) {
    // Hides the fixture's run(), which puts /trillian in front: help is given only when its option
    // is the sole argument. The callback fails the test if a window would open.
    auto run = [&](const std::wstring& arguments) {
        state = AppState();
        return runStartup(platform, commandArguments(arguments), state, [](AppState&) { ADD_FAILURE(); });
    };
    EXPECT_EQ(run(L"/?"), 0);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    const std::wstring& text = host.desktop.messageBoxes[0].text;
    for (const wchar_t* word : {L"/look NAME", L"/savelook NAME", L"/install FILE", L"9 no look", kLooks})
        EXPECT_NE(text.find(word), std::wstring::npos) << word;
    EXPECT_EQ(run(L"/HELP"), 0);
    EXPECT_EQ(host.desktop.messageBoxes.size(), 2u);
    // Anywhere else it is a value, as before.
    state = AppState();
    // Here /? follows an option that takes a value, so it becomes the skin's name.
    runStartup(platform, commandArguments(L"/skin /?"), state, [](AppState&) {});
    EXPECT_EQ(state.requestedSkin, L"/?");
    state = AppState();
    // Two arguments, so neither counts as the only one. The box count staying at 2 shows that no
    // help appeared.
    runStartup(platform, commandArguments(L"/? /?"), state, [](AppState&) {});
    EXPECT_EQ(host.desktop.messageBoxes.size(), 2u);
}

TEST_F(Looks, ChoosingALookSelectsItsPacksAndMarksWhatIsMissing) {
    // One look with each outcome: a name in another case, a plain match, a pack that is not
    // installed, a skin archive with a Cyrillic name, and Emoticons left out.
    saved(L"Night", lookOf({{PackKind::Icons, L"blue"},
                            {PackKind::Sounds, L"Bells"},
                            {PackKind::Interface, L"Gone"},
                            {PackKind::Skin, L"\u041d\u043e\u0447\u044c"}}));
    saved(L"Day", Look{});
    openWindow();
    EXPECT_EQ(view->looks, (std::vector<std::wstring>{L"Day", L"Night"}));
    EXPECT_EQ(view->lookSelected, -1);
    EXPECT_FALSE(view->enabled(control::kLookDelete));
    const std::string before = dtd();

    // Index 1 is Night, as the list is sorted and Day comes first.
    controller->lookPicked(1);
    EXPECT_EQ(shown(PackKind::Icons), L"Blue");
    EXPECT_EQ(shown(PackKind::Sounds), L"Bells");
    EXPECT_EQ(shown(PackKind::Skin), L"\u041d\u043e\u0447\u044c");
    EXPECT_EQ(shown(PackKind::Emoticons), L"Smileys");  // not named: as it was
    // The label repeats the name as the look has it, "blue", while the list shows the pack's own
    // spelling, "Blue".
    EXPECT_EQ(view->texts[3007], L"&Icons found: blue");
    EXPECT_EQ(state.status(PackKind::Icons), RowStatus::Requested);
    // The missing pack: the row keeps its entry and says what was asked for.
    EXPECT_EQ(shown(PackKind::Interface), L"Slim");
    EXPECT_EQ(state.status(PackKind::Interface), RowStatus::Missing);
    EXPECT_EQ(view->texts[3008], L"I&nterface not found: Gone");
    // A find result of 0 means that the tip begins with this sentence, ahead of the rest of its
    // text.
    EXPECT_EQ(controller->tipText(listId(PackKind::Interface)).find(L"The look asks for Gone"), 0u);
    controller->listFocused(listId(PackKind::Interface));
    ASSERT_FALSE(view->panes.empty());
    EXPECT_NE(view->panes.back().description.find(L"The look asks for Gone"), std::wstring::npos);
    EXPECT_TRUE(view->enabled(control::kLookDelete));
    // Nothing is written until OK.
    EXPECT_EQ(dtd(), before);
    // OK writes what the rows show: Icons moves to Blue, while Interface stays at Slim because its
    // missing pack never replaced the selection.
    controller->command(control::kOk, 0);
    EXPECT_NE(dtd().find("../../stixe/icons/Blue/main.xml"), std::string::npos);
    EXPECT_NE(dtd().find("../../stixe/interface/Slim/main.xml"), std::string::npos);
    EXPECT_NE(profileSkin().find("\\skins\\"), std::string::npos);
}

TEST_F(Looks, TheWindowOfALookOnTheCommandLineShowsItChosen) {
    // Day is there to push Night to index 1, so a window that simply selected the first look would
    // fail.
    saved(L"Day", Look{});
    saved(L"Night", lookOf({{PackKind::Icons, L"Blue"}, {PackKind::Sounds, L"Gone"}}));
    openWindow(L"/look night");
    EXPECT_EQ(view->lookSelected, 1);
    EXPECT_TRUE(view->enabled(control::kLookDelete));
    EXPECT_EQ(shown(PackKind::Icons), L"Blue");
    EXPECT_EQ(view->texts[3005], L"&Sounds not found: Gone");
    EXPECT_EQ(controller->tipText(listId(PackKind::Sounds)).find(L"The look asks for Gone"), 0u);
}

TEST_F(Looks, SaveAsksForANameAndBeforeReplacingOne) {
    openWindow(L"/iconpack Wide /emote Yellow");
    EXPECT_EQ(view->looksEmptyText, kNoLooksSaved);
    EXPECT_FALSE(view->enabled(control::kLookList));
    EXPECT_FALSE(view->enabled(control::kLookDelete));
    EXPECT_TRUE(view->enabled(control::kLookSave));

    // A refused name keeps the dialog open; the next is taken.
    view->typedNames = {L"bad|name", L"Night"};
    controller->command(control::kLookSave, 0);
    // Two names were typed but one was offered: the refusal asks again within the same dialog and
    // does not open a new one.
    EXPECT_EQ(view->offeredNames, std::vector<std::wstring>{L"Whistler"});  // the skin's name is offered
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_NE(host.desktop.messageBoxes[0].text.find(kLookNameBadCharacter), std::wstring::npos);
    EXPECT_EQ(view->looks, std::vector<std::wstring>{L"Night"});
    EXPECT_EQ(view->lookSelected, 0);
    const Look first = *readLook(platform.files, platform.profiles, lookFile(L"Night"));
    EXPECT_EQ(first.pack(PackKind::Emoticons), L"Yellow");
    EXPECT_EQ(first.pack(PackKind::Icons), L"Flat");  // "Wide" is no icon pack: the row's entry

    // A taken name asks: No keeps the dialog and the look, Yes replaces it.
    controller->userSelected(PackKind::Emoticons, 0);
    // Answers are used in order: No goes to "NIGHT" and Yes to "night". With the refusal box from
    // before, that makes three boxes.
    host.desktop.answers = {MessageBoxAnswer::No, MessageBoxAnswer::Yes};
    view->typedNames = {L"NIGHT", L"night"};
    controller->command(control::kLookSave, 0);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 3u);
    EXPECT_EQ(host.desktop.messageBoxes[1].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(readLook(platform.files, platform.profiles, lookFile(L"Night"))->pack(PackKind::Emoticons), L"Smileys");
    // Names that differ only in case are one look, so replacing must not leave a second file.
    EXPECT_EQ(savedLooks(platform.files, kLooks).size(), 1u);

    // Cancel saves nothing.
    view->typedNames.clear();
    controller->command(control::kLookSave, 0);
    EXPECT_EQ(savedLooks(platform.files, kLooks).size(), 1u);
}

TEST_F(Looks, ASaveThatFailsSaysWhyAndTheWindowGoesOn) {
    // The obstacle is one level above the Looks folder, so even its parent cannot be created.
    writeFile(L"C:\\Users\\Ann\\AppData\\Roaming\\The Swaplin", "a file in the way");
    openWindow();
    view->typedNames = {L"Night"};
    controller->command(control::kLookSave, 0);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].title, kErrorTitle);
    // A failed save in the window is only reported: the window stays open and the exit code stays
    // Done, whereas /savelook ends the run with LookNotSaved.
    EXPECT_EQ(view->destroyed, 0);
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    // Without APPDATA there is no folder to save in, and the box says so.
    host.process.environment.erase(L"APPDATA");
    controller->command(control::kLookSave, 0);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 2u);
    EXPECT_EQ(host.desktop.messageBoxes[1].text, kLooksFolderUnknownMessage);
}

TEST_F(Looks, DeleteAsksThenMovesTheFileToTheRecycleBin) {
    saved(L"Day", Look{});
    saved(L"Night", lookOf({{PackKind::Icons, L"Blue"}}));
    openWindow();
    // Delete works on the selected look and is disabled until one is picked.
    controller->lookPicked(1);
    host.desktop.answers = {MessageBoxAnswer::No};
    controller->command(control::kLookDelete, 0);
    EXPECT_TRUE(exists(lookFile(L"Night")));
    host.desktop.answers = {MessageBoxAnswer::Yes};
    controller->command(control::kLookDelete, 0);
    EXPECT_FALSE(exists(lookFile(L"Night")));
    ASSERT_EQ(host.files.recycled().size(), 1u);
    // The file must turn up among the recycled ones, which a plain deletion would not show.
    EXPECT_EQ(host.files.recycled()[0].path, lookFile(L"Night"));
    EXPECT_EQ(view->looks, std::vector<std::wstring>{L"Day"});
    EXPECT_FALSE(view->enabled(control::kLookDelete));
    // A look gone since the list was filled: its box, and the list follows the folder.
    ASSERT_TRUE(platform.files.deleteFile(lookFile(L"Day")));
    // Counted relative to now, because the two delete questions are already among the boxes.
    const std::size_t boxes = host.desktop.messageBoxes.size();
    controller->lookPicked(0);
    EXPECT_EQ(host.desktop.messageBoxes.size(), boxes + 1);
    EXPECT_TRUE(view->looks.empty());
}

}  // namespace
}  // namespace swaplin::testing
