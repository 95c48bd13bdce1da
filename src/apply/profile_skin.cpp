// The profile's skin, written as safely as the DTD: the system's own ini
// write works on a copy of the profile's file beside it, and the copy takes
// the file's place only once it holds exactly the value written.
#include "app/files.h"
#include "app/ini.h"
#include "app/safe_replace.h"
#include "apply/apply_selection.h"
#include "catalogue/pack_rules.h"

namespace swaplin {
namespace {

// A folder with a trailing backslash; a zipped skin as it is. The "." may
// lie anywhere in the path; only the text from the last one counts.
std::wstring skinValue(const std::wstring& skinPath) {
    return isSkinArchiveName(skinPath) ? skinPath : skinPath + L'\\';
}

bool replaceProfileSkin(Platform& platform, const std::wstring& profilePath, const std::wstring& settings,
                        const std::wstring& value) {
    FileSystem& files = platform.files;
    ProfileFiles& profiles = platform.profiles;
    clearLeftovers(files, profilePath, platform.process.currentTimeSeconds());
    const std::optional<std::string> current = files.readFile(settings);
    if (!current && fileExists(files, settings)) return false;  // there, but unreadable
    auto copy = files.createTemporaryFile(profilePath, kTemporaryPrefix);
    if (!copy) return false;
    // The copy is flushed once, at the end, with the system's write in it;
    // it must hold the whole file before that write.
    bool good = !current || (files.copyFile(settings, *copy, false) &&
                             (!files.isReadOnly(*copy) || files.setReadOnly(*copy, false)) &&
                             files.readFile(*copy) == current);
    // The value read back must be exactly the value written: a character the
    // file's encoding cannot hold comes back as "?" and names no skin.
    good = good && profiles.writeString(*copy, L"General", L"skin", value) &&
           readIniTextWhole(profiles, *copy, L"General", L"skin", L"") == value && files.flushFile(*copy) &&
           files.replaceFile(*copy, settings);
    if (!good) files.deleteFile(*copy);
    return good;
}

}  // namespace

Status writeProfileSkin(Platform& platform, const std::optional<std::wstring>& profilePath,
                        const std::optional<std::wstring>& skinPath) {
    // Without a profile folder the write would land in a trillian.ini at the
    // root of the drive; without a skin there is nothing to write.
    if (!profilePath || profilePath->empty() || !skinPath) return {};
    const std::wstring settings = *profilePath + L"\\trillian.ini";
    if (!replaceProfileSkin(platform, *profilePath, settings, skinValue(*skinPath)))
        return notWrittenFailure(settings);
    return {};
}

}  // namespace swaplin
