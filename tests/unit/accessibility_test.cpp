// The window with a screen reader and the keyboard alone: what each control
// is called and says of its row, the system's colours under a high-contrast
// theme, and the keyboard's way to install a pack.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/messages.h"
#include "app/text.h"
#include "apply/restore_original.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "support/zip_builder.h"
#include "ui/accessibility.h"
#include "ui/main_controller.h"
#include "ui/pane_layout.h"

namespace swaplin::testing {
namespace {

TEST(SpokenWords, StatusesMnemonicsAndThePanesValue) {
    EXPECT_STREQ(statusWords(RowStatus::Unchanged), L"current");
    EXPECT_STREQ(statusWords(RowStatus::Requested), L"requested");
    EXPECT_STREQ(statusWords(RowStatus::Missing), L"not installed");
    EXPECT_STREQ(statusWords(RowStatus::Randomized), L"chosen at random");

    const std::pair<const wchar_t*, const wchar_t*> shown[] = {
        {L"&Emoticons", L"Emoticons"},
        {L"I&nterface found: Slim", L"Interface found: Slim"},
        {L"S&kin not found: Rock && Roll", L"Skin not found: Rock & Roll"},
        {L"&&&Odd&", L"&Odd&"},
        {L"", L""},
    };
    for (const auto& [text, expected] : shown) EXPECT_EQ(withoutMnemonics(text), expected) << text;

    PaneContent icons;
    icons.kind = PackKind::Icons;
    icons.rowName = L"Icons";
    icons.displayName = L"Faces";
    PaneContent sounds = icons;
    sounds.kind = PackKind::Sounds;
    sounds.rowName = L"Sounds";
    sounds.displayName = L"Chimes";
    const std::wstring soundSentence = fillFormat(kPaneSoundFormat, {L"ding.wav"});
    const struct {
        const PaneContent& content;
        std::wstring shows;
        int width, height;
        const wchar_t* value;
    } values[] = {
        {icons, paneShowsPicture(96, 32), 96, 32, L"Icons: Faces, picture 96 by 32"},
        {icons, kPaneNoPreview, 0, 0, L"Icons: Faces, no preview"},
        {icons, L"", 0, 0, L"Icons: Faces, reading its preview"},
        {sounds, soundSentence, 0, 0, L"Sounds: Chimes, plays ding.wav with the Play sounds button"},
    };
    for (const auto& v : values)
        EXPECT_EQ(paneSpokenValue(v.content, paneShowsSpoken(v.shows, v.width, v.height)), v.value) << v.value;
    PaneContent none = icons;
    none.displayName.clear();
    EXPECT_EQ(paneSpokenValue(none, kPaneNoPreview), L"Icons: no pack");
}

// The mnemonics a text marks: the letter after each single '&', in capitals.
std::vector<wchar_t> mnemonics(const std::wstring& text) {
    std::vector<wchar_t> found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] != L'&') found.push_back(static_cast<wchar_t>(std::towupper(text[i + 1])));
        ++i;
    }
    return found;
}

TEST(Mnemonics, TheLooksControlsAndTheProgramsMenuItemsEachHaveAKeyOfTheirOwn) {
    // The template's controls, as the resource script gives them.
    std::ifstream script(SWAPLIN_SOURCE_DIR "/res/dialog.rc");
    ASSERT_TRUE(script.good());
    std::stringstream text;
    text << script.rdbuf();
    const std::string source = text.str();
    std::multiset<wchar_t> used;
    const std::regex control(R"re(CONTROL "([^"]*)")re");
    int templateControls = 0;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), control); it != std::sregex_iterator(); ++it) {
        const std::string caption = (*it)[1];
        for (wchar_t key : mnemonics(std::wstring(caption.begin(), caption.end()))) used.insert(key);
        ++templateControls;
    }
    ASSERT_EQ(templateControls, 29);
    // The template's rows share "&Configure" (and its C with "&Cancel"):
    // only one of them shows in most windows. The controls the program adds
    // take keys that none of the others has.
    for (const wchar_t* added : {control::kLookFrameText, control::kLookSaveText, control::kLookDeleteText,
                                 control::kLookExportText}) {
        const auto keys = mnemonics(added);
        ASSERT_EQ(keys.size(), 1u) << added;
        EXPECT_EQ(used.count(keys[0]), 0u) << added;
        used.insert(keys[0]);
    }

    // The system menu: the system's own items (Restore, Move, Size,
    // Minimize, Maximize, Close) and the program's.
    std::multiset<wchar_t> menu{L'R', L'M', L'S', L'N', L'X', L'C'};
    for (const wchar_t* item : {kInstallPackMenuText, kRestoreMenuText, kWebPageMenuText}) {
        const auto keys = mnemonics(item);
        ASSERT_EQ(keys.size(), 1u) << item;
        EXPECT_EQ(menu.count(keys[0]), 0u) << item;
        menu.insert(keys[0]);
    }
}

