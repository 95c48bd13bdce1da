#include "install/zip_writer.h"

#include <zlib.h>

#include <new>

#include "app/windows_names.h"
#include "install/zip_archive.h"
#include "platform/utf8.h"

namespace swaplin {
namespace {

// The records' signatures and sizes, as the reader knows them.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralRecordSignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::size_t kEndSize = 22;
// Where the CRC-32 and the two sizes stand in a local header, filled in
// once the entry's bytes are deflated.
constexpr std::size_t kLocalCrc = 14;

// "Version made by": Windows NT's file system (host 11), whose attributes
// are Windows' own, format 2.0. Not MS-DOS (host 0): Info-ZIP's UnZip on
// Linux takes a name from MS-DOS for code page 437 even where the entry's
// flag says UTF-8, and would garble every name beyond ASCII.
constexpr std::uint16_t kVersionMadeBy = (11 << 8) | 20;
// The version needed to unpack a deflated entry.
constexpr std::uint16_t kVersionNeeded = 20;
constexpr std::uint16_t kFlagUtf8 = 0x0800;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
// External attributes: FILE_ATTRIBUTE_DIRECTORY for a folder, none for a file.
constexpr std::uint32_t kFolderAttributes = 0x10;

// The longest name the records can hold: its length is 16 bits.
constexpr std::size_t kLongestName = 0xFFFF;

void put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

void set32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One character of the Basic Multilingual Plane: no half of a surrogate
// pair (which is how Windows holds a character beyond it), and, where
// wchar_t is wider than Windows', nothing beyond it either.
bool inBasicPlane(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    return (code < 0xD800 || code > 0xDFFF) && code >> 16 == 0;
}

// The parts of a name the reader takes as it is: not empty, not absolute,
// every part an ordinary name in the Basic Multilingual Plane (the reader
// holds a name to Windows' units, one a character).
bool isWritableName(const std::wstring& name) {
    if (name.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find(L'/', start);
        const std::wstring part = name.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!isOrdinaryName(part)) return false;
        for (wchar_t c : part)
            if (!inBasicPlane(c)) return false;
        if (end == std::wstring::npos) return true;
        start = end + 1;
    }
}

// Deflates the bytes onto the end of `out`, raw (no zlib header: the zip
// record says what it is) at zlib's default level, its balance of size and
// time. The same bytes give the same packed bytes with the same zlib.
void deflateOnto(std::string& out, const std::string& bytes) {
    z_stream stream{};
    if (::deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    const struct Ender {
        z_stream& stream;
        ~Ender() { ::deflateEnd(&stream); }
    } ender{stream};
    const std::size_t start = out.size();
    // Room for the worst case, given back once the stream is done.
    out.resize(start + ::deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[start]);
    stream.avail_out = static_cast<uInt>(out.size() - start);
    const int result = ::deflate(&stream, Z_FINISH);
    if (result != Z_STREAM_END) {
        // With the bound's room, only memory zlib was refused stops it.
        out.resize(start);
        throw std::bad_alloc();
    }
    out.resize(start + stream.total_out);
}

}  // namespace

std::optional<std::string> utf8Of(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const auto low = static_cast<std::uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
        appendUtf8(out, c);
    }
    return out;
}

ZipAddFault ZipWriter::addFile(const std::wstring& name, const std::string& bytes) { return add(name, false, bytes); }

ZipAddFault ZipWriter::addFolder(const std::wstring& name) { return add(name, true, std::string()); }

// As the reader sees names: a name that is a file in one entry and a folder
// in another, or two names Windows takes for one, make no archive.
bool ZipWriter::nameIsFree(const std::wstring& folded) const {
    for (std::size_t cut = folded.find(L'/'); cut != std::wstring::npos; cut = folded.find(L'/', cut + 1))
        if (files_.count(folded.substr(0, cut))) return false;
    return !files_.count(folded) && !folders_.count(folded);
}

void ZipWriter::takeName(const std::wstring& folded, bool isFolder) {
    for (std::size_t cut = folded.find(L'/'); cut != std::wstring::npos; cut = folded.find(L'/', cut + 1))
        folders_.insert(folded.substr(0, cut));
    (isFolder ? folders_ : files_).insert(folded);
}

