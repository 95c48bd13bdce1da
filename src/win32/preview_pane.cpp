#include "win32/preview_pane.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "client/client_view_files.h"
#include "platform/win32/win32_platform.h"
#include "ui/controls.h"
#include "ui/pane_layout.h"
#include "ui/picture_size.h"
#include "ui/previews.h"
#include "win32/window_face.h"
// After <windows.h>: the Windows Imaging Component.
#include <wincodec.h>

namespace swaplin::window {
namespace {

constexpr wchar_t kPaneClass[] = L"SwaplinPreviewPane";
// The pictures kept decoded, so that browsing back and forth draws at once.
constexpr std::size_t kKeptPictures = 8;
// The lines kept for the description under the picture.
constexpr int kDescriptionLines = 4;

// What the pane's thread is asked: the preview of one pack, fitted into a box.
struct Request {
    unsigned generation = 0;
    PackKind kind = PackKind::Emoticons;
    std::wstring folder;
    ClientView clientView;
    PixelSize box;
    std::uint32_t dpi = kStandardDpi;
};

// What it answers: words, or a picture at the size it is drawn.
struct Answer {
    unsigned generation = 0;
    std::wstring shows;                // "No preview" or the sound's words; empty with a picture
    PixelSize size;                    // 0 x 0: no picture
    std::vector<std::uint8_t> pixels;  // premultiplied blue, green, red, alpha; the top row first
};

// The pane's thread and the pane share this: only the latest request waits;
// one made before the thread took the last replaces it.
struct PreviewJob {
    SRWLOCK lock = SRWLOCK_INIT;
    std::optional<Request> latest;
    HANDLE wake = nullptr;
    HWND pane = nullptr;
};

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

// Decodes the first frame of a picture whose header said `declared`, scaled
// with a good filter to fit `box`; false on any failure.
bool decodePicture(IWICImagingFactory& factory, const std::string& bytes, PixelSize declared, PixelSize box,
                   std::uint32_t dpi, Answer& answer) {
    Held<IWICStream> stream;
    if (FAILED(factory.CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                            static_cast<DWORD>(bytes.size()))))
        return false;
    Held<IWICBitmapDecoder> decoder;
    if (FAILED(factory.CreateDecoderFromStream(stream.pointer, nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())))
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
    if (FAILED(factory.CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.pointer, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
        return false;
    Held<IWICBitmapScaler> scaler;
    if (FAILED(factory.CreateBitmapScaler(scaler.out())) ||
        FAILED(scaler->Initialize(converter.pointer, drawn.width, drawn.height, WICBitmapInterpolationModeFant)))
        return false;
    const UINT stride = drawn.width * 4;
    answer.pixels.assign(static_cast<std::size_t>(stride) * drawn.height, 0);
    if (FAILED(scaler->CopyPixels(nullptr, stride, static_cast<UINT>(answer.pixels.size()), answer.pixels.data()))) {
        answer.pixels.clear();
        return false;
    }
    answer.size = drawn;
    return true;
}

// The thread's own: a platform of its own (the window's keeps its own error
// state), and the imaging factory, made with the first picture so that a
// window that never shows one never loads the imaging library.
struct Reader {
    win32::Win32Platform own;
    bool com = false;
    IWICImagingFactory* factory = nullptr;

    Answer read(const Request& request) {
        ClientViewFiles files(own.files);
        files.setView(request.clientView);
        ClientViewProfiles profiles(own.profiles, files);
        Platform platform{files, profiles, own.registry, own.process, own.desktop};
        const PanePreview preview = panePreview(platform, request.kind, request.folder);
        Answer answer;
        answer.generation = request.generation;
        if (preview.shows != PanePreview::Shows::Picture) {
            answer.shows = preview.text;
            return answer;
        }
        // Refused before a pixel is decoded: a damaged header, an unknown
        // format, or a picture too large.
        const auto header = readPictureHeader(preview.bytes);
        if (header && imagingFactory() &&
            decodePicture(*factory, preview.bytes, header->size, request.box, request.dpi, answer))
            return answer;
        answer.shows = kPaneNoPreview;
        return answer;
    }

    IWICImagingFactory* imagingFactory() {
        if (!factory && com)
            ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                               reinterpret_cast<void**>(&factory));
        return factory;
    }
};

// The pane's thread: answers the latest request, until the pane is gone. It
// holds the job and everything it reads with, so that the process may end
// while it decodes.
DWORD WINAPI readPreviews(LPVOID parameter) {
    std::shared_ptr<PreviewJob> job = std::move(*static_cast<std::shared_ptr<PreviewJob>*>(parameter));
    delete static_cast<std::shared_ptr<PreviewJob>*>(parameter);
    auto reader = std::make_unique<Reader>();
    // An apartment of its own: a multithreaded one would take in every
    // thread of the process that never chose one, the window's among them,
    // whose shell calls (opening a preview file) need none.
    reader->com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    for (;;) {
        ::WaitForSingleObject(job->wake, INFINITE);
        std::optional<Request> request;
        ::AcquireSRWLockExclusive(&job->lock);
        request.swap(job->latest);
        ::ReleaseSRWLockExclusive(&job->lock);
        if (!request) continue;
        auto answer = std::make_unique<Answer>(reader->read(*request));
        if (::PostMessageW(job->pane, kPreviewReadMessage, 0, reinterpret_cast<LPARAM>(answer.get())))
            answer.release();
        else if (!::IsWindow(job->pane))
            break;
    }
    return 0;
}

// An answer kept for a pack and a box.
struct Kept {
    PackKind kind;
    std::wstring folder;
    PixelSize box;
    std::uint32_t dpi;
    std::shared_ptr<const Answer> answer;
};

}  // namespace

struct PreviewPane::State {
    HWND dialog = nullptr;
    HWND pane = nullptr;
    std::function<ClientView()> clientView;
    std::shared_ptr<PreviewJob> job;  // with its thread, once the first picture is asked for
    bool threadFailed = false;
    unsigned generation = 0;
    std::optional<PaneContent> content;
    std::optional<Request> asked;  // the request the pane waits for
    std::wstring shows;
    HBITMAP picture = nullptr;
    PixelSize pictureSize;
    std::deque<Kept> kept;  // the latest first
    // Drawing: the dialog's font and the places in the pane, in pixels.
    HFONT font = nullptr;
    std::uint32_t dpi = kStandardDpi;
    int padding = 0;
    int line = 0;
    RECT box{};

