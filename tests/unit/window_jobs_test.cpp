// Work the window runs off its thread: a dropped archive's install, OK's
// switch and the restore, each a job that the test runs step by step, as
// the window's thread would meet it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "apply/apply_selection.h"
#include "apply/restore_original.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "support/zip_builder.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd
    pack sounds|Chimes|Chimes\nsounds\n
    pack icons|Flat|Flat\n
    pack interface|Slim|Slim\n
    pack skin|Whistler|Whistler\n
    dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n<!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n<!ENTITY ICONS SYSTEM "../../stixe/icons/Flat/main.xml">\n<!ENTITY INTERFACE SYSTEM "../../stixe/interface/Slim/main.xml">\n
    profile Alice|Alice|C:\Trillian\skins\Whistler\
    active 0
)";

// A job's progress as the window's thread sees it: each step it was told
// of, and the stop it answers from step `stopFrom` on once the window asked.
class SteppedProgress final : public WorkProgress {
public:
    SteppedProgress(const RecordingView& view, std::size_t stopFrom = SIZE_MAX) : view_(view), stopFrom_(stopFrom) {}
    bool advanced(std::uint64_t done, std::uint64_t total) override {
        steps.push_back({done, total});
        return !(view_.jobStopAsked && steps.size() > stopFrom_);
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> steps;

private:
    const RecordingView& view_;
    const std::size_t stopFrom_;
};

// Bytes that deflate packs but not to nothing.
std::string picture(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(((i * 2654435761u) >> 13 ^ seed) % 23);
    return bytes;
}

class WindowJobs : public HostFixture {
protected:
    WindowJobs() {
        install(kInstallation);
        runFromWorkFolder(state);
        host.desktop.windows.clear();
        view.jobsWait = true;
    }
    void start() {
        controller = std::make_unique<MainController>(platform, state, view);
        controller->initialise();
    }
    // An Icons pack of a few mebibytes, in three deflated files.
    std::wstring bigArchive(const std::wstring& name, const std::string& title) {
        const std::string bytes = makeZip({zipFile("desc.txt", title + "\n", true),
                                           zipFile("one.bmp", picture(3u << 20, 1), true),
                                           zipFile("two.bmp", picture(2u << 20, 2), true)});
        writeFile(L"C:\\Downloads\\" + name, bytes);
        return L"C:\\Downloads\\" + name;
    }
    std::wstring smallArchive(const std::wstring& name, const std::string& desc) {
        writeFile(L"C:\\Downloads\\" + name, makeZip({zipFile("desc.txt", desc)}));
        return L"C:\\Downloads\\" + name;
    }
    // What the icons folder holds, by name.
    std::vector<std::string> iconFolders() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(realPath(L"C:\\Trillian\\stixe\\icons")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dtd() { return readFile(L"C:\\Trillian\\stixe\\trillian.dtd"); }
    void drop(const std::wstring& archive) { controller->filesDropped({archive}, {3007, 2007}); }
    std::vector<std::wstring> boxTitles() {
        std::vector<std::wstring> titles;
        for (const auto& box : host.desktop.messageBoxes) titles.push_back(box.title);
        return titles;
    }

    AppState state;
    RecordingView view;
    std::unique_ptr<MainController> controller;
};

TEST_F(WindowJobs, ADropInstallsOffTheWindowsThreadWithItsFaceAndProgress) {
    start();
    const auto listed = view.lists[PackKind::Icons];
    drop(bigArchive(L"Big.zip", "Big"));
    ASSERT_TRUE(view.job);
    ASSERT_EQ(view.jobFaces.size(), 1u);
    EXPECT_EQ(view.jobFaces[0], (RecordingView::ShownJobFace{JobFace::Installing, L"Installing Big.zip..."}));
    EXPECT_TRUE(controller->working());
    // Meanwhile the window answers, but nothing it offers goes beside the job.
    controller->command(control::kOk, 0);
    controller->systemCommand(kRestoreMenuItem);
    EXPECT_EQ(view.destroyed, 0);
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    EXPECT_EQ(view.lists[PackKind::Icons], listed);

    SteppedProgress progress(view);
    view.runJob(platform, progress);
    // Told by bytes unpacked, never backwards, up to the pack's whole size.
    const std::uint64_t whole = 4 + (3u << 20) + (2u << 20);
    ASSERT_GE(progress.steps.size(), 5u);
    for (std::size_t i = 1; i < progress.steps.size(); ++i) {
        EXPECT_GE(progress.steps[i].first, progress.steps[i - 1].first) << i;
        EXPECT_LE(progress.steps[i].first, progress.steps[i].second) << i;
    }
    EXPECT_EQ(progress.steps.back(), std::make_pair(whole, whole));
    EXPECT_EQ(view.jobFaces.back(), RecordingView::ShownJobFace{});  // the face is gone
    EXPECT_FALSE(controller->working());
    EXPECT_EQ(view.lists[PackKind::Icons], (std::vector<std::wstring>{L"Big", L"Flat"}));
    EXPECT_EQ(view.texts[3007], L"&Icons found: Big");
    EXPECT_EQ(iconFolders(), (std::vector<std::string>{"Big", "Flat"}));
    // OK now switches, the window having waited for nothing.
    controller->command(control::kOk, 0);
    SteppedProgress switching(view);
    view.runJob(platform, switching);
    EXPECT_NE(dtd().find("../../stixe/icons/Big/main.xml"), std::string::npos);
    EXPECT_EQ(view.destroyed, 1);
}

TEST_F(WindowJobs, CancelAtEachStepLeavesNothingAndTheWindowOpen) {
    start();
    const auto listed = view.lists[PackKind::Icons];
    const std::wstring archive = bigArchive(L"Big.zip", "Big");
    // Cancel is pressed as the job starts and reaches it at step `step`; a
    // step past the last finds the pack installed, whole.
    for (std::size_t step = 0;; ++step) {
        SCOPED_TRACE(step);
        drop(archive);
        ASSERT_TRUE(view.job);
        controller->command(control::kCancel, 0);
        EXPECT_TRUE(view.jobStopAsked);
        SteppedProgress progress(view, step);
        view.runJob(platform, progress);
        EXPECT_FALSE(controller->working());
        EXPECT_EQ(view.destroyed, 0);
        EXPECT_TRUE(host.desktop.messageBoxes.empty());
        if (progress.steps.size() <= step) {
            // Never stopped: it ended as an install does.
            EXPECT_EQ(iconFolders(), (std::vector<std::string>{"Big", "Flat"}));
            EXPECT_GT(step, 5u);
            break;
        }
        EXPECT_EQ(progress.steps.size(), step + 1);  // no step after the stop
        EXPECT_EQ(iconFolders(), (std::vector<std::string>{"Flat"}));  // no temporary folder, no pack
        EXPECT_EQ(view.lists[PackKind::Icons], listed);
        EXPECT_EQ(state.status(PackKind::Icons), RowStatus::Unchanged);
    }
}

TEST_F(WindowJobs, TheCloseBoxDuringAnInstallStopsItThenCloses) {
    start();
    drop(bigArchive(L"Big.zip", "Big"));
    controller->closeAsked();
    EXPECT_TRUE(view.jobStopAsked);
    EXPECT_EQ(view.destroyed, 0);  // not before the job has ended
    SteppedProgress progress(view, 1);
    view.runJob(platform, progress);
    EXPECT_EQ(view.destroyed, 1);
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(iconFolders(), (std::vector<std::string>{"Flat"}));
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
}

TEST_F(WindowJobs, DropsDuringAnInstallWaitForItAndCancelLetsThemGo) {
    start();
    drop(smallArchive(L"A.zip", "Alpha\n"));
    writeFile(L"C:\\Downloads\\B.zip", "not a zip");
    controller->filesDropped({L"C:\\Downloads\\B.zip", smallArchive(L"C.zip", "Gamma\n")}, {2007});
    ASSERT_EQ(view.jobFaces.size(), 1u);  // one job at a time
    SteppedProgress first(view);
    view.runJob(platform, first);
    EXPECT_EQ(view.lists[PackKind::Icons], (std::vector<std::wstring>{L"Alpha", L"Flat"}));
    // The next starts once the first has ended, with its own face and box.
    ASSERT_TRUE(view.job);
    EXPECT_EQ(view.jobFaces.back().text, L"Installing B.zip...");
    SteppedProgress second(view);
    view.runJob(platform, second);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].text.rfind(L"Unable to install C:\\Downloads\\B.zip", 0), 0u);
    ASSERT_TRUE(view.job);
    EXPECT_EQ(view.jobFaces.back().text, L"Installing C.zip...");
    SteppedProgress third(view);
    view.runJob(platform, third);
    EXPECT_EQ(view.lists[PackKind::Icons], (std::vector<std::wstring>{L"Alpha", L"Flat", L"Gamma"}));
    EXPECT_FALSE(view.job);

