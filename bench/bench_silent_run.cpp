// Benchmark, not a test: a whole silent run on the host layer against the
// floor of the work it cannot avoid (listing the pack folders, reading the
// first two lines of every desc.txt, and one flushed write swapped into
// place of a file of the DTD's size and one of the profile file), for
// installations of 200, 2,000 and 20,000 packs with a DTD of realistic size.
// Prints times, processor time and peak memory.
//
//   swaplin_bench                        the table
//   swaplin_bench PACKS ROUNDS PART      one part (prepare, run or floor)
//                                        repeated, for a profiler
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/host_platform.h"
#include "support/host_fixture.h"
#include "support/installation.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"
#include "ui/windowless_run.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace swaplin;

// Spreads the packs over the four pack folders and the skins, as a large
// collection would be.
void layOut(const std::string& root, int packs) {
    swaplin::testing::InstallationBuilder builder(root, L"C:\\Trillian");
    std::string lines = "client 3.1.0.0\n";
    const char* kinds[] = {"emoticons", "sounds", "icons", "interface", "skin"};
    for (int i = 0; i < packs; ++i) {
        const std::string kind = kinds[i % 5];
        const std::string name = "Pack" + std::to_string(i);
        std::string second = kind == "emoticons" ? "Emoticons" : kind == "sounds" ? "Sounds" : "A pack of " + kind;
        lines += "pack " + kind + "|" + name + "|" + name + " " + kind + "\\n" + second + "\\nmore text\\n";
        lines += i % 7 == 0 ? "|main.dtd\n" : "\n";
    }
    // A DTD of realistic size: the pack entities among a few hundred other declarations.
    std::string dtd = "<!-- Generated via Trillian Pro. -->\\r\\n";
    for (int i = 0; i < 300; ++i)
        dtd += "<!ENTITY % element" + std::to_string(i) + " SYSTEM \"../../stixe/elements/e" + std::to_string(i) +
               ".dtd\">%element" + std::to_string(i) + ";\\r\\n";
    dtd += "<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Pack0/main.xml\">\\r\\n"
           "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Pack1/main.xml\">\\r\\n"
           "<!ENTITY ICONS SYSTEM \"../../stixe/icons/Pack2/main.xml\">\\r\\n"
           "<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/Pack3/main.xml\">\\r\\n";
    lines += "dtd " + dtd + "\n";
    lines += "profile Alice|Alice|C:\\Trillian\\skins\\Pack4\\\nprofile Bob\nactive 0\n";
    builder.apply(lines);
    // The program runs as a skin would start it: as the add-on copy itself.
    builder.file("addons/Swaplin/swaplin.exe",
                 swaplin::testing::makePeImage({kProgramMajor, kProgramMinor, kProgramThird, kProgramFourth}));
}

