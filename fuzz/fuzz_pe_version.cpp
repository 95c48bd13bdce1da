// Fuzz target: the product version read from a PE file's version resource
// (the client's Trillian.exe and the add-on copy are read this way).
// Input: the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/host_platform.h"
#include "scratch.h"
#include "support/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace swaplin;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    host::readPeProductVersion(bytes);

    // An image as the resource compiler lays it out always reads back.
    if (size >= 8) {
        auto word = [&](std::size_t i) { return static_cast<std::uint16_t>(data[i] | data[i + 1] << 8); };
        const testing::VersionQuad quad{word(0), word(2), word(4), word(6)};
        auto version = host::readPeProductVersion(testing::makePeImage(quad));
        if (!version || version->major() != quad.major || version->minor() != quad.minor ||
            version->third() != quad.third || version->fourth() != quad.fourth)
            fuzzing::broken("a well-formed version resource reads back");
    }
    return 0;
}