    // Cancel stops the install running and lets those waiting go.
    drop(bigArchive(L"Big.zip", "Big"));
    drop(smallArchive(L"D.zip", "Delta\n"));
    controller->command(control::kCancel, 0);
    SteppedProgress stopped(view, 0);
    view.runJob(platform, stopped);
    EXPECT_FALSE(view.job);
    EXPECT_FALSE(controller->working());
    EXPECT_EQ(iconFolders(), (std::vector<std::string>{"A", "C", "Flat"}));
    EXPECT_EQ(view.destroyed, 0);
}

TEST_F(WindowJobs, TheReplaceQuestionComesDuringTheJobAndNoLeavesAllAsItWas) {
    start();
    host.desktop.answers = {MessageBoxAnswer::No};
    drop(smallArchive(L"Flat.zip", "Flat 2\n"));
    EXPECT_TRUE(host.desktop.messageBoxes.empty());  // asked by the job, not before it
    SteppedProgress progress(view);
    view.runJob(platform, progress);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(view.lists[PackKind::Icons], (std::vector<std::wstring>{L"Flat"}));
    EXPECT_EQ(iconFolders(), (std::vector<std::string>{"Flat"}));
    EXPECT_FALSE(controller->working());
}

// /install with the window: the install runs as a job while the lists wait
// for it; stopped, the window opens as without it.
class InstallAtStart : public WindowJobs, public ::testing::WithParamInterface<bool> {};

