#pragma once

// The JSON forms of the standard types, and the hook for the application's own types.

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace VantrelNetwork {

namespace detail {
template <class T>
concept HasConstReaderDecode = requires(const JsonReader& reader) {
    { T::decode(reader) } -> std::same_as<T>;
};
template <class T>
concept HasReaderDecode = requires(JsonReader& reader) {
    { T::decode(reader) } -> std::same_as<T>;
};
/// Converts to the `T` its reader decodes, so that a container constructs the element in
/// place from the decode's result.
template <class T>
struct DecodedElement {
    const JsonReader& reader;
    operator T() const { return decodeNamingType<T>(reader); }
};
/// A type nothing converts to, for telling types that take any argument.
struct UnrelatedValue {};
template <class T>
concept HasMemberEncode = requires(const T& value, JsonWriter& writer) { value.encode(writer); };
} // namespace detail

/// Types with `static T decode(const JsonReader&)` (or `decode(JsonReader&)`) and
/// `void encode(JsonWriter&) const`.
template <class T>
struct JsonCoding {
    static T decode(const JsonReader& reader)
        requires detail::HasConstReaderDecode<T> || detail::HasReaderDecode<T>
    {
        if constexpr (detail::HasConstReaderDecode<T>) {
            return T::decode(reader);
        } else {
            JsonReader copy = reader;
            return T::decode(copy);
        }
    }
    static void encode(JsonWriter& writer, const T& value)
        requires detail::HasMemberEncode<T>
    {
        // A value that writes no member is still an object, "{}".
        writer.beginObject();
        value.encode(writer);
    }
};

template <class T>
concept JsonDecodable = requires(const JsonReader& reader) {
    { JsonCoding<T>::decode(reader) } -> std::same_as<T>;
};
template <class T>
concept JsonEncodable = requires(JsonWriter& writer, const T& value) { JsonCoding<T>::encode(writer, value); };

template <>
struct JsonCoding<bool> {
    static std::string_view typeName() { return "Bool"; }
    static bool decode(const JsonReader& reader) { return reader.readBool(); }
    static void encode(JsonWriter& writer, bool value) { writer.writeBool(value); }
};

template <class T>
    requires std::is_integral_v<T> && std::is_signed_v<T> && (!std::is_same_v<T, bool>)
struct JsonCoding<T> {
    static std::string_view typeName() { return "Int"; }
    static T decode(const JsonReader& reader)
    {
        return static_cast<T>(
            reader.readInteger(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), "signed integer"));
    }
    static void encode(JsonWriter& writer, T value) { writer.writeInteger(value); }
};

template <class T>
    requires std::is_integral_v<T> && std::is_unsigned_v<T> && (!std::is_same_v<T, bool>)
struct JsonCoding<T> {
    static std::string_view typeName() { return "UInt"; }
    static T decode(const JsonReader& reader)
    {
        return static_cast<T>(reader.readUnsigned(std::numeric_limits<T>::max(), "unsigned integer"));
    }
    static void encode(JsonWriter& writer, T value) { writer.writeUnsigned(value); }
};

template <class T>
    requires std::is_floating_point_v<T>
struct JsonCoding<T> {
    static std::string_view typeName() { return std::is_same_v<T, float> ? "Float" : "Double"; }
    static T decode(const JsonReader& reader)
    {
        const double value = reader.readDouble();
        if constexpr (!std::is_same_v<T, double>) {
            if (value > static_cast<double>(std::numeric_limits<T>::max()) ||
                value < -static_cast<double>(std::numeric_limits<T>::max())) {
                reader.failDataCorrupted("Parsed JSON number does not fit in a floating-point value of this size.");
            }
        }
        return static_cast<T>(value);
    }
    static void encode(JsonWriter& writer, T value) { writer.writeDouble(static_cast<double>(value)); }
};

template <>
struct JsonCoding<std::string> {
    static std::string_view typeName() { return "String"; }
    static std::string decode(const JsonReader& reader) { return reader.readString(); }
    static void encode(JsonWriter& writer, const std::string& value) { writer.writeString(value); }
};

template <>
struct JsonCoding<std::string_view> {
    static void encode(JsonWriter& writer, std::string_view value) { writer.writeString(value); }
};

template <std::size_t N>
struct JsonCoding<char[N]> {
    static void encode(JsonWriter& writer, const char (&value)[N]) { writer.writeString(std::string_view(value)); }
};

/// Dates follow the coder's date rule.
template <>
struct JsonCoding<Date> {
    static std::string_view typeName() { return "Date"; }
    static Date decode(const JsonReader& reader) { return reader.readDate(); }
    static void encode(JsonWriter& writer, Date value) { writer.writeDate(value); }
};

/// null is absent; absent is written as null (use `encodeIfPresent` to leave a key out).
template <class T>
struct JsonCoding<std::optional<T>> {
    static std::string typeName() { return jsonTypeName<T>(); }
    static std::optional<T> decode(const JsonReader& reader)
        requires JsonDecodable<T>
    {
        if (reader.isNull()) {
            return std::nullopt;
        }
        return decodeNamingType<T>(reader);
    }
    static void encode(JsonWriter& writer, const std::optional<T>& value)
        requires JsonEncodable<T>
    {
        if (value) {
            JsonCoding<T>::encode(writer, *value);
        } else {
            writer.writeNull();
        }
    }
};

template <class T, class Allocator>
struct JsonCoding<std::vector<T, Allocator>> {
    static std::string typeName() { return "Array<" + jsonTypeName<T>() + ">"; }
    static std::vector<T, Allocator> decode(const JsonReader& reader)
        requires JsonDecodable<T>
    {
        const std::size_t count = reader.count();
        // Counted before anything is allocated: a reply's element count alone must not decide
        // how much memory the decode takes.
        reader.admitDecodedElements(count, sizeof(T));
        std::vector<T, Allocator> result;
        result.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if constexpr (std::is_constructible_v<T, const detail::UnrelatedValue&>) {
                // A type that takes any argument would take the element maker itself.
                result.push_back(decodeNamingType<T>(reader.element(i)));
            } else {
                // Made in its place: the decoded value is the element, not moved into it.
                result.emplace_back(detail::DecodedElement<T>{reader.element(i)});
            }
        }
        return result;
    }
    static void encode(JsonWriter& writer, const std::vector<T, Allocator>& value)
        requires JsonEncodable<T>
    {
        writer.beginArray();
        for (const T& element : value) {
            JsonWriter slot = writer.appendElement();
            JsonCoding<T>::encode(slot, element);
        }
    }
};

/// An object whose keys are data: they are read and written as they are, never converted.
template <class T, class Compare, class Allocator>
struct JsonCoding<std::map<std::string, T, Compare, Allocator>> {
    using Map = std::map<std::string, T, Compare, Allocator>;
    static std::string typeName() { return "Dictionary<String, " + jsonTypeName<T>() + ">"; }
    static Map decode(const JsonReader& reader)
        requires JsonDecodable<T>
    {
        Map result;
        reader.forEachMember([&](std::string_view key, const JsonReader& value) {
            // A tree node: the member and its links.
            reader.admitDecodedElements(1, sizeof(typename Map::value_type) + 4 * sizeof(void*));
            result.insert_or_assign(std::string(key), decodeNamingType<T>(value));
        });
        return result;
    }
    static void encode(JsonWriter& writer, const Map& value)
        requires JsonEncodable<T>
    {
        writer.beginObject();
        for (const auto& [key, element] : value) {
            JsonWriter slot = writer.nestedVerbatim(key);
            JsonCoding<T>::encode(slot, element);
        }
    }
};

} // namespace VantrelNetwork
