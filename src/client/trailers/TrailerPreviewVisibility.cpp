/*
 * Tests whether a rectangle overlaps the viewport, and hands changed answers to a receiver through
 * posted jobs. Publishing gives each job a number, and delivery acts only on the number still
 * pending. A posted job cannot be recalled, so an answer is withdrawn by changing that number.
 */
#include "client/trailers/TrailerPreviewVisibility.h"

#include <algorithm>

namespace Vantrel {

bool TrailerPreviewVisibility::intersectsViewport(const Rect& bounds, const Rect& visibleRect, bool isHidden)
{
    // The negated comparisons also reject a NaN size.
    if (isHidden || !(bounds.width > 0) || !(bounds.height > 0)) {
        return false;
    }
    // The overlap runs from the larger left edge to the smaller right edge: 90 to 140 against 0 to
    // 100 gives 100 - 90 = 10, while edges that only touch give 0.
    const double width = std::min(bounds.x + bounds.width, visibleRect.x + visibleRect.width) - std::max(bounds.x, visibleRect.x);
    const double height =
        std::min(bounds.y + bounds.height, visibleRect.y + visibleRect.height) - std::max(bounds.y, visibleRect.y);
    return width > 0 && height > 0;
}

TrailerPreviewVisibilityPublisher::TrailerPreviewVisibilityPublisher(Post post, std::function<void(bool)> onChange)
    : post_(std::move(post)), onChange_(std::move(onChange)),
      self_(std::make_shared<TrailerPreviewVisibilityPublisher*>(this))
{
}

TrailerPreviewVisibilityPublisher::~TrailerPreviewVisibilityPublisher() = default;

void TrailerPreviewVisibilityPublisher::setReceiver(std::function<void(bool)> onChange)
{
    onChange_ = std::move(onChange);
}

void TrailerPreviewVisibilityPublisher::publish(bool visible)
{
    if (queued_ == visible) {
        return; // already on its way
    }
    pending_ = 0; // withdraws a pending opposite answer
    queued_.reset();
    // With true published, a false followed by true ends here, and the job posted for false finds
    // its number stale.
    if (published_ == visible) {
        return; // the receiver has it
    }
    queued_ = visible;
    pending_ = ++lastDelivery_;
    std::weak_ptr<TrailerPreviewVisibilityPublisher*> weak = self_;
    post_([weak, delivery = pending_] {
        if (const auto self = weak.lock()) {
            (*self)->deliver(delivery);
        }
    });
}

void TrailerPreviewVisibilityPublisher::deliver(std::uint64_t delivery)
{
    if (delivery == 0 || delivery != pending_ || !queued_) {
        return;
    }
    const bool value = *queued_;
    pending_ = 0;
    queued_.reset();
    published_ = value;
    // The state is settled before this call, so the receiver may publish again from inside it.
    if (onChange_) {
        onChange_(value);
    }
}

void TrailerPreviewVisibilityPublisher::detach()
{
    pending_ = 0;
    queued_.reset();
    onChange_ = nullptr;
}

} // namespace Vantrel
