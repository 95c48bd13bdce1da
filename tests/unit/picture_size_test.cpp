// A preview picture's size from its header, and the size it is drawn at.
#include <gtest/gtest.h>

#include <string>

#include "preview/picture_size.h"

namespace swaplin {
namespace {

std::string le16(std::uint32_t v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string be16(std::uint32_t v) { return {char(v >> 8 & 0xFF), char(v & 0xFF)}; }
std::string be32(std::uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

std::string bmp(std::int32_t width, std::int32_t height, std::uint32_t infoSize = 40) {
    std::string b = "BM" + le32(0) + le32(0) + le32(14 + infoSize);
    if (infoSize == 12) return b + le32(12) + le16(width) + le16(height) + le16(1) + le16(24);
    b += le32(infoSize) + le32(static_cast<std::uint32_t>(width)) + le32(static_cast<std::uint32_t>(height));
    b.resize(14 + infoSize, '\0');
    return b;
}

std::string png(std::uint32_t width, std::uint32_t height, const std::string& chunk = "IHDR") {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + chunk + be32(width) + be32(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
}

// A GIF with a global colour table of 2 entries, a graphic control
// extension, then the image descriptor.
std::string gif(std::uint32_t width, std::uint32_t height, std::uint32_t frameWidth, std::uint32_t frameHeight,
                std::uint32_t left = 0) {
    return "GIF89a" + le16(width) + le16(height) + std::string("\x80\x00\x00", 3) + std::string(6, '\x11') +
           std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8) + "\x2C" + le16(left) + le16(0) + le16(frameWidth) +
           le16(frameHeight) + std::string(1, '\0');
}

// Start of image, an APP0 segment, a quantisation table, then the frame.
std::string jpeg(std::uint32_t width, std::uint32_t height, unsigned frameMarker = 0xC0) {
    return std::string("\xFF\xD8\xFF\xE0", 4) + be16(16) + std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14) +
           std::string("\xFF\xDB", 2) + be16(4) + "xx" + std::string("\xFF\xFF", 2) + char(frameMarker) + be16(11) +
           "\x08" + be16(height) + be16(width) + std::string("\x01\x01\x11\x00", 4);
}

struct HeaderCase {
    const char* what;
    std::string bytes;
    bool read;
    PictureFormat format;
    std::uint32_t width, height;
};

TEST(PictureHeader, SizesAndRefusals) {
    const HeaderCase cases[] = {
        {"bmp", bmp(256, 128), true, PictureFormat::Bmp, 256, 128},
        {"bmp top-down", bmp(48, -48), true, PictureFormat::Bmp, 48, 48},
        {"bmp v5 header", bmp(16, 9, 124), true, PictureFormat::Bmp, 16, 9},
        {"bmp core header", bmp(640, 480, 12), true, PictureFormat::Bmp, 640, 480},
        {"bmp at the limit", bmp(4096, 4096), true, PictureFormat::Bmp, 4096, 4096},
        {"bmp too wide", bmp(4097, 10), false, {}, 0, 0},
        {"bmp too tall top-down", bmp(10, -4097), false, {}, 0, 0},
        {"bmp most negative height", bmp(10, INT32_MIN), false, {}, 0, 0},
        {"bmp negative width", bmp(-10, 10), false, {}, 0, 0},
        {"bmp zero height", bmp(10, 0), false, {}, 0, 0},
        {"bmp unknown header size", bmp(10, 10, 41), false, {}, 0, 0},
        {"bmp cut short", bmp(10, 10).substr(0, 30), false, {}, 0, 0},
        {"png", png(256, 256), true, PictureFormat::Png, 256, 256},
        {"png 20000 square", png(20000, 20000), false, {}, 0, 0},
        {"png huge width", png(0x80000000u, 1), false, {}, 0, 0},
        {"png zero width", png(0, 10), false, {}, 0, 0},
        {"png another first chunk", png(10, 10, "IDAT"), false, {}, 0, 0},
        {"png cut short", png(10, 10).substr(0, 20), false, {}, 0, 0},
        {"gif", gif(32, 24, 32, 24), true, PictureFormat::Gif, 32, 24},
        {"gif frame too large", gif(32, 24, 5000, 24), false, {}, 0, 0},
        {"gif frame placed past the limit", gif(32, 24, 100, 24, 4000), false, {}, 0, 0},
        {"gif screen too large", gif(4097, 24, 10, 10), false, {}, 0, 0},
        {"gif without a frame", gif(32, 24, 32, 24).substr(0, 27), false, {}, 0, 0},
        {"gif cut in the colour table", gif(32, 24, 32, 24).substr(0, 15), false, {}, 0, 0},
        {"jpeg baseline", jpeg(300, 200), true, PictureFormat::Jpeg, 300, 200},
        {"jpeg progressive", jpeg(300, 200, 0xC2), true, PictureFormat::Jpeg, 300, 200},
        {"jpeg too tall", jpeg(300, 5000), false, {}, 0, 0},
        {"jpeg height from a later marker", jpeg(300, 0), false, {}, 0, 0},
        {"jpeg huffman table is no frame", jpeg(300, 200, 0xC4).substr(0, 40), false, {}, 0, 0},
        {"jpeg cut in the frame", jpeg(300, 200).substr(0, 30), false, {}, 0, 0},
        {"jpeg ends before a frame", std::string("\xFF\xD8\xFF\xD9", 4), false, {}, 0, 0},
        {"text", "just some text", false, {}, 0, 0},
        {"empty", "", false, {}, 0, 0},
        {"icon", std::string("\0\0\1\0\1\0", 6) + std::string(40, '\0'), false, {}, 0, 0},
    };
    for (const HeaderCase& c : cases) {
        const auto header = readPictureHeader(c.bytes);
        ASSERT_EQ(header.has_value(), c.read) << c.what;
        if (!header) continue;
        EXPECT_EQ(header->format, c.format) << c.what;
        EXPECT_EQ(header->size.width, c.width) << c.what;
        EXPECT_EQ(header->size.height, c.height) << c.what;
    }
}

TEST(PictureHeader, EveryCutOfAGoodHeaderIsRefusedWithoutReadingPastIt) {
    // Each prefix is its own allocation, so that a read past its end is
    // seen by the sanitizers.
    for (const std::string& whole : {bmp(20, 10), png(20, 10), gif(20, 10, 20, 10), jpeg(20, 10)}) {
        ASSERT_TRUE(readPictureHeader(whole).has_value());
        for (std::size_t length = 0; length < whole.size() - 5; ++length) {
            const std::string cut = whole.substr(0, length);
            const auto header = readPictureHeader(cut);
            // A BMP and a PNG need their whole header; a cut GIF or JPEG has no frame.
            EXPECT_FALSE(header.has_value()) << whole.substr(0, 3) << " cut at " << length;
        }
    }
}

struct FitCase {
    PixelSize picture, pane;
    std::uint32_t dpi;
    PixelSize drawn;
};

TEST(FitPicture, ScalesDownKeepingProportionsAndUpOnlyToTheDisplaysScale) {
    const FitCase cases[] = {
        // A 48-pixel icon: its own size times the display's scale, no more.
        {{48, 48}, {200, 150}, 96, {48, 48}},
        {{48, 48}, {300, 225}, 144, {72, 72}},
        {{48, 48}, {400, 300}, 192, {96, 96}},
        // ... and less where the pane is smaller than that.
        {{48, 48}, {80, 60}, 192, {60, 60}},
        // A 256 square into a landscape pane: the height decides.
        {{256, 256}, {200, 150}, 96, {150, 150}},
        {{256, 256}, {300, 225}, 144, {225, 225}},
        {{256, 256}, {400, 300}, 192, {300, 300}},
        // Wide and tall pictures keep their proportions.
        {{640, 480}, {200, 150}, 96, {200, 150}},
        {{1000, 100}, {200, 150}, 96, {200, 20}},
        {{100, 1000}, {200, 150}, 144, {15, 150}},
        {{4096, 1}, {200, 150}, 96, {200, 1}},  // never narrower than a pixel
        // A picture that fits at the display's scale is drawn at it.
        {{100, 50}, {200, 150}, 144, {150, 75}},
        {{150, 50}, {200, 150}, 144, {200, 67}},
        // Nothing to draw.
        {{0, 10}, {200, 150}, 96, {0, 0}},
        {{10, 10}, {0, 150}, 96, {0, 0}},
    };
    for (const FitCase& c : cases) {
        const PixelSize drawn = fitPicture(c.picture, c.pane, c.dpi);
        EXPECT_EQ(drawn, c.drawn) << c.picture.width << "x" << c.picture.height << " in " << c.pane.width << "x"
                                  << c.pane.height << " at " << c.dpi << ": " << drawn.width << "x" << drawn.height;
        EXPECT_LE(drawn.width, c.pane.width);
        EXPECT_LE(drawn.height, c.pane.height);
    }
}

}  // namespace
}  // namespace swaplin
