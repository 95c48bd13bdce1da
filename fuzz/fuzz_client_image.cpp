// Fuzz target: the look at the client's Trillian.exe that decides whether
// Windows virtualizes it (the machine and the embedded manifest).
// Input: the file's bytes; its first bytes also shape a well-formed image.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/virtual_store.h"
#include "scratch.h"
#include "support/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace swaplin;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // A manifest read is bytes of the image itself, never more.
    if (const auto image = readClientImage(bytes); image && image->manifest) {
        if (image->manifest->size() > size || bytes.find(*image->manifest) == std::string::npos)
            fuzzing::broken("a manifest is a part of the image");
    }

    // A well-formed image reads back its machine and its manifest, whatever the manifest holds.
    testing::PeShape shape;
    shape.runs32Bit = size % 2 == 0;
    if (size % 3 != 0) shape.manifest = bytes;
    const auto image = readClientImage(testing::makePeImage({3, 1, 0, 0}, shape));
    if (!image || image->runs32Bit != shape.runs32Bit || image->manifest != shape.manifest)
        fuzzing::broken("a well-formed image reads back");
    return 0;
}
