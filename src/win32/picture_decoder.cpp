#include "win32/picture_decoder.h"

#include "platform/win32/windows_api.h"
// After <windows.h>: the Windows Imaging Component.
#include <wincodec.h>

namespace swaplin::window {
namespace {

// A COM interface released when it goes out of scope.
template <class Interface>
struct Held {
    Interface* pointer = nullptr;
    ~Held() {
        if (pointer) pointer->Release();
    }
    Interface** out() { return &pointer; }
    Interface* operator->() const { return pointer; }
};

}  // namespace

// The imaging factory is free-threaded, so the decoding thread joins the
// multithreaded apartment: a single-threaded one would have to pump
// messages. The window's thread has chosen its own apartment before any
// thread is started, so it is not drawn into this one.
PictureDecoder::PictureDecoder()
    : apartment_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE))) {}

PictureDecoder::~PictureDecoder() {
    if (factory_) factory_->Release();
    if (apartment_) ::CoUninitialize();
}

// Made with the first picture, so that a window that never shows one never
// loads the imaging library.
IWICImagingFactory* PictureDecoder::factory() {
    if (!factory_ && apartment_)
        ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(&factory_));
    return factory_;
}

bool PictureDecoder::decode(const std::string& bytes, PixelSize declared, PixelSize box, std::uint32_t dpi,
                            DecodedPreview& decoded) {
    IWICImagingFactory* imaging = factory();
    if (!imaging) return false;
    Held<IWICStream> stream;
    if (FAILED(imaging->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                            static_cast<DWORD>(bytes.size()))))
        return false;
    Held<IWICBitmapDecoder> decoder;
    if (FAILED(imaging->CreateDecoderFromStream(stream.pointer, nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.out())))
        return false;
    Held<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.out()))) return false;
    // The decoder's idea of the size, held to what the header declared (and
    // so to the limit): a file that says one thing and holds another is
    // not decoded.
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > declared.width ||
        height > declared.height)
        return false;
    const PixelSize drawn = fitPicture({width, height}, box, dpi);
    if (drawn.width == 0 || drawn.height == 0) return false;
    Held<IWICFormatConverter> converter;
    if (FAILED(imaging->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.pointer, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
        return false;
    Held<IWICBitmapScaler> scaler;
    if (FAILED(imaging->CreateBitmapScaler(scaler.out())) ||
        FAILED(scaler->Initialize(converter.pointer, drawn.width, drawn.height, WICBitmapInterpolationModeFant)))
        return false;
    const UINT stride = drawn.width * 4;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * drawn.height, 0);
    if (FAILED(scaler->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()), pixels.data()))) return false;
    decoded.size = drawn;
    decoded.pixels = std::move(pixels);
    return true;
}

}  // namespace swaplin::window
