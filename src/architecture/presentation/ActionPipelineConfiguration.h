#pragma once

#include <optional>

namespace Architecture {

/// Bounds the actions a screen model holds for processing.
struct ActionPipelineConfiguration {
    /// The most actions held for processing; absent means no limit.
    std::optional<int> maxPendingActions;

    /// A limit is absent or at least 1; 0 or less is a programming error of the caller.
    static constexpr bool isValid(std::optional<int> maxPendingActions) noexcept
    {
        return !maxPendingActions || *maxPendingActions > 0;
    }

    bool operator==(const ActionPipelineConfiguration&) const = default;
};

} // namespace Architecture
