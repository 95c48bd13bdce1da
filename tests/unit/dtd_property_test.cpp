// The rewrite on generated DTDs: whatever the file holds, what the rewrite
// does not switch survives unchanged, what it switches names the selected
// pack, and comments stay balanced.
#include <gtest/gtest.h>

#include <random>

#include "apply/dtd_rewriter.h"
#include "support/dtd_invariants.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

// Runs generated DTDs through rebuildClientDtd, each with a drawn pack selection, and has
// checkDtdRewrite compare the text before and after. choose fills the selection and the matching
// expectation together, so the checker knows which rows must change and which must stay. The seeds
// are constants, so a failing run repeats exactly. A last test hands the checker wrong rewrites
// written by hand, since the property means nothing if the checker accepts everything.
class RewriteProperty : public HostFixture {
protected:
    RewriteProperty() {
        // An icon pack called Sounds and an interface called Emoticons ICONS put other rows'
        // entity names into paths, so a rewrite that went by path text would switch the wrong row.
        install(R"(
            pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd
            pack emoticons|Yellow|Yellow\nEmoticons\n|Settings.ini
            pack sounds|Birds|Birds\nsounds\n|main.dtd
            pack sounds|Chimes|Chimes\nsounds\n
            pack icons|Neon|Neon\n|main.dtd
            pack icons|Sounds|Sounds\n
            pack interface|Emoticons ICONS|Slim\n
        )");
        // The default icon entities line is written only when this file exists; its being empty
        // does not matter.
        writeFile(L"C:\\Trillian\\stixe\\elements\\IconpackEntities.dtd", "");
        state.trillianDir = L"C:\\Trillian";
    }
    AppState state;
};

// A row's selection: a pack (by its folder below stixe), none, or one whose
// path the file cannot hold; the checker learns which rows are switched.
void choose(std::mt19937& random, const std::vector<std::string>& folders, std::optional<std::wstring>& pack,
            std::optional<std::string>& relative) {
    // Two choices beyond the folders: with two folders the draw is 0 to 3, where 2 leaves the row
    // unselected and 3 gives the unwritable path.
    std::size_t choice = random() % (folders.size() + 2);
    pack.reset();
    relative.reset();
    if (choice == folders.size()) return;
    if (choice == folders.size() + 1) {
        // The pack is set but relative stays empty, so the checker expects this row's lines to be
        // kept.
        pack = L"C:\\Trillian\\stixe\\icons\\\u0100";
        return;
    }
    pack = L"C:\\Trillian\\stixe\\" + std::wstring(folders[choice].begin(), folders[choice].end());
    std::string slashes = folders[choice];
    for (char& c : slashes)
        if (c == '\\') c = '/';
    relative = "/stixe/" + slashes;
}

TEST_F(RewriteProperty, GeneratedFilesKeepEverythingTheyDoNotSwitch) {
    std::mt19937 random(20261217);
    int checked = 0;
    for (std::uint64_t seed = 1; seed <= 1500; ++seed) {
        const std::string dtd = generateDtd(seed);
        SelectedPacks packs;
        DtdSwitch switched;
        // All seeds share one generator, and each round takes four draws from it. To repeat a
        // later seed alone, first discard four draws for every seed before it.
        choose(random, {"plugins\\Smileys", "plugins\\Yellow"}, packs.emoticons, switched.emoticons);
        choose(random, {"plugins\\Birds", "plugins\\Chimes"}, packs.sounds, switched.sounds);
        choose(random, {"icons\\Neon", "icons\\Sounds"}, packs.icons, switched.icons);
        choose(random, {"interface\\Emoticons ICONS"}, packs.interface, switched.interface);
        // The major version sits in the upper 16 bits: odd seeds give 3, even seeds 2. Only the
        // former may add a default icons line.
        state.clientVersion.mostSignificant = (2u + seed % 2) << 16;
        const std::string rewritten = rebuildClientDtd(host.files, state, packs, dtd);
        const auto faults = checkDtdRewrite(dtd, rewritten, switched);
        ASSERT_TRUE(faults.empty()) << "seed " << seed << ": " << faults.front() << " (" << faults.size()
                                    << " faults)\n--- before:\n" << dtd.substr(0, 3000);
        ++checked;
    }
    EXPECT_EQ(checked, 1500);
}

// The checker itself catches the faults it is there for.
TEST(DtdInvariants, CatchLostDeclarationsWrongPacksAndBrokenComments) {
    DtdSwitch sounds;
    sounds.sounds = "/stixe/plugins/Birds";
    const std::string before = "<!ENTITY A \"a\">\n<!-- c\n-->\n<!ENTITY Sounds \"x\">\n";
    EXPECT_TRUE(checkDtdRewrite(before, "<!ENTITY A \"a\">\r\n<!-- c\r\n-->\r\n"
                                        "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Birds/main.xml\">\r\n",
                                sounds).empty());
    // In turn: A's declaration is gone, Sounds keeps its old value, a stray closer stands in place
    // of Sounds, and an added comment never closes.
    EXPECT_FALSE(checkDtdRewrite(before, "<!-- c\n-->\n<!ENTITY Sounds \"../../stixe/plugins/Birds/main.xml\">\n",
                                 sounds).empty());
    EXPECT_FALSE(checkDtdRewrite(before, "<!ENTITY A \"a\">\n<!-- c\n-->\n<!ENTITY Sounds \"x\">\n", sounds).empty());
    EXPECT_FALSE(checkDtdRewrite(before, "<!ENTITY A \"a\">\n<!-- c\n-->\n-->\n", sounds).empty());
    EXPECT_FALSE(checkDtdRewrite("<!ENTITY A \"a\">\n", "<!ENTITY A \"a\">\n<!-- open\n", sounds).empty());
}

}  // namespace
}  // namespace swaplin::testing
