// The process-wide state record, the row table and the program's constants.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/version.h"
#include "platform/platform.h"

namespace swaplin {

// How a row's initial choice came about; it decides the row's colours.
enum class RowStatus : int {
    Unchanged = 0,
    Requested = 1,
    Missing = -1,
    Randomized = 2,
};

// The six rows, numbered in the order of kAllPackKinds. The window's
// control identifiers of each row live with the dialog's (ui/controls.h).
enum class PackKind : int {
    Emoticons = 0,
    Sounds = 1,
    Skin = 2,
    Icons = 3,
    Interface = 4,
    Profile = 5,
};

constexpr std::array<PackKind, 6> kAllPackKinds = {PackKind::Emoticons, PackKind::Sounds,
                                                   PackKind::Skin,      PackKind::Icons,
                                                   PackKind::Interface, PackKind::Profile};

// The letter that names a row in the random letters; 0 for the Profile row.
wchar_t randomLetter(PackKind kind);
// The word that names a row on the command line ("/entry", "/as"):
// "emoticons", "sounds", "skin", "icons", "interface", "profile".
const wchar_t* rowWord(PackKind kind);
// The row a whole word names, A-Z without case; none for any other text.
std::optional<PackKind> rowOfWord(const std::wstring& word);
// Index 0..5 of a row, in the order of kAllPackKinds.
constexpr std::size_t rowIndex(PackKind kind) { return static_cast<std::size_t>(kind); }

// Program constants. The version is the one in the program's version
// resource (both come from app/version.h), so that the title, the web page's
// query and the add-on comparisons cannot drift from what the file says.
constexpr unsigned kProgramMajor = SWAPLIN_VERSION_MAJOR;
constexpr unsigned kProgramMinor = SWAPLIN_VERSION_MINOR;
constexpr unsigned kProgramThird = SWAPLIN_VERSION_THIRD;
constexpr unsigned kProgramFourth = SWAPLIN_VERSION_FOURTH;
constexpr char kBuildDateText[] = "(2005.10.11)";
// Scheme and host of the maker's web page; the path and query are fixed.
constexpr wchar_t kWebPageSchemeAndHost[] = L"http://www.swaplin.example";
constexpr wchar_t kWebPagePath[] = L"/Trillian/Swaplin";

// The title's version suffix, "%s v%d.%d.%02d": "The Swaplin" -> "The Swaplin v3.1.05".
std::wstring titleWithVersion(const std::wstring& title);
// The web page address with its query, version=3.1.05&date=(2005.10.11).
std::wstring webPageAddress();

// The process's exit code: 0 when the run did what was asked (or handed it
// over to a newer add-on copy), otherwise why it did not, so that a skin or
// script that started the program can tell whether the switch happened.
enum class ExitCode : int {
    Done = 0,
    SystemRefused = 1,         // Windows 98 / ME
    InstallationNotFound = 2,  // no Trillian installation
    ClientTooOld = 3,          // a client before 2.0
    OldVersion = 4,            // the settings file's minimum version is not met
    NotWritten = 5,            // the DTD or the profile's skin was left unchanged
    NothingToRestore = 6,      // /restore without a restore copy
    InstallRefused = 7,        // /install: the archive was refused, nothing installed or switched
    OutOfMemory = 8,           // the run stopped: the system had not the memory it asked for
    LookNotFound = 9,          // /look: no saved look has that name; nothing switched
    LookNotSaved = 10,         // /savelook: the name was refused or the look could not be written
    ExportFailed = 11,         // /exportlook: no archive was written (a pack missing, or the file could not be written)
};

struct AppState {
    std::optional<std::wstring> requestedInterface;
    std::optional<std::wstring> requestedIcons;
    std::optional<std::wstring> requestedSounds;
    std::optional<std::wstring> requestedEmoticons;
    std::optional<std::wstring> requestedSkin;
    std::optional<std::wstring> requestedProfile;
    std::optional<std::wstring> callerName;
    std::wstring randomLetters;
    std::optional<std::wstring> trillianDir;
    std::optional<std::wstring> selfPath;
    std::wstring minVersionText;
    std::int32_t silent = 0;
    std::int32_t noUpdate = 0;
    std::int32_t noRestart = 0;
    // "/restore": put the original DTD back instead of showing the window.
    // Only the command line sets it, never a settings file.
    std::int32_t restore = 0;
    // "/install FILE" and "/as KIND": a pack archive to install at start,
    // and the row it goes to where the archive does not say. Command line only.
    std::optional<std::wstring> installArchive;
    std::optional<std::wstring> installRow;
    // "/entry ROW PATH", per row: the entry of that path is to be chosen,
    // whatever its name, where the scan lists it. The run as administrator
    // gets them, so that it applies the very entries chosen in the window
    // even where one name begins another or two packs share one. Command line only.
    std::array<std::optional<std::wstring>, 6> requestedPaths;
    // "/look NAME": the saved look whose packs are asked for, below the
    // command line's and above the settings file's. Command line only.
    std::optional<std::wstring> lookName;
    // Per row: its request names the pack exactly (it came from a look): an
    // entry of that name, without letter case, wins over the first one that
    // begins with it.
    std::array<bool, 6> exactRequests{};
    // Per row: the command line asked for a pack by name, which a look does not change.
    std::array<bool, 6> commandLineRequests{};
    // "/savelook NAME": the client's current choice is saved as look NAME,
    // and nothing else is done. Command line only.
    std::optional<std::wstring> saveLookName;
    // "/exportlook NAME FILE": saved look NAME and its packs are written to
    // the archive FILE, and nothing else is done. Command line only.
    std::optional<std::wstring> exportLookName;
    std::optional<std::wstring> exportFile;
    // The settings file's "previews=0" leaves the window's preview pane out.
    bool showPreviews = true;
    FileVersion clientVersion;
    // The client's view of its files (client/virtual_store.h), decided once
    // per run: the installation's full path, its VirtualStore twin (empty
    // when the client is not virtualized), and whether only administrator
    // rights let the DTD be written.
    std::wstring viewInstallation;
    std::wstring viewTwin;
    bool needsAdministrator = false;
    std::array<RowStatus, 6> rowStatus{RowStatus::Unchanged, RowStatus::Unchanged,
                                       RowStatus::Unchanged, RowStatus::Unchanged,
                                       RowStatus::Unchanged, RowStatus::Unchanged};
    std::optional<std::wstring> iconsTip;
    std::optional<std::wstring> emoticonsTip;
    std::optional<std::wstring> soundsTip;
    std::optional<std::wstring> interfaceTip;
    std::optional<std::wstring> skinTip;
    std::optional<std::wstring> skinToolPath;
    // The first failure of the run decides the exit code.
    ExitCode exitCode = ExitCode::Done;

    std::optional<std::wstring>& requestedPath(PackKind kind) { return requestedPaths[rowIndex(kind)]; }
    const std::optional<std::wstring>& requestedPath(PackKind kind) const { return requestedPaths[rowIndex(kind)]; }
    // The name a row's request asks for, from the command line, a look or the settings file.
    std::optional<std::wstring>& requested(PackKind kind) {
        switch (kind) {
            case PackKind::Emoticons: return requestedEmoticons;
            case PackKind::Sounds: return requestedSounds;
            case PackKind::Skin: return requestedSkin;
            case PackKind::Icons: return requestedIcons;
            case PackKind::Interface: return requestedInterface;
            case PackKind::Profile: break;
        }
        return requestedProfile;
    }
    RowStatus& status(PackKind kind) { return rowStatus[rowIndex(kind)]; }
    RowStatus status(PackKind kind) const { return rowStatus[rowIndex(kind)]; }
    void fail(ExitCode code) {
        if (exitCode == ExitCode::Done) exitCode = code;
    }
};

}  // namespace swaplin
