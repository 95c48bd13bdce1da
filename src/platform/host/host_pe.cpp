// The product version from a PE image's version resource, read the way
// GetFileVersionInfoW finds it: resource type 16, first name, first language.
#include "platform/host/host_platform.h"
#include "platform/little_endian.h"
#include "platform/pe_image.h"

namespace swaplin::host {
namespace {

constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr std::size_t kFixedInfoBytes = 52;  // VS_FIXEDFILEINFO

}  // namespace

std::optional<FileVersion> readPeProductVersion(const std::string& image) {
    const std::optional<PeHeaders> headers = readPeHeaders(image);
    if (!headers) return std::nullopt;
    const ResourceLookup resource = findResource(image, *headers, kResourceTypeVersion, std::nullopt);
    if (resource.outcome != ResourceLookup::Outcome::Found) return std::nullopt;
    const std::string_view info = resource.bytes;
    if (info.size() < 6) return std::nullopt;

    // VS_VERSIONINFO: wLength, wValueLength, wType, L"VS_VERSION_INFO", padding to
    // four bytes, VS_FIXEDFILEINFO.
    const std::uint32_t valueLength = read16(info, 2);
    std::size_t end = 6;
    while (hasBytes(info, end, 2) && read16(info, end) != 0) end += 2;
    const std::size_t fixed = (end + 2 + 3) / 4 * 4;
    if (valueLength < kFixedInfoBytes || !hasBytes(info, fixed, kFixedInfoBytes) ||
        read32(info, fixed) != kFixedInfoSignature)
        return std::nullopt;
    return FileVersion{read32(info, fixed + 16), read32(info, fixed + 20)};
}

}  // namespace swaplin::host
