// The details that follow a row's selection (Configure button, list size,
// tip text, the skin's tool), the profile change, and the preview and tool
// buttons, through the dialog's logic on the host layer.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

// Spliced into the Long icon pack below, whose tip is expected back as 300 characters, so a tip
// cut short on the way fails. It has to stand before kInstallation: both are initialised at run
// time, in the order in which they are written.
const std::string k300 = std::string(300, 'd');

// The installation that the tests of Details share. In the raw string each \n stays a backslash
// and an n, so a whole file fits on one line and install() receives the marks unexpanded. The
// entries differ on purpose: TuneforgeEnhanced is 1, 0, 7, -1 or absent, Bob's skin path lacks the
// closing backslash that Alice's has, and Dave's skin Gone has no pack. Changing an entry can
// shift the first selections that InitialSelectionBringsEveryRowUpToDate relies on.
const std::string kInstallation = R"(
    client 3.1.0.0
    pack emoticons|Tuned|Tuned\nEmoticons\n
    file stixe/plugins/Tuned/plugin.ini|[Plugin]\nTuneforgeEnhanced=1\nDescription=Faces that wink\n
    pack emoticons|Plain|Plain\nEmoticons\n
    pack sounds|Chimes|Chimes\nSounds\n
    file stixe/plugins/Chimes/plugin.ini|[Plugin]\nTuneforgeEnhanced=0\nDescription=Bells\n
    pack sounds|Loud|Loud\nSounds\n
    file stixe/plugins/Loud/plugin.ini|[Plugin]\nTuneforgeEnhanced=7\n
    pack icons|Long|Long\n)" + k300 + R"(\n
    file stixe/icons/Long/plugin.ini|[Plugin]\nTuneforgeEnhanced=1\n
    pack icons|One|One\n
    pack interface|Slim|Slim\nA narrow interface\n
    pack interface|Wide|Wide\n\n
    file stixe/interface/Wide/plugin.ini|[Plugin]\nTuneforgeEnhanced=-1\n
    pack skin|Whistler|Whistler\nThe stock skin\n
    pack skin|Studio|Studio\nEdit me\n1\na\nb\nc\nstixe\n
    pack skin|Zero|Zero\nOwn tool\n0\nskip\nC:\\Tools\\zero.exe\n
    pack skin|OneChar|OneChar\nShort tool\n0\nskip\nx\n
    pack skin|Tuned|Tuned\nBoth tools\n0\nskip\nC:\\Tools\\own.exe\n
    file skins/Tuned/tuneforge.ini|[Tuneforge]\nShortName=Tn\n
    pack skin|Ended|Ended\nCut short\n99\na\nb\n
    pack skin|old.tsz.backup|Backup\nAn old skin\n0\nskip\nC:\\Tools\\old.exe\n
    archive Retro.tsz
    archive Blue.TSZ
    pack skin|Old.Tsz.1|Old\nAn old skin in capitals\n0\nskip\nC:\\Tools\\old.exe\n
    file skins/Tuneforge.lnk|shortcut
    file Studio/studio.exe|program
    dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Plain/main.xml">\n
    profile Alice|Alice|C:\Trillian\skins\Whistler\
    profile Bob|Bob|C:\Trillian\skins\Zero
    profile Carol|Carol|C:\Trillian\skins\Retro.tsz
    profile Dave|Dave|C:\Trillian\skins\Gone\
    active 0
)";

