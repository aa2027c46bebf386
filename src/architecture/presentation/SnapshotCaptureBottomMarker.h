#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace Architecture {

/// A view that draws nothing and carries an accessibility identifier, marking the bottom of a
/// page for snapshot captures. This holds its size rules; the view layer draws it.
class SnapshotCaptureBottomMarker {
public:
    struct Size {
        double width;
        double height;
        bool operator==(const Size&) const = default;
    };

    /// A finite height below 1 becomes 1; an infinite or not-a-number height becomes 1.
    SnapshotCaptureBottomMarker(std::string accessibilityIdentifier, double height = 1)
        : accessibilityIdentifier_(std::move(accessibilityIdentifier)), height_(std::isfinite(height) ? std::max(height, 1.0) : 1.0)
    {
    }

    const std::string& accessibilityIdentifier() const noexcept { return accessibilityIdentifier_; }
    double height() const noexcept { return height_; }

    /// The proposed width (1 when none is proposed) and the marker's own height, whatever
    /// height is proposed.
    Size sizeThatFits(std::optional<double> proposedWidth, std::optional<double> /*proposedHeight*/ = std::nullopt) const
    {
        return Size{proposedWidth.value_or(1.0), height_};
    }

private:
    std::string accessibilityIdentifier_;
    double height_;
};

} // namespace Architecture
