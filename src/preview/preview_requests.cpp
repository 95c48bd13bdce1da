/*
 * Answers from a short list of decoded previews, or else issues a numbered request whose answer
 * comes back later. At most one request waits: show() drops or replaces it, answered() turns it
 * into a kept preview, and forget() drops it when it is for the forgotten pack.
 */
#include "preview/preview_requests.h"

#include <algorithm>

#include "app/windows_names.h"

namespace swaplin {
namespace {

// Two names of the same pack: Windows compares them without case.
bool samePack(const std::wstring& a, const std::wstring& b) { return foldName(a) == foldName(b); }

bool sameKey(const PreviewKey& a, const PreviewKey& b) {
    return a.kind == b.kind && a.box == b.box && a.dpi == b.dpi && samePack(a.folder, b.folder);
}

}  // namespace

PreviewRequests::Shown PreviewRequests::show(const PreviewKey& key, std::uint64_t now) {
    waiting_.reset();
    // Expired entries go before the search, so a failed read is requested again once its time is
    // up.
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [now](const Kept& k) { return k.until && *k.until <= now; }),
                kept_.end());
    const auto found = std::find_if(kept_.begin(), kept_.end(), [&key](const Kept& k) { return sameKey(k.key, key); });
    if (found != kept_.end()) {
        Kept again = std::move(*found);
        kept_.erase(found);
        kept_.push_front(std::move(again));
        return {kept_.front().preview, std::nullopt};
    }
    // The new number makes late answers stale: after requests 4 and 5, answer 4 returns null and
    // request 5 still waits.
    waiting_ = PreviewRequest{++generation_, key};
    return {nullptr, waiting_};
}

std::shared_ptr<const DecodedPreview> PreviewRequests::answered(PreviewAnswer answer, std::uint64_t now) {
    if (!waiting_ || answer.generation != waiting_->generation) return nullptr;
    auto preview = std::make_shared<const DecodedPreview>(std::move(answer.preview));
    std::optional<std::uint64_t> until;
    if (preview->readFailed) until = now + kFailureKeptMilliseconds;
    kept_.push_front({std::move(waiting_->key), preview, until});
    waiting_.reset();
    // show() moves each hit to the front, so the one dropped here has gone unshown the longest.
    if (kept_.size() > kKeptPreviews) kept_.pop_back();
    return preview;
}

bool PreviewRequests::forget(const std::wstring& folder) {
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [&folder](const Kept& k) { return samePack(k.key.folder, folder); }),
                kept_.end());
    if (!waiting_ || !samePack(waiting_->key.folder, folder)) return false;
    waiting_.reset();
    return true;
}

}  // namespace swaplin
