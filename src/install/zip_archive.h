// The zip container of a pack archive, read from bytes that came from the
// internet: the end-of-central-directory record, the central directory and
// each entry's local header. Every name is decoded and checked before any
// byte is unpacked, every size is checked against the limits before
// anything is allocated, and an entry is unpacked only up to the size the
// archive declares for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace swaplin {

// The limits of an archive, all in one place.
constexpr std::size_t kMostArchiveEntries = 10000;
constexpr std::uint64_t kMostUnpackedBytes = 256ull * 1024 * 1024;  // all entries together
// The largest archive file read at all: the unpacked limit, and room for
// the records of the most entries with long names.
constexpr std::uint64_t kMostArchiveBytes = kMostUnpackedBytes + 16ull * 1024 * 1024;

enum class ArchiveFault {
    None,
    Damaged,      // not a zip archive, or its records contradict each other: the detail says how
    TooLarge,     // more entries or more unpacked bytes than the limits
    Encrypted,    // an entry needs a password
    Unsupported,  // an entry packed with another method than stored or deflate
    UnsafeEntry,  // an entry that is not an ordinary name inside the pack
    Stopped,      // not a fault of the archive: the caller stopped the unpacking
};

struct ArchiveEntry {
    // Decoded (UTF-8 where the entry's flag says so, or where a Unix-like
    // system wrote a name that is UTF-8; code page 437 otherwise), its
    // components joined by backslashes, "." components left out, without a
    // trailing separator.
    std::wstring name;
    std::wstring shownName;  // as the archive writes it, for messages
    bool isFolder = false;
    std::uint16_t method = 0;  // 0 stored, 8 deflate
    std::uint32_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t dataOffset = 0;  // where the packed bytes begin in the archive
};

struct ArchiveDirectory {
    ArchiveFault fault = ArchiveFault::None;
    // The entry's name as the archive writes it (with "/"), or, for a
    // damaged archive, what is wrong in words.
    std::wstring detail;
    std::uint16_t method = 0;  // the method of an Unsupported entry
    std::vector<ArchiveEntry> entries;
};

// A packing method by the name people know it by: "BZip2", "LZMA", ...,
// or "method 17".
std::wstring methodName(std::uint16_t method);


// Reads and checks the whole directory; on a fault, `entries` is empty.
ArchiveDirectory readArchiveDirectory(const std::string& archive);

struct UnpackedEntry {
    ArchiveFault fault = ArchiveFault::None;
    std::wstring detail;  // the entry's shownName (its name with "/" when it has none)
    std::string bytes;
};

// Told how many of an entry's bytes are unpacked so far, after each chunk
// of it but the last (a mebibyte at most); false stops the unpacking.
using UnpackProgress = std::function<bool(std::uint64_t unpacked)>;

// Takes the next chunk of an entry's bytes; false stops the unpacking.
using UnpackSink = std::function<bool(const char* bytes, std::size_t size)>;

// The most bytes of one chunk handed to an UnpackSink.
constexpr std::size_t kUnpackChunkBytes = 1u << 20;

struct StreamedEntry {
    ArchiveFault fault = ArchiveFault::None;
    std::wstring detail;  // the entry's shownName (its name with "/" when it has none)
};

// The entry's bytes handed to `sink` in order, a chunk at a time: stored,
// or inflated with a hard stop at its declared size. The size and the
// CRC-32 are known to be what the archive declares only at the end: on a
// fault, what the sink took is no entry's bytes and is to be thrown away.
// Safe with any entry: one whose bytes lie outside the archive or whose
// size is over the limit is Damaged before the sink hears of it. Stopped
// when `progress` or `sink` said so.
StreamedEntry streamEntry(const std::string& archive, const ArchiveEntry& entry, const UnpackSink& sink,
                          const UnpackProgress& progress = {});

// The entry's bytes whole, as streamEntry hands them on. A fault, and no
// bytes, unless the size and the CRC-32 are what the archive declares.
UnpackedEntry unpackEntry(const std::string& archive, const ArchiveEntry& entry,
                          const UnpackProgress& progress = {});

// CRC-32 of bytes, as zip archives declare it.
std::uint32_t crc32Of(const std::string& bytes);

}  // namespace swaplin
