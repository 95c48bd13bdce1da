// A preview picture's size, read from its header before any pixel is
// decoded, and the size it is drawn at in the preview pane. A preview file
// comes from the internet with its pack: a header that is damaged, of an
// unknown format, or that declares a picture too large to decode is no
// picture at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace swaplin {

// The widest and tallest picture decoded, in pixels.
constexpr std::uint32_t kMostPictureSide = 4096;

enum class PictureFormat { Bmp, Png, Gif, Jpeg };

struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PixelSize& other) const { return width == other.width && height == other.height; }
};

struct PictureHeader {
    PictureFormat format;
    PixelSize size;
};

// The format and size a BMP, PNG, GIF or JPEG file declares; nothing when
// the bytes are none of these, the header is cut short or contradicts
// itself, a side is 0, or a side is over kMostPictureSide. A GIF's first
// frame and a JPEG's frame are held to the same limits.
std::optional<PictureHeader> readPictureHeader(std::string_view bytes);

// The size a picture is drawn at in a pane of `pane` pixels on a display of
// `dpi` dots per inch: as large as fits, its proportions kept, but never
// larger than its own size times the display's scale (dpi / 96), so that a
// small icon is not blown up into a blur. At least one pixel each way; 0 x 0
// when the picture or the pane is empty.
PixelSize fitPicture(PixelSize picture, PixelSize pane, std::uint32_t dpi);

// Premultiplied blue, green, red and alpha pixels laid on an opaque
// background of `blue`, `green` and `red`: the pixels as drawn, alpha 0.
std::vector<std::uint8_t> layOnBackground(const std::vector<std::uint8_t>& premultiplied, std::uint8_t blue,
                                          std::uint8_t green, std::uint8_t red);

}  // namespace swaplin
