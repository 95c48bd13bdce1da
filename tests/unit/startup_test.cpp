// The argument scan, the settings file and the whole start-up.
#include <gtest/gtest.h>

#include <sstream>

#include "app/startup.h"
#include "support/command_arguments.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

std::wstring show(const std::optional<std::wstring>& text) { return text ? L"=" + *text : L"<none>"; }

// The state after a scan, in one line, so that a table can hold it.
std::wstring describe(const AppState& s, const StartupOptions& o) {
    std::wostringstream out;
    out << L"silent=" << s.silent << L" random=" << s.randomLetters << L" dir" << show(s.trillianDir)
        << L" icons" << show(s.requestedIcons) << L" interface" << show(s.requestedInterface) << L" emote"
        << show(s.requestedEmoticons) << L" sound" << show(s.requestedSounds) << L" skin" << show(s.requestedSkin)
        << L" profile" << show(s.requestedProfile) << L" caller" << show(s.callerName) << L" ini=" << o.settingsFileName
        << L" noupdate=" << s.noUpdate << L" norestart=" << s.noRestart << L" noini=" << o.noSettingsFile
        << L" install" << show(s.installArchive) << L" as" << show(s.installRow) << L" entries:";
    // The entries come out in the order of kAllPackKinds, not in the order they were typed, and
    // each one is closed by ";".
    for (PackKind kind : kAllPackKinds)
        if (s.requestedPath(kind)) out << L" " << rowWord(kind) << L"=" << *s.requestedPath(kind) << L";";
    // The full stop marks the end of the list, so an expected "entries:." proves that no entry was
    // stored. Without it, "entries:" would match whatever followed.
    out << L".";
    return out.str();
}

struct ScanCase {
    const wchar_t* arguments;
    const wchar_t* expected;  // substrings of describe(), separated by "|"
};

// The fixture has no state of its own. Each ScanCase becomes a separate test, so one failing row
// does not hide the others.
class ArgumentScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ArgumentScan, FillsTheState) {
    AppState state;
    // The scan gives its result in two places: the requests go into the state, while the settings
    // file's name and the "/noini" flag come back in the options. That is why describe() takes
    // both.
    StartupOptions options = scanArguments(commandArguments(GetParam().arguments), state);
    std::wstring got = describe(state, options);
    std::wstring wanted = GetParam().expected;
    // Cuts the expected text at its bars. For "silent=1|skin=x", 15 characters long, the first bar
    // is at 8 and the second part starts at 9; no further bar is found, so the end is 15, start
    // becomes 16 and the loop stops.
    for (std::size_t start = 0; start <= wanted.size();) {
        std::size_t bar = wanted.find(L'|', start);
        if (bar == std::wstring::npos) bar = wanted.size();
        std::wstring part = wanted.substr(start, bar - start);
        EXPECT_NE(got.find(part), std::wstring::npos) << "missing '" << std::string(part.begin(), part.end())
                                                       << "' in " << std::string(got.begin(), got.end());
        start = bar + 1;
    }
}

