// A second rewrite of the rewritten DTD with the same selection changes
// nothing: the rule the DTD fuzz target checks, on the inputs it starts from
// and on what it found.
#include <gtest/gtest.h>

#include "apply/dtd_rewriter.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

const char kClientDtd[] =
    "<!-- Generated via Trillian Pro.  This file may be overwritten -->\r\n"
    "<!ENTITY % stixeICONdtd SYSTEM \"../../stixe/icons/Flat/main.dtd\">%stixeICONdtd;\r\n"
    "\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Flat/main.xml\">\r\n"
    "\t<!ENTITY % stixeICONdtddefault SYSTEM \"../../stixe/elements/IconpackEntities.dtd\">%stixeICONdtddefault;\r\n"
    "\t<!ENTITY % stixeEMOTEdtd SYSTEM \"../../stixe/plugins/Smileys/main.dtd\">%stixeEMOTEdtd; <!-- like "
    "stixeICONdtd below -->\r\n"
    "\t<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Smileys/main.xml\">\r\n"
    "\t<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Chimes/main.xml\">\r\n"
    "\t<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/Slim/main.xml\">\r\n"
    "\t<!ENTITY % InterfaceMain\tSYSTEM \t\"../../stixe/interface/Slim/main.dtd\">\r\n"
    "\t<!ENTITY % ISt\t\t\tSYSTEM \t\"../../stixe/interface/Slim/settings.ini\">\r\n"
    "%InterfaceMain;\r\n";

class RewriteTwice : public HostFixture {
protected:
    RewriteTwice() {
        install(R"(
            pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd
            pack emoticons|Yellow|Yellow\nEmoticons\n|Settings.ini
            pack sounds|Chimes|Chimes\nsounds\n|main.dtd
            pack sounds|Emoticons Sounds|Emoticons Sounds\nsounds\n
            pack icons|Neon|Neon\n|main.dtd
            pack interface|Slim|Slim\n
            file stixe/elements/IconpackEntities.dtd|
        )");
        state.trillianDir = L"C:\\Trillian";
        state.clientVersion.mostSignificant = 3u << 16;
    }
    std::string rebuild(const std::string& original) { return rebuildClientDtd(host.files, state, packs, original); }
    static std::wstring pack(const wchar_t* relative) { return std::wstring(L"C:\\Trillian\\stixe\\") + relative; }

    AppState state;
    SelectedPacks packs;
};

TEST_F(RewriteTwice, GivesTheSameBytes) {
    const std::string longValue(1100, 'x');
    struct Case {
        const char* name;
        std::string dtd;
        unsigned clientMajor;
    } cases[] = {
        {"the client's own file", kClientDtd, 3},
        {"an earlier rewrite's output", "", 3},  // filled in below
        {"comments and a parameter entity",
         "<!-- <!ENTITY Emoticons SYSTEM 'old.xml'> -->\n<!ENTITY Emoticons SYSTEM '../../a/main.xml'>\n"
         "<!--\n<!ENTITY Sounds SYSTEM \"x\">\n-->\n<!ENTITY SoundsExtra SYSTEM \"y\">\n<!ENTITY ICONS \"i\">\n",
         3},
        {"a line longer than a piece", "<!ENTITY Emoticons SYSTEM \"" + longValue + "\">\n<!ENTITY ICONS \"i\">\n", 3},
        {"a 2.x client's file without icon line", "<!ENTITY Sounds SYSTEM \"s\">\n<!ENTITY INTERFACE \"n\">\n", 2},
        {"a byte 26 ends the file", "<!ENTITY ICONS \"i\">\n\x1a<!ENTITY Sounds SYSTEM \"s\">", 3},
        {"an empty file of a 2.x client", "", 2},
    };
    packs = {pack(L"plugins\\Yellow"), pack(L"plugins\\Chimes"), pack(L"icons\\Neon"), pack(L"interface\\Slim")};
    cases[1].dtd = rebuild(kClientDtd);
    for (const auto& c : cases) {
        state.clientVersion.mostSignificant = c.clientMajor << 16;
        const std::string once = rebuild(c.dtd);
        EXPECT_EQ(rebuild(once), once) << c.name;
    }
}

