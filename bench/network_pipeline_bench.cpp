// What the send pipeline adds to a request: sequential small GETs over one kept-alive loopback
// connection, through the whole client (bearer token and logging interceptors, the in-flight
// coalescer, a retry policy, JSON decoding into a struct) beside bare libcurl requests on one
// reused easy handle, against the same server in the same run. Goal: at most 1.15x bare libcurl.
//
// Large reads: a 50 MB GET read as raw bytes through the coalescer and without it (goal: within
// 5 %), and five coalesced readers of that body at once, with the peak of heap memory they add
// reported in bodies (goal: about one).
#include "architecture/runtime/BlockingWait.h"
#include "network/auth/AuthTokenInterceptor.h"
#include "network/auth/AuthTokenRefreshCoordinator.h"
#include "network/logging/LoggingInterceptor.h"
#include "network/request/GetRequest.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlURLSession.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace VantrelNetwork;
using Architecture::Task;

namespace {

using namespace std::chrono_literals;

/// Requests per benchmark iteration, so that starting and joining the measuring task costs
/// next to nothing per request.
constexpr int requestsPerIteration = 100;

constexpr const char* titleJSON =
    R"({"id":"title-42","title":"A title of some length","media_type":"movie","vote_average":7.4,"runtime_minutes":118,"is_favorite":false})";

struct Title {
    std::string id;
    std::string title;
    std::string mediaType;
    std::optional<double> voteAverage;
    std::optional<int> runtimeMinutes;
    bool isFavorite = false;

