// A slot's event stream at volume: 10,000 events of 2 KiB each over loopback, through
// `RemoteLiveTVRepository::streamSlotEvents` (libcurl's thread queuing the bytes, the main
// executor framing, decoding and delivering each event) to a consumer on the main executor,
// against libcurl reading the same bytes, splitting them into lines and parsing each event's
// data line with Boost.JSON (`BareCurlReadAndParse`: the same work less the stream's own
// layers); `BareCurlLines`, libcurl splitting lines with nothing else, is a second line. The
// figure is the CPU time the client side spends: the process's CPU time less what the server's
// thread spent writing the body (both sides get the same body from the same server). Goal: at
// most 1.5x of the read and parse.
//
// `SlotEventFramingInMemory` is the floor under the stream: the same bytes, in the same 16 KiB
// pieces, framed and decoded on one thread with no network, no hand-off and no consumer. Below
// it, `SlotEventDecodeInMemory` decodes each event's JSON with no framing, and
// `SlotEventJsonParseOnly` only parses it (Boost.JSON into an arena), each beside the same bare
// read.

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/data/remote/LiveTVSlotEventStream.h"
#include "client/data/remote/RemoteLiveTVRepository.h"
#include "platform/CurlURLSession.h"
#include "driven_main_loop.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/parser.hpp>
#include <curl/curl.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Architecture::Task;

constexpr int eventCount = 10'000;
constexpr std::size_t eventBytes = 2048;
constexpr const char* eventsPath = "/api/live-tv/slots/3/events";

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// One event as the server frames it: "event", one "data" line of the slot event's JSON, a
/// blank line; `eventBytes` in all (the trigger text pads it).
std::string framedEvent(int index)
{
    const std::string head = R"(event: slot.updated)"
                             "\n"
                             R"(data: {"event":"","slot_number":3,"emitted_at":1700000000,"state":{)"
                             R"("id":"00000000-0000-0000-0000-0000000005A1","slot_number":3,"state":"playing",)"
                             R"("viewer_count":2,"has_controller":true,"current_user_is_viewer":true,)"
                             R"("current_user_is_controller":false,"playback_retry_advice":{"action":"poll_slot_state",)"
                             R"("retry_after_seconds":5,"should_rejoin_slot":false,"should_poll_slot_state":true,)"
                             R"("message":"Wait"}},"trigger":")" +
                             std::to_string(index) + " ";
    const std::string tail = "\"}\n\n";
    return head + std::string(eventBytes - head.size() - tail.size(), 'x') + tail;
}

/// Serves the 10,000 events, in pieces of 16 KiB, and counts the CPU time its thread spends.
class SlotEventsServer {
public:
    SlotEventsServer()
    {
        for (int index = 0; index < eventCount; ++index) {
            body_ += framedEvent(index);
        }
        server_.set_tcp_nodelay(true);
        server_.Get(eventsPath, [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body_.size(), "text/event-stream",
                                     [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         const double started = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                                         const bool written =
                                             sink.write(body_.data() + offset, std::min<std::size_t>(length, 16 * 1024));
                                         serverSeconds_ += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - started;
                                         return written;
                                     });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static SlotEventsServer& shared()
    {
        static auto* instance = new SlotEventsServer();
        return *instance;
    }

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::size_t bodySize() const { return body_.size(); }
    const std::string& body() const { return body_; }
    double serverSeconds() const { return serverSeconds_.load(); }

private:
    std::string body_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<double> serverSeconds_{0};
};


/// Times one iteration as the client's CPU time (the process's less the server thread's).
template <class Body>
void timeClientCPU(benchmark::State& state, Body&& body)
{
    SlotEventsServer& server = SlotEventsServer::shared();
    for (auto _ : state) {
        const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double serverBefore = server.serverSeconds();
        body();
        const double spent = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process - (server.serverSeconds() - serverBefore);
        state.SetIterationTime(spent);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * server.bodySize()));
}

Task<int> consumeSlotEvents(Vantrel::RemoteLiveTVRepository& repository)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const Architecture::AsyncStream<Vantrel::LiveTVSlotEvent> stream = co_await repository.streamSlotEvents(3);
    int events = 0;
    while (const std::optional<Vantrel::LiveTVSlotEvent> event = co_await stream.next()) {
        benchmark::DoNotOptimize(event->slotNumber);
        ++events;
    }
    co_return events;
}

