// A zip archive written in memory, for the archives the program hands out
// (a look with its packs): every entry deflated, its name in UTF-8 with the
// entry's flag saying so, the same fixed time on every entry, sizes and
// CRC-32 in the local header (no data descriptors), then the central
// directory and the end record. Nothing depends on the clock or on the
// system it runs on: the same entries in the same order give the same bytes.
//
// What it writes, the program's own reader takes: it refuses an entry past
// the reader's limits (zip_archive.h), so that no archive ever needs the
// Zip64 records, and a name the reader would take for one already written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace swaplin {

// The time every entry carries: 1980-01-01 00:00, the first a zip archive can
// say, in the MS-DOS form of its records.
constexpr std::uint16_t kZipFixedTime = 0x0000;
constexpr std::uint16_t kZipFixedDate = (0 << 9) | (1 << 5) | 1;

// A name in UTF-8, the one encoding every zip tool of today reads with the
// entry's flag; none when it is not text (half a surrogate pair).
std::optional<std::string> utf8Of(const std::wstring& text);

enum class ZipAddFault {
    None,
    TooLarge,   // more entries, or more unpacked or packed bytes, than the reader takes
    BadName,    // empty, absolute, with an empty part, not text, or too long for the records
    NameTaken,  // the name, or a folder on its way, is another entry's (letters compared as Windows compares them)
};

class ZipWriter {
public:
    // A file entry: `name` its parts joined by "/", never beginning or ending
    // with one. Its bytes are deflated straight into the archive.
    ZipAddFault addFile(const std::wstring& name, const std::string& bytes);
    // A folder entry ("name/"), for a folder that holds nothing: one that
    // holds a file is known from the file's name.
    ZipAddFault addFolder(const std::wstring& name);

    // The central directory and the end record after the entries: the whole
    // archive, which is handed over; the writer is then empty again.
    std::string finish();

    std::size_t entryCount() const { return directoryEntries_; }

private:
    ZipAddFault add(const std::wstring& name, bool isFolder, const std::string& bytes);
    // Whether a name (folded) can be one more entry: neither it nor a folder
    // it lies in is another entry's file, nor is it another's folder.
    bool nameIsFree(const std::wstring& folded) const;
    // The name is an entry's from now on, and the folders it lies in too.
    void takeName(const std::wstring& folded, bool isFolder);

    std::string archive_;    // the local headers with their packed bytes
    std::string directory_;  // the central directory's records
    std::size_t directoryEntries_ = 0;
    std::uint64_t unpackedBytes_ = 0;
    std::set<std::wstring> files_, folders_;  // the names so far, folded
};

}  // namespace swaplin
