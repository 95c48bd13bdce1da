// What the preview pane asks of its decoding thread, and what it keeps of
// the answers. Only the answer to the pane's latest request is shown: one
// for a pack shown before, or for a pack installed over since, is stale.
// The last few answers are kept, so that browsing back and forth draws at
// once; a failure to read is kept only for a moment, since the file it
// could not read may be there, or no longer held by a scanner, a moment
// later.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "preview/picture_size.h"

namespace swaplin {

// A preview as the pane draws it: a picture or words.
struct DecodedPreview {
    std::wstring shows;                // "No preview" or the sound's words; empty with a picture
    PixelSize size;                    // 0 x 0: no picture
    std::vector<std::uint8_t> pixels;  // premultiplied blue, green, red, alpha; the top row first
    bool readFailed = false;           // no preview, because the pack's preview could not be had
};

// Which preview: a pack of a row, fitted into a box at a resolution.
struct PreviewKey {
    PackKind kind = PackKind::Emoticons;
    std::wstring folder;  // the pack's folder or skin file
    PixelSize box;
    std::uint32_t dpi = 96;
};

struct PreviewRequest {
    unsigned generation = 0;
    PreviewKey key;
};

struct PreviewAnswer {
    unsigned generation = 0;
    DecodedPreview preview;
};

// How many answers are kept, and how long a failure to read is.
constexpr std::size_t kKeptPreviews = 8;
constexpr std::uint64_t kFailureKeptMilliseconds = 2000;

class PreviewRequests {
public:
    // What the pane does on showing a pack: draws a kept answer at once, or
    // asks its thread.
    struct Shown {
        std::shared_ptr<const DecodedPreview> kept;
        std::optional<PreviewRequest> ask;
    };
    // The pane shows pack `key`, at `now` (milliseconds on a steady clock).
    Shown show(const PreviewKey& key, std::uint64_t now);
    // The pane shows no pack: an answer on its way is stale.
    void showNothing() { waiting_.reset(); }
    // An answer from the thread: the preview to draw, or nothing when the
    // pane no longer waits for it.
    std::shared_ptr<const DecodedPreview> answered(PreviewAnswer answer, std::uint64_t now);
    // The pack at `folder` was installed or replaced: nothing kept of it is
    // drawn again, and an answer on its way for it is stale. True when the
    // pane was waiting for that pack (it must ask again).
    bool forget(const std::wstring& folder);

    // The request the pane waits for an answer to.
    const std::optional<PreviewRequest>& waiting() const { return waiting_; }

private:
    struct Kept {
        PreviewKey key;
        std::shared_ptr<const DecodedPreview> preview;
        std::optional<std::uint64_t> until;  // a failure's end
    };

    unsigned generation_ = 0;
    std::optional<PreviewRequest> waiting_;
    std::deque<Kept> kept_;  // the latest first
};

}  // namespace swaplin