// Drives a real MainController against the host layer: a test changes files, registry or state,
// calls start(), picks entries or sends button commands, then reads the outcome from state, view
// and host.desktop. The controller works on the fixture's own state and view, so a test can
// replace their contents and start again.
class Details : public HostFixture {
protected:
    // Sets up the case in which every tool can be found: the registry value names the folder that
    // holds studio.exe, and the Tuneforge shortcut lies in skins. Tests of a missing tool take one
    // of these away before they start or click.
    Details() {
        install(kInstallation);
        host.files.setCurrentDirectoryUnchecked(L"C:\\Trillian");
        host.registry.set(RegistryRoot::CurrentUser, L"Software\\Stixe Studio", L"", L"C:\\Trillian\\Studio");
        state.trillianDir = L"C:\\Trillian";
        state.selfPath = L"swaplin.exe";
        placeRunningProgram(L"C:\\Trillian\\swaplin.exe");
    }
    // May be called again within one test: the new controller takes the place of the old one and
    // reads files, registry and state afresh. The ASSERT leaves this helper only, not the test
    // that called it.
    void start() {
        controller = std::make_unique<MainController>(platform, state, view);
        controller->initialise();
        ASSERT_FALSE(controller->closed());
    }
    // Looks the entry up by its shown text, so the tests don't depend on the order of the list. A
    // missing entry is reported but doesn't stop the test: the result is then the entry count, one
    // past the last valid index.
    int indexOf(PackKind kind, const std::wstring& text) {
        const auto& texts = view.lists[kind];
        auto at = std::find(texts.begin(), texts.end(), text);
        EXPECT_NE(at, texts.end()) << "no entry " << host::toUtf8(text);
        return static_cast<int>(at - texts.begin());
    }
    // The user picks an entry: the list's selection change follows.
    void pick(PackKind kind, const std::wstring& text) {
        // The index has to be set first, because the command that follows carries no index and
        // brings the row's details up to date for the entry then selected.
        controller->userSelected(kind, indexOf(kind, text));
        controller->command(listId(kind), kSelectionChange);
    }
    // at() throws for a button whose visibility was never set, so a row that the controller forgot
    // can't pass as shown or hidden.
    bool configureShown(PackKind kind) { return !view.hidden.at(configureId(kind)); }
    // 0 stands for a list that was never resized, which the Profile row relies on.
    int listSize(PackKind kind) { return view.listSizes.count(kind) ? view.listSizes[kind] : 0; }
    // Called just before a click, so that the records checked afterwards come from that click and
    // not from the start or the picks.
    void clearRecords() {
        host.desktop.shellOpens.clear();
        host.desktop.messageBoxes.clear();
        host.desktop.playedSounds.clear();
    }

    // Declared before the controller that uses them: members are destroyed in reverse order, so
    // the controller goes first.
    AppState state;
    RecordingView view;
    std::unique_ptr<MainController> controller;
};

// One pick and what its row must show afterwards.
struct PackCase {
    PackKind kind;
    const wchar_t* entry;
    bool configure;
    // A pointer to member, so that one loop can check a different tip field for each row.
    std::optional<std::wstring> AppState::*tip;
    std::wstring expectedTip;
};

// For emoticons and sounds the tip is a fixed heading plus the Description from plugin.ini. Loud
// has no Description, so its tip is "Sound pack" without a trailing line break. For icons and
// interfaces it is the second line of the pack's text: Wide's is empty and gives an empty tip, One
// has none and keeps its name. TuneforgeEnhanced of 1, 7 or -1 brings the button, 0 or no file
// doesn't. Tuned comes again at the end to show that the button returns after Plain hid it.
TEST_F(Details, PackRowsConfigureButtonListSizeAndTip) {
    const PackCase cases[] = {
        {PackKind::Emoticons, L"Tuned", true, &AppState::emoticonsTip, L"Emoticon pack\nFaces that wink"},
        {PackKind::Emoticons, L"Plain", false, &AppState::emoticonsTip, L"Emoticon pack"},  // no plugin.ini
        {PackKind::Sounds, L"Chimes", false, &AppState::soundsTip, L"Sound pack\nBells"},
        {PackKind::Sounds, L"Loud", true, &AppState::soundsTip, L"Sound pack"},
        {PackKind::Icons, L"Long", true, &AppState::iconsTip, std::wstring(300, L'd')},
        {PackKind::Icons, L"One", false, &AppState::iconsTip, L"One"},  // line 1 stays in the buffer
        {PackKind::Interface, L"Slim", false, &AppState::interfaceTip, L"A narrow interface"},
        {PackKind::Interface, L"Wide", true, &AppState::interfaceTip, L""},  // any non-zero value
        {PackKind::Emoticons, L"Tuned", true, &AppState::emoticonsTip, L"Emoticon pack\nFaces that wink"},
    };
    start();
    for (const PackCase& c : cases) {
        pick(c.kind, c.entry);
        const std::string what = host::toUtf8(c.entry);
        EXPECT_EQ(configureShown(c.kind), c.configure) << what;
        // The list is narrow exactly when the button beside it shows; the two must change
        // together.
        EXPECT_EQ(listSize(c.kind), c.configure ? control::kNarrowSize : control::kWideSize) << what;
        EXPECT_EQ(state.*c.tip, c.expectedTip) << what;
    }
}

