// A view that records what the dialog's logic does to the window. It starts
// with the texts of the dialog template.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/view.h"

namespace swaplin::testing {

class RecordingView final : public View {
public:
    RecordingView();

    void showWindow(bool visible) override {
        windowVisible = visible;
        windowShownCalls.push_back(visible);
    }
    void showControl(int id, bool visible) override { hidden[id] = !visible; }
    std::wstring controlText(int id) override { return texts[id]; }
    void setControlText(int id, const std::wstring& text) override { texts[id] = text; }
    void putListEntries(PackKind kind, const std::vector<PackEntry>& entries, std::size_t first,
                        std::size_t count) override {
        if (first == 0) lists[kind].clear();
        for (std::size_t i = first; i < first + count; ++i) lists[kind].push_back(entries.at(i).displayText);
        ++listPuts;
    }
    bool fillListsLater() override {
        if (!fillsInSlices) return false;
        ++slicesLater;
        return true;
    }
    void setListSelection(PackKind kind, int index) override {
        selections[kind] = index;
        selectionLog.push_back(kind);
    }
    void setListSize(PackKind kind, int sizeTemplateId) override { listSizes[kind] = sizeTemplateId; }
    void destroy() override { ++destroyed; }
    int displayDpi() override { return dpi; }
    void loadBanner(const BannerLayout& layout) override {
        banner = layout.artwork.bitmapId;
        bannerLayout = layout;
        ++bannersLoaded;
    }
    void setWindowIcon(int iconId) override { windowIcon = iconId; }
    void setTitleFont(int id, const FontFace& font) override {
        titleFontControl = id;
        titleFont = font;
    }
    BrushRef newColourBrush(Rgb colour) override;
    void release(DrawingObject object) override;
    bool setTitleCursor(PointerShape shape) override;
    void createTooltips() override { tooltipsCreatedWhenDestroyed.push_back(destroyed); }
    void removeTooltipHook() override { ++hookRemovals; }
    void appendSystemMenuItem(int id, const std::wstring& text) override { systemMenuItems.emplace_back(id, text); }
    void setShield(int id, bool shown) override { shields[id] = shown; }
    void createPreviewPane() override { ++panesCreated; }
    void showPreview(const PaneContent& content) override { panes.push_back(content); }
    void forgetPreview(const std::wstring& folder) override { forgottenPreviews.push_back(folder); }
    bool startJob(BackgroundJob started) override {
        if (!jobsWait) return false;
        job = std::move(started);
        jobStopAsked = false;
        return true;
    }
    void stopJob() override {
        jobStopAsked = true;
        ++jobStops;
    }
    void showJobFace(JobFace face, const std::wstring& text) override { jobFaces.push_back({face, text}); }
    void endJobFace() override { jobFaces.push_back({std::nullopt, L""}); }
    void createLookControls() override { ++lookControlsMade; }
    void putLooks(const std::vector<std::wstring>& names, int selected, const std::wstring& emptyText) override {
        looks = names;
        lookSelected = selected;
        looksEmptyText = names.empty() ? emptyText : std::wstring();
    }
    void enableControl(int id, bool enabled) override { enabled_[id] = enabled; }
    bool enabled(int id) const {
        auto found = enabled_.find(id);
        return found == enabled_.end() || found->second;
    }
    // The name dialog answers with the names in `typedNames`, one an OK,
    // until `accepts` takes one; running out of them is Cancel.
    // The save dialog answers with `archiveToSave` (none: Cancel).
    std::optional<std::wstring> askArchiveToSave(const std::wstring& offered) override {
        offeredArchives.push_back(offered);
        return archiveToSave;
    }
    // The open dialog answers with `archiveToOpen` (none: Cancel).
    std::optional<std::wstring> askArchiveToOpen() override {
        ++archivesAsked;
        return archiveToOpen;
    }
    int focusedControl() override { return focused; }
    bool highContrast() override { return highContrastOn; }
    void redrawWindow() override { ++redraws; }
    std::optional<std::wstring> askLookName(const std::wstring& offered,
                                            const std::function<bool(const std::wstring&)>& accepts) override {
        offeredNames.push_back(offered);
        while (!typedNames.empty()) {
            const std::wstring name = typedNames.front();
            typedNames.erase(typedNames.begin());
            if (accepts(name)) return name;
        }
        return std::nullopt;
    }
    // Runs the waiting job's work with `progress`, then its end, as the
    // window's thread would once the job's thread has ended.
    void runJob(Platform& platform, WorkProgress& progress);

