#include "ui/windowless_run.h"

#include <map>

#include "ui/main_controller.h"
#include "ui/view.h"

namespace swaplin {
namespace {

// Stands where the dialog would: it keeps the texts the logic sets, so that
// what it reads back is what it wrote, and makes nothing. Nobody sees the
// texts, so it starts without the template's.
class WindowlessView final : public View {
public:
    void showWindow(bool) override {}
    void showControl(int, bool) override {}
    std::wstring controlText(int id) override {
        auto text = texts_.find(id);
        return text == texts_.end() ? std::wstring() : text->second;
    }
    void setControlText(int id, const std::wstring& text) override { texts_[id] = text; }
    void putListEntries(PackKind, const std::vector<PackEntry>&, std::size_t, std::size_t) override {}
    bool fillListsLater() override { return false; }
    void setListSelection(PackKind, int) override {}
    void setListSize(PackKind, int) override {}
    void destroy() override {}
    int displayDpi() override { return 96; }  // nothing is drawn at any scale
    void loadBanner(const BannerLayout&) override {}
    void setWindowIcon(int) override {}
    void setTitleFont(int, const FontFace&) override {}
    BrushRef newColourBrush(Rgb) override { return 0; }
    void release(DrawingObject) override {}
    bool setTitleCursor(PointerShape) override { return false; }
    void createTooltips() override {}
    void removeTooltipHook() override {}
    void appendSystemMenuItem(int, const std::wstring&) override {}
    void setShield(int, bool) override {}
    void createPreviewPane() override {}
    void showPreview(const PaneContent&) override {}
    void forgetPreview(const std::wstring&) override {}
    // A run without a window works on its one thread.
    bool startJob(BackgroundJob) override { return false; }
    void stopJob() override {}
    void showJobFace(JobFace, const std::wstring&) override {}
    void endJobFace() override {}
    void createLookControls() override {}
    void putLooks(const std::vector<std::wstring>&, int, const std::wstring&) override {}
    void enableControl(int, bool) override {}
    std::optional<std::wstring> askLookName(const std::wstring&, const std::function<bool(const std::wstring&)>&) override {
        return std::nullopt;
    }
    std::optional<std::wstring> askArchiveToSave(const std::wstring&) override { return std::nullopt; }
    std::optional<std::wstring> askArchiveToOpen() override { return std::nullopt; }
    int focusedControl() override { return 0; }
    bool highContrast() override { return false; }
    void redrawWindow() override {}

private:
    std::map<int, std::wstring> texts_;
};

}  // namespace

bool runsWithoutWindow(const AppState& state) {
    return state.silent != 0 || state.restore != 0 || state.saveLookName.has_value() || state.exportLookName.has_value();
}

void runWithoutWindow(Platform& platform, AppState& state) {
    WindowlessView view;
    MainController controller(platform, state, view);
    controller.initialise();
    // Every path of such a run ends in the close, inside the preparation;
    // with no window there is no message loop to wait for one that did not.
    controller.close();
}

}  // namespace swaplin
