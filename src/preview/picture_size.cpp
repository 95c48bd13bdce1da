#include "preview/picture_size.h"

#include <algorithm>

#include "app/scaling.h"
#include "platform/little_endian.h"

namespace swaplin {
namespace {

// PNG and JPEG numbers are big-endian; BMP and GIF ones little-endian (read16, read32).
std::uint32_t be16(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1]));
}
std::uint32_t be32(std::string_view b, std::size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }
unsigned byteAt(std::string_view b, std::size_t at) { return static_cast<unsigned char>(b[at]); }

bool withinLimits(PixelSize size) {
    return size.width > 0 && size.height > 0 && size.width <= kMostPictureSide && size.height <= kMostPictureSide;
}

std::optional<PictureHeader> checked(PictureFormat format, PixelSize size) {
    if (!withinLimits(size)) return std::nullopt;
    return PictureHeader{format, size};
}

// BITMAPFILEHEADER (14 bytes), then the info header whose first field is its size.
std::optional<PictureHeader> bmpHeader(std::string_view b) {
    if (b.size() < 18) return std::nullopt;
    const std::uint32_t infoSize = read32(b, 14);
    if (infoSize == 12) {  // the OS/2 core header: 16-bit sides
        if (b.size() < 26) return std::nullopt;
        return checked(PictureFormat::Bmp, {read16(b, 18), read16(b, 20)});
    }
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 && infoSize != 124)
        return std::nullopt;
    if (b.size() < 14 + static_cast<std::size_t>(infoSize)) return std::nullopt;
    const auto width = static_cast<std::int32_t>(read32(b, 18));
    const auto height = static_cast<std::int32_t>(read32(b, 22));  // negative: rows top-down
    if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    return checked(PictureFormat::Bmp,
                   {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height < 0 ? -height : height)});
}

// The signature, then the IHDR chunk, which must come first and be 13 bytes.
std::optional<PictureHeader> pngHeader(std::string_view b) {
    if (b.size() < 8 + 8 + 13 + 4) return std::nullopt;
    if (be32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return checked(PictureFormat::Png, {be32(b, 16), be32(b, 20)});
}

// The logical screen, then blocks up to the first image descriptor, whose
// frame must lie within the limits too.
std::optional<PictureHeader> gifHeader(std::string_view b) {
    if (b.size() < 13) return std::nullopt;
    const PixelSize screen{read16(b, 6), read16(b, 8)};
    if (!withinLimits(screen)) return std::nullopt;
    std::size_t at = 13;
    if (byteAt(b, 10) & 0x80) at += 3u << ((byteAt(b, 10) & 7) + 1);  // the global colour table
    while (at < b.size()) {
        const unsigned block = byteAt(b, at);
        if (block == 0x2C) {  // image descriptor: left, top, width, height
            if (b.size() < at + 10) return std::nullopt;
            const PixelSize frame{read16(b, at + 5), read16(b, at + 7)};
            if (!withinLimits(frame)) return std::nullopt;
            if (read16(b, at + 1) + frame.width > kMostPictureSide || read16(b, at + 3) + frame.height > kMostPictureSide)
                return std::nullopt;
            return PictureHeader{PictureFormat::Gif, screen};
        }
        if (block != 0x21 || b.size() < at + 2) return std::nullopt;  // only extensions come before it
        at += 2;
        for (;;) {  // the extension's sub-blocks, up to the empty one
            if (at >= b.size()) return std::nullopt;
            const unsigned length = byteAt(b, at);
            at += 1 + length;
            if (length == 0) break;
        }
    }
    return std::nullopt;
}

// Segments from the start-of-image marker up to the first start-of-frame.
std::optional<PictureHeader> jpegHeader(std::string_view b) {
    std::size_t at = 2;
    for (;;) {
        if (at >= b.size() || byteAt(b, at) != 0xFF) return std::nullopt;
        while (at < b.size() && byteAt(b, at) == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) return std::nullopt;
        const unsigned marker = byteAt(b, at++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x00) return std::nullopt;
        if (b.size() < at + 2) return std::nullopt;
        const std::uint32_t length = be16(b, at);
        if (length < 2 || b.size() < at + length) return std::nullopt;
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (length < 8) return std::nullopt;
            return checked(PictureFormat::Jpeg, {be16(b, at + 5), be16(b, at + 3)});
        }
        at += length;
    }
}

// A side scaled by the window's one rule, and never to nothing: a sliver
// of a picture is still drawn a pixel wide.
std::uint32_t scaled(std::uint32_t value, std::uint32_t numerator, std::uint32_t denominator) {
    const int result = mulDiv(static_cast<int>(value), static_cast<int>(numerator), static_cast<int>(denominator));
    return static_cast<std::uint32_t>(std::max(result, 1));
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(std::string_view bytes) {
    if (bytes.substr(0, 2) == "BM") return bmpHeader(bytes);
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return pngHeader(bytes);
    if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") return gifHeader(bytes);
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return jpegHeader(bytes);
    return std::nullopt;
}

PixelSize fitPicture(PixelSize picture, PixelSize pane, std::uint32_t dpi) {
    if (picture.width == 0 || picture.height == 0 || pane.width == 0 || pane.height == 0 || dpi == 0) return {};
    // The largest scale: the display's, or the one at which a side meets the pane's.
    const std::uint64_t atDisplayWidth = std::uint64_t{picture.width} * dpi;  // in 96ths of a pixel
    const std::uint64_t atDisplayHeight = std::uint64_t{picture.height} * dpi;
    if (atDisplayWidth <= std::uint64_t{pane.width} * 96 && atDisplayHeight <= std::uint64_t{pane.height} * 96)
        return {scaled(picture.width, dpi, 96), scaled(picture.height, dpi, 96)};
    // Compare picture.width / pane.width with picture.height / pane.height.
    if (std::uint64_t{picture.width} * pane.height >= std::uint64_t{picture.height} * pane.width)
        return {pane.width, std::min(pane.height, scaled(picture.height, pane.width, picture.width))};
    return {std::min(pane.width, scaled(picture.width, pane.height, picture.height)), pane.height};
}

std::vector<std::uint8_t> layOnBackground(const std::vector<std::uint8_t>& premultiplied, std::uint8_t blue,
                                          std::uint8_t green, std::uint8_t red) {
    const std::uint8_t under[3] = {blue, green, red};
    std::vector<std::uint8_t> drawn(premultiplied.size() / 4 * 4, 0);
    for (std::size_t i = 0; i < drawn.size(); i += 4) {
        const unsigned alpha = premultiplied[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            drawn[i + c] = static_cast<std::uint8_t>(
                std::min(255u, premultiplied[i + c] + (under[c] * (255u - alpha) + 127u) / 255u));
    }
    return drawn;
}

}  // namespace swaplin
