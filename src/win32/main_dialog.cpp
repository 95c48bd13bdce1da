#include "win32/main_dialog.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/text.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"
// After <windows.h>: BCM_SETSHIELD, the file dialogs.
#include <commctrl.h>
#include <commdlg.h>

#include "ui/controls.h"
#include "ui/main_controller.h"
#include "ui/pane_layout.h"
#include "win32/accessible.h"
#include "win32/preview_pane.h"
#include "win32/reading_pace.h"
#include "win32/tooltips.h"
#include "win32/window_face.h"
#include "win32/worker.h"
// The common item dialog. Last: the COM headers define `interface`, a name
// the program's own headers use.
#include <ole2.h>
#include <shobjidl.h>

namespace swaplin::window {
namespace {

constexpr int kDialogTemplate = 1000;
// The dialog that asks for a look's name, and its edit box.
constexpr int kLookNameTemplate = 1010;
constexpr int kLookNameEdit = 1011;
// Said by the reading's worker: the installation has been read.
constexpr UINT kReadingDoneMessage = WM_APP + 1;
// Posted to itself between the slices of the lists, so that the window
// answers between them.
constexpr UINT kFillListsMessage = WM_APP + 2;
// While the packs are read: how far it has got, shown a few times a second
// once the reading has taken longer than a moment.
constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressMilliseconds = 400;
constexpr ULONGLONG kProgressAfterMilliseconds = 500;
// Posted to itself once the lists are in: the tooltips are made after the
// window has answered what waited, not in the same step as the selection.
constexpr UINT kCreateTooltipsMessage = WM_APP + 5;
// Said by the jobs' worker: the job has ended.
constexpr UINT kJobDoneMessage = WM_APP + 3;
// Sent by a job's thread, which waits for the answer: the window's thread
// shows a box for it (lParam: the JobBox).
constexpr UINT kJobBoxMessage = WM_APP + 4;
// While a job runs: its progress, drawn a few times a second.
constexpr UINT_PTR kJobTimer = 2;
constexpr UINT kJobMilliseconds = 100;
// The progress bar's range: tenths of a percent.
constexpr int kJobProgressRange = 1000;

// The reading of the installation, on a worker thread: what it reads with
// is a copy of the run's state and the client's view of its files, so
// that nothing the window's thread changes is shared.
struct ReadingRequest {
    AppState state;
    ClientView clientView;
};
using ReadingWorker = Worker<ReadingRequest, InstallationReading>;

// Reads through a platform of its own; counts the packs as it goes, for the
// window's progress, and stops between packs once the window no longer
// waits for the lists.
class ReadingTask final : public ReadingWorker::Task {
public:
    explicit ReadingTask(std::shared_ptr<std::atomic<std::uint64_t>> packs) : packs_(std::move(packs)) {}

    InstallationReading run(ReadingRequest& request, const std::atomic<bool>& stop) override {
        Progress progress(*packs_, stop);
        return MainController::read(own_.platform, request.clientView, request.state, &progress);
    }

private:
    class Progress final : public ScanProgress {
    public:
        Progress(std::atomic<std::uint64_t>& packs, const std::atomic<bool>& stop)
            : packs_(packs), stop_(stop), pause_(pauseBeforeEachPack()) {}
        bool nextPack() override {
            if (pause_ != 0) ::Sleep(pause_);
            packs_.fetch_add(1, std::memory_order_relaxed);
            return !stop_.load(std::memory_order_relaxed);
        }

    private:
        std::atomic<std::uint64_t>& packs_;
        const std::atomic<bool>& stop_;
        const unsigned pause_;
    };

    win32::Win32Platform own_;
    std::shared_ptr<std::atomic<std::uint64_t>> packs_;
};

// A box a job asks for, shown by the window's thread while the job waits.
struct JobBox {
    const std::wstring& text;
    const std::wstring& title;
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
    std::optional<MessageBoxAnswer> answer;  // none while unanswered
};

// A job's desktop: the thread's own, except that its boxes are shown by the
// window's thread, as every box of the window is. A window that has gone
// answers nothing: a question is then answered No, as a refusal to go on.
class WindowThreadDesktop final : public Desktop {
public:
    WindowThreadDesktop(Desktop& own, HWND window) : own_(own), window_(window) {}

