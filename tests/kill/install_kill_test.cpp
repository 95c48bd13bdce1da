// The install kill test: silent runs with /install of an icon pack of
// eighty files, killed with SIGKILL at random moments. After each kill the
// pack must be either not there at all or there whole (every file with its
// bytes), never listed half unpacked, nothing may lie outside the icons
// folder's pack and temporary folders, the DTD must be the one before the
// switch or the one after it, and the next install must finish the job and
// clear what the killed one left.
//
// With --window the runs are the window's: the archive dropped on the Icons
// row and OK pressed, each installed or switched by a job on a thread of
// its own while the window's thread waits, as the window runs them.
//
// With --look the archive is a look's: the same icon pack and a skin under
// their kinds' folders, and the look, installed with /look: each pack whole
// or absent, the look's file whole or absent, and no temporary folder after
// the next install.
//
//   install_kill_test [--runs N] [--seed S] [--window] [--look]
//
// Prints its counts; exits with 1 when a partial pack was found.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host_platform.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/host_fixture.h"
#include "support/installation.h"
#include "support/listed_rows.h"
#include "support/pe_image.h"
#include "support/recording_view.h"
#include "support/zip_builder.h"
#include "app/looks.h"
#include "ui/main_controller.h"

namespace {

using namespace swaplin;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using swaplin::testing::ChildEnd;
using swaplin::testing::slurp;

// The pack's files by their path inside the pack folder.
std::map<std::string, std::string> packFiles() {
    std::map<std::string, std::string> files;
    files["desc.txt"] = "Glass Icons\nClear icons\n";
    std::mt19937 random(7);
    for (int i = 0; i < 80; ++i) {
        std::string bytes;
        for (int k = 0; k < 6000; ++k) bytes += static_cast<char>('a' + random() % 20);
        files["img/set" + std::to_string(i % 10) + "/icon" + std::to_string(i) + ".png"] = bytes;
    }
    return files;
}

bool aLook = false;  // --look

// The look's archive's skin, and its look.
const std::map<std::string, std::string> kFrost = {{"desc.txt", "Frost\n"}, {"frost.bmp", std::string(20000, 'f')}};
Look glassyLook() {
    Look look;
    look.pack(PackKind::Icons) = L"Glass Icons";
    look.pack(PackKind::Skin) = L"Frost";
    return look;
}

void layOut(const std::string& root, const std::map<std::string, std::string>& pack) {
    swaplin::testing::InstallationBuilder(root + "/Trillian", L"C:\\Trillian")
        .apply("client 3.1.0.0\n"
               "pack icons|Flat|Flat\\n\n"
               "pack emoticons|Smileys|Smileys\\nEmoticons\\n\n"
               "dtd <!ENTITY ICONS SYSTEM \"../../stixe/icons/Flat/main.xml\">\\r\\n\n"
               "profile Alice|Alice|C:\\Trillian\\skins\\Whistler\\\n"
               "active 0\n");
    fs::create_directories(root + "/Trillian/addons/Swaplin");
    std::ofstream(root + "/Trillian/addons/Swaplin/swaplin.exe", std::ios::binary)
        << swaplin::testing::makePeImage({kProgramMajor, kProgramMinor, kProgramThird, kProgramFourth});
    std::vector<swaplin::testing::ZipItem> items;
    for (const auto& [name, bytes] : pack) {
        swaplin::testing::ZipItem item;
        item.name = "Glass/" + name;
        item.bytes = bytes;
        item.deflate = true;
        items.push_back(item);
    }
    fs::create_directories(root + "/Downloads");
    std::ofstream(root + "/Downloads/Glass.zip", std::ios::binary) << swaplin::testing::makeZip(items);
    // The look's archive: the look, the icon pack and the skin under their kinds' folders.
    std::vector<swaplin::testing::ZipItem> shared{swaplin::testing::zipFile("Glassy.ini", lookFileBytes(glassyLook()))};
    for (swaplin::testing::ZipItem item : items) {
        item.name = "stixe/icons/" + item.name;
        shared.push_back(item);
    }
    for (const auto& [name, bytes] : kFrost) shared.push_back(swaplin::testing::zipFile("skins/Frost/" + name, bytes, true));
    std::ofstream(root + "/Downloads/Shared.zip", std::ios::binary) << swaplin::testing::makeZip(shared);
    fs::create_directories(root + "/AppData");
}

// Where a run finds the archive, and the look's saving.
void aimAt(host::HostPlatform& host, AppState& state) {
    if (!aLook) return;
    host.process.environment[L"APPDATA"] = L"C:\\AppData";
    if (state.installArchive) state.installArchive = L"C:\\Downloads\\Shared.zip";
    state.installRow.reset();
    state.lookName = L"Glassy";
}

// The whole silent run with /install, as swaplin.exe does it; in a child process.
[[noreturn]] void silentInstall(const std::string& root) {
    host::HostPlatform host;
    AppState state;
    swaplin::testing::startAsAddOnCopy(host, state, root);
    state.silent = 1;
    state.installArchive = L"C:\\Downloads\\Glass.zip";
    state.installRow = L"icons";
    aimAt(host, state);
    swaplin::testing::RecordingView view;
    MainController controller(host.platform, state, view);
    controller.initialise();
    std::_Exit(controller.closed() && state.exitCode == ExitCode::Done ? 0 : 3);
}

// A job the window has started runs on a thread of its own; the window's
// thread runs its end once it is over.
void runJobOnItsThread(swaplin::testing::RecordingView& view, Platform& platform) {
    class Unstopped final : public WorkProgress {
    public:
        bool advanced(std::uint64_t, std::uint64_t) override { return true; }
    } progress;
    BackgroundJob job = std::move(view.job.value());
    view.job.reset();
    std::thread thread([&job, &platform, &progress] { job.work(platform, progress); });
    thread.join();
    job.done();
}

// The same install and switch through the window: the archive dropped on
// the Icons row, then OK; in a child process.
[[noreturn]] void windowInstall(const std::string& root) {
    host::HostPlatform host;
    AppState state;
    swaplin::testing::startAsAddOnCopy(host, state, root);
    aimAt(host, state);
    state.lookName.reset();  // the dropped look is chosen in the window
    swaplin::testing::RecordingView view;
    view.jobsWait = true;
    MainController controller(host.platform, state, view);
    controller.initialise();
    controller.filesDropped({aLook ? L"C:\\Downloads\\Shared.zip" : L"C:\\Downloads\\Glass.zip"},
                            {listId(PackKind::Icons)});
    if (!view.job) std::_Exit(4);
    runJobOnItsThread(view, host.platform);
    controller.command(control::kOk, 0);
    if (!view.job) std::_Exit(4);
    runJobOnItsThread(view, host.platform);
    std::_Exit(controller.closed() && state.exitCode == ExitCode::Done ? 0 : 3);
}

bool throughTheWindow = false;

// The install in a child, killed after `killAfter` unless it ends first;
// without a delay it runs to its end.
ChildEnd runInstall(const std::string& root, std::optional<std::chrono::microseconds> killAfter = std::nullopt) {
    return swaplin::testing::runChild([&] { throughTheWindow ? windowInstall(root) : silentInstall(root); },
                                      killAfter);
}

// Whether the Icons row lists the pack at its place, as the scan makes it.
bool iconsListGlass(const std::string& root) {
    host::HostPlatform host;
    host.files.mapDrive(L'C', root);
    return swaplin::testing::lists(swaplin::testing::listedRows(host.platform)[PackKind::Icons], L"Glass Icons",
                                   L"C:\\Trillian\\stixe\\icons\\Glass");
}

bool packIsWhole(const fs::path& folder, const std::map<std::string, std::string>& pack) {
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_directory()) continue;
        const std::string relative = entry.path().string().substr(folder.string().size() + 1);
        auto expected = pack.find(relative);
        if (expected == pack.end() || slurp(entry.path()) != expected->second) return false;
        ++files;
    }
    return files == pack.size();
}

