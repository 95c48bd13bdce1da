// The lists, the pack scan and the profiles.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/text.h"

#include "catalogue/category_list.h"
#include "catalogue/pack_scan.h"
#include "client/profiles.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

std::string texts(const CategoryList& list) {
    std::string out;
    for (const auto& e : list.entries()) out += (out.empty() ? "" : ",") + narrow(e.displayText);
    return out;
}

std::string entries(const CategoryList& list) {
    std::string out;
    for (const auto& e : list.entries()) out += narrow(e.displayText) + "=" + narrow(e.path) + "\n";
    return out;
}

// ---- the lists ----

TEST(CategoryList, SortedAndUnsortedOrder) {
    CategoryList sorted(true, L"&Icons"), skins(false, L"S&kin");
    for (auto* list : {&sorted, &skins}) {
        list->addEntry(L"beta", L"b");
        list->addEntry(L"Alpha", L"a");
        list->addEntry(L"alpha two", L"a2");
    }
    EXPECT_EQ(texts(sorted), "Alpha,alpha two,beta");
    EXPECT_EQ(texts(skins), "beta,Alpha,alpha two");
}

TEST(CategoryList, EqualTextsKeepTheirOrderOfAdding) {
    CategoryList list(true, L"");
    list.addEntry(L"same", L"first");
    list.addEntry(L"SAME", L"second");
    list.addEntry(L"a", L"x");
    list.addEntry(L"Same", L"third");
    EXPECT_EQ(entries(list), "a=x\nsame=first\nSAME=second\nSame=third\n");
    EXPECT_EQ(list.selectByText(L"same"), 1);
    EXPECT_EQ(list.selectedPath(), L"first");
}

// Against a plain stable sort by the texts without case, on texts mixing
// letters of both cases with the characters between "Z" and "a" (which tell
// folding up from folding down), characters beyond ASCII, prefixes and
// empty texts, added in two batches around a read of the list.
TEST(CategoryList, OrderIsTheStableOrderOfTheTextsWithoutCase) {
    const wchar_t alphabet[] = {L'a', L'A', L'b', L'B', L'z', L'Z', L'[', L'_', L' ', 0xE9, 0xC9, 0x100};
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    std::vector<PackEntry> added;
    CategoryList list(true, L"");
    for (int i = 0; i < 600; ++i) {
        std::wstring text;
        for (std::uint32_t n = next() % 5; n > 0; --n) text += alphabet[next() % std::size(alphabet)];
        added.push_back({text, std::to_wstring(i)});
        list.addEntry(text, std::to_wstring(i));
        if (i == 400) {
            ASSERT_NE(list.entryAt(0), nullptr);  // the first batch is sorted here
        }
    }
    std::stable_sort(added.begin(), added.end(),
                     [](const PackEntry& a, const PackEntry& b) { return compareNoCase(a.displayText, b.displayText) < 0; });
    ASSERT_EQ(list.entries().size(), added.size());
    for (std::size_t i = 0; i < added.size(); ++i)
        ASSERT_EQ(list.entries()[i].path, added[i].path) << "at " << i << ": " << narrow(list.entries()[i].displayText);
}

TEST(CategoryList, SelectByTextMatchesTheBeginning) {
    CategoryList list(true, L"");
    list.addEntry(L"beta", L"b");
    list.addEntry(L"Alpha", L"a");
    list.addEntry(L"Blue Sky", L"bs");
    EXPECT_EQ(list.selectByText(L"ALP"), 0);
    EXPECT_EQ(list.selectByText(L"gamma"), -1);
    EXPECT_EQ(list.selectedIndex(), 0);  // unchanged by a miss
    EXPECT_EQ(list.selectByText(L"Blue"), 2);
    EXPECT_EQ(list.selectByText(L"Blue Sky Deluxe"), -1);
    EXPECT_EQ(list.selectByText(L""), 0);
}

