#pragma once

// The rules of a media rail's horizontal scrolling, without Qt: the key its offset is kept
// under, how far it can scroll either way, and where one page step takes it.

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::MacRailScrolling {

/// "horizontal|", the page identifier's length in characters, ":", the page identifier, "|"
/// and the rail identifier: "horizontal|6:movies|top".
std::string positionIdentifier(std::string_view pageIdentifier, std::string_view railIdentifier);

/// How far the content can move: its width less the viewport's, never below 0.
double maximumOffset(double contentWidth, double viewportWidth);

struct Availability {
    bool left = false;
    bool right = false;
    friend bool operator==(const Availability&, const Availability&) = default;
};

/// Whether the content can scroll towards its start and its end from `offset` (clamped to
/// 0 … maximum): more than half a point either way counts.
Availability availability(double offset, double maximumOffset);

/// One page: the larger of 160 and 0.78 × the viewport width.
double pageStep(double viewportWidth);

/// Where a page step in `direction` (-1 towards the start, +1 towards the end) from `offset`
/// lands, clamped to 0 … maximum; none when the direction is not finite, nothing can scroll,
/// or the move would be half a point or less.
std::optional<double> pageTarget(double offset, double direction, double viewportWidth, double maximumOffset);

/// Where a remembered offset is applied: none while it is not 0 and the content cannot scroll
/// yet (it waits for the content to grow), else the offset clamped to 0 … maximum.
std::optional<double> restoreTarget(double pending, double maximumOffset);

} // namespace Vantrel::MacRailScrolling
