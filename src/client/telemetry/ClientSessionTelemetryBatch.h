#pragma once

// The records session telemetry sends and queues: one event, the app session the events belong
// to, and the batch that carries a run of one app session's events to the server.
//
// JSON form: keys are the field names; absent optional values are left out (a null reads as
// absent); UUIDs are upper-case text; dates follow the coder's date rule, which for the request
// and the queue is ISO 8601 in UTC with whole seconds and "Z" (a fraction of a second is not
// written, so a date read back loses it). A missing required key, a value of the wrong kind, an
// unreadable UUID or date, or an unknown event kind fails the record and whatever holds it.

#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"
#include "client/telemetry/SessionTelemetryVocabulary.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// One recorded event: a lifecycle step, a screen view or an action.
class ClientSessionTelemetryEvent {
public:
    using Date = VantrelNetwork::Date;

    /// Stores the fields as given, except that a diagnostics map without entries is stored as
    /// absent, so an event never carries an empty "diagnostics" object.
    ClientSessionTelemetryEvent(const boost::uuids::uuid& id, std::int64_t sequence,
                                std::int64_t monotonicOffsetMilliseconds, ClientSessionEventKind kind, std::string name,
                                std::optional<std::string> screen, std::optional<std::string> target, Date occurredAt,
                                std::optional<SessionTelemetryDiagnostics> diagnostics);

    /// The event's own identity; delivery removes sent events by it.
    const boost::uuids::uuid& id() const noexcept { return id_; }
    /// The event's number within its app session.
    std::int64_t sequence() const noexcept { return sequence_; }
    /// Milliseconds since the app session opened.
    std::int64_t monotonicOffsetMilliseconds() const noexcept { return monotonicOffsetMilliseconds_; }
    ClientSessionEventKind kind() const noexcept { return kind_; }
    const std::string& name() const noexcept { return name_; }
    /// The text of the screen the event belongs to.
    const std::optional<std::string>& screen() const noexcept { return screen_; }
    /// The encoded target of an action.
    const std::optional<std::string>& target() const noexcept { return target_; }
    /// Wall-clock time at which the event was recorded.
    Date occurredAt() const noexcept { return occurredAt_; }
    const std::optional<SessionTelemetryDiagnostics>& diagnostics() const noexcept { return diagnostics_; }

    void encode(VantrelNetwork::JsonWriter& writer) const;
    /// Takes the values as they are: an empty "diagnostics" object stays an empty map.
    static ClientSessionTelemetryEvent decode(const VantrelNetwork::JsonReader& reader);

    bool operator==(const ClientSessionTelemetryEvent&) const = default;

private:
    struct AsDecoded {};
    ClientSessionTelemetryEvent(AsDecoded, const boost::uuids::uuid& id, std::int64_t sequence,
                                std::int64_t monotonicOffsetMilliseconds, ClientSessionEventKind kind, std::string name,
                                std::optional<std::string> screen, std::optional<std::string> target, Date occurredAt,
                                std::optional<SessionTelemetryDiagnostics> diagnostics);

    boost::uuids::uuid id_;
    std::int64_t sequence_;
    std::int64_t monotonicOffsetMilliseconds_;
    ClientSessionEventKind kind_;
    std::string name_;
    std::optional<std::string> screen_;
    std::optional<std::string> target_;
    Date occurredAt_;
    std::optional<SessionTelemetryDiagnostics> diagnostics_;
};

/// The app session to which events belong.
class ClientSessionTelemetryAppSession {
public:
    using Date = VantrelNetwork::Date;

    ClientSessionTelemetryAppSession(const boost::uuids::uuid& id, Date openedAt,
                                     std::optional<std::string> appVersion)
        : id_(id), openedAt_(openedAt), appVersion_(std::move(appVersion))
    {
    }

    const boost::uuids::uuid& id() const noexcept { return id_; }
    /// Wall-clock time at which the app session opened.
    Date openedAt() const noexcept { return openedAt_; }
    /// The application's version text when the session opened.
    const std::optional<std::string>& appVersion() const noexcept { return appVersion_; }

    void encode(VantrelNetwork::JsonWriter& writer) const;
    static ClientSessionTelemetryAppSession decode(const VantrelNetwork::JsonReader& reader);

    bool operator==(const ClientSessionTelemetryAppSession&) const = default;

private:
    boost::uuids::uuid id_;
    Date openedAt_;
    std::optional<std::string> appVersion_;
};

/// The body of one upload: an app session and a run of its events, in ascending sequence.
class ClientSessionTelemetryBatch {
public:
    /// The layout of this body; every batch the client sends carries it.
    static constexpr std::int64_t currentSchemaVersion = 1;

    ClientSessionTelemetryBatch(std::int64_t schemaVersion, ClientSessionTelemetryAppSession appSession,
                                std::vector<ClientSessionTelemetryEvent> events)
        : schemaVersion_(schemaVersion), appSession_(std::move(appSession)), events_(std::move(events))
    {
    }

    std::int64_t schemaVersion() const noexcept { return schemaVersion_; }
    const ClientSessionTelemetryAppSession& appSession() const noexcept { return appSession_; }
    const std::vector<ClientSessionTelemetryEvent>& events() const noexcept { return events_; }

    void encode(VantrelNetwork::JsonWriter& writer) const;
    /// Does not check the schema version.
    static ClientSessionTelemetryBatch decode(const VantrelNetwork::JsonReader& reader);

    bool operator==(const ClientSessionTelemetryBatch&) const = default;

private:
    std::int64_t schemaVersion_;
    ClientSessionTelemetryAppSession appSession_;
    std::vector<ClientSessionTelemetryEvent> events_;
};

} // namespace Vantrel
