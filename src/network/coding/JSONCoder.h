#pragma once

#include "network/coding/JsonCoding.h"
#include "network/core/Data.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace VantrelNetwork {

enum class KeyDecodingStrategy {
    /// Keys are matched as written.
    useDefaultKeys,
    /// The document's keys are converted from snake case before they are matched.
    convertFromSnakeCase,
    /// A document key matches a field when it equals the field's name converted to snake case
    /// by the encoder's rule: the reader of what `KeyEncodingStrategy::convertToSnakeCase`
    /// wrote ("movieID" is written "movie_id" and read back as "movieID", where
    /// `convertFromSnakeCase` would look for "movieId"). Document keys are compared as written.
    matchSnakeCaseFieldNames,
};

/// A decoder's own key rule: writes the document key `key` as decoders ask for it at `out`,
/// which has room for `key.size()` characters (the rule never lengthens a key), and answers
/// its length, or answers `std::string_view::npos` to keep the key as written.
using KeyConversion = std::size_t (*)(std::string_view key, char* out) noexcept;

enum class KeyEncodingStrategy {
    useDefaultKeys,
    /// Field names are converted to snake case.
    convertToSnakeCase,
};

/// How dates are read.
class DateDecodingStrategy {
public:
    using Custom = std::function<Date(const JsonReader&)>;

    /// A JSON number of seconds since 1970.
    static DateDecodingStrategy secondsSince1970() { return DateDecodingStrategy(Kind::secondsSince1970, {}); }
    /// An ISO 8601 internet date-time text without fractional seconds.
    static DateDecodingStrategy iso8601() { return DateDecodingStrategy(Kind::iso8601, {}); }
    static DateDecodingStrategy custom(Custom read) { return DateDecodingStrategy(Kind::custom, std::move(read)); }

    Date decode(const JsonReader& reader) const;

private:
    friend class JSONCoder;
    friend class JSONDecoder;
    enum class Kind { standard, secondsSince1970, iso8601, custom };
    DateDecodingStrategy(Kind kind, Custom custom) : kind_(kind), custom_(std::move(custom)) {}

    /// The library's rule: seconds since 1970 as a number or as numeric text, else ISO 8601
    /// with fractional seconds, else without; anything else is "Unsupported date format".
    static DateDecodingStrategy standard() { return DateDecodingStrategy(Kind::standard, {}); }

    Kind kind_;
    Custom custom_;
};

/// How dates are written.
class DateEncodingStrategy {
public:
    using Custom = std::function<void(Date, JsonWriter&)>;

    /// A JSON number of seconds since 1970 (with a fraction when there is one).
    static DateEncodingStrategy secondsSince1970() { return DateEncodingStrategy(Kind::secondsSince1970, {}); }
    /// ISO 8601 internet date-time text in UTC with whole seconds and "Z".
    static DateEncodingStrategy iso8601() { return DateEncodingStrategy(Kind::iso8601, {}); }
    static DateEncodingStrategy custom(Custom write) { return DateEncodingStrategy(Kind::custom, std::move(write)); }

    void encode(Date date, JsonWriter& writer) const;

private:
    enum class Kind { secondsSince1970, iso8601, custom };
    DateEncodingStrategy(Kind kind, Custom custom) : kind_(kind), custom_(std::move(custom)) {}

    Kind kind_;
    Custom custom_;
};

/// Reads values from JSON documents. Cheap to copy; one decoder may serve any number of
/// decodes at once.
class JSONDecoder {
public:
    /// Keys as written and the library's date rule.
    JSONDecoder();
    JSONDecoder(DateDecodingStrategy dateDecodingStrategy, KeyDecodingStrategy keyDecodingStrategy);
    /// The document's keys are converted by `keyConversion` before they are matched (as with
    /// `convertFromSnakeCase`, of two keys that convert alike the first one counts);
    /// `keyDecodingStrategy()` answers `useDefaultKeys`.
    JSONDecoder(DateDecodingStrategy dateDecodingStrategy, KeyConversion keyConversion);

    /// Fails with `DecodingError` (the document is not JSON, or does not fit `T`).
    template <class T>
        requires JsonDecodable<T>
    T decode(std::string_view json) const
    {
        std::optional<T> result;
        withRootReader(json, [&result](const JsonReader& root) { result.emplace(decodeNamingType<T>(root)); });
        return std::move(*result);
    }
    template <class T>
        requires JsonDecodable<T>
    T decode(const Data& data) const
    {
        return decode<T>(data.view());
    }

    const DateDecodingStrategy& dateDecodingStrategy() const noexcept { return dateDecodingStrategy_; }
    KeyDecodingStrategy keyDecodingStrategy() const noexcept { return keyDecodingStrategy_; }

private:
    friend class JsonStreamDecoder;
    void withRootReader(std::string_view json, const std::function<void(const JsonReader&)>& body) const;

    DateDecodingStrategy dateDecodingStrategy_;
    KeyDecodingStrategy keyDecodingStrategy_;
    KeyConversion keyConversion_ = nullptr;
};

/// Writes values as compact JSON whose object keys are sorted, so equal values always give
/// byte-identical documents.
class JSONEncoder {
public:
    JSONEncoder(DateEncodingStrategy dateEncodingStrategy, KeyEncodingStrategy keyEncodingStrategy);

    /// Fails with `EncodingError` for a value JSON cannot hold (NaN, infinity).
    template <class T>
        requires JsonEncodable<T>
    Data encode(const T& value) const
    {
        return encodeWith([&value](JsonWriter& root) { JsonCoding<T>::encode(root, value); });
    }

    const DateEncodingStrategy& dateEncodingStrategy() const noexcept { return dateEncodingStrategy_; }
    KeyEncodingStrategy keyEncodingStrategy() const noexcept { return keyEncodingStrategy_; }

private:
    Data encodeWith(const std::function<void(JsonWriter&)>& body) const;

    DateEncodingStrategy dateEncodingStrategy_;
    KeyEncodingStrategy keyEncodingStrategy_;
};

/// Makes every JSON coder of the application that talks to the server or stores its data.
class JSONCoder {
public:
    JSONCoder() = delete;

    static JSONEncoder encoder(DateEncodingStrategy dateEncodingStrategy, KeyEncodingStrategy keyEncodingStrategy);
    /// Without a date strategy the decoder reads dates by the library's rule: seconds since
    /// 1970 as a number or numeric text, else ISO 8601 with or without fractional seconds.
    static JSONDecoder decoder(std::optional<DateDecodingStrategy> dateDecodingStrategy,
                               KeyDecodingStrategy keyDecodingStrategy);
    /// The same with a key rule of the caller's own.
    static JSONDecoder decoder(std::optional<DateDecodingStrategy> dateDecodingStrategy, KeyConversion keyConversion);
};

} // namespace VantrelNetwork