// A path names one entry: the whole path, letters folded as Windows folds
// names (beyond A-Z too), never a path that only begins or ends like one.
TEST(CategoryList, SelectByPathComparesTheWholePathAsWindowsDoes) {
    CategoryList list(false, L"S&kin");
    list.addEntry(L"Blue Sky", L"C:\\T\\skins\\Blue Sky");
    list.addEntry(L"Blue", L"C:\\T\\skins\\Blue");
    list.addEntry(L"\u00C4rger", L"C:\\T\\skins\\\u00C4rger");
    list.addEntry(L"Blue", L"C:\\T\\skins\\Blue.tsz");
    struct Case {
        const wchar_t* path;
        int selected;  // -1: none, and the selection as it was
    } cases[] = {
        {L"C:\\T\\skins\\Blue", 1},
        {L"c:\\t\\SKINS\\blue", 1},
        {L"C:\\T\\skins\\Blue\\", 1},          // the scan drops a trailing backslash too
        {L"C:\\T\\skins\\Blue.tsz", 3},
        {L"c:\\t\\skins\\\u00E4RGER", 2},        // a-umlaut folds to A-umlaut
        {L"C:\\T\\skins\\Blu", -1},
        {L"C:\\T\\skins\\Blue\\x", -1},
        {L"skins\\Blue", -1},
        {L"C:/T/skins/Blue", -1},
        {L"C:\\T\\skins\\Blue\\\\", -1},
        {L"\\", -1},
        {L"", -1},
    };
    for (const auto& c : cases) {
        list.setSelection(0);
        EXPECT_EQ(list.selectByPath(c.path), c.selected) << narrow(c.path);
        EXPECT_EQ(list.selectedIndex(), c.selected < 0 ? 0 : c.selected) << narrow(c.path);
    }
    CategoryList empty(true, L"");
    EXPECT_EQ(empty.selectByPath(L"C:\\T"), -1);
    EXPECT_EQ(empty.selectedIndex(), -1);
}

TEST(CategoryList, EmptyListHasNoSelection) {
    CategoryList list(true, L"");
    EXPECT_EQ(list.setSelection(0), -1);
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_FALSE(list.selectedPath().has_value());
    EXPECT_FALSE(list.pathAt(-1).has_value());
    EXPECT_EQ(list.selectByText(L""), -1);
    list.releaseAll();
}

TEST(CategoryList, SelectionOutOfRangeClearsIt) {
    CategoryList list(false, L"");
    list.addEntry(L"a", L"p");
    EXPECT_EQ(list.setSelection(0), 0);
    EXPECT_EQ(list.setSelection(5), -1);
    EXPECT_EQ(list.selectedIndex(), -1);
}

TEST(CategoryList, SelectionFollowsItsEntryWhenMoreAreAdded) {
    CategoryList list(true, L"");
    list.addEntry(L"m", L"pm");
    list.setSelection(0);
    list.addEntry(L"a", L"pa");
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_EQ(list.selectedPath(), L"pm");
}

// ---- the pack scan ----

class PackScan : public HostFixture {
protected:
    Catalogue scan() {
        Catalogue catalogue;
        AppState state;
        state.trillianDir = L"C:\\Trillian";
        activeProfile = scanPacks(platform, state, catalogue);
        return catalogue;
    }
    std::optional<std::wstring> activeProfile;
};

TEST_F(PackScan, PluginsAreToldApartByLineTwo) {
    install(R"(
        pack emoticons|Smileys|Smileys\nEmoticons\n
        pack emoticons|Yelling|Yelling\r\nEMOTE pack\r\n
        pack sounds|Nature|Nature\nsounds of nature\n
        pack sounds|Short|Short\nsound\n
        pack sounds|Emo|Emo\nemo\n
        pack sounds|OneLine|OneLine\n
        pack sounds|NoDesc
        pack sounds|.hidden|Hidden\nsounds\n
        file stixe/plugins/loose.txt|Loose\nsounds\n
    )");
    Catalogue c = scan();
    EXPECT_EQ(entries(c.list(PackKind::Emoticons)),
              "Smileys=C:\\Trillian\\stixe\\plugins\\Smileys\nYelling=C:\\Trillian\\stixe\\plugins\\Yelling\n");
    EXPECT_EQ(entries(c.list(PackKind::Sounds)), "Nature=C:\\Trillian\\stixe\\plugins\\Nature\n");
}

TEST_F(PackScan, IconAndInterfaceFoldersWithADescription) {
    install(R"(
        pack icons|Zeta|Zeta Icons\nshiny\n
        pack icons|alpha|alpha icons
        pack icons|Bare
        file stixe/icons/file.txt|not a pack
        pack interface|Empty|
        pack interface|Twins1|Twin\n
        pack interface|Twins2|Twin\n
    )");
    Catalogue c = scan();
    EXPECT_EQ(texts(c.list(PackKind::Icons)), "alpha icons,Zeta Icons");
    EXPECT_EQ(entries(c.list(PackKind::Interface)),
              "=C:\\Trillian\\stixe\\interface\\Empty\nTwin=C:\\Trillian\\stixe\\interface\\Twins1\n"
              "Twin=C:\\Trillian\\stixe\\interface\\Twins2\n");
}