    ~State() {
        if (picture) ::DeleteObject(picture);
    }

    void dropPicture() {
        if (picture) ::DeleteObject(picture);
        picture = nullptr;
        pictureSize = {};
    }

    // The answer's picture as a bitmap, laid on the pane's background.
    void takeAnswer(const Answer& answer) {
        dropPicture();
        shows = answer.shows;
        if (answer.size.width == 0) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = static_cast<LONG>(answer.size.width);
        info.bmiHeader.biHeight = -static_cast<LONG>(answer.size.height);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        picture = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!picture || !bits) {
            dropPicture();
            shows = kPaneNoPreview;
            return;
        }
        const COLORREF background = ::GetSysColor(COLOR_WINDOW);
        const std::uint8_t under[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
        auto* out = static_cast<std::uint8_t*>(bits);
        for (std::size_t i = 0; i + 3 < answer.pixels.size(); i += 4) {
            const unsigned alpha = answer.pixels[i + 3];
            for (int c = 0; c < 3; ++c)
                out[i + c] = static_cast<std::uint8_t>(
                    std::min(255u, answer.pixels[i + c] + (under[c] * (255u - alpha) + 127u) / 255u));
            out[i + 3] = 0;
        }
        pictureSize = answer.size;
        shows = paneShowsPicture(static_cast<int>(answer.size.width), static_cast<int>(answer.size.height));
    }

    void updateText() {
        ::SetWindowTextW(pane, content ? paneText(*content, shows).c_str() : L"");
        ::InvalidateRect(pane, nullptr, FALSE);
    }

    PixelSize boxSize() const {
        return {static_cast<std::uint32_t>(std::max<LONG>(0, box.right - box.left)),
                static_cast<std::uint32_t>(std::max<LONG>(0, box.bottom - box.top))};
    }

