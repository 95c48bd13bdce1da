// Zip archives written byte by byte for the tests: each entry says how it
// is packed and, where a test needs a lie, what its records claim.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace swaplin::testing {

struct ZipItem {
    std::string name;  // the name's bytes as stored
    std::string bytes;
    bool deflate = false;
    std::uint16_t flags = 0;  // 0x0800: the name is UTF-8; 0x0001: encrypted
    std::uint16_t madeBy = 0x0314;  // Unix, zip 2.0
    std::uint32_t externalAttributes = 0100644u << 16;
    std::optional<std::uint16_t> method;  // in place of stored or deflate
    std::optional<std::uint32_t> claimedCrc;
    std::optional<std::uint32_t> claimedSize;
    std::optional<std::string> localName;  // a local header that names another entry
    // Sizes and the local header's offset all ones in the fixed fields, their
    // values in a zip64 extra field (the local header's holds the sizes).
    bool zip64 = false;
};

// The zip64 end records: none, or written with the end record's values all
// ones, and, where a test needs a lie, a count or an offset of their own.
struct Zip64End {
    bool write = false;
    std::optional<std::uint64_t> claimedEntries;
    std::optional<std::uint64_t> claimedDirectoryOffset;
    std::optional<std::uint16_t> endRecordEntries;  // in place of 0xFFFF in the end record
};

// A file entry holding `bytes`, stored or deflated.
ZipItem zipFile(const std::string& name, const std::string& bytes, bool deflate = false);
// A folder entry ("name/").
ZipItem zipFolder(const std::string& name);
// A symbolic link entry pointing at `target`.
ZipItem zipLink(const std::string& name, const std::string& target);

// The whole archive: local headers with their data, the central directory,
// the end record. `entryCountOverride` puts another count into the end record.
std::string makeZip(const std::vector<ZipItem>& items, std::optional<std::uint16_t> entryCountOverride = {},
                    const Zip64End& zip64End = {});

// Raw deflate of bytes (what an entry of method 8 holds).
std::string deflateRaw(const std::string& bytes);

#ifdef SWAPLIN_SOURCE_DIR
// The bytes of an archive of tests/fixtures/archives, written by a real
// packing tool; empty when it is missing.
inline std::string readFixtureArchive(const std::string& name) {
    std::ifstream in(std::string(SWAPLIN_SOURCE_DIR) + "/tests/fixtures/archives/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
#endif

}  // namespace swaplin::testing