TEST_P(InstallAtStart, TheListsWaitForTheInstall) {
    const bool cancelled = GetParam();
    state.installArchive = bigArchive(L"Big.zip", "Big");
    state.installRow = L"icons";
    start();
    ASSERT_TRUE(view.job);
    EXPECT_EQ(view.jobFaces.back(), (RecordingView::ShownJobFace{JobFace::Installing, L"Installing Big.zip..."}));
    EXPECT_TRUE(controller->reading());
    EXPECT_TRUE(view.lists[PackKind::Icons].empty());
    if (cancelled) controller->command(control::kCancel, 0);
    SteppedProgress progress(view, 2);
    view.runJob(platform, progress);
    EXPECT_FALSE(controller->reading());
    EXPECT_EQ(view.destroyed, 0);
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    if (cancelled) {
        EXPECT_EQ(view.lists[PackKind::Icons], (std::vector<std::wstring>{L"Flat"}));
        EXPECT_EQ(iconFolders(), (std::vector<std::string>{"Flat"}));
        EXPECT_EQ(state.exitCode, ExitCode::InstallRefused);
    } else {
        EXPECT_EQ(view.lists[PackKind::Icons], (std::vector<std::wstring>{L"Big", L"Flat"}));
        EXPECT_EQ(view.selections[PackKind::Icons], 0);
        EXPECT_EQ(state.status(PackKind::Icons), RowStatus::Requested);
        EXPECT_EQ(state.exitCode, ExitCode::Done);
    }
}

