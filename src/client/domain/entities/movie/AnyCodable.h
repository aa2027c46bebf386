#pragma once

#include "network/coding/JsonCoding.h"
#include "network/coding/SharedJsonValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace Vantrel {

/// One JSON value of any shape, kept unmodelled inside a record: null, a boolean, an integer,
/// a floating-point number, a string, an array or an object.
///
/// The kinds are closed, so every value can be encoded; the only values JSON cannot hold are
/// non-finite numbers, which fail to encode with `EncodingError`. Object keys are data: they
/// are read and written as they stand, never converted by a key rule.
///
/// Equality compares the canonical JSON text (object keys sorted): objects with the same
/// entries in another order are equal, true differs from 1 and "1" differs from 1, and the
/// integer 1 equals the number 1.0. Two values that both fail to encode are equal.
///
/// A decoded array or object is kept as the immutable JSON it was read from, shared by every
/// copy; its tree of `Value`s is built on the first call that needs it (`value()`, `encode`,
/// `==`), once, under a once-flag, so copies may be read from any number of threads.
class AnyCodable {
public:
    struct Null {
        friend bool operator==(Null, Null) = default;
    };
    using Array = std::vector<AnyCodable>;
    using Object = std::map<std::string, AnyCodable>;
    using Value = std::variant<Null, bool, std::int64_t, double, std::string, Array, Object>;

    AnyCodable() : value_(Null{}) {}
    AnyCodable(Null) : value_(Null{}) {}
    AnyCodable(bool value) : value_(value) {}
    AnyCodable(std::int64_t value) : value_(value) {}
    AnyCodable(int value) : value_(std::int64_t(value)) {}
    AnyCodable(double value) : value_(value) {}
    AnyCodable(std::string value) : value_(std::move(value)) {}
    AnyCodable(const char* value) : value_(std::string(value)) {}
    AnyCodable(Array value) : value_(std::move(value)) {}
    AnyCodable(Object value) : value_(std::move(value)) {}

    const Value& value() const;
    bool isNull() const noexcept { return !kept_ && std::holds_alternative<Null>(value_); }

    /// Any JSON value. A number is an integer when it is a whole value in the signed 64-bit
    /// range, else a floating-point number (so a larger integer becomes a double). A number
    /// beyond the range of a double fails with "Unsupported value".
    static AnyCodable decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const AnyCodable& lhs, const AnyCodable& rhs);

private:
    /// A decoded array or object as read, and its tree once built.
    struct Kept {
        explicit Kept(VantrelNetwork::SharedJsonValue json) : json(std::move(json)) {}
        VantrelNetwork::SharedJsonValue json;
        std::once_flag built;
        Value tree;
    };

    /// Reads any value into a tree of `Value`s, member by member.
    static AnyCodable decodeTree(const VantrelNetwork::JsonReader& reader);

    // Null whenever `kept_` is set.
    Value value_;
    std::shared_ptr<Kept> kept_;
};

} // namespace Vantrel

template <>
struct VantrelNetwork::JsonCoding<Vantrel::AnyCodable> {
    static Vantrel::AnyCodable decode(const JsonReader& reader) { return Vantrel::AnyCodable::decode(reader); }
    static void encode(JsonWriter& writer, const Vantrel::AnyCodable& value) { value.encode(writer); }
};
