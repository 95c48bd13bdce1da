// The client's layout of packs as the program says it once: the kind
// table, the plugin line, and the zipped-skin rules that the scan and the
// window's details each apply.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "catalogue/pack_rules.h"

namespace swaplin::testing {
namespace {

TEST(PackRules, EveryPackRowHasOneFolderAndThePluginsShareTheirs) {
    EXPECT_EQ(packFolder(L"C:\\T", PackKind::Emoticons), L"C:\\T\\stixe\\plugins");
    EXPECT_EQ(packFolder(L"C:\\T", PackKind::Sounds), L"C:\\T\\stixe\\plugins");
    EXPECT_EQ(packFolder(L"C:\\T", PackKind::Icons), L"C:\\T\\stixe\\icons");
    EXPECT_EQ(packFolder(L"C:\\T", PackKind::Interface), L"C:\\T\\stixe\\interface");
    EXPECT_EQ(packFolder(L"C:\\T", PackKind::Skin), L"C:\\T\\skins");
    EXPECT_EQ(ruleOf(PackKind::Profile), nullptr);
    // Each folder is read once, in the order the lists were always filled.
    const std::vector<const wchar_t*> read = packFolders();
    const std::vector<std::wstring> folders(read.begin(), read.end());
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"stixe\\plugins", L"stixe\\icons", L"stixe\\interface", L"skins"}));
}

TEST(PackRules, LineTwoNamesAPluginKindByItsBeginning) {
    struct Case {
        const wchar_t* line2;
        std::optional<PackKind> kind;
    } cases[] = {
        {L"Emoticons", PackKind::Emoticons}, {L"EMOTES of a kind", PackKind::Emoticons},
        {L"sounds", PackKind::Sounds},       {L"Sound", std::nullopt},
        {L"emo", std::nullopt},              {L"", std::nullopt},
        {L" Emoticons", std::nullopt},       {L"Icons", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pluginKindOf(c.line2), c.kind) << std::wstring(c.line2).size();
}

TEST(PackRules, TheScanPassesOverDotNamesEverywhereAndTheClientsFoldersInSkins) {
    EXPECT_TRUE(scanPassesOverFolder(PackKind::Icons, L".SWi1"));
    EXPECT_TRUE(scanPassesOverFolder(PackKind::Skin, L"Skins2"));
    EXPECT_TRUE(scanPassesOverFolder(PackKind::Skin, L"temp_skins_42"));
    EXPECT_FALSE(scanPassesOverFolder(PackKind::Skin, L"myskins"));
    EXPECT_FALSE(scanPassesOverFolder(PackKind::Icons, L"skins"));
    EXPECT_FALSE(scanPassesOverFolder(PackKind::Emoticons, L"Smileys"));
}

// The scan and the window's details each decide what a zipped skin is: the
// scan by the extension from the last ".", the details by ".tsz" or ".zip"
// anywhere in the path. They drifted once (the details compared ".tsz" with
// its case, and Blue.TSZ, which the scan lists, was opened as a folder).
// Whatever the scan lists as an archive, the details never look inside.
TEST(PackRules, EverySkinTheScanListsAsAnArchiveTheDetailsTakeForOne) {
    const std::wstring pieces[] = {L".tsz", L".TsZ", L".", L"a", L"B", L"t", L"S", L"z", L"\\", L".zip", L".ZIP", L"x"};
    std::mt19937 random(20261217);
    int archives = 0;
    for (int round = 0; round < 20000; ++round) {
        std::wstring name;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i) name += pieces[random() % std::size(pieces)];
        const std::wstring path = L"C:\\Trillian\\skins\\" + name;
        if (!isSkinArchiveName(path)) continue;
        ++archives;
        EXPECT_TRUE(detailsSeeZippedSkin(path)) << round;
    }
    EXPECT_GT(archives, 200);  // the generator reaches the rule
    EXPECT_TRUE(isSkinArchiveName(L"Blue.TSZ"));
    EXPECT_TRUE(isSkinArchiveName(L"Blue.tszip"));
    EXPECT_FALSE(isSkinArchiveName(L"Blue.tsz.old"));
    EXPECT_FALSE(isSkinArchiveName(L"Blue"));
    EXPECT_EQ(skinArchiveDisplayName(L"Blue.tszip"), L"Blue");
}

TEST(PackRules, DescLinesAreTheFirstTwoCutAtTheirBuffer) {
    const DescLines lines = readDescLines(std::string(300, 'N') + "\r\nEmoticons\r\nmore\r\n");
    EXPECT_EQ(lines.displayName, std::wstring(255, L'N'));
    // The rest of a long first line is read as the second.
    EXPECT_EQ(lines.line2, std::wstring(45, L'N'));
    const DescLines short_ = readDescLines("Smileys\nEmoticons");
    EXPECT_EQ(short_.displayName, L"Smileys");
    EXPECT_EQ(short_.line2, L"Emoticons");
}

}  // namespace
}  // namespace swaplin::testing
