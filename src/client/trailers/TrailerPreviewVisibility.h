#pragma once

// Whether the place of a trailer preview can be seen, as values (no Qt): the viewport test and
// the publisher that hands a new answer to its receiver later, from a queued call, only when it
// differs from the answer handed over last. Answers that flip and flip back before the queued
// call runs are never delivered. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Vantrel {

namespace TrailerPreviewVisibility {

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

/// False when hidden (the item or an ancestor), when `bounds` has no area, or when it does not
/// overlap `visibleRect` with some area; any visible sliver counts.
bool intersectsViewport(const Rect& bounds, const Rect& visibleRect, bool isHidden);

} // namespace TrailerPreviewVisibility

class TrailerPreviewVisibilityPublisher final {
public:
    /// Runs the job later on this thread (a queued call); the job may run after the publisher
    /// is gone, and then does nothing.
    using Post = std::function<void(std::function<void()> job)>;

    TrailerPreviewVisibilityPublisher(Post post, std::function<void(bool)> onChange);
    ~TrailerPreviewVisibilityPublisher();
    TrailerPreviewVisibilityPublisher(const TrailerPreviewVisibilityPublisher&) = delete;
    TrailerPreviewVisibilityPublisher& operator=(const TrailerPreviewVisibilityPublisher&) = delete;

    /// Takes a newly computed answer.
    void publish(bool visible);
    /// Withdraws a pending answer and silences the receiver for good; the published value stays.
    void detach();
    void setReceiver(std::function<void(bool)> onChange);

    /// The answer on its way, if any.
    std::optional<bool> queuedVisibility() const noexcept { return queued_; }
    /// The answer delivered last; none before the first.
    std::optional<bool> publishedVisibility() const noexcept { return published_; }

private:
    void deliver(std::uint64_t delivery);

    Post post_;
    std::function<void(bool)> onChange_;
    std::optional<bool> queued_;
    std::optional<bool> published_;
    /// Names the pending delivery; a delivery whose number is no longer current was withdrawn.
    std::uint64_t pending_ = 0;
    std::uint64_t lastDelivery_ = 0;
    /// What the queued jobs hold instead of the publisher.
    std::shared_ptr<TrailerPreviewVisibilityPublisher*> self_;
};

} // namespace Vantrel