// Each row gives arguments and the parts that must appear. An option is known by its first
// characters in any letter case, so "/skinfolder" works as "/skin" but "/ski" does not. It keeps
// waiting after it has a value, so a later one replaces the first: "/skin A B" ends with B. A flag
// such as "/noupdate" becomes 1 at once and a following value is then read as a number: "x" gives
// 0, and 4294967297, which is 2^32 + 1, wraps to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentScan,
    ::testing::Values(
        ScanCase{L"", L"silent=0 random= dir<none>|skin<none>|ini=swaplin.ini noupdate=0 norestart=0 noini=0"},
        ScanCase{L"/skin A B", L"skin=B"},
        ScanCase{L"/skin /silent Bluebird", L"silent=1|skin=Bluebird"},
        ScanCase{L"/skin /bogus", L"skin=/bogus"},
        ScanCase{L"Bluebird /silent", L"silent=1|skin<none>"},
        ScanCase{L"/SKIN x", L"skin=x"},
        ScanCase{L"/Skin x", L"skin=x"},
        ScanCase{L"/skinfolder x", L"skin=x"},
        ScanCase{L"/quiet", L"silent=1"},
        ScanCase{L"/noupdate", L"noupdate=1"},
        ScanCase{L"/noupdate x", L"noupdate=0"},
        ScanCase{L"/noupdate 5", L"noupdate=5"},
        ScanCase{L"/norestart -2", L"norestart=-2"},
        ScanCase{L"/noupdate 4294967297", L"noupdate=1"},
        ScanCase{L"/noini", L"noini=1"},
        ScanCase{L"/noini 0", L"noini=0"},
        ScanCase{L"/random", L"random=esink"},
        ScanCase{L"/random EK", L"random=EK"},
        ScanCase{L"/randomize x y", L"random=y"},
        ScanCase{L"swaplin /skin X", L"skin=X"},
        ScanCase{L"swaplin.exe swaplin2 /skin X", L"skin=X"},
        ScanCase{L"/skin X swaplin", L"skin=X"},
        ScanCase{L"/skin swaplin Y", L"skin=Y"},
        // An option waiting for its value takes it even when it begins with
        // "swaplin"; once it has one, such an argument is passed over again.
        ScanCase{L"/skin SwaplinBlue /silent", L"silent=1|skin=SwaplinBlue"},
        ScanCase{L"/skin /silent swaplin", L"silent=1|skin=swaplin"},
        ScanCase{L"/caller Swaplin.exe /emote E", L"emote=E|caller=Swaplin.exe"},
        ScanCase{L"/noupdate swaplin7 /skin X", L"noupdate=0|skin=X"},
        ScanCase{L"/skin X swaplin Y", L"skin=Y"},
        ScanCase{L"swaplin.exe /skin SwaplinBlue", L"skin=SwaplinBlue"},
        ScanCase{L"/ski X", L"skin<none>"},
        ScanCase{L"/trillian C:\\Trillian\\ /iconpack I /interface N /emoticons E /sound S /profile P /caller C",
                 L"dir=C:\\Trillian\\|icons=I|interface=N|emote=E|sound=S|profile=P|caller=C"},
        ScanCase{L"/inifile my.ini", L"ini=my.ini"},
        ScanCase{L"/caller A /silent B", L"silent=1|caller=B"},
        ScanCase{L"/install C:\\Down\\Blue.zip /as icons", L"install=C:\\Down\\Blue.zip|as=icons"},
        ScanCase{L"/INST a.zip /silent", L"silent=1|install=a.zip"},
        // "/inst" is compared on five characters: "/ini" and "/interface" keep their meaning.
        ScanCase{L"/ini my.ini /interface N", L"interface=N|ini=my.ini|install<none>"},
        ScanCase{L"/ins x", L"install<none>"},
        ScanCase{L"/as sk /install B.tsz", L"install=B.tsz|as=sk"},
        // "/entry ROW PATH": a row's word, whole, then the path.
        ScanCase{L"/entry skin C:\\T\\skins\\Blue /skin Blue", L"skin=Blue|entries: skin=C:\\T\\skins\\Blue;."},
        ScanCase{L"/ENTRY Emoticons E /entry sounds S /entry profile P",
                 L"emote<none>|entries: emoticons=E; sounds=S; profile=P;."},
        ScanCase{L"/entry skin A B", L"entries: skin=B;."},
        ScanCase{L"/entry skin /silent A", L"silent=1|entries: skin=A;."},
        ScanCase{L"/entry skin SwaplinBlue", L"entries: skin=SwaplinBlue;."},
        ScanCase{L"/entry sk A", L"entries:."},
        ScanCase{L"/entry skinny A", L"entries:."},
        ScanCase{L"/entry bogus A /entry", L"entries:."},
        ScanCase{L"/entry skin", L"entries:."},
        ScanCase{L"/entry /skin X", L"skin=X|entries:."},
        ScanCase{L"/entry icons", L"icons<none>|entries:."}));

