/*
 * Shows a preview in a child window of a dialog: two lines of names, a box holding a picture or
 * words, and a description. Showing content either takes a preview already kept by the request
 * bookkeeping or hands a job to a worker thread, which reads the file, decodes it and answers. A
 * message then makes the window's thread collect the answers, turn the pixels into a bitmap and
 * repaint. The window holds the address of the pane's state, and showing has no effect until the
 * window has been created or once it is destroyed.
 */
#include "win32/preview_pane.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/scaling.h"
#include "client/client_view_files.h"
#include "platform/win32/win32_platform.h"
#include "preview/picture_size.h"
#include "preview/preview_files.h"
#include "preview/preview_requests.h"
#include "ui/controls.h"
#include "ui/accessibility.h"
#include "ui/pane_layout.h"
#include "win32/accessible.h"
#include "win32/picture_decoder.h"
#include "win32/window_face.h"
#include "win32/worker.h"

namespace swaplin::window {
namespace {

constexpr wchar_t kPaneClass[] = L"SwaplinPreviewPane";
// The pane's message from its thread: answers are waiting.
constexpr UINT kPreviewAnswersMessage = WM_APP + 3;
// The lines kept for the description under the picture.
constexpr int kDescriptionLines = 4;

// What the decoding thread is given: the request, and the files' view it
// reads them through.
struct PreviewJob {
    PreviewRequest request;
    ClientView clientView;
};
using PreviewWorker = Worker<PreviewJob, PreviewAnswer>;

// The decoding thread's work: the pack's preview file read as the client
// sees it, its header checked, and the picture decoded at the size it is
// drawn. It reads through a platform of its own: the window's keeps its
// own error state.
class PreviewReading final : public PreviewWorker::Task {
public:
    PreviewAnswer run(PreviewJob& job, const std::atomic<bool>&) override {
        ClientViewPlatform seen(own_.platform, job.clientView);
        const PreviewKey& key = job.request.key;
        const PanePreview preview = panePreview(seen.platform(), key.kind, key.folder);
        PreviewAnswer answer;
        // Carried back unchanged, so that the requests can tell which request this answer belongs
        // to.
        answer.generation = job.request.generation;
        if (preview.shows != PanePreview::Shows::Picture) {
            answer.preview.shows = preview.text;
            answer.preview.readFailed = preview.shows == PanePreview::Shows::Nothing;
            return answer;
        }
        // Refused before a pixel is decoded: a damaged header, an unknown
        // format, or a picture too large.
        const auto header = readPictureHeader(preview.bytes);
        // Without a readable header the decoder is not called. On success it has filled in size
        // and pixels but no words; the window's thread words the picture when it takes the answer.
        if (header && decoder_.decode(preview.bytes, header->size, key.box, key.dpi, answer.preview)) return answer;
        // A failed decode leaves the preview untouched, so its size is still zero and the pane
        // draws these words instead of a picture.
        answer.preview.shows = kPaneNoPreview;
        answer.preview.readFailed = true;
        return answer;
    }

private:
    win32::Win32Platform own_;
    PictureDecoder decoder_;
};

}  // namespace

// Everything the window procedure works on. The picture and the words are alternatives when drawn:
// the words in shows are painted only while picture is null, though they are also set for a
// picture, as part of the window's text and spoken value.
struct PreviewPane::State {
    HWND pane = nullptr;
    std::function<ClientView()> clientView;
    PreviewWorker worker;  // started with the first picture asked for
    // Set once starting has failed, so that later pictures do not try again.
    bool workerFailed = false;
    PreviewRequests requests;
    std::optional<PaneContent> content;
    // Empty while an answer is awaited; the box is then left blank.
    std::wstring shows;
    // Owned here and deleted by dropPicture, so it must not be left selected into a device
    // context.
    HBITMAP picture = nullptr;
    PixelSize pictureSize;
    // Drawing: the dialog's font and the places in the pane, in pixels.
    HFONT font = nullptr;
    std::uint32_t dpi = kStandardDpi;
    int padding = 0;
    int line = 0;
    RECT box{};

    ~State() { dropPicture(); }

    // Clears the size together with the handle, since the spoken value is worked out from the size
    // even when there is no bitmap.
    void dropPicture() {
        if (picture) ::DeleteObject(picture);
        picture = nullptr;
        pictureSize = {};
    }

