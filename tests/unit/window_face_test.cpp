// The window's face and tooltips as the dialog's logic decides them: colours
// by control and status, the one colour brush, the title's cursor, the tip
// texts, the banner's band and picture at each resolution, and the pictures,
// font and hook that set-up makes and close releases.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"
#include "ui/tooltips.h"
#include "ui/window_face.h"

namespace swaplin::testing {
namespace {

constexpr RowStatus kStatuses[] = {RowStatus::Unchanged, RowStatus::Requested, RowStatus::Missing,
                                   RowStatus::Randomized};

bool sameColours(const std::optional<StaticColours>& a, const std::optional<StaticColours>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return a->background == b->background && a->text == b->text;
}

void expectColours(const std::optional<StaticColours>& actual, const std::optional<StaticColours>& expected,
                   const std::string& what) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (!expected) return;
    EXPECT_TRUE(actual->background == expected->background) << what;
    ASSERT_EQ(actual->text.has_value(), expected->text.has_value()) << what;
    if (expected->text) {
        EXPECT_TRUE(*actual->text == *expected->text) << what;
    }
}

TEST(WindowFace, EveryFrameTakesItsOwnRowsStatusColours) {
    // No two statuses look alike, or a frame showing the wrong row's status
    // could pass for the right one.
    for (RowStatus a : kStatuses)
        for (RowStatus b : kStatuses)
            if (a != b) {
                EXPECT_FALSE(sameColours(statusColours(a), statusColours(b)))
                    << static_cast<int>(a) << " and " << static_cast<int>(b);
            }
    // Each frame against each status, the other rows holding a different one,
    // so that a frame wired to the wrong row shows.
    const std::pair<int, PackKind> frames[] = {{3004, PackKind::Emoticons}, {3005, PackKind::Sounds},
                                               {3006, PackKind::Skin},      {3007, PackKind::Icons},
                                               {3008, PackKind::Interface}, {3009, PackKind::Profile}};
    for (const auto& [frame, kind] : frames) {
        for (RowStatus status : kStatuses) {
            AppState state;
            for (PackKind other : kAllPackKinds)
                state.status(other) = status == RowStatus::Missing ? RowStatus::Requested : RowStatus::Missing;
            state.status(kind) = status;
            const ColourDecision decision = staticColours(state, frame);
            const std::string what = "frame " + std::to_string(frame) + " status " +
                                     std::to_string(static_cast<int>(status));
            EXPECT_TRUE(decision.coloured) << what;
            expectColours(decision.colours, statusColours(status), what);
        }
    }
}

TEST(WindowFace, TitleAreaIsWhiteOtherControlsKeepTheirColours) {
    AppState state;
    for (PackKind kind : kAllPackKinds) state.status(kind) = RowStatus::Missing;
    for (int id : {1200, 1201}) {
        const ColourDecision decision = staticColours(state, id);
        EXPECT_TRUE(decision.coloured) << id;
        expectColours(decision.colours, StaticColours{kWhite, std::nullopt}, std::to_string(id));
    }
    // The lists, buttons, caller message and anything unknown are left alone.
    for (int id : {0, 2000, 2001, 2004, 2009, 2011, 2504, 2013, 3000, 3003, 3010, 1202}) {
        const ColourDecision decision = staticColours(state, id);
        EXPECT_FALSE(decision.coloured) << id;
        EXPECT_FALSE(decision.colours.has_value()) << id;
    }
}

TEST(WindowFace, BannerGrowsWithTheResolutionFromArtworkDrawnForIt) {
    const struct {
        int dpi;
        int bandHeight, pictureXY, pictureSize;
        int bitmap, bitmapSize;
    } cases[] = {
        {96, 65, 1, 64, 1100, 64},     // 100 %: as it always was
        {120, 81, 1, 80, 1102, 80},    // 125 %: 81.25 and 1.25 round down
        {144, 98, 2, 96, 1103, 96},    // 150 %: 97.5 and 1.5 round up
        {192, 130, 2, 128, 1104, 128}, // 200 %
        {168, 114, 2, 112, 1104, 128}, // 175 %: no drawing of 112, the 128 one scaled down
        {145, 99, 2, 97, 1104, 128},   // the band's 97.9 rounds to 98, the picture's 2 + 97 to 99
        {72, 49, 1, 48, 1100, 64},     // below 100 %: the 64 one scaled down
        {240, 163, 3, 160, 1104, 128}, // 250 %: beyond the largest drawing, the largest
        {0, 65, 1, 64, 1100, 64},      // no answer from the system: 100 %
        {-1, 65, 1, 64, 1100, 64},
    };
    for (const auto& c : cases) {
        const BannerLayout layout = bannerLayout(c.dpi);
        const std::string what = "dpi " + std::to_string(c.dpi);
        EXPECT_EQ(layout.widthDialogUnits, 215) << what;
        EXPECT_EQ(layout.heightPixels, c.bandHeight) << what;
        EXPECT_EQ(layout.pictureX, c.pictureXY) << what;
        EXPECT_EQ(layout.pictureY, c.pictureXY) << what;
        EXPECT_EQ(layout.pictureSize, c.pictureSize) << what;
        EXPECT_EQ(layout.artwork.bitmapId, c.bitmap) << what;
        EXPECT_EQ(layout.artwork.sizePixels, c.bitmapSize) << what;
    }
}

TEST(WindowFace, BannerPictureStaysInsideTheBandAndIsNeverBlownUpWhereADrawingWouldDo) {
    int largest = 0;
    for (const BannerArtwork& artwork : kBannerArtworks) largest = std::max(largest, artwork.sizePixels);
    for (int dpi = 24; dpi <= 480; ++dpi) {
        const BannerLayout layout = bannerLayout(dpi);
        EXPECT_LE(layout.pictureY + layout.pictureSize, layout.heightPixels) << dpi;
        EXPECT_GE(layout.pictureX, 0) << dpi;
        if (layout.pictureSize <= largest) {
            EXPECT_GE(layout.artwork.sizePixels, layout.pictureSize) << dpi;
            // ...and the closest one that is not smaller.
            for (const BannerArtwork& artwork : kBannerArtworks) {
                if (artwork.sizePixels >= layout.pictureSize) {
                    EXPECT_LE(layout.artwork.sizePixels, artwork.sizePixels) << dpi;
                }
            }
        } else {
            EXPECT_EQ(layout.artwork.sizePixels, largest) << dpi;
        }
    }
}

TEST(Tooltips, FixedTextsAndListTexts) {
    AppState state;
    const std::pair<int, const wchar_t*> fixed[] = {
        {1200, L"Visit The Swaplin's webpage"},
        {2000, L"Save settings and exit Swaplin"},
        {2001, L"Exit Swaplin without saving settings"},
        {2009, L"Trillian user profile\nSetting a skin will only affect this profile\n"
               L"All other settings affect all profiles"},
        {2013, L"Show preview"},
        {2014, L"Play sound"},
        {2015, L"Show preview"},
        {2016, L"Show preview"},
        {2017, L"Show preview in The Tuneforge"},
        {2504, L"This 'pack has customizable settings.\nClick this button to configure it in The Tuneforge."},
        {2505, L"This 'pack has customizable settings.\nClick this button to configure it in The Tuneforge."},
        {2507, L"This 'pack has customizable settings.\nClick this button to configure it in The Tuneforge."},
        {2508, L"This 'pack has customizable settings.\nClick this button to configure it in The Tuneforge."},
        {2506, L"Configure this skin"},
        // Every other control, the statics, frames and size templates included.
        {1201, L"tooltip"},
        {3000, L"tooltip"},
        {3004, L"tooltip"},
        {3009, L"tooltip"},
        {2011, L"tooltip"},
        {2012, L"tooltip"},
        {0, L"tooltip"},
    };
    for (const auto& [id, text] : fixed) EXPECT_EQ(tipText(state, id), text) << id;

    // The five pack lists: empty until their text is set, then that text.
    const std::pair<int, std::optional<std::wstring> AppState::*> lists[] = {
        {2004, &AppState::emoticonsTip}, {2005, &AppState::soundsTip},    {2006, &AppState::skinTip},
        {2007, &AppState::iconsTip},     {2008, &AppState::interfaceTip},
    };
    for (const auto& [id, field] : lists) EXPECT_EQ(tipText(state, id), L"") << id;
    for (const auto& [id, field] : lists) state.*field = L"text of " + std::to_wstring(id) + L"\nsecond line";
    for (const auto& [id, field] : lists) EXPECT_EQ(tipText(state, id), *(state.*field)) << id;
    state.skinTip = L"";
    EXPECT_EQ(tipText(state, 2006), L"");
    EXPECT_EQ(tipText(state, 2009).find(L"Trillian user profile"), 0u);  // the Profile list's text is fixed
}

class WindowFaceController : public HostFixture {
protected:
    WindowFaceController() {
        install(R"(
            client 3.1.0.0
            pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd
            pack sounds|Chimes|Chimes\n
            pack skin|Whistler|Whistler\n
            profile Alice|Alice|C:\Trillian\skins\Whistler\
            active 0
        )");
        state.trillianDir = L"C:\\Trillian";
        state.selfPath = L"swaplin.exe";
        placeRunningProgram(L"C:\\swaplin.exe");
    }
    void start() {
        controller = std::make_unique<MainController>(platform, state, view);
        controller->initialise();
    }
    AppState state;
    RecordingView view;
    std::unique_ptr<MainController> controller;
};

TEST_F(WindowFaceController, SetUpLoadsPicturesAndFontCloseReleasesThem) {
    state.callerName = L"Demo";
    start();
    EXPECT_EQ(view.banner, 1100);
    EXPECT_EQ(view.bannersLoaded, 1);
    ASSERT_TRUE(view.bannerLayout.has_value());
    EXPECT_EQ(view.bannerLayout->heightPixels, 65);
    EXPECT_EQ(view.windowIcon, 1101);
    EXPECT_EQ(view.titleFontControl, 1200);
    ASSERT_TRUE(view.titleFont.has_value());
    EXPECT_STREQ(view.titleFont->face, L"Arial Black");
    EXPECT_EQ(view.titleFont->points, 10);
    EXPECT_EQ(view.titleFont->weight, 700);
    EXPECT_EQ(view.tooltipsCreatedWhenDestroyed, std::vector<int>{0});
    EXPECT_EQ(view.hookRemovals, 0);
    controller->colourRequest(1200);
    ASSERT_EQ(view.brushesLive, 1);

    controller->command(control::kCancel, 0);
    EXPECT_EQ(view.hookRemovals, 1);
    EXPECT_EQ(view.brushesLive, 0);
    EXPECT_FALSE(view.titleFont.has_value());
    EXPECT_EQ(view.banner, 0);
    // A colour request that still arrives makes no brush for a closed window.
    EXPECT_EQ(controller->colourRequest(1200).brush, 0u);
    EXPECT_EQ(view.brushesLive, 0);
}

TEST_F(WindowFaceController, BannerFollowsTheWindowsResolution) {
    view.dpi = 144;
    start();
    EXPECT_EQ(view.banner, 1103);
    ASSERT_TRUE(view.bannerLayout.has_value());
    EXPECT_EQ(view.bannerLayout->heightPixels, 98);
    EXPECT_EQ(view.bannerLayout->pictureSize, 96);
    EXPECT_EQ(view.bannerLayout->pictureX, 2);
}

TEST_F(WindowFaceController, SilentRunCreatesTooltipsBeforeItsOk) {
    state.silent = 1;
    start();
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(view.tooltipsCreatedWhenDestroyed, std::vector<int>{0});
    EXPECT_EQ(view.hookRemovals, 1);
}

TEST_F(WindowFaceController, EarlyCloseMakesNoTooltipsAndReleasesOnlyWhatExists) {
    state.trillianDir.reset();
    start();
    EXPECT_TRUE(controller->closed());
    EXPECT_TRUE(view.tooltipsCreatedWhenDestroyed.empty());
    EXPECT_EQ(view.bannersLoaded, 0);
    EXPECT_EQ(view.brushesLive, 0);
}

TEST_F(WindowFaceController, AtMostOneColourBrushLives) {
    state.requestedEmoticons = L"Smileys";   // Requested
    state.requestedSounds = L"Nowhere";      // Missing
    state.randomLetters = L"k";              // Skin randomized
    start();
    ASSERT_EQ(state.status(PackKind::Emoticons), RowStatus::Requested);
    ASSERT_EQ(state.status(PackKind::Sounds), RowStatus::Missing);
    ASSERT_EQ(state.status(PackKind::Skin), RowStatus::Randomized);
    ASSERT_EQ(state.status(PackKind::Icons), RowStatus::Unchanged);

    const struct {
        int id;
        bool brush;
        std::optional<Rgb> background;
    } requests[] = {
        {1200, true, kWhite}, {3004, true, kGreen},        {3005, true, kRed},    {3006, true, kBlue},
        {1201, true, kWhite}, {2004, false, std::nullopt}, {3007, false, std::nullopt}, {3005, true, kRed},
        {3000, false, std::nullopt}, {3009, false, std::nullopt},
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto& r : requests) {
            const int before = view.brushesLive;
            const std::optional<Rgb> liveBefore = view.brush;
            const MainController::ColourAnswer answer = controller->colourRequest(r.id);
            if (r.brush) {
                EXPECT_EQ(answer.brush, view.lastBrush) << r.id;
                EXPECT_NE(answer.brush, 0u) << r.id;
                ASSERT_TRUE(view.brush.has_value()) << r.id;
                EXPECT_TRUE(*view.brush == *r.background) << r.id;
                EXPECT_EQ(view.brushesLive, 1) << r.id;
            } else {
                EXPECT_EQ(answer.brush, 0u) << r.id;
                EXPECT_FALSE(answer.colours.has_value()) << r.id;
                if (r.id == 3007 || r.id == 3009) {
                    EXPECT_EQ(view.brushesLive, 0) << r.id;  // a default-coloured row still releases the brush
                } else {
                    EXPECT_EQ(view.brushesLive, before) << r.id;  // other controls change nothing
                    EXPECT_EQ(view.brush.has_value(), liveBefore.has_value()) << r.id;
                }
            }
        }
    }
    EXPECT_EQ(view.mostBrushesLive, 1);
    controller->close();
    EXPECT_EQ(view.brushesLive, 0);
}

