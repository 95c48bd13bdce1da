// Little-endian numbers in the bytes of a file the program takes apart: a
// zip archive, a PE image. Both the core and the host layer read them, so
// they live on the boundary, which either may include.
//
// Bounds are the caller's business: a reader first makes sure, with
// hasBytes or a limit of its own format checked once, that the bytes it is
// about to read are there; these only put the bytes together, so that a
// format's limits stay in the format's reader, named, and not in a check
// hidden behind every number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace swaplin {

// True when `size` bytes from `offset` on lie inside the bytes; no sum here
// can wrap around, whatever a damaged file claims.
constexpr bool hasBytes(std::string_view bytes, std::size_t offset, std::size_t size) {
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

inline std::uint16_t read16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

inline std::uint32_t read32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(read16(bytes, at)) | static_cast<std::uint32_t>(read16(bytes, at + 2)) << 16;
}

inline std::uint64_t read64(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint64_t>(read32(bytes, at)) | static_cast<std::uint64_t>(read32(bytes, at + 4)) << 32;
}

}  // namespace swaplin