const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd
    pack emoticons|Yellow|Yellow Faces\nEmoticons\n
    pack sounds|Chimes|Chimes\nsounds\n
    pack icons|Flat|Flat\n
    pack icons|Round|Round\n
    pack interface|Slim|Slim\n
    pack skin|Whistler|Whistler\n
    dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n<!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n<!ENTITY ICONS SYSTEM "../../stixe/icons/Flat/main.xml">\n<!ENTITY INTERFACE SYSTEM "../../stixe/interface/Slim/main.xml">\n
    profile Alice|Alice|C:\Trillian\skins\Whistler\
    active 0
)";

// A job that runs to its end.
class NoProgress final : public WorkProgress {
public:
    bool advanced(std::uint64_t, std::uint64_t) override { return true; }
};

class KeyboardAndReader : public HostFixture {
protected:
    KeyboardAndReader() {
        install(kInstallation);
        runFromWorkFolder(state);
        host.desktop.windows.clear();
    }
    void start() {
        controller = std::make_unique<MainController>(platform, state, view);
        controller->initialise();
    }
    // A small Icons pack's archive in the downloads.
    std::wstring iconsArchive(const std::wstring& name, const std::string& title) {
        writeFile(L"C:\\Downloads\\" + name, makeZip({zipFile("desc.txt", title + "\n")}));
        return L"C:\\Downloads\\" + name;
    }
    std::optional<AccessibleAnswer> answer(int id) const { return controller->accessibleAnswer(id); }

    AppState state;
    RecordingView view;
    std::unique_ptr<MainController> controller;
};

TEST_F(KeyboardAndReader, EveryRowsControlsAreNamedByWhatTheyDoAndTheListsSayTheirStatus) {
    state.requestedEmoticons = L"Yellow";  // requested
    state.requestedSounds = L"Nowhere";    // not installed
    state.randomLetters = L"i";            // Icons at random
    start();
    const struct {
        int id;
        const wchar_t* name;
        const wchar_t* description;
    } named[] = {
        {2004, L"Emoticons found: Yellow", L"requested"},
        {2005, L"Sounds not found: Nowhere", L"not installed"},
        {2007, L"Icons randomized", L"chosen at random"},
        {2008, L"Interface", L"current"},
        {2006, L"Skin", L"current"},
        {2009, L"Profile", L"current"},
        {2013, L"Preview emoticons", L""},
        {2014, L"Play sounds", L""},
        {2015, L"Preview icons", L""},
        {2016, L"Preview interface", L""},
        {2017, L"Preview skin", L""},
        {2504, L"Configure emoticons", L""},
        {2505, L"Configure sounds", L""},
        {2507, L"Configure icons", L""},
        {2508, L"Configure interface", L""},
        {2506, L"Configure skin", L""},
        {control::kLookList, L"Looks", L""},
    };
    for (const auto& n : named) {
        const auto given = answer(n.id);
        ASSERT_TRUE(given) << n.id;
        EXPECT_EQ(given->name, n.name) << n.id;
        EXPECT_EQ(given->description, n.description) << n.id;
        EXPECT_FALSE(given->value) << n.id;  // the standard object's: the list's entry
        EXPECT_EQ(given->role, AccessibleRole::Standard) << n.id;
    }
    // The pane is a picture named "Preview"; its value is what the view shows.
    EXPECT_EQ(answer(control::kPreviewPane),
              (AccessibleAnswer{L"Preview", L"", std::nullopt, AccessibleRole::Picture}));
    // Controls that the system names well enough by their texts.
    for (int id : {control::kOk, control::kCancel, control::kTitle, 3004, 3009, control::kLookSave, 0})
        EXPECT_FALSE(answer(id)) << id;

    // The name and description follow the row: a pack installed into it.
    view.archiveToOpen = iconsArchive(L"Big.zip", "Big");
    view.focused = 2007;
    controller->command(control::kInstallPackItem, 1);
    EXPECT_EQ(answer(2007)->name, L"Icons found: Big");
    EXPECT_EQ(answer(2007)->description, L"requested");
}

