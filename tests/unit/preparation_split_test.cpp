// The window's preparation with its reading apart: begun, the installation
// read (as another thread does it, on a copy of the state), then finished;
// or, as the window runs it, the steps before the window, the reading
// started, then the window's own steps and the rest. Either must leave
// exactly what the whole preparation at once leaves. And a window closed
// while it reads ends the run with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "catalogue/pack_scan.h"
#include "support/files.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "support/zip_builder.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd
    pack emoticons|Yellow|Yellow\nEmoticons\n
    pack sounds|Chimes|Chimes\nsounds\n
    pack sounds|Waves|Waves\nsounds\n
    pack icons|Flat|Flat\n
    pack icons|Round|Round\n
    pack interface|Slim|Slim\n
    pack skin|Whistler|Whistler\n
    pack skin|Bluebird|Bluebird\n
    dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n<!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n<!ENTITY ICONS SYSTEM "../../stixe/icons/Flat/main.xml">\n<!ENTITY INTERFACE SYSTEM "../../stixe/interface/Slim/main.xml">\n
    profile Alice|Alice|C:\Trillian\skins\Whistler\
    profile Bob|Bob|C:\Trillian\skins\Bluebird\
    active 0
)";

// One installation with its own drive C:, the program and a recording window.
class Installation final : public HostFixture {
public:
    explicit Installation(const std::function<void(Installation&)>& arrange) {
        install(kInstallation);
        runFromWorkFolder(state);
        host.desktop.windows.clear();
        host.process.clockSeconds = 1234567;
        arrange(*this);
        controller = std::make_unique<MainController>(platform, state, view);
    }
    void TestBody() override {}

    using HostFixture::host;
    using HostFixture::install;
    using HostFixture::platform;
    using HostFixture::realPath;
    using HostFixture::writeFile;
    AppState state;
    RecordingView view;
    std::unique_ptr<MainController> controller;

    // Every file under drive C:, by its path below the drive, with its size
    // and a hash of its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string below = entry.path().string().substr(root.size());
            const std::string bytes = slurp(entry.path());
            found[below] = entry.is_directory() ? "<folder>"
                                                : std::to_string(bytes.size()) + " bytes, hash " +
                                                      std::to_string(std::hash<std::string>{}(bytes));
        }
        return found;
    }

    // What the run left that anyone could see: the window, the rows, the
    // boxes, the exit code and the files.
    std::string outcome() const {
        std::wostringstream out;
        out << L"closed " << controller->closed() << L" destroyed " << view.destroyed << L" shown";
        for (bool shown : view.windowShownCalls) out << L' ' << shown;
        out << L"\ntexts";
        for (const auto& [id, text] : view.texts) out << L"\n " << id << L'=' << text;
        out << L"\nhidden";
        for (const auto& [id, hidden] : view.hidden) out << L' ' << id << L'=' << hidden;
        for (PackKind kind : kAllPackKinds) {
            out << L"\nrow " << rowIndex(kind) << L" status " << static_cast<int>(state.status(kind)) << L" list";
            if (auto list = view.lists.find(kind); list != view.lists.end())
                for (const auto& entry : list->second) out << L" [" << entry << L']';
            if (auto selected = view.selections.find(kind); selected != view.selections.end())
                out << L" selected " << selected->second;
            if (auto size = view.listSizes.find(kind); size != view.listSizes.end()) out << L" size " << size->second;
        }
        out << L"\nselection order";
        for (PackKind kind : view.selectionLog) out << L' ' << rowIndex(kind);
        out << L"\ntooltips";
        for (int when : view.tooltipsCreatedWhenDestroyed) out << L' ' << when;
        out << L"\nexit " << static_cast<int>(state.exitCode) << L"\nboxes";
        for (const auto& box : host.desktop.messageBoxes) out << L"\n " << box.title << L": " << box.text;
        out << L"\nopened " << host.desktop.shellOpens.size();
        std::string text;
        for (wchar_t c : out.str()) text += c < 0x80 ? static_cast<char>(c) : '?';
        for (const auto& [path, file] : files()) text += "\nfile " + path + " " + file;
        return text;
    }
};

