#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace Architecture {

/// How many effects have descended from one processed action. Shared by every effect of the
/// chain, in the step and in the background tasks it starts, so a runaway chain stops. It also
/// carries the name of the action the chain descends from, for failure reports.
class SideEffectHopBudget {
public:
    SideEffectHopBudget() = default;
    explicit SideEffectHopBudget(std::string actionName) : actionName_(std::move(actionName)) {}

    /// The privacy-safe name of the action whose effects these are; empty when unknown.
    const std::string& actionName() const noexcept { return actionName_; }

    /// Takes one hop; true while the count stays within `limit`.
    bool consume(std::size_t limit) noexcept { return ++count_ <= limit; }

    std::size_t remaining(std::size_t limit) const noexcept { return count_ >= limit ? 0 : limit - count_; }

    /// Grants up to `requested` hops at once and takes them.
    std::size_t reserve(std::size_t requested, std::size_t limit) noexcept
    {
        const std::size_t grant = std::min(remaining(limit), requested);
        count_ += grant;
        return grant;
    }

    /// True the first time only: the exhaustion is reported once per budget.
    bool claimLimitReport() noexcept
    {
        if (didReportLimit_) {
            return false;
        }
        didReportLimit_ = true;
        return true;
    }

    std::size_t count() const noexcept { return count_; }

private:
    std::string actionName_;
    std::size_t count_ = 0;
    bool didReportLimit_ = false;
};

} // namespace Architecture
