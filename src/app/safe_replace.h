// Replacing the client's files so that a kill, a full disk or a refusal at
// any moment leaves each file either as it was or as it should become, and
// its backups either absent or complete.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/paths.h"
#include "platform/platform.h"

namespace swaplin {

// The program's temporary files: "SWt", hex digits, ".tmp", always in the
// folder of the file they are to replace, so that the swap is a rename.
constexpr wchar_t kTemporaryPrefix[] = L"SWt";

// The outcome of a write: done, or not, with the system's error code of the
// step that failed (0 where no system call failed, as for bytes that read
// back other than written).
class [[nodiscard]] WriteResult {
public:
    static WriteResult done() { return WriteResult(true, 0); }
    static WriteResult failed(std::uint32_t systemError) { return WriteResult(false, systemError); }
    explicit operator bool() const { return done_; }
    std::uint32_t systemError() const { return systemError_; }

private:
    WriteResult(bool done, std::uint32_t systemError) : done_(done), systemError_(systemError) {}
    bool done_;
    std::uint32_t systemError_;
};

// How old a temporary file must be before a later run takes it for the
// leftover of a killed one: a younger one may be another run's, still being
// written.
constexpr std::int64_t kLeftoverAgeSeconds = 60;

// Removes the temporary files that an interrupted run left in the folder:
// files of exactly the temporary names, last written more than
// kLeftoverAgeSeconds before `now` (Process::currentTimeSeconds). A file
// whose time cannot be read stays, and so does one that another program
// holds open beyond the wait for a short hold.
void clearLeftovers(FileSystem& files, const std::wstring& folder, std::int64_t now);

// A fresh temporary file beside `target` holding the bytes, flushed and read
// back whole, its path in `temporary`; when any of it fails nothing is left
// behind.
WriteResult writeTemporaryBeside(FileSystem& files, const std::wstring& target, const std::string& bytes,
                                 std::wstring& temporary);

enum class Placement {
    Replace,         // a read-only target is respected: it stays and the write fails
    ReplaceOwnFile,  // the program's own backup: a read-only one is made writable first
    KeepExisting,    // the name is given only when nothing has it yet
    // The program's own backup of `holder`, a file that holds the bytes on
    // disk already: a second name of that file (a hard link), made under a
    // temporary name and swapped in as ReplaceOwnFile. Nothing is written,
    // so nothing needs flushing. Where the volume has no hard links, or the
    // holder is read-only (a link would share the attribute), a flushed
    // copy as ReplaceOwnFile. A link shares the holder's hold too: while
    // another program holds the holder, the link could neither be swapped
    // in nor removed, so none is made then and the write fails.
    LinkOwnFile,
};

// Writes the bytes to a temporary file beside `target` and then gives it the
// target's name: the target is at every moment absent, as it was, or whole.
// Fails when the target did not get the bytes (for KeepExisting, also when
// a file of that name was there already); its temporary file is then gone.
// `holder` is LinkOwnFile's file.
WriteResult placeFile(FileSystem& files, const std::wstring& target, const std::string& bytes, Placement how,
               const std::wstring& holder = std::wstring());

// The path of every replacement of a client's file: a "%s.bak" of its
// current bytes first, then the new bytes swapped in. When any step fails the
// file is left byte for byte as it was, and the result says why.
WriteResult replaceWithBackup(FileSystem& files, const std::wstring& target, const std::string& current,
                       const std::string& replacement);

}  // namespace swaplin