void SlotEventStream(benchmark::State& state)
{
    BenchSupport::drivenMainLoop();
    auto session = std::make_shared<Vantrel::CurlURLSession>();
    Vantrel::RemoteLiveTVRepository repository(
        nullptr,
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase),
        session, {},
        [base = SlotEventsServer::shared().baseURL()]() -> Task<VantrelNetwork::URL> { co_return VantrelNetwork::URL(base); },
        []() -> Task<std::string> { co_return "bench-token"; });
    timeClientCPU(state, [&] {
        if (Architecture::blockingWait(consumeSlotEvents(repository)) != eventCount) {
            throw std::runtime_error("the stream did not deliver every event");
        }
    });
}
BENCHMARK(SlotEventStream)->UseManualTime()->Unit(benchmark::kMillisecond);

void SlotEventFramingInMemory(benchmark::State& state)
{
    const std::string& body = SlotEventsServer::shared().body();
    const auto decoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    timeClientCPU(state, [&] {
        Vantrel::SlotEventStreamFramer framer(decoder);
        int events = 0;
        const Vantrel::SlotEventStreamFramer::Deliver deliver = [&events](Vantrel::LiveTVSlotEvent&& event) {
            benchmark::DoNotOptimize(event.slotNumber);
            ++events;
        };
        for (std::size_t at = 0; at < body.size(); at += 16 * 1024) {
            framer.feed(std::string_view(body).substr(at, 16 * 1024), deliver);
        }
        framer.finish(deliver);
        if (events != eventCount) {
            throw std::runtime_error("the framer did not deliver every event");
        }
    });
}
BENCHMARK(SlotEventFramingInMemory)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Each event's JSON as its data line holds it, without the framing.
const std::vector<std::string>& eventTexts()
{
    static const auto* texts = [] {
        auto* list = new std::vector<std::string>();
        for (int index = 0; index < eventCount; ++index) {
            const std::string event = framedEvent(index);
            const std::size_t start = event.find("data: ") + 6;
            list->push_back(event.substr(start, event.find('\n', start) - start));
        }
        return list;
    }();
    return *texts;
}

/// The decode alone: each event's JSON read by the stream's decoder, with no framing.
void SlotEventDecodeInMemory(benchmark::State& state)
{
    const std::vector<std::string>& texts = eventTexts();
    VantrelNetwork::JsonStreamDecoder decoder(
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase));
    timeClientCPU(state, [&] {
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(decoder.decode<Vantrel::LiveTVSlotEvent>(text).slotNumber);
        }
    });
}
BENCHMARK(SlotEventDecodeInMemory)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Parsing alone: each event's JSON parsed by Boost.JSON into an arena on the stack.
void SlotEventJsonParseOnly(benchmark::State& state)
{
    const std::vector<std::string>& texts = eventTexts();
    timeClientCPU(state, [&] {
        alignas(std::max_align_t) unsigned char buffer[16 * 1024];
        for (const std::string& text : texts) {
            boost::json::monotonic_resource resource(buffer, sizeof buffer);
            benchmark::DoNotOptimize(boost::json::parse(text, &resource));
        }
    });
}
BENCHMARK(SlotEventJsonParseOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

/// libcurl alone: the same GET, its bytes split into lines, the lines counted.
struct BareLines {
    std::string partial;
    int lines = 0;
};

std::size_t splitBareLines(char* data, std::size_t size, std::size_t count, void* context)
{
    auto* split = static_cast<BareLines*>(context);
    std::string_view bytes(data, size * count);
    for (std::size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n')) {
        split->partial.append(bytes.substr(0, end));
        benchmark::DoNotOptimize(split->partial.data());
        split->partial.clear();
        ++split->lines;
        bytes.remove_prefix(end + 1);
    }
    split->partial.append(bytes);
    return size * count;
}

void BareCurlLines(benchmark::State& state)
{
    CURL* easy = curl_easy_init();
    const std::string url = SlotEventsServer::shared().baseURL() + eventsPath;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/event-stream");
    headers = curl_slist_append(headers, "Authorization: Bearer bench-token");
    timeClientCPU(state, [&] {
        BareLines split;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, splitBareLines);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &split);
        if (curl_easy_perform(easy) != CURLE_OK || split.lines != 3 * eventCount) {
            throw std::runtime_error("the bare read failed");
        }
    });
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}
BENCHMARK(BareCurlLines)->UseManualTime()->Unit(benchmark::kMillisecond);

