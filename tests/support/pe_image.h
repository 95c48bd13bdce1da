// Builds small PE images that carry a version resource, for tests of the
// version reads (the same bytes are read natively and by Windows itself).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace swaplin::testing {

struct VersionQuad {
    std::uint16_t major = 0, minor = 0, third = 0, fourth = 0;
};

// A 64-bit PE image whose only section holds a VS_VERSIONINFO resource with
// the given product version (and a different file version, 9.8.7.6, so that
// a reader using the wrong field is caught). Without `withFixedInfo` the
// resource carries no fixed version record.
std::string makePeImage(VersionQuad productVersion, bool withFixedInfo = true);

// How an image is built for the program's look at how Windows starts it:
// 32-bit (i386, PE32) or 64-bit, and an embedded manifest (resource type
// 24, id 1) beside the version resource.
struct PeShape {
    bool runs32Bit = false;
    std::optional<std::string> manifest;
};
std::string makePeImage(VersionQuad productVersion, const PeShape& shape);

// Overwrite one little-endian field of an image in place: how the builder
// fills its fields, and how a test damages a built image.
void putLittle16(std::string& bytes, std::size_t at, std::uint32_t value);
void putLittle32(std::string& bytes, std::size_t at, std::uint32_t value);

}  // namespace swaplin::testing
