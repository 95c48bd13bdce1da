// Rebuilding the client's DTD, byte for byte, and replacing it safely.
#include <gtest/gtest.h>

#include "apply/dtd_rewriter.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

TEST(ReplaceAll, EveryOccurrence) {
    EXPECT_EQ(replaceAll(L"C:\\a\\b", L"\\", L"/"), L"C:/a/b");
    EXPECT_EQ(replaceAll(L"none", L"\\", L"/"), L"none");
    EXPECT_EQ(replaceAll(L"aaa", L"a", L"aa"), L"aaaaaa");
    EXPECT_EQ(replaceAll(L"", L"\\", L"/"), L"");
}

TEST(RelativePackPath, FromTheStixeFolderOn) {
    struct Case {
        const wchar_t* pack;
        const wchar_t* trillianDir;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Program Files\\Trillian\\stixe\\plugins\\Smileys", L"C:\\Program Files\\Trillian",
         L"/stixe/plugins/Smileys"},
        {L"C:\\T\\STIXE\\icons\\Neon", L"C:\\T", L"/STIXE/icons/Neon"},
        // An installation below a folder named stixe: the search starts after it.
        {L"D:\\stixe\\Trillian\\stixe\\icons\\Neon", L"D:\\stixe\\Trillian", L"/stixe/icons/Neon"},
        {L"C:\\stixe\\stixe\\interface\\Slim", L"C:\\stixe", L"/stixe/interface/Slim"},
        {L"C:\\Trillian\\\\stixe\\icons\\A", L"C:\\Trillian\\", L"/stixe/icons/A"},
        {L"E:\\Elsewhere\\Pack", L"C:\\Trillian", L"E:/Elsewhere/Pack"},
        // The installation's name in other letters' case, as Windows takes it for the same.
        {L"D:\\stixe\\Caf\u00E9\\stixe\\icons\\Neon", L"D:\\STIXE\\CAF\u00C9", L"/stixe/icons/Neon"},
    };
    for (const auto& c : cases) EXPECT_EQ(relativePackPath(c.pack, c.trillianDir), c.expected) << c.pack;
}

class Rebuild : public HostFixture {
protected:
    Rebuild() {
        install(R"(
            pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd,Settings.ini
            pack emoticons|Yellow|Yellow\nEmoticons\n|Settings.ini
            pack emoticons|Plain|Plain\nEmoticons\n
            pack sounds|Birds|Birds\nsounds\n|main.dtd
            pack sounds|Chimes|Chimes\nsounds\n
            pack icons|Neon|Neon\n|main.dtd
            pack icons|Flat|Flat\n
            pack interface|Slim|Slim\n
        )");
        state.trillianDir = L"C:\\Trillian";
        state.clientVersion.mostSignificant = 3u << 16;
        packs.emoticons = L"C:\\Trillian\\stixe\\plugins\\Smileys";
        packs.sounds = L"C:\\Trillian\\stixe\\plugins\\Birds";
        packs.icons = L"C:\\Trillian\\stixe\\icons\\Neon";
        packs.interface = L"C:\\Trillian\\stixe\\interface\\Slim";
    }
    std::string rebuild(const std::string& original) {
        return rebuildClientDtd(host.files, state, packs, original);
    }
    AppState state;
    SelectedPacks packs;
};

const std::string kClientDtd =
    "<?xml version=\"1.0\"?>\n"
    "<!-- Generated via Trillian Pro. Do not edit -->\n"
    "<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Plain/main.xml\">\n"
    "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Chimes/main.xml\">\n"
    "<!ENTITY % stixeICONdtd SYSTEM \"../../stixe/icons/Old/main.dtd\">\n"
    "%stixeICONdtd;\n"
    "<!ENTITY ICONS SYSTEM \"../../stixe/icons/Flat/main.xml\">\n"
    "<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/Old/main.xml\">\n"
    "<!ENTITY % InterfaceMain SYSTEM \"../../stixe/interface/Old/main.dtd\">\n"
    "<!ENTITY % ISt SYSTEM \"../../stixe/interface/Old/settings.ini\">\n"
    "<!ENTITY Other SYSTEM \"other.xml\">\n"
    "<!ELEMENT x ANY>\n";

