#include "app/startup.h"

#include "app/failure.h"
#include "app/ini.h"
#include "app/looks.h"
#include "app/messages.h"
#include "app/text.h"

namespace swaplin {
namespace {

enum class Pending {
    None,
    InstallationDirectory,
    IconPack,
    InterfacePack,
    EmoticonPack,
    SoundPack,
    Skin,
    Profile,
    Caller,
    SettingsFileName,
    RandomLetters,
    NoUpdateValue,
    NoRestartValue,
    NoSettingsFileValue,
    InstallArchive,
    InstallRow,
    LookName,
    SaveLookName,
    ExportLookName,
    ExportFile,
    EntryRow,
    EntryPath,
};

struct Option {
    const wchar_t* prefix;  // compared on its whole length, A-Z without case
    Pending pendingAfter;   // None here with keepsPending means "unchanged"
    bool keepsPending;
    void (*effect)(AppState&, StartupOptions&);
};

void noEffect(AppState&, StartupOptions&) {}

const Option kOptions[] = {
    {L"/silent", Pending::None, true, [](AppState& s, StartupOptions&) { s.silent = 1; }},
    {L"/quiet", Pending::None, true, [](AppState& s, StartupOptions&) { s.silent = 1; }},
    {L"/rand", Pending::RandomLetters, false, [](AppState& s, StartupOptions&) { s.randomLetters = L"esink"; }},
    {L"/tril", Pending::InstallationDirectory, false, noEffect},
    {L"/icon", Pending::IconPack, false, noEffect},
    {L"/inte", Pending::InterfacePack, false, noEffect},
    {L"/emot", Pending::EmoticonPack, false, noEffect},
    {L"/soun", Pending::SoundPack, false, noEffect},
    {L"/skin", Pending::Skin, false, noEffect},
    {L"/prof", Pending::Profile, false, noEffect},
    // Two values: the row's word, then the entry's path.
    {L"/entry", Pending::EntryRow, false, noEffect},
    {L"/call", Pending::Caller, false, noEffect},
    {L"/ini", Pending::SettingsFileName, false, noEffect},
    {L"/noupdate", Pending::NoUpdateValue, false, [](AppState& s, StartupOptions&) { s.noUpdate = 1; }},
    {L"/norestart", Pending::NoRestartValue, false, [](AppState& s, StartupOptions&) { s.noRestart = 1; }},
    {L"/noini", Pending::NoSettingsFileValue, false, [](AppState&, StartupOptions& o) { o.noSettingsFile = 1; }},
    {L"/restore", Pending::None, true, [](AppState& s, StartupOptions&) { s.restore = 1; }},
    {L"/inst", Pending::InstallArchive, false, noEffect},
    {L"/as", Pending::InstallRow, false, noEffect},
    {L"/look", Pending::LookName, false, noEffect},
    {L"/save", Pending::SaveLookName, false, noEffect},
    // Two values: the look's name, then the archive's file.
    {L"/exp", Pending::ExportLookName, false, noEffect},
};

// Returns the pending option after the value: the same, but for /entry's
// row, after which its path is awaited.
Pending applyValue(Pending pending, const std::wstring& value, AppState& state, StartupOptions& options) {
    switch (pending) {
        case Pending::None: break;
        case Pending::InstallationDirectory: state.trillianDir = value; break;
        case Pending::IconPack: state.requestedIcons = value; break;
        case Pending::InterfacePack: state.requestedInterface = value; break;
        case Pending::EmoticonPack: state.requestedEmoticons = value; break;
        case Pending::SoundPack: state.requestedSounds = value; break;
        case Pending::Skin: state.requestedSkin = value; break;
        case Pending::Profile: state.requestedProfile = value; break;
        case Pending::Caller: state.callerName = value; break;
        case Pending::SettingsFileName: options.settingsFileName = value; break;
        case Pending::RandomLetters: state.randomLetters = value; break;
        case Pending::NoUpdateValue: state.noUpdate = readDecimal(value); break;
        case Pending::NoRestartValue: state.noRestart = readDecimal(value); break;
        case Pending::NoSettingsFileValue: options.noSettingsFile = readDecimal(value); break;
        case Pending::InstallArchive: state.installArchive = value; break;
        case Pending::InstallRow: state.installRow = value; break;
        case Pending::LookName: state.lookName = value; break;
        case Pending::SaveLookName: state.saveLookName = value; break;
        case Pending::ExportLookName:
            state.exportLookName = value;
            return Pending::ExportFile;
        case Pending::ExportFile: state.exportFile = value; break;
        case Pending::EntryRow:
            // A word that names no row leaves its path without a row: it sets nothing.
            options.entryRow = rowOfWord(value);
            return Pending::EntryPath;
        case Pending::EntryPath:
            if (options.entryRow) state.requestedPath(*options.entryRow) = value;
            break;
    }
    return pending;
}

void readTextSetting(ProfileFiles& profiles, const std::wstring& path, const wchar_t* key,
                     std::optional<std::wstring>& target) {
    if (target) return;
    std::wstring value = readIniTextWhole(profiles, path, L"Swaplin", key, L"");
    if (!value.empty()) target = value;
}

void readFlagSetting(ProfileFiles& profiles, const std::wstring& path, const wchar_t* key,
                     std::int32_t& target) {
    if (target == 0) target = readIniInt(profiles, path, L"Swaplin", key, 0);
}

}  // namespace

bool asksForHelp(const std::vector<std::wstring>& arguments) {
    return arguments.size() == 2 && (arguments[1] == L"/?" || equalsNoCase(arguments[1], L"/help"));
}

std::wstring helpText(Process& process) {
    const std::optional<std::wstring> looks = looksFolder(process);
    return fillFormat(kHelpFormat, {looks.value_or(L"%APPDATA%\\The Swaplin\\Looks")});
}

bool applyLook(Platform& platform, const std::wstring& name, AppState& state) {
    const std::optional<std::wstring> folder = looksFolder(platform.process);
    // A name no look can have (a path, a device) names no look: nothing
    // outside the looks' folder is ever read for one.
    std::optional<Look> look;
    if (folder && !lookNameProblem(name)) look = readLook(platform.files, platform.profiles, lookFilePath(*folder, name));
    if (!look) {
        const std::wstring where = folder ? *folder : std::wstring(L"%APPDATA%\\The Swaplin\\Looks");
        reportFailure(platform, state, Failure{ExitCode::LookNotFound, fillFormat(kLookNotFoundFormat, {name, where})});
        return false;
    }
    for (PackKind kind : kLookRows) {
        std::optional<std::wstring>& request = state.requested(kind);
        if (state.commandLineRequests[rowIndex(kind)] || !look->pack(kind)) continue;
        request = look->pack(kind);
        state.exactRequests[rowIndex(kind)] = true;
    }
    return true;
}

bool prepareSaveLook(Platform& platform, AppState& state) {
    if (const auto problem = lookNameProblem(*state.saveLookName)) {
        reportFailure(platform, state,
                      Failure{ExitCode::LookNotSaved, fillFormat(kLookNameRefusedFormat, {*state.saveLookName, *problem})});
        return false;
    }
    // What the window would show with no request, and nothing written but the look.
    for (PackKind kind : kAllPackKinds) {
        if (kind != PackKind::Profile) state.requested(kind).reset();
        state.requestedPath(kind).reset();
    }
    state.exactRequests = {};
    state.randomLetters.clear();
    state.installArchive.reset();
    state.noUpdate = 1;
    return true;
}

bool prepareExportLook(Platform& platform, AppState& state) {
    if (!state.exportFile) {
        reportFailure(platform, state, Failure{ExitCode::ExportFailed, kExportWithoutFileMessage});
        return false;
    }
    // The archive is named from where the program was started; the
    // preparation changes the current directory.
    state.exportFile = platform.files.fullPath(*state.exportFile);
    state.installArchive.reset();
    state.noUpdate = 1;
    return true;
}

std::wstring selfPathFromArgument0(const std::wstring& argument0) {
    if (argument0.size() > 4 && !equalsNoCase(argument0.substr(argument0.size() - 4), L".exe"))
        return argument0 + L".exe";
    return argument0;
}

StartupOptions scanArguments(const std::vector<std::wstring>& arguments, AppState& state) {
    StartupOptions options;
    Pending pending = Pending::None;
    // True from a value-taking option until its first value: an argument
    // then is that value, whatever it begins with, so that a pack named
    // "Swaplin Blue" can be requested.
    bool awaitingValue = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (!awaitingValue && startsWithNoCase(arguments[i], L"swaplin")) {
            // The program's own name (as a newer copy is started with the
            // whole command line): take the next argument in its place.
            if (++i >= arguments.size()) break;
        }
        const std::wstring& argument = arguments[i];
        const Option* matched = nullptr;
        for (const Option& option : kOptions) {
            if (startsWithNoCase(argument, option.prefix)) {
                matched = &option;
                break;
            }
        }
        if (matched) {
            matched->effect(state, options);
            if (!matched->keepsPending) {
                pending = matched->pendingAfter;
                awaitingValue = true;
            }
        } else {
            const Pending after = applyValue(pending, argument, state, options);
            awaitingValue = after != pending;
            pending = after;
        }
    }
    return options;
}

