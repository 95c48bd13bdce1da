#include "client/locator.h"

#include "app/files.h"
#include "app/messages.h"

namespace swaplin {
namespace {

bool isBareDrive(const std::wstring& path) { return path.size() == 2 && path[1] == L':'; }

std::optional<std::wstring> walkUp(Platform& platform) {
    std::wstring candidate = platform.process.currentDirectory();
    // At a drive root the current directory ends in a backslash; without it
    // the root is tested once, and an installation found there is named "T:"
    // like any other directory the walk finds, so that the paths built from
    // it hold no doubled backslash.
    if (candidate.size() > 1 && candidate.back() == L'\\') candidate.pop_back();
    for (;;) {
        if (platform.files.firstEntryExists(candidate + L"\\trillian.exe")) return candidate;
        std::size_t last = candidate.rfind(L'\\');
        if (last == std::wstring::npos) return std::nullopt;
        candidate.erase(last);
    }
}

std::optional<std::wstring> fromUninstallEntry(Platform& platform) {
    auto value = platform.registry.readString(RegistryRoot::LocalMachine, kUninstallKey, kUninstallValue,
                                              RegistryView::Bits32);
    if (!value)
        value = platform.registry.readString(RegistryRoot::LocalMachine, kUninstallKey, kUninstallValue,
                                             RegistryView::Bits64);
    if (!value) return std::nullopt;
    std::wstring directory = *value;
    std::size_t last = directory.rfind(L'\\');
    if (last != std::wstring::npos) directory.erase(last);
    if (!directory.empty() && directory[0] == L'"') directory.erase(0, 1);
    return directory;
}

}  // namespace

Status locateInstallation(Platform& platform, AppState& state) {
    if (state.trillianDir) return {};
    if (auto found = walkUp(platform)) {
        state.trillianDir = found;
    } else if (auto registered = fromUninstallEntry(platform)) {
        state.trillianDir = registered;
    } else if (fileExists(platform.files, kUsualExecutable)) {
        state.trillianDir = kUsualDirectory;
    } else if (fileExists(platform.files, kUsualExecutable32)) {
        state.trillianDir = kUsualDirectory32;
    } else {
        return Failure{ExitCode::InstallationNotFound, kNotFoundMessage};
    }
    return {};
}

std::wstring directoryToEnter(const std::wstring& trillianDir) {
    // "T:" as a current directory would be the current folder of drive T:,
    // not its root.
    return isBareDrive(trillianDir) ? trillianDir + L"\\" : trillianDir;
}

Status checkClientVersion(Platform& platform, AppState& state) {
    platform.process.setCurrentDirectory(directoryToEnter(state.trillianDir.value_or(std::wstring())));
    auto version = platform.files.productVersion(L"Trillian.exe");
    if (!version) {
        // No usable client here: a caller is told "not found", not "too old".
        return Failure{ExitCode::InstallationNotFound, kNotFoundMessage};
    }
    state.clientVersion = *version;
    if (version->major() < 2) return Failure{ExitCode::ClientTooOld, kTooOldMessage};
    return {};
}

}  // namespace swaplin
