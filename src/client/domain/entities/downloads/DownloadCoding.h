#pragma once

// The strict JSON form shared by the downloads values, for their .cpp files: each value lists
// its members once, with their keys, and decoding, encoding and hashing walk that list. A
// member's C++ type says how it travels: a plain member is required and always written; an
// optional one is absent when missing or null and written only when present; UUIDs are
// hyphenated text (written upper-case, read in either case); URLs are their text; dates follow
// the coder's rule and are held at whole microseconds.

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/ValueHasher.h"
#include "network/coding/JsonCoding.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <optional>
#include <string_view>

namespace Vantrel::DownloadCoding {

using VantrelNetwork::Date;
using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
using VantrelNetwork::URL;

/// The date to the nearest whole microsecond (halves away from the past), the precision every
/// store keeps, so a value written as seconds reads back equal. The last instants of `Date`
/// are rounded down instead of past its end, and the first ones (where the date readers put
/// any earlier date) up to its first whole microsecond instead of before its start.
inline Date heldDate(Date date) noexcept
{
    using std::chrono::microseconds;
    const Date firstWholeMicrosecond(std::chrono::duration_cast<microseconds>(Date::min().time_since_epoch()));
    if (date < firstWholeMicrosecond) {
        return firstWholeMicrosecond;
    }
    const auto down = std::chrono::floor<microseconds>(date);
    if (date - down >= std::chrono::nanoseconds(500) && down < std::chrono::floor<microseconds>(Date::max())) {
        return down + microseconds(1);
    }
    return down;
}

inline std::optional<Date> heldDate(const std::optional<Date>& date) noexcept
{
    return date ? std::optional<Date>(heldDate(*date)) : std::nullopt;
}

/// Reads each member of a value's list by the rule of its type.
struct FieldReader {
    const JsonReader& reader;

    template <class T>
    void operator()(std::string_view key, T& field) const
    {
        field = reader.decode<T>(key);
    }
    template <class T>
    void operator()(std::string_view key, std::optional<T>& field) const
    {
        field = reader.decodeIfPresent<T>(key);
    }
    void operator()(std::string_view key, boost::uuids::uuid& field) const
    {
        field = CatalogCoding::decodeUUID(reader, key);
    }
    void operator()(std::string_view key, std::optional<boost::uuids::uuid>& field) const
    {
        field = CatalogCoding::decodeOptionalUUID(reader, key);
    }
    void operator()(std::string_view key, Date& field) const { field = heldDate(reader.decode<Date>(key)); }
    void operator()(std::string_view key, std::optional<Date>& field) const
    {
        field = heldDate(reader.decodeIfPresent<Date>(key));
    }
    /// A text that is no URL reference fails as corrupted data.
    void operator()(std::string_view key, std::optional<URL>& field) const
    {
        field.reset();
        const std::optional<JsonReader> member =
            reader.contains(key) ? std::optional<JsonReader>(reader.nested(key)) : std::nullopt;
        if (!member || member->isNull()) {
            return;
        }
        field = VantrelNetwork::decodingAs("URL", [&] { return URL::make(member->readStringView()); });
        if (!field) {
            member->failDataCorrupted("Invalid URL string.");
        }
    }
};

/// Writes each member of a value's list by the rule of its type.
struct FieldWriter {
    JsonWriter& writer;

    template <class T>
    void operator()(std::string_view key, const T& field) const
    {
        writer.encode(key, field);
    }
    template <class T>
    void operator()(std::string_view key, const std::optional<T>& field) const
    {
        writer.encodeIfPresent(key, field);
    }
    void operator()(std::string_view key, const boost::uuids::uuid& field) const
    {
        CatalogCoding::encodeUUID(writer, key, field);
    }
    void operator()(std::string_view key, const std::optional<boost::uuids::uuid>& field) const
    {
        CatalogCoding::encodeOptionalUUID(writer, key, field);
    }
    void operator()(std::string_view key, const std::optional<URL>& field) const
    {
        if (field) {
            writer.encode(key, field->absoluteString());
        }
    }
};

/// Folds each member of a value's list into one hash, in the list's order.
struct FieldHasher {
    ValueHasher& hasher;

    template <class T>
    void operator()(std::string_view, const T& field) const
    {
        hasher.add(field);
    }
};

/// The hash of a value whose members `fields(value, visit)` lists.
template <class Value, class Fields>
std::size_t hashFields(const Value& value, Fields fields) noexcept
{
    ValueHasher hasher;
    fields(value, FieldHasher{hasher});
    return hasher.value();
}

} // namespace Vantrel::DownloadCoding

/// Defines `decode` and `encode` of a value (inside namespace Vantrel) from its member list
/// `fields(value, visit)`.
#define VANTREL_DOWNLOAD_FIELD_CODING(Type, fields)                                                                    \
    Type Type::decode(const VantrelNetwork::JsonReader& reader)                                                        \
    {                                                                                                                  \
        Type value;                                                                                                    \
        fields(value, DownloadCoding::FieldReader{reader});                                                            \
        return value;                                                                                                  \
    }                                                                                                                  \
    void Type::encode(VantrelNetwork::JsonWriter& writer) const { fields(*this, DownloadCoding::FieldWriter{writer}); }

/// Defines the hash of a value (at global scope) from its member list `Vantrel::fields`.
#define VANTREL_DOWNLOAD_FIELD_HASH(Type, fields)                                                                      \
    std::size_t std::hash<Vantrel::Type>::operator()(const Vantrel::Type& value) const noexcept                      \
    {                                                                                                                  \
        return Vantrel::DownloadCoding::hashFields(value, [](const auto& v, auto&& visit) { Vantrel::fields(v, visit); }); \
    }
