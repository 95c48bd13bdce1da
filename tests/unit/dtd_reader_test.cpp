// The tolerant entity scanner over the client's DTD.
#include <gtest/gtest.h>

#include "catalogue/dtd_reader.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

// Pins down how entity values are looked up in the client's DTD, first on text in memory and then
// through files. Each LookupCase makes one lookup with a DtdEntityReader of its own, while a
// separate test makes several with one reader, because the reader keeps its position between
// calls. The last tests write trillian.dtd and check that readCurrentEntities returns all four
// pack paths, also for layouts on which the plain reader stops early or sees one long line.
struct LookupCase {
    const char* what;
    std::string dtd;
    const wchar_t* name;
    // Empty stands both for a name that is not found and for a declaration without a usable quoted
    // value; the reader does not tell the two apart.
    std::wstring expected;
};

class DtdLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(DtdLookup, FindsWhatTheScannerAccepts) {
    // A new reader for each case starts at the top of the text, so no case depends on where
    // another one stopped.
    DtdEntityReader reader{TextFileReader(GetParam().dtd)};
    EXPECT_EQ(reader.readEntityValue(GetParam().name), GetParam().expected) << GetParam().what;
}

// The blanks in the two long-line cases are measured against the piece boundary. With 380 of them
// the name Sounds ends at offset 394 and the opening quote stands at 403, so the boundary falls
// between them and the value is lost. With 390 the name starts at 399, and name and quote are read
// together. A different padding or piece size would make these cases test something else. Several
// other cases hold the reader to results a strict parser would not give, such as a value taken
// from inside a comment.
INSTANTIATE_TEST_SUITE_P(
    Cases, DtdLookup,
    ::testing::Values(
        LookupCase{"own line format", "\t<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Smileys/main.xml\">\r\n",
                   L"Emoticons", L"../../stixe/plugins/Smileys/main.xml"},
        LookupCase{"extra line with a comment is no Emoticons declaration",
                   "\t<!ENTITY % stixeEMOTEdtd SYSTEM \"../../stixe/plugins/S/main.dtd\">%stixeEMOTEdtd; "
                   "<!-- like stixeICONdtd below -->\n",
                   L"Emoticons", L""},
        LookupCase{"single quotes", "<!ENTITY Sounds SYSTEM 'a/b.xml'>\n", L"Sounds", L"a/b.xml"},
        LookupCase{"a double quote later wins over single quotes",
                   "<!ENTITY Sounds SYSTEM 'a.xml'> \"other\"\n", L"Sounds", L"other"},
        LookupCase{"name needs white space after it",
                   "<!ENTITY SoundsExtra SYSTEM \"x\">\n<!ENTITY Sounds SYSTEM \"y\">\n", L"Sounds", L"y"},
        LookupCase{"one-line comment is skipped",
                   "<!-- <!ENTITY Sounds SYSTEM \"old\"> -->\n<!ENTITY Sounds SYSTEM \"new\">\n", L"Sounds",
                   L"new"},
        LookupCase{"comment over several lines",
                   "<!-- <!ENTITY Sounds SYSTEM \"a\">\nstill comment\n-->\n<!ENTITY Sounds SYSTEM \"b\">\n",
                   L"Sounds", L"b"},
        LookupCase{"comment opened on a line of its own is not noticed",
                   "<!--\n<!ENTITY Sounds SYSTEM \"inside\">\n-->\n", L"Sounds", L"inside"},
        LookupCase{"comment ended before the declaration", "<!-- c --> <!ENTITY Sounds SYSTEM \"v\">\n",
                   L"Sounds", L"v"},
        LookupCase{"declaration after a comment on the same line",
                   "<!-- <!ENTITY Sounds \"a\"> --> <!ENTITY Sounds SYSTEM \"b\">\n", L"Sounds", L"b"},
        LookupCase{"declaration whose quote lies in the next piece has no value",
                   std::string(380, ' ') + "<!ENTITY Sounds SYSTEM \"late\">\n", L"Sounds", L""},
        LookupCase{"last line without line feed", "<!ENTITY ICONS SYSTEM \"i.xml\">", L"ICONS", L"i.xml"},
        LookupCase{"name ending the file is not accepted", "<!ENTITY ICONS", L"ICONS", L""},
        LookupCase{"unclosed quote runs to the end of the buffer", "<!ENTITY ICONS SYSTEM \"open\n", L"ICONS",
                   L"open\n"},
        LookupCase{"no quote at all", "<!ENTITY ICONS SYSTEM none>\n", L"ICONS", L""},
        LookupCase{"parameter entity", "<!ENTITY % InterfaceMain\tSYSTEM \t\"m.dtd\">\n", L"InterfaceMain",
                   L"m.dtd"},
        LookupCase{"only the first occurrence of the name in a buffer counts",
                   "<!ENTITY xSounds \"a\"> <!ENTITY Sounds \"b\">\n", L"Sounds", L""},
        LookupCase{"carriage-return-only line ends read as one long text",
                   "<!ENTITY A \"1\">\r<!ENTITY Sounds SYSTEM \"cr\">\r", L"Sounds", L"cr"},
        LookupCase{"Ctrl-Z ends the file", "<!ENTITY A \"1\">\n\x1A<!ENTITY Sounds SYSTEM \"hidden\">\n", L"Sounds",
                   L""},
        LookupCase{"declaration split across two pieces of a long line",
                   std::string(390, ' ') + "<!ENTITY Sounds SYSTEM \"split\">\n", L"Sounds", L"split"},
        LookupCase{"empty file", "", L"Sounds", L""}));

