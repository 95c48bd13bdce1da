#include "install/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "app/windows_names.h"
#include "platform/little_endian.h"

namespace swaplin {
namespace {

// ---- the records of the format, field by field ----

// Where each field of the end of central directory record begins.
enum : std::size_t {
    kEndSignature = 0,
    kEndDiskNumber = 4,        // number of this disk
    kEndDirectoryDisk = 6,     // number of the disk where the central directory starts
    kEndDiskEntries = 8,       // entries in the central directory on this disk
    kEndEntries = 10,          // entries in the central directory
    kEndDirectorySize = 12,    // size of the central directory
    kEndDirectoryOffset = 16,  // where the central directory starts
    kEndCommentLength = 20,
    kEndComment = 22,
    kEndSize = 22,  // without the comment
};

// Where each field of a central directory record (central file header) begins.
enum : std::size_t {
    kCentralSignature = 0,
    kCentralVersionMadeBy = 4,  // the host system in its high byte
    kCentralVersionNeeded = 6,
    kCentralFlags = 8,  // general purpose bit flag
    kCentralMethod = 10,
    kCentralModifiedTime = 12,
    kCentralModifiedDate = 14,
    kCentralCrc = 16,
    kCentralCompressedSize = 20,
    kCentralUncompressedSize = 24,
    kCentralNameLength = 28,
    kCentralExtraLength = 30,
    kCentralCommentLength = 32,
    kCentralDiskStart = 34,
    kCentralInternalAttributes = 36,
    kCentralExternalAttributes = 38,
    kCentralLocalHeaderOffset = 42,
    kCentralFileName = 46,  // then the extra field and the comment
    kCentralSize = 46,      // without them
};

// Where each field of a local file header begins.
enum : std::size_t {
    kLocalSignature = 0,
    kLocalVersionNeeded = 4,
    kLocalFlags = 6,  // general purpose bit flag
    kLocalMethod = 8,
    kLocalModifiedTime = 10,
    kLocalModifiedDate = 12,
    kLocalCrc = 14,
    kLocalCompressedSize = 18,
    kLocalUncompressedSize = 22,
    kLocalNameLength = 26,
    kLocalExtraLength = 28,
    kLocalFileName = 30,  // then the extra field, then the packed bytes
    kLocalSize = 30,      // without them
};

// Where each field of the zip64 end of central directory locator begins:
// it stands right before the end record when there is a zip64 end record.
enum : std::size_t {
    kLocatorSignature = 0,
    kLocatorEndDisk = 4,     // number of the disk with the zip64 end record
    kLocatorEndOffset = 8,   // where the zip64 end record starts (8 bytes)
    kLocatorDiskCount = 16,  // total number of disks
    kLocatorSize = 20,
};

// Where each field of the zip64 end of central directory record begins.
enum : std::size_t {
    kEnd64Signature = 0,
    kEnd64RecordSize = 4,  // 8 bytes
    kEnd64VersionMadeBy = 12,
    kEnd64VersionNeeded = 14,
    kEnd64DiskNumber = 16,       // 4 bytes
    kEnd64DirectoryDisk = 20,    // 4 bytes
    kEnd64DiskEntries = 24,      // 8 bytes
    kEnd64Entries = 32,          // 8 bytes
    kEnd64DirectorySize = 40,    // 8 bytes
    kEnd64DirectoryOffset = 48,  // 8 bytes
    kEnd64Size = 56,             // without the extensible data
};

// The signature each record begins with.
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint32_t kLocatorRecordSignature = 0x07064b50;
constexpr std::uint32_t kEnd64RecordSignature = 0x06064b50;
constexpr std::uint32_t kCentralRecordSignature = 0x02014b50;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;

constexpr std::size_t kLongestComment = 0xFFFF;
// A 16-bit count or a 32-bit size or offset of all ones: the real value is
// in the zip64 records.
constexpr std::uint16_t kZip64Mark16 = 0xFFFF;
constexpr std::uint32_t kZip64Mark = 0xFFFFFFFF;
// The extra field block that holds an entry's zip64 values.
constexpr std::uint16_t kZip64ExtraId = 0x0001;

// General purpose flags.
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
constexpr std::uint16_t kFlagUtf8 = 0x0800;  // the language encoding flag

constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kMethodAes = 99;

// The host systems of "version made by" that write names in the system's
// own encoding, UTF-8 on the systems of today: Unix and OS X.
constexpr unsigned kHostUnix = 3;
constexpr unsigned kHostOsX = 19;
// External attributes: a Unix mode in the high word when the archive was
// made on Unix (host 3), the DOS attributes in the low byte.
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixSymbolicLink = 0120000;
constexpr std::uint32_t kDosReparsePoint = 0x400;

bool isEncrypted(std::uint16_t flags) { return (flags & (kFlagEncrypted | kFlagStrongEncryption)) != 0; }

// ---- names ----

// Code page 437 above 127.
constexpr std::uint16_t kCodePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

std::wstring decodeCodePage437(const std::string& raw) {
    std::wstring name;
    for (unsigned char b : raw) name += b < 0x80 ? static_cast<wchar_t>(b) : static_cast<wchar_t>(kCodePage437[b - 0x80]);
    return name;
}

// Strict UTF-8 of the Basic Multilingual Plane: no overlong forms, no
// surrogates, nothing above U+FFFF (a name Windows would hold in two units).
std::optional<std::wstring> decodeUtf8(const std::string& raw) {
    std::wstring name;
    for (std::size_t i = 0; i < raw.size();) {
        auto b = static_cast<unsigned char>(raw[i]);
        std::uint32_t c = 0;
        std::size_t extra = 0;
        if (b < 0x80) c = b;
        else if (b >= 0xC2 && b < 0xE0) c = b & 0x1F, extra = 1;
        else if (b >= 0xE0 && b < 0xF0) c = b & 0x0F, extra = 2;
        else return std::nullopt;
        if (extra > 0 && i + extra >= raw.size()) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(raw[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = c << 6 | (next & 0x3F);
        }
        if ((extra == 2 && c < 0x800) || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        name += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return name;
}

// Decodes UTF-8 where the entry's flag says so. Without the flag, a name
// that a Unix-like system wrote is its own encoding, UTF-8 today: taken as
// UTF-8 when it is valid and not plain ASCII. Everything else is code page
// 437. None when a flagged name is broken UTF-8.
std::optional<std::wstring> decodeName(const std::string& raw, std::uint16_t flags, unsigned hostSystem) {
    if (flags & kFlagUtf8) return decodeUtf8(raw);
    const bool unixLike = hostSystem == kHostUnix || hostSystem == kHostOsX;
    const bool beyondAscii = std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
    if (unixLike && beyondAscii)
        if (auto utf8 = decodeUtf8(raw)) return utf8;
    return decodeCodePage437(raw);
}

// Splits a decoded name at / and \ into its components; a trailing
// separator marks a folder, and a "." component stands for the folder it is
// in ("./a" is "a"). An empty `joined` is the archive's root, a folder. False
// when the name is not ordinary.
bool splitName(const std::wstring& raw, std::wstring& joined, bool& isFolder) {
    if (raw.empty() || raw[0] == L'/' || raw[0] == L'\\') return false;  // absolute or UNC
    std::wstring rest = raw;
    isFolder = rest.back() == L'/' || rest.back() == L'\\';
    if (isFolder) rest.pop_back();
    joined.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t end = rest.find_first_of(L"/\\", start);
        std::wstring component = rest.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (component != L".") {
            if (!isOrdinaryName(component)) return false;
            if (!joined.empty()) joined += L'\\';
            joined += component;
        }
        if (end == std::wstring::npos) return isFolder || !joined.empty();
        start = end + 1;
    }
}

// ---- reading the directory ----

// Why the reader stopped, or nothing.
struct Fault {
    ArchiveFault why = ArchiveFault::None;
    std::wstring detail;
    std::uint16_t method = 0;

    explicit operator bool() const { return why != ArchiveFault::None; }
};

Fault damaged(std::wstring words) { return {ArchiveFault::Damaged, std::move(words)}; }

std::wstring quoted(const std::wstring& name) { return L"\"" + name + L"\""; }

ArchiveDirectory refusedDirectory(Fault fault) {
    ArchiveDirectory directory;
    directory.fault = fault.why;
    directory.detail = std::move(fault.detail);
    directory.method = fault.method;
    return directory;
}

// What the end records say about the central directory.
struct EndRecord {
    std::uint64_t entries = 0;
    std::uint64_t directoryOffset = 0;
    std::uint64_t directoryEnd = 0;
};

// The last end record whose comment fits in the file.
std::optional<std::size_t> findEndRecord(const std::string& archive) {
    if (archive.size() < kEndSize) return std::nullopt;
    const std::size_t lowest = archive.size() - kEndSize > kLongestComment ? archive.size() - kEndSize - kLongestComment : 0;
    for (std::size_t at = archive.size() - kEndSize + 1; at-- > lowest;)
        if (read32(archive, at + kEndSignature) == kEndRecordSignature &&
            at + kEndComment + read16(archive, at + kEndCommentLength) <= archive.size())
            return at;
    return std::nullopt;
}

const wchar_t kSeveralParts[] = L"it is one part of an archive split into several";
const wchar_t kNoPlaceOfContents[] = L"the record that says where its list of contents lies is missing";

// The zip64 end record that the locator before the end record at `at`
// points to: one disk, and values that agree with the end record's wherever
// that one does not leave them to the zip64 record.
Fault readZip64EndRecord(const std::string& archive, std::size_t at, std::size_t locatorAt, EndRecord& end) {
    if (read32(archive, locatorAt + kLocatorEndDisk) != 0 || read32(archive, locatorAt + kLocatorDiskCount) > 1)
        return damaged(kSeveralParts);
    const std::uint64_t end64 = read64(archive, locatorAt + kLocatorEndOffset);
    if (end64 > locatorAt || locatorAt - end64 < kEnd64Size ||
        read32(archive, static_cast<std::size_t>(end64) + kEnd64Signature) != kEnd64RecordSignature)
        return damaged(kNoPlaceOfContents);
    const auto at64 = static_cast<std::size_t>(end64);
    const std::uint64_t entries = read64(archive, at64 + kEnd64Entries);
    const std::uint64_t directorySize = read64(archive, at64 + kEnd64DirectorySize);
    const std::uint64_t directoryOffset = read64(archive, at64 + kEnd64DirectoryOffset);
    if (read32(archive, at64 + kEnd64DiskNumber) != 0 || read32(archive, at64 + kEnd64DirectoryDisk) != 0 ||
        read64(archive, at64 + kEnd64DiskEntries) != entries)
        return damaged(kSeveralParts);
    // Each value of the end record is all ones, or the zip64 record's.
    const auto agrees = [](std::uint64_t narrow, std::uint64_t mark, std::uint64_t wide) {
        return narrow == mark || narrow == wide;
    };
    if (!agrees(read16(archive, at + kEndEntries), kZip64Mark16, entries) ||
        !agrees(read16(archive, at + kEndDiskEntries), kZip64Mark16, entries) ||
        !agrees(read32(archive, at + kEndDirectorySize), kZip64Mark, directorySize) ||
        !agrees(read32(archive, at + kEndDirectoryOffset), kZip64Mark, directoryOffset) ||
        !agrees(read16(archive, at + kEndDiskNumber), kZip64Mark16, 0) ||
        !agrees(read16(archive, at + kEndDirectoryDisk), kZip64Mark16, 0))
        return damaged(L"its two records of where its list of contents lies disagree");
    if (entries > kMostArchiveEntries) return {ArchiveFault::TooLarge, L""};
    if (directoryOffset > end64 || directorySize > end64 - directoryOffset)
        return damaged(L"its list of contents lies outside the file");
    end.entries = entries;
    end.directoryOffset = directoryOffset;
    end.directoryEnd = directoryOffset + directorySize;
    return {};
}

// The end record: one disk, no more entries than the limit, and a central
// directory that lies in the file before the end record. Where a zip64
// locator stands before it, the zip64 end record says where instead.
Fault readEndRecord(const std::string& archive, EndRecord& end) {
    const auto at = findEndRecord(archive);
    if (!at) return damaged(L"it is not a zip archive, or it is cut short");
    if (*at >= kLocatorSize && read32(archive, *at - kLocatorSize + kLocatorSignature) == kLocatorRecordSignature)
        return readZip64EndRecord(archive, *at, *at - kLocatorSize, end);
    end.entries = read16(archive, *at + kEndEntries);
    const std::uint32_t directorySize = read32(archive, *at + kEndDirectorySize);
    end.directoryOffset = read32(archive, *at + kEndDirectoryOffset);
    if (read16(archive, *at + kEndDiskNumber) != 0 || read16(archive, *at + kEndDirectoryDisk) != 0 ||
        read16(archive, *at + kEndDiskEntries) != end.entries)
        return damaged(kSeveralParts);
    if (end.entries > kMostArchiveEntries) return {ArchiveFault::TooLarge, L""};
    if (directorySize == kZip64Mark) return damaged(kNoPlaceOfContents);
    // zip -fz writing to a stream leaves the offset to a Zip64 record it
    // does not write: the directory then ends where the end record begins.
    if (end.directoryOffset == kZip64Mark) {
        if (directorySize > *at) return damaged(kNoPlaceOfContents);
        end.directoryOffset = *at - directorySize;
    }
    if (end.directoryOffset + directorySize > *at) return damaged(L"its list of contents lies outside the file");
    end.directoryEnd = end.directoryOffset + directorySize;
    return {};
}

// One record of the central directory, its name decoded and its zip64
// values in place.
struct CentralRecord {
    unsigned hostSystem = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint32_t externalAttributes = 0;
    std::uint64_t localHeaderOffset = 0;
    std::string rawName;
    std::optional<std::wstring> name;  // none when its UTF-8 is broken
    std::wstring shownName;            // for messages: the name, or its bytes as code page 437
    std::size_t next = 0;              // where the next record begins
};

// The zip64 extra field of a record fills in the values its fixed fields
// leave to it (all ones), in the format's order: size, packed size, offset,
// disk. False when one of them is not there, or the disk is another.
bool readZip64Extra(const std::string& archive, std::size_t from, std::size_t to, std::uint16_t diskStart,
                    CentralRecord& record) {
    const bool wantSize = record.uncompressedSize == kZip64Mark, wantPacked = record.compressedSize == kZip64Mark,
               wantOffset = record.localHeaderOffset == kZip64Mark, wantDisk = diskStart == kZip64Mark16;
    if (!wantSize && !wantPacked && !wantOffset && !wantDisk) return true;
    for (std::size_t at = from; at + 4 <= to;) {
        const std::uint16_t id = read16(archive, at);
        const std::size_t length = read16(archive, at + 2);
        if (at + 4 + length > to) return false;
        if (id == kZip64ExtraId) {
            const std::size_t needed = 8 * (wantSize + wantPacked + wantOffset) + 4 * wantDisk;
            if (length < needed) return false;
            std::size_t field = at + 4;
            if (wantSize) record.uncompressedSize = read64(archive, field), field += 8;
            if (wantPacked) record.compressedSize = read64(archive, field), field += 8;
            if (wantOffset) record.localHeaderOffset = read64(archive, field), field += 8;
            return !wantDisk || read32(archive, field) == 0;
        }
        at += 4 + length;
    }
    return false;
}

// The central record at `at`, whole inside the directory.
Fault readCentralRecord(const std::string& archive, std::size_t at, std::uint64_t directoryEnd, CentralRecord& record) {
    const Fault broken = damaged(L"its list of contents is broken");
    if (at + kCentralSize > directoryEnd || read32(archive, at + kCentralSignature) != kCentralRecordSignature)
        return broken;
    record.hostSystem = read16(archive, at + kCentralVersionMadeBy) >> 8;
    record.flags = read16(archive, at + kCentralFlags);
    record.method = read16(archive, at + kCentralMethod);
    record.crc = read32(archive, at + kCentralCrc);
    record.compressedSize = read32(archive, at + kCentralCompressedSize);
    record.uncompressedSize = read32(archive, at + kCentralUncompressedSize);
    record.externalAttributes = read32(archive, at + kCentralExternalAttributes);
    record.localHeaderOffset = read32(archive, at + kCentralLocalHeaderOffset);
    const std::size_t nameLength = read16(archive, at + kCentralNameLength);
    const std::size_t extraLength = read16(archive, at + kCentralExtraLength);
    record.next = at + kCentralFileName + nameLength + extraLength + read16(archive, at + kCentralCommentLength);
    if (record.next > directoryEnd) return broken;
    record.rawName = archive.substr(at + kCentralFileName, nameLength);
    record.name = decodeName(record.rawName, record.flags, record.hostSystem);
    record.shownName = record.name ? *record.name : decodeCodePage437(record.rawName);
    const std::size_t extra = at + kCentralFileName + nameLength;
    if (!readZip64Extra(archive, extra, extra + extraLength, read16(archive, at + kCentralDiskStart), record))
        return damaged(L"the sizes of " + quoted(record.shownName) + L" are missing");
    return {};
}

// A Unix symbolic link, or a Windows reparse point (a junction).
bool isLink(const CentralRecord& record) {
    return (record.hostSystem == kHostUnix && ((record.externalAttributes >> 16) & kUnixTypeMask) == kUnixSymbolicLink) ||
           (record.externalAttributes & kDosReparsePoint) != 0;
}

// The checks of one entry, each fault in its turn: an ordinary name, no
// link, no encryption, a method the reader unpacks, and sizes that agree
// with the limit, the method and a folder.
Fault checkEntry(const CentralRecord& record, ArchiveEntry& entry) {
    const std::wstring& shown = record.shownName;
    if (!record.name || !splitName(*record.name, entry.name, entry.isFolder)) return {ArchiveFault::UnsafeEntry, shown};
    if (isLink(record)) return {ArchiveFault::UnsafeEntry, shown};
    if (isEncrypted(record.flags) || record.method == kMethodAes) return {ArchiveFault::Encrypted, shown};
    if (record.method != kMethodStored && record.method != kMethodDeflate)
        return {ArchiveFault::Unsupported, shown, record.method};
    if (record.uncompressedSize > kMostUnpackedBytes) return {ArchiveFault::TooLarge, L""};
    if (record.method == kMethodStored && record.compressedSize != record.uncompressedSize)
        return damaged(quoted(shown) + L" is stored, but its two sizes differ");
    if (entry.isFolder && record.uncompressedSize != 0) return damaged(L"the folder " + quoted(shown) + L" holds bytes");
    entry.shownName = shown;
    entry.method = record.method;
    entry.crc = record.crc;
    entry.packedSize = record.compressedSize;
    entry.size = record.uncompressedSize;
    return {};
}

// The entry's local header lies before the directory, agrees with the
// directory about the name and says nothing of encryption; the packed bytes
// after it end before the directory too.
Fault readLocalHeader(const std::string& archive, const CentralRecord& record, std::uint64_t directoryOffset,
                      ArchiveEntry& entry) {
    const std::wstring shown = quoted(record.shownName);
    const std::uint64_t at = record.localHeaderOffset;
    if (at > directoryOffset || directoryOffset - at < kLocalSize ||
        read32(archive, static_cast<std::size_t>(at) + kLocalSignature) != kLocalHeaderSignature)
        return damaged(shown + L" is not where its list of contents says");
    const auto local = static_cast<std::size_t>(at);
    const std::size_t nameLength = read16(archive, local + kLocalNameLength);
    entry.dataOffset = at + kLocalFileName + nameLength + read16(archive, local + kLocalExtraLength);
    if (entry.dataOffset > directoryOffset || entry.packedSize > directoryOffset - entry.dataOffset)
        return damaged(L"the bytes of " + shown + L" run past their place");
    if (archive.compare(local + kLocalFileName, nameLength, record.rawName) != 0)
        return damaged(shown + L" is stored under another name");
    if (isEncrypted(read16(archive, local + kLocalFlags)))
        return damaged(shown + L" is stored encrypted, but listed as plain");
    return {};
}

// The names of the entries so far, folded as Windows compares them.
class NamesSeen {
public:
    // False when Windows would take the entry for one before it, or when a
    // name is a file in one entry and a folder in another.
    bool add(const ArchiveEntry& entry) {
        const std::wstring folded = foldName(entry.name);
        for (std::size_t cut = folded.find(L'\\'); cut != std::wstring::npos; cut = folded.find(L'\\', cut + 1)) {
            const std::wstring parent = folded.substr(0, cut);
            if (files_.count(parent)) return false;
            folders_.insert(parent);
        }
        if (entry.isFolder) return !files_.count(folded) && folders_.insert(folded).second;
        return !folders_.count(folded) && files_.insert(folded).second;
    }

private:
    std::set<std::wstring> files_, folders_;
};

// ---- unpacking ----

enum class Streamed { Exactly, Failed, Stopped };

// Where the bytes of an entry go as they come: the sink, and the CRC-32
// kept as they pass.
class ChunkOutlet {
public:
    explicit ChunkOutlet(const UnpackSink& sink) : sink_(sink), crc_(::crc32(0L, Z_NULL, 0)) {}
    // False when the sink stops the unpacking.
    bool pass(const char* bytes, std::size_t size) {
        if (size == 0) return true;
        crc_ = ::crc32(crc_, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size));
        return sink_(bytes, size);
    }
    std::uint32_t crc() const { return static_cast<std::uint32_t>(crc_); }

private:
    const UnpackSink& sink_;
    uLong crc_;
};

// A stored entry's bytes, straight from the archive, a chunk at a time;
// the caller hears how far it got after each chunk but the last.
Streamed copyStored(const std::string& archive, const ArchiveEntry& entry, ChunkOutlet& outlet,
                    const UnpackProgress& progress) {
    const char* bytes = archive.data() + entry.dataOffset;
    const auto size = static_cast<std::size_t>(entry.size);
    for (std::size_t done = 0; done < size;) {
        const std::size_t chunk = std::min(size - done, kUnpackChunkBytes);
        if (!outlet.pass(bytes + done, chunk)) return Streamed::Stopped;
        done += chunk;
        if (done < size && progress && !progress(done)) return Streamed::Stopped;
    }
    return Streamed::Exactly;
}

// Inflates the entry's packed bytes to exactly its declared size, a chunk
// at a time into one buffer, so that the caller hears how far it got and
// no entry is ever held whole.
Streamed inflateExactly(const std::string& archive, const ArchiveEntry& entry, ChunkOutlet& outlet,
                        const UnpackProgress& progress) {
    // Never filled beforehand: zlib writes each byte before it is read.
    const auto bufferSize = static_cast<std::size_t>(std::min<std::uint64_t>(entry.size + 1, kUnpackChunkBytes));
    const std::unique_ptr<char[]> buffer(new char[bufferSize]);
    z_stream stream{};
    if (::inflateInit2(&stream, -MAX_WBITS) != Z_OK) return Streamed::Failed;
    // Ended however the inflating ends: a sink may throw (memory refused).
    const struct Ender {
        z_stream& stream;
        ~Ender() { ::inflateEnd(&stream); }
    } ender{stream};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data() + entry.dataOffset));
    stream.avail_in = static_cast<uInt>(entry.packedSize);
    // One byte more than declared: room to notice a stream that goes on.
    const std::uint64_t room = entry.size + 1;
    Streamed outcome = Streamed::Failed;
    for (int result = Z_OK; result == Z_OK;) {
        const std::uint64_t left = room - stream.total_out;
        const bool last = left <= bufferSize;
        stream.next_out = reinterpret_cast<Bytef*>(buffer.get());
        stream.avail_out = static_cast<uInt>(std::min<std::uint64_t>(left, bufferSize));
        const uInt given = stream.avail_out;
        result = ::inflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        if (stream.total_out > entry.size) break;  // the stream goes on past its size
        if (!outlet.pass(buffer.get(), given - stream.avail_out)) {
            outcome = Streamed::Stopped;
            break;
        }
        if (result == Z_STREAM_END && stream.total_out == entry.size) outcome = Streamed::Exactly;
        if (result == Z_OK && last) break;  // the stream goes on past its size
        if (result == Z_OK && progress && !progress(stream.total_out)) {
            outcome = Streamed::Stopped;
            break;
        }
    }
    return outcome;
}

StreamedEntry notStreamed(ArchiveFault why, const ArchiveEntry& entry) {
    StreamedEntry streamed;
    streamed.fault = why;
    streamed.detail = entry.shownName;
    if (streamed.detail.empty()) {
        streamed.detail = entry.name;
        std::replace(streamed.detail.begin(), streamed.detail.end(), L'\\', L'/');
    }
    return streamed;
}

}  // namespace

