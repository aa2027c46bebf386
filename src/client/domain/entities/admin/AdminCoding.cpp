/*
 * Holds the JSON conversion of the paging numbers and of identifier lists. The list helpers handle
 * the array themselves and pass each element to AccountCoding, so both directions use its form of
 * an identifier.
 */
#include "client/domain/entities/admin/AdminCoding.h"

#include "client/domain/entities/account/AccountCoding.h"

namespace Vantrel {

AdminPageNumbers AdminPageNumbers::decode(const VantrelNetwork::JsonReader& reader)
{
    AdminPageNumbers numbers;
    numbers.page = reader.decode<std::int64_t>("page");
    numbers.per = reader.decode<std::int64_t>("per");
    numbers.total = reader.decode<std::int64_t>("total");
    numbers.pageCount = reader.decodeIfPresent<std::int64_t>("pageCount");
    return numbers;
}

void AdminPageNumbers::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("page", page);
    writer.encode("per", per);
    writer.encode("total", total);
    writer.encodeIfPresent("pageCount", pageCount);
}

} // namespace Vantrel

namespace Vantrel::AdminCoding {

std::vector<boost::uuids::uuid> decodeUUIDList(const JsonReader& reader, std::string_view key)
{
    const JsonReader list = reader.nested(key);
    const std::size_t count = list.count();
    // Called before the reserve, so the reader is told the count and element size before memory is
    // set aside: 1000 identifiers of 16 bytes make 16,000 bytes.
    list.admitDecodedElements(count, sizeof(boost::uuids::uuid));
    std::vector<boost::uuids::uuid> ids;
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ids.push_back(AccountCoding::decodeUUID(list.element(i)));
    }
    return ids;
}

void encodeUUIDList(JsonWriter& writer, std::string_view key, const std::vector<boost::uuids::uuid>& ids)
{
    JsonWriter list = writer.nested(key);
    // Started outside the loop so that an empty list is still written as an array, which
    // decodeUUIDList can read back.
    list.beginArray();
    for (const boost::uuids::uuid& id : ids) {
        JsonWriter slot = list.appendElement();
        AccountCoding::encodeUUID(slot, id);
    }
}

} // namespace Vantrel::AdminCoding
