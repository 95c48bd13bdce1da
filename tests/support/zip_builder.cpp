/*
 * Builds a zip archive in memory, with fields that can be made to disagree with the data. The item
 * helpers fill in entries, and makeZip turns them into bytes in one pass: each entry's local
 * header and data go to the archive while its central record gathers in a second string. That
 * string is appended after the last entry, followed by the end records, because these need the
 * directory's offset and size. The put functions write every number low byte first, as zip
 * requires.
 */
#include "support/zip_builder.h"

#include <zlib.h>

namespace swaplin::testing {
namespace {

// Higher bits are dropped: 0x12345 is written as 45 23.
void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void put64(std::string& out, std::uint64_t value) {
    put32(out, static_cast<std::uint32_t>(value));
    put32(out, static_cast<std::uint32_t>(value >> 32));
}

}  // namespace

ZipItem zipFile(const std::string& name, const std::string& bytes, bool deflate) {
    ZipItem item;
    item.name = name;
    item.bytes = bytes;
    item.deflate = deflate;
    return item;
}

ZipItem zipFolder(const std::string& name) {
    ZipItem item;
    item.name = name + "/";
    // The upper half holds the Unix mode of a directory, the low byte the MS-DOS directory flag,
    // so readers going by either see a folder.
    item.externalAttributes = (040755u << 16) | 0x10;
    return item;
}

ZipItem zipLink(const std::string& name, const std::string& target) {
    ZipItem item;
    item.name = name;
    item.bytes = target;
    // A link's target is stored as the entry's data; only the mode's type bits mark it as a link.
    // They count as a Unix mode because `madeBy` names Unix by default.
    item.externalAttributes = 0120777u << 16;
    return item;
}

std::string deflateRaw(const std::string& bytes) {
    z_stream stream{};
    // Negative window bits give a bare deflate stream without zlib's header and checksum, which is
    // what zip entries hold.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // With room for the worst case, a single deflate call with Z_FINISH completes the stream, so
    // no loop is needed.
    std::string out(deflateBound(&stream, bytes.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // total_out must be read before deflateEnd releases the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string makeZip(const std::vector<ZipItem>& items, std::optional<std::uint16_t> entryCountOverride,
                    const Zip64End& zip64End) {
    std::string archive, directory;
    for (const ZipItem& item : items) {
        const std::string packed = item.deflate ? deflateRaw(item.bytes) : item.bytes;
        // An override changes only the label: the data stays packed as `deflate` says.
        const std::uint16_t method = item.method.value_or(item.deflate ? 8 : 0);
        // Zip's checksum covers the unpacked bytes, so it is taken from `item.bytes` even for a
        // deflated entry.
        const std::uint32_t crc = item.claimedCrc.value_or(
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(item.bytes.data()),
                                             static_cast<uInt>(item.bytes.size()))));
        const std::uint32_t size = item.claimedSize.value_or(static_cast<std::uint32_t>(item.bytes.size()));
        const std::string localName = item.localName.value_or(item.name);
        // Taken before the local header is appended, so it is that header's position, which the
        // central record must give.
        const auto offset = static_cast<std::uint32_t>(archive.size());

        put32(archive, 0x04034b50);
        put16(archive, 20);
        put16(archive, item.flags);
        put16(archive, method);
        put32(archive, 0);  // time and date
        put32(archive, crc);
        std::string localExtra, centralExtra;
        if (item.zip64) {
            put16(localExtra, 1);
            // Two 8-byte sizes make 16; the central field adds the offset for 24. With the 4 bytes
            // of id and length, the extras take 20 and 28 bytes.
            put16(localExtra, 16);
            put64(localExtra, size);
            put64(localExtra, packed.size());
            put16(centralExtra, 1);
            put16(centralExtra, 24);
            put64(centralExtra, size);
            put64(centralExtra, packed.size());
            put64(centralExtra, offset);
        }
        // The packed size is the true one even when `claimedSize` lies about the unpacked size.
        put32(archive, item.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(packed.size()));
        put32(archive, item.zip64 ? 0xFFFFFFFF : size);
        put16(archive, static_cast<std::uint32_t>(localName.size()));
        put16(archive, static_cast<std::uint32_t>(localExtra.size()));
        archive += localName;
        archive += localExtra;
        archive += packed;

        put32(directory, 0x02014b50);
        put16(directory, item.madeBy);
        put16(directory, 20);
        put16(directory, item.flags);
        put16(directory, method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, item.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(packed.size()));
        put32(directory, item.zip64 ? 0xFFFFFFFF : size);
        put16(directory, static_cast<std::uint32_t>(item.name.size()));
        put16(directory, static_cast<std::uint32_t>(centralExtra.size()));
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, item.externalAttributes);
        put32(directory, item.zip64 ? 0xFFFFFFFF : offset);
        directory += item.name;
        directory += centralExtra;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    // The cast wraps: 65536 items would count as 0.
    const std::uint16_t count = entryCountOverride.value_or(static_cast<std::uint16_t>(items.size()));
    if (zip64End.write) {
        const auto end64 = archive.size();
        put32(archive, 0x06064b50);
        // The record takes 56 bytes, less the 12 of its signature and this field.
        put64(archive, 44);  // the record's size after this field
        put16(archive, 0x032D);
        put16(archive, 45);
        put32(archive, 0);  // this disk
        put32(archive, 0);  // the directory's disk
        // Without `claimedEntries`, an `entryCountOverride` shows up here, as the end record then
        // holds 0xFFFF or `endRecordEntries`.
        put64(archive, zip64End.claimedEntries.value_or(count));
        put64(archive, zip64End.claimedEntries.value_or(count));
        put64(archive, directory.size());
        put64(archive, zip64End.claimedDirectoryOffset.value_or(directoryOffset));
        put32(archive, 0x07064b50);
        put32(archive, 0);  // the disk of the zip64 end record
        // The locator gives the start of the zip64 end record, noted before its first byte was
        // written.
        put64(archive, end64);
        put32(archive, 1);  // disks in all
    }
    const std::uint16_t endCount = zip64End.write ? zip64End.endRecordEntries.value_or(0xFFFF) : count;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, endCount);
    put16(archive, endCount);
    put32(archive, zip64End.write ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory.size()));
    put32(archive, zip64End.write ? 0xFFFFFFFF : directoryOffset);
    put16(archive, 0);
    return archive;
}

}  // namespace swaplin::testing
