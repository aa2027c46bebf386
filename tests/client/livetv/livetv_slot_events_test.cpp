/*
 * Checks how the text of a live TV slot's event stream becomes LiveTVSlotEvent values, and how
 * such a stream ends. The framing tests feed byte chunks straight to a SlotEventStreamFramer,
 * without any network. The fixture tests go through RemoteLiveTVRepository and a curl session to a
 * fake server, whose endpoint is given its bytes before the client connects; the main loop has to
 * be driven for anything to arrive. The last test runs an open stream beside ordinary slot reads
 * to show that they do not wait for it.
 */
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/livetv/livetv_test_support.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Spawn.h"
#include "client/usecases/LiveTVUseCases.h"
#include "client/data/remote/RemoteLiveTVRepository.h"
#include "client/data/remote/LiveTVSlotEventStream.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"
#include "platform/CurlURLSession.h"
#include "support/EventStreamEndpoint.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace LiveTVTesting;
using Architecture::Task;
using Testing::ScriptedReply;

/// A slot event's JSON on one line, named `event`, for slot `number`.
std::string eventJSON(const std::string& event, std::int64_t number = 3)
{
    // The same number goes into the event and into its nested state, so the two agree.
    boost::json::object value{{"event", event}, {"slotNumber", number}, {"trigger", "switch"}, {"emittedAt", 1700000000}};
    value["state"] = slotObject(number);
    return text(value);
}

// What a framer made of a body: the events it delivered, in order, and the kind of error that
// stopped it. Both can be set, since events delivered before a failure are kept.
struct Framed {
    std::vector<std::string> events; // "<event> <slotNumber>"
    std::string failure;             // "decoding", "too long" or ""
};

// Feeds the chunks in order to a single framer, so state left by one chunk carries over to the
// next. The first exception ends the run: later chunks are not fed and finish is not called.
Framed frame(const std::vector<std::string>& chunks)
{
    SlotEventStreamFramer framer(decoder());
    Framed framed;
    const auto deliver = [&](LiveTVSlotEvent event) {
        framed.events.push_back(event.event + " " + std::to_string(event.slotNumber));
    };
    try {
        for (const std::string& chunk : chunks) {
            framer.feed(chunk, deliver);
        }
        // Stands inside the try because finishing dispatches data still pending, and decoding that
        // can fail just as it can during a feed.
        framer.finish(deliver);
    } catch (const VantrelNetwork::DecodingError&) {
        framed.failure = "decoding";
    } catch (const VantrelNetwork::URLError& error) {
        // Any other URL error becomes "url", which no row expects, so it fails the row instead of
        // passing for a length error.
        framed.failure = error.code() == static_cast<std::int64_t>(VantrelNetwork::URLError::Code::dataLengthExceedsMaximum) ? "too long" : "url";
    }
    return framed;
}

