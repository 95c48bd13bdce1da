// Fuzz target: a preview picture's header as the preview pane reads it
// before anything is decoded, and the size the picture is drawn at.
// Input: the picture file's bytes.
//
// Rules checked:
// - a header read has both sides from 1 to the limit, and its format is the
//   one its signature names;
// - what follows the header changes nothing: bytes appended give the same
//   answer;
// - the drawn size of what was read fits the pane, keeps the proportions to
//   within a pixel, and is never above the picture's size at the display's
//   scale, at 96, 144 and 192 dots per inch.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scratch.h"
#include "preview/picture_size.h"

namespace {

using namespace swaplin;

std::wstring sizeText(PixelSize size) {
    return std::to_wstring(size.width) + L"x" + std::to_wstring(size.height);
}

PictureFormat formatOfSignature(const std::string& bytes) {
    if (bytes.compare(0, 2, "BM") == 0) return PictureFormat::Bmp;
    if (bytes.compare(0, 3, "GIF") == 0) return PictureFormat::Gif;
    if (bytes.compare(0, 2, "\xFF\xD8") == 0) return PictureFormat::Jpeg;
    return PictureFormat::Png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto header = readPictureHeader(bytes);

    std::string longer = bytes;
    longer.append(bytes.rbegin(), bytes.rend());
    longer += std::string(64, '\xFF');
    const auto again = readPictureHeader(longer);

    if (!header) return 0;
    const PixelSize picture = header->size;
    if (picture.width == 0 || picture.height == 0 || picture.width > kMostPictureSide ||
        picture.height > kMostPictureSide)
        fuzzing::broken("both sides from 1 to the limit", {}, sizeText(picture));
    if (header->format != formatOfSignature(bytes)) fuzzing::broken("the format its signature names");
    if (!again || again->format != header->format || !(again->size == picture))
        fuzzing::broken("bytes after the header change nothing", sizeText(picture),
                        again ? sizeText(again->size) : L"nothing");

    // A pane taken from the input's last bytes.
    const PixelSize pane{1u + (size > 0 ? data[size - 1] : 0u) * 3u, 1u + (size > 1 ? data[size - 2] : 0u) * 2u};
    for (std::uint32_t dpi : {96u, 144u, 192u}) {
        const PixelSize drawn = fitPicture(picture, pane, dpi);
        if (drawn.width < 1 || drawn.height < 1 || drawn.width > pane.width || drawn.height > pane.height)
            fuzzing::broken("the drawn picture fits the pane", sizeText(pane), sizeText(drawn));
        // Never above the display's scale (rounded to the nearest pixel).
        if (std::uint64_t{drawn.width} * 96 > std::uint64_t{picture.width} * dpi + 48 ||
            std::uint64_t{drawn.height} * 96 > std::uint64_t{picture.height} * dpi + 48)
            fuzzing::broken("no larger than the display's scale", sizeText(picture), sizeText(drawn));
        // Proportions within a pixel: width/height against picture's, cross-multiplied.
        const double want = static_cast<double>(picture.width) / picture.height;
        const double lowest = (drawn.width - 1.0) / (drawn.height + 1.0);
        const double highest = (drawn.width + 1.0) / std::max(drawn.height - 1.0, 0.5);
        if ((want < lowest || want > highest) && drawn.width > 1 && drawn.height > 1)
            fuzzing::broken("the proportions are kept", sizeText(picture), sizeText(drawn));
    }
    return 0;
}