    // A preview to draw: its words, or its picture as a bitmap laid on the
    // pane's background.
    void take(const DecodedPreview& preview) {
        dropPicture();
        shows = preview.shows;
        if (preview.size.width == 0 || preview.size.height == 0) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = static_cast<LONG>(preview.size.width);
        // A negative height makes the bitmap's first row the top one, the order in which the
        // decoder delivers rows. With a positive height the picture would stand on its head.
        info.bmiHeader.biHeight = -static_cast<LONG>(preview.size.height);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        picture = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const COLORREF background = ::GetSysColor(COLOR_WINDOW);
        // The pixels are premultiplied blue, green, red, alpha, so the background's parts are
        // passed in that order too. BitBlt ignores alpha, which is why the blending is done before
        // the bitmap is drawn.
        const std::vector<std::uint8_t> drawn =
            layOnBackground(preview.pixels, GetBValue(background), GetGValue(background), GetRValue(background));
        // The bitmap's memory holds exactly width times height times 4 bytes, as 32-bit rows need
        // no filling: 100 by 50 pixels is 20000 bytes. A result of another size is refused,
        // because the copy below would overrun the memory or leave part of it unset.
        if (!picture || !bits || drawn.size() != std::size_t{preview.size.width} * preview.size.height * 4) {
            dropPicture();
            shows = kPaneNoPreview;
            return;
        }
        std::copy(drawn.begin(), drawn.end(), static_cast<std::uint8_t*>(bits));
        pictureSize = preview.size;
        shows = paneShowsPicture(static_cast<int>(preview.size.width), static_cast<int>(preview.size.height));
    }

    void updateText() {
        ::SetWindowTextW(pane, content ? paneText(*content, shows).c_str() : L"");
        ::InvalidateRect(pane, nullptr, FALSE);
        // A screen reader following the pane reads its new value.
        ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, pane, OBJID_CLIENT, CHILDID_SELF);
    }

    std::wstring spokenValue() const {
        if (!content) return L"";
        return paneSpokenValue(*content, paneShowsSpoken(shows, static_cast<int>(pictureSize.width),
                                                         static_cast<int>(pictureSize.height)));
    }

    PixelSize boxSize() const {
        return {static_cast<std::uint32_t>(std::max<LONG>(0, box.right - box.left)),
                static_cast<std::uint32_t>(std::max<LONG>(0, box.bottom - box.top))};
    }

    // Starts the thread on first use. It is given a way to make the reader, not a finished one,
    // because the decoder joins the COM apartment of the thread that constructs it.
    bool startWorker() {
        if (worker.started()) return true;
        if (workerFailed) return false;
        workerFailed = !worker.start([] { return std::make_unique<PreviewReading>(); });
        if (!workerFailed) worker.notifyTo(pane, kPreviewAnswersMessage);
        return !workerFailed;
    }

    // Replaces what the pane shows. The old picture goes at once, so new names never stand beside
    // it. A kept preview is drawn straight away, a new request leaves the box blank until its
    // answer, and anything else ends with the words for no preview.
    void show(const PaneContent& shown) {
        content = shown;
        dropPicture();
        shows.clear();
        if (!shown.folder) {
            requests.showNothing();
            shows = kPaneNoPreview;
            return updateText();
        }
        // Box size and dpi are part of the key because the picture is decoded at the size it is
        // drawn.
        const auto asked = requests.show({shown.kind, *shown.folder, boxSize(), dpi}, ::GetTickCount64());
        if (asked.kept) {
            take(*asked.kept);
        } else if (asked.ask && startWorker()) {
            // The client view is fetched here, on the window's thread, and travels with the job,
            // so the worker never calls the callback itself.
            worker.ask({*asked.ask, clientView ? clientView() : ClientView()});
        } else {
            requests.showNothing();
            shows = kPaneNoPreview;
        }
        updateText();
    }

    // Takes all waiting answers for one message. An answer for which the requests return no
    // preview changes nothing on screen.
    void answersArrived() {
        for (PreviewAnswer& answer : worker.takeAnswers()) {
            if (auto preview = requests.answered(std::move(answer), ::GetTickCount64())) {
                take(*preview);
                updateText();
            }
        }
    }

    // Draws everything into a bitmap in memory and copies it to the window in one step, so no
    // half-drawn state is seen. That copy covers the whole client area, which is what allows
    // background erasing to be skipped.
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
                // The picture is centred: 120 pixels wide in a box 200 wide, it starts 40 pixels
                // from the box's left edge.
                const int width = static_cast<int>(pictureSize.width);
                const int height = static_cast<int>(pictureSize.height);
                ::BitBlt(memory, box.left + (box.right - box.left - width) / 2,
                         box.top + (box.bottom - box.top - height) / 2, width, height, source, 0, 0, SRCCOPY);
                ::SelectObject(source, previous);
                ::DeleteDC(source);
            } else if (!shows.empty()) {
                RECT words = box;
                ::DrawTextW(memory, shows.c_str(), -1, &words, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
                // The first DrawTextW call only measures and changes the rectangle, hence the
                // reset to the full box. Words 30 high in a box 186 high start 78 down; words
                // taller than the box start at its top.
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
        // The font belongs to the dialog and is only put back, not deleted. The canvas must be
        // deselected before it can be deleted.
        if (previousFont) ::SelectObject(memory, previousFont);
        ::SelectObject(memory, previousCanvas);
        ::DeleteObject(canvas);
        ::DeleteDC(memory);
        ::EndPaint(pane, &paint);
    }
};