TEST(LiveTVSlotEventFramingTest, LinesAndFieldsFrameEventsAsTheEventStreamFormatSays)
{
    // The JSON's own name is empty here, so the name delivered comes from the event field, or
    // stays empty without one. That is why many rows expect " 3": an empty name, the separating
    // space and the slot number.
    const std::string json = eventJSON("");
    const std::string named = eventJSON("slot.updated");
    // Cut between two members, where a line feed is white space.
    const std::string half = json.substr(0, json.find(",\"trigger\"") + 1);
    // The first half ends just after a comma and this one starts at the quoted key "trigger". The
    // line feed that joins two data lines therefore falls between tokens and leaves the JSON
    // valid.
    const std::string rest = json.substr(half.size());
    struct Row {
        const char* name;
        std::vector<std::string> chunks;
        Framed expected;
    };
    // The two rows over the limit reach it differently. In the first, a single unfinished line
    // grows to 1 MiB and 22 bytes over two chunks: 6 for "data: ", then 512 KiB, then 512 KiB and
    // 16. In the second, each line holds 400 KiB and is within the limit, but three of them join
    // to 1,200 KiB of data for one event.
    const std::vector<Row> rows = {
        {"event, data, blank", {"event: changed\ndata: " + json + "\n\n"}, {{"changed 3"}, ""}},
        {"the JSON's own name wins", {"event: changed\ndata: " + named + "\n\n"}, {{"slot.updated 3"}, ""}},
        {"two data lines joined by a line feed", {"data: " + half + "\ndata:" + rest + "\n\n"}, {{" 3"}, ""}},
        {"a blank line with nothing pending forgets the name", {"event: lost\n\ndata: " + json + "\n\n"}, {{" 3"}, ""}},
        {"no space, one space alike", {"data:" + json + "\n\n", "data: " + json + "\n\n"}, {{" 3", " 3"}, ""}},
        {"two spaces keep one", {"event:  x\ndata: " + json + "\n\n"}, {{" x 3"}, ""}},
        {"data alone appends an empty line", {"data\ndata: " + json + "\n\n"}, {{" 3"}, ""}},
        {"data alone is an empty document", {"data\n\n"}, {{}, "decoding"}},
        {"other fields ignored", {"Data: x\nid: 9\nretry: 10\nfoo\n: a comment\ndata: " + json + "\n: more\n\n"},
         {{" 3"}, ""}},
        {"CRLF and CR end lines", {"event: a\r\ndata: " + json + "\r\n\r\nevent: b\rdata: " + json + "\r\r"},
         {{"a 3", "b 3"}, ""}},
        {"a CRLF split over two chunks is one end", {"event: a\r", "\ndata: " + json + "\r", "\n\r", "\n"}, {{"a 3"}, ""}},
        {"a line split over chunks", {"data: " + half, rest + "\n", "\n"}, {{" 3"}, ""}},
        {"a character split over chunks", {"event: caf\xC3", "\xA9\ndata: " + json + "\n\n"}, {{"caf\xC3\xA9 3"}, ""}},
        {"invalid UTF-8 in an ignored field", {"id: \xFF\xFE\ndata: " + json + "\n\n"}, {{" 3"}, ""}},
        {"invalid UTF-8 in data fails", {"data: {\"event\":\"\xFF\"}\n\n"}, {{}, "decoding"}},
        {"invalid UTF-8 in a name the event takes fails", {"event: a\xA3\ndata: " + json + "\n\n"}, {{}, "decoding"}},
        {"an unused name is not read", {"event: a\xA3\ndata: " + named + "\n\n"}, {{"slot.updated 3"}, ""}},
        {"the end of the body dispatches what is pending", {"data: " + json}, {{" 3"}, ""}},
        {"the end with nothing pending", {"event: x\n"}, {{}, ""}},
        {"events before a bad one stay delivered", {"data: " + json + "\n\ndata: {}\n\ndata: " + json + "\n\n"},
         {{" 3"}, "decoding"}},
        {"a 64 KiB event passes", {"data: " + json + "\n:" + std::string(64 * 1024, 'x') + "\n\n"}, {{" 3"}, ""}},
        {"a line over 1 MiB", {"data: " + std::string(1 << 19, 'x'), std::string((1 << 19) + 16, 'x')}, {{}, "too long"}},
        {"data over 1 MiB", std::vector<std::string>(3, "data: " + std::string(400 * 1024, 'x') + "\n"), {{}, "too long"}},
    };
    for (const Row& row : rows) {
        const Framed framed = frame(row.chunks);
        EXPECT_EQ(framed.events, row.expected.events) << row.name;
        EXPECT_EQ(framed.failure, row.expected.failure) << row.name;
    }
}

// One stream's decoder keeps what it learnt of one event's keys for the next: events of several
// shapes in a row (with and without a channel, snake-case and escaped keys, each shape again),
// read whole or in small pieces, are each what a decode of their data alone gives.
TEST(LiveTVSlotEventFramingTest, EachEventOfAStreamIsWhatItsDataAloneDecodesTo)
{
    // Replaces every occurrence, nested objects included. The search goes on behind the inserted
    // text, so a replacement that contains the searched text is not matched again.
    const auto replaced = [](std::string json, const std::string& from, const std::string& to) {
        for (std::size_t at = json.find(from); at != std::string::npos; at = json.find(from, at + to.size())) {
            json.replace(at, from.size(), to);
        }
        return json;
    };
    boost::json::object withoutChannel = object(eventJSON("bare"));
    withoutChannel["state"].as_object().erase("currentChannel");
    withoutChannel["state"].as_object()["failureReason"] = nullptr;
    const std::string full = eventJSON("full");
    const std::string snake = replaced(replaced(full, "\"slotNumber\"", "\"slot_number\""), "\"emittedAt\"", "\"emitted_at\"");
    const std::string escaped = replaced(full, "\"trigger\"", "\"trig\\u0067er\"");
    // The full and the channel-less shapes come back at the end, after other shapes have passed
    // through the same decoder, so that anything kept from the earlier events is put to use again.
    const std::vector<std::string> datas = {full, text(withoutChannel), snake, escaped, full, text(withoutChannel)};
    std::string body;
    std::vector<LiveTVSlotEvent> expected;
    for (const std::string& data : datas) {
        body += "data: " + data + "\n\n";
        expected.push_back(decoder().decode<LiveTVSlotEvent>(data));
    }
    // The first size feeds the whole body at once; the second cuts it every 7 bytes, inside keys,
    // values and escapes. The last piece may be shorter, as substr stops at the end of the body.
    for (const std::size_t piece : {body.size(), std::size_t{7}}) {
        SlotEventStreamFramer framer(decoder());
        std::vector<LiveTVSlotEvent> events;
        const auto deliver = [&](LiveTVSlotEvent event) { events.push_back(std::move(event)); };
        for (std::size_t at = 0; at < body.size(); at += piece) {
            framer.feed(std::string_view(body).substr(at, piece), deliver);
        }
        framer.finish(deliver);
        EXPECT_EQ(events, expected) << piece;
    }
}