    MessageBoxAnswer messageBox(const std::wstring& text, const std::wstring& title, MessageBoxButtons buttons,
                                MessageBoxIcon icon) override {
        JobBox box{text, title, buttons, icon, std::nullopt};
        ::SendMessageW(window_, kJobBoxMessage, 0, reinterpret_cast<LPARAM>(&box));
        if (box.answer) return *box.answer;
        return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
    }
    bool shellOpen(const std::wstring& file, const std::wstring& parameters, const std::wstring& directory) override {
        return own_.shellOpen(file, parameters, directory);
    }
    bool shellRunAs(const std::wstring& file, const std::wstring& parameters, const std::wstring& directory) override {
        return own_.shellRunAs(file, parameters, directory);
    }
    void playSound(const std::wstring& file) override { own_.playSound(file); }
    WindowRef findTopLevelWindow(const std::wstring& className) override { return own_.findTopLevelWindow(className); }
    void sendCommand(WindowRef window, std::uint32_t commandId) override { own_.sendCommand(window, commandId); }

private:
    Desktop& own_;
    HWND window_;
};

// How far the running job got, read by the window's timer, and the stop the
// window asks of it.
struct JobProgress {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> stop{false};
};

struct JobRequest {
    std::function<void(Platform&, WorkProgress&)> work;
    std::shared_ptr<JobProgress> progress;
};
struct JobEnded {};  // the window then runs the job's end
using JobWorker = Worker<JobRequest, JobEnded>;

// Runs jobs through a platform of its own, whose boxes the window shows.
class JobTask final : public JobWorker::Task {
public:
    explicit JobTask(HWND window) : desktop_(own_.desktop, window) {}

    JobEnded run(JobRequest& request, const std::atomic<bool>& stop) override {
        Reported progress(*request.progress, stop);
        request.work(platform_, progress);
        return {};
    }

private:
    class Reported final : public WorkProgress {
    public:
        Reported(JobProgress& progress, const std::atomic<bool>& stop)
            : progress_(progress), stop_(stop), pause_(pauseAtEachJobStep()) {}
        bool advanced(std::uint64_t done, std::uint64_t total) override {
            if (pause_ != 0) ::Sleep(pause_);
            progress_.total.store(total, std::memory_order_relaxed);
            progress_.done.store(done, std::memory_order_relaxed);
            return !progress_.stop.load() && !stop_.load();
        }

    private:
        JobProgress& progress_;
        const std::atomic<bool>& stop_;
        const unsigned pause_;
    };

    win32::Win32Platform own_;
    WindowThreadDesktop desktop_;
    Platform platform_{own_.files, own_.profiles, own_.registry, own_.process, desktop_};
};

// The view over the real dialog and its controls.
class DialogView final : public View {
public:
    void attach(HWND dialog) { dialog_ = dialog; }
    // How the preview pane learns the files' view when it reads a picture.
    void readPreviewsThrough(std::function<ClientView()> clientView) { clientView_ = std::move(clientView); }
    HWND dialog() const { return dialog_; }