TEST(DtdReader, LookupsContinueWhereThePreviousStoppedAndWrapOnce) {
    const std::string dtd =
        "<!ENTITY ICONS SYSTEM \"i\">\n<!ENTITY Sounds SYSTEM \"s\">\n"
        "<!ENTITY Emoticons SYSTEM \"e\">\n<!ENTITY INTERFACE SYSTEM \"n\">\n";
    DtdEntityReader reader{TextFileReader(dtd)};
    // The names are asked for in the reverse of their order in the file. After INTERFACE, the last
    // line, each of the next three lies before the point where the reader stopped, so it is found
    // only by wrapping to the start.
    EXPECT_EQ(reader.readEntityValue(L"INTERFACE"), L"n");
    EXPECT_EQ(reader.readEntityValue(L"Emoticons"), L"e");
    EXPECT_EQ(reader.readEntityValue(L"Sounds"), L"s");
    EXPECT_EQ(reader.readEntityValue(L"ICONS"), L"i");
    // A name that is nowhere must end the search after one wrap instead of looping, and the reader
    // must still find ICONS afterwards.
    EXPECT_EQ(reader.readEntityValue(L"Missing"), L"");
    EXPECT_EQ(reader.readEntityValue(L"ICONS"), L"i");
}

class CurrentEntitiesFile : public HostFixture {};

TEST_F(CurrentEntitiesFile, ReadsAllFourOrNothing) {
    // No DTD has been written yet. Joining the four values lets one comparison show that every one
    // of them is empty.
    CurrentEntities none = readCurrentEntities(host.files, L"C:\\Trillian");
    EXPECT_EQ(none.emoticons + none.sounds + none.icons + none.interface, L"");

    // In a raw string the line ends reach install as backslashes and letters, not as control
    // characters. The order of the declarations differs from the order of the checks below.
    install(R"(dtd <!-- Generated via Trillian Pro. -->\r\n<!ENTITY ICONS SYSTEM "../../stixe/icons/I/main.xml">\r\n<!ENTITY Sounds SYSTEM "../../stixe/plugins/S/main.xml">\r\n<!ENTITY Emoticons SYSTEM "../../stixe/plugins/E/main.xml">\r\n<!ENTITY INTERFACE SYSTEM "../../stixe/interface/N/main.xml">\r\n)");
    CurrentEntities values = readCurrentEntities(host.files, L"C:\\Trillian");
    EXPECT_EQ(values.emoticons, L"../../stixe/plugins/E/main.xml");
    EXPECT_EQ(values.sounds, L"../../stixe/plugins/S/main.xml");
    EXPECT_EQ(values.icons, L"../../stixe/icons/I/main.xml");
    EXPECT_EQ(values.interface, L"../../stixe/interface/N/main.xml");
}

// The layouts the rewrite keeps whole must not make the reader choose
// another pack: carriage-return line ends and a Ctrl-Z before the packs.
TEST_F(CurrentEntitiesFile, OddLayoutsGiveTheSameFourValues) {
    // Twenty lines of nearly 70 characters put some 1,360 characters before the packs. With
    // carriage returns only, the packs therefore lie far beyond the first piece of one long line.
    std::string elements;
    for (int i = 0; i < 20; ++i)
        elements += "<!ENTITY % element" + std::to_string(i) + " SYSTEM \"../../stixe/elements/e.dtd\">%element" +
                    std::to_string(i) + ";\n";
    // The interface path holds the word Sounds ahead of the Sounds declaration, and the icon path
    // holds Emoticons. On one long line, a search that tries only the first occurrence of a name
    // would stop at the path and miss the declaration.
    const std::string packs =
        "<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/Sounds/main.xml\">\n"
        "<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/E/main.xml\">\n"
        "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/S/main.xml\">\n"
        "<!ENTITY ICONS SYSTEM \"../../stixe/icons/Emoticons/main.xml\">\n";
    // Takes its text by value, so the line-feed original stays as it is for the other cases.
    auto carriageReturns = [](std::string text) {
        for (char& c : text)
            if (c == '\n') c = '\r';
        return text;
    };
    struct Case {
        const char* what;
        std::string dtd;
    } cases[] = {
        {"line feeds", elements + packs},
        {"carriage returns only", carriageReturns(elements + packs)},
        {"a Ctrl-Z before the packs", elements + "\x1A\n" + packs},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, so the values read next come from this layout alone.
        writeFile(L"C:\\Trillian\\stixe\\trillian.dtd", c.dtd);
        CurrentEntities values = readCurrentEntities(host.files, L"C:\\Trillian");
        EXPECT_EQ(values.interface, L"../../stixe/interface/Sounds/main.xml") << c.what;
        EXPECT_EQ(values.emoticons, L"../../stixe/plugins/E/main.xml") << c.what;
        EXPECT_EQ(values.sounds, L"../../stixe/plugins/S/main.xml") << c.what;
        EXPECT_EQ(values.icons, L"../../stixe/icons/Emoticons/main.xml") << c.what;
    }
}

}  // namespace
}  // namespace swaplin::testing