INSTANTIATE_TEST_SUITE_P(RunOrCancelled, InstallAtStart, ::testing::Bool());

// OK's boxes come after the switch, in the order a switch on the window's
// own thread shows them: each failure, then the restart offer, then the
// close. The switch cannot be stopped, and the close box waits for it.
class SwitchJob : public WindowJobs, public ::testing::WithParamInterface<bool> {};

TEST_P(SwitchJob, BoxesInTheirOrderAfterTheFilesAreWritten) {
    view.jobsWait = GetParam();
    // A skin the DTD cannot name (a quote in its path) fails as not written;
    // the other rows switch.
    makeFolder(L"C:\\Trillian\\stixe\\icons\\Say \"Hi\"");
    writeFile(L"C:\\Trillian\\stixe\\icons\\Say \"Hi\"\\desc.txt", "Quoted\n");
    host.desktop.windows[L"trillian"] = 77;
    host.desktop.answers = {MessageBoxAnswer::Ok, MessageBoxAnswer::No};
    state.requestedIcons = L"Quoted";
    state.requestedInterface = L"Slim";
    start();
    const std::string before = dtd();
    controller->command(control::kOk, 0);
    if (GetParam()) {
        ASSERT_TRUE(view.job);
        EXPECT_EQ(view.jobFaces.back(), (RecordingView::ShownJobFace{JobFace::Writing, L"Switching..."}));
        EXPECT_EQ(dtd(), before);
        controller->command(control::kCancel, 0);  // not offered: nothing happens
        controller->closeAsked();
        EXPECT_EQ(view.jobStops, 0);
        EXPECT_EQ(view.destroyed, 0);
        EXPECT_TRUE(host.desktop.messageBoxes.empty());
        SteppedProgress progress(view);
        view.runJob(platform, progress);
    }
    EXPECT_NE(dtd(), before);
    EXPECT_EQ(boxTitles(), (std::vector<std::wstring>{L"Swaplin: Error", std::wstring(kRestartTitle)}));
    EXPECT_EQ(host.desktop.messageBoxes[1].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(state.exitCode, ExitCode::NotWritten);
    EXPECT_EQ(view.destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(OnTheWindowsThreadAndOffIt, SwitchJob, ::testing::Bool());

TEST_F(WindowJobs, TheRestoreIsAJobTooAndClosesAfterItsBox) {
    const std::string original = dtd();
    start();
    controller->command(control::kOk, 0);
    SteppedProgress switching(view);
    view.runJob(platform, switching);
    ASSERT_NE(dtd(), original);

    view.destroyed = 0;
    controller = std::make_unique<MainController>(platform, state, view);
    controller->initialise();
    host.desktop.messageBoxes.clear();
    host.desktop.answers = {MessageBoxAnswer::Yes, MessageBoxAnswer::Ok};
    EXPECT_TRUE(controller->systemCommand(kRestoreMenuItem));
    ASSERT_TRUE(view.job);
    EXPECT_EQ(view.jobFaces.back(), (RecordingView::ShownJobFace{JobFace::Writing, L"Restoring..."}));
    EXPECT_EQ(boxTitles(), std::vector<std::wstring>{std::wstring(kRestoredTitle)});  // the question alone
    EXPECT_NE(dtd(), original);
    controller->closeAsked();  // waits for the restore, which closes the window itself
    EXPECT_EQ(view.destroyed, 0);
    SteppedProgress restoring(view);
    view.runJob(platform, restoring);
    EXPECT_EQ(dtd(), original);
    EXPECT_EQ(boxTitles(), (std::vector<std::wstring>{std::wstring(kRestoredTitle), std::wstring(kRestoredTitle)}));
    EXPECT_EQ(view.destroyed, 1);
}

}  // namespace
}  // namespace swaplin::testing
