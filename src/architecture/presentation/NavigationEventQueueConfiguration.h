#pragma once

#include "architecture/presentation/ProgrammingError.h"

#include <optional>

namespace Architecture {

/// Which queued navigation event gives way when the queue is at its limit.
enum class NavigationEventQueueOverflowPolicy { dropOldest, dropNewest };

/// Bounds the navigation events a screen model holds for delivery. A bound of 0 or less is a
/// programming error: creating or assigning one stops the program.
class NavigationEventQueueConfiguration {
public:
    /// `maxPendingEvents`: the most events held for delivery; absent means no bound.
    NavigationEventQueueConfiguration(std::optional<int> maxPendingEvents = std::nullopt, // NOLINT: converting on purpose
                                      NavigationEventQueueOverflowPolicy overflowPolicy =
                                          NavigationEventQueueOverflowPolicy::dropOldest)
        : maxPendingEvents_(checked(maxPendingEvents)), overflowPolicy_(overflowPolicy)
    {
    }

    /// A bound is absent or at least 1.
    static constexpr bool isValid(std::optional<int> maxPendingEvents) noexcept
    {
        return !maxPendingEvents || *maxPendingEvents > 0;
    }

    const std::optional<int>& maxPendingEvents() const noexcept { return maxPendingEvents_; }
    void setMaxPendingEvents(std::optional<int> value) { maxPendingEvents_ = checked(value); }

    NavigationEventQueueOverflowPolicy overflowPolicy() const noexcept { return overflowPolicy_; }
    void setOverflowPolicy(NavigationEventQueueOverflowPolicy policy) noexcept { overflowPolicy_ = policy; }

    bool operator==(const NavigationEventQueueConfiguration&) const = default;

private:
    static std::optional<int> checked(std::optional<int> value)
    {
        if (!isValid(value)) {
            presentation::programmingError(
                "NavigationEventQueueConfiguration: maxPendingEvents must be absent or at least 1");
        }
        return value;
    }

    std::optional<int> maxPendingEvents_;
    NavigationEventQueueOverflowPolicy overflowPolicy_;
};

} // namespace Architecture