// Makes no pick: starting alone must fill in the details, as if each first entry had just been
// selected. Long is the only first choice with a non-zero TuneforgeEnhanced, hence the only row
// with a button and a narrow list.
TEST_F(Details, InitialSelectionBringsEveryRowUpToDate) {
    start();  // Plain, Chimes, Long, Slim, and Alice's Whistler are the first choices
    EXPECT_EQ(state.emoticonsTip, L"Emoticon pack");
    EXPECT_EQ(state.soundsTip, L"Sound pack\nBells");
    EXPECT_EQ(state.iconsTip, std::wstring(300, L'd'));
    EXPECT_EQ(state.interfaceTip, L"A narrow interface");
    EXPECT_EQ(state.skinTip, L"The stock skin");
    // No value at all, not an empty path: Whistler names no tool and no earlier skin could have
    // left one.
    EXPECT_FALSE(state.skinToolPath.has_value());
    EXPECT_EQ(listSize(PackKind::Icons), control::kNarrowSize);
    EXPECT_TRUE(configureShown(PackKind::Icons));
    for (PackKind kind : {PackKind::Emoticons, PackKind::Sounds, PackKind::Interface, PackKind::Skin}) {
        EXPECT_FALSE(configureShown(kind)) << listId(kind);
        EXPECT_EQ(listSize(kind), control::kWideSize) << listId(kind);
    }
    EXPECT_EQ(listSize(PackKind::Profile), 0);  // never resized
}

// The button needs both the non-zero TuneforgeEnhanced and the shortcut. Tuned (1) and Loud (7)
// meet the first condition, so only the deleted shortcut can be what hides their buttons.
TEST_F(Details, TuneforgeEnhancedWithoutTheShortcutShowsNoButton) {
    ASSERT_TRUE(host.files.deleteFile(L"C:\\Trillian\\skins\\Tuneforge.lnk"));
    start();
    for (auto [kind, entry] : {std::pair{PackKind::Emoticons, L"Tuned"}, std::pair{PackKind::Sounds, L"Loud"}}) {
        pick(kind, entry);
        EXPECT_FALSE(configureShown(kind)) << listId(kind);
        EXPECT_EQ(listSize(kind), control::kWideSize) << listId(kind);
    }
    // The Tuned skin's ShortName no longer wins: its own tool line does.
    pick(PackKind::Skin, L"Tuned");
    EXPECT_TRUE(configureShown(PackKind::Skin));
    EXPECT_EQ(state.skinToolPath, L"C:\\Tools\\own.exe");
}

// One step of a sequence. toolAfter is the path held after this pick, which may come from an
// earlier row.
struct SkinCase {
    const wchar_t* entry;
    const wchar_t* caption;  // null: no Configure button
    std::wstring tip;
    std::optional<std::wstring> toolAfter;
};

// The rows run in order on one controller, so moving one changes what later rows expect. Zero sets
// zero.exe; OneChar, whose tool line "x" is too short to count, hides the button but leaves
// zero.exe in place. Tuned has both a ShortName and a tool line, and the shortcut wins. Ended
// stops before a tool line is reached. Backup is a folder with its own text and tool, yet ".tsz"
// within its name is enough to treat it as zipped.
TEST_F(Details, SkinToolTableFirstMatchWinsAndTheToolIsKept) {
    const std::wstring zipped = L"This is a zipped skin.\nNo description is available.";
    const SkinCase cases[] = {
        {L"Whistler", nullptr, L"The stock skin", std::nullopt},
        {L"OneChar", nullptr, L"Short tool", std::nullopt},
        {L"Studio", L"Stixe Studio", L"Edit me", L"C:\\Trillian\\Studio\\studio.exe"},
        {L"Whistler", nullptr, L"The stock skin", L"C:\\Trillian\\Studio\\studio.exe"},
        {L"Zero", L"Configure", L"Own tool", L"C:\\Tools\\zero.exe"},
        {L"OneChar", nullptr, L"Short tool", L"C:\\Tools\\zero.exe"},
        {L"Tuned", L"Configure", L"Both tools", L"C:\\Trillian\\skins\\Tuneforge.lnk"},
        {L"Ended", nullptr, L"Cut short", L"C:\\Trillian\\skins\\Tuneforge.lnk"},
        {L"Backup", nullptr, zipped, L"C:\\Trillian\\skins\\Tuneforge.lnk"},
        {L"Retro", nullptr, zipped, L"C:\\Trillian\\skins\\Tuneforge.lnk"},
        // ".tsz" in any letter case, as the scan lists archives.
        {L"Blue", nullptr, zipped, L"C:\\Trillian\\skins\\Tuneforge.lnk"},
        {L"Old", nullptr, zipped, L"C:\\Trillian\\skins\\Tuneforge.lnk"},
        {L"Studio", L"Stixe Studio", L"Edit me", L"C:\\Trillian\\Studio\\studio.exe"},
    };
    // Started once, outside the loop: a restart with a fresh state for each row would lose the
    // kept tool that the table checks.
    start();
    for (const SkinCase& c : cases) {
        pick(PackKind::Skin, c.entry);
        const std::string what = host::toUtf8(c.entry);
        EXPECT_EQ(configureShown(PackKind::Skin), c.caption != nullptr) << what;
        EXPECT_EQ(listSize(PackKind::Skin), c.caption ? control::kNarrowSize : control::kWideSize) << what;
        // The caption matters only while the button shows; for a hidden one the table makes no
        // demand.
        if (c.caption) {
            EXPECT_EQ(view.texts[configureId(PackKind::Skin)], c.caption) << what;
        }
        EXPECT_EQ(state.skinTip, c.tip) << what;
        EXPECT_EQ(state.skinToolPath, c.toolAfter) << what;
    }
}