// The ending is compared without letter case, so "swaplin.EXE" stays as it is. The length matters
// too: "abcd", with four characters, comes back unchanged, while "abcde", with five, gets the
// ending. An empty argument stays empty.
TEST(SelfPath, AppendsExeOnlyWhenMissing) {
    struct Case {
        const wchar_t* argument0;
        const wchar_t* expected;
    } cases[] = {{L"C:\\Tools\\swaplin", L"C:\\Tools\\swaplin.exe"},
                 {L"swaplin.EXE", L"swaplin.EXE"},
                 {L"abcd", L"abcd"},
                 {L"abcde", L"abcde.exe"},
                 {L"", L""}};
    for (const auto& c : cases) EXPECT_EQ(selfPathFromArgument0(c.argument0), c.expected) << c.argument0;
}

// A bare name or one that begins with a dot is put behind the current directory and a backslash. A
// name with a drive or a folder comes back unchanged. The join is purely textual: ".\" is not
// resolved, and the root "C:\" gives two backslashes in a row.
TEST(SettingsFilePath, JoinsBareAndDotNamesToTheCurrentDirectory) {
    struct Case {
        const wchar_t* name;
        const wchar_t* cwd;
        const wchar_t* expected;
    } cases[] = {{L"my.ini", L"C:\\Work", L"C:\\Work\\my.ini"},
                 {L".\\my.ini", L"C:\\Work", L"C:\\Work\\.\\my.ini"},
                 {L"C:\\cfg\\my.ini", L"C:\\Work", L"C:\\cfg\\my.ini"},
                 {L"cfg\\my.ini", L"C:\\Work", L"cfg\\my.ini"},
                 {L"swaplin.ini", L"C:\\", L"C:\\\\swaplin.ini"}};
    for (const auto& c : cases) EXPECT_EQ(settingsFilePath(c.name, c.cwd), c.expected) << c.name;
}

class SettingsFile : public HostFixture {
protected:
    // Runs the whole start-up from C:\Work with the given arguments and settings file.
    AppState start(const std::wstring& arguments, const std::string& settings,
                   const std::wstring& settingsName = L"C:\\Work\\swaplin.ini") {
        makeFolder(L"C:\\Work");
        // Empty settings write no file, and they delete none either: a file from an earlier start
        // in the same test stays on the host. Tests that call start() several times must reckon
        // with that.
        if (!settings.empty()) writeFile(settingsName, settings);
        // Must be set before the start-up runs, because bare and relative names are completed from
        // the current directory: "/ini other.ini" has to lead to C:\Work\other.ini.
        host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
        AppState state;
        // Cleared for each run, so that a test with several starts sees whether this one reached
        // the dialog.
        dialogRan = false;
        // The callback takes the place of the dialog and only notes that it was called. Nothing
        // changes the state after the start-up, so the returned copy shows what the command line
        // and the file left in it.
        exitCode = runStartup(platform, commandArguments(arguments), state, [&](AppState&) { dialogRan = true; });
        return state;
    }
    bool dialogRan = false;
    int exitCode = -1;
};

TEST_F(SettingsFile, FillsOnlyWhatTheCommandLineLeftUnset) {
    AppState s = start(L"/skin X /noupdate 0",
                       "[Swaplin]\r\nskin=Y\r\nicons=I\r\nemotes=\r\nnoupdate=1\r\nnorestart=3\r\nsilent=1\r\n"
                       "interface=N\r\nsounds=S\r\nprofile=P\r\ncaller=C\r\nrandom=ESXYZ\r\n");
    EXPECT_TRUE(dialogRan);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(s.requestedSkin, L"X");
    EXPECT_EQ(s.requestedIcons, L"I");
    EXPECT_FALSE(s.requestedEmoticons.has_value());  // an empty value sets nothing
    EXPECT_EQ(s.requestedInterface, L"N");
    EXPECT_EQ(s.requestedSounds, L"S");
    EXPECT_EQ(s.requestedProfile, L"P");
    EXPECT_EQ(s.callerName, L"C");
    EXPECT_EQ(s.noUpdate, 1);  // "/noupdate 0" leaves the flag 0, so the file is consulted
    // The number is kept as read; it is not reduced to 0 or 1.
    EXPECT_EQ(s.noRestart, 3);
    EXPECT_EQ(s.silent, 1);
    // The whole start-up lowers the letters. The scan alone keeps them as typed, as its row
    // "/random EK" shows.
    EXPECT_EQ(s.randomLetters, L"esxyz");
    EXPECT_EQ(s.selfPath, L"swaplin.exe");
}

