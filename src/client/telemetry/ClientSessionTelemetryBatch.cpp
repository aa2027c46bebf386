/*
 * Writes telemetry events, app sessions and batches as JSON and reads them back. A batch writes
 * its version, its app session and its list of events, and the nested records go through their own
 * encode and decode. UUIDs take a separate path through AccountCoding, on a nested writer or
 * reader. An event can be built in two ways: the public constructor tidies its diagnostics, while
 * the tagged one keeps what was read. The keys in each encode and decode pair must stay equal, or
 * a record written here can no longer be read back.
 */
#include "client/telemetry/ClientSessionTelemetryBatch.h"

#include "client/domain/entities/account/AccountCoding.h"

namespace Vantrel {

namespace {

boost::uuids::uuid decodeUUIDMember(const VantrelNetwork::JsonReader& reader, std::string_view key)
{
    // The member's value is handed to AccountCoding as a nested reader, so the UUID is read by
    // that class's rule and not by the generic decode that serves the other fields.
    return AccountCoding::decodeUUID(reader.nested(key));
}

void encodeUUIDMember(VantrelNetwork::JsonWriter& writer, std::string_view key, const boost::uuids::uuid& id)
{
    // Must keep to the same key and the same coding class as decodeUUIDMember, otherwise a written
    // id does not read back.
    VantrelNetwork::JsonWriter member = writer.nested(key);
    AccountCoding::encodeUUID(member, id);
}

} // namespace

// MARK: - ClientSessionTelemetryEvent

ClientSessionTelemetryEvent::ClientSessionTelemetryEvent(const boost::uuids::uuid& id, std::int64_t sequence,
                                                         std::int64_t monotonicOffsetMilliseconds,
                                                         ClientSessionEventKind kind, std::string name,
                                                         std::optional<std::string> screen,
                                                         std::optional<std::string> target, Date occurredAt,
                                                         std::optional<SessionTelemetryDiagnostics> diagnostics)
    : ClientSessionTelemetryEvent(AsDecoded{}, id, sequence, monotonicOffsetMilliseconds, kind, std::move(name),
                                  std::move(screen), std::move(target), occurredAt, std::move(diagnostics))
{
    // Runs after the delegated constructor has filled the members, so it has to look at
    // diagnostics_: the parameter has already been moved from. Once reset, encodeIfPresent leaves
    // the key out.
    if (diagnostics_ && diagnostics_->isEmpty()) {
        diagnostics_.reset();
    }
}

// Both ways of building an event end here, so a new field needs initialising in this one place.
// The tag only selects the overload and carries no data.
ClientSessionTelemetryEvent::ClientSessionTelemetryEvent(AsDecoded, const boost::uuids::uuid& id,
                                                         std::int64_t sequence,
                                                         std::int64_t monotonicOffsetMilliseconds,
                                                         ClientSessionEventKind kind, std::string name,
                                                         std::optional<std::string> screen,
                                                         std::optional<std::string> target, Date occurredAt,
                                                         std::optional<SessionTelemetryDiagnostics> diagnostics)
    : id_(id),
      sequence_(sequence),
      monotonicOffsetMilliseconds_(monotonicOffsetMilliseconds),
      kind_(kind),
      name_(std::move(name)),
      screen_(std::move(screen)),
      target_(std::move(target)),
      occurredAt_(occurredAt),
      diagnostics_(std::move(diagnostics))
{
}

void ClientSessionTelemetryEvent::encode(VantrelNetwork::JsonWriter& writer) const
{
    encodeUUIDMember(writer, "id", id_);
    writer.encode("sequence", sequence_);
    writer.encode("monotonicOffsetMilliseconds", monotonicOffsetMilliseconds_);
    writer.encode("kind", kind_);
    writer.encode("name", name_);
    writer.encodeIfPresent("screen", screen_);
    writer.encodeIfPresent("target", target_);
    writer.encode("occurredAt", occurredAt_);
    writer.encodeIfPresent("diagnostics", diagnostics_);
}

ClientSessionTelemetryEvent ClientSessionTelemetryEvent::decode(const VantrelNetwork::JsonReader& reader)
{
    // The tag matters here: through the public constructor, a record read with an empty
    // diagnostics object would be written back without that key.
    return ClientSessionTelemetryEvent(AsDecoded{}, decodeUUIDMember(reader, "id"),
                                       reader.decode<std::int64_t>("sequence"),
                                       reader.decode<std::int64_t>("monotonicOffsetMilliseconds"),
                                       reader.decode<ClientSessionEventKind>("kind"),
                                       reader.decode<std::string>("name"),
                                       reader.decodeIfPresent<std::string>("screen"),
                                       reader.decodeIfPresent<std::string>("target"), reader.decode<Date>("occurredAt"),
                                       reader.decodeIfPresent<SessionTelemetryDiagnostics>("diagnostics"));
}

// MARK: - ClientSessionTelemetryAppSession

void ClientSessionTelemetryAppSession::encode(VantrelNetwork::JsonWriter& writer) const
{
    encodeUUIDMember(writer, "id", id_);
    writer.encode("openedAt", openedAt_);
    writer.encodeIfPresent("appVersion", appVersion_);
}

ClientSessionTelemetryAppSession ClientSessionTelemetryAppSession::decode(const VantrelNetwork::JsonReader& reader)
{
    // C++ does not fix the order in which these arguments are evaluated, so when several members
    // are unreadable, which of them raises the error is not defined.
    return ClientSessionTelemetryAppSession(decodeUUIDMember(reader, "id"), reader.decode<Date>("openedAt"),
                                            reader.decodeIfPresent<std::string>("appVersion"));
}

// MARK: - ClientSessionTelemetryBatch

void ClientSessionTelemetryBatch::encode(VantrelNetwork::JsonWriter& writer) const
{
    // Writes the version this batch holds and not currentSchemaVersion, so a decoded batch of
    // another version keeps its number when it is encoded again.
    writer.encode("schemaVersion", schemaVersion_);
    writer.encode("appSession", appSession_);
    writer.encode("events", events_);
}

ClientSessionTelemetryBatch ClientSessionTelemetryBatch::decode(const VantrelNetwork::JsonReader& reader)
{
    return ClientSessionTelemetryBatch(reader.decode<std::int64_t>("schemaVersion"),
                                       reader.decode<ClientSessionTelemetryAppSession>("appSession"),
                                       reader.decode<std::vector<ClientSessionTelemetryEvent>>("events"));
}

} // namespace Vantrel
