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
#include "platform/platform.h"

namespace swaplin {

// Temporary folders of an install: ".SWi" and hex digits.
constexpr wchar_t kInstallFolderPrefix[] = L".SWi";
// Where a replaced pack is kept: "." before its name, ".SWold" (and a
// number from 2 on) after it, so that it is never listed again.
constexpr wchar_t kAsideSuffix[] = L".SWold";

constexpr wchar_t kReplaceQuestionFormat[] =
    L"A pack named \"%s\" is already installed in %s.\n\nReplace it? The installed one is kept, no "
    L"longer listed, as \"%s\".";
constexpr wchar_t kReplaceTitle[] = L"The Swaplin";
constexpr wchar_t kInstallRefusedFormat[] = L"Unable to install %s\n\n%s";

struct InstallRequest {
    std::wstring archive;            // full path of the archive file
    std::optional<PackKind> row;     // the row it was dropped on, or /as; none: the archive must say
    bool mayAskToReplace = false;    // a window run asks; a silent run refuses
};

struct InstalledPack {
    PackKind kind = PackKind::Skin;
    std::wstring path;          // the pack folder or the .tsz file, as the scan would list it
    std::wstring displayText;   // as the scan would show it
    std::optional<std::wstring> replacedPath;  // the pack of that name before, now kept aside
};

struct InstallOutcome {
    std::optional<InstalledPack> installed;
    bool declined = false;  // the user kept the installed pack of that name
    std::wstring refusal;   // why nothing was installed, for the box; empty otherwise
};

InstallOutcome installPack(Platform& platform, const std::wstring& trillianDir, const InstallRequest& request);

// The row /as names: at least two letters beginning "emoticons", "sounds",
// "icons", "interface" or "skin", without case.
std::optional<PackKind> rowNamedBy(const std::wstring& text);

// The box of a refused install, titled "Swaplin: Error".
void reportRefusedInstall(Desktop& desktop, const std::wstring& archive, const std::wstring& refusal);

}  // namespace swaplin