    static Title decode(const JsonReader& r)
    {
        return Title{r.decode<std::string>("id"),        r.decode<std::string>("title"),
                     r.decode<std::string>("mediaType"), r.decodeIfPresent<double>("voteAverage"),
                     r.decodeIfPresent<int>("runtimeMinutes"), r.decode<bool>("isFavorite")};
    }
};

/// Adds the "per_request" column: real time per request.
void reportTimePerRequest(benchmark::State& state)
{
    state.counters["per_request"] = benchmark::Counter(static_cast<double>(state.iterations() * requestsPerIteration),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr std::size_t largeBodySize = 50'000'000;

/// The server's large answer: made once, before anything is measured.
const std::string& largeBody()
{
    static const std::string* body = new std::string(largeBodySize, 'v');
    return *body;
}

/// The loopback server both clients talk to: one small JSON object for every GET, and a large
/// body of raw bytes.
class Server {
public:
    Server()
    {
        server_.set_keep_alive_max_count(1'000'000);
        server_.set_keep_alive_timeout(60);
        // Head and body go out in separate writes: without this, Nagle and delayed ACKs add 40 ms.
        server_.set_tcp_nodelay(true);
        server_.Get("/api/titles/42", [](const httplib::Request&, httplib::Response& res) {
            // The server library compresses a bare "application/json" at brotli's slowest
            // setting (about 0.6 ms per answer), which would swamp what is measured here.
            res.set_content(titleJSON, "application/json; charset=utf-8");
        });
        // Streamed from the one copy (the server runs in this process: a copy per answer would
        // count in the readers' heap figure), in a type the server library does not compress.
        server_.Get("/api/blob", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(largeBodySize, "application/octet-stream",
                                     [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         const std::size_t chunk = std::min<std::size_t>(length, 1 << 20);
                                         return sink.write(largeBody().data() + offset, chunk);
                                     });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~Server()
    {
        server_.stop();
        thread_.join();
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

Server& server()
{
    static Server* instance = new Server(); // lives for the whole program, like the process-wide objects
    return *instance;
}

// --- Reference: libcurl alone, one easy handle reused for every request.

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

/// Runs `work` as a task on the pool.
Task<void> onPool(std::function<void()> work)
{
    work();
    co_return;
}

void BareLibcurl(benchmark::State& state)
{
    const std::string url = server().baseURL() + "/api/titles/42";
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: application/json");
    headers = curl_slist_append(headers, "Authorization: Bearer bench-access-token");
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The same request on the wire as the transport's, which accepts every encoding.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    // On a thread of the pool, as the client's requests are: the same kind of thread, placed
    // among the same others.
    Architecture::blockingWait(onPool([&] {
        for (auto _ : state) {
            for (int i = 0; i < requestsPerIteration; ++i) {
                body.clear();
                if (curl_easy_perform(easy) != CURLE_OK) {
                    state.SkipWithError("transfer failed");
                    break;
                }
                benchmark::DoNotOptimize(body.data());
            }
        }
    }));
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    reportTimePerRequest(state);
}
BENCHMARK(BareLibcurl)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- The libcurl transport alone: what the pipeline builds on.

Task<void> transferSequentially(benchmark::State* state, Vantrel::CurlURLSession* session, URLRequest request)
{
    for (auto _ : *state) {
        for (int i = 0; i < requestsPerIteration; ++i) {
            TransportResponse answer = co_await session->data(request);
            benchmark::DoNotOptimize(answer.data.bytes().data());
        }
    }
}

void Transport(benchmark::State& state)
{
    Vantrel::CurlURLSession session;
    URLRequest request(URL(server().baseURL() + "/api/titles/42"));
    request.setHTTPMethod("GET");
    request.setAllHTTPHeaderFields(
        HTTPHeaders{{"Accept", "application/json"}, {"Authorization", "Bearer bench-access-token"}});
    Architecture::blockingWait(transferSequentially(&state, &session, request));
    reportTimePerRequest(state);
}
BENCHMARK(Transport)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- The whole pipeline.

using RequestCredential = AuthTokenInterceptor::RequestCredential;
using RefreshCredential = AuthTokenInterceptor::RefreshCredential;
using RefreshResult = AuthTokenInterceptor::RefreshResult;

struct FetchTitleRequest final : GetRequest {
    std::string path() const override { return "/api/titles/42"; }
    std::optional<HTTPHeaders> headers() const override { return HTTPHeaders{{"Accept", "application/json"}}; }
};

/// The signed-in application's token interceptor; the refresh is configured but never needed.
std::shared_ptr<AuthTokenInterceptor> bearerTokenInterceptor()
{
    AuthTokenInterceptor::RefreshConfiguration refresh(
        []() -> Task<RefreshCredential> { co_return RefreshCredential{"bench-access-token", "bench-refresh-token", "user-1", false}; },
        [](const URL& base, const std::string&) { return URLRequest(URL(base.absoluteString() + "/api/users/refresh")); },
        [](const Data&, const HTTPURLResponse&) { return RefreshResult{}; },
        [](const RefreshResult&, const RefreshCredential&) -> Task<void> { co_return; },
        [](const std::exception_ptr&, const std::optional<RefreshCredential>&) -> Task<void> { co_return; },
        [](const RefreshCredential&) -> Task<bool> { co_return true; },
        [](const RefreshCredential&) -> Task<bool> { co_return true; });
    return std::make_shared<AuthTokenInterceptor>(
        "Authorization", "X-Vantrel-Expected-User-ID",
        [](const std::optional<std::string>&) -> Task<RequestCredential> {
            co_return RequestCredential{"Bearer bench-access-token",
                                        RefreshCredential{"bench-access-token", "bench-refresh-token", "user-1", false}};
        },
        AuthTokenRefreshCoordinator::make(std::move(refresh)));
}

Task<void> sendSequentially(benchmark::State* state, URLSessionNetworkClient* client)
{
    const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase);
    for (auto _ : *state) {
        for (int i = 0; i < requestsPerIteration; ++i) {
            Title title = co_await client->send<Title>(FetchTitleRequest{}, decoder);
            benchmark::DoNotOptimize(title.id.data());
        }
    }
}

void runPipeline(benchmark::State& state, std::shared_ptr<InFlightRequestCoalescer> coalescer)
{
    auto logging = std::make_shared<LoggingInterceptor>(std::make_shared<NullLogger>());
    URLSessionNetworkClient client(URL(server().baseURL()), std::make_shared<Vantrel::CurlURLSession>(),
                                   {bearerTokenInterceptor(), logging}, {logging}, RetryPolicy(2, 200ms, 30s, 0.2),
                                   std::make_shared<NullLogger>(), HTTPHeaders(), std::move(coalescer), "vantrel-api-v1");
    Architecture::blockingWait(sendSequentially(&state, &client));
    reportTimePerRequest(state);
}

void Pipeline(benchmark::State& state) { runPipeline(state, InFlightRequestCoalescer::make()); }
BENCHMARK(Pipeline)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same without the coalescer, whose shared transfer runs as a task of its own.
void PipelineWithoutCoalescer(benchmark::State& state) { runPipeline(state, nullptr); }
BENCHMARK(PipelineWithoutCoalescer)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- The pipeline's own cost: the same requests over a session that answers at once from
// memory, so that only the client's work is measured (no socket, no server).

class MemorySession final : public URLSession {
public:
    Task<TransportResponse> data(const URLRequest& request) override
    {
        co_return TransportResponse{Data(std::string(titleJSON)),
                                    std::make_shared<const HTTPURLResponse>(request.url(), 200, HTTPHeaders{
                                        {"Content-Type", "application/json; charset=utf-8"}})};
    }
};

void runPipelineInMemory(benchmark::State& state, std::shared_ptr<InFlightRequestCoalescer> coalescer)
{
    auto logging = std::make_shared<LoggingInterceptor>(std::make_shared<NullLogger>());
    URLSessionNetworkClient client(URL("http://127.0.0.1:1"), std::make_shared<MemorySession>(),
                                   {bearerTokenInterceptor(), logging}, {logging}, RetryPolicy(2, 200ms, 30s, 0.2),
                                   std::make_shared<NullLogger>(), HTTPHeaders(), std::move(coalescer), "vantrel-api-v1");
    Architecture::blockingWait(sendSequentially(&state, &client));
    reportTimePerRequest(state);
}

void PipelineInMemory(benchmark::State& state) { runPipelineInMemory(state, InFlightRequestCoalescer::make()); }
BENCHMARK(PipelineInMemory)->UseRealTime()->Unit(benchmark::kMillisecond);

void PipelineInMemoryWithoutCoalescer(benchmark::State& state) { runPipelineInMemory(state, nullptr); }
BENCHMARK(PipelineInMemoryWithoutCoalescer)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- Large reads.

struct FetchBlobRequest final : GetRequest {
    std::string path() const override { return "/api/blob"; }
};

URLSessionNetworkClient largeReadClient(std::shared_ptr<InFlightRequestCoalescer> coalescer)
{
    return URLSessionNetworkClient(URL(server().baseURL()), std::make_shared<Vantrel::CurlURLSession>(), {}, {},
                                   RetryPolicy(2, 200ms, 30s, 0.2), std::make_shared<NullLogger>(), HTTPHeaders(),
                                   std::move(coalescer), "vantrel-api-v1");
}

Task<void> readLargeSequentially(benchmark::State* state, URLSessionNetworkClient* client)
{
    for (auto _ : *state) {
        Data body = co_await client->send<Data>(FetchBlobRequest{}, JSONDecoder());
        if (body.size() != largeBodySize) {
            state->SkipWithError("short body");
        }
    }
}

void LargeRead(benchmark::State& state)
{
    URLSessionNetworkClient client = largeReadClient(nullptr);
    Architecture::blockingWait(readLargeSequentially(&state, &client));
}
BENCHMARK(LargeRead)->UseRealTime()->Unit(benchmark::kMillisecond);

void LargeReadCoalesced(benchmark::State& state)
{
    URLSessionNetworkClient client = largeReadClient(InFlightRequestCoalescer::make());
    Architecture::blockingWait(readLargeSequentially(&state, &client));
}
BENCHMARK(LargeReadCoalesced)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

// Heap accounting for the readers' peak: every allocation of the program passes here.
namespace HeapFigures {
std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};

void* allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) {
        throw std::bad_alloc();
    }
    const std::int64_t now = live.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                             static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
    return p;
}
void release(void* p) noexcept
{
    if (p) {
        live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
        std::free(p);
    }
}
} // namespace HeapFigures

void* operator new(std::size_t size) { return HeapFigures::allocate(size); }
void* operator new[](std::size_t size) { return HeapFigures::allocate(size); }
void operator delete(void* p) noexcept { HeapFigures::release(p); }
void operator delete[](void* p) noexcept { HeapFigures::release(p); }
void operator delete(void* p, std::size_t) noexcept { HeapFigures::release(p); }
void operator delete[](void* p, std::size_t) noexcept { HeapFigures::release(p); }

namespace {

Task<Data> readLarge(URLSessionNetworkClient* client) { co_return co_await client->send<Data>(FetchBlobRequest{}, JSONDecoder()); }

/// Five readers of the same large body at once, through one coalescer; each keeps its body until
/// all have theirs. "peak_bodies": the most heap the readers added at any moment, in bodies.
void FiveCoalescedLargeReaders(benchmark::State& state)
{
    URLSessionNetworkClient client = largeReadClient(InFlightRequestCoalescer::make());
    double worst = 0;
    for (auto _ : state) {
        const std::int64_t before = HeapFigures::live.load();
        HeapFigures::peak.store(before);
        std::vector<Architecture::TaskHandle<Data>> readers;
        for (int i = 0; i < 5; ++i) {
            readers.push_back(Architecture::spawnDetached(readLarge(&client)));
        }
        std::vector<Data> bodies;
        for (auto& reader : readers) {
            bodies.push_back(Architecture::blockingWait(reader.value()));
        }
        worst = std::max(worst, static_cast<double>(HeapFigures::peak.load() - before) / largeBodySize);
        benchmark::DoNotOptimize(bodies.data());
    }
    state.counters["peak_bodies"] = worst;
}
BENCHMARK(FiveCoalescedLargeReaders)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    largeBody();
    server();
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"Pipeline", "BareLibcurl", 1.15},
                                        {"PipelineWithoutCoalescer", "BareLibcurl", 1.15},
                                        {"Transport", "BareLibcurl", 1.15},
                                        {"LargeReadCoalesced", "LargeRead", 1.05}});
}