// "MinVersion" wins over "Version" whenever the key is there, even with an empty value; only
// without it does "Version" count. The last row has 33 digits, of which the first 30 are kept.
TEST_F(SettingsFile, MinimumVersionKeys) {
    struct Case {
        const char* keys;
        const wchar_t* expected;
    } cases[] = {
        {"Version=3.1\r\n", L"3.1"},
        {"Version=3.1\r\nMinVersion=\r\n", L""},
        {"Version=3.1\r\nMinVersion=3.2.0.0\r\n", L"3.2.0.0"},
        {"MinVersion=3.0\r\n", L"3.0"},
        {"Version=123456789012345678901234567890123\r\n", L"123456789012345678901234567890"},
    };
    for (const auto& c : cases) {
        AppState s = start(L"", std::string("[Swaplin]\r\n") + c.keys);
        EXPECT_EQ(s.minVersionText, c.expected) << c.keys;
    }
}

// The value is judged as a number, so "00" hides the pane as "0" does, while "10" does not. A text
// such as "no" has to be told apart from zero, since readDecimal() also gives 0 for text without a
// leading number.
TEST_F(SettingsFile, PreviewsKeyLeavesThePaneOutOnlyWhenZero) {
    struct Case {
        const char* content;
        bool shown;
    } cases[] = {
        {"[Swaplin]\r\npreviews=0\r\n", false},
        {"[Swaplin]\r\nPREVIEWS=0\r\nskin=Y\r\n", false},
        {"[Swaplin]\r\npreviews=00\r\n", false},
        {"[Swaplin]\r\npreviews=1\r\n", true},
        {"[Swaplin]\r\npreviews=10\r\n", true},
        {"[Swaplin]\r\npreviews=\r\n", true},     // an empty value is the default
        {"[Swaplin]\r\npreviews=no\r\n", true},   // not a number: the default
        {"[Swaplin]\r\nskin=Y\r\n", true},
        {"[Other]\r\npreviews=0\r\n", true},
        {"", true},
    };
    for (const auto& c : cases) {
        AppState s = start(L"", c.content);
        EXPECT_EQ(s.showPreviews, c.shown) << c.content;
        EXPECT_TRUE(dialogRan);
        // The key is read, never written: the file is as it was.
        if (*c.content) {
            // Skipped for the empty case, which writes no file of its own and so has nothing to
            // compare with.
            EXPECT_EQ(readFile(L"C:\\Work\\swaplin.ini"), c.content);
        }
    }
    // With "/noini" the file is not consulted, so its zero has no effect and the default stands.
    EXPECT_TRUE(start(L"/noini", "[Swaplin]\r\npreviews=0\r\n").showPreviews);
}

TEST_F(SettingsFile, RandomFromTheFileOnlyWhenTheCommandLineGaveNone) {
    // The letters are lowered and cut to nine: the eleven of "EsInKabcdef" become "esinkabcd".
    EXPECT_EQ(start(L"", "[Swaplin]\r\nrandom=EsInKabcdef\r\n").randomLetters, L"esinkabcd");
    EXPECT_EQ(start(L"/random EK", "[Swaplin]\r\nrandom=s\r\n").randomLetters, L"ek");
    // "/random" without a value already sets its default letters, so it counts as given and the
    // file's "s" is ignored.
    EXPECT_EQ(start(L"/random", "[Swaplin]\r\nrandom=s\r\n").randomLetters, L"esink");
}