const std::string kRewritten =
    "<?xml version=\"1.0\"?>\r\n"
    "<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\r\n"
    "\t<!ENTITY % stixeEMOTEdtd SYSTEM \"../../stixe/plugins/Smileys/main.dtd\">%stixeEMOTEdtd; "
    "<!-- like stixeICONdtd below -->\r\n"
    "\t<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Smileys/main.xml\">\r\n"
    "\t<!ENTITY % stixeSOUNDdtd SYSTEM \"../../stixe/plugins/Birds/main.dtd\">%stixeSOUNDdtd; "
    "<!-- like stixeICONdtd below -->\r\n"
    "\t<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Birds/main.xml\">\r\n"
    "\t<!ENTITY % stixeICONdtd SYSTEM \"../../stixe/icons/Neon/main.dtd\">%stixeICONdtd;\r\n"
    "\t<!ENTITY ICONS SYSTEM \"../../stixe/icons/Neon/main.xml\">\r\n"
    "\t<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/Slim/main.xml\">\r\n"
    "\t<!ENTITY % InterfaceMain\tSYSTEM \t\"../../stixe/interface/Slim/main.dtd\">\r\n"
    "\t<!ENTITY % ISt\t\t\tSYSTEM \t\"../../stixe/interface/Slim/settings.ini\">\r\n"
    "<!ENTITY Other SYSTEM \"other.xml\">\r\n"
    "<!ELEMENT x ANY>\r\n";

TEST_F(Rebuild, EveryLineByteExact) {
    EXPECT_EQ(rebuild(kClientDtd), kRewritten);
    // Carriage returns in the input change nothing.
    std::string crlf;
    for (char c : kClientDtd) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(rebuild(crlf), kRewritten);
}

TEST_F(Rebuild, ASecondRewriteReproducesTheFirst) {
    std::string first = rebuild(kClientDtd);
    EXPECT_EQ(rebuild(first), first);
}

TEST_F(Rebuild, DefaultIconEntitiesLineWhenTheFileExists) {
    writeFile(L"C:\\Trillian\\stixe\\elements\\IconpackEntities.dtd", "");
    packs.icons = L"C:\\Trillian\\stixe\\icons\\Flat";
    EXPECT_EQ(rebuild("<!ENTITY ICONS SYSTEM \"x\">\n"),
              "\t<!ENTITY ICONS SYSTEM \"../../stixe/icons/Flat/main.xml\">\r\n"
              "\t<!ENTITY % stixeICONdtddefault SYSTEM \"../../stixe/elements/IconpackEntities.dtd\">"
              "%stixeICONdtddefault;\r\n");
}

TEST_F(Rebuild, EmoticonExtraLineBySettingsFileAndNeither) {
    state.clientVersion.mostSignificant = 2u << 16;
    packs.emoticons = L"C:\\Trillian\\stixe\\plugins\\Yellow";
    EXPECT_EQ(rebuild("<!ENTITY Emoticons SYSTEM \"x\">\n"),
              "\t<!ENTITY % stixeEMOTEdtd SYSTEM \"../../stixe/plugins/Yellow/settings.ini\">%stixeEMOTEdtd; "
              "<!-- like stixeICONdtd below -->\r\n"
              "\t<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Yellow/main.xml\">\r\n");
    packs.emoticons = L"C:\\Trillian\\stixe\\plugins\\Plain";
    EXPECT_EQ(rebuild("<!ENTITY Emoticons SYSTEM \"x\">\n"),
              "\t<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Plain/main.xml\">\r\n");
}

TEST_F(Rebuild, DefaultIconsLineOnlyForThreeAndLater) {
    const std::string noIcons = "<!ENTITY Other \"x\">\n";
    EXPECT_EQ(rebuild(noIcons),
              "<!ENTITY Other \"x\">\r\n\r\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\r\n");
    // The next rewrite replaces it by the selected icon pack's lines.
    EXPECT_EQ(rebuild(rebuild(noIcons)),
              "<!ENTITY Other \"x\">\r\n\r\n"
              "\t<!ENTITY % stixeICONdtd SYSTEM \"../../stixe/icons/Neon/main.dtd\">%stixeICONdtd;\r\n"
              "\t<!ENTITY ICONS SYSTEM \"../../stixe/icons/Neon/main.xml\">\r\n");
    state.clientVersion.mostSignificant = 2u << 16;
    EXPECT_EQ(rebuild(noIcons), "<!ENTITY Other \"x\">\r\n");
    EXPECT_EQ(rebuild(""), "");
    state.clientVersion.mostSignificant = 3u << 16;
    EXPECT_EQ(rebuild(""), "\r\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\r\n");
}

