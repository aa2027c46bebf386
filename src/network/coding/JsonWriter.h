#pragma once

#include "network/coding/JsonReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VantrelNetwork {

namespace detail {
struct JsonNode;
struct JsonEncodingContext;
} // namespace detail

/// A write position in a JSON document being built: one value slot, with the encoder's key
/// and date rules.
///
/// ```
/// void encode(JsonWriter& w) const {
///     w.encode("userID", userID);          // "user_id" under the snake-case key rule
///     w.encodeIfPresent("note", note);     // left out when absent
///     w.encode("createdAt", createdAt);    // by the encoder's date rule
/// }
/// ```
///
/// Objects are written with their keys sorted. A writer is valid only during the encode call
/// that handed it out.
class JsonWriter {
public:
    // Members of an object (the slot becomes an object on the first member).

    template <class T>
    void encode(std::string_view key, const T& value)
    {
        JsonWriter slot = nested(key);
        JsonCoding<T>::encode(slot, value);
    }
    /// Leaves the key out when the value is absent.
    template <class T>
    void encodeIfPresent(std::string_view key, const std::optional<T>& value)
    {
        if (value) {
            encode(key, *value);
        }
    }
    void encodeNil(std::string_view key);
    /// The member's slot, its key converted by the key rule; a repeated key is replaced.
    JsonWriter nested(std::string_view key);
    /// The member's slot under exactly this key, for maps whose keys are data.
    JsonWriter nestedVerbatim(std::string_view key);

    // The value itself.

    template <class T>
    void encode(const T& value)
    {
        JsonCoding<T>::encode(*this, value);
    }
    void writeNull();
    void writeBool(bool value);
    void writeInteger(std::int64_t value);
    void writeUnsigned(std::uint64_t value);
    /// Fails with `EncodingError` for NaN and infinities.
    void writeDouble(double value);
    void writeString(std::string_view value);
    /// By the encoder's date rule.
    void writeDate(Date value);
    /// Makes the slot an empty object (the form of a value without members).
    void beginObject();
    /// Makes the slot an empty array.
    void beginArray();
    /// Makes the slot an array if it is not one and returns the slot of a new last element.
    JsonWriter appendElement();

    std::string codingPath() const;

private:
    friend class JSONEncoder;

    JsonWriter(detail::JsonNode* node, const detail::JsonEncodingContext* context) noexcept
        : node_(node), context_(context)
    {
    }

    detail::JsonNode* node_;
    const detail::JsonEncodingContext* context_;
};

} // namespace VantrelNetwork
