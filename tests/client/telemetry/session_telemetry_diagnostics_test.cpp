/*
 * Checks how the telemetry field map admits, bounds and converts its values, both when built from
 * typed values and when read from or written to JSON. A value must first pass its field's rule;
 * the survivors are then taken in raw-name order as far as a field cap and a byte budget allow.
 * The tests reach these steps through the constructor, set, merging and decoding, and also call
 * the rule check and the sanitizer directly. Helpers supply sample values, name ordering and
 * encoded text, and the tests share no mutable state. A slower reference version of the byte rule
 * is what the real one is measured against.
 */
#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

using namespace Vantrel;
using Field = SessionTelemetryDiagnostics::Field;
using Value = SessionTelemetryDiagnostics::Value;
using Values = SessionTelemetryDiagnostics::Values;

namespace SessionTelemetryDiagnosticsTests {

// The bytes run A0, A1 and so on to AF, so each position is distinct and a swapped or lost byte
// shows in the text. Every byte also has the hex digit A, which makes the upper-case and
// lower-case spellings differ.
boost::uuids::uuid sampleUUID()
{
    boost::uuids::uuid id{};
    for (std::size_t i = 0; i < id.size(); ++i) {
        id.data[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    return id;
}
// Both spellings must stay in step with the bytes of sampleUUID(). The upper-case one is fed to
// the decoder, and the lower-case one is what the encoder is expected to write.
constexpr const char* sampleUUIDUpper = "A0A1A2A3-A4A5-A6A7-A8A9-AAABACADAEAF";
constexpr const char* sampleUUIDLower = "a0a1a2a3-a4a5-a6a7-a8a9-aaabacadaeaf";

// Default keys leave the member names as they are, so tests can compare the text with raw names
// directly. The result is copied into a string, so it does not depend on the lifetime of what
// encode returned.
std::string encoded(const SessionTelemetryDiagnostics& diagnostics)
{
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    return std::string(encoder.encode(diagnostics).view());
}

// Uses a default-constructed decoder; the test of other key rules builds its own decoders instead.
SessionTelemetryDiagnostics decoded(std::string_view json)
{
    return VantrelNetwork::JSONDecoder().decode<SessionTelemetryDiagnostics>(json);
}

/// A value the field keeps, for every field whose rule is not a category.
std::optional<Value> someValidValue(Field field)
{
    // The first accepted candidate wins, and since a field takes one kind of value the order of
    // the list does not matter. A field with its own word list refuses all four, "en" included,
    // and yields nullopt, so callers have to skip it.
    for (const Value& value :
         {Value::bool_(true), Value::uuid(sampleUUID()), Value::number(1), Value::category("en")}) {
        if (detail::diagnosticsRuleAccepts(field, value)) {
            return value;
        }
    }
    return std::nullopt;
}

// Declaration order is not name order: bufferTrend is declared first although accessLogCount sorts
// before it. Tests of the cap and the byte budget need the sorted order because the map chooses
// what to keep by raw name.
std::vector<Field> fieldsByRawName()
{
    const auto cases = allCases<Field>();
    std::vector<Field> fields(cases.begin(), cases.end());
    std::sort(fields.begin(), fields.end(), [](Field a, Field b) { return rawValue(a) < rawValue(b); });
    return fields;
}

// Pins the whole field list. Adding a field changes the total and one of the five kind counts,
// which must still add up: 44 + 9 + 92 + 1 + 40 = 186.
TEST(SessionTelemetryDiagnosticsFields, NamesOrderAndRuleKinds)
{
    const auto fields = allCases<Field>();
    // Fatal on mismatch, because the fixed index 33 below would be out of range in a much shorter
    // list.
    ASSERT_EQ(fields.size(), 186u);
    EXPECT_EQ(rawValue(fields.front()), "bufferTrend");
    EXPECT_EQ(rawValue(fields[33]), "accessLogCount");
    EXPECT_EQ(rawValue(fields.back()), "wasPlaying");
    for (const Field field : fields) {
        // The round trip also shows that raw names are unique: if two fields shared a name, at
        // least one of them would come back as the other.
        EXPECT_EQ(fromRawValue<Field>(rawValue(field)), field);
    }
    // Name lookup is exact: neither a different case nor a truncated name finds statusCode.
    EXPECT_EQ(fromRawValue<Field>("StatusCode"), std::nullopt);
    EXPECT_EQ(fromRawValue<Field>("statusCod"), std::nullopt);

    // Every field takes values of exactly one kind.
    int booleans = 0, uuids = 0, numbers = 0, languages = 0, categories = 0;
    for (const Field field : fields) {
        const bool boolean = detail::diagnosticsRuleAccepts(field, Value::bool_(false));
        const bool uuid = detail::diagnosticsRuleAccepts(field, Value::uuid(sampleUUID()));
        const bool number = detail::diagnosticsRuleAccepts(field, Value::number(1));
        const bool language = detail::diagnosticsRuleAccepts(field, Value::category("en"));
        // Each bool adds 0 or 1, so a sum of 2 means that a field takes two kinds. A sum of 0 is
        // allowed, since a field with its own word list refuses "en" and is counted under
        // categories below.
        EXPECT_LE(boolean + uuid + number + language, 1) << rawValue(field);
        booleans += boolean;
        uuids += uuid;
        numbers += number;
        languages += language;
        categories += !(boolean || uuid || number || language);
    }
    EXPECT_EQ(booleans, 44);
    EXPECT_EQ(uuids, 9);
    EXPECT_EQ(numbers, 92);
    EXPECT_EQ(languages, 1);
    EXPECT_EQ(categories, 40);
}

TEST(SessionTelemetryDiagnosticsFields, FieldAloneIsItsRawNameInJSON)
{
    EXPECT_EQ(VantrelNetwork::JSONDecoder().decode<Field>(R"("seekRequestID")"), Field::seekRequestID);
    // A lone field name that matches nothing throws, unlike an unknown member name inside a
    // diagnostics map, which is passed over without failing.
    EXPECT_THROW(VantrelNetwork::JSONDecoder().decode<Field>(R"("SeekRequestID")"), VantrelNetwork::DecodingError);
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    EXPECT_EQ(encoder.encode(std::vector{Field::audioLanguage}).view(), R"(["audioLanguage"])");
}

// One row offers a single value to a single field. When kept is false the map must end up empty,
// not hold an adjusted value.
struct RuleCase {
    Field field;
    Value value;
    bool kept;
};

TEST(SessionTelemetryDiagnosticsFields, RulesKeepOrDropValuesUnchanged)
{
    // Many rows come in pairs on either side of an inclusive limit, such as 599 kept and 600
    // dropped for statusCode, so an off-by-one in a rule fails here. Others offer the wrong kind,
    // a fraction where a whole number is needed, or a near miss in spelling. For audioLanguage,
    // four parts pass in "sr-latn-rs-1901" while five fail in "en-aa-bb-cc-dd", and the first part
    // may have two or three letters but not one or four.
    const RuleCase cases[] = {
        {Field::statusCode, Value::number(0), true},
        {Field::statusCode, Value::number(599), true},
        {Field::statusCode, Value::number(600), false},
        {Field::statusCode, Value::number(200.5), false},
        {Field::statusCode, Value::number(-1), false},
        {Field::statusCode, Value::category("200"), false},
        {Field::playbackStatsVersion, Value::number(1), true},
        {Field::playbackStatsVersion, Value::number(2), false},
        {Field::playbackStatsVersion, Value::number(1.5), false},
        {Field::playbackRate, Value::number(-16), true},
        {Field::playbackRate, Value::number(16), true},
        {Field::playbackRate, Value::number(-16.5), false},
        {Field::playbackRate, Value::number(0.25), true},
        {Field::seekRequestID, Value::number(3), true},
        {Field::seekRequestID, Value::uuid(sampleUUID()), false},
        {Field::requestID, Value::uuid(sampleUUID()), true},
        {Field::requestID, Value::number(3), false},
        {Field::errorCode, Value::number(-2147483648.0), true},
        {Field::errorCode, Value::number(2147483648.0), false},
        {Field::preparationGeneration, Value::number(9007199254740991.0), true},
        {Field::preparationGeneration, Value::number(9007199254740992.0), false},
        {Field::dnsMilliseconds, Value::number(12.5), true},
        {Field::dnsMilliseconds, Value::number(2592000000.0), true},
        {Field::dnsMilliseconds, Value::number(2592000000.5), false},
        {Field::isPlaying, Value::bool_(false), true},
        {Field::isPlaying, Value::number(1), false},
        {Field::hdrOutputState, Value::category("not_reported"), true},
        {Field::hdrOutputState, Value::category("sdr"), false},
        {Field::networkProtocol, Value::category("h2"), true},
        {Field::mediaNetworkProtocol, Value::category("h2"), false},
        {Field::mediaNetworkProtocol, Value::category("http_2"), true},
        {Field::audioCodec, Value::category("ec+3"), true},
        {Field::audioCodec, Value::category("ec-3"), true},
        {Field::segmentMediaKind, Value::category("muxed"), true},
        {Field::segmentMediaKind, Value::category("audio"), false},
        {Field::bufferTrend, Value::category("Stable"), false},
        {Field::bufferTrend, Value::category("stable "), false},
        {Field::bufferTrend, Value::bool_(true), false},
        {Field::audioLanguage, Value::category("en"), true},
        {Field::audioLanguage, Value::category("yue"), true},
        {Field::audioLanguage, Value::category("zh-hant-tw"), true},
        {Field::audioLanguage, Value::category("sr-latn-rs-1901"), true},
        {Field::audioLanguage, Value::category("EN"), false},
        {Field::audioLanguage, Value::category("en-US"), false},
        {Field::audioLanguage, Value::category("e"), false},
        {Field::audioLanguage, Value::category(""), false},
        {Field::audioLanguage, Value::category("en--us"), false},
        {Field::audioLanguage, Value::category("-en"), false},
        {Field::audioLanguage, Value::category("en-"), false},
        {Field::audioLanguage, Value::category("en-u"), false},
        {Field::audioLanguage, Value::category("en-abcdefghi"), false},
        {Field::audioLanguage, Value::category("abcd"), false},
        {Field::audioLanguage, Value::category("e1"), false},
        {Field::audioLanguage, Value::category("en_us"), false},
        {Field::audioLanguage, Value::category("en-aa-bb-cc-dd"), false},
        {Field::audioLanguage, Value::category(std::string(36, 'a')), false},
        {Field::audioLanguage, Value::number(1), false},
    };
    for (const RuleCase& c : cases) {
        // With one entry the 96-field cap cannot come into play, so the field's rule alone decides
        // the outcome.
        const SessionTelemetryDiagnostics diagnostics(Values{{c.field, c.value}});
        const auto stored = diagnostics[c.field];
        if (c.kept) {
            EXPECT_EQ(stored, c.value) << rawValue(c.field);
        } else {
            EXPECT_EQ(stored, std::nullopt) << rawValue(c.field);
            // A failed lookup alone would not show a leftover entry, so the map itself must be
            // empty too.
            EXPECT_TRUE(diagnostics.isEmpty());
        }
    }
}

TEST(SessionTelemetryDiagnosticsFields, NonFiniteNumbersAreAlwaysDropped)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Runs over fields of every kind, not just numeric ones. A range check written as "reject if
    // below or above" would let NaN through, since comparisons with NaN are false, so NaN is tried
    // next to both infinities.
    for (const Field field : allCases<Field>()) {
        for (const double number : {infinity, -infinity, std::nan("")}) {
            EXPECT_EQ(SessionTelemetryDiagnostics(Values{{field, Value::number(number)}})[field], std::nullopt)
                << rawValue(field) << " " << number;
        }
    }
}

// Offers one field more than the cap of 96, so exactly one has to go, and it must be the one whose
// raw name sorts last.
TEST(SessionTelemetryDiagnostics, KeepsTheFieldsWithTheLowestRawNames)
{
    std::vector<Field> offered;
    Values values;
    for (const Field field : fieldsByRawName()) {
        // Walking the fields in name order makes offered sorted as well: offered[95] is the last
        // field that should stay and offered[96] the one that should be dropped.
        if (const auto value = someValidValue(field); value && values.size() < 97) {
            values.emplace(field, *value);
            offered.push_back(field);
        }
    }
    ASSERT_EQ(values.size(), 97u);

    SessionTelemetryDiagnostics diagnostics(values);
    ASSERT_EQ(diagnostics.values().size(), 96u);
    EXPECT_EQ(diagnostics[offered.back()], std::nullopt);
    EXPECT_EQ(diagnostics[offered[95]], values.at(offered[95]));
    // Sanitizing a map that is already sanitized must change nothing; otherwise passing stored
    // values through again could lose fields.
    EXPECT_EQ(SessionTelemetryDiagnostics::sanitized(diagnostics.values()), diagnostics.values());

    // Full: a field sorting before the last one pushes it out; one sorting after all is refused.
    const Field lastKept = offered[95];
    const Field early = Field::bufferTrend; // "bufferTrend" sorts between fields offered above
    ASSERT_LT(rawValue(early), rawValue(lastKept));
    // bufferTrend takes only its own words, so someValidValue gave it nothing and it was not
    // offered. The set below therefore adds a new 97th field and does not overwrite one.
    ASSERT_EQ(diagnostics[early], std::nullopt);
    SessionTelemetryDiagnostics pushed = diagnostics;
    pushed.set(early, Value::category("draining"));
    EXPECT_EQ(pushed.values().size(), 96u);
    EXPECT_EQ(pushed[early], Value::category("draining"));
    // The total stays at 96 because the newcomer takes the place of the field that now sorts 97th.
    EXPECT_EQ(pushed[lastKept], std::nullopt);

    SessionTelemetryDiagnostics refused = diagnostics;
    refused.set(Field::wasPlaying, Value::bool_(true));
    ASSERT_GT(rawValue(Field::wasPlaying), rawValue(lastKept));
    // Comparing the whole map shows that a refused set displaces nothing, where a lookup of
    // wasPlaying would show only that it is absent.
    EXPECT_EQ(refused, diagnostics);
}

TEST(SessionTelemetryDiagnostics, AssigningMergingAndEquality)
{
    SessionTelemetryDiagnostics diagnostics;
    EXPECT_TRUE(diagnostics.isEmpty());
    diagnostics.set(Field::statusCode, Value::number(404));
    diagnostics.set(Field::isPlaying, Value::bool_(true));
    EXPECT_EQ(diagnostics[Field::statusCode], Value::number(404));

    // Nothing removes the field, and removing an absent one changes nothing.
    diagnostics.set(Field::isPlaying, std::nullopt);
    EXPECT_EQ(diagnostics[Field::isPlaying], std::nullopt);
    // The snapshot is taken after isPlaying has been removed, so the map holds just statusCode and
    // wasPlaying is truly absent when it is cleared.
    const SessionTelemetryDiagnostics before = diagnostics;
    diagnostics.set(Field::wasPlaying, std::nullopt);
    EXPECT_EQ(diagnostics, before);

    // A value breaking the rule replaces the old one and is then left out: the field is gone.
    diagnostics.set(Field::statusCode, Value::number(1000));
    EXPECT_TRUE(diagnostics.isEmpty());

    // Both maps set statusCode and each has one field of its own, so the merge shows both rules at
    // once: the argument wins a clash (503 over 200), and fields found on one side only are
    // carried over.
    const SessionTelemetryDiagnostics mine(
        Values{{Field::statusCode, Value::number(200)}, {Field::phase, Value::category("playing")}});
    const SessionTelemetryDiagnostics theirs(
        Values{{Field::statusCode, Value::number(503)}, {Field::isSeeking, Value::bool_(false)}});
    EXPECT_EQ(mine.merging(theirs), SessionTelemetryDiagnostics(Values{{Field::statusCode, Value::number(503)},
                                                                       {Field::phase, Value::category("playing")},
                                                                       {Field::isSeeking, Value::bool_(false)}}));
    EXPECT_NE(mine, theirs);
    // playbackRate takes numbers, so the boolean is dropped on construction and must not be turned
    // into 1, which would make the two maps equal.
    EXPECT_NE(SessionTelemetryDiagnostics(Values{{Field::playbackRate, Value::number(1)}}),
              SessionTelemetryDiagnostics(Values{{Field::playbackRate, Value::bool_(true)}}));
}

/// The byte rule in its plain form: encode each candidate in full and keep it if the text fits.
Values sanitizedByReencoding(const Values& values, std::size_t maximumFieldCount, std::size_t maximumEncodedBytes)
{
    // The encoder must be set up as in encoded(), because the byte limits used by the caller are
    // measured on that text.
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    std::vector<std::pair<Field, Value>> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return rawValue(a.first) < rawValue(b.first); });
    Values result;
    for (const auto& [field, value] : sorted) {
        // A rejected field is skipped and does not end the loop, so a later field can still get
        // in. The cap counts kept fields only, so values that break their rule use up no places.
        if (result.size() >= maximumFieldCount || !detail::diagnosticsRuleAccepts(field, value)) {
            continue;
        }
        // String keys in an ordered map make the candidate encode as one JSON object with its
        // members in name order, the same form the diagnostics map takes.
        std::map<std::string, Value> candidate;
        for (const auto& [kept, keptValue] : result) {
            candidate.emplace(std::string(rawValue(kept)), keptValue);
        }
        candidate.insert_or_assign(std::string(rawValue(field)), value);
        // The test is on the full text, braces and commas included, and a field that does not fit
        // leaves room for a shorter one after it. With the values used below, {"isPlaying":false}
        // is 19 bytes and {"isSeeking":true} is 18, so at limit 18 the first is passed over and
        // the second is kept.
        if (encoder.encode(candidate).size() <= maximumEncodedBytes) {
            result.insert_or_assign(field, value);
        }
    }
    return result;
}

