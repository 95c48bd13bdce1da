#include "win32/main_dialog.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cwchar>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"
// After <windows.h>: BCM_SETSHIELD.
#include <commctrl.h>

#include "ui/main_controller.h"
#include "win32/preview_pane.h"
#include "win32/tooltips.h"
#include "win32/window_face.h"

namespace swaplin::window {
namespace {

constexpr int kDialogTemplate = 1000;
// Posted by the reading thread once the installation has been read.
constexpr UINT kReadingDoneMessage = WM_APP + 1;
// Posted to itself while the read lists go into their controls, a slice at a time.
constexpr UINT kFillSliceMessage = WM_APP + 2;
constexpr std::size_t kFillSliceEntries = 2000;
// While the packs are read: how far it has got, shown a few times a second
// once the reading has taken longer than a moment.
constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressMilliseconds = 400;
constexpr ULONGLONG kProgressAfterMilliseconds = 500;

// A count with its thousands grouped: 20000 -> "20,000".
std::wstring groupedCount(int count) {
    std::wstring digits = std::to_wstring(count);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), L",");
    return digits;
}

// The reading of the installation on a thread of its own. The thread and the
// window each hold the record; the thread reads through a platform of its
// own and a copy of the state, so that a window closed meanwhile (the
// process may then end with the thread still reading) leaves it nothing freed
// to touch. Between packs the thread counts, and stops once asked.
struct ReadingJob final : ScanProgress {
    ReadingJob(const AppState& state, const ClientView& clientView, HWND window)
        : state(state), clientView(clientView), window(window) {}

    bool nextPack() override {
        if (pause != 0) ::Sleep(pause);
        packs.fetch_add(1, std::memory_order_relaxed);
        return !stop.load(std::memory_order_relaxed);
    }

    const AppState state;
    const ClientView clientView;
    const HWND window;
    DWORD pause = 0;  // before each pack, for the tests that watch the window while it reads
    std::atomic<int> packs{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    InstallationReading reading;  // the thread's until done
};

DWORD WINAPI readInstallation(LPVOID parameter) {
    std::shared_ptr<ReadingJob> job = std::move(*static_cast<std::shared_ptr<ReadingJob>*>(parameter));
    delete static_cast<std::shared_ptr<ReadingJob>*>(parameter);
    win32::Win32Platform own;
    job->reading = MainController::read(own.platform, job->clientView, job->state, job.get());
    job->done.store(true, std::memory_order_release);
    ::PostMessageW(job->window, kReadingDoneMessage, 0, 0);
    return 0;
}

// SWAPLIN_TEST_PACK_PAUSE_MS: milliseconds the reading thread waits before
// each pack, so that the tests under Wine can watch a window that reads for
// a while; unset in any real run.
DWORD testPackPause() {
    wchar_t text[16] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"SWAPLIN_TEST_PACK_PAUSE_MS", text, 16);
    if (length == 0 || length >= 16) return 0;
    const unsigned long value = std::wcstoul(text, nullptr, 10);
    return value > 1000 ? 1000 : static_cast<DWORD>(value);
}

// The view over the real dialog and its controls.
class DialogView final : public View {
public:
    void attach(HWND dialog) { dialog_ = dialog; }
    // How the preview pane learns the files' view when it reads a picture.
    void readPreviewsThrough(std::function<ClientView()> clientView) { clientView_ = std::move(clientView); }
    HWND dialog() const { return dialog_; }