ZipAddFault ZipWriter::add(const std::wstring& name, bool isFolder, const std::string& bytes) {
    if (!isWritableName(name)) return ZipAddFault::BadName;
    std::optional<std::string> stored = utf8Of(isFolder ? name + L"/" : name);
    if (!stored || stored->size() > kLongestName) return ZipAddFault::BadName;
    if (directoryEntries_ + 1 > kMostArchiveEntries || bytes.size() > kMostUnpackedBytes - unpackedBytes_)
        return ZipAddFault::TooLarge;
    const std::wstring folded = foldName(name);
    if (!nameIsFree(folded)) return ZipAddFault::NameTaken;

    const std::size_t header = archive_.size();
    const std::uint16_t method = isFolder ? kMethodStored : kMethodDeflate;
    put32(archive_, kLocalHeaderSignature);
    put16(archive_, kVersionNeeded);
    put16(archive_, kFlagUtf8);
    put16(archive_, method);
    put16(archive_, kZipFixedTime);
    put16(archive_, kZipFixedDate);
    put32(archive_, 0);  // CRC-32 and the two sizes: below, once they are known
    put32(archive_, 0);
    put32(archive_, 0);
    put16(archive_, static_cast<std::uint16_t>(stored->size()));
    put16(archive_, 0);  // no extra field
    archive_ += *stored;
    const std::size_t data = archive_.size();
    if (!isFolder) deflateOnto(archive_, bytes);
    const std::uint64_t packed = archive_.size() - data;
    const std::uint32_t crc = crc32Of(bytes);

    // The whole archive stays within what the reader reads at all, its
    // records with it; the entry that would go past it is taken back.
    const std::size_t centralSize = 46 + stored->size();
    if (archive_.size() + directory_.size() + centralSize + kEndSize > kMostArchiveBytes) {
        archive_.resize(header);
        return ZipAddFault::TooLarge;
    }
    set32(archive_, header + kLocalCrc, crc);
    set32(archive_, header + kLocalCrc + 4, static_cast<std::uint32_t>(packed));
    set32(archive_, header + kLocalCrc + 8, static_cast<std::uint32_t>(bytes.size()));

    put32(directory_, kCentralRecordSignature);
    put16(directory_, kVersionMadeBy);
    put16(directory_, kVersionNeeded);
    put16(directory_, kFlagUtf8);
    put16(directory_, method);
    put16(directory_, kZipFixedTime);
    put16(directory_, kZipFixedDate);
    put32(directory_, crc);
    put32(directory_, static_cast<std::uint32_t>(packed));
    put32(directory_, static_cast<std::uint32_t>(bytes.size()));
    put16(directory_, static_cast<std::uint16_t>(stored->size()));
    put16(directory_, 0);  // no extra field
    put16(directory_, 0);  // no comment
    put16(directory_, 0);  // the first disk
    put16(directory_, 0);  // internal attributes: nothing said of text or binary
    put32(directory_, isFolder ? kFolderAttributes : 0);
    put32(directory_, static_cast<std::uint32_t>(header));
    directory_ += *stored;

    takeName(folded, isFolder);
    ++directoryEntries_;
    unpackedBytes_ += bytes.size();
    return ZipAddFault::None;
}

std::string ZipWriter::finish() {
    const auto directoryOffset = static_cast<std::uint32_t>(archive_.size());
    const auto directorySize = static_cast<std::uint32_t>(directory_.size());
    archive_ += directory_;
    put32(archive_, kEndRecordSignature);
    put16(archive_, 0);  // this disk
    put16(archive_, 0);  // the disk where the directory starts
    put16(archive_, static_cast<std::uint16_t>(directoryEntries_));
    put16(archive_, static_cast<std::uint16_t>(directoryEntries_));
    put32(archive_, directorySize);
    put32(archive_, directoryOffset);
    put16(archive_, 0);  // no comment
    std::string whole = std::move(archive_);
    *this = ZipWriter();
    return whole;
}

}  // namespace swaplin
