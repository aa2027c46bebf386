#pragma once

#include "architecture/presentation/ProgrammingError.h"

#include <optional>

namespace Architecture {

/// Bounds the actions a screen model holds for processing. A limit of 0 or less is a
/// programming error: creating or assigning one stops the program.
class ActionPipelineConfiguration {
public:
    /// `maxPendingActions`: the most actions that may wait behind a running one; absent means
    /// no limit.
    ActionPipelineConfiguration(std::optional<int> maxPendingActions = std::nullopt) // NOLINT: converting on purpose
        : maxPendingActions_(checked(maxPendingActions))
    {
    }

    /// A limit is absent or at least 1.
    static constexpr bool isValid(std::optional<int> maxPendingActions) noexcept
    {
        return !maxPendingActions || *maxPendingActions > 0;
    }

    const std::optional<int>& maxPendingActions() const noexcept { return maxPendingActions_; }
    void setMaxPendingActions(std::optional<int> value) { maxPendingActions_ = checked(value); }

    bool operator==(const ActionPipelineConfiguration&) const = default;

private:
    static std::optional<int> checked(std::optional<int> value)
    {
        if (!isValid(value)) {
            presentation::programmingError("ActionPipelineConfiguration: maxPendingActions must be absent or at least 1");
        }
        return value;
    }

    std::optional<int> maxPendingActions_;
};

} // namespace Architecture
