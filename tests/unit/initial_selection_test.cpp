// Choosing every row's first entry and status.
#include <gtest/gtest.h>

#include "catalogue/initial_selection.h"
#include "catalogue/pack_scan.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

TEST(SeededRandom, MatchesTheCLibraryGenerator) {
    SeededRandom random;
    random.seed(1);
    EXPECT_EQ(random.next(), 41);
    EXPECT_EQ(random.next(), 18467);
    random.seed(1);
    EXPECT_EQ(random.next(), 41);
}

class Events final : public SelectionEvents {
public:
    void captionChanged(PackKind kind, const std::wstring& caption) override { captions[kind] = caption; }
    void selectionChanged(PackKind kind) override { order.push_back(kind); }
    std::map<PackKind, std::wstring> captions;
    std::vector<PackKind> order;
};

class InitialSelection : public HostFixture {
protected:
    InitialSelection() {
        install(R"(
            client 3.0.0.0
            pack emoticons|Smileys|Smileys Deluxe\nEmoticons\n
            pack emoticons|Yellow|Yellow\nEmoticons\n
            pack sounds|Chimes|Chimes\nsounds\n
            pack sounds|Birds|Birds\nsounds\n
            pack icons|Flat|Flat\n
            pack icons|Neon|Neon\n
            pack interface|Slim|Slim\n
            pack interface|Wide|Wide\n
            pack skin|Whistler|Whistler\n
            pack skin|Bluebird|Bluebird\n
            archive Blue.tsz
            file stixe/plugins/Old/desc.txt|Smileys\n
            profile Alice|Alice|C:\Trillian\skins\Bluebird\
            profile Bob|Bob|C:\Trillian\skins\Blue.tsz
            profile Carol|Carol|C:\Trillian\skins\Gone
        )");
        host.files.setCurrentDirectoryUnchecked(L"C:\\Trillian");
        state.trillianDir = L"C:\\Trillian";
        state.clientVersion.mostSignificant = 3u << 16;
        entities.emoticons = L"../../stixe/plugins/Old/main.xml";  // its desc.txt says Smileys
        entities.sounds = L"../../stixe/plugins/Birds/main.xml";
        entities.icons = L"..\\..\\stixe\\icons\\Neon\\main.xml";
        entities.interface = L"";
    }
    void run(const std::optional<std::wstring>& active = L"Alice") {
        activeProfile = scanPacks(platform, state, catalogue);
        initialSelection(platform, state, catalogue, entities, active, events);
    }
    std::wstring selected(PackKind kind) {
        const PackEntry* entry = catalogue.list(kind).entryAt(catalogue.list(kind).selectedIndex());
        return entry ? entry->displayText : L"<none>";
    }

    AppState state;
    CurrentEntities entities;
    Catalogue catalogue;
    Events events;
    std::optional<std::wstring> activeProfile;
};

TEST_F(InitialSelection, CurrentChoicesWithoutRequests) {
    run();
    EXPECT_EQ(selected(PackKind::Emoticons), L"Smileys Deluxe");  // begins with the current "Smileys"
    EXPECT_EQ(selected(PackKind::Sounds), L"Birds");
    EXPECT_EQ(selected(PackKind::Icons), L"Neon");                // backslash form of the value
    EXPECT_EQ(selected(PackKind::Interface), L"Slim");            // empty value: the first entry
    EXPECT_EQ(selected(PackKind::Profile), L"Alice");
    EXPECT_EQ(selected(PackKind::Skin), L"Bluebird");
    for (PackKind kind : kAllPackKinds) EXPECT_EQ(state.status(kind), RowStatus::Unchanged);
    EXPECT_TRUE(events.captions.empty());
    const std::vector<PackKind> order = {PackKind::Emoticons, PackKind::Sounds, PackKind::Icons, PackKind::Interface,
                                         PackKind::Skin};
    EXPECT_EQ(events.order, order);
}