TEST(SessionTelemetryDiagnostics, ByteBudgetKeepsWhatReencodingKeeps)
{
    // The numbers are whole, negative, fractional, very large and very small because the length of
    // each one's text counts against the budget. A size computed without encoding has to agree
    // with the encoder for all these shapes.
    const Values mixed = {
        {Field::accessLogCount, Value::number(12)},
        {Field::audioLanguage, Value::category("zh-hant-tw")},
        {Field::bytesPerSecond, Value::number(1234567.891)},
        {Field::contentID, Value::uuid(sampleUUID())},
        {Field::dnsMilliseconds, Value::number(0.1)},
        {Field::errorCode, Value::number(-2147483648.0)},
        {Field::isPlaying, Value::bool_(false)},
        {Field::isSeeking, Value::bool_(true)},
        {Field::outcome, Value::category("resume_and_monitor")},
        {Field::playbackRate, Value::number(-0.5)},
        {Field::recoveryAction, Value::category("rebuild_stale_secure_session")},
        {Field::requestBodyBytes, Value::number(1e15)},
        {Field::screenScale, Value::number(1e-7)},
        {Field::statusCode, Value::number(200.5)}, // breaks its rule
        {Field::transferredBytes, Value::number(5e14)},
        {Field::videoDolbyVisionLevel, Value::number(0)},
    };
    // Every byte limit from nothing to past the whole map, with and without a tight field cap.
    const std::size_t wholeMap = encoded(SessionTelemetryDiagnostics(mixed)).size();
    // With 96 only the byte limit can bind on these entries; with 5 the field cap binds as well
    // once the byte limit is large enough.
    for (const std::size_t fields : {96, 5}) {
        // Going one byte at a time hits each point where another field starts to fit, and limits 0
        // and 1, which are too small even for "{}", must give an empty result. The last two steps
        // go past the full size, where nothing more may change.
        for (std::size_t limit = 0; limit <= wholeMap + 2; ++limit) {
            EXPECT_EQ(detail::sanitizedDiagnostics(mixed, fields, limit), sanitizedByReencoding(mixed, fields, limit))
                << "limit " << limit << ", fields " << fields;
        }
    }

    // The real byte limit does not bind on valid fields: 96 long names with long values fit.
    Values longest;
    // Each field gets the first value in the list that its rule accepts, and the lists put long
    // texts before short ones such as 1, to push the encoded size up.
    for (const Field field : fieldsByRawName()) {
        for (const Value& value :
             {Value::number(-2147483648.0), Value::number(1234567.8901234567), Value::number(9007199254740991.0),
              Value::number(1), Value::uuid(sampleUUID()), Value::bool_(false), Value::category("zh-hant-tw"),
              Value::category("rebuild_stale_secure_session")}) {
            if (detail::diagnosticsRuleAccepts(field, value)) {
                longest.emplace(field, value);
                break;
            }
        }
    }
    ASSERT_GE(longest.size(), 96u);
    const SessionTelemetryDiagnostics full(longest);
    EXPECT_EQ(full.values().size(), 96u);
    EXPECT_LE(encoded(full).size(), 8192u);
}