// Each case breaks one link of the lookup: the value, its content, the program in the folder, or
// the key's name. The Studio skin then gets no button, but its tip is still read.
TEST_F(Details, StixeStudioNotFound) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"no registry value", [] {}},
        {"an empty value", [this] { host.registry.set(RegistryRoot::CurrentUser, L"Software\\Stixe Studio", L"", L""); }},
        {"a folder without studio.exe",
         [this] { host.registry.set(RegistryRoot::CurrentUser, L"Software\\Stixe Studio", L"", L"C:\\Trillian"); }},
        {"the value of another key",
         [this] { host.registry.set(RegistryRoot::CurrentUser, L"Software\\Stixe", L"", L"C:\\Trillian\\Studio"); }},
    };
    for (const auto& c : cases) {
        // Drops the value that the fixture's constructor set; without this the first case would
        // still find Stixe Studio.
        host.registry = host::HostRegistry();
        c.arrange();
        // Assigned in place, so the next controller works on the same objects but finds nothing
        // left over from the case before. The fresh state has lost trillianDir, which must be set
        // again before the start.
        view = RecordingView();
        state = AppState();
        state.trillianDir = L"C:\\Trillian";
        start();
        // Zero goes first to leave a known tool behind. If the failed lookup cleared or replaced
        // the path, the check for zero.exe would show it.
        pick(PackKind::Skin, L"Zero");
        pick(PackKind::Skin, L"Studio");
        EXPECT_FALSE(configureShown(PackKind::Skin)) << c.what;
        EXPECT_EQ(state.skinToolPath, L"C:\\Tools\\zero.exe") << c.what;
        EXPECT_EQ(state.skinTip, L"Edit me") << c.what;
    }
}

TEST_F(Details, SkinWhoseDescFileWentAwayHasAnEmptyTip) {
    start();
    // Deleted after the start, when Zero is already listed, so the entry can still be picked. The
    // details are read at the pick and find no file: both the tip and the tool line are gone with
    // it.
    ASSERT_TRUE(host.files.deleteFile(L"C:\\Trillian\\skins\\Zero\\desc.txt"));
    pick(PackKind::Skin, L"Zero");
    EXPECT_EQ(state.skinTip, L"");
    EXPECT_FALSE(configureShown(PackKind::Skin));
    EXPECT_FALSE(state.skinToolPath.has_value());
}

// A profile picked while Studio is the selected skin, and the skin entry that must be selected
// afterwards.
struct ProfileCase {
    const char* what;
    std::optional<std::wstring> requestedSkin;
    const wchar_t* profile;
    const wchar_t* skinAfter;
};