    bool windowVisible = false;
    std::vector<bool> windowShownCalls;
    std::map<int, bool> hidden;
    std::map<int, std::wstring> texts;
    std::map<PackKind, std::vector<std::wstring>> lists;
    int listPuts = 0;
    // Whether the lists are filled a slice at a time, as the window does;
    // the test then calls fillLists() for each slice after the first.
    bool fillsInSlices = false;
    int slicesLater = 0;
    std::map<PackKind, int> selections;
    std::vector<PackKind> selectionLog;
    std::map<PackKind, int> listSizes;  // the size template last given; absent: the template's own size
    int destroyed = 0;
    std::map<int, bool> shields;  // the buttons' shields, by control
    int panesCreated = 0;
    std::vector<PaneContent> panes;  // what the preview pane was given to show, in order
    std::vector<std::wstring> forgottenPreviews;
    // Whether a job waits for the test (runJob) rather than running at once,
    // as a window without a thread for it does; the job waiting, and the
    // stops asked of it.
    bool jobsWait = false;
    std::optional<BackgroundJob> job;
    bool jobStopAsked = false;
    int jobStops = 0;
    // Each face shown while a job ran, and an empty one where it ended.
    struct ShownJobFace {
        std::optional<JobFace> face;
        std::wstring text;
        bool operator==(const ShownJobFace& other) const { return face == other.face && text == other.text; }
    };
    std::vector<ShownJobFace> jobFaces;

    // The looks' controls: made, what the list holds and shows, the
    // controls enabled or not, and the name dialog's offers and answers.
    int lookControlsMade = 0;
    std::vector<std::wstring> looks;
    int lookSelected = -1;
    std::wstring looksEmptyText;
    std::map<int, bool> enabled_;
    std::vector<std::wstring> offeredNames;
    std::vector<std::wstring> typedNames;
    std::vector<std::wstring> offeredArchives;
    std::optional<std::wstring> archiveToSave;
    int archivesAsked = 0;
    int focused = 0;  // the control said to have the keyboard's focus
    std::optional<std::wstring> archiveToOpen;
    // What the system says of its high-contrast setting, and the window's redraws.
    bool highContrastOn = false;
    int redraws = 0;

    // Pictures, font and brushes: 0 or nullopt when none lives.
    int banner = 0;
    int bannersLoaded = 0;
    int dpi = kStandardDpi;                    // what the window's resolution is said to be
    std::optional<BannerLayout> bannerLayout;  // the layout the banner was last loaded with
    int windowIcon = 0;
    int titleFontControl = 0;
    std::optional<FontFace> titleFont;
    std::optional<Rgb> brush;  // the colour brush made last, while it lives
    int brushesLive = 0;       // brushes made and not released
    int mostBrushesLive = 0;
    BrushRef lastBrush = 0;
    // The title's class cursor; whether the hand cursor can be loaded.
    PointerShape titleCursor = PointerShape::Arrow;
    bool handCursorLoads = true;
    int cursorChanges = 0;
    // Tooltips: each creation, with how many times the window had been destroyed by then.
    std::vector<int> tooltipsCreatedWhenDestroyed;
    int hookRemovals = 0;
    std::vector<std::pair<int, std::wstring>> systemMenuItems;
    int brushesMade = 0;
};

}  // namespace swaplin::testing
