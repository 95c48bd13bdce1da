#include "install/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <set>

#include "app/windows_names.h"

namespace swaplin {
namespace {

// Record signatures and fixed sizes of the format.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kLongestComment = 0xFFFF;

// General-purpose flags.
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
constexpr std::uint16_t kFlagUtf8 = 0x0800;

constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kMethodAes = 99;

// External attributes: a Unix mode in the high word when the archive was
// made on Unix (host 3), the DOS attributes in the low byte.
constexpr unsigned kHostUnix = 3;
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixSymbolicLink = 0120000;
constexpr std::uint32_t kDosReparsePoint = 0x400;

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

std::uint16_t read16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t read32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(read16(bytes, at)) | static_cast<std::uint32_t>(read16(bytes, at + 2)) << 16;
}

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

// The last end-of-central-directory record whose comment fits in the file.
std::optional<std::size_t> findEndRecord(const std::string& archive) {
    if (archive.size() < kEndSize) return std::nullopt;
    const std::size_t lowest = archive.size() - kEndSize > kLongestComment ? archive.size() - kEndSize - kLongestComment : 0;
    for (std::size_t at = archive.size() - kEndSize + 1; at-- > lowest;)
        if (read32(archive, at) == kEndSignature && at + kEndSize + read16(archive, at + 20) <= archive.size())
            return at;
    return std::nullopt;
}

ArchiveDirectory fault(ArchiveFault why, std::wstring detail) {
    ArchiveDirectory directory;
    directory.fault = why;
    directory.detail = std::move(detail);
    return directory;
}

// Splits a decoded name at / and \ into its components; a trailing
// separator marks a folder. False when the name is not ordinary.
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
        if (!isOrdinaryName(component)) return false;
        if (!joined.empty()) joined += L'\\';
        joined += component;
        if (end == std::wstring::npos) return true;
        start = end + 1;
    }
}

}  // namespace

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
    const auto end = findEndRecord(archive);
    if (!end) return fault(ArchiveFault::Damaged, L"no zip directory");
    const std::size_t count = read16(archive, *end + 10);
    const std::uint32_t directorySize = read32(archive, *end + 12);
    const std::uint32_t directoryOffset = read32(archive, *end + 16);
    if (read16(archive, *end + 4) != 0 || read16(archive, *end + 6) != 0 || read16(archive, *end + 8) != count)
        return fault(ArchiveFault::Damaged, L"an archive in several parts");
    if (count > kMostArchiveEntries) return fault(ArchiveFault::TooLarge, L"");
    if (directoryOffset == 0xFFFFFFFF)
        return fault(ArchiveFault::Damaged, L"the zip64 format");
    if (static_cast<std::uint64_t>(directoryOffset) + directorySize > *end)
        return fault(ArchiveFault::Damaged, L"the directory lies outside the file");

    ArchiveDirectory directory;
    directory.entries.reserve(count);
    std::set<std::wstring> fileNames, folderNames;  // folded
    std::uint64_t unpacked = 0;
    std::size_t at = directoryOffset;
    const std::size_t directoryEnd = static_cast<std::size_t>(directoryOffset) + directorySize;
    for (std::size_t i = 0; i < count; ++i) {
        if (at + kCentralSize > directoryEnd || read32(archive, at) != kCentralSignature)
            return fault(ArchiveFault::Damaged, L"a broken directory record");
        const unsigned madeBy = read16(archive, at + 4) >> 8;
        const std::uint16_t flags = read16(archive, at + 8);
        ArchiveEntry entry;
        entry.method = read16(archive, at + 10);
        entry.crc = read32(archive, at + 16);
        entry.packedSize = read32(archive, at + 20);
        entry.size = read32(archive, at + 24);
        const std::size_t nameLength = read16(archive, at + 28);
        const std::size_t extraLength = read16(archive, at + 30);
        const std::size_t commentLength = read16(archive, at + 32);
        const std::uint32_t attributes = read32(archive, at + 38);
        const std::uint32_t localOffset = read32(archive, at + 42);
        const std::size_t next = at + kCentralSize + nameLength + extraLength + commentLength;
        if (next > directoryEnd) return fault(ArchiveFault::Damaged, L"a broken directory record");
        const std::string rawName = archive.substr(at + kCentralSize, nameLength);
        at = next;

        std::optional<std::wstring> decoded =
            (flags & kFlagUtf8) ? decodeUtf8(rawName) : std::optional<std::wstring>(decodeCodePage437(rawName));
        const std::wstring shownName = decoded ? *decoded : decodeCodePage437(rawName);
        if (!decoded || !splitName(*decoded, entry.name, entry.isFolder))
            return fault(ArchiveFault::UnsafeEntry, shownName);
        const bool symbolicLink = (madeBy == kHostUnix && ((attributes >> 16) & kUnixTypeMask) == kUnixSymbolicLink) ||
                                  (attributes & kDosReparsePoint) != 0;
        if (symbolicLink) return fault(ArchiveFault::UnsafeEntry, shownName);

        if ((flags & (kFlagEncrypted | kFlagStrongEncryption)) || entry.method == kMethodAes)
            return fault(ArchiveFault::Encrypted, shownName);
        if (entry.method != kMethodStored && entry.method != kMethodDeflate)
            return fault(ArchiveFault::Unsupported, shownName);
        if (entry.size == 0xFFFFFFFF || entry.packedSize == 0xFFFFFFFF || localOffset == 0xFFFFFFFF)
            return fault(ArchiveFault::Damaged, L"the zip64 format");
        if (entry.method == kMethodStored && entry.packedSize != entry.size)
            return fault(ArchiveFault::Damaged, shownName);
        if (entry.isFolder && entry.size != 0) return fault(ArchiveFault::Damaged, shownName);
        unpacked += entry.size;
        if (unpacked > kMostUnpackedBytes) return fault(ArchiveFault::TooLarge, L"");

        // The local header must agree with the directory about the name;
        // the packed bytes must lie before the directory.
        if (static_cast<std::uint64_t>(localOffset) + kLocalSize > directoryOffset ||
            read32(archive, localOffset) != kLocalSignature)
            return fault(ArchiveFault::Damaged, shownName);
        const std::size_t localName = read16(archive, localOffset + 26);
        const std::size_t localExtra = read16(archive, localOffset + 28);
        entry.dataOffset = localOffset + kLocalSize + localName + localExtra;
        if (static_cast<std::uint64_t>(entry.dataOffset) + entry.packedSize > directoryOffset ||
            archive.compare(localOffset + kLocalSize, localName, rawName) != 0 ||
            (read16(archive, localOffset + 6) & (kFlagEncrypted | kFlagStrongEncryption)))
            return fault(ArchiveFault::Damaged, shownName);

        // Two entries that Windows would take for the same name, or a name
        // that is a file in one entry and a folder in another.
        const std::wstring folded = foldName(entry.name);
        for (std::size_t cut = folded.find(L'\\'); cut != std::wstring::npos; cut = folded.find(L'\\', cut + 1)) {
            const std::wstring parent = folded.substr(0, cut);
            if (fileNames.count(parent)) return fault(ArchiveFault::UnsafeEntry, shownName);
            folderNames.insert(parent);
        }
        if (entry.isFolder) {
            if (fileNames.count(folded) || !folderNames.insert(folded).second)
                return fault(ArchiveFault::UnsafeEntry, shownName);
        } else if (folderNames.count(folded) || !fileNames.insert(folded).second) {
            return fault(ArchiveFault::UnsafeEntry, shownName);
        }
        directory.entries.push_back(std::move(entry));
    }
    return directory;
}

std::optional<std::string> unpackEntry(const std::string& archive, const ArchiveEntry& entry) {
    if (entry.dataOffset + static_cast<std::size_t>(entry.packedSize) > archive.size()) return std::nullopt;
    std::string bytes;
    if (entry.method == kMethodStored) {
        bytes = archive.substr(entry.dataOffset, entry.size);
    } else if (entry.method == kMethodDeflate) {
        // One byte more than declared: room to notice a stream that goes on.
        bytes.resize(static_cast<std::size_t>(entry.size) + 1);
        z_stream stream{};
        if (::inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data() + entry.dataOffset));
        stream.avail_in = entry.packedSize;
        stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
        stream.avail_out = static_cast<uInt>(bytes.size());
        const int result = ::inflate(&stream, Z_FINISH);
        const uLong produced = stream.total_out;
        ::inflateEnd(&stream);
        if (result != Z_STREAM_END || produced != entry.size) return std::nullopt;
        bytes.resize(entry.size);
    } else {
        return std::nullopt;
    }
    if (crc32Of(bytes) != entry.crc) return std::nullopt;
    return bytes;
}

}  // namespace swaplin
