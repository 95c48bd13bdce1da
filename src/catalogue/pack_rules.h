// The client's layout of packs, said once: where each kind of pack lives,
// how a plugin tells its kind, what a zipped skin is, which names the scan
// passes over, and how a pack's desc.txt names it. The scan, the installer,
// the profile's skin and the window's details all ask these.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "platform/platform.h"

namespace swaplin {

// Where a kind of pack lives and how it is named. A kind with a plugin line
// shares its folder with the other plugins, and line 2 of a pack's desc.txt
// beginning with that text (A-Z without case) makes the pack of that kind.
struct PackKindRule {
    PackKind kind;
    const wchar_t* folder;      // below the installation, without leading backslash
    const wchar_t* pluginLine;  // the beginning of line 2 of a plugin's desc.txt; null for other kinds
};

// Every kind of pack, in the order the scan reads their folders.
constexpr PackKindRule kPackKindRules[] = {
    {PackKind::Emoticons, L"stixe\\plugins", L"emot"},
    {PackKind::Sounds, L"stixe\\plugins", L"sounds"},
    {PackKind::Icons, L"stixe\\icons", nullptr},
    {PackKind::Interface, L"stixe\\interface", nullptr},
    {PackKind::Skin, L"skins", nullptr},
};

// The rule of a pack row; none for the Profile row.
const PackKindRule* ruleOf(PackKind kind);

// The folder of a kind's packs below the installation: "<trillianDir>\skins".
std::wstring packFolder(const std::wstring& trillianDir, PackKind kind);

// The pack folders in the scan's order, each once (the plugins hold two kinds).
std::vector<const wchar_t*> packFolders();

// The plugin kind that line 2 of a desc.txt names; none when it names none.
std::optional<PackKind> pluginKindOf(std::wstring_view line2);

// Whether packs of this kind are plugins, whose desc.txt says their kind.
bool isPluginKind(PackKind kind);

// The pack row /as names: at least two letters beginning the row's word
// (rowWord), without case.
std::optional<PackKind> rowNamedBy(const std::wstring& text);

// A zipped skin: the text from the name's last "." on begins with ".tsz",
// A-Z without case (Blue.tsz, Blue.TSZ, Blue.tszip; not Blue.tsz.old).
bool isSkinArchiveName(std::wstring_view name);

// A zipped skin's display name: its file name without the extension.
std::wstring skinArchiveDisplayName(const std::wstring& fileName);

// The window's details cannot look inside a skin whose path holds ".zip" or
// ".tsz" anywhere (".tsz" without case, as the scan lists Blue.TSZ): an
// archive, or a folder named like one (old.tsz.backup).
bool detailsSeeZippedSkin(const std::wstring& path);

// A folder entry of a pack folder that the scan does not list: a name
// beginning with "." (the program's own temporary and kept-aside packs),
// and in the skins folder names beginning "skins" or "temp_skins_" (the
// client's own folders there). Files other than zipped skins are never packs.
bool scanPassesOverFolder(PackKind folderKind, std::wstring_view name);

// Lines of desc.txt are read with this buffer: at most 255 characters each.
constexpr std::size_t kDescLineBuffer = 256;

// Lines 1 and 2 of a pack's desc.txt, line feeds cut: its display name and
// what it says of itself (a plugin's kind).
struct DescLines {
    std::wstring displayName;
    std::wstring line2;
};
DescLines readDescLines(const std::string& bytes);
// Of the desc.txt in `packFolder`; none when it cannot be opened.
std::optional<DescLines> readDescLines(FileSystem& files, const std::wstring& packFolder);

}  // namespace swaplin
