// The walk through a PE image to one of its resources, as the system's
// loader finds it: the headers, the section table, an RVA to its place in
// the file, and the resource directory's three levels (type, name,
// language). The client's image is read for its manifest and the host layer
// reads a file's version resource the same way, so the walk, with its
// limits against a hostile image, is here once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace swaplin {

// The limits of the walk, named once.
constexpr std::uint32_t kMostImageSections = 96;  // the loader's own limit
constexpr std::uint32_t kMostResourceDirectoryEntries = 4096;
// A resource the program reads (a manifest, the version information) is
// far smaller; a larger size is taken for a damaged image.
constexpr std::uint32_t kMostResourceBytes = 1024 * 1024;

constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint32_t kResourceTypeVersion = 16;   // RT_VERSION
constexpr std::uint32_t kResourceTypeManifest = 24;  // RT_MANIFEST

struct PeSection {
    std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// What the headers say about the image.
struct PeHeaders {
    std::uint16_t machine = 0;
    // The resource directory (data directory 2); both 0 when it has none.
    std::uint32_t resourceRva = 0, resourceSize = 0;
    std::vector<PeSection> sections;
};

// The headers of a PE32 or PE32+ image; none when the bytes are no such
// image or its headers and section table are cut or beyond the limits.
std::optional<PeHeaders> readPeHeaders(std::string_view image);

// What a look for one resource found. Absent and Damaged differ: an image
// without the resource is sound, one whose resource tree points outside
// itself on the way cannot be trusted for anything it says.
struct ResourceLookup {
    enum class Outcome { Found, Absent, Damaged };
    Outcome outcome = Outcome::Absent;
    std::string_view bytes;  // the resource's data, inside the image, when Found
};

// The resource of a numbered type and, with `name`, that number (else the
// first name of the type), in its first language.
ResourceLookup findResource(std::string_view image, const PeHeaders& headers, std::uint32_t type,
                            std::optional<std::uint32_t> name);

}  // namespace swaplin
