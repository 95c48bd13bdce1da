// Looks: a choice of packs kept under a name. A look is a settings file
// (section "Swaplin", keys "emotes", "sounds", "icons", "interface",
// "skin") kept in the user's roaming application data, one file a look:
// %APPDATA%\The Swaplin\Looks\<name>.ini.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/failure.h"
#include "platform/platform.h"

namespace swaplin {

// The rows a look names, in the order of its file.
constexpr std::array<PackKind, 5> kLookRows = {PackKind::Emoticons, PackKind::Sounds, PackKind::Icons,
                                               PackKind::Interface, PackKind::Skin};

// The settings file's key of a look's row: "emotes", "sounds", "icons", "interface", "skin".
const wchar_t* lookKey(PackKind kind);

// The pack each row asks for, as the lists show its name; none where the
// look leaves the row alone (an empty or absent key).
struct Look {
    std::array<std::optional<std::wstring>, 6> packs;

    std::optional<std::wstring>& pack(PackKind kind) { return packs[rowIndex(kind)]; }
    const std::optional<std::wstring>& pack(PackKind kind) const { return packs[rowIndex(kind)]; }
    bool operator==(const Look& other) const { return packs == other.packs; }
};

// The longest name a look may have, in characters.
constexpr std::size_t kMostLookNameChars = 64;

// Why Windows cannot use `name` for a look's file, as the words the user
// reads; none when it can: not empty, at most 64 characters, none of
// \ / : * ? " < > | nor a control character, no device name (CON, COM1...),
// no trailing dot or blank.
std::optional<std::wstring> lookNameProblem(const std::wstring& name);

// The folder of the looks, %APPDATA%\The Swaplin\Looks; none when the
// environment does not say where the roaming application data is.
std::optional<std::wstring> looksFolder(Process& process);
// The file of look `name` in `folder`.
std::wstring lookFilePath(const std::wstring& folder, const std::wstring& name);

// The names of the looks saved in `folder`, sorted as Windows sorts names
// (without letter case); none saved, or no folder, gives an empty list.
std::vector<std::wstring> savedLooks(FileSystem& files, const std::wstring& folder);

// The look in the file at `path` through the ini functions (a UTF-16LE
// byte-order mark honoured, anything else read in the ANSI code page, as
// any settings file); none when there is no such file.
std::optional<Look> readLook(FileSystem& files, ProfileFiles& profiles, const std::wstring& path);

// The look in a file's bytes that did not come through the ini functions (a
// look inside an archive), read by their rules: a UTF-16LE byte-order mark
// honoured, other bytes taken as Latin-1; the first "Swaplin" section and
// its first key of each name count, names without case, values trimmed of
// blanks and of one pair of quotes. None when the bytes hold no such
// section, or are UTF-16 cut in the middle of a character.
std::optional<Look> parseLook(const std::string& bytes);

// A look's file: a UTF-16LE byte-order mark, then "[Swaplin]" and a line
// "key=name" for each row the look names, lines ended by CR LF.
std::string lookFileBytes(const Look& look);

// Saves the look as `name` in `folder`, making the folder (and its
// parent) where needed, through the safe write: a kill at any moment
// leaves the look as it was or as it is now, and the temporary file a
// killed save left goes with a later save (`now`: the current time in
// seconds). The name must have passed lookNameProblem(). Fails with the
// file's name and the system's reason.
Status saveLook(FileSystem& files, const std::wstring& folder, const std::wstring& name, const Look& look,
                std::int64_t now);

}  // namespace swaplin
