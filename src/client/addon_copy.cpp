#include "client/addon_copy.h"

#include "app/files.h"
#include "app/messages.h"
#include "app/text.h"
#include "app/windows_names.h"

namespace swaplin {
namespace {

constexpr wchar_t kAddOnDirectory[] = L"\\addons\\Swaplin";
constexpr wchar_t kAddOnFileName[] = L"\\swaplin.exe";
constexpr wchar_t kClientExecutable[] = L"\\Trillian.exe";

int compareWithProgram(FileSystem& files, const std::wstring& path) {
    return compareFileVersion(files, path, kProgramMajor, kProgramMinor, kProgramThird, kProgramFourth);
}

// Starting the add-on copy when it is the running module would hand the
// run to itself again and again (its version resource may say more than
// the constants it was built with), and copying onto it would copy a file
// onto itself.
bool isRunningModule(Platform& platform, const std::wstring& path) {
    const std::wstring module = platform.process.modulePath();
    return !module.empty() && sameName(platform.files.fullPath(path), platform.files.fullPath(module));
}

// The copy goes only into a folder that really is an installation: a
// "/trillian" value or a registry entry may name a folder without a client,
// and the client version check that would catch it runs later.
bool holdsClientExecutable(Platform& platform, const std::wstring& trillianDir) {
    return platform.files.productVersion(trillianDir + kClientExecutable).has_value();
}

}  // namespace

std::wstring addOnCopyPath(const std::wstring& trillianDir) {
    return trillianDir + kAddOnDirectory + kAddOnFileName;
}

std::array<std::int32_t, 4> splitVersionText(const std::wstring& text) {
    std::array<std::int32_t, 4> numbers{};
    if (text.find(L'.') == std::wstring::npos) {
        numbers[1] = readDecimal(text);
        return numbers;
    }
    std::size_t start = 0;
    for (std::int32_t& number : numbers) {
        const std::size_t dot = text.find(L'.', start);
        number = readDecimal(text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start));
        if (dot == std::wstring::npos) break;
        start = dot + 1;
    }
    return numbers;
}

std::wstring runningProgramFile(Platform& platform, const AppState& state) {
    if (state.selfPath && !state.selfPath->empty() && fileExists(platform.files, *state.selfPath))
        return *state.selfPath;
    return platform.process.modulePath();
}

bool checkAddOnCopy(Platform& platform, const AppState& state) {
    if (state.noUpdate != 0) return true;
    const std::wstring trillianDir = state.trillianDir.value_or(std::wstring());
    const std::wstring copy = addOnCopyPath(trillianDir);
    if (isRunningModule(platform, copy)) return true;
    const int comparison = compareWithProgram(platform.files, copy);
    if (comparison > 0) {
        // A newer copy takes the run over; when it cannot be started, this
        // one carries on rather than drop what the caller asked for.
        return !platform.desktop.shellOpen(copy, platform.process.commandLine(), L"");
    }
    if (comparison < 0 && holdsClientExecutable(platform, trillianDir)) {
        createDirectoryChain(platform.files, trillianDir + kAddOnDirectory);
        // The copy takes the running program's attributes along: a program
        // unpacked from a read-only medium leaves a read-only copy, which no
        // later, newer program could replace. One left so by an earlier run
        // is cleared first, so that this copy can take its place.
        if (platform.files.isReadOnly(copy)) platform.files.setReadOnly(copy, false);
        platform.files.copyFile(runningProgramFile(platform, state), copy, false);
        if (platform.files.isReadOnly(copy)) platform.files.setReadOnly(copy, false);
    }
    return true;
}

Status checkMinimumVersion(Platform& platform, const AppState& state) {
    const auto minimum = splitVersionText(state.minVersionText);
    if (compareFileVersion(platform.files, runningProgramFile(platform, state), minimum[0], minimum[1], minimum[2],
                           minimum[3]) >= 0)
        return {};
    return Failure{ExitCode::OldVersion, kOldVersionMessage};
}

}  // namespace swaplin