    const Kept* keptFor(const Request& request) {
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->kind == request.kind && it->folder == request.folder && it->box == request.box &&
                it->dpi == request.dpi) {
                if (it != kept.begin()) {
                    Kept found = std::move(*it);
                    kept.erase(it);
                    kept.push_front(std::move(found));
                }
                return &kept.front();
            }
        }
        return nullptr;
    }

    bool startThread() {
        if (job) return true;
        if (threadFailed) return false;
        auto made = std::make_shared<PreviewJob>();
        made->pane = pane;
        made->wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        auto* handOver = made->wake ? new std::shared_ptr<PreviewJob>(made) : nullptr;
        HANDLE thread = handOver ? ::CreateThread(nullptr, 0, readPreviews, handOver, 0, nullptr) : nullptr;
        if (!thread) {
            delete handOver;
            if (made->wake) ::CloseHandle(made->wake);
            threadFailed = true;
            return false;
        }
        ::CloseHandle(thread);
        job = std::move(made);
        return true;
    }

    void ask(Request request) {
        if (!startThread()) {
            shows = kPaneNoPreview;
            return;
        }
        asked = request;
        ::AcquireSRWLockExclusive(&job->lock);
        job->latest = std::move(request);
        ::ReleaseSRWLockExclusive(&job->lock);
        ::SetEvent(job->wake);
    }

    void answered(std::unique_ptr<Answer> answer) {
        if (!asked || answer->generation != asked->generation) return;  // a pack shown before
        const Request request = std::move(*asked);
        asked.reset();
        std::shared_ptr<const Answer> shared(std::move(answer));
        kept.push_front({request.kind, request.folder, request.box, request.dpi, shared});
        if (kept.size() > kKeptPictures) kept.pop_back();
        takeAnswer(*shared);
        updateText();
    }

    void paint() {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(pane, &paint);
        RECT client{};
        ::GetClientRect(pane, &client);
        HDC memory = ::CreateCompatibleDC(dc);
        HBITMAP canvas = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
        HGDIOBJ previousCanvas = ::SelectObject(memory, canvas);
        ::FillRect(memory, &client, ::GetSysColorBrush(COLOR_WINDOW));
        HGDIOBJ previousFont = font ? ::SelectObject(memory, font) : nullptr;
        ::SetBkMode(memory, TRANSPARENT);
        if (content) {
            RECT row{padding, padding, client.right - padding, padding + line};
            ::SetTextColor(memory, ::GetSysColor(COLOR_GRAYTEXT));
            ::DrawTextW(memory, content->rowName.c_str(), -1, &row, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            ::SetTextColor(memory, ::GetSysColor(COLOR_WINDOWTEXT));
            RECT name{padding, row.bottom, client.right - padding, row.bottom + line};
            ::DrawTextW(memory, content->displayName.c_str(), -1, &name,
                        DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            if (picture) {
                HDC source = ::CreateCompatibleDC(dc);
                HGDIOBJ previous = ::SelectObject(source, picture);
                const int width = static_cast<int>(pictureSize.width);
                const int height = static_cast<int>(pictureSize.height);
                ::BitBlt(memory, box.left + (box.right - box.left - width) / 2,
                         box.top + (box.bottom - box.top - height) / 2, width, height, source, 0, 0, SRCCOPY);
                ::SelectObject(source, previous);
                ::DeleteDC(source);
            } else if (!shows.empty()) {
                RECT words = box;
                ::DrawTextW(memory, shows.c_str(), -1, &words, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
                const int height = words.bottom - words.top;
                words = box;
                words.top += std::max<LONG>(0, (box.bottom - box.top - height) / 2);
                ::SetTextColor(memory, ::GetSysColor(COLOR_GRAYTEXT));
                ::DrawTextW(memory, shows.c_str(), -1, &words, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
                ::SetTextColor(memory, ::GetSysColor(COLOR_WINDOWTEXT));
            }
            RECT description{padding, box.bottom + padding, client.right - padding, client.bottom - padding};
            ::DrawTextW(memory, content->description.c_str(), -1, &description,
                        DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS | DT_EDITCONTROL);
        }
        ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        if (previousFont) ::SelectObject(memory, previousFont);
        ::SelectObject(memory, previousCanvas);
        ::DeleteObject(canvas);
        ::DeleteDC(memory);
        ::EndPaint(pane, &paint);
    }
};

namespace {

LRESULT CALLBACK paneProcedure(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(pane, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* state = reinterpret_cast<PreviewPane::State*>(::GetWindowLongPtrW(pane, GWLP_USERDATA));
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // the painting covers it all
        case WM_PAINT:
            if (!state) break;
            state->paint();
            return 0;
        case kPreviewReadMessage: {
            std::unique_ptr<Answer> answer(reinterpret_cast<Answer*>(lParam));
            if (state && answer) state->answered(std::move(answer));
            return 0;
        }
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(pane, GWLP_USERDATA, 0);
            if (state) state->pane = nullptr;
            break;
        default:
            break;
    }
    return ::DefWindowProcW(pane, message, wParam, lParam);
}

}  // namespace

PreviewPane::PreviewPane() : state_(std::make_unique<State>()) {}

PreviewPane::~PreviewPane() {
    if (state_->pane) {
        // The pane outlives no part of itself.
        ::SetWindowLongPtrW(state_->pane, GWLP_USERDATA, 0);
    }
}

void PreviewPane::create(HWND dialog, std::function<ClientView()> clientView) {
    State& state = *state_;
    state.dialog = dialog;
    state.clientView = std::move(clientView);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    WNDCLASSEXW paneClass{};
    paneClass.cbSize = sizeof paneClass;
    paneClass.lpfnWndProc = paneProcedure;
    paneClass.hInstance = instance;
    paneClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    paneClass.lpszClassName = kPaneClass;
    ::RegisterClassExW(&paneClass);  // fails harmlessly when registered already

    // The window is made at its full width from a widened template, and
    // centred as such. Should that template not have been had, the window
    // grows to the right here from where it was centred.
    RECT wide{0, 0, windowWidthDialogUnits(true), kWindowHeightDialogUnits};
    ::MapDialogRect(dialog, &wide);
    RECT client{};
    ::GetClientRect(dialog, &client);
    const int extra = wide.right - client.right;
    if (extra > 0) {
        RECT window{};
        ::GetWindowRect(dialog, &window);
        ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + extra, window.bottom - window.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Origin and size mapped each on their own, as the dialog manager maps
    // the controls': the rectangle holds the origin, then the width and
    // height.
    RECT place{kPreviewPaneRect.x, kPreviewPaneRect.y, kPreviewPaneRect.width, kPreviewPaneRect.height};
    ::MapDialogRect(dialog, &place);
    // From the Emoticons frame's top to the Skin frame's bottom, as placed.
    RECT first{};
    RECT last{};
    HWND emoticons = ::GetDlgItem(dialog, frameId(PackKind::Emoticons));
    HWND skin = ::GetDlgItem(dialog, frameId(PackKind::Skin));
    if (emoticons && skin && ::GetWindowRect(emoticons, &first) && ::GetWindowRect(skin, &last)) {
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&first), 2);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&last), 2);
        place.top = first.top;
        place.bottom = last.bottom - first.top;
    }
    state.pane = ::CreateWindowExW(WS_EX_STATICEDGE, kPaneClass, L"", WS_CHILD | WS_VISIBLE, place.left, place.top,
                                   place.right, place.bottom, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(control::kPreviewPane)), instance,
                                   &state);
    if (!state.pane) return;

    state.font = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
    state.dpi = static_cast<std::uint32_t>(displayDpi(state.pane));
    HDC dc = ::GetDC(state.pane);
    HGDIOBJ previous = state.font ? ::SelectObject(dc, state.font) : nullptr;
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    if (previous) ::SelectObject(dc, previous);
    ::ReleaseDC(state.pane, dc);
    state.line = metrics.tmHeight + metrics.tmExternalLeading;
    state.padding = ::MulDiv(6, static_cast<int>(state.dpi), kStandardDpi);
    RECT inside{};
    ::GetClientRect(state.pane, &inside);
    state.box = {state.padding, state.padding + 2 * state.line + state.padding, inside.right - state.padding,
                 inside.bottom - state.padding - kDescriptionLines * state.line - state.padding};
}

void PreviewPane::show(const PaneContent& content) {
    State& state = *state_;
    if (!state.pane) return;
    state.content = content;
    state.dropPicture();
    state.shows.clear();
    state.asked.reset();
    if (!content.folder) {
        state.shows = kPaneNoPreview;
    } else {
        Request request;
        request.generation = ++state.generation;
        request.kind = content.kind;
        request.folder = *content.folder;
        if (state.clientView) request.clientView = state.clientView();
        request.box = state.boxSize();
        request.dpi = state.dpi;
        if (const Kept* kept = state.keptFor(request))
            state.takeAnswer(*kept->answer);
        else
            state.ask(std::move(request));
    }
    state.updateText();
}

}  // namespace swaplin::window