TEST(SessionTelemetryDiagnostics, EncodesSortedCompactWithLowerCaseUUIDs)
{
    // Fields are set out of name order on purpose, so the sorted output cannot come from insertion
    // order. Whole numbers must be written without a fraction: 200, not 200.0.
    SessionTelemetryDiagnostics diagnostics;
    diagnostics.set(Field::statusCode, Value::number(200));
    diagnostics.set(Field::requestID, Value::uuid(sampleUUID()));
    diagnostics.set(Field::isPlaying, Value::bool_(true));
    diagnostics.set(Field::dnsMilliseconds, Value::number(12.5));
    diagnostics.set(Field::bufferTrend, Value::category("stable"));
    diagnostics.set(Field::errorCode, Value::number(-5));
    EXPECT_EQ(encoded(diagnostics), std::string(R"({"bufferTrend":"stable","dnsMilliseconds":12.5,"errorCode":-5,)") +
                                        R"("isPlaying":true,"requestID":")" + sampleUUIDLower +
                                        R"(","statusCode":200})");
    EXPECT_EQ(encoded(SessionTelemetryDiagnostics()), "{}");
}

TEST(SessionTelemetryDiagnostics, DecodingNeverFails)
{
    struct Case {
        std::string json;
        std::string reencoded;
    };
    // The second string is the map as encoded again, so it shows exactly what survived. Roots that
    // are not objects give an empty map, and a bad member is dropped alone while its neighbours
    // stay: 1e400 does not fit a double, yet statusCode next to it is kept.
    const Case cases[] = {
        {"[]", "{}"},
        {R"([{"statusCode":200}])", "{}"},
        {R"("statusCode")", "{}"},
        {"null", "{}"},
        {"42", "{}"},
        {"{}", "{}"},
        {R"({"requestID":")" + std::string(sampleUUIDUpper) + R"("})",
         R"({"requestID":")" + std::string(sampleUUIDLower) + R"("})"},
        {R"({"unknownField":1,"StatusCode":200,"statusCode":"200","isPlaying":1,"wasPlaying":true,)"
         R"("contentID":"not-a-uuid","checkID":42,"bufferTrend":"Stable","phase":null,"dnsMilliseconds":12.5})",
         R"({"dnsMilliseconds":12.5,"wasPlaying":true})"},
        {R"({"statusCode":600,"playbackRate":-16,"audioLanguage":"en--us","hdrOutputState":"not_reported"})",
         R"({"hdrOutputState":"not_reported","playbackRate":-16})"},
        {R"({"dnsMilliseconds":1e400,"statusCode":200})", R"({"statusCode":200})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoded(decoded(c.json)), c.reencoded) << c.json;
    }

    // Inside a record too: a member of the wrong kind gives an empty map, not a failure.
    struct Holder {
        SessionTelemetryDiagnostics diagnostics;
        static Holder decode(const VantrelNetwork::JsonReader& r)
        {
            return Holder{r.decode<SessionTelemetryDiagnostics>("diagnostics")};
        }
    };
    // An exception from the nested map would make the whole record fail to decode, so reaching
    // isEmpty at all is part of what is checked.
    EXPECT_TRUE(VantrelNetwork::JSONDecoder().decode<Holder>(R"({"diagnostics":"x"})").diagnostics.isEmpty());
}

// However its members are ordered, a decoded map is the map the same fields make: sorted by raw
// name, every field found by its name, equal to the map built field by field.
TEST(SessionTelemetryDiagnostics, DecodingSortsTheMembersWhateverTheirOrder)
{
    Values values;
    for (const Field field : fieldsByRawName()) {
        // Forty fields stay well under the cap of 96, so a difference between the maps can only
        // come from member order and not from fields being cut.
        if (const auto value = someValidValue(field); value && values.size() < 40) {
            values.emplace(field, *value);
        }
    }
    const SessionTelemetryDiagnostics built(values);
    ASSERT_EQ(built.values().size(), 40u);
    const std::string json = encoded(built);
    std::vector<std::string> members; // no member of this map holds a comma
    // Starts at 1 to step over the opening brace. Each search stops at the comma or the closing
    // brace; after the brace, start equals the length of the text and the loop ends.
    for (std::size_t start = 1, end = 0; start < json.size(); start = end + 1) {
        end = json.find_first_of(",}", start);
        members.push_back(json.substr(start, end - start));
    }
    ASSERT_EQ(members.size(), 40u);

    std::vector<std::string> reversed(members.rbegin(), members.rend());
    std::vector<std::string> interleaved; // odd places first, then even ones
    // Starting at index 1 and then 0 puts every second member first, giving an order that is
    // neither ascending nor descending. Reversal alone would not catch a reader that copes only
    // with those two.
    for (const std::size_t first : {1, 0}) {
        for (std::size_t at = first; at < members.size(); at += 2) {
            interleaved.push_back(members[at]);
        }
    }
    for (const auto& order : {members, reversed, interleaved}) {
        std::string reordered = "{";
        for (const std::string& member : order) {
            // Only the opening brace is present before the first member, so a length above 1 means
            // that a comma is needed.
            reordered += (reordered.size() > 1 ? "," : "") + member;
        }
        const SessionTelemetryDiagnostics read = decoded(reordered + "}");
        EXPECT_EQ(read, built) << reordered;
        for (const auto& [field, value] : values) {
            // Looks each field up as well as comparing whole maps, because a lookup that relies on
            // sorted entries could miss one that is present.
            EXPECT_EQ(read[field], value) << rawValue(field);
        }
    }
}

// Member names follow the decoder's key rule as field names do: a snake-case decoder reads
// "buffer_trend" as "bufferTrend" (the first of two names that read alike counts), while the
// stored form, raw names read as written, is unchanged.
TEST(SessionTelemetryDiagnostics, MemberNamesFollowTheDecodersKeyRule)
{
    using VantrelNetwork::JSONCoder;
    using VantrelNetwork::KeyDecodingStrategy;
    const auto snakeCase = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase);
    const auto asWritten = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::useDefaultKeys);
    // Each row gives the document, the result when its keys are converted from snake case, and the
    // result when they are read as written. In the last row the first of two matching names holds
    // 7, which breaks the rule; the result is empty because the later, valid "stable" is not used
    // as a fallback.
    const struct {
        const char* json;
        const char* snakeCase;
        const char* asWritten;
    } cases[] = {
        {R"({"buffer_trend":"stable","status_code":200})", R"({"bufferTrend":"stable","statusCode":200})", "{}"},
        {R"({"bufferTrend":"stable","requestID":")" "00000000-0000-4000-8000-000000000001" R"("})",
         R"({"bufferTrend":"stable","requestID":"00000000-0000-4000-8000-000000000001"})",
         R"({"bufferTrend":"stable","requestID":"00000000-0000-4000-8000-000000000001"})"},
        {R"({"buffer_trend":"draining","bufferTrend":"stable"})", R"({"bufferTrend":"draining"})",
         R"({"bufferTrend":"stable"})"},
        {R"({"buffer_trend":7,"bufferTrend":"stable"})", "{}", R"({"bufferTrend":"stable"})"},
    };
    // A rule that converts each field's name instead of the document's keys reads them as written.
    const auto fieldNamesToSnakeCase = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::matchSnakeCaseFieldNames);
    for (const auto& c : cases) {
        EXPECT_EQ(encoded(snakeCase.decode<SessionTelemetryDiagnostics>(std::string_view(c.json))), c.snakeCase)
            << c.json;
        EXPECT_EQ(encoded(asWritten.decode<SessionTelemetryDiagnostics>(std::string_view(c.json))), c.asWritten)
            << c.json;
        EXPECT_EQ(encoded(fieldNamesToSnakeCase.decode<SessionTelemetryDiagnostics>(std::string_view(c.json))),
                  c.asWritten)
            << c.json;
    }
}