// Fixture for streams over a real loopback connection. Members are destroyed in reverse order, so
// the session goes before the main loop, the endpoint and the server it talks to.
class LiveTVSlotEventsTest : public ::testing::Test {
protected:
    Testing::FakeServer server;
    Testing::EventStreamEndpoint endpoint{server, "/api/live-tv/slots/3/events"};
    CatalogTesting::MainLoop main;
    std::shared_ptr<CurlURLSession> session = std::make_shared<CurlURLSession>();
    // The surrounding white space is deliberate: the request is expected to carry "Bearer
    // secret-token", without the space or the line feed.
    std::string token = " secret-token\n";

    /// A stream's transfer holds the session until it has finished on the main loop: drive the
    /// loop until none does, so that nothing resumes on it once it is gone.
    ~LiveTVSlotEventsTest() override
    {
        main.loop.runUntil([&] { return session.use_count() == 1; }, std::chrono::seconds(10));
    }

    // The base URL's path is one the request must not keep: the stream is expected at /api/live-tv
    // directly under the host. The token is read from the fixture when the provider runs, so a
    // test can change it between calls, and the repository must not be used after the fixture is
    // gone.
    RemoteLiveTVRepository repository()
    {
        return RemoteLiveTVRepository(
            nullptr, decoder(), session, {},
            [base = server.baseURL()]() -> Task<VantrelNetwork::URL> { co_return VantrelNetwork::URL(base + "/ignored"); },
            [this]() -> Task<std::string> { co_return token; });
    }

    /// Drives the main loop until `count` clients went away, writing comments for the server to
    /// find out (a write is how it learns that a client is gone).
    bool clientsGone(std::size_t count)
    {
        // The predicate writes anew each time the loop evaluates it, because a single write may
        // still succeed after the client has left. The count covers all connections of the
        // endpoint so far, so a test's second stream waits for 2.
        return main.loop.runUntil(
            [&] {
                if (endpoint.clientsGone() >= count) {
                    return true;
                }
                endpoint.write(":\n");
                return false;
            },
            std::chrono::seconds(10));
    }

    /// The stream's events until it ends, and how it ended ("" for a normal end).
    std::pair<std::vector<std::string>, std::string> drain(const Architecture::AsyncStream<LiveTVSlotEvent>& stream)
    {
        // Events read before a failure are returned along with it. The handlers are tried in
        // order, with std::exception last to take whatever the specific ones did not. A network
        // error without a status code reads "status 0".
        std::vector<std::string> events;
        try {
            while (const std::optional<LiveTVSlotEvent> event = main.run(stream.next())) {
                events.push_back(event->event);
            }
        } catch (const VantrelNetwork::NetworkError& error) {
            return {events, "status " + std::to_string(error.statusCode().value_or(0))};
        } catch (const Architecture::AppError& error) {
            return {events, error.description()};
        } catch (const VantrelNetwork::URLError& error) {
            return {events, "url " + std::to_string(static_cast<int>(error.code()))};
        } catch (const std::exception& error) {
            return {events, error.what()};
        }
        return {events, ""};
    }
};

