#pragma once

#include "client/domain/entities/telemetry/SessionTelemetryDiagnosticsFields.h"
#include "client/domain/entities/telemetry/TelemetryRawValue.h"

#include <boost/container/flat_map.hpp>
#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

#define VANTREL_DIAGNOSTICS_FIELD_CASE(name, ...) name,
/// The diagnostics fields (`SessionTelemetryDiagnostics::Field`), in declaration order.
enum class SessionTelemetryDiagnosticsField : std::uint8_t {
    VANTREL_SESSION_TELEMETRY_DIAGNOSTICS_FIELDS(VANTREL_DIAGNOSTICS_FIELD_CASE, VANTREL_DIAGNOSTICS_FIELD_CASE,
                                                 VANTREL_DIAGNOSTICS_FIELD_CASE, VANTREL_DIAGNOSTICS_FIELD_CASE,
                                                 VANTREL_DIAGNOSTICS_FIELD_CASE)
};
#undef VANTREL_DIAGNOSTICS_FIELD_CASE

/// A field's raw value is its own name.
template <>
struct TelemetryRawValues<SessionTelemetryDiagnosticsField> {
#define VANTREL_DIAGNOSTICS_FIELD_NAME(name, ...) std::string_view(#name),
    static constexpr std::array texts = {VANTREL_SESSION_TELEMETRY_DIAGNOSTICS_FIELDS(
        VANTREL_DIAGNOSTICS_FIELD_NAME, VANTREL_DIAGNOSTICS_FIELD_NAME, VANTREL_DIAGNOSTICS_FIELD_NAME,
        VANTREL_DIAGNOSTICS_FIELD_NAME, VANTREL_DIAGNOSTICS_FIELD_NAME)};
#undef VANTREL_DIAGNOSTICS_FIELD_NAME
};

/// The typed diagnostics that ride along with a telemetry event: playback statistics, request
/// metrics, display and audio state, recovery decisions. Keys come from a closed list of fields,
/// each with one rule; values are one of four small kinds.
///
/// The map polices itself. Every construction, assignment, merge and decode goes through one
/// sanitizing step that leaves out any value breaking its field's rule and keeps the map within
/// `maximumFieldCount` fields and `maximumEncodedBytes` bytes of compact JSON. Values are stored
/// unchanged or left out, never clamped. Any instance is therefore valid and bounded, and whoever
/// receives one need not check it again.
class SessionTelemetryDiagnostics {
public:
    /// The fields, in declaration order; each field's raw value is its own name.
    using Field = SessionTelemetryDiagnosticsField;

    /// One diagnostics value. Two values are equal when they have the same case and equal
    /// payloads (numbers by floating-point equality, so NaN equals nothing).
    class Value {
    public:
        struct UUID {
            boost::uuids::uuid value;
            bool operator==(const UUID&) const = default;
        };
        /// Whole numbers are numbers too.
        struct Number {
            double value;
            bool operator==(const Number&) const = default;
        };
        struct Bool {
            bool value;
            bool operator==(const Bool&) const = default;
        };
        /// A short text token: a member of the field's allowed set, or a language tag.
        struct Category {
            std::string value;
            bool operator==(const Category&) const = default;
        };
        using Case = std::variant<UUID, Number, Bool, Category>;

        static Value uuid(const boost::uuids::uuid& value) { return Value(UUID{value}); }
        static Value number(double value) { return Value(Number{value}); }
        static Value bool_(bool value) { return Value(Bool{value}); }
        static Value category(std::string value) { return Value(Category{std::move(value)}); }

        const Case& value() const noexcept { return case_; }
        const UUID* asUUID() const noexcept { return std::get_if<UUID>(&case_); }
        const Number* asNumber() const noexcept { return std::get_if<Number>(&case_); }
        const Bool* asBool() const noexcept { return std::get_if<Bool>(&case_); }
        const Category* asCategory() const noexcept { return std::get_if<Category>(&case_); }