TEST_F(Rebuild, PiecesAndTheUnterminatedLastLine) {
    state.clientVersion.mostSignificant = 2u << 16;
    const std::string longLine = std::string(1500, 'x') + "\n";
    EXPECT_EQ(rebuild(longLine), std::string(1500, 'x') + "\r\n");
    // A declaration after a long unfinished one gets lines of its own; the
    // text before it stays on its line, with its line end.
    const std::string split = "<!ENTITY " + std::string(1014, 'y') + "<!ENTITY Sounds \"v\">\n";
    EXPECT_EQ(rebuild(split), "<!ENTITY " + std::string(1014, 'y') +
                                  "\r\n\t<!ENTITY % stixeSOUNDdtd SYSTEM \"../../stixe/plugins/Birds/main.dtd\">"
                                  "%stixeSOUNDdtd; <!-- like stixeICONdtd below -->\r\n"
                                  "\t<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Birds/main.xml\">\r\n");
    // The last line without a line feed is handled like any other: what it
    // switches gets the row's lines, the rest stays without a line end.
    const std::string interface = "\t<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/Slim/main.xml\">\r\n";
    EXPECT_EQ(rebuild("a\n<!ENTITY INTERFACE \"x\">"), "a\r\n" + interface);
    EXPECT_EQ(rebuild("<!ENTITY INTERFACE \"x\">"), interface);
    EXPECT_EQ(rebuild("a\n<!ENTITY INTERFACE \"x\"> <!-- c -->"), "a\r\n" + interface + " <!-- c -->");
    EXPECT_EQ(rebuild("a\n<!ENTITY Other \"x\">"), "a\r\n<!ENTITY Other \"x\">");
    // The default icons line of a 3.x client ends it.
    state.clientVersion.mostSignificant = 3u << 16;
    EXPECT_EQ(rebuild("a\n<!ENTITY Other \"x\">"),
              "a\r\n<!ENTITY Other \"x\">\r\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\r\n");
}

TEST_F(Rebuild, DropRulesAndKeywordOrder) {
    state.clientVersion.mostSignificant = 2u << 16;
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"%stixeICONdtd;\n", ""},                                         // a bare loader
        {"<!ENTITY % stixeICONdtd SYSTEM \"a\">\n", ""},                  // the icon pack's own entities
        {"<!ENTITY % stixeICONdtddefault SYSTEM \"a\">\n", ""},           // the default icon entities
        {"\t<!ENTITY % stixeEMOTEdtd SYSTEM \"a\">%stixeEMOTEdtd; <!-- like stixeICONdtd below -->\n", ""},
        {"<!ENTITY % stixeSOUNDdtd SYSTEM \"a\">\n", ""},
        // Whatever else such a line holds stays.
        {"<!ENTITY % stixeICONdtdX \"a\">%stixeICONdtd;\n", "<!ENTITY % stixeICONdtdX \"a\">\r\n"},
        {"<!ENTITY % x \"a\">%stixeICONdtddefault;\n", "<!ENTITY % x \"a\">\r\n"},
        // The loader's comment goes only where blanks alone stand before it:
        // text there stays, and the comment keeps it from joining what follows.
        {"%stixeICONdtddefault;%sti<!-- like stixeICONdtd below -->xe;\n",
         "%sti<!-- like stixeICONdtd below -->xe;\r\n"},
        {"<!ENTITY % stixeICONdtdX \"a\">\n", "<!ENTITY % stixeICONdtdX \"a\">\r\n"},
        // A comment is kept whatever it mentions, a commented-out declaration too.
        {"<!-- stixeICONdtd -->\n", "<!-- stixeICONdtd -->\r\n"},
        {"<!-- <!ENTITY INTERFACE \"old\"> -->\n", "<!-- <!ENTITY INTERFACE \"old\"> -->\r\n"},
        // A line belongs to the row whose entity it declares, whatever its path holds.
        {"<!ENTITY INTERFACE \"../../stixe/interface/Sounds/main.xml\">\n",
         "\t<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/Slim/main.xml\">\r\n"},
        {"<!ENTITY ICONS \"../../stixe/icons/Emoticons/main.xml\">\n",
         "\t<!ENTITY % stixeICONdtd SYSTEM \"../../stixe/icons/Neon/main.dtd\">%stixeICONdtd;\r\n"
         "\t<!ENTITY ICONS SYSTEM \"../../stixe/icons/Neon/main.xml\">\r\n"},
        {"<!ENTITY SoundsExtra \"x\">\n", "<!ENTITY SoundsExtra \"x\">\r\n"},
        {"<!ENTITY % Sounds \"x\">\n", "<!ENTITY % Sounds \"x\">\r\n"},
        {"<!-- Generated via Trillian Pro. -->\n",
         "<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\r\n"},
        {"<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\n",
         "<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\r\n"},
        {"\xE9t\xE9\n", "\xE9t\xE9\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(rebuild(c.line), c.expected) << c.line;
}

