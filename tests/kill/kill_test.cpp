// The kill test: a silent run on the host layer, with real files and a DTD
// of 1 MB, killed with SIGKILL at random moments, over and over. After each
// kill the DTD and the profile's trillian.ini must each be byte for byte the
// old or the new content, the restore copy absent or complete, the backup
// the earlier one or the old DTD (it is made as a second name of the DTD),
// and one more run must finish the job.
//
// With --look the run is a /savelook instead: the look's file must be absent,
// the old look or the new one, and nothing else changed.
//
//   kill_test [--runs N] [--seed S] [--look]
//
// Prints its counts; exits with 1 when any file was found damaged.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/host/host_platform.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/host_fixture.h"
#include "support/installation.h"
#include "support/pe_image.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"

namespace {

using namespace swaplin;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using swaplin::testing::runChild;
using swaplin::testing::slurp;
using swaplin::testing::slurpIfThere;

// A fresh file: a name that a killed run left as a second name of another
// file must not carry these bytes over to it.
void spit(const std::string& path, const std::string& bytes) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An installation with a DTD of about 1 MB: the pack entities among many
// other declarations and comments, as a large client file would have them.
void layOut(const std::string& root) {
    std::string dtd = "<?xml version=\"1.0\"?>\\r\\n<!-- Generated via Trillian Pro. -->\\r\\n";
    for (int i = 0; dtd.size() < 1024 * 1024; ++i) {
        dtd += "<!ENTITY % element" + std::to_string(i) + " SYSTEM \"../../stixe/elements/element" +
               std::to_string(i) + ".dtd\">%element" + std::to_string(i) + ";\\r\\n";
        if (i % 50 == 0) dtd += "<!-- section " + std::to_string(i) + "\\r\\n     of the elements -->\\r\\n";
        if (i == 3000) {
            dtd += "<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Smileys/main.xml\">\\r\\n"
                   "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Chimes/main.xml\">\\r\\n"
                   "<!ENTITY % stixeICONdtd SYSTEM \"../../stixe/icons/Flat/main.dtd\">\\r\\n%stixeICONdtd;\\r\\n"
                   "<!ENTITY ICONS SYSTEM \"../../stixe/icons/Flat/main.xml\">\\r\\n"
                   "<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/Slim/main.xml\">\\r\\n";
        }
    }
    swaplin::testing::InstallationBuilder(root + "/Trillian", L"C:\\Trillian")
        .apply("client 3.1.0.0\n"
               "pack emoticons|Smileys|Smileys\\nEmoticons\\n|main.dtd\n"
               "pack emoticons|Yellow|Yellow\\nEmoticons\\n|Settings.ini\n"
               "pack sounds|Chimes|Chimes\\nsounds\\n\n"
               "pack sounds|Birds|Birds\\nsounds\\n|main.dtd\n"
               "pack icons|Flat|Flat\\n|main.dtd\n"
               "pack icons|Neon|Neon\\n|main.dtd\n"
               "pack interface|Slim|Slim\\n\n"
               "pack skin|Whistler|Whistler\\n\n"
               "pack skin|Bluebird|Bluebird\\n\n"
               "dtd " + dtd + "\n"
               "profile Alice|Alice|C:\\Trillian\\skins\\Whistler\\\n"
               "active 0\n");
    // The profile holds more than its skin: all of it must survive.
    std::string settings = "[General]\r\nskin=C:\\Trillian\\skins\\Whistler\\\r\n";
    for (int i = 0; i < 200; ++i) settings += "setting" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    settings += "[Sound]\r\nmute=0\r\n";
    spit(root + "/Trillian/users/Alice/trillian.ini", settings);
    // The running program, where the add-on copy would be: nothing to copy.
    std::filesystem::create_directories(root + "/Trillian/addons/Swaplin");
    spit(root + "/Trillian/addons/Swaplin/swaplin.exe",
         swaplin::testing::makePeImage({kProgramMajor, kProgramMinor, kProgramThird, kProgramFourth}));
}

bool savesALook = false;  // --look

// The whole silent run, as swaplin.exe does it; in a child process.
[[noreturn]] void silentRun(const std::string& root) {
    host::HostPlatform host;
    AppState state;
    swaplin::testing::startAsAddOnCopy(host, state, root);
    if (savesALook) {
        // /savelook Night: the client's current packs, into C:\AppData's looks.
        host.process.environment[L"APPDATA"] = L"C:\\AppData";
        state.saveLookName = L"Night";
        state.noUpdate = 1;
    } else {
        state.silent = 1;
        state.requestedEmoticons = L"Yellow";
        state.requestedSounds = L"Birds";
        state.requestedIcons = L"Neon";
        state.requestedSkin = L"Bluebird";
    }
    swaplin::testing::RecordingView view;
    MainController controller(host.platform, state, view);
    controller.initialise();
    std::_Exit(controller.closed() && state.exitCode == ExitCode::Done ? 0 : 3);
}

// Runs the silent run in a child, killed after `delay` unless it ends first.
// True when the kill came before the child ended.
bool runKilledAfter(const std::string& root, std::chrono::microseconds delay) {
    return runChild([&] { silentRun(root); }, delay).killed;
}

bool finishes(const std::string& root) { return runChild([&] { silentRun(root); }).exitCode == 0; }

struct Paths {
    std::string dtd, restore, backup, ini, stixe;
};

void removeLeftovers(const Paths& paths) {
    fs::remove(paths.restore);
    for (const auto& entry : fs::directory_iterator(paths.stixe))
        if (entry.path().filename().string().rfind("SWt", 0) == 0) fs::remove(entry.path());
}

// /savelook runs killed at random moments: the look is absent (where it was),
// the old one or the new one, and the client's files are as they were.
int lookKills(const std::string& root, int runs, unsigned seed) {
    const std::string trillian = root + "/Trillian";
    const std::string looks = root + "/AppData/The Swaplin/Looks";
    const std::string look = looks + "/Night.ini";
    fs::create_directories(root + "/AppData");
    const std::string dtd = slurp(trillian + "/stixe/trillian.dtd"), ini = slurp(trillian + "/users/Alice/trillian.ini");
    const char oldBytes[] = "\xFF\xFE[\0S\0w\0a\0p\0l\0i\0n\0]\0\r\0\n\0";
    const std::string oldLook(oldBytes, sizeof oldBytes - 1);

    std::vector<double> durations;
    std::string newLook;
    for (int i = 0; i < 5; ++i) {
        fs::remove_all(root + "/AppData/The Swaplin");
        auto start = Clock::now();
        if (!finishes(root)) {
            std::fprintf(stderr, "kill_test: an uninterrupted /savelook failed\n");
            return 2;
        }
        durations.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        newLook = slurp(look);
    }
    std::sort(durations.begin(), durations.end());
    const double runMicros = durations[durations.size() / 2];

    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(0.0, 1.1 * runMicros);
    int killed = 0, absent = 0, old = 0, fresh = 0, damaged = 0, finished = 0;
    for (int run = 0; run < runs; ++run) {
        // Every other run finds the look saved before, as a replacing save does.
        fs::remove_all(root + "/AppData/The Swaplin");
        if (run % 2 == 1) {
            fs::create_directories(looks);
            spit(look, oldLook);
        }
        if (runKilledAfter(root, std::chrono::microseconds(static_cast<long>(moment(random))))) ++killed;
        const std::optional<std::string> found = slurpIfThere(look);
        bool bad = false;
        if (!found && run % 2 == 0) ++absent;
        else if (found == oldLook && run % 2 == 1) ++old;
        else if (found == newLook) ++fresh;
        else bad = true, std::fprintf(stderr, "run %d: the look is damaged or gone\n", run);
        if (slurp(trillian + "/stixe/trillian.dtd") != dtd || slurp(trillian + "/users/Alice/trillian.ini") != ini)
            bad = true, std::fprintf(stderr, "run %d: /savelook changed the client's files\n", run);
        if (finishes(root) && slurpIfThere(look) == newLook) ++finished;
        else bad = true, std::fprintf(stderr, "run %d: the next /savelook did not save the look\n", run);
        if (bad) ++damaged;
    }
    fs::remove_all(root);
    std::printf("kill test, /savelook: %d runs (seed %u, a run takes %.0f us, kills at 0 to %.0f us)\n", runs, seed,
                runMicros, 1.1 * runMicros);
    std::printf("  killed before the end:        %d\n", killed);
    std::printf("  look absent / old / new:      %d / %d / %d\n", absent, old, fresh);
    std::printf("  finished by one more run:     %d\n", finished);
    std::printf("  damaged:                      %d\n", damaged);
    return damaged == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 300;
    unsigned seed = static_cast<unsigned>(std::random_device{}());
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--look") savesALook = true;
        else if (option == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
        else if (option == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    }
    char pattern[] = "/tmp/swaplin-kill-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    layOut(root);
    if (savesALook) return lookKills(root, runs, seed);
    const std::string trillian = root + "/Trillian";
    const Paths paths{trillian + "/stixe/trillian.dtd", trillian + "/stixe/trillian.dtd.SWrestore",
                      trillian + "/stixe/trillian.dtd.bak", trillian + "/users/Alice/trillian.ini",
                      trillian + "/stixe"};
    const std::string oldDtd = slurp(paths.dtd), oldIni = slurp(paths.ini);
    const std::string earlierBackup = "<!-- the backup of an earlier switch -->\r\n";

    // The new content, from one run to the end; it also times the run.
    std::vector<double> durations;
    std::string newDtd, newIni;
    for (int i = 0; i < 5; ++i) {
        spit(paths.dtd, oldDtd);
        spit(paths.ini, oldIni);
        removeLeftovers(paths);
        auto start = Clock::now();
        if (!finishes(root)) {
            std::fprintf(stderr, "kill_test: an uninterrupted run failed\n");
            return 2;
        }
        durations.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        newDtd = slurp(paths.dtd);
        newIni = slurp(paths.ini);
    }
    std::sort(durations.begin(), durations.end());
    const double runMicros = durations[durations.size() / 2];
    if (newDtd == oldDtd || newIni == oldIni) {
        std::fprintf(stderr, "kill_test: the run changes nothing to kill it over\n");
        return 2;
    }

    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(0.0, 1.1 * runMicros);
    int killed = 0, dtdOld = 0, dtdNew = 0, iniOld = 0, iniNew = 0, restoreAbsent = 0, restoreComplete = 0;
    int backupEarlier = 0, backupOld = 0, damaged = 0, finished = 0;
    for (int run = 0; run < runs; ++run) {
        spit(paths.dtd, oldDtd);
        spit(paths.ini, oldIni);
        // Every other run finds a restore copy from an earlier run, as all but the first do.
        removeLeftovers(paths);
        spit(paths.backup, earlierBackup);
        if (run % 2 == 1) spit(paths.restore, oldDtd);
        if (runKilledAfter(root, std::chrono::microseconds(static_cast<long>(moment(random))))) ++killed;

        const std::string dtd = slurp(paths.dtd), ini = slurp(paths.ini);
        const std::optional<std::string> restore = slurpIfThere(paths.restore), backup = slurpIfThere(paths.backup);
        bool bad = false;
        if (dtd == oldDtd) ++dtdOld;
        else if (dtd == newDtd) ++dtdNew;
        else bad = true, std::fprintf(stderr, "run %d: the DTD is damaged (%zu bytes)\n", run, dtd.size());
        if (ini == oldIni) ++iniOld;
        else if (ini == newIni) ++iniNew;
        else bad = true, std::fprintf(stderr, "run %d: trillian.ini is damaged (%zu bytes)\n", run, ini.size());
        if (!restore) ++restoreAbsent;
        else if (*restore == oldDtd) ++restoreComplete;
        else bad = true, std::fprintf(stderr, "run %d: the restore copy is damaged (%zu bytes)\n", run, restore->size());
        if (backup == earlierBackup) ++backupEarlier;
        else if (backup == oldDtd) ++backupOld;
        else bad = true, std::fprintf(stderr, "run %d: the backup is missing or damaged (%zu bytes)\n", run,
                                      backup.value_or(std::string()).size());

        // One more run finishes the job.
        if (finishes(root) && slurp(paths.dtd) == newDtd && slurp(paths.ini) == newIni &&
            slurpIfThere(paths.restore) == oldDtd)
            ++finished;
        else
            bad = true, std::fprintf(stderr, "run %d: the next run did not finish the job\n", run);
        if (bad) ++damaged;
    }
    fs::remove_all(root);

    std::printf("kill test: %d runs (seed %u, a run takes %.0f us, kills at 0 to %.0f us)\n", runs, seed, runMicros,
                1.1 * runMicros);
    std::printf("  killed before the end:        %d\n", killed);
    std::printf("  trillian.dtd old / new:       %d / %d\n", dtdOld, dtdNew);
    std::printf("  trillian.ini old / new:       %d / %d\n", iniOld, iniNew);
    std::printf("  restore copy absent / whole:  %d / %d\n", restoreAbsent, restoreComplete);
    std::printf("  backup earlier / old DTD:     %d / %d\n", backupEarlier, backupOld);
    std::printf("  finished by one more run:     %d\n", finished);
    std::printf("  damaged:                      %d\n", damaged);
    return damaged == 0 ? 0 : 1;
}