    void showWindow(bool visible) override {
        ::ShowWindow(dialog_, visible ? SW_SHOW : SW_HIDE);
        // The focus and the mnemonics show from the start, not only once a
        // key has been pressed.
        if (visible)
            ::SendMessageW(dialog_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    }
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
    void setControlText(int id, const std::wstring& text) override {
        ::SetDlgItemTextW(dialog_, id, text.c_str());
        // A frame's caption is its list's name to a screen reader.
        if (const auto kind = rowOf(id, RowPart::Frame))
            ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, ::GetDlgItem(dialog_, listId(*kind)), OBJID_CLIENT, CHILDID_SELF);
    }
    void putListEntries(PackKind kind, const std::vector<PackEntry>& entries, std::size_t first,
                        std::size_t count) override {
        // Inserted at their places rather than added, so that the control
        // keeps the model's order even where its own sorting would differ.
        // Storage is reserved for the whole list with its first slice, and
        // the list is drawn once, when its last entry is in, not for each
        // entry (its scroll bar, for one).
        HWND list = ::GetDlgItem(dialog_, listId(kind));
        if (first == 0) {
            ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
            ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
            std::size_t characters = 0;
            for (const PackEntry& entry : entries) characters += entry.displayText.size() + 1;
            ::SendMessageW(list, CB_INITSTORAGE, entries.size(), characters * sizeof(wchar_t));
        }
        for (std::size_t i = first; i < first + count && i < entries.size(); ++i)
            ::SendMessageW(list, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(entries[i].displayText.c_str()));
        if (first + count >= entries.size()) {
            ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            ::InvalidateRect(list, nullptr, TRUE);
        }
    }
    bool fillListsLater() override { return ::PostMessageW(dialog_, kFillListsMessage, 0, 0) != FALSE; }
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
    // The lists usable again, once they are filled.
    void endReading() {
        for (PackKind kind : kAllPackKinds) ::EnableWindow(::GetDlgItem(dialog_, listId(kind)), TRUE);
    }
    // A list's drop-down has closed: the size it was given meanwhile.
    void listClosedUp(int id) {
        const auto kind = rowOf(id, RowPart::List);
        if (kind && pendingSize_[rowIndex(*kind)] != 0) setListSize(*kind, pendingSize_[rowIndex(*kind)]);
    }
    void destroy() override {
        pane_.close();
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
    void createTooltips() override {
        if (!::PostMessageW(dialog_, kCreateTooltipsMessage, 0, 0)) window::createTooltips(dialog_);
    }
    void removeTooltipHook() override { window::removeTooltipHook(); }
    void appendSystemMenuItem(int id, const std::wstring& text) override {
        HMENU menu = ::GetSystemMenu(dialog_, FALSE);
        if (!systemMenuSeparated_) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        systemMenuSeparated_ = true;
        ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), text.c_str());
    }
    void setShield(int id, bool shown) override {
        ::SendDlgItemMessageW(dialog_, id, BCM_SETSHIELD, 0, shown ? TRUE : FALSE);
    }
    void createPreviewPane() override { pane_.create(dialog_, clientView_); }
    void showPreview(const PaneContent& content) override { pane_.show(content); }
    void forgetPreview(const std::wstring& folder) override { pane_.forget(folder); }
    std::wstring paneSpokenValue() const { return pane_.spokenValue(); }
    int focusedControl() override {
        HWND focus = ::GetFocus();
        // A drop-down list's own edit or list is its child: the list has the focus.
        while (focus && ::GetParent(focus) != dialog_) focus = ::GetParent(focus);
        return focus ? ::GetDlgCtrlID(focus) : 0;
    }
    bool highContrast() override {
        HIGHCONTRASTW contrast{};
        contrast.cbSize = sizeof contrast;
        return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
               (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
    }
    void redrawWindow() override {
        pane_.coloursChanged();
        ::RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }

    bool startJob(BackgroundJob job) override {
        const HWND dialog = dialog_;
        if (!jobs_.start([dialog] { return std::make_unique<JobTask>(dialog); })) return false;
        jobProgress_ = std::make_shared<JobProgress>();
        jobDone_ = std::move(job.done);
        jobs_.notifyTo(dialog_, kJobDoneMessage);
        jobs_.ask({std::move(job.work), jobProgress_});
        ::SetTimer(dialog_, kJobTimer, kJobMilliseconds, nullptr);
        return true;
    }
    void stopJob() override {
        if (jobProgress_) jobProgress_->stop.store(true);
    }
    // The job's thread has ended it: its end runs here.
    void jobEnded() {
        if (jobs_.takeAnswers().empty() || !jobDone_) return;
        ::KillTimer(dialog_, kJobTimer);
        std::function<void()> done = std::move(jobDone_);
        jobDone_ = nullptr;
        jobProgress_.reset();
        done();
    }
    void showJobProgress() {
        if (!jobProgress_ || !jobBar_) return;
        const std::uint64_t total = jobProgress_->total.load(std::memory_order_relaxed);
        const std::uint64_t done = std::min(jobProgress_->done.load(std::memory_order_relaxed), total);
        const auto position = total == 0 ? 0 : static_cast<WPARAM>(done * kJobProgressRange / total);
        ::SendMessageW(jobBar_, PBM_SETPOS, position, 0);
    }
    void showJobFace(JobFace face, const std::wstring& text) override {
        makeJobControls();
        HWND caller = ::GetDlgItem(dialog_, control::kCallerMessage);
        callerShown_ = ::IsWindowVisible(caller) != FALSE;
        ::ShowWindow(caller, SW_HIDE);
        ::SetWindowTextW(jobText_, text.c_str());
        ::ShowWindow(jobText_, SW_SHOW);
        ::SendMessageW(jobBar_, PBM_SETPOS, 0, 0);
        ::ShowWindow(jobBar_, face == JobFace::Installing ? SW_SHOW : SW_HIDE);
        for (std::size_t i = 0; i < kJobControlIds.size(); ++i)
            enabledBeforeJob_[i] = ::IsWindowEnabled(::GetDlgItem(dialog_, kJobControlIds[i])) != FALSE;
        // The keyboard's focus leaves a control about to be disabled: for an
        // install it goes to Cancel, which stops it.
        focusBeforeJob_ = ::GetFocus();
        HWND cancel = ::GetDlgItem(dialog_, control::kCancel);
        if (face == JobFace::Installing) ::SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(cancel), TRUE);
        for (int id : kJobControlIds)
            ::EnableWindow(::GetDlgItem(dialog_, id), id == control::kCancel && face == JobFace::Installing);
        // Seen at once, before the job's first step.
        ::UpdateWindow(dialog_);
    }
    void endJobFace() override {
        ::ShowWindow(jobText_, SW_HIDE);
        ::ShowWindow(jobBar_, SW_HIDE);
        if (callerShown_) ::ShowWindow(::GetDlgItem(dialog_, control::kCallerMessage), SW_SHOW);
        // As they were: the lists stay disabled while they are still read.
        for (std::size_t i = 0; i < kJobControlIds.size(); ++i)
            ::EnableWindow(::GetDlgItem(dialog_, kJobControlIds[i]), enabledBeforeJob_[i]);
        if (focusBeforeJob_ && ::IsChild(dialog_, focusBeforeJob_) && ::IsWindowEnabled(focusBeforeJob_))
            ::SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focusBeforeJob_), TRUE);
        focusBeforeJob_ = nullptr;
    }
    const WindowFace& face() const { return face_; }

    void createLookControls() override {
        widenForColumn(dialog_);
        const DialogBase base = dialogBase(dialog_);
        const WPARAM font = static_cast<WPARAM>(::SendMessageW(dialog_, WM_GETFONT, 0, 0));
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        struct Made {
            const wchar_t* className;
            const wchar_t* text;
            DWORD style;
            DialogRect rect;
            int id;
        };
        const Made made[] = {
            {L"Button", control::kLookFrameText, BS_GROUPBOX, kLookFrameRect, control::kLookFrame},
            {L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kLookListRect, control::kLookList},
            {L"Button", control::kLookSaveText, BS_PUSHBUTTON | WS_TABSTOP, kLookSaveRect, control::kLookSave},
            {L"Button", control::kLookDeleteText, BS_PUSHBUTTON | WS_TABSTOP, kLookDeleteRect, control::kLookDelete},
            {L"Button", control::kLookExportText, BS_PUSHBUTTON | WS_TABSTOP, kLookExportRect, control::kLookExport},
        };
        for (const Made& control : made) {
            const PixelRect place = toPixels(control.rect, base);
            HWND window = ::CreateWindowExW(0, control.className, control.text, WS_CHILD | WS_VISIBLE | control.style,
                                            place.left, place.top, place.right - place.left, place.bottom - place.top,
                                            dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                            instance, nullptr);
            ::SendMessageW(window, WM_SETFONT, font, FALSE);
        }
    }
    void putLooks(const std::vector<std::wstring>& names, int selected, const std::wstring& emptyText) override {
        HWND list = ::GetDlgItem(dialog_, control::kLookList);
        ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
        ::SendMessageW(list, CB_INITSTORAGE, names.size(), 0);
        for (const std::wstring& name : names)
            ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (names.empty() && !emptyText.empty()) {
            ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(emptyText.c_str()));
            selected = 0;
        }
        ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(list, nullptr, TRUE);
    }
    void enableControl(int id, bool enabled) override {
        HWND control = ::GetDlgItem(dialog_, id);
        // The focus leaves a control that is disabled, for the next one.
        if (!enabled && ::GetFocus() == control) ::SendMessageW(dialog_, WM_NEXTDLGCTL, 0, FALSE);
        ::EnableWindow(control, enabled ? TRUE : FALSE);
    }
    std::optional<std::wstring> askLookName(const std::wstring& offered,
                                            const std::function<bool(const std::wstring&)>& accepts) override {
        LookNameQuestion question{offered, accepts, std::nullopt};
        ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kLookNameTemplate), dialog_,
                          lookNameProcedure, reinterpret_cast<LPARAM>(&question));
        return question.answer;
    }

    std::optional<std::wstring> askArchiveToSave(const std::wstring& offered) override {
        std::wstring file = offered;
        file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');
        static const wchar_t kFilter[] = L"Zip archives (*.zip)\0*.zip\0";
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = dialog_;
        dialog.lpstrFilter = kFilter;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrDefExt = L"zip";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_HIDEREADONLY;
        if (!::GetSaveFileNameW(&dialog)) return std::nullopt;
        file.resize(std::wcslen(file.c_str()));
        return file;
    }

    std::optional<std::wstring> askArchiveToOpen() override {
        IFileOpenDialog* dialog = nullptr;
        if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                      reinterpret_cast<void**>(&dialog))) ||
            !dialog)
            return askArchiveToOpenOldStyle();
        const COMDLG_FILTERSPEC filter[] = {{kPackArchivesFilterName, kPackArchivesFilter}};
        dialog->SetFileTypes(1, filter);
        dialog->SetTitle(kInstallPackDialogTitle);
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
        std::optional<std::wstring> chosen;
        IShellItem* item = nullptr;
        if (SUCCEEDED(dialog->Show(dialog_)) && SUCCEEDED(dialog->GetResult(&item)) && item) {
            PWSTR path = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) chosen = std::wstring(path);
            ::CoTaskMemFree(path);
            item->Release();
        }
        dialog->Release();
        return chosen;
    }

