/*
 * Checks the helpers that prepare session telemetry before it is sent: turning names into
 * lower-case identifiers, working out a correlation offset from uptime, and choosing which events
 * go when a list is over its limit. The eviction test builds events from short letter strings and
 * passes the same row through the reporter's queue bounding and the pending-identity buffer
 * bounding, which differ in whether the first event may go. A slow one-at-a-time model then
 * confirms the result on 600 events, both in bulk and while a deque grows. The last test pins the
 * exact JSON of a queued event and decodes it back.
 */
#include "client/telemetry/ProductionSessionTelemetryReporter.h"
#include "client/telemetry/SessionTelemetryAppSessions.h"
#include "telemetry_reporter_harness.h"

#include <gtest/gtest.h>

#include <deque>

namespace Vantrel {
namespace {

using namespace TelemetryTesting;
using Kind = ClientSessionEventKind;

ClientSessionTelemetryEvent event(Kind kind, std::string name, std::int64_t sequence = 0)
{
    // The modulo keeps the suffix to one digit, so the text stays a valid UUID. Ids therefore
    // repeat every ten events (3 and 13 share one), and the sequence is what tells events apart.
    return ClientSessionTelemetryEvent(AccountCoding::parseUUID("00000000-0000-4000-8000-00000000000" +
                                                                std::to_string(sequence % 10))
                                           .value(),
                                       sequence, 0, kind, std::move(name), std::nullopt, std::nullopt, startDate(),
                                       std::nullopt);
}

TEST(SessionTelemetryIdentifiersTest, NamesBecomeLowerCaseIdentifiers)
{
    struct Case {
        std::string input;
        std::size_t limit;
        std::string expected;
    };
    // An underscore goes in only where a lower-case letter or digit meets a capital, so "openURL"
    // splits once and "URLError" not at all. Text from "(" on is cut, runs of separators shrink to
    // their first, and outer ones are trimmed. The limit applies before the last trim: "abc_de" at
    // 4 is "abc_", then "abc". An inner space, a non-ASCII byte or an empty result gives the
    // fallback, whose capital "F" no converted name could contain.
    const std::vector<Case> cases = {
        {"screenViewed", 64, "screen_viewed"},
        {"HomeView", 64, "home_view"},
        {"openURL", 64, "open_url"},
        {"URLError", 64, "urlerror"},
        {"a1B", 64, "a1_b"},
        {"tapped(id: 5)", 64, "tapped"},
        {"__x__", 64, "x"},
        {"a..b", 64, "a.b"},
        {"a-_b", 64, "a-b"},
        {"  load\n", 64, "load"},
        {"a text", 64, "F"},
        {"caf\xC3\xA9", 64, "F"},
        {"", 64, "F"},
        {" \t", 64, "F"},
        {"(x)", 64, "F"},
        {"___", 64, "F"},
        {std::string(100, 'q'), 64, std::string(64, 'q')},
        {"abc_de", 4, "abc"},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(SessionTelemetryIdentifiers::identifier(item.input, "F", item.limit), item.expected) << item.input;
    }
    // The optional form has no fallback: a missing or unusable name comes back as nullopt.
    EXPECT_EQ(SessionTelemetryIdentifiers::optionalIdentifier(std::nullopt, 96), std::nullopt);
    EXPECT_EQ(SessionTelemetryIdentifiers::optionalIdentifier("a b", 96), std::nullopt);
    EXPECT_EQ(SessionTelemetryIdentifiers::optionalIdentifier("MovieDetail", 96), "movie_detail");
}

TEST(SessionTelemetryAppSessionsTest, CorrelationOffsetAdvancesAndNeverFallsBehind)
{
    // The session opened at uptime 100.0 seconds, and `last` is the offset already reached. The
    // result is the larger of `last` and the elapsed milliseconds, so 108 gives 8000 against 1000,
    // but 9000 stands against 9000.
    const auto value = [](std::int64_t last) {
        return SessionTelemetryAppSessionSnapshot::Value{userU, "g1", userV, 100.0, last};
    };
    const auto offset = [](const SessionTelemetryAppSessionSnapshot::Value& snapshot, double uptime) {
        return SessionTelemetryAppSessionSnapshot::correlationContext(snapshot, uptime)->monotonicOffsetMilliseconds();
    };
    EXPECT_EQ(offset(value(1000), 108), 8000);
    EXPECT_EQ(offset(value(9000), 108), 9000);
    EXPECT_EQ(offset(value(1000), 50), 1000) << "uptime below the opening";
    EXPECT_EQ(offset(value(0), 100 + 40.0 * 86400), 2'592'000'000) << "held at 30 days";
    // About 1.5 ms after the opening gives 1, as the offset is in whole milliseconds.
    const auto context = SessionTelemetryAppSessionSnapshot::correlationContext(value(0), 100.0015);
    EXPECT_EQ(context, SessionTelemetryCorrelationContext(userU, "g1", userV, 1));
    EXPECT_EQ(SessionTelemetryAppSessionSnapshot::correlationContext(std::nullopt, 5), std::nullopt);
}

TEST(SessionTelemetryAppSessionsTest, BoundingEvictsHeartbeatsThenActionsThenScreens)
{
    // Each row: the events (kind letter + position), then what remains after bounding to 3.
    // L = lifecycle, H = heartbeat, A = action, S = screen.
    const auto make = [](const std::string& kinds) {
        // The position becomes the sequence, so survivors can be named by where they stood. A
        // heartbeat has no kind of its own: it is a lifecycle event recognised by the name
        // "app_heartbeat".
        std::vector<ClientSessionTelemetryEvent> events;
        for (std::size_t index = 0; index < kinds.size(); ++index) {
            const char k = kinds[index];
            const Kind kind = k == 'A' ? Kind::action : k == 'S' ? Kind::screen : Kind::lifecycle;
            const std::string name = k == 'H' ? "app_heartbeat" : std::string(1, k) + std::to_string(index);
            events.push_back(event(kind, name, static_cast<std::int64_t>(index)));
        }
        return events;
    };
    const auto describe = [](const std::vector<ClientSessionTelemetryEvent>& events) {
        std::string text;
        for (const auto& e : events) {
            // Gives one digit per event, so the text is unambiguous only for lists of up to ten
            // events.
            text += std::to_string(e.sequence());
        }
        return text;
    };
    struct Case {
        std::string kinds;
        std::string queueKeeps;
        std::string bufferKeeps;
    };
    // Within a class the oldest event goes first. In "HAHSASLL" five must go: the queue drops 0
    // and 2 (H), 1 and 4 (A), then 3 (S), leaving 567. The buffer must keep 0, so it drops 5 as
    // well and leaves 067.
    const std::vector<Case> cases = {
        {"LSAH", "012", "012"},
        {"LSAA", "013", "013"},
        {"LSSL", "023", "023"},
        {"LLLL", "123", "023"},
        {"SLLL", "123", "023"}, // the buffer's position 0 never goes
        {"LAHSH", "013", "013"},
        // Several evictions at once take whole classes in turn.
        {"HAHSASLL", "567", "067"},
        {"ASASAS", "135", "035"},
        {"LLLLLL", "345", "045"},
    };
    for (const Case& item : cases) {
        // All entries share one owner, generation and app session, so only the kind, name and
        // position of the events can decide what is evicted.
        std::vector<QueuedClientSessionTelemetryEvent> queue;
        for (const auto& e : make(item.kinds)) {
            queue.push_back({userU, "g1", ClientSessionTelemetryAppSession(userV, startDate(), std::nullopt), e});
        }
        std::vector<ClientSessionTelemetryEvent> kept;
        for (const auto& entry : ProductionSessionTelemetryReporter::bounded(queue, 3)) {
            kept.push_back(entry.event);
        }
        EXPECT_EQ(describe(kept), item.queueKeeps) << item.kinds;
        EXPECT_EQ(describe(boundedPendingIdentityEvents(make(item.kinds), 3)), item.bufferKeeps) << item.kinds;
    }

    // A long mixed list bounded at once keeps what evicting one event at a time keeps.
    std::string kinds;
    for (std::size_t index = 0; index < 600; ++index) {
        // The index / 5 term shifts the pattern every five events, so the classes do not repeat in
        // a plain cycle of eight. Index 0 yields H, which puts the first class to be evicted in
        // the protected position.
        kinds.push_back("HASLASAL"[(index * 7 + index / 5) % 8]);
    }
    const std::vector<ClientSessionTelemetryEvent> all = make(kinds);
    const auto rank = [](const ClientSessionTelemetryEvent& e) {
        return e.kind() == Kind::lifecycle ? (e.name() == "app_heartbeat" ? 0 : 3) : e.kind() == Kind::action ? 1 : 2;
    };
    for (const std::size_t maximum : {0u, 1u, 150u, 400u, 599u, 600u}) {
        std::vector<ClientSessionTelemetryEvent> expected = all;
        // Position 0 is never a candidate, so even a maximum of 0 leaves one event. Without the
        // floor of 1 the loop would go on to erase from a list with nothing after its first
        // element.
        while (expected.size() > std::max<std::size_t>(maximum, 1)) {
            auto victim = expected.begin() + 1;
            for (int wanted = 0; wanted < 4; ++wanted) {
                const auto found = std::find_if(expected.begin() + 1, expected.end(),
                                                [&](const auto& e) { return rank(e) == wanted; });
                if (found != expected.end()) {
                    victim = found;
                    break;
                }
            }
            expected.erase(victim);
        }
        EXPECT_EQ(boundedPendingIdentityEvents(all, maximum), expected) << maximum;
        // Added one at a time to a deque and bounded after each, as the queue does.
        std::deque<ClientSessionTelemetryEvent> growing;
        for (const auto& event : all) {
            growing.push_back(event);
            // The explicit reference return type hands back the event itself; a plain lambda would
            // return a copy on every call.
            evictOverflow(growing, 1, maximum, [](const ClientSessionTelemetryEvent& e) -> const auto& { return e; });
        }
        EXPECT_EQ(std::vector<ClientSessionTelemetryEvent>(growing.begin(), growing.end()), expected) << maximum;
    }
}

TEST(SessionTelemetryAppSessionsTest, QueuedEventStoredForm)
{
    const QueuedClientSessionTelemetryEvent entry{
        userU, "g1", ClientSessionTelemetryAppSession(userV, startDate(), "9.9"),
        ClientSessionTelemetryEvent(userU, 3, 1500, Kind::screen, "screen_viewed", "home", std::nullopt, startDate(),
                                    std::nullopt)};
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    const std::string json(encoder.encode(entry).view());
    // Keys come out in alphabetical order, and the event's empty optional fields have no key at
    // all. A renamed key or a changed date format would break this text, which is also the input
    // decoded below.
    EXPECT_EQ(json, R"({"appSession":{"appVersion":"9.9","id":"BBBBBBBB-BBBB-4BBB-8BBB-BBBBBBBBBBBB",)"
                    R"("openedAt":"2025-03-01T17:04:05Z"},"authSessionGeneration":"g1",)"
                    R"("event":{"id":"AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA","kind":"screen",)"
                    R"("monotonicOffsetMilliseconds":1500,"name":"screen_viewed","occurredAt":"2025-03-01T17:04:05Z",)"
                    R"("screen":"home","sequence":3},"ownerUserID":"AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA"})");
    const auto decoder = VantrelNetwork::JSONCoder::decoder(VantrelNetwork::DateDecodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
    // The stored dates carry no fraction, so this equality holds only while startDate() falls on a
    // whole second.
    EXPECT_EQ(decoder.decode<QueuedClientSessionTelemetryEvent>(VantrelNetwork::Data(json)), entry);
}

} // namespace
} // namespace Vantrel
