#pragma once

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Architecture {

/// One telemetry metadata value. Its case says what it holds and that it may be reported,
/// or that it was withheld.
class TelemetryMetadataValue {
public:
    struct PublicText {
        std::string value;
        bool operator==(const PublicText&) const = default;
    };
    struct PublicIdentifier {
        boost::uuids::uuid value;
        bool operator==(const PublicIdentifier&) const = default;
    };
    struct PublicInteger {
        std::int64_t value;
        bool operator==(const PublicInteger&) const = default;
    };
    /// Compared numerically: NaN equals nothing, zero equals negative zero.
    struct PublicDecimal {
        double value;
        bool operator==(const PublicDecimal&) const = default;
    };
    struct PublicBoolean {
        bool value;
        bool operator==(const PublicBoolean&) const = default;
    };
    struct Redacted {
        bool operator==(const Redacted&) const = default;
    };
    using Case = std::variant<PublicText, PublicIdentifier, PublicInteger, PublicDecimal, PublicBoolean, Redacted>;

    static TelemetryMetadataValue publicText(std::string value) { return {PublicText{std::move(value)}}; }
    static TelemetryMetadataValue publicIdentifier(const boost::uuids::uuid& value) { return {PublicIdentifier{value}}; }
    static TelemetryMetadataValue publicInteger(std::int64_t value) { return {PublicInteger{value}}; }
    static TelemetryMetadataValue publicDecimal(double value) { return {PublicDecimal{value}}; }
    static TelemetryMetadataValue publicBoolean(bool value) { return {PublicBoolean{value}}; }
    static TelemetryMetadataValue redacted() { return {Redacted{}}; }

    const Case& value() const { return case_; }

    bool isPublicText() const { return std::holds_alternative<PublicText>(case_); }
    bool isPublicIdentifier() const { return std::holds_alternative<PublicIdentifier>(case_); }
    bool isPublicInteger() const { return std::holds_alternative<PublicInteger>(case_); }
    bool isPublicDecimal() const { return std::holds_alternative<PublicDecimal>(case_); }
    bool isPublicBoolean() const { return std::holds_alternative<PublicBoolean>(case_); }
    bool isRedacted() const { return std::holds_alternative<Redacted>(case_); }

    /// The only text form of a value: the text; the identifier in lower-case hyphenated form;
    /// decimal digits; the shortest text that reads back as the same double (none for
    /// infinities and NaN); "true"/"false"; none for a withheld value.
    std::optional<std::string> stringValue() const;

    bool operator==(const TelemetryMetadataValue&) const = default;

private:
    TelemetryMetadataValue(Case value) : case_(std::move(value)) {}

    Case case_;
};

using TelemetryMetadata = std::map<std::string, TelemetryMetadataValue>;

} // namespace Architecture
