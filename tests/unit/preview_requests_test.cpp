// What the preview pane asks its decoding thread and keeps of the answers:
// sequences of shows, answers, installs and the clock, each step with what
// the pane must then do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/preview_requests.h"

namespace swaplin {
namespace {

enum class Event {
    Show,    // the pane shows `pack` at `now`
    Answer,  // the thread answers the request made at step `request`
    Forget,  // `pack` was installed or replaced
};

// What the pane does after the step.
enum class Does {
    Asks,      // sends a request to its thread
    DrawsKept, // draws a kept answer at once
    Draws,     // draws the answer that came in
    Drops,     // the answer is stale: nothing changes
    Forgets,   // nothing kept of the pack; the pane was waiting for it (it asks again)
    Nothing,   // nothing kept of the pack; it was not waiting for it
};

struct Step {
    Event event;
    const wchar_t* pack;
    std::uint64_t now;
    Does does;
    int request = -1;     // Answer: the step whose request is answered
    bool failed = false;  // Answer: a failure to read ("No preview")
    const wchar_t* shows = L"";  // DrawsKept, Draws: what the preview drawn says
};

struct Sequence {
    const char* what;
    std::vector<Step> steps;
};

constexpr wchar_t kFaces[] = L"C:\\Trillian\\stixe\\icons\\Faces";
constexpr wchar_t kFacesOtherCase[] = L"c:\\trillian\\STIXE\\icons\\faces";
constexpr wchar_t kFlat[] = L"C:\\Trillian\\stixe\\icons\\Flat";

PreviewKey keyOf(const wchar_t* pack) { return {PackKind::Icons, pack, {200, 150}, 96}; }

// The answer of a request: words naming the request's pack and step, so
// that what is drawn tells which answer it was.
PreviewAnswer answerTo(const PreviewRequest& request, int step, bool failed) {
    PreviewAnswer answer;
    answer.generation = request.generation;
    answer.preview.readFailed = failed;
    answer.preview.shows = failed ? L"No preview" : L"answer " + std::to_wstring(step);
    return answer;
}

TEST(PreviewRequests, SequencesOfShowsAnswersAndInstalls) {
    const Sequence sequences[] = {
        {"a pack shown is asked for, and its answer drawn and kept",
         {{Event::Show, kFaces, 0, Does::Asks},
          {Event::Answer, nullptr, 10, Does::Draws, 0, false, L"answer 0"},
          {Event::Show, kFlat, 20, Does::Asks},
          {Event::Show, kFacesOtherCase, 30, Does::DrawsKept, -1, false, L"answer 0"}}},
        {"an answer for a pack shown before is stale",
         {{Event::Show, kFaces, 0, Does::Asks},
          {Event::Show, kFlat, 5, Does::Asks},
          {Event::Answer, nullptr, 10, Does::Drops, 0},
          {Event::Answer, nullptr, 20, Does::Draws, 1, false, L"answer 1"},
          // The stale answer was not kept either.
          {Event::Show, kFaces, 30, Does::Asks}}},
        {"an answer that came twice is drawn once",
         {{Event::Show, kFaces, 0, Does::Asks},
          {Event::Answer, nullptr, 10, Does::Draws, 0, false, L"answer 0"},
          {Event::Answer, nullptr, 11, Does::Drops, 0}}},
        {"an install over a pack drops what was kept of it, and the next show reads it anew",
         {{Event::Show, kFaces, 0, Does::Asks},
          {Event::Answer, nullptr, 10, Does::Draws, 0, false, L"answer 0"},
          {Event::Show, kFlat, 20, Does::Asks},
          {Event::Answer, nullptr, 30, Does::Draws, 2, false, L"answer 2"},
          {Event::Forget, kFacesOtherCase, 40, Does::Nothing},
          {Event::Show, kFaces, 50, Does::Asks},
          {Event::Answer, nullptr, 60, Does::Draws, 5, false, L"answer 5"},
          // The other pack stays kept.
          {Event::Show, kFlat, 70, Does::DrawsKept, -1, false, L"answer 2"}}},
        {"an install while the old picture is on its way: that answer is stale",
         {{Event::Show, kFaces, 0, Does::Asks},
          {Event::Forget, kFaces, 5, Does::Forgets},
          {Event::Answer, nullptr, 10, Does::Drops, 0},
          {Event::Show, kFaces, 15, Does::Asks},
          {Event::Answer, nullptr, 20, Does::Draws, 3, false, L"answer 3"}}},
        {"a failure to read is kept only for a moment",
         {{Event::Show, kFaces, 0, Does::Asks},
          {Event::Answer, nullptr, 1000, Does::Draws, 0, true, L"No preview"},
          {Event::Show, kFlat, 1500, Does::Asks},
          {Event::Show, kFaces, 1000 + kFailureKeptMilliseconds - 1, Does::DrawsKept, -1, false, L"No preview"},
          {Event::Show, kFlat, 2500, Does::Asks},
          {Event::Show, kFaces, 1000 + kFailureKeptMilliseconds, Does::Asks},
          {Event::Answer, nullptr, 3100, Does::Draws, 5, false, L"answer 5"},
          // A picture is kept however long ago it was read.
          {Event::Show, kFaces, 900000, Does::DrawsKept, -1, false, L"answer 5"}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        PreviewRequests requests;
        std::vector<std::optional<PreviewRequest>> asked;  // per step
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            asked.emplace_back();
            switch (step.event) {
                case Event::Show: {
                    const auto shown = requests.show(keyOf(step.pack), step.now);
                    if (step.does == Does::Asks) {
                        ASSERT_TRUE(shown.ask.has_value());
                        EXPECT_EQ(shown.kept, nullptr);
                        EXPECT_EQ(shown.ask->key.folder, step.pack);
                        asked.back() = shown.ask;
                    } else {
                        ASSERT_NE(shown.kept, nullptr);
                        EXPECT_FALSE(shown.ask.has_value());
                        EXPECT_EQ(shown.kept->shows, step.shows);
                    }
                    break;
                }
                case Event::Answer: {
                    ASSERT_TRUE(asked.at(static_cast<std::size_t>(step.request)).has_value());
                    const auto drawn =
                        requests.answered(answerTo(*asked[static_cast<std::size_t>(step.request)], step.request,
                                                   step.failed),
                                          step.now);
                    if (step.does == Does::Drops) {
                        EXPECT_EQ(drawn, nullptr);
                    } else {
                        ASSERT_NE(drawn, nullptr);
                        EXPECT_EQ(drawn->shows, step.shows);
                    }
                    break;
                }
                case Event::Forget:
                    EXPECT_EQ(requests.forget(step.pack), step.does == Does::Forgets);
                    break;
            }
        }
    }
}

TEST(PreviewRequests, TheLatestFewAreKeptAndTheOldestGoesFirst) {
    PreviewRequests requests;
    std::vector<std::wstring> packs;
    for (std::size_t i = 0; i <= kKeptPreviews; ++i) packs.push_back(L"C:\\Trillian\\stixe\\icons\\P" + std::to_wstring(i));
    for (std::size_t i = 0; i < packs.size(); ++i) {
        const auto shown = requests.show(keyOf(packs[i].c_str()), i);
        ASSERT_TRUE(shown.ask.has_value());
        ASSERT_NE(requests.answered(answerTo(*shown.ask, static_cast<int>(i), false), i), nullptr);
    }
    // P0, the oldest, made room; P1 is kept, and being shown becomes the latest.
    EXPECT_NE(requests.show(keyOf(packs[1].c_str()), 100).kept, nullptr);
    EXPECT_TRUE(requests.show(keyOf(packs[0].c_str()), 101).ask.has_value());
    for (std::size_t i = 1; i < packs.size(); ++i)
        EXPECT_NE(requests.show(keyOf(packs[i].c_str()), 102 + i).kept, nullptr) << i;
    // Another box or resolution is another picture.
    PreviewKey larger = keyOf(packs[3].c_str());
    larger.dpi = 192;
    EXPECT_TRUE(requests.show(larger, 200).ask.has_value());
    larger = keyOf(packs[3].c_str());
    larger.box = {400, 300};
    EXPECT_TRUE(requests.show(larger, 201).ask.has_value());
}

}  // namespace
}  // namespace swaplin
