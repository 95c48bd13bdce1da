// The zip container of a pack archive, read from bytes that came from the
// internet: the end-of-central-directory record, the central directory and
// each entry's local header. Every name is decoded and checked before any
// byte is unpacked, every size is checked against the limits before
// anything is allocated, and an entry is unpacked only up to the size the
// archive declares for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace swaplin {

// The limits of an archive, all in one place.
constexpr std::size_t kMostArchiveEntries = 10000;
constexpr std::uint64_t kMostUnpackedBytes = 256ull * 1024 * 1024;  // all entries together

enum class ArchiveFault {
    None,
    Damaged,      // not a zip archive, or its records contradict each other
    TooLarge,     // more entries or more unpacked bytes than the limits
    Encrypted,    // an entry needs a password
    Unsupported,  // an entry packed with another method than stored or deflate
    UnsafeEntry,  // an entry that is not an ordinary name inside the pack
};

struct ArchiveEntry {
    // Decoded (code page 437, or UTF-8 where the entry's flag says so), its
    // components joined by backslashes, without a trailing separator.
    std::wstring name;
    bool isFolder = false;
    std::uint16_t method = 0;  // 0 stored, 8 deflate
    std::uint32_t crc = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t size = 0;
    std::size_t dataOffset = 0;  // where the packed bytes begin in the archive
};

struct ArchiveDirectory {
    ArchiveFault fault = ArchiveFault::None;
    std::wstring detail;  // the entry's name, or what is damaged
    std::vector<ArchiveEntry> entries;
};

// Reads and checks the whole directory; on a fault, `entries` is empty.
ArchiveDirectory readArchiveDirectory(const std::string& archive);

struct UnpackedEntry {
    ArchiveFault fault = ArchiveFault::None;
    std::wstring detail;  // the entry's name
    std::string bytes;
};

// The entry's bytes: stored, or inflated with a hard stop at its declared
// size. A fault, and no bytes, unless the size and the CRC-32 are what the
// archive declares.
UnpackedEntry unpackEntry(const std::string& archive, const ArchiveEntry& entry);

// CRC-32 of bytes, as zip archives declare it.
std::uint32_t crc32Of(const std::string& bytes);

}  // namespace swaplin