    void showWindow(bool visible) override { ::ShowWindow(dialog_, visible ? SW_SHOW : SW_HIDE); }
    void showControl(int id, bool visible) override {
        ::ShowWindow(::GetDlgItem(dialog_, id), visible ? SW_SHOW : SW_HIDE);
    }
    std::wstring controlText(int id) override {
        HWND control = ::GetDlgItem(dialog_, id);
        int length = ::GetWindowTextLengthW(control);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        int copied = ::GetWindowTextW(control, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
        return text;
    }
    void setControlText(int id, const std::wstring& text) override { ::SetDlgItemTextW(dialog_, id, text.c_str()); }
    void setListEntries(PackKind kind, const std::vector<PackEntry>& entries) override {
        // Inserted at their places rather than added, so that the control
        // keeps the model's order even where its own sorting would differ.
        // Filled in one go: storage reserved first, and no redrawing (of the
        // scroll bar, for one) for each entry, only once the list is full.
        HWND list = ::GetDlgItem(dialog_, listId(kind));
        if (prefilled_[rowIndex(kind)] && sameTexts(prefilledTexts_[rowIndex(kind)], entries)) {
            // Filled already, in slices while the window answered.
            prefilled_[rowIndex(kind)] = false;
            prefilledTexts_[rowIndex(kind)].clear();
            ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            ::InvalidateRect(list, nullptr, TRUE);
            return;
        }
        prefilled_[rowIndex(kind)] = false;
        prefilledTexts_[rowIndex(kind)].clear();
        ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
        std::size_t characters = 0;
        for (const PackEntry& entry : entries) characters += entry.displayText.size() + 1;
        ::SendMessageW(list, CB_INITSTORAGE, entries.size(), characters * sizeof(wchar_t));
        for (std::size_t i = 0; i < entries.size(); ++i)
            ::SendMessageW(list, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(entries[i].displayText.c_str()));
        ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(list, nullptr, TRUE);
    }
    void setListSelection(PackKind kind, int index) override {
        ::SendDlgItemMessageW(dialog_, listId(kind), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    void setListSize(PackKind kind, int sizeTemplateId) override {
        // The arrow keys change the selection of a dropped-down list. Resized
        // then, the list hides its drop-down without ending it: Enter no
        // longer reaches it, and the next click elsewhere opens it again
        // with its old entry. Its size follows once it has closed.
        HWND list = ::GetDlgItem(dialog_, listId(kind));
        if (::SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) {
            pendingSize_[rowIndex(kind)] = sizeTemplateId;
            return;
        }
        pendingSize_[rowIndex(kind)] = 0;
        RECT size{};
        ::GetClientRect(::GetDlgItem(dialog_, sizeTemplateId), &size);
        ::SetWindowPos(list, nullptr, 0, 0, size.right, size.bottom, SWP_NOMOVE | SWP_NOZORDER);
    }
    // Every list disabled, showing `text` alone, while the packs are read.
    void showReading(const std::wstring& text) {
        for (PackKind kind : kAllPackKinds) {
            HWND list = ::GetDlgItem(dialog_, listId(kind));
            // Drawn once, with the new text, rather than for each step.
            ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
            ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
            ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            ::SendMessageW(list, CB_SETCURSEL, 0, 0);
            ::EnableWindow(list, FALSE);
            ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            ::InvalidateRect(list, nullptr, TRUE);
        }
    }
    // The lists usable again, before they are filled.
    void endReading() {
        for (PackKind kind : kAllPackKinds) ::EnableWindow(::GetDlgItem(dialog_, listId(kind)), TRUE);
    }
    // Puts up to `most` of a row's read entries, from `first` on, into its
    // list, which stays undrawn until setListEntries is given the same
    // entries; the number put in.
    std::size_t prefill(PackKind kind, const std::vector<PackEntry>& entries, std::size_t first, std::size_t most) {
        HWND list = ::GetDlgItem(dialog_, listId(kind));
        std::vector<std::wstring>& texts = prefilledTexts_[rowIndex(kind)];
        if (first == 0) {
            ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
            ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
            std::size_t characters = 0;
            for (const PackEntry& entry : entries) characters += entry.displayText.size() + 1;
            ::SendMessageW(list, CB_INITSTORAGE, entries.size(), characters * sizeof(wchar_t));
            texts.clear();
            texts.reserve(entries.size());
            prefilled_[rowIndex(kind)] = true;
        }
        const std::size_t end = std::min(entries.size(), first + most);
        for (std::size_t i = first; i < end; ++i) {
            ::SendMessageW(list, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(entries[i].displayText.c_str()));
            texts.push_back(entries[i].displayText);
        }
        return end - first;
    }
    // A list's drop-down has closed: the size it was given meanwhile.
    void listClosedUp(int id) {
        for (PackKind kind : kAllPackKinds)
            if (listId(kind) == id && pendingSize_[rowIndex(kind)] != 0)
                setListSize(kind, pendingSize_[rowIndex(kind)]);
    }
    void destroy() override {
        ::DestroyWindow(dialog_);
        ::PostQuitMessage(0);
    }
    int displayDpi() override { return window::displayDpi(dialog_); }
    void loadBanner(const BannerLayout& layout) override { face_.loadBanner(dialog_, layout); }
    void setWindowIcon(int iconId) override { face_.setWindowIcon(dialog_, iconId); }
    void setTitleFont(int id, const FontFace& font) override { face_.setTitleFont(dialog_, id, font); }
    BrushRef newColourBrush(Rgb colour) override { return reinterpret_cast<BrushRef>(face_.newColourBrush(colour)); }
    void release(DrawingObject object) override { face_.release(object); }
    bool setTitleCursor(PointerShape shape) override { return face_.setTitleCursor(dialog_, shape); }
    void createTooltips() override { window::createTooltips(dialog_); }
    void removeTooltipHook() override { window::removeTooltipHook(); }
    void appendSystemMenuItem(int id, const std::wstring& text) override {
        HMENU menu = ::GetSystemMenu(dialog_, FALSE);
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), text.c_str());
    }
    void setShield(int id, bool shown) override {
        ::SendDlgItemMessageW(dialog_, id, BCM_SETSHIELD, 0, shown ? TRUE : FALSE);
    }
    // A list's drop-down opened on entry `entry` (-1: it has closed); Escape puts it back.
    void droppedDown(int id, int entry) {
        for (PackKind kind : kAllPackKinds)
            if (listId(kind) == id) entryBeforeDropDown_[rowIndex(kind)] = entry;
    }
    int entryBeforeDropDown(int id) const {
        for (PackKind kind : kAllPackKinds)
            if (listId(kind) == id) return entryBeforeDropDown_[rowIndex(kind)];
        return -1;
    }
    void createPreviewPane() override { pane_.create(dialog_, clientView_); }
    void showPreview(const PaneContent& content) override { pane_.show(content); }
    const WindowFace& face() const { return face_; }

private:
    HWND dialog_ = nullptr;
    WindowFace face_;
    PreviewPane pane_;
    std::function<ClientView()> clientView_;
    static bool sameTexts(const std::vector<std::wstring>& texts, const std::vector<PackEntry>& entries) {
        if (texts.size() != entries.size()) return false;
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i] != entries[i].displayText) return false;
        return true;
    }

    std::array<int, 6> pendingSize_{};  // a size template per row, 0 for none
    std::array<int, 6> entryBeforeDropDown_{-1, -1, -1, -1, -1, -1};
    // Rows whose lists were filled ahead, with the texts put in.
    std::array<bool, 6> prefilled_{};
    std::array<std::vector<std::wstring>, 6> prefilledTexts_;
};