TEST_F(KeyboardAndReader, HighContrastTakesTheThemesColoursAndTheCaptionsStillSayEachStatus) {
    state.requestedEmoticons = L"Yellow";
    state.requestedSounds = L"Nowhere";
    state.randomLetters = L"i";
    view.highContrastOn = true;
    start();
    // No colour of the program's: no brush, the default colours, no white band.
    for (int id : {1200, 1201, 3004, 3005, 3006, 3007, 3008, 3009}) {
        const auto colours = controller->colourRequest(id);
        EXPECT_EQ(colours.brush, 0u) << id;
        EXPECT_FALSE(colours.colours) << id;
    }
    EXPECT_EQ(view.brushesLive, 0);
    ASSERT_TRUE(view.bannerLayout);
    EXPECT_FALSE(view.bannerLayout->whiteBand);
    // Every status is in the caption's words, which the theme draws as any text.
    EXPECT_EQ(view.texts[3004], L"&Emoticons found: Yellow");
    EXPECT_EQ(view.texts[3005], L"&Sounds not found: Nowhere");
    EXPECT_EQ(view.texts[3007], L"&Icons randomized");
    EXPECT_EQ(view.texts[3008], L"I&nterface");

    // The theme switched off while the window is open: the colours come back, drawn anew.
    view.highContrastOn = false;
    controller->displayChanged();
    EXPECT_EQ(view.redraws, 1);
    ASSERT_TRUE(view.bannerLayout);
    EXPECT_TRUE(view.bannerLayout->whiteBand);
    EXPECT_EQ(view.bannerLayout->widthDialogUnits, windowWidthDialogUnits(true));
    const auto green = controller->colourRequest(3004);
    ASSERT_TRUE(green.colours);
    EXPECT_EQ(green.colours->background, kGreen);
    const auto white = controller->colourRequest(1200);
    ASSERT_TRUE(white.colours);
    EXPECT_EQ(white.colours->background, kWhite);
    // And on again.
    view.highContrastOn = true;
    controller->displayChanged();
    EXPECT_EQ(view.redraws, 2);
    EXPECT_FALSE(view.bannerLayout->whiteBand);
    EXPECT_FALSE(controller->colourRequest(3004).colours);
}

TEST_F(KeyboardAndReader, TheSystemMenuOffersInstallRestoreAndTheWebPage) {
    start();
    EXPECT_EQ(view.systemMenuItems, (std::vector<std::pair<int, std::wstring>>{
                                        {control::kInstallPackItem, L"&Install a pack...\tCtrl+O"},
                                        {kRestoreMenuItem, L"Restore &original packs"},
                                        {control::kWebPageItem, L"&Visit The Swaplin's webpage"},
                                    }));
    EXPECT_TRUE(controller->systemCommand(control::kWebPageItem));
    ASSERT_EQ(host.desktop.shellOpens.size(), 1u);
    EXPECT_EQ(host.desktop.shellOpens[0].file.rfind(kWebPageSchemeAndHost, 0), 0u);
    EXPECT_FALSE(controller->closed());
}

