// Which row and entry the preview pane follows as the lists' selections and
// the focus change.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "preview/preview_follow.h"

namespace swaplin {
namespace {

enum class Event { Selection, Focus, Cancel, Refill };

struct Step {
    Event event;
    PackKind kind;
    int selected;
    bool redraw;                     // the pane must show something else
    std::optional<PackKind> row;     // what it follows after the step
    int entry;
};

struct Sequence {
    const char* what;
    std::vector<Step> steps;
};

constexpr auto E = PackKind::Emoticons;
constexpr auto S = PackKind::Sounds;
constexpr auto K = PackKind::Skin;
constexpr auto I = PackKind::Icons;

TEST(PreviewFollow, SequencesOfSelectionsAndFocus) {
    const Sequence sequences[] = {
        {"the focus picks the row, a selection change moves the entry",
         {{Event::Focus, E, 2, true, E, 2},
          {Event::Selection, E, 3, true, E, 3},
          {Event::Focus, I, 0, true, I, 0},
          {Event::Focus, I, 0, false, I, 0}}},
        {"a selection change in another row takes the pane there",
         {{Event::Focus, E, 1, true, E, 1}, {Event::Selection, S, 4, true, S, 4}, {Event::Selection, S, 4, false, S, 4}}},
        {"the arrow keys in an open drop-down, then Escape puts the old choice back",
         {{Event::Focus, K, 1, true, K, 1},
          {Event::Selection, K, 2, true, K, 2},
          {Event::Selection, K, 3, true, K, 3},
          {Event::Selection, K, 4, true, K, 4},
          {Event::Cancel, K, 1, true, K, 1}}},
        {"Escape with the old choice still shown draws nothing",
         {{Event::Focus, K, 1, true, K, 1}, {Event::Cancel, K, 1, false, K, 1}}},
        {"the focus coming back to a row shows its selection then",
         {{Event::Selection, I, 5, true, I, 5},
          {Event::Focus, E, 0, true, E, 0},
          {Event::Focus, I, 6, true, I, 6}}},
        {"a list filled anew moves the pane only when it follows that row",
         {{Event::Refill, I, 2, false, std::nullopt, -1},
          {Event::Focus, E, 0, true, E, 0},
          {Event::Refill, I, 2, false, E, 0},
          {Event::Refill, E, 3, true, E, 3}}},
        {"a list with nothing selected",
         {{Event::Focus, S, -1, true, S, -1}, {Event::Selection, S, 0, true, S, 0}}},
    };
    for (const Sequence& sequence : sequences) {
        PreviewFollow follow;
        EXPECT_FALSE(follow.row().has_value()) << sequence.what;
        int number = 0;
        for (const Step& step : sequence.steps) {
            ++number;
            bool redraw = false;
            switch (step.event) {
                case Event::Selection: redraw = follow.selectionChanged(step.kind, step.selected); break;
                case Event::Focus: redraw = follow.focusTaken(step.kind, step.selected); break;
                case Event::Cancel: redraw = follow.dropDownCancelled(step.kind, step.selected); break;
                case Event::Refill: redraw = follow.listRefilled(step.kind, step.selected); break;
            }
            EXPECT_EQ(redraw, step.redraw) << sequence.what << ", step " << number;
            EXPECT_EQ(follow.row(), step.row) << sequence.what << ", step " << number;
            EXPECT_EQ(follow.entry(), step.entry) << sequence.what << ", step " << number;
        }
    }
}

}  // namespace
}  // namespace swaplin