struct Case {
    const char* what;
    std::function<void(Installation&)> arrange;
};

const Case kCases[] = {
    {"plain, with a caller", [](Installation& i) { i.state.callerName = L"MySkin"; }},
    {"requests, one missing", [](Installation& i) {
         i.state.requestedSkin = L"Blue";
         i.state.requestedEmoticons = L"yel";
         i.state.requestedIcons = L"Nothing like it";
         i.state.requestedProfile = L"Bob";
     }},
    {"random rows", [](Installation& i) { i.state.randomLetters = L"SIE"; }},
    {"silent with requests", [](Installation& i) {
         i.state.silent = 1;
         i.state.requestedSkin = L"Blue";
         i.state.requestedSounds = L"wav";
     }},
    {"a client too old", [](Installation& i) { i.install("client 1.9.0.0"); }},
    {"no client where asked", [](Installation& i) { i.state.trillianDir = L"C:\\Nowhere"; }},
    {"no installation found", [](Installation& i) { i.state.trillianDir.reset(); }},
    {"no DTD", [](Installation& i) { std::filesystem::remove(i.realPath(L"C:\\Trillian\\stixe\\trillian.dtd")); }},
    {"an install at start", [](Installation& i) {
         i.writeFile(L"C:\\Downloads\\Neon.zip", makeZip({zipFile("desc.txt", "Neon\n")}));
         i.state.installArchive = L"C:\\Downloads\\Neon.zip";
         i.state.installRow = L"ic";
     }},
    {"a refused install at start", [](Installation& i) {
         i.writeFile(L"C:\\Downloads\\Bad.zip", "not a zip");
         i.state.installArchive = L"C:\\Downloads\\Bad.zip";
     }},
    {"a silent install replacing a pack", [](Installation& i) {
         i.state.silent = 1;
         i.host.desktop.answers = {MessageBoxAnswer::Yes};
         i.writeFile(L"C:\\Downloads\\Yellow.zip", makeZip({zipFile("desc.txt", "Yellow 2\nEmoticons\n")}));
         i.state.installArchive = L"C:\\Downloads\\Yellow.zip";
     }},
};

// What the window may send while the lists are read reaches nothing.
void sendWhileReading(Installation& run, const char* what) {
    const auto filesBefore = run.files();
    EXPECT_TRUE(run.controller->reading()) << what;
    run.controller->command(listId(PackKind::Skin), kSelectionChange);
    run.controller->command(previewId(PackKind::Sounds), 0);
    run.controller->filesDropped({L"C:\\Downloads\\Neon.zip"}, {listId(PackKind::Icons)});
    EXPECT_EQ(run.files(), filesBefore) << what;
    EXPECT_FALSE(run.controller->closed()) << what;
}

TEST(PreparationSplit, ReadingApartLeavesWhatThePreparationAtOnceLeaves) {
    for (const Case& c : kCases) {
        Installation atOnce(c.arrange);
        atOnce.controller->initialise();

        // Begun, then read, then finished.
        Installation apart(c.arrange);
        if (apart.controller->begin()) {
            sendWhileReading(apart, c.what);
            const AppState copy = apart.state;
            InstallationReading reading = MainController::read(apart.platform, apart.controller->clientView(), copy);
            apart.controller->finish(std::move(reading));
            EXPECT_FALSE(apart.controller->reading()) << c.what;
        }
        EXPECT_EQ(apart.outcome(), atOnce.outcome()) << c.what;

        // As the window runs it: the steps before the window, the reading
        // (whole before the window's own steps, as a fast reading is), then
        // the window's steps, and the rest.
        Installation early(c.arrange);
        std::optional<InstallationReading> reading;
        if (early.controller->beforeWindow()) {
            EXPECT_TRUE(early.view.windowShownCalls.empty()) << c.what;
            EXPECT_FALSE(early.controller->closed()) << c.what;
            const AppState copy = early.state;
            reading = MainController::read(early.platform, early.controller->clientView(), copy);
        }
        if (early.controller->begin()) {
            ASSERT_TRUE(reading) << c.what << ": begun without its reading";
            sendWhileReading(early, c.what);
            early.controller->finish(std::move(*reading));
        }
        EXPECT_EQ(early.outcome(), atOnce.outcome()) << c.what;
    }
}