        bool operator==(const Value&) const = default;

    private:
        explicit Value(Case value) : case_(std::move(value)) {}

        Case case_;
    };

    /// Orders fields by raw name in ascending byte order, the order of sanitizing and of the
    /// JSON form.
    struct RawNameOrder {
        bool operator()(Field a, Field b) const noexcept { return rawValueRank(a) < rawValueRank(b); }
    };
    /// A sorted map in one block: a map holds a handful of fields and is read far more often
    /// than changed, so its fields sit side by side instead of one heap node each. Inserting or
    /// erasing a field moves the later ones, so it ends every iterator into the map.
    using Values = boost::container::flat_map<Field, Value, RawNameOrder>;

    static constexpr int maximumFieldCount = 96;
    /// The compact JSON form of a map, as the request encoder writes it, never exceeds this.
    static constexpr int maximumEncodedBytes = 8192;
    /// The ceiling on one encoded upload batch; the batch sender keeps it, not the map.
    static constexpr int maximumBatchEncodedBytes = 122880;

    SessionTelemetryDiagnostics() = default;
    /// Keeps what `sanitized(values)` keeps.
    explicit SessionTelemetryDiagnostics(const Values& values);
    /// The same, sanitizing the given map in place instead of copying it.
    explicit SessionTelemetryDiagnostics(Values&& values);

    const Values& values() const noexcept { return values_; }
    bool isEmpty() const noexcept { return values_.empty(); }

    std::optional<Value> operator[](Field field) const;
    /// Stores the value for the field, or removes the field when given nothing, and sanitizes
    /// the whole map again: a value breaking its rule is not stored, and a new field whose name
    /// sorts before a full map's last one pushes that one out.
    void set(Field field, std::optional<Value> value);

    /// Both maps' fields, the argument's value winning where both hold a field, sanitized.
    SessionTelemetryDiagnostics merging(const SessionTelemetryDiagnostics& other) const;

    /// The fields in ascending raw-name order whose values keep their rules, while the result
    /// holds at most `maximumFieldCount` fields and encodes to at most `maximumEncodedBytes`.
    /// A field that does not fit is skipped and later ones that fit are still taken, so the
    /// result is a sub-map of the input; sanitizing a sanitized map changes nothing.
    static Values sanitized(const Values& values);

    /// A JSON object with one member per field in ascending raw-name order; UUIDs as lower-case
    /// text.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    /// Never fails: anything but an object gives an empty map; members that are no field name,
    /// have the wrong JSON kind for their field (a numeric text for a number, say) or hold an
    /// unreadable UUID are skipped; what is left is sanitized.
    static SessionTelemetryDiagnostics decode(const VantrelNetwork::JsonReader& reader);

    bool operator==(const SessionTelemetryDiagnostics&) const = default;

private:
    Values values_;
};

namespace detail {

/// What the field's rule says of the value.
bool diagnosticsRuleAccepts(SessionTelemetryDiagnostics::Field field, const SessionTelemetryDiagnostics::Value& value);

/// Sanitizing under the limits given, in place; the map uses its own limits.
void sanitizeDiagnostics(SessionTelemetryDiagnostics::Values& values, std::size_t maximumFieldCount,
                         std::size_t maximumEncodedBytes);
/// The same, on a copy.
SessionTelemetryDiagnostics::Values sanitizedDiagnostics(const SessionTelemetryDiagnostics::Values& values,
                                                         std::size_t maximumFieldCount,
                                                         std::size_t maximumEncodedBytes);

} // namespace detail

} // namespace Vantrel

namespace VantrelNetwork {

/// A value on its own: a UUID as lower-case text, a number, a boolean or a text.
template <>
struct JsonCoding<Vantrel::SessionTelemetryDiagnostics::Value> {
    static void encode(JsonWriter& writer, const Vantrel::SessionTelemetryDiagnostics::Value& value);
};

} // namespace VantrelNetwork