TEST_F(PackScan, SkinsKeepTheListingOrderAndTakeArchives) {
    install(R"(
        pack skin|Whistler|Whistler\nA skin\n
        pack skin|skins_old|Old\n
        pack skin|Skins2|Two\n
        pack skin|temp_skins_42|Temp\n
        pack skin|myskins|My Skins\n
        pack skin|Old.tsz|Folder Archive\n
        pack skin|Able|Zebra\n
        archive Blue.tsz
        archive Green.TSZ
        archive Red.tszip
        archive Gray.tsz.old
        archive nodot
    )");
    Catalogue c = scan();
    EXPECT_EQ(entries(c.list(PackKind::Skin)),
              "Zebra=C:\\Trillian\\skins\\Able\n"
              "Blue=C:\\Trillian\\skins\\Blue.tsz\n"
              "Green=C:\\Trillian\\skins\\Green.TSZ\n"
              "My Skins=C:\\Trillian\\skins\\myskins\n"
              "Folder Archive=C:\\Trillian\\skins\\Old.tsz\n"
              "Red=C:\\Trillian\\skins\\Red.tszip\n"
              "Whistler=C:\\Trillian\\skins\\Whistler\n");
}

TEST_F(PackScan, LongAndDamagedDescriptions) {
    const std::string longName(300, 'n');
    install("pack sounds|Long|" + longName + "\\n");
    install("pack sounds|LongKind|" + std::string(255, 'x') + "sounds\\n");
    install(R"(pack icons|Nul|Ni\x00ce\nd\x00\n)");
    install(R"(pack icons|NoFeed|No feed)");
    install(R"(pack icons|CtrlZ|Before\x1Aafter\n)");
    install("pack interface|Huge|" + std::string(3 << 20, 'h'));
    Catalogue c = scan();
    // 255 characters, then the rest of the line is read as line 2.
    EXPECT_EQ(texts(c.list(PackKind::Sounds)), std::string(255, 'x'));
    EXPECT_EQ(texts(c.list(PackKind::Icons)), std::string("Before,Ni\0ce,No feed", 20));
    EXPECT_EQ(texts(c.list(PackKind::Interface)), std::string(255, 'h'));
}

TEST_F(PackScan, MissingFoldersAddNothing) {
    makeFolder(L"C:\\Trillian");
    Catalogue c = scan();
    for (PackKind kind : kAllPackKinds) EXPECT_EQ(c.list(kind).entryCount(), 0);
    EXPECT_FALSE(activeProfile.has_value());
}

// ---- the profiles ----

class Profiles : public HostFixture {
protected:
    std::optional<std::wstring> discover(unsigned clientMajor = 2) {
        AppState state;
        state.trillianDir = L"C:\\Trillian";
        state.clientVersion.mostSignificant = clientMajor << 16;
        ProfileListing listing = discoverProfiles(platform, state);
        for (const Profile& profile : listing.profiles) list.addEntry(profile.displayName, profile.preferencesFolder);
        return listing.activeName;
    }
    void profilesIni(const std::string& content) {
        install("globaldir C:\\Trillian\\users\\");
        writeFile(L"C:\\Trillian\\users\\profiles.ini", content);
    }
    CategoryList list{true, L"&Profile"};
};

TEST_F(Profiles, NamesOrDisplayNamesByClientVersion) {
    const std::string ini =
        "[Profiles]\r\nnum=3\r\nActive=1\r\n"
        "[Profile000]\r\nName=Alice\r\nDisplay Name=Alice A.\r\n"
        "[Profile001]\r\nName=Bob\r\nDisplay Name=Bob B.\r\n"
        "[Profile002]\r\nName=Carol\r\nDisplay Name=Carol C.\r\n";
    profilesIni(ini);
    EXPECT_EQ(discover(2), L"Bob");
    EXPECT_EQ(entries(list), "Alice=C:\\Trillian\\users\\Alice\nBob=C:\\Trillian\\users\\Bob\n"
                             "Carol=C:\\Trillian\\users\\Carol\n");
    list = CategoryList(true, L"&Profile");
    EXPECT_EQ(discover(3), L"Bob B.");
    EXPECT_EQ(entries(list), "Alice A.=C:\\Trillian\\users\\Alice\nBob B.=C:\\Trillian\\users\\Bob\n"
                             "Carol C.=C:\\Trillian\\users\\Carol\n");
}

