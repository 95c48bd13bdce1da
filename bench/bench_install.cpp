// Benchmark, not a test: installing a pack from a large archive on the host
// layer, side by side with `unzip -q` of the same archive into a folder on
// the same disk. Two archives, made with `zip` (its default level): one
// pack of a desc.txt and one 200 MiB file, and one pack of a desc.txt and
// 2,000 files of 100 KiB, for the cost of each file. Their bytes are words
// drawn at random from a made-up vocabulary: text that packs to about half,
// not a run of one byte. Rounds take turns (the two alternate which goes
// first) after one untimed round; the medians of the whole install, of
// `unzip -q`, their ratio, processor time and peak memory are printed
// against the goal of an install within 1.2 times `unzip -q`.
//
//   swaplin_install_bench [ROUNDS]              the table (5 rounds)
//   swaplin_install_bench ROUNDS one|many       the install of one archive
//                                               alone, repeated, for a profiler
//
// Everything lives in a temporary folder under $TMPDIR (or /tmp), removed
// at the end. Each install and each unzip starts with the disk caught up
// (sync, not timed): neither pays for the writes of the one before it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/pack_install.h"
#include "platform/host/host_platform.h"
#include "support/installation.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace swaplin;
namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1024 * 1024;

// The bench's temporary folder, removed however the bench ends.
std::string temporaryRoot;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "swaplin_install_bench: %s\n", what.c_str());
    if (!temporaryRoot.empty()) fs::remove_all(temporaryRoot);
    std::exit(1);
}

// ---- the archives' bytes ----

// Words drawn from a vocabulary of 4,096 made-up words of 2 to 9 letters,
// 12 to a line, by a fixed-seed xorshift: the same bytes on every run.
class Words {
public:
    Words() {
        for (int i = 0; i < 4096; ++i) {
            std::string word;
            const int letters = 2 + static_cast<int>(next() % 8);
            for (int j = 0; j < letters; ++j) word += static_cast<char>('a' + next() % 26);
            vocabulary_.push_back(word);
        }
    }
    // Writes exactly `size` bytes of words to a new file.
    void writeFile(const std::string& path, std::uint64_t size) {
        std::ofstream out(path, std::ios::binary);
        std::string chunk;
        for (std::uint64_t done = 0; done < size;) {
            chunk.clear();
            while (chunk.size() < kMiB) {
                for (int i = 0; i < 12; ++i) chunk += vocabulary_[next() % 4096] + (i < 11 ? " " : "\n");
            }
            const std::uint64_t n = std::min<std::uint64_t>(chunk.size(), size - done);
            out.write(chunk.data(), static_cast<std::streamsize>(n));
            done += n;
        }
        if (!out) fail("cannot write " + path);
    }

private:
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return (state_ * 0x2545F4914F6CDD1Dull) >> 32;
    }
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
    std::vector<std::string> vocabulary_;
};

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) fail("failed: " + command);
}

struct Archive {
    const char* name;      // of the variant, and of the .zip
    const char* what;      // what it holds, for the table's head
    std::wstring path;     // on drive C:
    std::string realPath;
    std::uint64_t unpackedBytes = 0;
    std::size_t files = 0;
};

// Lays the pack's files out in a folder of its own, zips them (desc.txt at
// the archive's root: the pack takes the archive's name) and removes the folder.
void makeArchive(Words& words, const std::string& staging, Archive& archive, int files, std::uint64_t fileBytes) {
    const std::string folder = staging + "/" + archive.name;
    fs::create_directories(folder + "/files");
    std::ofstream(folder + "/desc.txt", std::ios::binary) << archive.name << " bench pack\r\nA pack of words\r\n";
    archive.unpackedBytes = fs::file_size(folder + "/desc.txt");
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, files == 1 ? "words.txt" : "words%04d.txt", i);
        words.writeFile(folder + "/files/" + name, fileBytes);
        archive.unpackedBytes += fileBytes;
    }
    archive.files = static_cast<std::size_t>(files) + 1;
    run("cd '" + folder + "' && zip -q -r -X '" + archive.realPath + "' desc.txt files");
    fs::remove_all(folder);
}

// ---- one install, one unzip ----

struct Sample {
    double seconds = 0;
    double userSeconds = 0, systemSeconds = 0;
    long peakKiB = 0;
};

double secondsOf(const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; }

// The process's resident peak since the last reset (Linux's VmHWM); 0 where
// the system does not say.
long residentPeakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}
void resetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// installPack whole, as a drop on the Icons row does it, on a host platform
// whose drive C: is `drive`; the installed pack is removed afterwards.
Sample install(const std::string& drive, const Archive& archive) {
    host::HostPlatform host;
    host.files.mapDrive(L'C', drive);
    host.files.setWindowsDirectory(L"C:\\windows");
    host.files.setCurrentDirectoryUnchecked(L"C:\\");
    ::sync();
    resetResidentPeak();
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = Clock::now();
    const auto result = installPack(host.platform, L"C:\\Trillian", InstallRequest{archive.path, PackKind::Icons, false});
    Sample sample;
    sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::getrusage(RUSAGE_SELF, &after);
    sample.userSeconds = secondsOf(after.ru_utime) - secondsOf(before.ru_utime);
    sample.systemSeconds = secondsOf(after.ru_stime) - secondsOf(before.ru_stime);
    sample.peakKiB = residentPeakKiB();
    if (!result) fail("the install failed: " + host::toUtf8(result.failure().message));
    if (!*result) fail("the install did nothing");
    fs::remove_all(host.files.resolve((*result)->path));
    return sample;
}