private:
    static constexpr wchar_t kPackArchivesFilterName[] = L"Pack archives (*.zip, *.tsz)";
    static constexpr wchar_t kPackArchivesFilter[] = L"*.zip;*.tsz";

    // Where the system has no common item dialog: the older open dialog.
    std::optional<std::wstring> askArchiveToOpenOldStyle() {
        std::wstring file(32768, L'\0');
        std::wstring filter = std::wstring(kPackArchivesFilterName) + L'\0' + kPackArchivesFilter + L'\0';
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = dialog_;
        dialog.lpstrFilter = filter.c_str();
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrTitle = kInstallPackDialogTitle;
        dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_HIDEREADONLY;
        if (!::GetOpenFileNameW(&dialog)) return std::nullopt;
        file.resize(std::wcslen(file.c_str()));
        return file;
    }

    // The name dialog's question and answer.
    struct LookNameQuestion {
        const std::wstring& offered;
        const std::function<bool(const std::wstring&)>& accepts;
        std::optional<std::wstring> answer;
    };
    static INT_PTR CALLBACK lookNameProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            ::SetWindowLongPtrW(box, DWLP_USER, lParam);
            auto* question = reinterpret_cast<LookNameQuestion*>(lParam);
            HWND edit = ::GetDlgItem(box, kLookNameEdit);
            ::SetWindowTextW(edit, question->offered.c_str());
            ::SendMessageW(edit, EM_SETSEL, 0, -1);
            ::SetFocus(edit);
            return FALSE;  // the focus is set
        }
        auto* question = reinterpret_cast<LookNameQuestion*>(::GetWindowLongPtrW(box, DWLP_USER));
        if (message != WM_COMMAND || !question) return FALSE;
        switch (LOWORD(wParam)) {
            case IDOK: {
                HWND edit = ::GetDlgItem(box, kLookNameEdit);
                std::wstring typed(static_cast<std::size_t>(::GetWindowTextLengthW(edit)) + 1, L'\0');
                typed.resize(static_cast<std::size_t>(::GetWindowTextW(edit, typed.data(), static_cast<int>(typed.size()))));
                // A refused name keeps the dialog open, the name chosen for typing over.
                if (!question->accepts(typed)) {
                    ::SendMessageW(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
                    ::SendMessageW(edit, EM_SETSEL, 0, -1);
                    return TRUE;
                }
                question->answer = typed;
                ::EndDialog(box, IDOK);
                return TRUE;
            }
            case IDCANCEL: ::EndDialog(box, IDCANCEL); return TRUE;
            default: return FALSE;
        }
    }

    // The job's text and progress bar, where the caller's message stands,
    // made with the first job.
    void makeJobControls() {
        if (jobText_) return;
        HWND caller = ::GetDlgItem(dialog_, control::kCallerMessage);
        RECT place{};
        ::GetWindowRect(caller, &place);
        ::MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&place), 2);
        const int width = place.right - place.left;
        const int half = (place.bottom - place.top) / 2;
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        jobText_ = ::CreateWindowExW(0, L"Static", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, place.left,
                                     place.top, width, half, dialog_, reinterpret_cast<HMENU>(control::kJobText),
                                     instance, nullptr);
        jobBar_ = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, place.left, place.top + half, width,
                                    place.bottom - place.top - half, dialog_,
                                    reinterpret_cast<HMENU>(control::kJobProgress), instance, nullptr);
        ::SendMessageW(jobText_, WM_SETFONT, ::SendMessageW(dialog_, WM_GETFONT, 0, 0), FALSE);
        ::SendMessageW(jobBar_, PBM_SETRANGE32, 0, kJobProgressRange);
    }
    // What a job disables: the lists and OK, and Cancel where the job
    // cannot be stopped.
    static constexpr std::array<int, 12> kJobControlIds{
        listId(PackKind::Emoticons), listId(PackKind::Sounds),    listId(PackKind::Skin),
        listId(PackKind::Icons),     listId(PackKind::Interface), listId(PackKind::Profile),
        control::kLookList,          control::kLookSave,          control::kLookDelete,
        control::kLookExport,        control::kOk,                control::kCancel};

    HWND dialog_ = nullptr;
    WindowFace face_;
    PreviewPane pane_;
    JobWorker jobs_;  // started with the first job, stopped with the window
    std::shared_ptr<JobProgress> jobProgress_;
    std::function<void()> jobDone_;
    HWND jobText_ = nullptr;
    HWND jobBar_ = nullptr;
    bool callerShown_ = false;
    bool systemMenuSeparated_ = false;  // the program's items have their separator
    std::array<bool, kJobControlIds.size()> enabledBeforeJob_{};
    HWND focusBeforeJob_ = nullptr;
    std::function<ClientView()> clientView_;
    std::array<int, kAllPackKinds.size()> pendingSize_{};  // a size template per row, 0 for none
};

