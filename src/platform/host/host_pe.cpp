// The product version from a PE image's version resource, read the way
// GetFileVersionInfoW finds it: resource type 16, first name, first language.
#include <cstring>

#include "platform/host/host_platform.h"

namespace swaplin::host {
namespace {

class Bytes {
public:
    explicit Bytes(const std::string& data) : data_(data) {}
    bool has(std::size_t offset, std::size_t size) const {
        return offset <= data_.size() && size <= data_.size() - offset;
    }
    std::uint32_t u16(std::size_t offset) const {
        return static_cast<unsigned char>(data_[offset]) | (static_cast<unsigned char>(data_[offset + 1]) << 8);
    }
    std::uint32_t u32(std::size_t offset) const { return u16(offset) | (u16(offset + 2) << 16); }

private:
    const std::string& data_;
};

struct Section {
    std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

}  // namespace

std::optional<FileVersion> readPeProductVersion(const std::string& image) {
    Bytes b(image);
    if (!b.has(0, 0x40) || image[0] != 'M' || image[1] != 'Z') return std::nullopt;
    std::size_t pe = b.u32(0x3C);
    if (!b.has(pe, 24) || std::memcmp(image.data() + pe, "PE\0\0", 4) != 0) return std::nullopt;
    std::uint32_t sectionCount = b.u16(pe + 6);
    std::uint32_t optionalSize = b.u16(pe + 20);
    std::size_t optional = pe + 24;
    if (!b.has(optional, 2)) return std::nullopt;
    std::uint32_t magic = b.u16(optional);
    std::size_t directories = optional + (magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0);
    if (directories == optional || !b.has(directories + 2 * 8, 8)) return std::nullopt;
    std::uint32_t resourceRva = b.u32(directories + 2 * 8);
    if (resourceRva == 0) return std::nullopt;

    std::vector<Section> sections;
    std::size_t table = optional + optionalSize;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        std::size_t s = table + i * 40;
        if (!b.has(s, 40)) return std::nullopt;
        sections.push_back({b.u32(s + 12), b.u32(s + 8), b.u32(s + 20), b.u32(s + 16)});
    }
    auto fileOffset = [&](std::uint32_t rva) -> std::optional<std::size_t> {
        for (const auto& s : sections) {
            std::uint32_t size = s.virtualSize ? s.virtualSize : s.rawSize;
            if (rva >= s.virtualAddress && rva - s.virtualAddress < size && rva - s.virtualAddress < s.rawSize)
                return static_cast<std::size_t>(s.rawOffset) + (rva - s.virtualAddress);
        }
        return std::nullopt;
    };
    auto root = fileOffset(resourceRva);
    if (!root) return std::nullopt;

    // Follows the first matching entry of one resource directory; `id` < 0 takes the first entry.
    auto descend = [&](std::size_t directory, long id) -> std::optional<std::uint32_t> {
        if (!b.has(directory, 16)) return std::nullopt;
        std::uint32_t count = b.u16(directory + 12) + b.u16(directory + 14);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::size_t entry = directory + 16 + i * 8;
            if (!b.has(entry, 8)) return std::nullopt;
            std::uint32_t name = b.u32(entry);
            if (id < 0 || (!(name & 0x80000000u) && name == static_cast<std::uint32_t>(id))) return b.u32(entry + 4);
        }
        return std::nullopt;
    };
    auto typeEntry = descend(*root, 16);
    if (!typeEntry || !(*typeEntry & 0x80000000u)) return std::nullopt;
    auto nameEntry = descend(*root + (*typeEntry & 0x7FFFFFFFu), -1);
    if (!nameEntry || !(*nameEntry & 0x80000000u)) return std::nullopt;
    auto languageEntry = descend(*root + (*nameEntry & 0x7FFFFFFFu), -1);
    if (!languageEntry || (*languageEntry & 0x80000000u)) return std::nullopt;
    std::size_t dataEntry = *root + *languageEntry;
    if (!b.has(dataEntry, 16)) return std::nullopt;
    auto data = fileOffset(b.u32(dataEntry));
    std::uint32_t dataSize = b.u32(dataEntry + 4);
    if (!data || !b.has(*data, dataSize) || dataSize < 6) return std::nullopt;

    // VS_VERSIONINFO: wLength, wValueLength, wType, L"VS_VERSION_INFO", padding, VS_FIXEDFILEINFO.
    std::uint32_t valueLength = b.u16(*data + 2);
    std::size_t key = *data + 6;
    std::size_t end = key;
    while (b.has(end, 2) && b.u16(end) != 0) end += 2;
    std::size_t fixed = (end + 2 - *data + 3) / 4 * 4 + *data;
    if (valueLength < 52 || !b.has(fixed, 52) || b.u32(fixed) != 0xFEEF04BDu) return std::nullopt;
    return FileVersion{b.u32(fixed + 16), b.u32(fixed + 20)};
}

}  // namespace swaplin::host