std::wstring methodName(std::uint16_t method) {
    switch (method) {
        case kMethodStored: return L"stored";
        case kMethodDeflate: return L"Deflate";
        case 9: return L"Deflate64";
        case 12: return L"BZip2";
        case 14: return L"LZMA";
        case 93: return L"Zstandard";
        case 95: return L"XZ";
        case 98: return L"PPMd";
        default: return L"method " + std::to_wstring(method);
    }
}

std::uint32_t crc32Of(const std::string& bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    for (std::size_t done = 0; done < bytes.size();) {
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        crc = ::crc32(crc, data + done, chunk);
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

ArchiveDirectory readArchiveDirectory(const std::string& archive) {
    EndRecord end;
    if (Fault fault = readEndRecord(archive, end)) return refusedDirectory(std::move(fault));
    ArchiveDirectory directory;
    directory.entries.reserve(static_cast<std::size_t>(end.entries));
    NamesSeen names;
    std::uint64_t unpacked = 0;
    auto at = static_cast<std::size_t>(end.directoryOffset);
    for (std::uint64_t i = 0; i < end.entries; ++i) {
        CentralRecord record;
        if (Fault fault = readCentralRecord(archive, at, end.directoryEnd, record))
            return refusedDirectory(std::move(fault));
        at = record.next;
        ArchiveEntry entry;
        if (Fault fault = checkEntry(record, entry)) return refusedDirectory(std::move(fault));
        unpacked += entry.size;
        if (unpacked > kMostUnpackedBytes) return refusedDirectory({ArchiveFault::TooLarge, L""});
        if (Fault fault = readLocalHeader(archive, record, end.directoryOffset, entry))
            return refusedDirectory(std::move(fault));
        if (entry.name.empty()) continue;  // "./": the root, which needs no entry
        if (!names.add(entry)) return refusedDirectory({ArchiveFault::UnsafeEntry, record.shownName});
        directory.entries.push_back(std::move(entry));
    }
    return directory;
}

StreamedEntry streamEntry(const std::string& archive, const ArchiveEntry& entry, const UnpackSink& sink,
                          const UnpackProgress& progress) {
    // An entry from anywhere: its bytes inside the archive, its size within the limit.
    if (entry.dataOffset > archive.size() || entry.packedSize > archive.size() - entry.dataOffset ||
        entry.packedSize > 0xFFFFFFFFu || entry.size > kMostUnpackedBytes)
        return notStreamed(ArchiveFault::Damaged, entry);
    ChunkOutlet outlet(sink);
    Streamed streamed = Streamed::Failed;
    if (entry.method == kMethodStored) {
        if (entry.packedSize != entry.size) return notStreamed(ArchiveFault::Damaged, entry);
        streamed = copyStored(archive, entry, outlet, progress);
    } else if (entry.method == kMethodDeflate) {
        // A stream that fails, or zlib without the memory to start one.
        streamed = inflateExactly(archive, entry, outlet, progress);
    } else {
        return notStreamed(ArchiveFault::Unsupported, entry);
    }
    if (streamed == Streamed::Stopped) return notStreamed(ArchiveFault::Stopped, entry);
    if (streamed == Streamed::Failed || outlet.crc() != entry.crc) return notStreamed(ArchiveFault::Damaged, entry);
    return {};
}

UnpackedEntry unpackEntry(const std::string& archive, const ArchiveEntry& entry, const UnpackProgress& progress) {
    UnpackedEntry unpacked;
    // The first chunk comes once the entry's size is known to be within the limit.
    const UnpackSink keep = [&unpacked, &entry](const char* bytes, std::size_t size) {
        if (unpacked.bytes.empty()) unpacked.bytes.reserve(static_cast<std::size_t>(entry.size));
        unpacked.bytes.append(bytes, size);
        return true;
    };
    StreamedEntry streamed = streamEntry(archive, entry, keep, progress);
    if (streamed.fault == ArchiveFault::None) return unpacked;
    UnpackedEntry failed;
    failed.fault = streamed.fault;
    failed.detail = std::move(streamed.detail);
    return failed;
}

}  // namespace swaplin