std::wstring settingsFilePath(const std::wstring& name, const std::wstring& currentDirectory) {
    if (name.find(L'\\') == std::wstring::npos || (!name.empty() && name[0] == L'.'))
        return currentDirectory + L"\\" + name;
    return name;
}

void readSettingsFile(ProfileFiles& profiles, const std::wstring& path, AppState& state) {
    if (!iniSectionPresent(profiles, path, L"Swaplin")) return;
    state.minVersionText = readIniText(profiles, path, L"Swaplin", L"Version", L"", 31);
    state.minVersionText = readIniText(profiles, path, L"Swaplin", L"MinVersion", state.minVersionText, 31);
    readTextSetting(profiles, path, L"icons", state.requestedIcons);
    readTextSetting(profiles, path, L"interface", state.requestedInterface);
    readTextSetting(profiles, path, L"emotes", state.requestedEmoticons);
    readTextSetting(profiles, path, L"sounds", state.requestedSounds);
    readTextSetting(profiles, path, L"skin", state.requestedSkin);
    readTextSetting(profiles, path, L"profile", state.requestedProfile);
    readTextSetting(profiles, path, L"caller", state.callerName);
    readFlagSetting(profiles, path, L"norestart", state.noRestart);
    readFlagSetting(profiles, path, L"noupdate", state.noUpdate);
    readFlagSetting(profiles, path, L"silent", state.silent);
    // Only a plain 0 leaves the pane out; an empty or other value keeps it.
    const std::wstring previews = readIniTextWhole(profiles, path, L"Swaplin", L"previews", L"");
    state.showPreviews = previews.empty() || previews.find_first_not_of(L'0') != std::wstring::npos;
    if (state.randomLetters.empty())
        state.randomLetters = readIniText(profiles, path, L"Swaplin", L"random", L"", 10);
}