// Every field is read back from its own name, and from no name that differs from it by a letter's
// case or an extra letter.
TEST(SessionTelemetryDiagnostics, EveryFieldIsReadFromItsOwnNameOnly)
{
    const VantrelNetwork::JSONDecoder decoder;
    std::size_t read = 0;
    for (const Field field : fieldsByRawName()) {
        // The first accepted value is used and the loop then breaks, so a field is counted at most
        // once. "unknown" and "other" are there to reach some of the fields that take only their
        // own words.
        for (const Value& value : {Value::number(1), Value::number(0.5), Value::uuid(sampleUUID()), Value::bool_(true),
                                   Value::category("en"), Value::category("unknown"), Value::category("other")}) {
            if (!detail::diagnosticsRuleAccepts(field, value)) {
                continue;
            }
            const std::string name(rawValue(field));
            const std::string json = encoded(SessionTelemetryDiagnostics(Values{{field, value}}));
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // check. It also confirms the layout that the edits below rely on.
            ASSERT_EQ(json.rfind("{\"" + name + "\":", 0), 0u) << json;
            EXPECT_EQ(decoder.decode<SessionTelemetryDiagnostics>(std::string_view(json)).values(),
                      (Values{{field, value}}))
                << json;
            std::string capital = json;
            // Index 0 is the brace and 1 the quote, so 2 is the first letter of the name. The cast
            // to unsigned char is needed because toupper is undefined for negative values other
            // than EOF.
            capital[2] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[2])));
            std::string longer = json;
            // The insertion point is just before the closing quote, so "phase" would become
            // "phases" while the value stays valid. An empty result is then due to the name alone.
            longer.insert(2 + name.size(), "s");
            for (const std::string& other : {capital, longer}) {
                EXPECT_TRUE(decoder.decode<SessionTelemetryDiagnostics>(std::string_view(other)).isEmpty()) << other;
            }
            ++read;
            break;
        }
    }
    // Fields whose rule takes none of the values above (a category of other words) are left out.
    EXPECT_GE(read, fieldsByRawName().size() * 3 / 4);
}

} // namespace SessionTelemetryDiagnosticsTests