namespace {

LRESULT CALLBACK paneProcedure(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first chance to store the state. Until then, and after WM_NCDESTROY, the stored pointer
    // is null, so the cases below check it.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(pane, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* state = reinterpret_cast<PreviewPane::State*>(::GetWindowLongPtrW(pane, GWLP_USERDATA));
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // the painting covers it all
        case WM_PAINT:
            // Left to DefWindowProcW, which validates the window; returning without that would
            // bring WM_PAINT back endlessly.
            if (!state) break;
            state->paint();
            return 0;
        case kPreviewAnswersMessage:
            if (state) state->answersArrived();
            return 0;
        case WM_GETOBJECT:
            // Named "Preview", a picture, with what it shows as its value.
            if (const auto object = accessibleObject(pane, wParam, lParam)) return *object;
            break;
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(pane, GWLP_USERDATA, 0);
            if (state) {
                // Nothing more is said to a window that is gone.
                state->worker.notifyTo(nullptr, 0);
                // Makes later calls to show do nothing and keeps the destructor from touching a
                // dead handle.
                state->pane = nullptr;
            }
            break;
        default:
            break;
    }
    return ::DefWindowProcW(pane, message, wParam, lParam);
}

}  // namespace

// Four horizontal and eight vertical dialog units are by definition one base unit each, so mapping
// this rectangle yields the base units of the dialog's font in pixels.
DialogBase dialogBase(HWND dialog) {
    RECT units{0, 0, 4, 8};
    ::MapDialogRect(dialog, &units);
    return {units.right, units.bottom};
}

// Adds the missing client width to the window's outer width, as the frame stays the same. A dialog
// already wide enough is left alone, so a second call adds nothing.
void widenForColumn(HWND dialog) {
    RECT client{};
    ::GetClientRect(dialog, &client);
    const int extra = windowClientPixels(true, dialogBase(dialog)).right - client.right;
    if (extra <= 0) return;
    RECT window{};
    ::GetWindowRect(dialog, &window);
    ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + extra, window.bottom - window.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// On the heap, so that the address stored in the window stays valid for as long as the state
// lives.
PreviewPane::PreviewPane() : state_(std::make_unique<State>()) {}

// The worker is stopped first, then a window that still exists loses its pointer, so messages it
// receives later do not reach the freed state.
PreviewPane::~PreviewPane() {
    close();
    // The pane outlives no part of itself.
    if (state_->pane) ::SetWindowLongPtrW(state_->pane, GWLP_USERDATA, 0);
}

// Widens the dialog, creates the window in the new room, then measures the font for the layout. If
// the window cannot be created, the pane stays without one and show ignores its calls.
void PreviewPane::create(HWND dialog, std::function<ClientView()> clientView) {
    State& state = *state_;
    state.clientView = std::move(clientView);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    WNDCLASSEXW paneClass{};
    paneClass.cbSize = sizeof paneClass;
    paneClass.lpfnWndProc = paneProcedure;
    paneClass.hInstance = instance;
    paneClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    paneClass.lpszClassName = kPaneClass;
    ::RegisterClassExW(&paneClass);  // fails harmlessly when registered already

    widenForColumn(dialog);
    const PixelRect place = panePixels(dialogBase(dialog));
    state.pane = ::CreateWindowExW(WS_EX_STATICEDGE, kPaneClass, L"", WS_CHILD | WS_VISIBLE, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, dialog,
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
    state.padding = mulDiv(6, static_cast<int>(state.dpi), kStandardDpi);
    RECT inside{};
    ::GetClientRect(state.pane, &inside);
    // Two name lines are kept free above the box and the description lines below it. With padding
    // 6, lines of 15 and a client height of 300, the box runs from 42 to 228, and the description
    // from 234 to 294, exactly four lines.
    state.box = {state.padding, state.padding + 2 * state.line + state.padding, inside.right - state.padding,
                 inside.bottom - state.padding - kDescriptionLines * state.line - state.padding};
}


void PreviewPane::show(const PaneContent& content) {
    if (state_->pane) state_->show(content);
}

void PreviewPane::forget(const std::wstring& folder) { state_->requests.forget(folder); }

std::wstring PreviewPane::spokenValue() const { return state_->spokenValue(); }

// The window colour is blended into the bitmap, so new system colours need a new bitmap. Showing
// the same content again makes one, from the kept unblended pixels if the requests still have
// them.
void PreviewPane::coloursChanged() {
    if (state_->pane && state_->content) state_->show(*state_->content);
}

void PreviewPane::close() { state_->worker.stop(); }

}  // namespace swaplin::window