TEST_F(KeyboardAndReader, TheMenuItemAndCtrlOInstallAsADropDoes) {
    view.jobsWait = true;
    start();
    // Cancelled: nothing happens.
    EXPECT_TRUE(controller->systemCommand(control::kInstallPackItem));
    EXPECT_EQ(view.archivesAsked, 1);
    EXPECT_FALSE(view.job);

    // The menu's item with the Icons list focused: the install's face and
    // job, as for a drop on that row.
    view.archiveToOpen = iconsArchive(L"Big.zip", "Big");
    view.focused = 2015;  // the row's ">" button: the row all the same
    EXPECT_TRUE(controller->systemCommand(control::kInstallPackItem));
    ASSERT_TRUE(view.job);
    EXPECT_EQ(view.jobFaces.back(), (RecordingView::ShownJobFace{JobFace::Installing, L"Installing Big.zip..."}));
    // Meanwhile neither way asks for another archive: the job goes alone.
    controller->command(control::kInstallPackItem, 1);
    controller->systemCommand(control::kInstallPackItem);
    EXPECT_EQ(view.archivesAsked, 2);
    NoProgress progress;
    view.runJob(platform, progress);
    EXPECT_EQ(view.lists[PackKind::Icons], (std::vector<std::wstring>{L"Big", L"Flat", L"Round"}));
    EXPECT_EQ(view.texts[3007], L"&Icons found: Big");
    EXPECT_EQ(state.status(PackKind::Icons), RowStatus::Requested);

    // Ctrl+O (the key's command): the same archive again asks, as a drop
    // would, before it replaces the pack; No keeps it.
    host.desktop.answers = {MessageBoxAnswer::No};
    controller->command(control::kInstallPackItem, 1);
    EXPECT_EQ(view.archivesAsked, 3);
    ASSERT_TRUE(view.job);
    view.runJob(platform, progress);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].title, kReplaceTitle);
    EXPECT_NE(host.desktop.messageBoxes[0].text.find(L"Big"), std::wstring::npos);
    EXPECT_EQ(view.lists[PackKind::Icons], (std::vector<std::wstring>{L"Big", L"Flat", L"Round"}));

    // A file that is no archive: the drop's refusal box.
    writeFile(L"C:\\Downloads\\notes.zip", "not a zip");
    view.archiveToOpen = L"C:\\Downloads\\notes.zip";
    controller->command(control::kInstallPackItem, 1);
    view.runJob(platform, progress);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 2u);
    EXPECT_EQ(host.desktop.messageBoxes[1].text.rfind(L"Unable to install C:\\Downloads\\notes.zip", 0), 0u);

    // Away from the rows (OK has the focus), as a drop beside them: a pack
    // that says its kind installs, one that does not is refused with the way to do it.
    view.focused = control::kOk;
    view.archiveToOpen = iconsArchive(L"Plain.zip", "Plain");
    controller->command(control::kInstallPackItem, 1);
    view.runJob(platform, progress);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 3u);
    EXPECT_NE(host.desktop.messageBoxes[2].text.find(L"Its kind is unknown"), std::wstring::npos);
    EXPECT_NE(host.desktop.messageBoxes[2].text.find(L"Ctrl+O"), std::wstring::npos);
    writeFile(L"C:\\Downloads\\Grins.zip", makeZip({zipFile("desc.txt", "Grins\nEmoticons\n")}));
    view.archiveToOpen = L"C:\\Downloads\\Grins.zip";
    controller->systemCommand(control::kInstallPackItem);
    view.runJob(platform, progress);
    EXPECT_EQ(host.desktop.messageBoxes.size(), 3u);
    EXPECT_EQ(view.texts[3004], L"&Emoticons found: Grins");
    EXPECT_FALSE(controller->closed());
}

TEST_F(KeyboardAndReader, NoArchiveIsAskedForBeforeTheListsAreIn) {
    view.fillsInSlices = true;
    state.showPreviews = false;
    controller = std::make_unique<MainController>(platform, state, view);
    ASSERT_TRUE(controller->begin());
    ASSERT_TRUE(controller->reading());
    view.archiveToOpen = iconsArchive(L"Big.zip", "Big");
    controller->systemCommand(control::kInstallPackItem);
    controller->command(control::kInstallPackItem, 1);
    EXPECT_EQ(view.archivesAsked, 0);
}

}  // namespace
}  // namespace swaplin::testing