// More icon packs than one slice holds.
void manyIconPacks(Installation& i) {
    for (int n = 0; n < 2100; ++n)
        i.writeFile(L"C:\\Trillian\\stixe\\icons\\Many" + std::to_wstring(n) + L"\\desc.txt",
                    "Many " + std::to_string(n) + "\n");
}

TEST(PreparationSplit, ListsPutInSlicesLeaveWhatTheyLeaveAtOnce) {
    const auto many = manyIconPacks;
    Installation atOnce(many);
    atOnce.controller->initialise();

    Installation sliced(many);
    sliced.view.fillsInSlices = true;
    ASSERT_TRUE(sliced.controller->begin());
    const AppState copy = sliced.state;
    sliced.controller->finish(MainController::read(sliced.platform, sliced.controller->clientView(), copy));
    // The first slice is in, the window answers before the next.
    EXPECT_TRUE(sliced.controller->reading());
    EXPECT_EQ(sliced.view.slicesLater, 1);
    const std::size_t icons = sliced.controller->catalogue().list(PackKind::Icons).entries().size();
    ASSERT_GT(icons, 2100u);
    EXPECT_LT(sliced.view.lists[PackKind::Icons].size(), icons);
    EXPECT_TRUE(sliced.view.panes.empty()) << "the pane follows once the lists are in";
    // A pick meanwhile is not taken: the selection is not made yet.
    sliced.controller->command(listId(PackKind::Icons), kSelectionChange);
    EXPECT_TRUE(sliced.view.selections.empty());
    for (int slice = 0; slice < 10 && sliced.controller->reading(); ++slice) sliced.controller->fillLists();
    EXPECT_FALSE(sliced.controller->reading());
    EXPECT_EQ(sliced.view.slicesLater, 1) << "two slices: the second was the last";
    EXPECT_EQ(sliced.view.lists[PackKind::Icons].size(), icons);
    EXPECT_EQ(sliced.outcome(), atOnce.outcome());
}

TEST(PreparationSplit, ASliceEndsOnceItHasTakenItsTime) {
    Installation atOnce(manyIconPacks);
    atOnce.controller->initialise();

    // Each look at the clock finds 5 ms gone: a slice of 25 ms puts a few
    // hundred entries, far fewer than a slice may hold.
    Installation timed(manyIconPacks);
    timed.view.fillsInSlices = true;
    ASSERT_TRUE(timed.controller->begin());
    const AppState copy = timed.state;
    const InstallationReading reading = MainController::read(timed.platform, timed.controller->clientView(), copy);
    timed.host.process.tickStepMilliseconds = 5;
    std::vector<std::size_t> slices;
    std::size_t before = 0;
    const auto entriesIn = [&timed] {
        std::size_t in = 0;
        for (const auto& list : timed.view.lists) in += list.second.size();
        return in;
    };
    timed.controller->finish(reading);
    for (int slice = 0; slice < 100 && timed.controller->reading(); ++slice) {
        slices.push_back(entriesIn() - before);
        before = entriesIn();
        timed.controller->fillLists();
    }
    EXPECT_FALSE(timed.controller->reading());
    ASSERT_GE(slices.size(), 4u);
    for (std::size_t n : slices) {
        EXPECT_GE(n, 100u);
        EXPECT_LE(n, 600u);
    }
    EXPECT_EQ(timed.outcome(), atOnce.outcome());
}

