#pragma once

// The tolerant reading shared by the server's download replies: alternate keys, a list or one
// element, trimmed texts.

#include "client/domain/entities/CatalogCoding.h"
#include "network/coding/CodingError.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::DownloadReplyDecoding {

using VantrelNetwork::JsonReader;

/// The first of `keys` that the object holds with a value other than null, read by
/// `read(object, key)`. A missing key or a null goes on to the next; a value of the wrong type
/// throws at once (later keys are not tried). Absent when the keys run out.
template <class T, class Read>
std::optional<T> firstPresent(const JsonReader& object, std::initializer_list<std::string_view> keys, Read read)
{
    for (const std::string_view key : keys) {
        if (!object.contains(key) || object.nested(key).isNull()) {
            continue;
        }
        return read(object, key);
    }
    return std::nullopt;
}

template <class T>
std::optional<T> decodeFirstIfPresent(const JsonReader& object, std::initializer_list<std::string_view> keys)
{
    return firstPresent<T>(object, keys, [](const JsonReader& o, std::string_view key) { return o.decode<T>(key); });
}

/// The same for UUID texts (either case).
inline std::optional<boost::uuids::uuid> decodeFirstUUIDIfPresent(const JsonReader& object,
                                                                  std::initializer_list<std::string_view> keys)
{
    return firstPresent<boost::uuids::uuid>(
        object, keys, [](const JsonReader& o, std::string_view key) { return CatalogCoding::decodeUUID(o, key); });
}

/// The key's value as a list of `T`; else as one `T`, giving a one-element list; when both
/// fail, the list attempt's error. The key is required.
template <class T>
std::vector<T> decodeArrayOrSingleValue(const JsonReader& object, std::string_view key)
{
    try {
        return object.decode<std::vector<T>>(key);
    } catch (const VantrelNetwork::DecodingError& listError) {
        try {
            return {object.decode<T>(key)};
        } catch (const VantrelNetwork::DecodingError&) {
            throw listError;
        }
    }
}

/// Opens a reply that must be an object (a type mismatch otherwise) and reads the first of the
/// wrapper keys that is present and not null as a whole `T`; none when no wrapper holds one.
template <class T>
std::optional<T> unwrappedReply(const JsonReader& reader, std::initializer_list<std::string_view> wrappers)
{
    if (reader.kind() != JsonReader::Kind::object) {
        reader.failTypeMismatch(T::typeName);
    }
    for (const std::string_view wrapper : wrappers) {
        if (std::optional<T> nested = reader.decodeIfPresent<T>(wrapper)) {
            return nested;
        }
    }
    return std::nullopt;
}

/// Reads optional texts into a record's members: a missing key or null leaves one absent, any
/// other JSON type fails.
template <class Record>
void readOptionalTexts(const JsonReader& object, Record& record,
                       std::initializer_list<std::pair<std::string_view, std::optional<std::string> Record::*>> fields)
{
    for (const auto& [key, member] : fields) {
        record.*member = object.decodeIfPresent<std::string>(key);
    }
}

/// The value or nothing, never an error: for parts of a reply whose failure only means absence.
template <class Read>
auto readIgnoringErrors(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const VantrelNetwork::DecodingError&) {
        return {};
    }
}

/// The text without white space and line breaks at either end; absent when nothing is left.
std::optional<std::string> trimmedNonEmpty(const std::optional<std::string>& text);
/// The extension of a file path, trimmed and lower-cased; absent when there is none.
std::optional<std::string> fileExtension(const std::optional<std::string>& path);
/// Trimmed, lower-cased, and for status and stage words every "-" read as "_".
std::optional<std::string> normalizedWord(const std::optional<std::string>& word, bool hyphensAsUnderscores);

} // namespace Vantrel::DownloadReplyDecoding
