/*
 * Writes a queue entry to its stored JSON object and rebuilds it from the same four keys, so a key
 * changed on one side alone would leave stored entries unreadable.
 */
#include "client/telemetry/QueuedClientSessionTelemetryEvent.h"

#include "client/domain/entities/account/AccountCoding.h"

namespace Vantrel {

void QueuedClientSessionTelemetryEvent::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("appSession", appSession);
    writer.encode("authSessionGeneration", authSessionGeneration);
    writer.encode("event", event);
    VantrelNetwork::JsonWriter owner = writer.nested("ownerUserID");
    AccountCoding::encodeUUID(owner, ownerUserID);
}

QueuedClientSessionTelemetryEvent QueuedClientSessionTelemetryEvent::decode(const VantrelNetwork::JsonReader& reader)
{
    // Members are filled by position, so these values must follow the declaration order, owner
    // first, which differs from the order encode writes the keys.
    return QueuedClientSessionTelemetryEvent{AccountCoding::decodeUUID(reader.nested("ownerUserID")),
                                             reader.decode<std::string>("authSessionGeneration"),
                                             reader.decode<ClientSessionTelemetryAppSession>("appSession"),
                                             reader.decode<ClientSessionTelemetryEvent>("event")};
}

} // namespace Vantrel
