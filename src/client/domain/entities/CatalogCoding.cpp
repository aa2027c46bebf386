/*
 * Reads and writes UUID members of a JSON object by opening the slot under the key and leaving the
 * text format to AccountCoding.
 */
#include "client/domain/entities/CatalogCoding.h"

#include "client/domain/entities/account/AccountCoding.h"

namespace Vantrel::CatalogCoding {

boost::uuids::uuid decodeUUID(const JsonReader& reader, std::string_view key)
{
    return AccountCoding::decodeUUID(reader.nested(key));
}

std::optional<boost::uuids::uuid> decodeOptionalUUID(const JsonReader& reader, std::string_view key)
{
    if (!reader.contains(key)) {
        return std::nullopt;
    }
    const JsonReader member = reader.nested(key);
    // Null has to be caught before the decoder below, which fails on it as a missing value.
    if (member.isNull()) {
        return std::nullopt;
    }
    return AccountCoding::decodeUUID(member);
}

void encodeUUID(JsonWriter& writer, std::string_view key, const boost::uuids::uuid& id)
{
    JsonWriter slot = writer.nested(key);
    AccountCoding::encodeUUID(slot, id);
}

void encodeOptionalUUID(JsonWriter& writer, std::string_view key, const std::optional<boost::uuids::uuid>& id)
{
    // Nothing is written for an absent identifier, and decodeOptionalUUID reads the missing key
    // back as absent.
    if (id) {
        encodeUUID(writer, key, *id);
    }
}

} // namespace Vantrel::CatalogCoding
