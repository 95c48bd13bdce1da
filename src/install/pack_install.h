// Installing a pack from its archive: a zipped skin (.tsz) is copied into
// skins, a .zip that holds one pack is unpacked into the folder of its
// kind. The pack is unpacked into a temporary folder beside its place
// whose name begins with a dot (the scan never lists it), checked whole,
// and only then renamed to its name, so that a kill leaves either no new
// pack or the whole pack. Nothing installed is ever overwritten.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/failure.h"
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
};

struct InstalledPack {
    PackKind kind = PackKind::Skin;
    std::wstring path;          // the pack folder or the .tsz file, as the scan would list it
    std::wstring displayText;   // as the scan would show it
    // An installed pack of the same name stood at `path` and was moved
    // aside: its entries leave the lists.
    bool replacedInstalled = false;
};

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