struct DialogContext {
    DialogView view;
    MainController controller;
    Platform& platform;
    AppState& state;
    ReadingWorker reading;  // started once the face is painted; stopped once it has answered
    std::shared_ptr<std::atomic<std::uint64_t>> packsRead = std::make_shared<std::atomic<std::uint64_t>>(0);
    ULONGLONG readingSince = 0;
    bool listsDisabled = false;  // showing the reading's text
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

// Once the lists are all in, they are usable, and pack archives may be
// dropped on the window.
void afterFilling(HWND dialog, DialogContext& context) {
    if (!context.listsDisabled || context.controller.reading()) return;
    context.listsDisabled = false;
    context.view.endReading();
    if (!context.controller.closed()) ::DragAcceptFiles(dialog, TRUE);
}

// The reading on a worker, started once the window's face is painted: under
// Wine its file calls and the window's making share one server, and the
// window, made first, shows sooner and answers throughout. False when no
// thread could be had.
bool startReading(DialogContext& context) {
    const auto packs = context.packsRead;
    if (!context.reading.start([packs] { return std::make_unique<ReadingTask>(packs); })) return false;
    context.reading.ask({context.state, context.controller.clientView()});
    context.readingSince = ::GetTickCount64();
    return true;
}

// The window shows with every list saying it is being read, and goes on
// answering while the reading runs; the reading's end comes as a message.
void awaitReading(HWND dialog, DialogContext& context) {
    context.view.showReading(kReadingPacksText);
    context.listsDisabled = true;
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (!startReading(context)) {
        // No thread to be had: the reading runs here, as the window waits.
        context.controller.finish(
            MainController::read(context.platform, context.controller.clientView(), context.state));
        return afterFilling(dialog, context);
    }
    ::SetTimer(dialog, kProgressTimer, kProgressMilliseconds, nullptr);
    context.reading.notifyTo(dialog, kReadingDoneMessage);
}

// The reading's answer: its lists go to the rest of the preparation, which
// puts them into the window a slice at a time.
void readingDone(HWND dialog, DialogContext& context) {
    std::vector<InstallationReading> answers = context.reading.takeAnswers();
    if (answers.empty()) return;
    ::KillTimer(dialog, kProgressTimer);
    context.reading.stop();
    context.controller.finish(std::move(answers.front()));
    afterFilling(dialog, context);
}

void showProgress(DialogContext& context) {
    if (!context.reading.started() || ::GetTickCount64() - context.readingSince < kProgressAfterMilliseconds)
        return;
    context.view.showReading(std::wstring(kReadingPacksText) + L" " +
                             withThousands(context.packsRead->load(std::memory_order_relaxed)));
}

// The controls a screen reader would not know by the system's answer alone
// answer with the program's names (the pane, of the program's own class,
// answers by itself). The Icons row's Configure button comes before its ">"
// for the keyboard, as in the other rows: Tab follows the reading order.
void prepareForKeyboardAndReader(HWND dialog) {
    for (const RowControls& row : kRowControls)
        for (int id : {row.list, row.configure, row.preview})
            if (id != 0) answerAccessibility(::GetDlgItem(dialog, id));
    answerAccessibility(::GetDlgItem(dialog, control::kLookList));
    ::SetWindowPos(::GetDlgItem(dialog, configureId(PackKind::Icons)), ::GetDlgItem(dialog, listId(PackKind::Icons)), 0,
                   0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// What a screen reader is told of control `id`: the program's answer, and
// the pane's value, which the pane alone knows.
bool answerReader(DialogContext& context, int id, AccessibleAnswer& answer) {
    auto given = context.controller.accessibleAnswer(id);
    if (!given) return false;
    if (id == control::kPreviewPane) given->value = context.view.paneSpokenValue();
    answer = std::move(*given);
    return true;
}

// The lists' notifications that move the preview pane: the focus, and a
// drop-down's opening and closing, which say what Escape puts back.
void forwardListEvent(MainController& controller, int id, int code) {
    switch (code) {
        case CBN_SETFOCUS: return controller.listFocused(id);
        case CBN_DROPDOWN: return controller.dropDownOpened(id);
        case CBN_SELENDOK:
        case CBN_CLOSEUP: return controller.dropDownClosed(id);
        case CBN_SELENDCANCEL: return controller.dropDownCancelled(id);
        default: return;
    }
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* context = reinterpret_cast<DialogContext*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
        context->view.attach(dialog);
        context->view.readPreviewsThrough([context] { return context->controller.clientView(); });
        const bool goesOn = context->controller.begin();
        if (::IsWindow(dialog)) prepareForKeyboardAndReader(dialog);
        if (goesOn) awaitReading(dialog, *context);
        return FALSE;
    }
    DialogContext* context = contextOf(dialog);
    if (!context || context->controller.closed()) return FALSE;
    switch (message) {
        case kReadingDoneMessage:
            readingDone(dialog, *context);
            return TRUE;
        case kFillListsMessage:
            context->controller.fillLists();
            afterFilling(dialog, *context);
            return TRUE;
        case WM_TIMER:
            if (wParam == kProgressTimer) showProgress(*context);
            if (wParam == kJobTimer) context->view.showJobProgress();
            return TRUE;
        case kCreateTooltipsMessage:
            createTooltips(dialog);
            return TRUE;
        case kJobDoneMessage:
            context->view.jobEnded();
            // An install asked for at start may have let the lists fill at once.
            afterFilling(dialog, *context);
            return TRUE;
        case kJobBoxMessage: {
            auto* box = reinterpret_cast<JobBox*>(lParam);
            box->answer = context->platform.desktop.messageBox(box->text, box->title, box->buttons, box->icon);
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (code == CBN_DROPDOWN) activateTooltips(false);
            if (code == CBN_CLOSEUP) {
                activateTooltips(true);
                context->view.listClosedUp(id);
            }
            if (id == control::kLookList && code == CBN_SELCHANGE) {
                context->controller.lookPicked(
                    static_cast<int>(::SendMessageW(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0)));
                return 0;
            }
            const auto row = rowOf(id, RowPart::List);
            if (row && code == CBN_SELCHANGE && lParam != 0) {
                // A selection the user made: the model follows the control.
                context->controller.userSelected(
                    *row, static_cast<int>(::SendMessageW(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0)));
            }
            context->controller.command(id, code);
            if (row) forwardListEvent(context->controller, id, code);
            return 0;
        }
        case WM_CLOSE:
            context->controller.closeAsked();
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
            // While a job runs, the pointer says the window works and still answers.
            if (context->controller.working() && LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_APPSTARTING));
                ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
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
        case kAccessibleAnswerMessage: {
            const bool answered =
                answerReader(*context, static_cast<int>(wParam), *reinterpret_cast<AccessibleAnswer*>(lParam));
            ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, answered ? TRUE : FALSE);
            return TRUE;
        }
        case WM_SETTINGCHANGE:
            if (wParam == SPI_SETHIGHCONTRAST) context->controller.displayChanged();
            return FALSE;
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:
            context->controller.displayChanged();
            return FALSE;
        default:
            return FALSE;
    }
}