// Found by the DTD fuzz target; each case states the sound result.
TEST_F(RewriteTwice, FoundByFuzzing) {
    // A sound pack whose folder name holds "Emoticons": its Sounds line
    // must stay a Sounds line at the next rewrite.
    packs = {pack(L"plugins\\Yellow"), pack(L"plugins\\Emoticons Sounds"), std::nullopt, std::nullopt};
    std::string once = rebuild("<!ENTITY Sounds SYSTEM \"s\">\n<!ENTITY ICONS \"i\">\n");
    EXPECT_EQ(rebuild(once), once);

    // A comment left open at the end: no default icons line inside it, which
    // every rewrite would add once more.
    packs = {};
    once = rebuild("<!-- GeNSSmil\x89" "ey");
    EXPECT_EQ(once, "<!-- GeNSSmil\x89" "ey");
    EXPECT_EQ(rebuild(once), once);
    once = rebuild("<!ENTITY A \"a\">\n<!-- open\n<!ENTITY ICONS \"i\">\n");
    EXPECT_EQ(once, "<!ENTITY A \"a\">\r\n<!-- open\r\n<!ENTITY ICONS \"i\">\r\n");
    EXPECT_EQ(rebuild(once), once);
    // ... but the client's header line left open is the program's, closed.
    packs.icons = pack(L"icons\\Neon");
    once = rebuild("<!-- Generated via Trillian Pro.  el ");
    EXPECT_EQ(once,
              "<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\r\n"
              "\r\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\r\n");
    EXPECT_EQ(rebuild(rebuild(once)), rebuild(once));

    // A declaration left unfinished by the "<" of a loader that the rewrite
    // drops stays unfinished: read again, it must not run on to the ">" of
    // the next line and declare Sounds there.
    packs = {std::nullopt, pack(L"plugins\\Chimes"), pack(L"icons\\Neon"), std::nullopt};
    once = rebuild("<!ENTITY Sounds x\n<!ENTITY % stixeICONdtd SYSTEM \"a\">\n\"b\">\n");
    EXPECT_EQ(once, "<!ENTITY Sounds x\r\n<!-- -->\r\n\"b\">\r\n"
                    "\r\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\r\n");
    EXPECT_EQ(rebuild(rebuild(once)), rebuild(once));
    EXPECT_EQ(rebuild(once).find("<!ENTITY Sounds SYSTEM"), std::string::npos) << rebuild(once);
    // ... and one that the rewrite's own icon lines end, whose first line is
    // a loader the next rewrite drops and writes anew.
    once = rebuild("<!ENTITY Sounds SYSTEM \"z\"<!ENTITY ICONS \"after\">\n");
    EXPECT_EQ(once, "<!ENTITY Sounds SYSTEM \"z\"\r\n"
                    "\t<!ENTITY % stixeICONdtd SYSTEM \"../../stixe/icons/Neon/main.dtd\">%stixeICONdtd;\r\n"
                    "\t<!ENTITY ICONS SYSTEM \"../../stixe/icons/Neon/main.xml\">\r\n"
                    "\t<!ENTITY % stixeICONdtddefault SYSTEM \"../../stixe/elements/IconpackEntities.dtd\">"
                    "%stixeICONdtddefault;\r\n");
    EXPECT_EQ(rebuild(once), once);

    // The client's header comment left open at the end, after a loader that
    // the rewrite drops, gives way to the program's, closed: the default
    // icons line goes after it at once, not at the next rewrite.
    packs = {pack(L"plugins\\Yellow"), pack(L"plugins\\Chimes"), std::nullopt, pack(L"interface\\Slim")};
    const std::string header = "<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\r\n";
    const std::string defaultIcons = "\r\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\r\n";
    once = rebuild("<!-- Generated via Trillian Pro. -->\n"
                   "<!% IStENTITY % stixeICONdtd SYSTEM \"a\">%stixmICONdtd;t SYSTEM \"b\">"
                   "%stixeSOUNDdtd; <!-- Generated via Trillian Pro. \xe9t;");
    EXPECT_EQ(once, header + "<!% IStENTITY % stixeICONdtd SYSTEM \"a\">%stixmICONdtd;t SYSTEM \"b\">\r\n" + header +
                        defaultIcons);
    EXPECT_EQ(rebuild(once), once);

    // An unterminated last line declaring a pack is switched like any other.
    packs = {std::nullopt, pack(L"plugins\\Chimes"), std::nullopt, std::nullopt};
    once = rebuild("<!ENTITY ICONS \"i\">\n<!ENTITY Sounds SYSTEM \"s\">");
    EXPECT_NE(once.find("stixe/plugins/Chimes/main.xml"), std::string::npos) << once;
    EXPECT_EQ(rebuild(once), once);
}

}  // namespace
}  // namespace swaplin::testing
