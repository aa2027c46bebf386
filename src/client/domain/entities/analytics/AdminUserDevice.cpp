/*
 * Reads one signed-in device strictly from its JSON object and writes it back under the same keys,
 * with no aliases, nested fallbacks or substitute identifier.
 */
#include "client/domain/entities/analytics/AdminUserDevice.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

AdminUserDevice AdminUserDevice::decode(const VantrelNetwork::JsonReader& reader)
{
    // The reads are separate statements, not constructor arguments, whose evaluation order is
    // unspecified; of two faulty fields, the one read first is therefore reported.
    const auto id = CatalogCoding::decodeUUID(reader, "id");
    auto deviceLabel = reader.decodeIfPresent<std::string>("deviceLabel");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto lastUsedAt = reader.decodeIfPresent<Date>("lastUsedAt");
    const auto expiresAt = reader.decodeIfPresent<Date>("expiresAt");
    const auto accessTokenCount = reader.decodeIfPresent<std::int64_t>("accessTokenCount");
    return AdminUserDevice(id, std::move(deviceLabel), createdAt, lastUsedAt, expiresAt, accessTokenCount);
}

void AdminUserDevice::encode(VantrelNetwork::JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    writer.encodeIfPresent("deviceLabel", deviceLabel);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("lastUsedAt", lastUsedAt);
    writer.encodeIfPresent("expiresAt", expiresAt);
    writer.encodeIfPresent("accessTokenCount", accessTokenCount);
}

} // namespace Vantrel