// `unzip -q` of the archive into a new folder; the time of a sync after it
// as well, and the folder removed afterwards.
Sample unzip(const std::string& drive, const Archive& archive, double& syncSeconds) {
    const std::string target = drive + "/unzipped";
    ::sync();
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("unzip", "unzip", "-q", archive.realPath.c_str(), "-d", target.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("unzip -q failed");
    Sample sample;
    sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sample.userSeconds = secondsOf(usage.ru_utime);
    sample.systemSeconds = secondsOf(usage.ru_stime);
    sample.peakKiB = usage.ru_maxrss;
    const auto syncStart = Clock::now();
    ::sync();
    syncSeconds = std::chrono::duration<double>(Clock::now() - syncStart).count();
    fs::remove_all(target);
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <class Field>
double medianOf(const std::vector<Sample>& samples, Field field) {
    std::vector<double> values;
    for (const Sample& sample : samples) values.push_back(field(sample));
    return median(values);
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/swaplin-install-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) fail("cannot make a temporary folder");
    const std::string root = temporaryRoot = pattern, drive = root + "/c";
    fs::create_directories(drive + "/windows");
    fs::create_directories(drive + "/Downloads");
    swaplin::testing::InstallationBuilder(drive + "/Trillian", L"C:\\Trillian").apply("client 3.1.0.0\n");

    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string only = argc >= 3 ? argv[2] : "";
    Archive archives[] = {
        {"One", "a desc.txt and one file of 200 MiB", L"C:\\Downloads\\One.zip", drive + "/Downloads/One.zip"},
        {"Many", "a desc.txt and 2,000 files of 100 KiB", L"C:\\Downloads\\Many.zip", drive + "/Downloads/Many.zip"},
    };
    Words words;
    if (only.empty() || only == "one") makeArchive(words, root, archives[0], 1, 200 * kMiB);
    if (only.empty() || only == "many") makeArchive(words, root, archives[1], 2000, 100 * 1024);

    if (!only.empty()) {  // one archive's install alone, for a profiler
        const Archive& archive = archives[only == "one" ? 0 : 1];
        double total = 0;
        for (int i = 0; i < rounds; ++i) total += install(drive, archive).seconds;
        std::printf("install of %s: %.1f ms a round\n", archive.name, total * 1000 / rounds);
        fs::remove_all(root);
        return 0;
    }

    std::printf("Bytes: words of 2 to 9 letters drawn at random from a made-up vocabulary of 4,096, 12 to a line;\n"
                "archives made by zip -q -r -X at its default level, read from the page cache.\n");
    for (const Archive& archive : archives)
        std::printf("  %-5s %s: %zu files, %.1f MiB unpacked, %.1f MiB archive (%.0f%%)\n", archive.name,
                    archive.what, archive.files, archive.unpackedBytes / double(kMiB),
                    fs::file_size(archive.realPath) / double(kMiB),
                    100.0 * fs::file_size(archive.realPath) / archive.unpackedBytes);
    std::printf("%d rounds after one untimed, interleaved; medians, and the ratio of the best rounds. Processor time\n"
                "user + system; peak resident memory, the largest of the rounds. unzip -q does not flush its files,\n"
                "the install flushes each one: \"+sync\" is unzip -q and a sync timed right after it.\n\n",
                rounds);
    std::printf("%-5s %11s %11s %7s %7s %11s %17s %17s %10s %10s\n", "pack", "install ms", "unzip -q ms", "ratio",
                "best", "+sync ms", "install cpu ms", "unzip cpu ms", "peak MiB", "unzip peak");
    bool met = true;
    for (const Archive& archive : archives) {
        std::vector<Sample> installs, unzips;
        std::vector<double> unzipsSynced;
        for (int round = 0; round <= rounds; ++round) {
            Sample installed, unzipped;
            double syncSeconds = 0;
            if (round % 2) {
                installed = install(drive, archive);
                unzipped = unzip(drive, archive, syncSeconds);
            } else {
                unzipped = unzip(drive, archive, syncSeconds);
                installed = install(drive, archive);
            }
            if (round == 0) continue;
            installs.push_back(installed);
            unzips.push_back(unzipped);
            unzipsSynced.push_back(unzipped.seconds + syncSeconds);
        }
        const auto seconds = [](const Sample& s) { return s.seconds; };
        const double installMedian = medianOf(installs, seconds), unzipMedian = medianOf(unzips, seconds);
        double bestInstall = installs[0].seconds, bestUnzip = unzips[0].seconds;
        for (std::size_t i = 0; i < installs.size(); ++i) {
            bestInstall = std::min(bestInstall, installs[i].seconds);
            bestUnzip = std::min(bestUnzip, unzips[i].seconds);
        }
        const auto cpu = [](const std::vector<Sample>& samples) {
            char text[32];
            std::snprintf(text, sizeof text, "%.0f + %.0f", medianOf(samples, [](const Sample& s) { return s.userSeconds; }) * 1000,
                          medianOf(samples, [](const Sample& s) { return s.systemSeconds; }) * 1000);
            return std::string(text);
        };
        const auto peak = [](const std::vector<Sample>& samples) {
            long most = 0;
            for (const Sample& s : samples) most = std::max(most, s.peakKiB);
            return most / 1024.0;
        };
        std::printf("%-5s %11.0f %11.0f %7.2f %7.2f %11.0f %17s %17s %10.0f %10.1f\n", archive.name,
                    installMedian * 1000, unzipMedian * 1000, installMedian / unzipMedian, bestInstall / bestUnzip,
                    median(unzipsSynced) * 1000, cpu(installs).c_str(), cpu(unzips).c_str(), peak(installs),
                    peak(unzips));
        met = met && installMedian <= 1.2 * unzipMedian;
    }
    std::printf("\nGoal: install <= 1.2 x unzip -q (median): %s\n", met ? "met" : "not met");
    fs::remove_all(root);
    return 0;
}
