#pragma once

// The playback quality a client player reported, turned back into the labelled rows of the
// admin console: the player's own statistics rows, rebuilt from the event's diagnostics and
// corrected for what only the server's copy can say; and the titles of playback reports.

#include "client/domain/entities/analytics/AdminUserSessionActivity.h"
#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::AdminPlaybackStatsPresentation {

struct Row {
    std::string id;
    std::string label;
    std::string value;

    friend bool operator==(const Row&, const Row&) = default;
};

/// The rows of a version-1 statistics record: the statistics snapshot's primary and context
/// rows, codec and Dolby corrections, then the position and duration when reported. No record,
/// or another version: no rows. `locale` empty means the device's locale.
std::vector<Row> rows(const std::optional<SessionTelemetryDiagnostics>& diagnostics, std::string_view locale = {});

/// "Playback report started", "Playback quality updated", "Playback report ended" for the three
/// player statistics events; none for any other name.
std::optional<std::string> eventTitle(std::string_view eventName);

/// The event's target display title (trimmed; with "S01E02" when both numbers are known), else
/// "Unknown title".
std::string title(const AdminUserSessionTimelineEvent& event);

/// "1:02:03" from an hour on, else "1:23"; negative figures as 0; a figure that is not finite or
/// not below 2^63: "Not reported".
std::string time(double milliseconds);

} // namespace Vantrel::AdminPlaybackStatsPresentation
