// What the dialog's logic asks of the window. The Win32 dialog implements
// it over the real controls; tests drive the logic with a recording view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/work_progress.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "preview/pane_content.h"
#include "ui/window_face.h"

namespace swaplin {

constexpr int kSelectionChange = 1;  // CBN_SELCHANGE

// A brush the view made, as the window procedure returns it (0: none).
using BrushRef = std::uintptr_t;

// Work that takes time (an install, a switch), run off the window's thread.
struct BackgroundJob {
    // Runs on the job's thread with a platform of its own: it touches no
    // window, no list and no state of the run's, only what it captured and
    // the files through `platform`. `progress` says how far it got, and
    // whether it is to stop.
    std::function<void(Platform& platform, WorkProgress& progress)> work;
    // Follows on the window's thread once the work has ended.
    std::function<void()> done;
};

// What the window shows while a job runs.
enum class JobFace {
    Installing,  // the text and a progress bar; Cancel stops the job
    Writing,     // the text alone; nothing stops the job, Cancel is disabled
};

// The drawing objects the window keeps while it lives.
enum class DrawingObject { ColourBrush, TitleFont, Banner };

class View {
public:
    virtual ~View() = default;

    // Shows the dialog, or keeps it hidden (a silent run).
    virtual void showWindow(bool visible) = 0;
    virtual void showControl(int id, bool visible) = 0;
    virtual std::wstring controlText(int id) = 0;
    virtual void setControlText(int id, const std::wstring& text) = 0;
    // Puts `count` of a row's entries, from `first` on, into its list as
    // their display texts, in the model's order. A fill starts at 0, which
    // empties the list first, and ends with the last entry, when the list
    // is drawn.
    virtual void putListEntries(PackKind kind, const std::vector<PackEntry>& entries, std::size_t first,
                                std::size_t count) = 0;
    // True when the view will call MainController::fillLists() again once it
    // has answered what waits meanwhile; false when the logic is to go on
    // filling at once.
    virtual bool fillListsLater() = 0;
    virtual void setListSelection(PackKind kind, int index) = 0;
    // Gives a row's list the client width and height of a size template
    // (control::kNarrowSize or control::kWideSize), without moving it or
    // changing its z-order.
    virtual void setListSize(PackKind kind, int sizeTemplateId) = 0;
    // Destroys the window and ends the dialog's message loop with exit code 0.
    virtual void destroy() = 0;

    // The window's resolution in dots per inch (96 at 100 %).
    virtual int displayDpi() = 0;
    // Loads the layout's artwork as the banner, releasing a banner loaded
    // before, and paints the band and picture by that layout from then on.
    virtual void loadBanner(const BannerLayout& layout) = 0;
    // Sets icon group `iconId`, at the system's icon size, as the window's small and big icon.
    virtual void setWindowIcon(int iconId) = 0;
    // Creates the title font at the screen's resolution and gives it to control `id`, redrawing it.
    virtual void setTitleFont(int id, const FontFace& font) = 0;
    // Creates the colour brush, of `colour`; the one before must have been released.
    virtual BrushRef newColourBrush(Rgb colour) = 0;
    // Releases a drawing object if it exists, and forgets it.
    virtual void release(DrawingObject object) = 0;
    // Makes `shape` the class cursor of the title's window class; false when
    // that cursor could not be loaded (nothing changes then).
    virtual bool setTitleCursor(PointerShape shape) = 0;
    // Creates the tooltip window with a tool for every control, and the
    // message hook that relays the mouse to it.
    virtual void createTooltips() = 0;
    // Removes the message hook, if there is one.
    virtual void removeTooltipHook() = 0;
    // Appends item `text` (command `id`) to the window's system menu, the
    // program's first item after a separator.
    virtual void appendSystemMenuItem(int id, const std::wstring& text) = 0;
    // BCM_SETSHIELD: the button shows (or stops showing) the shield that
    // says pressing it asks for administrator rights.
    virtual void setShield(int id, bool shown) = 0;

    // Makes the preview pane beside the rows, the window growing by its width.
    virtual void createPreviewPane() = 0;
    // The pane shows `content`, its picture (or words) following once read.
    virtual void showPreview(const PaneContent& content) = 0;
    // The pack at `folder` was installed or replaced: the pane reads its
    // preview anew the next time it shows it.
    virtual void forgetPreview(const std::wstring& folder) = 0;

    // Runs `job.work` on a thread of the window's, then `job.done` on the
    // window's thread, with the window answering meanwhile. False when no
    // thread could be had: nothing was started.
    virtual bool startJob(BackgroundJob job) = 0;
    // Asks the running job to stop; its `done` still follows.
    virtual void stopJob() = 0;
    // While a job runs: `text` and the face's progress in place of the
    // caller's message, the lists and OK disabled (Cancel too for a
    // Writing face). endJobFace() puts the window back as it was.
    virtual void showJobFace(JobFace face, const std::wstring& text) = 0;
    virtual void endJobFace() = 0;

    // Makes the looks' frame, list and buttons (control::kLook...) in the
    // column beside the rows, under the pane's place.
    virtual void createLookControls() = 0;
    // The looks list holds `names`, in their order, `selected` chosen (-1:
    // none); with no names it shows `emptyText`, chosen, and is disabled.
    virtual void putLooks(const std::vector<std::wstring>& names, int selected, const std::wstring& emptyText) = 0;
    virtual void enableControl(int id, bool enabled) = 0;
    // The small dialog that asks for a look's name, `offered` in its edit
    // box: OK hands the name to `accepts`, which says why it will not do
    // (its boxes) and returns false to keep the dialog open. None when the
    // dialog was cancelled.
    virtual std::optional<std::wstring> askLookName(const std::wstring& offered,
                                                    const std::function<bool(const std::wstring&)>& accepts) = 0;
    // The system's dialog that asks where to save a zip archive, `offered`
    // as its file's name; none when it was cancelled.
    virtual std::optional<std::wstring> askArchiveToSave(const std::wstring& offered) = 0;
    // The system's dialog that asks for a pack archive (.zip or .tsz) to
    // open; none when it was cancelled.
    virtual std::optional<std::wstring> askArchiveToOpen() = 0;

    // The control that has the keyboard's focus; 0 for none.
    virtual int focusedControl() = 0;

    // Whether a high-contrast theme is on: the window then draws with the
    // system's colours alone.
    virtual bool highContrast() = 0;
    // Draws the whole window again, every control with it.
    virtual void redrawWindow() = 0;
};

}  // namespace swaplin