TEST(PreparationSplit, TheCallersTextShowsWhileReadingAndOnlyOnce) {
    Installation run([](Installation& i) { i.state.callerName = L"A%skin%B"; });
    ASSERT_TRUE(run.controller->begin());
    const std::wstring expected = L"A%skin%B\nwants to change skinpacks as shown";
    EXPECT_EQ(run.view.texts[control::kCallerMessage], expected);
    const AppState copy = run.state;
    run.controller->finish(MainController::read(run.platform, run.controller->clientView(), copy));
    EXPECT_EQ(run.view.texts[control::kCallerMessage], expected);
    EXPECT_FALSE(run.view.hidden[control::kCallerMessage]);
}

TEST(PreparationSplit, OkWhileReadingAppliesOnceTheListsAreRead) {
    Installation run([](Installation& i) { i.state.requestedEmoticons = L"yel"; });
    ASSERT_TRUE(run.controller->begin());
    const auto filesBefore = run.files();
    run.controller->command(control::kOk, 0);
    EXPECT_FALSE(run.controller->closed());
    EXPECT_EQ(run.files(), filesBefore);
    const AppState copy = run.state;
    run.controller->finish(MainController::read(run.platform, run.controller->clientView(), copy));
    EXPECT_TRUE(run.controller->closed());
    EXPECT_NE(run.files(), filesBefore);  // the switch was written
    EXPECT_EQ(run.state.exitCode, ExitCode::Done);
}

TEST(PreparationSplit, CancelOrCloseWhileReadingEndsTheRunWithNothingWritten) {
    for (bool byCancel : {true, false}) {
        Installation run([](Installation& i) {
            i.state.requestedSkin = L"Blue";
            i.state.requestedEmoticons = L"yel";
        });
        ASSERT_TRUE(run.controller->begin());
        const auto filesBefore = run.files();  // the add-on copy is made before the window shows
        const AppState copy = run.state;
        InstallationReading reading = MainController::read(run.platform, run.controller->clientView(), copy);
        if (byCancel) run.controller->command(control::kCancel, 0);
        else run.controller->close();
        EXPECT_TRUE(run.controller->closed());
        EXPECT_EQ(run.view.destroyed, 1);
        // The reading that ends after the close is dropped.
        run.controller->finish(std::move(reading));
        run.controller->command(control::kOk, 0);
        EXPECT_TRUE(run.view.lists.empty());
        EXPECT_TRUE(run.view.tooltipsCreatedWhenDestroyed.empty());
        EXPECT_TRUE(run.host.desktop.messageBoxes.empty());
        EXPECT_EQ(run.state.exitCode, ExitCode::Done);
        EXPECT_EQ(run.files(), filesBefore);
    }
}

// Counts the packs it is told of and stops the scan at a given one.
class StoppingProgress final : public ScanProgress {
public:
    explicit StoppingProgress(int stopAt) : stopAt_(stopAt) {}
    bool nextPack() override { return ++told != stopAt_; }
    int told = 0;

private:
    int stopAt_;
};

TEST(PreparationSplit, TheScanTellsOfEveryPackAndStopsWhereItIsAsked) {
    Installation run([](Installation&) {});
    run.state.clientVersion = FileVersion{3u << 16 | 1, 0};
    StoppingProgress never(-1);
    Catalogue whole;
    EXPECT_EQ(scanPacks(run.platform, run.state, whole, &never), std::optional<std::wstring>(L"Alice"));
    EXPECT_GE(never.told, 9);  // the nine packs, and whatever else lies in their folders
    EXPECT_EQ(whole.list(PackKind::Icons).entries().size(), 2u);
    EXPECT_EQ(whole.list(PackKind::Profile).entries().size(), 2u);

    StoppingProgress early(3);
    Catalogue part;
    EXPECT_EQ(scanPacks(run.platform, run.state, part, &early), std::nullopt);
    EXPECT_EQ(early.told, 3);
    std::size_t listed = 0;
    for (PackKind kind : kAllPackKinds) listed += part.list(kind).entries().size();
    EXPECT_LE(listed, 2u);
    EXPECT_TRUE(part.list(PackKind::Profile).entries().empty());
}

}  // namespace
}  // namespace swaplin::testing
