// Installing a pack from its archive: a zipped skin (.tsz) is copied into
// skins, a .zip that holds one pack is unpacked into the folder of its
// kind. The pack is unpacked into a temporary folder beside its place
// whose name begins with a dot (the scan never lists it), checked whole,
// and only then renamed to its name, so that a kill leaves either no new
// pack or the whole pack. Nothing installed is ever overwritten.
#pragma once

#include <array>
#include <optional>
#include <vector>
#include <string>

#include "app/app_state.h"
#include "app/failure.h"
#include "app/looks.h"
#include "app/work_progress.h"
#include "client/virtual_store.h"
#include "platform/platform.h"

namespace swaplin {

// Temporary folders of an install: ".SWi" and hex digits.
constexpr wchar_t kInstallFolderPrefix[] = L".SWi";
// Where a replaced pack is kept: "." before its name, ".SWold" (and a
// number from 2 on) after it, so that it is never listed again.
constexpr wchar_t kAsideSuffix[] = L".SWold";

struct InstallRequest {
    std::wstring archive;            // full path of the archive file
    std::optional<PackKind> row;     // the row it was dropped on, or /as; none: the archive must say
    bool mayAskToReplace = false;    // a window run asks; a silent run refuses
    // The names the lists show per row: a look archive may name packs it
    // does not hold only where one of these answers to the name.
    std::array<std::vector<std::wstring>, 6> listedNames = {};
};

struct InstalledPack {
    PackKind kind = PackKind::Skin;
    std::wstring path;          // the pack folder or the .tsz file, as the scan would list it
    std::wstring displayText;   // as the scan would show it
    // An installed pack of the same name stood at `path` and was moved
    // aside: its entries leave the lists.
    bool replacedInstalled = false;
};

// A look that came in its archive (install/look_export.h), saved under its name.
struct InstalledLook {
    std::wstring name;
    Look look;
};

// What an archive installed: its pack, or a look archive's packs and its look.
struct InstalledArchive {
    std::vector<InstalledPack> packs;
    std::optional<InstalledLook> look;
    // The packs were placed, but the look could not be saved: why.
    std::optional<Failure> lookNotSaved;
};

// Installs a pack's archive, or a look's archive: each of its packs checked
// as a pack's archive is, the whole archive refused, nothing written, where
// one is refused; the installed packs of the same names replaced only after
// one question that lists them all (a silent run refuses); the packs placed
// one by one, each whole or absent, then the look saved in the looks folder
// (a taken name asked about first, as the packs are; a silent run refuses
// it too). None when the user kept what was installed or `progress` stopped
// the install: nothing was done.
Expected<std::optional<InstalledArchive>> installArchive(Platform& platform, const std::wstring& trillianDir,
                                                         const InstallRequest& request,
                                                         const ClientView& view = ClientView(),
                                                         WorkProgress* progress = nullptr);

// The pack installed, or none when the user kept the installed pack of that
// name or `progress` stopped the install (nothing was done, nothing is left
// either way). Fails with InstallRefused, saying why, when nothing was
// installed. A kind folder the client's view cannot write in gives way to
// its twin. `progress` hears of the bytes unpacked, out of all the pack's.
Expected<std::optional<InstalledPack>> installPack(Platform& platform, const std::wstring& trillianDir,
                                                   const InstallRequest& request, const ClientView& view = ClientView(),
                                                   WorkProgress* progress = nullptr);

// The failure of an install refused before it began: "Unable to install ...".
Failure installRefused(const std::wstring& archive, const std::wstring& why, std::uint32_t systemError = 0);

}  // namespace swaplin
