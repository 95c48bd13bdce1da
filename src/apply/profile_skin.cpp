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

// The steps of the write, each a system call but the comparisons; the
// first that fails ends it.
// The file is read at `settings`, as the client sees it, and replaced at `target`.
WriteResult replaceProfileSkin(Platform& platform, const std::wstring& settings, const std::wstring& target,
                               const std::wstring& value) {
    FileSystem& files = platform.files;
    ProfileFiles& profiles = platform.profiles;
    const std::wstring profilePath = folderOf(target);
    clearLeftovers(files, profilePath, platform.process.currentTimeSeconds());
    const std::optional<std::string> current = files.readFile(settings);
    // There, but unreadable.
    if (!current && fileExists(files, settings)) return WriteResult::failed(files.lastError());
    auto copy = files.createTemporaryFile(profilePath, kTemporaryPrefix);
    if (!copy) return WriteResult::failed(files.lastError());
    auto step = [&files](bool done) { return done ? WriteResult::done() : WriteResult::failed(files.lastError()); };
    // The copy is flushed once, at the end, with the system's write in it;
    // it must hold the whole file before that write.
    WriteResult result = WriteResult::done();
    if (current) {
        result = step(files.copyFile(settings, *copy, false));
        if (result && files.isReadOnly(*copy)) result = step(files.setReadOnly(*copy, false));
        if (result && files.readFile(*copy) != current) result = WriteResult::failed(0);
    }
    // The value read back must be exactly the value written: a character the
    // file's encoding cannot hold comes back as "?" and names no skin.
    if (result) result = profiles.writeString(*copy, L"General", L"skin", value) ? WriteResult::done() : WriteResult::failed(0);
    if (result && readIniTextWhole(profiles, *copy, L"General", L"skin", L"") != value) result = WriteResult::failed(0);
    if (result) result = step(files.flushFile(*copy));
    if (result) result = step(files.replaceFile(*copy, target));
    if (!result) files.deleteFile(*copy);
    return result;
}

}  // namespace

Status writeProfileSkin(Platform& platform, const std::optional<std::wstring>& profilePath,
                        const std::optional<std::wstring>& skinPath, const ClientView& view) {
    // Without a profile folder the write would land in a trillian.ini at the
    // root of the drive; without a skin there is nothing to write.
    if (!profilePath || profilePath->empty() || !skinPath) return {};
    const std::wstring settings = *profilePath + L"\\trillian.ini";
    const std::wstring target = view.writePath(platform.files, settings);
    if (WriteResult written = replaceProfileSkin(platform, settings, target, skinValue(*skinPath)); !written)
        return notWrittenFailure(target, written.systemError());
    return {};
}

}  // namespace swaplin
