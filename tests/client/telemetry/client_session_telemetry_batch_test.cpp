/*
 * Pins the JSON text that telemetry events, app sessions and batches are written as, and which
 * JSON is read back or refused. Encoded values are compared with hand-written strings, so key
 * order, letter case and date form all count. The bare event and its JSON are the base of the
 * other cases: the refused events are edits of that text, and the batch nests it whole. One
 * encoder and one decoder, both with ISO 8601 dates and unchanged key names, serve all tests.
 */
#include "client/telemetry/ClientSessionTelemetryBatch.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace Vantrel;
using namespace std::chrono_literals;
using Field = SessionTelemetryDiagnostics::Field;
using Value = SessionTelemetryDiagnostics::Value;
using VantrelNetwork::Date;

namespace {

// The bytes of eventID() in upper case, as an event's own id is written. A UUID inside the
// diagnostics is expected in lower case instead. Text and bytes must be changed together.
constexpr const char* eventIDText = "A0A1A2A3-A4A5-A6A7-A8A9-AAABACADAEAF";
constexpr const char* sessionIDText = "00000000-0000-0000-0000-0000000000FF";

boost::uuids::uuid eventID()
{
    return {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
}
boost::uuids::uuid sessionID() { return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}; }

// 2024-05-01T12:30:45Z
const Date occurredAt = Date(1714566645s);

// Built on the first call and then shared, so all expected strings in these tests rest on the same
// date and key settings.
const VantrelNetwork::JSONEncoder& encoder()
{
    using namespace VantrelNetwork;
    static const auto instance =
        JSONCoder::encoder(DateEncodingStrategy::iso8601(), KeyEncodingStrategy::useDefaultKeys);
    return instance;
}
const VantrelNetwork::JSONDecoder& decoder()
{
    using namespace VantrelNetwork;
    static const auto instance =
        JSONCoder::decoder(DateDecodingStrategy::iso8601(), KeyDecodingStrategy::useDefaultKeys);
    return instance;
}

template <class T>
std::string encoded(const T& value)
{
    return std::string(encoder().encode(value).view());
}

ClientSessionTelemetryEvent bareEvent(std::optional<SessionTelemetryDiagnostics> diagnostics = std::nullopt,
                                      Date at = occurredAt)
{
    return ClientSessionTelemetryEvent(eventID(), 3, 1500, ClientSessionEventKind::lifecycle, "app_foreground",
                                       std::nullopt, std::nullopt, at, std::move(diagnostics));
}

// The comparison is on whole text, so the keys stand in alphabetical order. The missing screen,
// target and diagnostics leave no key at all, not a null.
const std::string bareEventJSON = std::string(R"({"id":")") + eventIDText +
                                  R"(","kind":"lifecycle","monotonicOffsetMilliseconds":1500,"name":"app_foreground",)"
                                  R"("occurredAt":"2024-05-01T12:30:45Z","sequence":3})";

TEST(ClientSessionTelemetryEvent, WritesOnlyThePresentKeys)
{
    EXPECT_EQ(encoded(bareEvent()), bareEventJSON);

    // An empty map is stored as absent.
    const ClientSessionTelemetryEvent emptyDiagnostics = bareEvent(SessionTelemetryDiagnostics());
    EXPECT_EQ(emptyDiagnostics.diagnostics(), std::nullopt);
    EXPECT_EQ(emptyDiagnostics, bareEvent());
    EXPECT_EQ(encoded(emptyDiagnostics), bareEventJSON);

    SessionTelemetryDiagnostics diagnostics;
    diagnostics.set(Field::statusCode, Value::number(503));
    diagnostics.set(Field::requestID, Value::uuid(eventID()));
    // Negative numbers pass through unchanged. The added 999 ms show that the date is cut and not
    // rounded: 12:30:45.999 is still written as 12:30:45.
    const ClientSessionTelemetryEvent full(eventID(), -2, -7, ClientSessionEventKind::action, "system_play_tapped",
                                           "movie_detail", "tv-movie", occurredAt + 999ms, diagnostics);
    const std::string fullJSON =
        std::string(R"({"diagnostics":{"requestID":"a0a1a2a3-a4a5-a6a7-a8a9-aaabacadaeaf","statusCode":503},)") +
        R"("id":")" + eventIDText +
        R"(","kind":"action","monotonicOffsetMilliseconds":-7,"name":"system_play_tapped",)"
        R"("occurredAt":"2024-05-01T12:30:45Z","screen":"movie_detail","sequence":-2,"target":"tv-movie"})";
    EXPECT_EQ(encoded(full), fullJSON);

    // The fraction of a second is not written, so the event read back differs from the one sent.
    const auto readBack = decoder().decode<ClientSessionTelemetryEvent>(fullJSON);
    EXPECT_NE(readBack, full);
    EXPECT_EQ(readBack, ClientSessionTelemetryEvent(eventID(), -2, -7, ClientSessionEventKind::action,
                                                    "system_play_tapped", "movie_detail", "tv-movie", occurredAt,
                                                    diagnostics));
}