int runStartup(Platform& platform, const std::vector<std::wstring>& arguments, AppState& state,
               const std::function<void(AppState&)>& runDialog) {
    if (platform.process.osMajorVersion() < 5) {
        reportFailure(platform, state, Failure{ExitCode::SystemRefused, kSystemRefusedMessage});
        return static_cast<int>(state.exitCode);
    }
    if (asksForHelp(arguments)) {
        platform.desktop.messageBox(helpText(platform.process), kHelpTitle, MessageBoxButtons::Ok,
                                    MessageBoxIcon::Information);
        return static_cast<int>(state.exitCode);
    }
    state.selfPath = selfPathFromArgument0(arguments.empty() ? std::wstring() : arguments[0]);
    state.randomLetters.clear();
    StartupOptions options = scanArguments(arguments, state);
    for (PackKind kind : kLookRows) state.commandLineRequests[rowIndex(kind)] = state.requested(kind).has_value();
    // A look asked for with an archive to install may come in that archive:
    // it is looked for once the archive is installed.
    if (state.lookName && !state.installArchive && !applyLook(platform, *state.lookName, state))
        return static_cast<int>(state.exitCode);
    if (options.noSettingsFile == 0) {
        std::wstring path = settingsFilePath(options.settingsFileName, platform.process.currentDirectory());
        readSettingsFile(platform.profiles, path, state);
    }
    if (state.saveLookName && !prepareSaveLook(platform, state)) return static_cast<int>(state.exitCode);
    if (state.exportLookName && !prepareExportLook(platform, state)) return static_cast<int>(state.exitCode);
    toLowerAscii(state.randomLetters);
    // The archive is named from where the program was started; the
    // preparation changes the current directory before it installs.
    if (state.installArchive) state.installArchive = platform.files.fullPath(*state.installArchive);
    runDialog(state);
    return static_cast<int>(state.exitCode);
}

}  // namespace swaplin
