// Decoding a preview picture with the Windows Imaging Component, away from
// any window. The decoder belongs to the thread that made it: its COM
// apartment and imaging factory are made and released there.
#pragma once

#include <cstdint>
#include <string>

#include "preview/picture_size.h"
#include "preview/preview_requests.h"

struct IWICImagingFactory;

namespace swaplin::window {

class PictureDecoder {
public:
    PictureDecoder();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // The first frame of `bytes`, a picture whose header said `declared`,
    // scaled with a good filter to fit `box` at `dpi`: into `decoded`'s
    // size and pixels. False on any failure, `decoded` then untouched.
    bool decode(const std::string& bytes, PixelSize declared, PixelSize box, std::uint32_t dpi,
                DecodedPreview& decoded);

private:
    IWICImagingFactory* factory();

    bool apartment_ = false;
    IWICImagingFactory* factory_ = nullptr;
};

}  // namespace swaplin::window