TEST_F(SettingsFile, EmptyOrMissingSectionChangesNothing) {
    // In the first text "Version" belongs to the section after the empty one, so the reading must
    // stop at the next header.
    for (const char* content : {"[Swaplin]\r\n\r\n[Other]\r\nVersion=3\r\n", "[Other]\r\nskin=Y\r\n", ""}) {
        AppState s = start(L"", content);
        EXPECT_EQ(s.minVersionText, L"") << content;
        EXPECT_FALSE(s.requestedSkin.has_value()) << content;
        EXPECT_TRUE(dialogRan);
    }
}

TEST_F(SettingsFile, NoIniSuppressesTheFileAndIniNamesAnother) {
    EXPECT_FALSE(start(L"/noini", "[Swaplin]\r\nskin=Y\r\n").requestedSkin.has_value());
    // The value 0 takes the flag back, and the file is read again.
    EXPECT_EQ(start(L"/noini 0", "[Swaplin]\r\nskin=Y\r\n").requestedSkin, L"Y");
    // The starts above left a swaplin.ini with skin=Y, so Z shows that the named file was read
    // instead of the usual one.
    EXPECT_EQ(start(L"/ini other.ini", "[Swaplin]\r\nskin=Z\r\n", L"C:\\Work\\other.ini").requestedSkin, L"Z");
    EXPECT_EQ(start(L"/ini C:\\cfg\\s.ini", "[Swaplin]\r\nskin=W\r\n", L"C:\\cfg\\s.ini").requestedSkin, L"W");
    // A relative name with a folder is taken against the current directory by the profile functions.
    EXPECT_EQ(start(L"/ini cfg\\r.ini", "[Swaplin]\r\nskin=R\r\n", L"C:\\Work\\cfg\\r.ini").requestedSkin, L"R");
}

TEST_F(SettingsFile, LongValuesAreReadWhole) {
    // 3000 characters must arrive uncut, unlike the random letters and the minimum version, which
    // have a greatest length.
    std::string skin(3000, 's');
    AppState s = start(L"", "[Swaplin]\r\nskin=" + skin + "\r\n");
    EXPECT_EQ(s.requestedSkin, std::wstring(3000, L's'));
}

TEST_F(SettingsFile, TheArchiveIsNamedFromWhereTheProgramStarted) {
    // A relative archive name becomes absolute during the start-up, joined to the current
    // directory of that moment. A name with a drive stays as given.
    EXPECT_EQ(start(L"/install Down\\Blue.zip", "").installArchive, std::optional<std::wstring>(L"C:\\Work\\Down\\Blue.zip"));
    EXPECT_EQ(start(L"/install D:\\x.zip", "").installArchive, std::optional<std::wstring>(L"D:\\x.zip"));
    // A settings file has no key for it.
    EXPECT_FALSE(start(L"", "[Swaplin]\r\ninstall=a.zip\r\n").installArchive);
}

TEST_F(SettingsFile, OldSystemIsRefusedBeforeAnythingElse) {
    host.process.majorVersion = 4;
    AppState s = start(L"/skin X", "[Swaplin]\r\nicons=I\r\n");
    EXPECT_FALSE(dialogRan);
    // The skin was given on the command line, so its absence shows that the refusal comes even
    // before the argument scan.
    EXPECT_FALSE(s.requestedSkin.has_value());
    // Fatal when it fails, because the next lines take the first box without looking.
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].text, L"Swaplin is not supported on windows 98 / ME.");
    EXPECT_EQ(host.desktop.messageBoxes[0].title, L"Swaplin");
    EXPECT_EQ(host.desktop.messageBoxes[0].icon, MessageBoxIcon::None);
    EXPECT_EQ(exitCode, static_cast<int>(ExitCode::SystemRefused));
}

}  // namespace
}  // namespace swaplin::testing
