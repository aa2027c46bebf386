#pragma once

#include <optional>

namespace Architecture {

/// Bounds the actions a screen model holds for processing.
struct ActionPipelineConfiguration {
    /// The most actions held for processing; absent means no limit.
    std::optional<int> maxPendingActions;

    bool operator==(const ActionPipelineConfiguration&) const = default;
};

} // namespace Architecture