// Bob's path ends in Zero and selects that entry; Carol's Retro.tsz selects the entry shown as
// Retro; Dave's Gone matches no entry, so Studio stays. A requested skin overrides the profile
// only if it is in the list: "Nothing such" isn't, so Bob's Zero is selected after all.
TEST_F(Details, ProfileChangeSelectsItsSkinUnlessOneWasRequested) {
    const ProfileCase cases[] = {
        {"a folder skin", std::nullopt, L"Bob", L"Zero"},
        {"an archive skin", std::nullopt, L"Carol", L"Retro"},
        {"a skin that cannot be named leaves the selection", std::nullopt, L"Dave", L"Studio"},
        {"a requested skin stays", L"Studio", L"Bob", L"Studio"},
        {"a requested skin that is missing does not", L"Nothing such", L"Bob", L"Zero"},
    };
    for (const ProfileCase& c : cases) {
        view = RecordingView();
        state = AppState();
        state.trillianDir = L"C:\\Trillian";
        // Set after the reset, which would wipe it, and before the start, so that the controller
        // has it from the beginning.
        state.requestedSkin = c.requestedSkin;
        start();
        // None of the profiles uses Studio, so a selection that stays can be told from one that
        // moved. Its caption also differs from Zero's "Configure", which shows whose details the
        // row holds.
        pick(PackKind::Skin, L"Studio");
        const auto tipBefore = state.skinTip;
        pick(PackKind::Profile, c.profile);
        // The view and the catalogue each hold the selection and must agree: later clicks act on
        // the skin that is selected, not on the one last drawn.
        EXPECT_EQ(view.selections[PackKind::Skin], indexOf(PackKind::Skin, c.skinAfter)) << c.what;
        EXPECT_EQ(controller->catalogue().list(PackKind::Skin).selectedIndex(), indexOf(PackKind::Skin, c.skinAfter))
            << c.what;
        // The Skin row's details stay those of the skin shown before.
        EXPECT_TRUE(configureShown(PackKind::Skin)) << c.what;
        EXPECT_EQ(view.texts[configureId(PackKind::Skin)], L"Stixe Studio") << c.what;
        EXPECT_EQ(state.skinToolPath, L"C:\\Trillian\\Studio\\studio.exe") << c.what;
        EXPECT_EQ(state.skinTip, tipBefore) << c.what;
    }
}

// Setting the index alone updates nothing, and a notification other than kSelectionChange must not
// either. The row therefore still shows Plain's details although Tuned is selected.
TEST_F(Details, ListSelectionChangesWithOtherCodesAreIgnored) {
    start();
    controller->userSelected(PackKind::Emoticons, indexOf(PackKind::Emoticons, L"Tuned"));
    controller->command(listId(PackKind::Emoticons), 9);  // CBN_SELENDOK
    EXPECT_FALSE(configureShown(PackKind::Emoticons));
    EXPECT_EQ(state.emoticonsTip, L"Emoticon pack");
}

// ---- previews and tools ----

struct PreviewCase {
    const char* what;
    PackKind kind;
    const wchar_t* entry;
    std::vector<const char*> files;  // made in the pack's folder
    const char* opened;              // the file opened or played, relative to the folder; null: the message
    bool played;
    const wchar_t* message;
};

// Adds the parameter to the Details fixture, so each case gets a new installation and files
// written for one can't satisfy another.
class Previews : public Details, public ::testing::WithParamInterface<PreviewCase> {};

// Writes the case's files, picks the pack and clicks its preview button. Exactly one outcome is
// allowed: a file opened, a sound played or a message shown, and each branch also checks that the
// others didn't happen.
TEST_P(Previews, FirstCandidateThatExistsOrTheMessage) {
    const PreviewCase& c = GetParam();
    // Emoticons and sounds share the plugins folder; a skin or profile would end up there too, so
    // this table must not hold any.
    const std::wstring folder = std::wstring(L"C:\\Trillian\\") +
                                (c.kind == PackKind::Icons       ? L"stixe\\icons\\"
                                 : c.kind == PackKind::Interface ? L"stixe\\interface\\"
                                                                 : L"stixe\\plugins\\") +
                                c.entry;
    for (const char* file : c.files) writeFile(folder + L"\\" + host::fromUtf8(file), "x");
    start();
    pick(c.kind, c.entry);
    clearRecords();
    controller->command(previewId(c.kind), 0);
    auto& desktop = host.desktop;
    if (!c.opened) {
        EXPECT_TRUE(desktop.shellOpens.empty());
        EXPECT_TRUE(desktop.playedSounds.empty());
        // ASSERT rather than EXPECT, because the lines below index the first element.
        ASSERT_EQ(desktop.messageBoxes.size(), 1u);
        EXPECT_EQ(desktop.messageBoxes[0].text, c.message);
        EXPECT_EQ(desktop.messageBoxes[0].title, L"Swaplin: error");
        EXPECT_EQ(desktop.messageBoxes[0].buttons, MessageBoxButtons::Ok);
        EXPECT_EQ(desktop.messageBoxes[0].icon, MessageBoxIcon::None);
        return;
    }
    // Built from the name the controller asks for, not the one on disk: with PREVIEW.PNG in the
    // folder the path opened still ends in preview.png.
    const std::wstring expected = folder + L"\\" + host::fromUtf8(c.opened);
    EXPECT_TRUE(desktop.messageBoxes.empty());
    if (c.played) {
        EXPECT_EQ(desktop.playedSounds, std::vector<std::wstring>{expected});
        EXPECT_TRUE(desktop.shellOpens.empty());
    } else {
        ASSERT_EQ(desktop.shellOpens.size(), 1u);
        EXPECT_EQ(desktop.shellOpens[0].file, expected);
        EXPECT_EQ(desktop.shellOpens[0].parameters, L"");
        EXPECT_EQ(desktop.shellOpens[0].directory, L"");
        EXPECT_TRUE(desktop.playedSounds.empty());
    }
}

