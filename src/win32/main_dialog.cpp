#include "win32/main_dialog.h"

#include <array>
#include <string>
#include <vector>

#include "platform/win32/windows_api.h"
// After <windows.h>: BCM_SETSHIELD.
#include <commctrl.h>

#include "ui/main_controller.h"
#include "win32/tooltips.h"
#include "win32/window_face.h"

namespace swaplin::window {
namespace {

constexpr int kDialogTemplate = 1000;

// The view over the real dialog and its controls.
class DialogView final : public View {
public:
    void attach(HWND dialog) { dialog_ = dialog; }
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
    const WindowFace& face() const { return face_; }

private:
    HWND dialog_ = nullptr;
    WindowFace face_;
    std::array<int, 6> pendingSize_{};  // a size template per row, 0 for none
};

struct DialogContext {
    DialogView view;
    MainController controller;
    DialogContext(Platform& platform, AppState& state) : controller(platform, state, view) {}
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

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* context = reinterpret_cast<DialogContext*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
        context->view.attach(dialog);
        context->controller.initialise();
        // Pack archives may be dropped on the window once it is ready.
        if (!context->controller.closed()) ::DragAcceptFiles(dialog, TRUE);
        return FALSE;
    }
    DialogContext* context = contextOf(dialog);
    if (!context || context->controller.closed()) return FALSE;
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (code == CBN_CLOSEUP) context->view.listClosedUp(id);
            if (code == CBN_SELCHANGE && lParam != 0) {
                // A selection the user made: the model follows the control.
                for (PackKind kind : kAllPackKinds)
                    if (listId(kind) == id)
                        context->controller.userSelected(
                            kind, static_cast<int>(::SendMessageW(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0)));
            }
            context->controller.command(id, code);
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
}

}  // namespace swaplin::window
