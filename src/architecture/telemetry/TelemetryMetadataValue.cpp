/*
 * Renders a telemetry value as text by visiting its variant, where the overload for the active
 * case decides the text or its absence.
 */
#include "architecture/telemetry/TelemetryMetadataValue.h"

#include <boost/uuid/uuid_io.hpp>

#include <charconv>
#include <cmath>

namespace Architecture {

std::optional<std::string> TelemetryMetadataValue::stringValue() const {
    struct Text {
        std::optional<std::string> operator()(const PublicText& c) const { return c.value; }
        std::optional<std::string> operator()(const PublicIdentifier& c) const { return boost::uuids::to_string(c.value); }
        std::optional<std::string> operator()(const PublicInteger& c) const { return std::to_string(c.value); }
        std::optional<std::string> operator()(const PublicDecimal& c) const {
            if (!std::isfinite(c.value)) {
                return std::nullopt;
            }
            // The shortest round-trip form of a finite double takes at most 24 characters, as in
            // -2.2250738585072014e-308, so 32 are enough. No terminator is written, which is why
            // the string is built from the range up to `end`.
            char buffer[32];
            auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, c.value);
            return std::string(buffer, end);
        }
        std::optional<std::string> operator()(const PublicBoolean& c) const { return c.value ? "true" : "false"; }
        std::optional<std::string> operator()(const Redacted&) const { return std::nullopt; }
    };
    return std::visit(Text{}, case_);
}

} // namespace Architecture