TEST_F(LiveTVSlotEventsTest, TheStreamSendsItsOwnRequestAndDeliversEventsUntilTheServerCloses)
{
    RemoteLiveTVRepository live = repository();
    endpoint.write("event: first\ndata: " + eventJSON("") + "\n\n");
    // The comment and its blank line must produce no event. The second event's data line is left
    // open here and is completed only by the next write.
    endpoint.write(": keep-alive\n\nevent: second\ndata: " + eventJSON(""));
    endpoint.write("\n\n");
    endpoint.close();
    const auto stream = main.run(live.streamSlotEvents(3));
    EXPECT_EQ(drain(stream), (std::pair<std::vector<std::string>, std::string>{{"first", "second"}, ""}));

    // Taken before the second stream is opened, as back() is the latest request the server
    // recorded.
    const Testing::RecordedRequest request = server.requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/live-tv/slots/3/events");
    EXPECT_EQ(request.header("Authorization"), "Bearer secret-token");
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_EQ(request.header("Cache-Control"), "no-cache");
    EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");

    // Nothing reconnects by itself; a new call opens a second connection.
    endpoint.write("data: " + eventJSON("again") + "\n\n");
    endpoint.close();
    EXPECT_EQ(drain(main.run(live.streamSlotEvents(3))).first, std::vector<std::string>{"again"});
    EXPECT_EQ(endpoint.connections(), 2u);
}

