#pragma once

#include <QtCore/QVariantMap>

#include <optional>

namespace Vantrel {
class SessionTelemetryDiagnostics;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// A playback's player statistics as the console's telemetry views show them (plain values):
/// "video" and "audio", the two quality summary lines; "sections", maps of "id", "title",
/// "divider" and "rows" (maps of "id", "label", "value"), empty unless the map is a version-1
/// statistics report; "present", whether there is a map at all; "diagnostics", the map as JSON
/// text for the diagnostics viewer (null without one, or when it cannot be written).
QVariantMap adminSessionTelemetry(const std::optional<SessionTelemetryDiagnostics>& diagnostics);

} // namespace Vantrel::Desktop
