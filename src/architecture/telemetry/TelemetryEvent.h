/*
 * Defines the plain value types that describe screens, actions, errors and spans, and one event
 * type that holds exactly one of them. An event is built through a named factory, then inspected
 * with the is and as accessors or by visiting value(). Equality is memberwise throughout, so
 * metadata and optional targets count too.
 */
#pragma once

#include "architecture/telemetry/TelemetryMetadataValue.h"

#include <optional>
#include <string>
#include <variant>

namespace Architecture {

/// Where an observed action came from.
enum class TelemetryActionOrigin { submitted, sideEffect, system };

// What an action can say about itself. ActionTelemetry has the same kinds of fields plus the
// screen identifier and the origin.
struct ActionTelemetryDescription {
    std::string identifier;
    std::optional<TelemetryMetadataValue> target;
    TelemetryMetadata metadata;
    bool operator==(const ActionTelemetryDescription&) const = default;
};

struct ScreenTelemetry {
    std::string identifier;
    TelemetryMetadata metadata;
    bool operator==(const ScreenTelemetry&) const = default;
};

struct ActionTelemetry {
    std::string screenIdentifier;
    std::string actionIdentifier;
    std::optional<TelemetryMetadataValue> target;
    TelemetryMetadata metadata;
    TelemetryActionOrigin origin = TelemetryActionOrigin::submitted;
    bool operator==(const ActionTelemetry&) const = default;
};

struct ErrorTelemetry {
    std::string identifier;
    TelemetryMetadata metadata;
    bool operator==(const ErrorTelemetry&) const = default;
};

// Phase takes part in equality, so a started and a succeeded record with the same identifier and
// name are different values.
struct SpanTelemetry {
    enum class Phase { started, succeeded, failed, cancelled };

    boost::uuids::uuid identifier;
    std::string name;
    Phase phase = Phase::started;
    TelemetryMetadata metadata;
    bool operator==(const SpanTelemetry&) const = default;
};

/// One finished telemetry event. Cases never compare equal to each other, even when their
/// payloads hold the same fields (a screen and an error event do).
class TelemetryEvent {
public:
    using Case = std::variant<ScreenTelemetry, ActionTelemetry, ErrorTelemetry, SpanTelemetry>;

    static TelemetryEvent screen(ScreenTelemetry value) { return {std::move(value)}; }
    static TelemetryEvent action(ActionTelemetry value) { return {std::move(value)}; }
    static TelemetryEvent error(ErrorTelemetry value) { return {std::move(value)}; }
    static TelemetryEvent span(SpanTelemetry value) { return {std::move(value)}; }

    const Case& value() const { return case_; }

    bool isScreen() const { return std::holds_alternative<ScreenTelemetry>(case_); }
    bool isAction() const { return std::holds_alternative<ActionTelemetry>(case_); }
    bool isError() const { return std::holds_alternative<ErrorTelemetry>(case_); }
    bool isSpan() const { return std::holds_alternative<SpanTelemetry>(case_); }

    // These accessors return null when another case is held: an event made by error() gives null
    // from asScreen(). The pointer refers into the event, so it must not outlive it.
    const ScreenTelemetry* asScreen() const { return std::get_if<ScreenTelemetry>(&case_); }
    const ActionTelemetry* asAction() const { return std::get_if<ActionTelemetry>(&case_); }
    const ErrorTelemetry* asError() const { return std::get_if<ErrorTelemetry>(&case_); }
    const SpanTelemetry* asSpan() const { return std::get_if<SpanTelemetry>(&case_); }

    bool operator==(const TelemetryEvent&) const = default;

private:
    // Left implicit because the factories return a braced payload, which would not compile with an
    // explicit constructor. Being private, it makes the factories the way to wrap a payload.
    TelemetryEvent(Case value) : case_(std::move(value)) {}

    Case case_;
};

/// Implemented by screen-model actions that describe themselves for telemetry. No
/// description means the observer names the action by other means.
class ActionTelemetryDescribing {
public:
    // Virtual so that an action can be destroyed through a pointer to this interface.
    virtual ~ActionTelemetryDescribing() = default;
    virtual std::optional<ActionTelemetryDescription> telemetryDescription() const = 0;
};

} // namespace Architecture