// Pins the order of candidates. Icons try preview.png, then preview.bmp, then CTact-normal-48.png;
// sounds try preview.wav before trillian-load.wav. The sound case creates its files in the
// opposite order, so the order of creation can't be what decides. The cases that end in a message
// hold a file that another kind would accept, which shows that the lists of candidates are kept
// apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, Previews,
    ::testing::Values(
        PreviewCase{"emoticon bitmap", PackKind::Emoticons, L"Plain", {"preview.bmp"}, "preview.bmp", false, nullptr},
        PreviewCase{"emoticons show bitmaps only", PackKind::Emoticons, L"Plain", {"preview.png"}, nullptr, false,
                    L"No preview to display"},
        PreviewCase{"both sounds: preview.wav", PackKind::Sounds, L"Chimes", {"trillian-load.wav", "preview.wav"},
                    "preview.wav", true, nullptr},
        PreviewCase{"the load sound", PackKind::Sounds, L"Chimes", {"trillian-load.wav"}, "trillian-load.wav", true,
                    nullptr},
        PreviewCase{"no sound", PackKind::Sounds, L"Chimes", {"preview.bmp"}, nullptr, false, L"No preview to play"},
        PreviewCase{"icon png first", PackKind::Icons, L"One", {"preview.png", "preview.bmp", "CTact-normal-48.png"},
                    "preview.png", false, nullptr},
        PreviewCase{"icon bitmap before the contact icon", PackKind::Icons, L"One",
                    {"preview.bmp", "CTact-normal-48.png"}, "preview.bmp", false, nullptr},
        PreviewCase{"icon contact icon", PackKind::Icons, L"One", {"CTact-normal-48.png"}, "CTact-normal-48.png",
                    false, nullptr},
        PreviewCase{"names compare without case", PackKind::Icons, L"One", {"PREVIEW.PNG"}, "preview.png", false,
                    nullptr},
        PreviewCase{"interface bitmap", PackKind::Interface, L"Slim", {"preview.bmp"}, "preview.bmp", false, nullptr},
        PreviewCase{"interface has no contact icon", PackKind::Interface, L"Slim", {"CTact-normal-48.png"}, nullptr,
                    false, L"No preview to display"}),
    [](const ::testing::TestParamInfo<PreviewCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and each must be
        // unique. "both sounds: preview.wav" becomes "both_sounds__preview_wav", so two
        // descriptions that differ only in punctuation would collide. The cast is needed because
        // isalnum is undefined for negative char values.
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The pack's folder is passed twice: quoted as the first parameter and bare as the working
// directory. Chimes has TuneforgeEnhanced=0 and so a hidden button, yet the command still starts
// the shortcut.
TEST_F(Details, PackConfigureStartsTheTuneforgeOnThePack) {
    start();
    struct Case {
        PackKind kind;
        const wchar_t* entry;
        const wchar_t* folder;
    } cases[] = {
        {PackKind::Emoticons, L"Tuned", L"C:\\Trillian\\stixe\\plugins\\Tuned"},
        {PackKind::Sounds, L"Chimes", L"C:\\Trillian\\stixe\\plugins\\Chimes"},  // the click tests only the shortcut
        {PackKind::Icons, L"Long", L"C:\\Trillian\\stixe\\icons\\Long"},
        {PackKind::Interface, L"Wide", L"C:\\Trillian\\stixe\\interface\\Wide"},
    };
    for (const auto& c : cases) {
        pick(c.kind, c.entry);
        // Cleared for each case, so that the count of one below means this click alone.
        clearRecords();
        controller->command(configureId(c.kind), 0);
        ASSERT_EQ(host.desktop.shellOpens.size(), 1u) << listId(c.kind);
        EXPECT_EQ(host.desktop.shellOpens[0].file, L"C:\\Trillian\\skins\\Tuneforge.lnk");
        EXPECT_EQ(host.desktop.shellOpens[0].parameters, L"\"" + std::wstring(c.folder) + L"\" /ini \"plugin.ini\"");
        EXPECT_EQ(host.desktop.shellOpens[0].directory, c.folder);
    }
    // The shortcut deleted after the button showed: the click does nothing.
    pick(PackKind::Emoticons, L"Tuned");
    // Makes sure the button was offered while the shortcut existed. The deletion then comes
    // between the pick and the click, so only a check made at the click can stop the start.
    ASSERT_TRUE(configureShown(PackKind::Emoticons));
    ASSERT_TRUE(host.files.deleteFile(L"C:\\Trillian\\skins\\Tuneforge.lnk"));
    clearRecords();
    controller->command(configureId(PackKind::Emoticons), 0);
    EXPECT_TRUE(host.desktop.shellOpens.empty());
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
}

// The skins picked in turn, and the single program start expected from a click after the last of
// them.
struct SkinToolCase {
    const char* what;
    std::vector<const wchar_t*> skinsShown;  // picked in turn before the click
    const wchar_t* file;                     // null: nothing starts
    std::wstring parameters;
    std::wstring directory;
};

// The tool comes from the last skin that had one, the target from the skin now shown: after Zero
// and then Whistler, zero.exe starts in Whistler's folder. Stixe Studio instead gets the skin as a
// quoted /open parameter and no working directory; for Retro that is the archive's path with its
// ending.
TEST_F(Details, SkinButtonsStartTheSkinsTool) {
    const SkinToolCase cases[] = {
        {"no tool found yet", {L"Whistler", L"OneChar"}, nullptr, L"", L""},
        {"Stixe Studio opens the skin", {L"Studio"}, L"C:\\Trillian\\Studio\\studio.exe",
         L"/open \"C:\\Trillian\\skins\\Studio\"", L""},
        {"the skin's own tool in the skin's folder", {L"Zero"}, L"C:\\Tools\\zero.exe", L"", L"C:\\Trillian\\skins\\Zero"},
        {"the Tuneforge shortcut in the skin's folder", {L"Tuned"}, L"C:\\Trillian\\skins\\Tuneforge.lnk", L"",
         L"C:\\Trillian\\skins\\Tuned"},
        {"an earlier skin's tool on the skin shown", {L"Zero", L"Whistler"}, L"C:\\Tools\\zero.exe", L"",
         L"C:\\Trillian\\skins\\Whistler"},
        {"Stixe Studio on an archive", {L"Studio", L"Retro"}, L"C:\\Trillian\\Studio\\studio.exe",
         L"/open \"C:\\Trillian\\skins\\Retro.tsz\"", L""},
    };
    for (const SkinToolCase& c : cases) {
        // Both buttons of the Skin row must do the same. State and view are reset for each, or a
        // tool kept from the run before would make the "no tool found yet" case start something.
        for (int button : {previewId(PackKind::Skin), configureId(PackKind::Skin)}) {
            view = RecordingView();
            state = AppState();
            state.trillianDir = L"C:\\Trillian";
            start();
            for (const wchar_t* skin : c.skinsShown) pick(PackKind::Skin, skin);
            clearRecords();
            controller->command(button, 0);
            EXPECT_TRUE(host.desktop.messageBoxes.empty()) << c.what;
            // Left here because there is no start to index below.
            if (!c.file) {
                EXPECT_TRUE(host.desktop.shellOpens.empty()) << c.what;
                continue;
            }
            ASSERT_EQ(host.desktop.shellOpens.size(), 1u) << c.what << " " << button;
            EXPECT_EQ(host.desktop.shellOpens[0].file, c.file) << c.what;
            EXPECT_EQ(host.desktop.shellOpens[0].parameters, c.parameters) << c.what;
            EXPECT_EQ(host.desktop.shellOpens[0].directory, c.directory) << c.what;
        }
    }
}

TEST_F(Details, SkinToolSearchIsCaseSensitive) {
    // Only "studio.exe" as written marks Stixe Studio; any other program gets the skin's folder.
    host.registry.set(RegistryRoot::CurrentUser, L"Software\\Stixe Studio", L"", L"C:\\Trillian\\STUDIO");
    // The folder is written STUDIO in the registry but Studio in the installation, and the program
    // is still found. The path keeps the registry's spelling, followed by studio.exe in small
    // letters, so it counts as Stixe Studio.
    start();
    pick(PackKind::Skin, L"Studio");
    ASSERT_EQ(state.skinToolPath, L"C:\\Trillian\\STUDIO\\studio.exe");
    clearRecords();
    controller->command(previewId(PackKind::Skin), 0);
    ASSERT_EQ(host.desktop.shellOpens.size(), 1u);
    EXPECT_EQ(host.desktop.shellOpens[0].parameters, L"/open \"C:\\Trillian\\skins\\Studio\"");
    // Put straight into the state without a new pick: the click reads the path as it stands then.
    // In capitals it is treated like any other tool, with no parameters and the skin's folder as
    // directory.
    state.skinToolPath = L"C:\\Tools\\STUDIO.EXE";
    clearRecords();
    controller->command(previewId(PackKind::Skin), 0);
    ASSERT_EQ(host.desktop.shellOpens.size(), 1u);
    EXPECT_EQ(host.desktop.shellOpens[0].parameters, L"");
    EXPECT_EQ(host.desktop.shellOpens[0].directory, L"C:\\Trillian\\skins\\Studio");
}

// ---- lists without entries ----

class EmptyLists : public HostFixture {};

// The installation has a shortcut and a stray readme.txt but no packs and no profiles. Selection
// changes and clicks then have no entry to act on, and must neither touch a file nor start, play
// or report something.
TEST_F(EmptyLists, SelectionChangesAndButtonsReadAndStartNothing) {
    install("client 3.1.0.0\nfile skins/Tuneforge.lnk|shortcut\nfile stixe/plugins/readme.txt|x\n");
    host.registry.set(RegistryRoot::CurrentUser, L"Software\\Stixe Studio", L"", L"C:\\Trillian");
    host.files.setCurrentDirectoryUnchecked(L"C:\\Trillian");
    placeRunningProgram(L"C:\\swaplin.exe");
    AppState state;
    state.trillianDir = L"C:\\Trillian";
    state.selfPath = L"swaplin.exe";
    state.skinToolPath = L"C:\\Tools\\tool.exe";  // even with a tool at hand
    RecordingView view;
    MainController controller(platform, state, view);
    controller.initialise();
    ASSERT_FALSE(controller.closed());
    // The precondition for the rest: with a single entry in a list, the checks below would test
    // something else.
    for (PackKind kind : kAllPackKinds) ASSERT_EQ(controller.catalogue().list(kind).entryCount(), 0);

    std::vector<std::wstring> reads;
    // Used as a recorder: it notes each operation with its path and returns false, so that none is
    // made to fail. It is set after initialise(), whose own reads are expected and must not be
    // counted.
    host.files.failWhen = [&](const std::string& operation, const std::wstring& path) {
        reads.push_back(host::fromUtf8(operation) + L" " + path);
        return false;
    };
    for (PackKind kind : kAllPackKinds) controller.command(listId(kind), kSelectionChange);
    for (int id : {2013, 2014, 2015, 2016, 2017, 2504, 2505, 2506, 2507, 2508}) controller.command(id, 0);
    // Compared with an empty list rather than tested with empty(), so that a failure prints the
    // operations that took place.
    EXPECT_EQ(reads, std::vector<std::wstring>{});
    EXPECT_TRUE(host.desktop.shellOpens.empty());
    EXPECT_TRUE(host.desktop.playedSounds.empty());
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    for (PackKind kind : {PackKind::Emoticons, PackKind::Sounds, PackKind::Skin, PackKind::Icons, PackKind::Interface}) {
        // A button never mentioned to the view would read as false here and fail, so hiding has to
        // be an explicit step even for an empty list.
        EXPECT_TRUE(view.hidden[configureId(kind)]) << listId(kind);
        EXPECT_EQ(view.listSizes[kind], control::kWideSize) << listId(kind);
    }
    // The tips must hold an empty string: an optional without a value doesn't equal L"", so a tip
    // that was never set fails too.
    for (auto tip : {&AppState::emoticonsTip, &AppState::soundsTip, &AppState::iconsTip, &AppState::interfaceTip,
                     &AppState::skinTip})
        EXPECT_EQ(state.*tip, L"");
    // An empty Skin list leaves the path alone, just as a skin without a tool does. The clicks
    // above started nothing although this tool was at hand.
    EXPECT_EQ(state.skinToolPath, L"C:\\Tools\\tool.exe");
}

}  // namespace
}  // namespace swaplin::testing
