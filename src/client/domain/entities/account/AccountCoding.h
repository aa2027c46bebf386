#pragma once

// Small JSON helpers shared by the account types: identifiers in their text form, and fields
// that the server may send under one of several keys.

#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::AccountCoding {

/// The standard 36-character form in upper-case hexadecimal ("0000000A-...").
std::string uuidText(const boost::uuids::uuid& id);

/// The identifier of a 36-character hyphenated text (8-4-4-4-12 hexadecimal digits of either
/// case); absent for anything else, surrounding blanks included.
std::optional<boost::uuids::uuid> parseUUID(std::string_view text) noexcept;

/// The value as an identifier text: null fails as a missing value, another kind as a type
/// mismatch, a text that is not an identifier as corrupted data.
boost::uuids::uuid decodeUUID(const VantrelNetwork::JsonReader& reader);
/// The value's text, read as an identifier is: a failure names "UUID" as the expected type.
std::string readUUIDText(const VantrelNetwork::JsonReader& reader);
void encodeUUID(VantrelNetwork::JsonWriter& writer, const boost::uuids::uuid& id);

/// The first of `keys` that is present with a non-null value, read as a `T`. A key holding a
/// value of another type fails the reading at once; later keys are not tried.
template <class T>
std::optional<T> decodeFirstPresent(const VantrelNetwork::JsonReader& reader,
                                    std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        if (std::optional<T> value = reader.decodeIfPresent<T>(key)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace Vantrel::AccountCoding
