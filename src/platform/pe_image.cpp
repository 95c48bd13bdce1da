#include "platform/pe_image.h"

#include <algorithm>
#include <iterator>

#include "platform/little_endian.h"

namespace swaplin {
namespace {

constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::size_t kSectionHeaderBytes = 40;
constexpr std::size_t kDirectoryHeaderBytes = 16;  // IMAGE_RESOURCE_DIRECTORY
constexpr std::size_t kDirectoryEntryBytes = 8;
constexpr std::size_t kDataEntryBytes = 16;  // IMAGE_RESOURCE_DATA_ENTRY
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;
constexpr std::uint32_t kResourceDataDirectory = 2;

using Outcome = ResourceLookup::Outcome;

// Where `size` bytes at an RVA lie in the file; none unless one section's
// raw bytes hold them all.
std::optional<std::size_t> fileOffsetOf(std::string_view image, const PeHeaders& headers, std::uint32_t rva,
                                        std::uint32_t size) {
    for (const PeSection& s : headers.sections) {
        if (rva < s.virtualAddress) continue;
        const std::uint64_t inside = rva - s.virtualAddress;
        if (inside + size > s.rawSize) continue;
        const std::uint64_t offset = static_cast<std::uint64_t>(s.rawOffset) + inside;
        if (offset > image.size() || !hasBytes(image, static_cast<std::size_t>(offset), size)) return std::nullopt;
        return static_cast<std::size_t>(offset);
    }
    return std::nullopt;
}

// The resource directory as far as the walk may go: its declared size, cut
// to the file and to the raw bytes of the section it begins in.
std::optional<std::string_view> resourceDirectory(std::string_view image, const PeHeaders& headers) {
    const auto base = fileOffsetOf(image, headers, headers.resourceRva, kDirectoryHeaderBytes);
    if (!base) return std::nullopt;
    std::size_t available = std::min<std::size_t>(headers.resourceSize, image.size() - *base);
    for (const PeSection& s : headers.sections)
        if (headers.resourceRva >= s.virtualAddress && headers.resourceRva - s.virtualAddress < s.rawSize)
            available = std::min<std::size_t>(available, s.rawSize - (headers.resourceRva - s.virtualAddress));
    return image.substr(*base, available);
}

// One level's entry: its offset field (the subdirectory bit kept) for the
// numbered entry `id`, or the first entry of any name without one. None
// when the directory is damaged; `found` says whether the entry is there.
std::optional<std::uint32_t> directoryEntry(std::string_view tree, std::uint32_t directory,
                                            std::optional<std::uint32_t> id, bool& found) {
    found = false;
    if (!hasBytes(tree, directory, kDirectoryHeaderBytes)) return std::nullopt;
    const std::uint32_t named = read16(tree, directory + 12), numbered = read16(tree, directory + 14);
    if (named + numbered > kMostResourceDirectoryEntries) return std::nullopt;
    const std::size_t entries = directory + kDirectoryHeaderBytes;
    if (!hasBytes(tree, entries, kDirectoryEntryBytes * (named + numbered))) return std::nullopt;
    for (std::uint32_t i = 0; i < named + numbered; ++i) {
        const std::size_t entry = entries + kDirectoryEntryBytes * i;
        // Named entries come first; an id is looked for among the numbered ones.
        if (!id || (i >= named && read32(tree, entry) == *id)) {
            found = true;
            return read32(tree, entry + 4);
        }
    }
    return 0;
}

}  // namespace

std::optional<PeHeaders> readPeHeaders(std::string_view image) {
    if (!hasBytes(image, 0, 0x40) || image[0] != 'M' || image[1] != 'Z') return std::nullopt;
    const std::size_t pe = read32(image, 0x3C);
    if (!hasBytes(image, pe, 24) || image.substr(pe, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
    PeHeaders headers;
    headers.machine = read16(image, pe + 4);
    const std::uint32_t sectionCount = read16(image, pe + 6);
    const std::uint32_t optionalSize = read16(image, pe + 20);
    const std::size_t optional = pe + 24;
    if (sectionCount > kMostImageSections || !hasBytes(image, optional, optionalSize) || optionalSize < 2)
        return std::nullopt;
    const std::uint16_t magic = read16(image, optional);
    if (magic != kMagicPe32 && magic != kMagicPe32Plus) return std::nullopt;
    // NumberOfRvaAndSizes, then the data directories, each an RVA and a size.
    const std::size_t countAt = optional + (magic == kMagicPe32Plus ? 108 : 92);
    const std::size_t resourceAt = countAt + 4 + kResourceDataDirectory * 8;
    if (resourceAt + 8 <= optional + optionalSize && read32(image, countAt) > kResourceDataDirectory) {
        headers.resourceRva = read32(image, resourceAt);
        headers.resourceSize = read32(image, resourceAt + 4);
    }
    const std::size_t table = optional + optionalSize;
    if (!hasBytes(image, table, sectionCount * kSectionHeaderBytes)) return std::nullopt;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        const std::size_t s = table + i * kSectionHeaderBytes;
        headers.sections.push_back({read32(image, s + 12), read32(image, s + 8), read32(image, s + 20), read32(image, s + 16)});
    }
    return headers;
}

ResourceLookup findResource(std::string_view image, const PeHeaders& headers, std::uint32_t type,
                            std::optional<std::uint32_t> name) {
    if (headers.resourceRva == 0 || headers.resourceSize == 0) return {Outcome::Absent, {}};
    const auto tree = resourceDirectory(image, headers);
    if (!tree) return {Outcome::Damaged, {}};
    std::uint32_t offset = 0;
    const std::optional<std::uint32_t> levels[] = {type, name, std::nullopt};
    for (std::size_t level = 0; level < std::size(levels); ++level) {
        bool found = false;
        const auto entry = directoryEntry(*tree, offset & ~kSubdirectoryBit, levels[level], found);
        if (!entry) return {Outcome::Damaged, {}};
        if (!found) return {Outcome::Absent, {}};
        // Type and name lead to directories, the language to the data.
        const bool subdirectory = (*entry & kSubdirectoryBit) != 0;
        if (subdirectory != (level + 1 < std::size(levels))) return {Outcome::Damaged, {}};
        offset = *entry;
    }
    if (!hasBytes(*tree, offset, kDataEntryBytes)) return {Outcome::Damaged, {}};
    const std::uint32_t dataRva = read32(*tree, offset), dataSize = read32(*tree, offset + 4);
    if (dataSize > kMostResourceBytes) return {Outcome::Damaged, {}};
    const auto data = fileOffsetOf(image, headers, dataRva, dataSize);
    if (!data) return {Outcome::Damaged, {}};
    return {Outcome::Found, image.substr(*data, dataSize)};
}

}  // namespace swaplin