TEST_F(WindowFaceController, HandOverTheTitleArrowOnceElsewhere) {
    start();
    const struct {
        int over;
        bool changed;
        PointerShape cursor;
    } steps[] = {
        {2004, false, PointerShape::Arrow},  // nothing to undo yet
        {1200, true, PointerShape::Hand},    {1200, true, PointerShape::Hand},
        {2004, true, PointerShape::Arrow},   // back to the arrow once...
        {2004, false, PointerShape::Arrow},  // ...and then nothing
        {0, false, PointerShape::Arrow},     {1200, true, PointerShape::Hand},
        {0, true, PointerShape::Arrow},      {1201, false, PointerShape::Arrow},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(controller->pointerOver(steps[i].over), steps[i].changed) << "step " << i;
        EXPECT_EQ(view.titleCursor, steps[i].cursor) << "step " << i;
    }
    EXPECT_EQ(view.cursorChanges, 5);

    // Without a hand cursor to load, the title changes nothing.
    view.handCursorLoads = false;
    EXPECT_FALSE(controller->pointerOver(1200));
    EXPECT_EQ(view.titleCursor, PointerShape::Arrow);
}

TEST_F(WindowFaceController, TipsFollowTheStateTheyAreAskedFrom) {
    start();
    EXPECT_EQ(controller->tipText(2000), L"Save settings and exit Swaplin");
    state.emoticonsTip = L"Emoticon pack\nSmiling faces";
    EXPECT_EQ(controller->tipText(2004), L"Emoticon pack\nSmiling faces");
    state.emoticonsTip = L"Emoticon pack";
    EXPECT_EQ(controller->tipText(2004), L"Emoticon pack");  // fetched anew each time
}

}  // namespace
}  // namespace swaplin::testing