// The whole silent run (preparation and apply), or with `apply` false the
// preparation alone (the window's initialisation of an interactive run).
double silentRun(const std::string& drive, bool apply = true) {
    host::HostPlatform host;
    AppState state;
    swaplin::testing::startAsAddOnCopy(host, state, drive);
    state.silent = apply ? 1 : 0;
    state.requestedEmoticons = L"Pack5 ";
    state.requestedSkin = L"Pack9 ";
    auto start = Clock::now();
    if (apply) {
        // As swaplin.exe runs it: no window behind the dialog's logic.
        runWithoutWindow(host.platform, state);
    } else {
        swaplin::testing::RecordingView view;
        MainController controller(host.platform, state, view);
        controller.initialise();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (apply && state.exitCode != ExitCode::Done) std::fprintf(stderr, "the silent run failed\n");
    return seconds;
}

// A file's bytes written beside it, flushed and renamed over it: what no
// safe replacement can do without.
void flushedReplace(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".floor";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        std::fprintf(stderr, "the floor's write failed\n");
    ::close(fd);
    std::rename(temporary.c_str(), path.c_str());
}

std::string contentOf(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

// The floor: list the folders, read two lines of every desc.txt, replace a
// file of the DTD's size and one of the profile's size with flushed writes.
double floorRun(const std::string& installation, std::size_t& packsSeen) {
    const std::string dtdBytes = contentOf(installation + "/stixe/trillian.dtd");
    const std::string profileBytes = contentOf(installation + "/users/Alice/trillian.ini");
    auto start = Clock::now();
    packsSeen = 0;
    for (const char* folder : {"/stixe/plugins", "/stixe/icons", "/stixe/interface", "/skins"}) {
        const std::string path = installation + folder;
        DIR* dir = ::opendir(path.c_str());
        if (!dir) continue;
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::FILE* desc = std::fopen((path + "/" + entry->d_name + "/desc.txt").c_str(), "r");
            if (!desc) continue;
            char line[256];
            if (std::fgets(line, sizeof line, desc) && std::fgets(line, sizeof line, desc)) ++packsSeen;
            std::fclose(desc);
        }
        ::closedir(dir);
    }
    flushedReplace(installation + "/floor-dtd", dtdBytes);
    flushedReplace(installation + "/floor-profile", profileBytes);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The process's processor time so far, in user mode and in the system.
struct Cpu {
    double user = 0, system = 0;
};
Cpu cpuNow() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return {usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6, usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6};
}

long peakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/swaplin-bench-XXXXXX";
    const std::string drive = ::mkdtemp(pattern);
    if (argc == 4) {  // swaplin_bench PACKS ROUNDS prepare|run|floor: one part repeated, for a profiler
        const int packs = std::atoi(argv[1]), rounds = std::atoi(argv[2]);
        const std::string part = argv[3];
        layOut(drive + "/Trillian", packs);
        std::size_t seen = 0;
        double total = 0;
        for (int i = 0; i < rounds; ++i)
            total += part == "floor" ? floorRun(drive + "/Trillian", seen) : silentRun(drive, part == "run");
        std::printf("%s at %d packs: %.2f ms a round\n", part.c_str(), packs, total * 1000 / rounds);
        std::filesystem::remove_all(drive);
        return 0;
    }
    // The parts take turns, round after round, after one untimed round, so
    // that a machine that slows down or speeds up meets all of them alike;
    // medians, and the best rounds beside them.
    std::printf("%8s %14s %14s %14s %8s %12s %16s\n", "packs", "silent run ms", "prepare ms", "floor ms", "ratio",
                "best ratio", "peak memory KiB");
    double previous = 0;
    for (int packs : {200, 2000, 20000}) {
        std::filesystem::remove_all(drive + "/Trillian");
        layOut(drive + "/Trillian", packs);
        std::size_t seen = 0;
        const int rounds = packs < 20000 ? 21 : 9;
        std::vector<double> floors, prepares, runs, floorUser, floorSystem, runUser, runSystem;
        for (int round = 0; round <= rounds; ++round) {
            const Cpu beforeFloor = cpuNow();
            const double floor = floorRun(drive + "/Trillian", seen);
            const Cpu beforeRun = cpuNow();
            const double run = silentRun(drive);
            const Cpu afterRun = cpuNow();
            const double prepare = silentRun(drive, false);
            if (round == 0) continue;
            floors.push_back(floor);
            runs.push_back(run);
            prepares.push_back(prepare);
            floorUser.push_back(beforeRun.user - beforeFloor.user);
            floorSystem.push_back(beforeRun.system - beforeFloor.system);
            runUser.push_back(afterRun.user - beforeRun.user);
            runSystem.push_back(afterRun.system - beforeRun.system);
        }
        const double floor = median(floors), run = median(runs), prepare = median(prepares);
        const double bestRatio = *std::min_element(runs.begin(), runs.end()) / *std::min_element(floors.begin(), floors.end());
        std::printf("%8d %14.2f %14.2f %14.2f %8.2f %12.2f %16ld\n", packs, run * 1000, prepare * 1000, floor * 1000,
                    run / floor, bestRatio, peakKilobytes());
        // Where the time goes: processor time in the program and in the
        // system (counted at the kernel's tick, so only the larger sizes say
        // much); the rest of a round is waiting, for the disk mostly.
        std::printf("%8s processor ms: silent run %.2f user + %.2f system, floor %.2f user + %.2f system\n", "",
                    median(runUser) * 1000, median(runSystem) * 1000, median(floorUser) * 1000,
                    median(floorSystem) * 1000);
        if (previous > 0) std::printf("%8s growth from the previous size: x%.1f for x10 packs\n", "", run / previous);
        previous = run;
    }
    std::filesystem::remove_all(drive);
    return 0;
}