struct DialogContext {
    DialogView view;
    MainController controller;
    Platform& platform;
    AppState& state;
    std::shared_ptr<ReadingJob> reading;  // while the installation is read
    ULONGLONG readingSince = 0;
    // Once read, while its lists go into the controls: the reading, and the
    // row and entry the next slice starts at.
    std::optional<InstallationReading> read;
    std::size_t fillRow = 0;
    std::size_t fillFrom = 0;
    DialogContext(Platform& platform, AppState& state)
        : controller(platform, state, view), platform(platform), state(state) {}
};

DialogContext* contextOf(HWND dialog) {
    return reinterpret_cast<DialogContext*>(::GetWindowLongPtrW(dialog, DWLP_USER));
}

// The identifiers of the visible controls under a point of the dialog's client area.
std::vector<int> controlsAt(HWND dialog, POINT point) {
    struct Search {
        POINT screen;
        std::vector<int> found;
    } search{point, {}};
    ::ClientToScreen(dialog, &search.screen);
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            RECT rect{};
            if (::IsWindowVisible(child) && ::GetWindowRect(child, &rect) && ::PtInRect(&rect, s->screen))
                s->found.push_back(::GetDlgCtrlID(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// WM_DROPFILES: the dropped files' names and the controls under the drop point.
void deliverDrop(HWND dialog, HDROP drop, MainController& controller) {
    std::vector<std::wstring> files;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        name.resize(::DragQueryFileW(drop, i, name.data(), length + 1));
        files.push_back(name);
    }
    POINT point{};
    ::DragQueryPoint(drop, &point);
    ::DragFinish(drop);
    controller.filesDropped(files, controlsAt(dialog, point));
}

// The rest of the preparation, on the window's thread, once the reading is in.
void finishPreparation(HWND dialog, DialogContext& context, InstallationReading reading) {
    context.view.endReading();
    context.controller.finish(std::move(reading));
    // Pack archives may be dropped on the window once it is ready.
    if (!context.controller.closed()) ::DragAcceptFiles(dialog, TRUE);
}

// The window shows with every list saying it is being read; the reading runs
// on its own thread, and the window goes on answering meanwhile.
void startReading(HWND dialog, DialogContext& context) {
    context.view.showReading(kReadingPacksText);
    // Painted before the reading starts: with both at once, the reading's
    // file requests would hold up the painting's.
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    auto job = std::make_shared<ReadingJob>(context.state, context.controller.clientView(), dialog);
    job->pause = testPackPause();
    auto* handOver = new std::shared_ptr<ReadingJob>(job);
    HANDLE thread = ::CreateThread(nullptr, 0, readInstallation, handOver, 0, nullptr);
    if (!thread) {
        // No thread to be had: the reading runs here, as the window waits.
        delete handOver;
        return finishPreparation(dialog, context, MainController::read(context.platform, context.controller.clientView(), context.state));
    }
    ::CloseHandle(thread);
    context.reading = std::move(job);
    context.readingSince = ::GetTickCount64();
    ::SetTimer(dialog, kProgressTimer, kProgressMilliseconds, nullptr);
}

// The reading thread's message: its lists go to the rest of the preparation.
void readingDone(HWND dialog, DialogContext& context) {
    if (!context.reading || !context.reading->done.load(std::memory_order_acquire)) return;
    ::KillTimer(dialog, kProgressTimer);
    context.read = std::move(context.reading->reading);
    context.reading.reset();
    context.fillRow = 0;
    context.fillFrom = 0;
    ::PostMessageW(dialog, kFillSliceMessage, 0, 0);
}

// The read lists go into their controls a slice at a time, each slice a
// message of its own, so that the window answers between them; then the
// rest of the preparation, whose filling of the lists finds them filled.
void fillSlice(HWND dialog, DialogContext& context) {
    if (!context.read) return;
    std::size_t budget = kFillSliceEntries;
    while (budget > 0 && context.fillRow < kAllPackKinds.size()) {
        const PackKind kind = kAllPackKinds[context.fillRow];
        const std::vector<PackEntry>& entries = context.read->catalogue.list(kind).entries();
        const std::size_t put = context.view.prefill(kind, entries, context.fillFrom, budget);
        budget -= std::min(budget, put);
        context.fillFrom += put;
        if (context.fillFrom >= entries.size()) {
            ++context.fillRow;
            context.fillFrom = 0;
        }
    }
    if (context.fillRow < kAllPackKinds.size()) {
        ::PostMessageW(dialog, kFillSliceMessage, 0, 0);
        return;
    }
    InstallationReading reading = std::move(*context.read);
    context.read.reset();
    finishPreparation(dialog, context, std::move(reading));
}

void showProgress(DialogContext& context) {
    if (!context.reading || ::GetTickCount64() - context.readingSince < kProgressAfterMilliseconds) return;
    context.view.showReading(std::wstring(kReadingPacksText) + L" " +
                             groupedCount(context.reading->packs.load(std::memory_order_relaxed)));
}

// The lists' notifications that move the preview pane: the focus, and
// Escape in an open drop-down, which puts back the entry the list showed
// when it opened (the arrow keys may have moved it meanwhile). A list also
// says CBN_SELENDCANCEL each time it loses the focus, open or not: only one
// between its opening and its closing cancels anything.
void forwardToPane(DialogContext& context, int id, int code, HWND control) {
    if (code == CBN_SETFOCUS) context.controller.listFocused(id);
    if (code == CBN_DROPDOWN && control)
        context.view.droppedDown(id, static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0)));
    if (code == CBN_SELENDOK || code == CBN_CLOSEUP) context.view.droppedDown(id, -1);
    if (code == CBN_SELENDCANCEL) {
        const int before = context.view.entryBeforeDropDown(id);
        context.view.droppedDown(id, -1);
        if (before >= 0) context.controller.dropDownCancelled(id, before);
    }
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* context = reinterpret_cast<DialogContext*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
        context->view.attach(dialog);
        context->view.readPreviewsThrough([context] { return context->controller.clientView(); });
        if (context->controller.begin()) startReading(dialog, *context);
        return FALSE;
    }
    DialogContext* context = contextOf(dialog);
    if (!context || context->controller.closed()) return FALSE;
    switch (message) {
        case kReadingDoneMessage:
            readingDone(dialog, *context);
            return TRUE;
        case kFillSliceMessage:
            fillSlice(dialog, *context);
            return TRUE;
        case WM_TIMER:
            if (wParam == kProgressTimer) showProgress(*context);
            return TRUE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (code == CBN_DROPDOWN) activateTooltips(false);
            if (code == CBN_CLOSEUP) {
                activateTooltips(true);
                context->view.listClosedUp(id);
            }
            if (code == CBN_SELCHANGE && lParam != 0) {
                // A selection the user made: the model follows the control.
                for (PackKind kind : kAllPackKinds)
                    if (listId(kind) == id)
                        context->controller.userSelected(
                            kind, static_cast<int>(::SendMessageW(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0)));
            }
            context->controller.command(id, code);
            forwardToPane(*context, id, code, reinterpret_cast<HWND>(lParam));
            return 0;
        }
        case WM_CLOSE:
            context->controller.close();
            return 0;
        case WM_DROPFILES:
            deliverDrop(dialog, reinterpret_cast<HDROP>(wParam), context->controller);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are the system's own; TRUE: the program's item, handled.
            return context->controller.systemCommand(static_cast<int>(wParam & 0xFFF0)) ? TRUE : FALSE;
        case WM_PAINT:
            context->view.face().paintBannerBand(dialog);
            return 0;
        case WM_SETCURSOR: {
            HWND over = reinterpret_cast<HWND>(wParam);
            return context->controller.pointerOver(::IsChild(dialog, over) ? ::GetDlgCtrlID(over) : 0);
        }
        case WM_CTLCOLORSTATIC: {
            const auto answer = context->controller.colourRequest(::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
            if (answer.colours) useColours(reinterpret_cast<HDC>(wParam), *answer.colours);
            return static_cast<INT_PTR>(answer.brush);
        }
        case WM_NOTIFY:
            answerTipRequest(lParam, [context](int id) { return context->controller.tipText(id); });
            return 0;
        default:
            return FALSE;
    }
}

}  // namespace

void runMainDialog(Platform& platform, AppState& state) {
    // The common controls (the manifest's themed controls, the tooltip
    // class) are loaded for the window only: a run without one, which is
    // most of what skins start, pays neither for them nor for the display
    // and font set-up their loading brings.
    ::LoadLibraryW(L"comctl32.dll");
    DialogContext context(platform, state);
    HWND dialog = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kDialogTemplate), nullptr,
                                       dialogProcedure, reinterpret_cast<LPARAM>(&context));
    if (!dialog && !context.controller.closed()) return;  // no window could be made
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (context.view.dialog() && ::IsWindow(context.view.dialog()) &&
            ::IsDialogMessageW(context.view.dialog(), &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // Closed while reading: the reading is abandoned. Its thread holds what
    // it reads with, and ends with the process if it is still running.
    if (context.reading) context.reading->stop.store(true, std::memory_order_relaxed);
}

}  // namespace swaplin::window