TEST_F(Profiles, PreferencesFolderByType) {
    profilesIni(
        "[Profiles]\r\nnum=5\r\n"
        "[Profile000]\r\nName=Alice\r\nPreferences Type=1\r\n"
        "[Profile001]\r\nName=Bea\r\nPreferences Type=2\r\nPreferences Location=D:\\Prefs\\Bea\\\r\n"
        "[Profile002]\r\nName=Cy\r\nPreferences Type=2\r\nPreferences Location=D:\\Prefs\\Cy\\\\\r\n"
        "[Profile003]\r\nName=Di\r\nPreferences Type=2\r\n"
        "[Profile004]\r\nName=Ed\r\nPreferences Type=7\r\n");
    host.process.environment[L"USERPROFILE"] = L"C:\\Documents and Settings\\Alice";
    discover();
    EXPECT_EQ(entries(list),
              "Alice=C:\\Documents and Settings\\Alice\\trillian\\User Settings\\Alice\n"
              "Bea=D:\\Prefs\\Bea\n"
              "Cy=D:\\Prefs\\Cy\\\n"
              "Di=\n"
              "Ed=C:\\Trillian\\users\\Ed\n");
    list = CategoryList(true, L"&Profile");
    host.process.environment.clear();
    discover();
    EXPECT_EQ(list.pathAt(0), L"C:\\Trillian\\users\\Alice");  // no USERPROFILE: the users folder
}

TEST_F(Profiles, ProfilesFileNameAndDamagedCounts) {
    struct Case {
        const char* globalDirectory;
        const char* profiles;
        int entries;
        bool active;
    } cases[] = {
        {"C:\\Trillian\\users", "[Profiles]\r\nnum=1\r\n", 0, false},  // C:\Trillian\usersprofiles.ini
        {"C:\\Trillian\\users\\", "[Profiles]\r\nnum=0\r\n", 0, false},
        {"C:\\Trillian\\users\\", "[Profiles]\r\nnum=-3\r\nActive=-3\r\n", 0, false},
        {"C:\\Trillian\\users\\", "[Profiles]\r\nnum=2\r\nActive=2\r\n", 2, false},
        {"C:\\Trillian\\users\\", "[Profiles]\r\nnum=2\r\nActive=-1\r\n", 2, false},
        {"C:\\Trillian\\users\\", "[Profiles]\r\nnum=2\r\n", 2, true},
        {"C:\\Trillian\\users\\", "[Profiles]\r\nnum=99999999999\r\n", 10000, true},
    };
    for (const auto& c : cases) {
        install(std::string("globaldir ") + c.globalDirectory);
        writeFile(L"C:\\Trillian\\users\\profiles.ini", c.profiles);
        list = CategoryList(true, L"&Profile");
        auto active = discover();
        EXPECT_EQ(list.entryCount(), c.entries) << c.profiles;
        EXPECT_EQ(active.has_value(), c.active) << c.profiles;
    }
    // Sections that do not exist still give an entry: the users folder itself.
    EXPECT_EQ(list.pathAt(0), L"C:\\Trillian\\users");
}

TEST_F(Profiles, EmptyGlobalDirectoryLooksInTheWindowsDirectory) {
    install("globaldir ");
    writeFile(L"C:\\windows\\profiles.ini", "[Profiles]\r\nnum=1\r\n[Profile000]\r\nName=Win\r\n");
    EXPECT_EQ(discover(), L"Win");
    EXPECT_EQ(texts(list), "Win");
}

TEST_F(Profiles, SectionNamesHaveAtLeastThreeDigits) {
    EXPECT_EQ(profileSectionName(0), L"Profile000");
    EXPECT_EQ(profileSectionName(42), L"Profile042");
    EXPECT_EQ(profileSectionName(1000), L"Profile1000");
}

TEST_F(PackScan, ProfilesComeLastFromTheSameScan) {
    install(R"(
        client 3.0.0.0
        profile Alice|Alice A.
        profile Bob|Bob B.
        active 1
    )");
    Catalogue c = scan();
    EXPECT_EQ(texts(c.list(PackKind::Profile)), "Alice,Bob");  // the scan's state says client 0.x: names
    EXPECT_EQ(activeProfile, L"Bob");
}

}  // namespace
}  // namespace swaplin::testing
