#pragma once

#include <optional>

namespace Architecture {

/// Which queued navigation event gives way when the queue is at its limit.
enum class NavigationEventQueueOverflowPolicy { dropOldest, dropNewest };

/// Bounds the navigation events a screen model holds for delivery.
struct NavigationEventQueueConfiguration {
    /// The most events held for delivery; absent means no limit.
    std::optional<int> maxPendingEvents;

    /// A limit is absent or at least 1; 0 or less is a programming error of the caller.
    static constexpr bool isValid(std::optional<int> maxPendingEvents) noexcept
    {
        return !maxPendingEvents || *maxPendingEvents > 0;
    }
    NavigationEventQueueOverflowPolicy overflowPolicy = NavigationEventQueueOverflowPolicy::dropOldest;

    bool operator==(const NavigationEventQueueConfiguration&) const = default;
};

} // namespace Architecture