/// libcurl and Boost.JSON: the same GET, its bytes split into lines, each event's data line
/// parsed (one parser kept, its values in an arena on the stack), the events counted. The work
/// the stream does less its own layers: the framing rules, the typed decode, the hand-off and
/// the consumer.
struct BareEvents {
    std::string partial;
    boost::json::parser parser;
    int events = 0;
    bool failed = false;

    void line(std::string_view text)
    {
        if (!text.starts_with("data: ")) {
            return;
        }
        text.remove_prefix(6);
        alignas(std::max_align_t) unsigned char buffer[16 * 1024];
        boost::json::monotonic_resource resource(buffer, sizeof buffer);
        parser.reset(&resource);
        boost::system::error_code error;
        parser.write(text.data(), text.size(), error);
        if (error) {
            failed = true;
            return;
        }
        const boost::json::value value = parser.release();
        benchmark::DoNotOptimize(value);
        ++events;
    }
};

std::size_t parseBareEvents(char* data, std::size_t size, std::size_t count, void* context)
{
    auto* split = static_cast<BareEvents*>(context);
    std::string_view bytes(data, size * count);
    for (const void* found = std::memchr(bytes.data(), '\n', bytes.size()); found;
         found = std::memchr(bytes.data(), '\n', bytes.size())) {
        const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        if (split->partial.empty()) {
            split->line(bytes.substr(0, end));
        } else {
            split->partial.append(bytes.substr(0, end));
            split->line(split->partial);
            split->partial.clear();
        }
        bytes.remove_prefix(end + 1);
    }
    split->partial.append(bytes);
    return size * count;
}

void BareCurlReadAndParse(benchmark::State& state)
{
    CURL* easy = curl_easy_init();
    const std::string url = SlotEventsServer::shared().baseURL() + eventsPath;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/event-stream");
    headers = curl_slist_append(headers, "Authorization: Bearer bench-token");
    BareEvents parsed;
    timeClientCPU(state, [&] {
        parsed.partial.clear();
        parsed.events = 0;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, parseBareEvents);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &parsed);
        if (curl_easy_perform(easy) != CURLE_OK || parsed.failed || parsed.events != eventCount) {
            throw std::runtime_error("the bare read and parse failed");
        }
    });
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}
BENCHMARK(BareCurlReadAndParse)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    SlotEventsServer::shared();
    return BenchSupport::runWithRatios(argc, argv, {{"SlotEventStream", "BareCurlReadAndParse", 1.5},
                                                 {"SlotEventStream", "BareCurlLines", std::nullopt},
                                                 {"SlotEventFramingInMemory", "BareCurlLines", std::nullopt},
                                                 {"SlotEventDecodeInMemory", "BareCurlLines", std::nullopt},
                                                 {"SlotEventJsonParseOnly", "BareCurlLines", std::nullopt}});
}
