#pragma once

// JSON helpers shared by the strictly decoded catalog values (movies, shows, trailers): a
// present value of the wrong JSON type fails, a missing key and null give absent.

#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace Vantrel::CatalogCoding {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

/// The member as a UUID in its 36-character text form (either letter case). Missing fails as a
/// missing key, null as a missing value, another kind as a type mismatch, other text as
/// corrupted data.
boost::uuids::uuid decodeUUID(const JsonReader& reader, std::string_view key);
/// Absent when the key is missing or null; fails like `decodeUUID` otherwise.
std::optional<boost::uuids::uuid> decodeOptionalUUID(const JsonReader& reader, std::string_view key);

/// Writes the upper-case hyphenated text form.
void encodeUUID(JsonWriter& writer, std::string_view key, const boost::uuids::uuid& id);
/// Leaves the key out when the identifier is absent.
void encodeOptionalUUID(JsonWriter& writer, std::string_view key, const std::optional<boost::uuids::uuid>& id);

/// A list that may be missing or null (giving an empty list); any element that fails fails the
/// whole value.
template <class T>
std::vector<T> decodeListOrEmpty(const JsonReader& reader, std::string_view key)
{
    std::optional<std::vector<T>> list = reader.decodeIfPresent<std::vector<T>>(key);
    return list ? std::move(*list) : std::vector<T>();
}

} // namespace Vantrel::CatalogCoding