bool isInstallFolder(const fs::path& path) { return path.filename().string().rfind(".SWi", 0) == 0; }

std::size_t leftoverFolders(const fs::path& icons) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(icons))
        if (isInstallFolder(entry.path())) ++count;
    return count;
}

// The files a killed install had written into its temporary folders.
std::size_t unpackedFiles(const fs::path& icons) {
    std::size_t count = 0;
    for (const auto& folder : fs::directory_iterator(icons))
        if (isInstallFolder(folder.path()))
            for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
                if (entry.is_regular_file()) ++count;
    return count;
}

// Where the kills landed: before the temporary folder was made, while
// unpacking (by the share of the files written), with every file written
// (reading them back, renaming), or after the rename.
struct KillSpread {
    int beforeFolder = 0;
    int unpacking[4] = {};  // 0-24 %, 25-49 %, 50-74 %, 75-99 % of the files written
    int allWritten = 0;
    int afterRename = 0;

    void add(bool packThere, bool folderLeft, std::size_t written, std::size_t files) {
        if (packThere) ++afterRename;
        else if (!folderLeft) ++beforeFolder;
        else if (written >= files) ++allWritten;
        else ++unpacking[written * 4 / files];
    }
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 100;
    unsigned seed = static_cast<unsigned>(std::random_device{}());
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--window") throughTheWindow = true;
        else if (option == "--look") aLook = true;
        else if (option == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
        else if (option == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    }
    char pattern[] = "/tmp/swaplin-install-kill-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    const auto pack = packFiles();
    layOut(root, pack);
    const fs::path icons = root + "/Trillian/stixe/icons", installed = icons / "Glass";
    const fs::path dtd = root + "/Trillian/stixe/trillian.dtd";
    const std::string dtdBefore = slurp(dtd);
    std::string dtdAfter;
    // A look's archive also brings a skin and a look, each whole or absent.
    const fs::path skin = root + "/Trillian/skins/Frost";
    const fs::path look = root + "/AppData/The Swaplin/Looks/Glassy.ini";
    const std::string lookBytes = lookFileBytes(glassyLook());
    auto clearInstalled = [&] {
        fs::remove_all(installed);
        fs::remove_all(skin);
        fs::remove(look);
    };
    auto restWhole = [&] { return !aLook || (packIsWhole(skin, kFrost) && slurp(look) == lookBytes); };

    std::vector<double> durations;
    for (int i = 0; i < 3; ++i) {
        clearInstalled();
        const auto start = Clock::now();
        if (runInstall(root).exitCode != 0 || !packIsWhole(installed, pack) || !restWhole()) {
            std::fprintf(stderr, "install_kill_test: an uninterrupted install failed\n");
            return 2;
        }
        durations.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        dtdAfter = slurp(dtd);
        std::ofstream(dtd, std::ios::binary | std::ios::trunc) << dtdBefore;
    }
    if (dtdAfter == dtdBefore) {
        std::fprintf(stderr, "install_kill_test: the install did not switch the DTD\n");
        return 2;
    }
    std::sort(durations.begin(), durations.end());
    const double runMicros = durations[durations.size() / 2];

    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(0.0, 1.1 * runMicros);
    int killed = 0, absent = 0, whole = 0, partial = 0, leftovers = 0, finished = 0;
    KillSpread spread;
    for (int run = 0; run < runs; ++run) {
        clearInstalled();
        const bool wasKilled =
            runInstall(root, std::chrono::microseconds(static_cast<long>(moment(random)))).killed;
        if (wasKilled) {
            ++killed;
            spread.add(fs::exists(installed), leftoverFolders(icons) > 0, unpackedFiles(icons), pack.size());
        }
        const bool isListed = iconsListGlass(root);
        bool bad = false;
        if (fs::exists(installed)) {
            if (packIsWhole(installed, pack) && isListed) ++whole;
            else bad = true, std::fprintf(stderr, "run %d: a partial pack under its name\n", run);
        } else if (isListed) {
            bad = true, std::fprintf(stderr, "run %d: a pack listed without its folder\n", run);
        } else {
            ++absent;
        }
        for (const auto& entry : fs::directory_iterator(icons)) {
            const std::string name = entry.path().filename().string();
            if (name != "Flat" && name != "Glass" && name.rfind(".SWi", 0) != 0)
                bad = true, std::fprintf(stderr, "run %d: %s left in the icons folder\n", run, name.c_str());
        }
        if (aLook) {
            if (fs::exists(skin) && !packIsWhole(skin, kFrost))
                bad = true, std::fprintf(stderr, "run %d: a partial skin under its name\n", run);
            if (fs::exists(look) && slurp(look) != lookBytes)
                bad = true, std::fprintf(stderr, "run %d: a torn look\n", run);
        }
        const std::string dtdNow = slurp(dtd);
        if (dtdNow != dtdBefore && dtdNow != dtdAfter)
            bad = true, std::fprintf(stderr, "run %d: the DTD is neither the one before nor the one after\n", run);
        std::ofstream(dtd, std::ios::binary | std::ios::trunc) << dtdBefore;
        if (leftoverFolders(icons) > 0) ++leftovers;
        // The next install finishes the job and clears what the killed one left.
        clearInstalled();
        if (runInstall(root).exitCode == 0 && packIsWhole(installed, pack) && restWhole() &&
            leftoverFolders(icons) == 0 && (!aLook || leftoverFolders(root + "/Trillian/skins") == 0))
            ++finished;
        else
            bad = true, std::fprintf(stderr, "run %d: the next install did not finish the job\n", run);
        if (bad) ++partial;
    }
    fs::remove_all(root);

    std::printf("install kill test%s%s: %d runs (seed %u, an install takes %.0f us, kills at 0 to %.0f us)\n",
                aLook ? " of a look's archive" : "", throughTheWindow ? " through the window's jobs" : "", runs, seed, runMicros, 1.1 * runMicros);
    std::printf("  killed before the end:          %d\n", killed);
    std::printf("  pack absent / whole:            %d / %d\n", absent, whole);
    std::printf("  runs that left a .SWi folder:   %d\n", leftovers);
    std::printf("  where the kills landed:\n");
    std::printf("    before the temporary folder:  %d\n", spread.beforeFolder);
    for (int quarter = 0; quarter < 4; ++quarter)
        std::printf("    unpacking, %2d-%2d %% written:   %d\n", quarter * 25, quarter * 25 + 24,
                    spread.unpacking[quarter]);
    std::printf("    all written, not yet named:   %d\n", spread.allWritten);
    std::printf("    after the rename:             %d\n", spread.afterRename);
    std::printf("  finished by the next install:   %d\n", finished);
    std::printf("  partial or stray:               %d\n", partial);
    return partial == 0 ? 0 : 1;
}
