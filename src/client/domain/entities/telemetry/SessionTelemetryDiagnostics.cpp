#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"

#include "client/domain/entities/MemberNames.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"

#include <boost/container/small_vector.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace Vantrel {

namespace {

using Field = SessionTelemetryDiagnostics::Field;
using Value = SessionTelemetryDiagnostics::Value;
using Values = SessionTelemetryDiagnostics::Values;

struct Rule {
    enum class Kind : std::uint8_t { number, category, uuid, boolean, language };

    Kind kind;
    double minimum = 0;
    double maximum = 0;
    bool integer = false;
    std::span<const std::string_view> allowed = {};
};

// The allowed texts of each category field, named after the field.
#define VANTREL_RULE_NONE(name, ...)
#define VANTREL_CATEGORY_TEXTS(name, ...) constexpr std::string_view name##Texts[] = {__VA_ARGS__};
VANTREL_SESSION_TELEMETRY_DIAGNOSTICS_FIELDS(VANTREL_RULE_NONE, VANTREL_RULE_NONE, VANTREL_RULE_NONE, VANTREL_RULE_NONE,
                                             VANTREL_CATEGORY_TEXTS)
#undef VANTREL_CATEGORY_TEXTS
#undef VANTREL_RULE_NONE

// One rule per field, indexed by the field. Constant-initialised, so every thread sees the whole
// table from the start.
#define VANTREL_BOOLEAN_RULE(name) Rule{Rule::Kind::boolean},
#define VANTREL_UUID_RULE(name) Rule{Rule::Kind::uuid},
#define VANTREL_LANGUAGE_RULE(name) Rule{Rule::Kind::language},
#define VANTREL_NUMBER_RULE(name, minimum, maximum, integer) \
    Rule{Rule::Kind::number, static_cast<double>(minimum), static_cast<double>(maximum), integer},
#define VANTREL_CATEGORY_RULE(name, ...) Rule{Rule::Kind::category, 0, 0, false, name##Texts},
constexpr Rule rules[] = {VANTREL_SESSION_TELEMETRY_DIAGNOSTICS_FIELDS(
    VANTREL_BOOLEAN_RULE, VANTREL_UUID_RULE, VANTREL_LANGUAGE_RULE, VANTREL_NUMBER_RULE, VANTREL_CATEGORY_RULE)};
#undef VANTREL_CATEGORY_RULE
#undef VANTREL_NUMBER_RULE
#undef VANTREL_LANGUAGE_RULE
#undef VANTREL_UUID_RULE
#undef VANTREL_BOOLEAN_RULE

static_assert(std::size(rules) == caseCount<Field>());

// The byte count below writes a text as its length plus two quotes. That holds for every text
// a map can hold: field names, allowed texts and language tags (letters, digits, "-") contain
// nothing JSON escapes.
constexpr bool writtenUnescaped(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

constexpr bool tableWrittenUnescaped()
{
    for (const std::string_view name : TelemetryRawValues<Field>::texts) {
        if (!writtenUnescaped(name)) {
            return false;
        }
    }
    for (const Rule& rule : rules) {
        for (const std::string_view text : rule.allowed) {
            if (!writtenUnescaped(text)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(tableWrittenUnescaped());

const Rule& ruleOf(Field field) noexcept { return rules[static_cast<std::size_t>(field)]; }

// The field a member name is, found by hashing the name instead of a search through the sorted
// names: every decoded map looks up each of its members. A field's slot is its place in
// declaration order.
constexpr auto fieldNames = []<std::size_t... Index>(std::index_sequence<Index...>) consteval {
    return MemberNames(TelemetryRawValues<Field>::texts[Index]...);
}(std::make_index_sequence<caseCount<Field>()>());

/// The field whose raw name is exactly `name`, as `fromRawValue` finds it.
std::optional<Field> fieldNamed(std::string_view name) noexcept
{
    const std::size_t slot = fieldNames.find(name);
    if (slot == fieldNames.size) {
        return std::nullopt;
    }
    return static_cast<Field>(slot);
}

bool isLowerLetter(char c) noexcept { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

/// A lower-case language tag: a 2-3 letter code, then at most three subtags of 2-8 letters or
/// digits, joined by single hyphens, 35 bytes at most.
bool isLanguageTag(std::string_view text) noexcept
{
    if (text.size() > 35) {
        return false;
    }
    std::size_t subtags = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('-', start);
        const std::string_view subtag = text.substr(start, end == std::string_view::npos ? end : end - start);
        ++subtags;
        if (subtags > 4) {
            return false;
        }
        if (subtags == 1) {
            if (subtag.size() < 2 || subtag.size() > 3 ||
                !std::all_of(subtag.begin(), subtag.end(), isLowerLetter)) {
                return false;
            }
        } else if (subtag.size() < 2 || subtag.size() > 8 || !std::all_of(subtag.begin(), subtag.end(), [](char c) {
                       return isLowerLetter(c) || isDigit(c);
                   })) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

bool accepts(const Rule& rule, const Value& value) noexcept
{
    switch (rule.kind) {
    case Rule::Kind::number: {
        const Value::Number* number = value.asNumber();
        if (!number || !std::isfinite(number->value)) {
            return false;
        }
        const double v = number->value;
        return v >= rule.minimum && v <= rule.maximum && (!rule.integer || v == std::trunc(v));
    }
    case Rule::Kind::category: {
        const Value::Category* category = value.asCategory();
        return category && std::find(rule.allowed.begin(), rule.allowed.end(), category->value) != rule.allowed.end();
    }
    case Rule::Kind::uuid:
        return value.asUUID() != nullptr;
    case Rule::Kind::boolean:
        return value.asBool() != nullptr;
    case Rule::Kind::language: {
        const Value::Category* category = value.asCategory();
        return category && isLanguageTag(category->value);
    }
    }
    return false;
}

/// The bytes the JSON encoder writes for a value that keeps its rule: numbers in the encoder's
/// own shortest form (`std::to_chars`), texts unescaped (see `tableWrittenUnescaped`).
std::size_t encodedValueBytes(const Value& value) noexcept
{
    struct Bytes {
        std::size_t operator()(const Value::UUID&) const noexcept { return 36 + 2; }
        std::size_t operator()(const Value::Number& number) const noexcept
        {
            char buffer[32];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, number.value);
            return static_cast<std::size_t>(result.ptr - buffer);
        }
        std::size_t operator()(const Value::Bool& flag) const noexcept { return flag.value ? 4 : 5; }
        std::size_t operator()(const Value::Category& category) const noexcept { return category.value.size() + 2; }
    };
    return std::visit(Bytes{}, value.value());
}

/// At least what `encodedValueBytes` gives for any value of the same case: a number's shortest
/// form has at most 17 digits, a sign, a point and an exponent of five characters
/// ("-1.2345678901234567e-308" is 24 bytes).
std::size_t longestValueBytes(const Value& value) noexcept
{
    struct Bytes {
        std::size_t operator()(const Value::UUID&) const noexcept { return 36 + 2; }
        std::size_t operator()(const Value::Number&) const noexcept { return 24; }
        std::size_t operator()(const Value::Bool&) const noexcept { return 5; }
        std::size_t operator()(const Value::Category& category) const noexcept { return category.value.size() + 2; }
    };
    return std::visit(Bytes{}, value.value());
}

/// `"name":value`
std::size_t encodedMemberBytes(Field field, const Value& value) noexcept
{
    return rawValue(field).size() + 3 + encodedValueBytes(value);
}

} // namespace

namespace detail {

bool diagnosticsRuleAccepts(Field field, const Value& value) { return accepts(ruleOf(field), value); }

void sanitizeDiagnostics(Values& values, std::size_t maximumFieldCount, std::size_t maximumEncodedBytes)
{
    // Most maps keep every field: each value keeps its rule, and even written at the longest its
    // kind allows the map fits. Then nothing is left out and no number needs writing to count.
    if (values.size() <= maximumFieldCount) {
        std::size_t longestBytes = 2 + (values.empty() ? 0 : values.size() - 1);
        bool allKept = true;
        for (const auto& [field, value] : values) {
            if (!accepts(ruleOf(field), value)) {
                allKept = false;
                break;
            }
            longestBytes += rawValue(field).size() + 3 + longestValueBytes(value);
        }
        if (allKept && longestBytes <= maximumEncodedBytes) {
            return;
        }
    }
    // The compact object's size is "{}" plus each member plus a comma between members,
    // whatever the members' order, so a candidate's size is the kept part's size plus what the
    // new member adds. This is the size the encoder gives the candidate, without encoding it.
    std::size_t kept = 0;
    std::size_t encodedBytes = 2;
    for (auto it = values.begin(); it != values.end();) { // ascending raw-name order
        if (kept >= maximumFieldCount) {
            values.erase(it, values.end()); // the kept part never shrinks, so no later field fits
            break;
        }
        const std::size_t candidateBytes =
            accepts(ruleOf(it->first), it->second)
                ? encodedBytes + (kept == 0 ? 0 : 1) + encodedMemberBytes(it->first, it->second)
                : std::numeric_limits<std::size_t>::max();
        if (candidateBytes > maximumEncodedBytes) {
            it = values.erase(it); // a later, smaller field may still fit
            continue;
        }
        ++kept;
        encodedBytes = candidateBytes;
        ++it;
    }
}

Values sanitizedDiagnostics(const Values& values, std::size_t maximumFieldCount, std::size_t maximumEncodedBytes)
{
    Values result = values;
    sanitizeDiagnostics(result, maximumFieldCount, maximumEncodedBytes);
    return result;
}

} // namespace detail

SessionTelemetryDiagnostics::SessionTelemetryDiagnostics(const Values& values) : values_(sanitized(values)) {}

SessionTelemetryDiagnostics::SessionTelemetryDiagnostics(Values&& values) : values_(std::move(values))
{
    detail::sanitizeDiagnostics(values_, maximumFieldCount, maximumEncodedBytes);
}

std::optional<SessionTelemetryDiagnostics::Value> SessionTelemetryDiagnostics::operator[](Field field) const
{
    const auto found = values_.find(field);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SessionTelemetryDiagnostics::set(Field field, std::optional<Value> value)
{
    if (value) {
        values_.insert_or_assign(field, std::move(*value));
    } else {
        values_.erase(field);
    }
    detail::sanitizeDiagnostics(values_, maximumFieldCount, maximumEncodedBytes);
}

SessionTelemetryDiagnostics SessionTelemetryDiagnostics::merging(const SessionTelemetryDiagnostics& other) const
{
    Values merged = other.values_;
    merged.insert(values_.begin(), values_.end()); // keeps the argument's value where both hold one
    return SessionTelemetryDiagnostics(merged);
}

SessionTelemetryDiagnostics::Values SessionTelemetryDiagnostics::sanitized(const Values& values)
{
    return detail::sanitizedDiagnostics(values, maximumFieldCount, maximumEncodedBytes);
}

void SessionTelemetryDiagnostics::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.beginObject();
    for (const auto& [field, value] : values_) {
        VantrelNetwork::JsonWriter member = writer.nestedVerbatim(rawValue(field));
        VantrelNetwork::JsonCoding<Value>::encode(member, value);
    }
}

SessionTelemetryDiagnostics SessionTelemetryDiagnostics::decode(const VantrelNetwork::JsonReader& reader)
{
    using Kind = VantrelNetwork::JsonReader::Kind;
    if (reader.kind() != Kind::object) {
        return {};
    }
    // The fields as the object gives them, each at most once; sorted and handed to the map in
    // one block at the end.
    boost::container::small_vector<Values::value_type, 16> read;
    std::array<bool, allCases<Field>().size()> seen{};
    static_assert(allCases<Field>().size() <= 256, "a place in `read` is a byte");
    auto take = [&read, &seen](std::string_view name, const VantrelNetwork::JsonReader& member) {
        const std::optional<Field> field = fieldNamed(name);
        if (!field || seen[static_cast<std::size_t>(*field)]) {
            return;
        }
        seen[static_cast<std::size_t>(*field)] = true;
        std::optional<Value> value;
        switch (ruleOf(*field).kind) {
        case Rule::Kind::number:
            if (member.kind() == Kind::number) {
                try {
                    value = Value::number(member.readDouble());
                } catch (const VantrelNetwork::DecodingError&) {
                    // beyond a double: dropped like any other unusable member
                }
            }
            break;
        case Rule::Kind::uuid:
            if (member.kind() == Kind::string) {
                if (const auto id = AccountCoding::parseUUID(member.readStringView())) {
                    value = Value::uuid(*id);
                }
            }
            break;
        case Rule::Kind::boolean:
            if (member.kind() == Kind::boolean) {
                value = Value::bool_(member.readBool());
            }
            break;
        case Rule::Kind::category:
        case Rule::Kind::language:
            if (member.kind() == Kind::string) {
                value = Value::category(member.readString());
            }
            break;
        }
        if (value) {
            read.emplace_back(*field, std::move(*value));
        }
    };
    // Member names go through the decoder's key rule as field names do ("buffer_trend" is
    // "bufferTrend" to a snake-case decoder); of two names that read alike the first counts.
    if (!reader.forEachNamedMember(take)) {
        // A rule that names a member only for the field asking for it: names as `allKeys` gives
        // them, in the order `forEachMember` visits the members.
        const std::vector<std::string> names = reader.allKeys();
        std::size_t index = 0;
        reader.forEachMember(
            [&](std::string_view, const VantrelNetwork::JsonReader& member) { take(names[index++], member); });
    }
    // Sorting the places, not the values, moves each value only once more, into the map's block.
    boost::container::small_vector<std::uint8_t, 16> order(read.size());
    std::iota(order.begin(), order.end(), std::uint8_t{0});
    std::sort(order.begin(), order.end(),
              [&read](std::uint8_t a, std::uint8_t b) { return RawNameOrder{}(read[a].first, read[b].first); });
    Values::sequence_type fields;
    fields.reserve(read.size());
    for (const std::uint8_t place : order) {
        fields.push_back(std::move(read[place]));
    }
    Values values;
    values.adopt_sequence(boost::container::ordered_unique_range, std::move(fields)); // `seen` kept each field once
    return SessionTelemetryDiagnostics(std::move(values));
}

} // namespace Vantrel

namespace VantrelNetwork {

void JsonCoding<Vantrel::SessionTelemetryDiagnostics::Value>::encode(
    JsonWriter& writer, const Vantrel::SessionTelemetryDiagnostics::Value& value)
{
    using Value = Vantrel::SessionTelemetryDiagnostics::Value;
    struct Write {
        JsonWriter& writer;
        void operator()(const Value::UUID& id) const { writer.writeString(boost::uuids::to_string(id.value)); }
        void operator()(const Value::Number& number) const { writer.writeDouble(number.value); }
        void operator()(const Value::Bool& flag) const { writer.writeBool(flag.value); }
        void operator()(const Value::Category& category) const { writer.writeString(category.value); }
    };
    std::visit(Write{writer}, value.value());
}

} // namespace VantrelNetwork