TEST_F(InitialSelection, CurrentPackText) {
    struct Case {
        const wchar_t* value;
        const wchar_t* expected;
    } cases[] = {
        {L"../../stixe/plugins/Yellow/main.xml", L"Yellow"},
        {L"..\\..\\stixe\\plugins\\Yellow\\main.xml", L"Yellow"},
        {L"C:\\Trillian\\stixe\\plugins\\Yellow\\main.xml", L"Yellow"},  // absolute
        {L"stixe/plugins/Yellow/main.xml", L"Yellow"},                  // relative to the installation
        {L"../../stixe/plugins/NoSuch/main.xml", L"../../stixe/plugins/NoSuch/desc.txt"},
        {L"main.xml", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(currentPackText(host.files, c.value), c.expected) << c.value;
}

TEST_F(InitialSelection, CurrentSkinText) {
    writeFile(L"C:\\Trillian\\users\\Dora\\trillian.ini", "[General]\r\nskin=Retro.TSZ\r\n");
    writeFile(L"C:\\Trillian\\users\\Long\\trillian.ini", "[General]\r\nskin=C:\\Trillian\\skins\\Long\r\n");
    writeFile(L"C:\\Trillian\\skins\\Long\\desc.txt", std::string(300, 'L') + "\n");
    EXPECT_EQ(currentSkinText(platform, L"C:\\Trillian\\users\\Alice"), L"Bluebird");
    EXPECT_EQ(currentSkinText(platform, L"C:\\Trillian\\users\\Bob"), L"Blue");
    EXPECT_EQ(currentSkinText(platform, L"C:\\Trillian\\users\\Carol"), std::nullopt);
    EXPECT_EQ(currentSkinText(platform, L"C:\\Trillian\\users\\Dora"), L"Retro");
    EXPECT_EQ(currentSkinText(platform, L"C:\\Trillian\\users\\Long"), std::wstring(300, L'L'));
}

TEST_F(InitialSelection, RequestsFoundAndMissing) {
    state.requestedIcons = L"fl";
    state.requestedSounds = L"Thunder";
    state.randomLetters = L"si";  // a request always wins over the random letter
    run();
    EXPECT_EQ(selected(PackKind::Icons), L"Flat");
    EXPECT_EQ(state.status(PackKind::Icons), RowStatus::Requested);
    EXPECT_EQ(events.captions[PackKind::Icons], L"&Icons found: fl");
    EXPECT_EQ(selected(PackKind::Sounds), L"Birds");
    EXPECT_EQ(state.status(PackKind::Sounds), RowStatus::Missing);
    EXPECT_EQ(events.captions[PackKind::Sounds], L"&Sounds not found: Thunder");
}

// A row's entry path (/entry) picks the entry the scan listed there, whatever
// the names say; a path it did not list selects nothing of its own, and the
// row is what it would be without it: the name's rule, the random letter or
// the current pack.
TEST_F(InitialSelection, EntryPathsChooseOnlyWhatTheScanListed) {
    const std::wstring flat = L"C:\\Trillian\\stixe\\icons\\Flat";
    struct Case {
        const char* what;
        std::optional<std::wstring> path, request;
        const wchar_t* letters;
        const wchar_t* selected;
        RowStatus status;
        const wchar_t* caption;  // none when the caption stays
    } cases[] = {
        {"listed path", flat, std::nullopt, L"", L"Flat", RowStatus::Requested, L"&Icons found: Flat"},
        {"listed path, in other letters, wins over the name", L"c:\\TRILLIAN\\stixe\\ICONS\\flat", L"Ne", L"",
         L"Flat", RowStatus::Requested, L"&Icons found: Ne"},
        {"listed path wins over the random letter", flat, std::nullopt, L"i", L"Flat", RowStatus::Requested,
         L"&Icons found: Flat"},
        {"a folder the scan passed over", L"C:\\Trillian\\stixe\\plugins\\Old", std::nullopt, L"", L"Neon",
         RowStatus::Unchanged, nullptr},
        {"another row's entry, with a name", L"C:\\Trillian\\skins\\Bluebird", L"Fl", L"", L"Flat",
         RowStatus::Requested, L"&Icons found: Fl"},
        {"the beginning of a listed path, with a name not found", L"C:\\Trillian\\stixe\\icons\\Fl", L"Thunder",
         L"", L"Neon", RowStatus::Missing, L"&Icons not found: Thunder"},
        {"relative to the installation", L"stixe\\icons\\Flat", std::nullopt, L"", L"Neon", RowStatus::Unchanged,
         nullptr},
        {"outside the installation, with the random letter", L"C:\\Elsewhere\\Flat", std::nullopt, L"i", L"Neon",
         RowStatus::Randomized, L"&Icons randomized"},
        {"empty", L"", std::nullopt, L"", L"Neon", RowStatus::Unchanged, nullptr},
    };
    host.process.clockSeconds = 1;  // the generator seeded with 1 draws 41: the second of two
    for (const auto& c : cases) {
        state = AppState();
        catalogue = Catalogue();
        events = Events();
        state.trillianDir = L"C:\\Trillian";
        state.requestedPath(PackKind::Icons) = c.path;
        state.requestedIcons = c.request;
        state.randomLetters = c.letters;
        run();
        EXPECT_EQ(selected(PackKind::Icons), c.selected) << c.what;
        EXPECT_EQ(state.status(PackKind::Icons), c.status) << c.what;
        if (c.caption) {
            EXPECT_EQ(events.captions[PackKind::Icons], c.caption) << c.what;
        } else {
            EXPECT_EQ(events.captions.count(PackKind::Icons), 0u) << c.what;
        }
        // The other rows know nothing of it.
        EXPECT_EQ(selected(PackKind::Skin), L"Bluebird") << c.what;
        EXPECT_EQ(state.status(PackKind::Skin), RowStatus::Unchanged) << c.what;
    }
}

TEST_F(InitialSelection, RequestedProfileDecidesTheSkinRow) {
    state.requestedProfile = L"Bob";
    run();
    EXPECT_EQ(selected(PackKind::Profile), L"Bob");
    EXPECT_EQ(events.captions[PackKind::Profile], L"&Profile found: Bob");
    EXPECT_EQ(selected(PackKind::Skin), L"Blue");
}

TEST_F(InitialSelection, SkinThatCannotBeReadSelectsTheFirstEntryAndRequestsStillApply) {
    state.requestedProfile = L"Carol";
    run();
    EXPECT_EQ(selected(PackKind::Skin), L"Blue");  // the first in the listing's order
    catalogue = Catalogue();
    events = Events();
    state.requestedSkin = L"Whis";
    run();
    EXPECT_EQ(selected(PackKind::Skin), L"Whistler");
    EXPECT_EQ(events.captions[PackKind::Skin], L"S&kin found: Whis");
}

TEST_F(InitialSelection, RandomRowsDrawWithTheCurrentSecond) {
    state.randomLetters = L"esk";
    host.process.clockSeconds = 1;  // the generator seeded with 1 draws 41
    run();
    EXPECT_EQ(state.status(PackKind::Emoticons), RowStatus::Randomized);
    EXPECT_EQ(state.status(PackKind::Sounds), RowStatus::Randomized);
    EXPECT_EQ(state.status(PackKind::Profile), RowStatus::Unchanged);  // never random
    EXPECT_EQ(catalogue.list(PackKind::Emoticons).selectedIndex(), 41 % 2);
    EXPECT_EQ(catalogue.list(PackKind::Sounds).selectedIndex(), 41 % 2);  // the same second, the same draw
    EXPECT_EQ(catalogue.list(PackKind::Skin).selectedIndex(), 41 % 3);
    EXPECT_EQ(events.captions[PackKind::Emoticons], L"&Emoticons randomized");
    EXPECT_EQ(events.captions[PackKind::Skin], L"S&kin randomized");
}

TEST_F(InitialSelection, EmptyListsStayWithoutSelection) {
    HostFixture::install("");
    catalogue = Catalogue();
    state.trillianDir = L"C:\\Nothing";
    makeFolder(L"C:\\Nothing");
    state.randomLetters = L"n";
    state.requestedIcons = L"Neon";
    initialSelection(platform, state, catalogue, CurrentEntities{}, std::nullopt, events);
    for (PackKind kind : kAllPackKinds) EXPECT_EQ(catalogue.list(kind).selectedIndex(), -1);
    EXPECT_EQ(state.status(PackKind::Interface), RowStatus::Randomized);
    EXPECT_EQ(state.status(PackKind::Icons), RowStatus::Missing);
    EXPECT_EQ(events.order.size(), 5u);
}

}  // namespace
}  // namespace swaplin::testing
