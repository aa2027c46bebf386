/*
 * Turns queue entries into and out of their stored JSON object and gives the identity used to tell
 * entries apart, with a hash so identities can be kept in unordered sets.
 */
#include "client/reporting/QueuedClientErrorReport.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid_hash.hpp>

namespace Vantrel {

ErrorReporterQueueIdentity QueuedClientErrorReport::identity() const
{
    return ErrorReporterQueueIdentity{ownerUserID, authSessionGeneration, report.appSessionID(), report.eventID()};
}

// Braced initialisation fills the members by position, so these calls must follow the order in
// which the struct declares its members. The three optional fields may be absent, while "report"
// is read as a required value.
QueuedClientErrorReport QueuedClientErrorReport::decode(const VantrelNetwork::JsonReader& reader)
{
    return QueuedClientErrorReport{decodeOptionalUUID(reader, "ownerUserID"),
                                   reader.decodeIfPresent<std::string>("authSessionGeneration"),
                                   reader.decode<ClientErrorReport>("report"), decodeOptionalUUID(reader, "operationID")};
}

void QueuedClientErrorReport::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encodeIfPresent("authSessionGeneration", authSessionGeneration);
    encodeOptionalUUID(writer, "operationID", operationID);
    encodeOptionalUUID(writer, "ownerUserID", ownerUserID);
    writer.encode("report", report);
}

} // namespace Vantrel

std::size_t std::hash<Vantrel::ErrorReporterQueueIdentity>::operator()(
    const Vantrel::ErrorReporterQueueIdentity& identity) const noexcept
{
    std::size_t seed = 0;
    // Presence is hashed before each optional value, so an absent owner feeds the seed differently
    // from a present one. Equality compares these same four fields, so equal identities hash
    // alike.
    boost::hash_combine(seed, identity.ownerUserID.has_value());
    if (identity.ownerUserID) {
        boost::hash_combine(seed, *identity.ownerUserID);
    }
    boost::hash_combine(seed, identity.authSessionGeneration.has_value());
    if (identity.authSessionGeneration) {
        boost::hash_combine(seed, *identity.authSessionGeneration);
    }
    boost::hash_combine(seed, identity.appSessionID.has_value());
    if (identity.appSessionID) {
        boost::hash_combine(seed, *identity.appSessionID);
    }
    boost::hash_combine(seed, identity.eventID);
    return seed;
}