TEST(ClientSessionTelemetryEvent, Decoding)
{
    EXPECT_EQ(decoder().decode<ClientSessionTelemetryEvent>(bareEventJSON), bareEvent());
    // Null optional keys are absent; keys in any order; a lower-case UUID reads too.
    EXPECT_EQ(decoder().decode<ClientSessionTelemetryEvent>(
                  R"({"sequence":3,"screen":null,"target":null,"diagnostics":null,"name":"app_foreground",)"
                  R"("kind":"lifecycle","occurredAt":"2024-05-01T12:30:45Z","monotonicOffsetMilliseconds":1500,)"
                  R"("id":"a0a1a2a3-a4a5-a6a7-a8a9-aaabacadaeaf"})"),
              bareEvent());
    // Decoding takes an empty map as it is.
    const auto emptyMap = decoder().decode<ClientSessionTelemetryEvent>(
        bareEventJSON.substr(0, bareEventJSON.size() - 1) + R"(,"diagnostics":{}})");
    // Here the map is present but empty, whereas the constructor in the test above turned an empty
    // map into none.
    ASSERT_TRUE(emptyMap.diagnostics());
    EXPECT_TRUE(emptyMap.diagnostics()->isEmpty());

    // Gives a copy of the bare event's JSON with the first match replaced. If the text is not
    // found, the check reports it and replace then throws out_of_range, so a case cannot pass on
    // unedited JSON.
    const auto replaced = [](std::string_view from, std::string_view to) {
        std::string json = bareEventJSON;
        const auto at = json.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return json.replace(at, from.size(), to);
    };
    // Each string breaks one thing in an otherwise good event: a kind in the wrong case, unknown
    // or missing; a sequence that is text, a fraction or null; a UUID cut short; a date without T
    // and Z; a name that is a number.
    for (const std::string& json : {
             replaced(R"("kind":"lifecycle")", R"("kind":"Lifecycle")"),
             replaced(R"("kind":"lifecycle")", R"("kind":"metric")"),
             replaced(R"("kind":"lifecycle",)", ""),
             replaced(R"("sequence":3)", R"("sequence":"3")"),
             replaced(R"("sequence":3)", R"("sequence":3.5)"),
             replaced(R"("sequence":3)", R"("sequence":null)"),
             replaced(eventIDText, "A0A1A2A3"),
             replaced("2024-05-01T12:30:45Z", "2024-05-01 12:30:45"),
             replaced(R"("name":"app_foreground")", R"("name":7)"),
         }) {
        EXPECT_THROW(decoder().decode<ClientSessionTelemetryEvent>(json), VantrelNetwork::DecodingError) << json;
    }
}

TEST(ClientSessionTelemetryBatch, WritesSortedKeysAndReadsBack)
{
    // Opened 60 s before 12:30:45, hence 12:29:45 in the JSON. Without a version the key is left
    // out, and a null reads back as the same value.
    const ClientSessionTelemetryAppSession unversioned(sessionID(), occurredAt - 60s, std::nullopt);
    const std::string unversionedJSON =
        std::string(R"({"id":")") + sessionIDText + R"(","openedAt":"2024-05-01T12:29:45Z"})";
    EXPECT_EQ(encoded(unversioned), unversionedJSON);
    EXPECT_EQ(decoder().decode<ClientSessionTelemetryAppSession>(
                  R"({"appVersion":null,"openedAt":"2024-05-01T12:29:45Z","id":")" + std::string(sessionIDText) +
                  "\"}"),
              unversioned);

    const ClientSessionTelemetryBatch batch(
        ClientSessionTelemetryBatch::currentSchemaVersion,
        ClientSessionTelemetryAppSession(sessionID(), occurredAt - 60s, "2.4.1 build 77"), {bareEvent()});
    const std::string batchJSON = std::string(R"({"appSession":{"appVersion":"2.4.1 build 77","id":")") +
                                  sessionIDText + R"(","openedAt":"2024-05-01T12:29:45Z"},"events":[)" +
                                  bareEventJSON + R"(],"schemaVersion":1})";
    EXPECT_EQ(encoded(batch), batchJSON);
    EXPECT_EQ(decoder().decode<ClientSessionTelemetryBatch>(batchJSON), batch);

    // One bad event fails the whole batch; the schema version is not checked.
    std::string badKind = batchJSON;
    // 11 is the length of the word lifecycle with both of its quotes.
    badKind.replace(badKind.find("\"lifecycle\""), 11, "\"unknown\"");
    EXPECT_THROW(decoder().decode<ClientSessionTelemetryBatch>(badKind), VantrelNetwork::DecodingError);
    std::string version2 = batchJSON;
    // 17 characters cover the quoted key, the colon and the digit.
    version2.replace(version2.find("\"schemaVersion\":1"), 17, "\"schemaVersion\":2");
    EXPECT_EQ(decoder().decode<ClientSessionTelemetryBatch>(version2).schemaVersion(), 2);
    // The session object lacks its keys, so the batch is refused even though its list of events is
    // empty.
    EXPECT_THROW(decoder().decode<ClientSessionTelemetryBatch>(R"({"appSession":{},"events":[],"schemaVersion":1})"),
                 VantrelNetwork::DecodingError);
}

} // namespace