TEST_F(LiveTVSlotEventsTest, RefusalsAndMissingProvidersEndTheStreamWithTheirError)
{
    RemoteLiveTVRepository live = repository();
    for (const int status : {401, 404, 503}) {
        // The body would fail to decode if it were framed, so getting the status as the error
        // shows that the refusal is judged before the body.
        server.on("GET", "/api/live-tv/slots/4/events", ScriptedReply::withStatus(status, "data: {}\n\n"));
        // The stream is obtained before drain enters its try block. The call itself must therefore
        // succeed, and the refusal has to come out when the stream is read.
        EXPECT_EQ(drain(main.run(live.streamSlotEvents(4))).second, "status " + std::to_string(status));
    }

    // Counted before the two calls that lack a token or providers; the same count afterwards shows
    // that neither sent a request.
    const std::size_t sent = server.requests().size();
    token = "  ";
    EXPECT_EQ(drain(main.run(live.streamSlotEvents(3))).second, "Network error: Missing access token");
    RemoteLiveTVRepository unconfigured(nullptr, decoder(), session);
    EXPECT_EQ(drain(main.run(unconfigured.streamSlotEvents(3))).second,
              "Network error: Live TV slot event streaming is not configured.");
    EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(LiveTVSlotEventsTest, ALineWithoutEndOrAConsumerThatStopsReadingEndsTheStream)
{
    RemoteLiveTVRepository live = repository();
    endpoint.write("data: " + eventJSON("kept") + "\n\n");
    // 17 pieces of 64 KiB make 1,088 KiB without a line end, just past the 1 MiB a line may have.
    // The complete event written before them must still be delivered.
    for (int piece = 0; piece < 17; ++piece) {
        endpoint.write(std::string(64 * 1024, 'x'));
    }
    const auto [events, end] = drain(main.run(live.streamSlotEvents(3)));
    EXPECT_EQ(events, std::vector<std::string>{"kept"});
    EXPECT_EQ(end, "url " + std::to_string(static_cast<int>(VantrelNetwork::URLError::Code::dataLengthExceedsMaximum)));
    EXPECT_TRUE(clientsGone(1));

    // 1,100 events while nobody reads: the first 1,024 arrive, then the error.
    std::string burst;
    for (int index = 0; index < 1100; ++index) {
        burst += "data: " + eventJSON(std::to_string(index)) + "\n\n";
    }
    endpoint.write(burst);
    const auto stream = main.run(live.streamSlotEvents(3));
    // Has to come before the drain: this drives the loop while nothing reads the stream, so
    // undelivered events pile up. Reading first would make room and the limit might not be
    // reached.
    ASSERT_TRUE(clientsGone(2)); // the stream gave up and let its connection go
    const auto [read, ended] = drain(stream);
    ASSERT_EQ(read.size(), 1024u);
    // Events are named by their index, so "1023" as the last one shows that the oldest events were
    // kept and the later ones dropped.
    EXPECT_EQ(read.back(), "1023");
    EXPECT_EQ(ended, "Network error: Live TV slot events were not read in time");
}

TEST_F(LiveTVSlotEventsTest, AConsumerThatDropsTheStreamLetsTheConnectionGo)
{
    RemoteLiveTVRepository live = repository();
    endpoint.write("data: " + eventJSON("one") + "\n\n");
    {
        // The inner scope destroys the stream while the server still holds the connection open.
        // The test never closes the endpoint, so the client's leaving can only come from the drop.
        const auto stream = main.run(live.streamSlotEvents(3));
        EXPECT_EQ(main.run(stream.next())->event, "one");
    }
    EXPECT_TRUE(clientsGone(1));
    EXPECT_EQ(endpoint.connections(), 1u);
}

TEST_F(LiveTVSlotEventsTest, TheTokenReachesNoLogLineWhateverTheStreamMeets)
{
    auto lines = std::make_shared<AccountTesting::RecordingLogger>();
    const LiveTVSlotsUseCase slots(std::make_shared<RemoteLiveTVRepository>(repository()), lines);
    server.on("GET", "/api/live-tv/slots/5/events", ScriptedReply::withStatus(401, R"({"error":true,"reason":"x"})"));
    EXPECT_EQ(drain(main.run(slots.streamSlotEvents(5))).second, "status 401");
    // The token is placed in the payload itself, in an event that lacks its other members and so
    // fails to decode. A log line that quoted the data would show it.
    endpoint.write("data: {\"event\":\"secret-token\"}\n\n");
    endpoint.close();
    EXPECT_FALSE(drain(main.run(slots.streamSlotEvents(3))).second.empty());
    for (const std::string& line : lines->lines()) {
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
    }
    // Without any log line the loop above would pass without having checked anything.
    EXPECT_FALSE(lines->lines().empty());
}

TEST(LiveTVSlotEventsConnectionTest, AnOpenStreamNeverHoldsBackOrdinaryRequests)
{
    AccountTesting::LoopbackAPI api;
    Testing::EventStreamEndpoint endpoint{api.server, "/api/live-tv/slots/9/events"};
    CatalogTesting::MainLoop main;
    // Six reads of different slots answer only once all six have arrived at the server.
    struct Barrier {
        std::mutex mutex;
        std::condition_variable arrived;
        int count = 0;
    };
    auto barrier = std::make_shared<Barrier>();
    // All six handlers answer with this same slot, which is why the reads below expect number 1
    // whatever slot they asked for.
    const std::string slot = text(slotObject(1));
    for (int number = 1; number <= 6; ++number) {
        api.server.onHandler("GET", "/api/live-tv/slots/" + std::to_string(number), [barrier, slot](const auto&) {
            std::unique_lock lock(barrier->mutex);
            ++barrier->count;
            barrier->arrived.notify_all();
            // Waiting releases the mutex, so the other handlers can enter and count themselves. If
            // the client held some reads back, the count would stay below six, the wait would run
            // out after 10 seconds and the reads would get a 503.
            const bool all = barrier->arrived.wait_for(lock, std::chrono::seconds(10), [&] { return barrier->count >= 6; });
            return all ? ScriptedReply::json(slot) : ScriptedReply::withStatus(503);
        });
    }
    RemoteLiveTVRepository live(
        api.authenticatedClient(), decoder(), std::make_shared<CurlURLSession>(), {},
        [base = api.server.baseURL()]() -> Task<VantrelNetwork::URL> { co_return VantrelNetwork::URL(base); },
        []() -> Task<std::string> { co_return "stream-token"; });
    const auto stream = main.run(live.streamSlotEvents(9));
    // The stream must be connected before the reads start, or they could finish without ever
    // having run beside it.
    ASSERT_TRUE(main.loop.runUntil([&] { return endpoint.connections() == 1; }, std::chrono::seconds(10)));
    std::vector<Architecture::TaskHandle<LiveTVSlot>> reads;
    for (int number = 1; number <= 6; ++number) {
        // All six are started before the first is awaited. Awaiting them one at a time would leave
        // each alone at the barrier until its wait ran out.
        reads.push_back(Architecture::spawn(live.fetchSlot(number)));
    }
    for (auto& read : reads) {
        EXPECT_EQ(main.run(read.value()).slotNumber, 1);
    }
    endpoint.close();
    EXPECT_FALSE(main.run(stream.next()).has_value()); // the stream ends with its connection
}

} // namespace
} // namespace Vantrel