// The window's template, as wide as `width` dialog units: with the preview
// pane the window is made at its full width, so that the dialog manager
// centres it as it is. Empty when the template cannot be read, and the
// window is then made from the resource as it stands.
std::vector<unsigned char> templateOfWidth(HINSTANCE instance, int width) {
    // An extended dialog template starts: version 1, signature 0xFFFF, help
    // ID, extended style, style, item count, x, y, then cx (the width).
    constexpr std::size_t kWidthOffset = 22;
    HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(kDialogTemplate), MAKEINTRESOURCEW(5));  // RT_DIALOG
    HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const unsigned char*>(::LockResource(loaded)) : nullptr;
    const DWORD size = found ? ::SizeofResource(instance, found) : 0;
    if (!bytes || size < kWidthOffset + 4 || bytes[0] != 1 || bytes[1] != 0 || bytes[2] != 0xFF || bytes[3] != 0xFF)
        return {};
    std::vector<unsigned char> copy(bytes, bytes + size);
    copy[kWidthOffset] = static_cast<unsigned char>(width & 0xFF);
    copy[kWidthOffset + 1] = static_cast<unsigned char>((width >> 8) & 0xFF);
    return copy;
}

HWND makeDialog(DialogContext& context) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const LPARAM parameter = reinterpret_cast<LPARAM>(&context);
    // Made at its full width, the column beside the rows and all, and centred as such.
    std::vector<unsigned char> wide = templateOfWidth(instance, windowWidthDialogUnits(true));
    // The copy's storage is aligned as the dialog manager needs its template.
    if (!wide.empty())
        return ::CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(wide.data()), nullptr,
                                            dialogProcedure, parameter);
    return ::CreateDialogParamW(instance, MAKEINTRESOURCEW(kDialogTemplate), nullptr, dialogProcedure, parameter);
}

}  // namespace