// Layouts the client may well meet: nothing that the rewrite does not switch
// is lost or broken.
TEST_F(Rebuild, OddLayoutsLoseNothing) {
    state.clientVersion.mostSignificant = 2u << 16;
    const std::string sounds =
        "\t<!ENTITY % stixeSOUNDdtd SYSTEM \"../../stixe/plugins/Birds/main.dtd\">%stixeSOUNDdtd; "
        "<!-- like stixeICONdtd below -->\r\n\t<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Birds/main.xml\">\r\n";
    const std::string longText(1500, 'y');
    struct Case {
        const char* what;
        std::string original;
        std::string expected;
    } cases[] = {
        {"carriage-return line ends", "<!ENTITY A \"a\">\r<!ENTITY Sounds \"x\">\r<!ENTITY B \"b\">\r",
         "<!ENTITY A \"a\">\r\n" + sounds + "<!ENTITY B \"b\">\r\n"},
        {"mixed line ends", "a\r\nb\rc\nd\r\r\ne\n", "a\r\nb\r\nc\r\nd\r\ne\r\n"},
        {"Ctrl-Z is an ordinary byte", "<!ENTITY A \"a\">\n\x1A\n<!ENTITY Sounds \"x\">\n<!ENTITY B \"b\">\n",
         "<!ENTITY A \"a\">\r\n\x1A\r\n" + sounds + "<!ENTITY B \"b\">\r\n"},
        {"a long line is whole", longText + "\n<!ENTITY Sounds \"x\">\n", longText + "\r\n" + sounds},
        {"a long declaration is whole", "<!ENTITY B \"" + longText + " Sounds\">\n",
         "<!ENTITY B \"" + longText + " Sounds\">\r\n"},
        {"a comment opens after the declaration", "<!ENTITY Sounds \"x\"> <!-- a\ncomment -->\n",
         sounds + " <!-- a\r\ncomment -->\r\n"},
        {"a comment closes before the declaration", "<!-- a\ncomment --> <!ENTITY Sounds \"x\">\n",
         "<!-- a\r\ncomment --> \r\n" + sounds},
        {"another declaration on the line", "<!ENTITY Sounds \"x\"><!ENTITY B \"b\">\n", sounds + "<!ENTITY B \"b\">\r\n"},
        {"a declaration inside a comment of several lines", "<!--\n<!ENTITY Sounds \"x\">\n-->\n",
         "<!--\r\n<!ENTITY Sounds \"x\">\r\n-->\r\n"},
        {"a declaration over two lines", "<!ENTITY Sounds\n  SYSTEM \"x\">\n<!ENTITY B \"b\">\n",
         sounds + "<!ENTITY B \"b\">\r\n"},
        {"the header comment over several lines", "<!-- Generated via Trillian Pro.\nDo not edit -->\n",
         "<!-- Generated via Trillian Pro.\r\nDo not edit -->\r\n"},
        // Found by fuzzing: the text around a dropped loader does not join
        // into a declaration, a comment opener or a closer.
        {"text joined by a dropped loader",
         "<!ENTI%stixeICONdtd;TY Sounds SYSTEM \"x\">\n<!%stixeICONdtd;--\n-%stixeICONdtd;->\n",
         "<!ENTI\r\nTY Sounds SYSTEM \"x\">\r\n<!\r\n--\r\n-\r\n->\r\n"},
        // Found by fuzzing: the header comment left alone on a line, as the
        // next rewrite would read it, is the program's.
        {"the header comment after a dropped loader",
         "%stixeICONdtd; <!-- Generated via Trillian Pro. -->\n"
         "<!ENTITY Sounds \"x\"><!-- Generated via Trillian Pro. -->\n",
         "<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\r\n" + sounds +
             "<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\r\n"},
        // An unfinished declaration was ended by the "<" of a loader that
        // the rewrite drops: an empty comment ends it in the loader's place,
        // so that it does not run on to the ">" of a later line.
        {"an unfinished declaration before a dropped loader",
         "<!ENTITY Sounds x\n<!ENTITY % stixeICONdtd SYSTEM \"a\">\n\"b\">\n",
         "<!ENTITY Sounds x\r\n<!-- -->\r\n\"b\">\r\n"},
        {"... and the loader's comment on the same line",
         "<!ENTITY A x %stixeSOUNDdtd; <!-- like stixeICONdtd below --> 'b'>\n",
         "<!ENTITY A x \r\n<!-- -->\r\n 'b'>\r\n"},
        // ... but not where what follows begins with "<" itself, nor at the end.
        {"... followed by a declaration", "<!ENTITY A x\n<!ENTITY % stixeICONdtd SYSTEM \"a\">\n<!ENTITY B \"b\">\n",
         "<!ENTITY A x\r\n<!ENTITY B \"b\">\r\n"},
        {"... followed by a switched declaration",
         "<!ENTITY A x\n<!ENTITY % stixeSOUNDdtd SYSTEM \"a\">\n\n<!ENTITY Sounds \"b\">\n",
         "<!ENTITY A x\r\n\r\n" + sounds},
        {"... at the end", "<!ENTITY A x\n<!ENTITY % stixeICONdtd SYSTEM \"a\">", "<!ENTITY A x\r\n"},
        {"a loader that ended nothing", "<!ENTITY A \"a\">\n<!ENTITY % stixeICONdtd SYSTEM \"a\">\n\"b\">\n",
         "<!ENTITY A \"a\">\r\n\"b\">\r\n"},
        {"a reference to a main entity stays", "<!ENTITY % ISt SYSTEM \"s\">%ISt;\n",
         "\t<!ENTITY % ISt\t\t\tSYSTEM \t\"../../stixe/interface/Slim/settings.ini\">\r\n%ISt;\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(rebuild(c.original), c.expected) << c.what;
}

TEST_F(Rebuild, ARowThatIsNotSwitchedKeepsAllItsLines) {
    state.clientVersion.mostSignificant = 2u << 16;
    packs.icons.reset();
    const std::string icons = "<!ENTITY % stixeICONdtd SYSTEM \"a\">\n%stixeICONdtd;\n<!ENTITY ICONS \"i\">\n";
    EXPECT_EQ(rebuild(icons), "<!ENTITY % stixeICONdtd SYSTEM \"a\">\r\n%stixeICONdtd;\r\n<!ENTITY ICONS \"i\">\r\n");
    packs.emoticons = L"C:\\Trillian\\stixe\\plugins\\\u0100";
    const std::string emoticons =
        "\t<!ENTITY % stixeEMOTEdtd SYSTEM \"a\">%stixeEMOTEdtd; <!-- like stixeICONdtd below -->\n"
        "<!ENTITY Emoticons \"e\">\n";
    EXPECT_EQ(rebuild(emoticons),
              "\t<!ENTITY % stixeEMOTEdtd SYSTEM \"a\">%stixeEMOTEdtd; <!-- like stixeICONdtd below -->\r\n"
              "<!ENTITY Emoticons \"e\">\r\n");
}

TEST_F(Rebuild, RowsWithoutAWritablePathKeepTheirLines) {
    packs.emoticons.reset();
    packs.icons = L"C:\\Trillian\\stixe\\icons\\\u0100bc";
    packs.interface = L"C:\\Trillian\\stixe\\interface\\Say \"hi\"";
    const std::string dtd =
        "<!ENTITY Emoticons SYSTEM \"e\">\n<!ENTITY ICONS SYSTEM \"i\">\n<!ENTITY INTERFACE SYSTEM \"n\">\n"
        "<!ENTITY % ISt SYSTEM \"s\">\n";
    // No default icons line either: the file still declares its icon pack.
    EXPECT_EQ(rebuild(dtd), "<!ENTITY Emoticons SYSTEM \"e\">\r\n<!ENTITY ICONS SYSTEM \"i\">\r\n"
                            "<!ENTITY INTERFACE SYSTEM \"n\">\r\n<!ENTITY % ISt SYSTEM \"s\">\r\n");
}

// ---- the files ----

class RewriteFiles : public Rebuild {
protected:
    const std::wstring dtd = L"C:\\Trillian\\stixe\\trillian.dtd";
    void rewrite() { EXPECT_TRUE(rewriteClientDtd(platform, state, packs)); }
};

TEST_F(RewriteFiles, RestoreCopyOnceAndBackupEveryTime) {
    writeFile(dtd, kClientDtd);
    rewrite();
    EXPECT_EQ(readFile(dtd), kRewritten);
    EXPECT_EQ(readFile(dtd + L".SWrestore"), kClientDtd);
    EXPECT_EQ(readFile(dtd + L".bak"), kClientDtd);
    packs.interface = L"C:\\Trillian\\stixe\\interface\\Other";
    rewrite();
    EXPECT_EQ(readFile(dtd + L".SWrestore"), kClientDtd);
    EXPECT_EQ(readFile(dtd + L".bak"), kRewritten);
    EXPECT_NE(readFile(dtd).find("interface/Other/main.xml"), std::string::npos);
    EXPECT_FALSE(host.files.firstEntryExists(L"C:\\Trillian\\stixe\\SWt*.tmp"));
}

TEST_F(RewriteFiles, MissingDtdIsRebuiltFromAnEarlierBackup) {
    writeFile(dtd + L".bak", "<!ENTITY Sounds SYSTEM \"x\">\n");
    rewrite();
    EXPECT_EQ(readFile(dtd), "\t<!ENTITY % stixeSOUNDdtd SYSTEM \"../../stixe/plugins/Birds/main.dtd\">"
                             "%stixeSOUNDdtd; <!-- like stixeICONdtd below -->\r\n"
                             "\t<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Birds/main.xml\">\r\n"
                             "\r\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\r\n");
    EXPECT_FALSE(exists(dtd + L".SWrestore"));
}

TEST_F(RewriteFiles, ReadOnlyDtdIsLeftAlone) {
    writeFile(dtd, kClientDtd);
    ASSERT_EQ(std::system(("chmod a-w '" + realPath(dtd) + "'").c_str()), 0);
    EXPECT_FALSE(rewriteClientDtd(platform, state, packs));
    EXPECT_EQ(readFile(dtd), kClientDtd);
    EXPECT_FALSE(host.files.firstEntryExists(L"C:\\Trillian\\stixe\\SWt*.tmp"));
}

TEST_F(RewriteFiles, NothingToReadLeavesEverythingAlone) {
    makeFolder(L"C:\\Trillian\\stixe");
    EXPECT_FALSE(rewriteClientDtd(platform, state, packs));
    EXPECT_FALSE(exists(dtd));
}

// Each file operation of the rewrite fails in turn: the DTD must stay as it
// was, the failure must be told, and no temporary file may stay behind.
TEST_F(RewriteFiles, AnyFailingStepLeavesTheDtdByteForByte) {
    const std::string original = kClientDtd + std::string("\x1A tail after Ctrl-Z\r\n");
    struct Fault {
        const char* operation;
        const wchar_t* pathEnd;
    } faults[] = {
        {"read", L"trillian.dtd"},       // the DTD itself cannot be read
        {"temp", L"stixe"},              // the folder is read-only
        {"write", L".tmp"},              // the disk is full
        {"read", L".tmp"},               // the copy cannot be read back
        {"move", L".SWrestore"},         // the restore copy cannot get its name
        {"replace", L".bak"},            // the backup cannot get its name
        {"replace", L"trillian.dtd"},    // the DTD is read-only or locked
    };
    for (const auto& fault : faults) {
        writeFile(dtd, original);
        host.files.deleteFile(dtd + L".SWrestore");
        writeFile(dtd + L".bak", "an older backup\n");
        host.files.failWhen = [&](const std::string& operation, const std::wstring& path) {
            const std::wstring end = fault.pathEnd;
            return operation == fault.operation && path.size() >= end.size() &&
                   path.compare(path.size() - end.size(), end.size(), end) == 0;
        };
        EXPECT_FALSE(rewriteClientDtd(platform, state, packs)) << fault.operation;
        host.files.failWhen = nullptr;
        EXPECT_EQ(readFile(dtd), original) << fault.operation;
        EXPECT_FALSE(host.files.firstEntryExists(L"C:\\Trillian\\stixe\\SWt*.tmp")) << fault.operation;
        const std::string restore = readFile(dtd + L".SWrestore");
        EXPECT_TRUE(restore == "<missing>" || restore == original) << fault.operation;
    }
}

}  // namespace
}  // namespace swaplin::testing
