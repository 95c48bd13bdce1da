// Rewrites the client's entity file so that it names the selected packs.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/failure.h"
#include "app/safe_replace.h"
#include "client/virtual_store.h"
#include "platform/platform.h"

namespace swaplin {

// The selected pack folder of each row; none where the row's list is empty.
struct SelectedPacks {
    std::optional<std::wstring> emoticons;
    std::optional<std::wstring> sounds;
    std::optional<std::wstring> icons;
    std::optional<std::wstring> interface;
};

// Every occurrence of `search` (not empty) replaced by `replacement`.
std::wstring replaceAll(const std::wstring& source, const std::wstring& search, const std::wstring& replacement);

// The part of a pack path from its "\stixe\" folder on, with forward
// slashes: C:\Program Files\Trillian\stixe\plugins\Smileys gives
// /stixe/plugins/Smileys. The folder is looked for only after the
// installation's own path, so that an installation below a folder named
// stixe still gets the right value; without it the whole path is taken.
std::wstring relativePackPath(const std::wstring& packPath, const std::wstring& trillianDir);

// True when the DTD's 8-bit, double-quoted entity value can hold `value`: no
// character above U+00FF and no double quote.
bool fitsQuotedValue(const std::wstring& value);

// The new content of the DTD, rebuilt from `original` (its bytes) for the
// selected packs. A row is switched when it has a selected pack whose path
// the file can hold: each declaration of its entities gives way to the row's
// lines, and the loaders of its packs' own entity files are dropped (the
// row's lines bring them back). Everything else stays as it was, whole lines
// at a time, whatever their length and line ends; what shared a line with a
// switched declaration keeps its order on lines of its own. Every line end
// is written as carriage return and line feed. File existence tests go
// through `files`.
std::string rebuildClientDtd(FileSystem& files, const AppState& state, const SelectedPacks& packs,
                             const std::string& original);

// The installation's stixe\trillian.dtd.
std::wstring clientDtdPath(const AppState& state);

// A DTD written at `target`, another file than the `source` the client
// reads now (its VirtualStore twin, not made yet), first gets the bytes
// read, as Windows copies a file into the VirtualStore on its first write;
// the backups then follow as for any rewrite. Done at once when `target`
// is the source or exists.
WriteResult copyBeforeFirstWrite(FileSystem& files, const std::wstring& source, const std::wstring& target,
                                 const std::string& current);

// The DTD `file` was not written: NotWritten, and where only administrator
// rights would let it be written, a box that says so.
Failure dtdNotWrittenFailure(const AppState& state, const std::wstring& file, std::uint32_t systemError);

// Makes the restore copy "%s.SWrestore" (only when none exists) and the
// backup copy "%s.bak" of the DTD, then swaps in the rebuilt content: each
// file goes to a temporary name in the same folder first, flushed, and gets
// its name only once it is complete. Fails with NotWritten when the DTD
// could not be rewritten; it is then byte for byte as it was.
Status rewriteClientDtd(Platform& platform, const AppState& state, const SelectedPacks& packs);

}  // namespace swaplin
