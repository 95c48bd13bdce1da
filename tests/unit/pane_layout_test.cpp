// The preview pane's place in the window at the display's resolutions: the
// window grows to the right by the pane, and every control of the window's
// template keeps its rectangle, left of the pane.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ui/pane_layout.h"

namespace swaplin {
namespace {

struct TemplateControl {
    int id;
    DialogRect rect;
};

struct DialogTemplate {
    int width = 0;
    int height = 0;
    std::vector<TemplateControl> controls;
};

// The main dialog as res/dialog.rc describes it.
DialogTemplate readDialogTemplate() {
    std::ifstream file(std::string(SWAPLIN_SOURCE_DIR) + "/res/dialog.rc");
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    DialogTemplate dialog;
    std::smatch match;
    const std::regex size(R"(1000 DIALOGEX\s+0,\s*0,\s*(\d+),\s*(\d+))");
    if (std::regex_search(source, match, size)) {
        dialog.width = std::stoi(match[1]);
        dialog.height = std::stoi(match[2]);
    }
    const std::regex control(R"(CONTROL\s+"[^"]*",\s*(\d+),[^\n]*,\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\s*\n)");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), control); it != std::sregex_iterator(); ++it)
        dialog.controls.push_back({std::stoi((*it)[1]),
                                   {std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5])}});
    return dialog;
}

const DialogRect* controlRect(const DialogTemplate& dialog, int id) {
    for (const TemplateControl& control : dialog.controls)
        if (control.id == id) return &control.rect;
    return nullptr;
}

// The base units of the window's 8-point font at 96, 144 and 192 DPI.
struct Display {
    int dpi;
    DialogBase base;
};
constexpr Display kDisplays[] = {{96, {6, 13}}, {144, {9, 20}}, {192, {12, 26}}};

TEST(PaneLayout, TheTemplateIsTheWindowWithoutThePane) {
    const DialogTemplate dialog = readDialogTemplate();
    ASSERT_EQ(dialog.controls.size(), 29u);
    EXPECT_EQ(dialog.width, kWindowWidthDialogUnits);
    EXPECT_EQ(dialog.height, kWindowHeightDialogUnits);
    EXPECT_EQ(windowWidthDialogUnits(false), dialog.width);
    // From the Emoticons frame's top to the Skin frame's bottom.
    ASSERT_NE(controlRect(dialog, 3004), nullptr);
    ASSERT_NE(controlRect(dialog, 3006), nullptr);
    EXPECT_EQ(kPreviewPaneRect.y, controlRect(dialog, 3004)->y);
    EXPECT_EQ(kPreviewPaneRect.bottom(), controlRect(dialog, 3008)->bottom());
    EXPECT_EQ(kInterfaceFrameRect, *controlRect(dialog, 3008));
    EXPECT_EQ(kEmoticonsFrameRect, *controlRect(dialog, 3004));
    EXPECT_EQ(kSkinFrameRect, *controlRect(dialog, 3006));
}

TEST(PaneLayout, ThePaneLiesRightOfEveryControlInTheWiderWindow) {
    const DialogTemplate dialog = readDialogTemplate();
    for (const Display& display : kDisplays) {
        const std::string what = std::to_string(display.dpi) + " DPI";
        const PixelRect described = windowClientPixels(false, display.base);
        const PixelRect wide = windowClientPixels(true, display.base);
        const PixelRect pane = panePixels(display.base);
        // Off: the template's size, mapped as the window system maps it.
        EXPECT_EQ(described, (PixelRect{0, 0, (dialog.width * display.base.x + 2) / 4,
                                        (dialog.height * display.base.y + 4) / 8}))
            << what;
        // On: the same height, only wider, with the pane inside it and a margin beside it.
        EXPECT_EQ(wide.top, described.top) << what;
        EXPECT_EQ(wide.left, described.left) << what;
        EXPECT_EQ(wide.bottom, described.bottom) << what;
        EXPECT_GT(wide.right, pane.right) << what;
        EXPECT_LT(pane.top, pane.bottom) << what;
        EXPECT_GE(pane.top, described.top) << what;
        EXPECT_LE(pane.bottom, described.bottom) << what;
        // Level with the frames it runs beside, to the pixel.
        EXPECT_EQ(pane.top, toPixels(*controlRect(dialog, 3004), display.base).top) << what;
        EXPECT_EQ(pane.bottom, toPixels(*controlRect(dialog, 3008), display.base).bottom) << what;
        // Every control keeps the rectangle it has in the described window,
        // within its width; the pane covers none of them: beside it, the
        // rows lie left of it; the title above and the buttons below it
        // reach the window's old edge.
        int besideThePane = 0;
        for (const TemplateControl& control : dialog.controls) {
            const PixelRect rect = toPixels(control.rect, display.base);
            EXPECT_LE(rect.right, described.right) << what << " control " << control.id;
            const bool beside = rect.top < pane.bottom && rect.bottom > pane.top;
            if (beside) ++besideThePane;
            EXPECT_TRUE(!beside || rect.right <= pane.left) << what << " control " << control.id;
        }
        EXPECT_EQ(besideThePane, 18) << what;  // the rows down to Interface, and the two size templates
        // The looks: under the pane, in its column, beside the Skin frame,
        // right of every control of the template and inside the window.
        const PixelRect frame = toPixels(kLookFrameRect, display.base);
        EXPECT_EQ(frame.top, toPixels(*controlRect(dialog, 3006), display.base).top) << what;
        EXPECT_EQ(frame.bottom, toPixels(*controlRect(dialog, 3006), display.base).bottom) << what;
        EXPECT_GT(frame.top, pane.bottom) << what;
        EXPECT_EQ(frame.left, pane.left) << what;
        EXPECT_EQ(frame.right, pane.right) << what;
        for (const DialogRect& inside : {kLookSaveRect, kLookDeleteRect, kLookExportRect,
                                         DialogRect{kLookListRect.x, kLookListRect.y,
                                                                                     kLookListRect.width, 12}}) {
            const PixelRect rect = toPixels(inside, display.base);
            EXPECT_GT(rect.left, frame.left) << what;
            EXPECT_LT(rect.right, frame.right) << what;
            EXPECT_GT(rect.top, frame.top) << what;
            EXPECT_LT(rect.bottom, frame.bottom) << what;
        }
        EXPECT_LE(toPixels(kLookSaveRect, display.base).right, toPixels(kLookDeleteRect, display.base).left) << what;
        EXPECT_LE(toPixels(kLookDeleteRect, display.base).right, toPixels(kLookExportRect, display.base).left) << what;
        // The pane is about as wide as a 200-pixel picture at 100 %, growing with the display.
        EXPECT_GE(pane.right - pane.left, 200 * display.dpi / 96) << what;
    }
}

TEST(PaneLayout, OriginAndSizeAreRoundedEachOnTheirOwn) {
    // 7 * 6 / 4 = 10.5 rounds to 11; 3 * 6 / 4 = 4.5 to 5; 13 / 8 = 1.625 to 2.
    EXPECT_EQ(toPixels({7, 1, 3, 1}, {6, 13}), (PixelRect{11, 2, 16, 4}));
    EXPECT_EQ(toPixels({0, 0, 0, 0}, {6, 13}), (PixelRect{0, 0, 0, 0}));
    EXPECT_EQ(toPixels({210, 50, 140, 181}, {6, 13}), (PixelRect{315, 81, 525, 375}));
}

}  // namespace
}  // namespace swaplin