void runMainDialog(Platform& platform, AppState& state) {
    DialogContext context(platform, state);
    // The steps before the window may end the run, each with its box.
    context.controller.beforeWindow();
    if (context.controller.closed()) return;
    // The common controls (the manifest's themed controls, the tooltip
    // class) are loaded for the window only: a run without one, which is
    // most of what skins start, pays neither for them nor for the display
    // and font set-up their loading brings.
    ::LoadLibraryW(L"comctl32.dll");
    HWND dialog = makeDialog(context);
    if (!dialog && !context.controller.closed()) return;  // no window could be made
    // Ctrl+O: Install a pack..., as the system menu's item.
    ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'O', static_cast<WORD>(control::kInstallPackItem)}};
    HACCEL accelerators = ::CreateAcceleratorTableW(keys, 1);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        HWND shown = context.view.dialog();
        if (shown && ::IsWindow(shown)) {
            // The key belongs to the window and its controls, not to a
            // window of another's (the tooltips, a box).
            if (accelerators && (message.hwnd == shown || ::IsChild(shown, message.hwnd)) &&
                ::TranslateAcceleratorW(shown, accelerators, &message))
                continue;
            if (::IsDialogMessageW(shown, &message)) continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    if (accelerators) ::DestroyAcceleratorTable(accelerators);
    // Closed while reading: the reading is abandoned (the context's end
    // stops its worker).
}

}  // namespace swaplin::window
