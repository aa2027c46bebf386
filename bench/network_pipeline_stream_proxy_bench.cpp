// What the loopback stream proxy costs the player: a 50 MB body and a 2 MB segment fetched
// through the proxy beside libcurl fetching the same loopback URLs directly, in the same run.
// The two fetches alternate (direct then proxied, proxied then direct, ...), each side on its
// own kept-alive connection, so both see the same state of the machine; the figures are
// medians over those pairs: the time of a whole fetch, its ratio within each pair, and the time
// to the first byte. A third pair measures the first byte of the segment on a fresh connection
// each time. Goal: the proxy keeps at least 0.8x the direct throughput.
//
// The upstream server stands for the media server, another machine: its threads run on a core
// of their own (the last one the process may use), the client and the proxy on the others.
// Sharing cores misleads here: a socket's data wakes its reader on the writer's core, so the
// proxy's thread would wait there, woken but not running, while the server went on writing
// the rest of the segment into its send buffer, a stall no remote server causes. Pass
// `--shared-cores` to run everything on the same cores anyway.
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "platform/streaming/LoopbackStreamProxy.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace Vantrel;
using VantrelNetwork::URL;

namespace {

using namespace std::chrono_literals;

constexpr std::size_t largeSize = 50 * 1024 * 1024;
constexpr std::size_t segmentSize = 2 * 1024 * 1024;

/// The core the upstream server's threads keep to themselves; none when cores are shared.
std::optional<int> serverCore;

/// Keeps the calling thread, and the threads it starts from now on, on `cores`.
void keepTo(const cpu_set_t& cores) { pthread_setaffinity_np(pthread_self(), sizeof cores, &cores); }

/// Gives the last usable core to the server and the rest to the calling (main) thread; with a
/// single core there is nothing to split. Runs before any thread starts.
void splitCores()
{
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof usable, &usable) != 0 || CPU_COUNT(&usable) < 2) {
        return;
    }
    int last = 0;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &usable)) {
            last = core;
        }
    }
    serverCore = last;
    CPU_CLR(last, &usable);
    keepTo(usable);
}

const std::string& payload()
{
    static const std::string bytes = [] {
        std::string text(largeSize, '\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char>(i * 131 + 7);
        }
        return text;
    }();
    return bytes;
}

/// The upstream server: both media files, for requests with the token.
class Server {
public:
    Server()
    {
        server_.set_keep_alive_max_count(1'000'000);
        server_.set_keep_alive_timeout(60);
        server_.set_tcp_nodelay(true);
        const auto serve = [](std::size_t size) {
            return [size](const httplib::Request& request, httplib::Response& res) {
                if (request.get_header_value("Authorization") != "Bearer bench-token") {
                    res.status = 401;
                    return;
                }
                res.set_content_provider(size, "video/mp2t",
                                         [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                             return sink.write(payload().data() + offset,
                                                               std::min<std::size_t>(length, 256 * 1024));
                                         });
            };
        };
        server_.Get("/media/large.mp4", serve(largeSize));
        server_.Get("/media/seg.ts", serve(segmentSize));
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] {
            if (serverCore) {
                cpu_set_t own;
                CPU_ZERO(&own);
                CPU_SET(*serverCore, &own);
                keepTo(own); // before the server starts its worker threads, which inherit it
            }
            server_.listen_after_bind();
        });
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

struct Setup {
    Setup()
    {
        proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store());
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
        StreamingAuthorizationURLProtocol::configure("bench-token", URL(server.baseURL()), {"/media"});
    }
    std::string proxied(const std::string& path) const
    {
        return StreamingAuthorizationURLProtocol::playerURL(URL(server.baseURL() + path))->absoluteString();
    }

    Server server;
    std::shared_ptr<LoopbackStreamProxy> proxy;
};

Setup& setup()
{
    static auto* shared = new Setup();
    return *shared;
}

size_t countBytes(char*, size_t size, size_t count, void* user)
{
    *static_cast<std::size_t*>(user) += size * count;
    return size * count;
}

size_t stopAtFirstByte(char*, size_t, size_t, void* user)
{
    *static_cast<bool*>(user) = true;
    return 0; // ends the transfer
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

/// One side of a pair: a libcurl handle (and so a connection) of its own.
class Fetcher {
public:
    Fetcher(const std::string& url, bool direct, bool wholeBody)
        : fields_(direct ? curl_slist_append(nullptr, "Authorization: Bearer bench-token") : nullptr)
    {
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, fields_);
        if (wholeBody) {
            curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &countBytes);
            curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &received_);
        } else {
            curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &stopAtFirstByte);
            curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &arrived_);
        }
    }
    ~Fetcher()
    {
        curl_easy_cleanup(easy_);
        curl_slist_free_all(fields_);
    }
    Fetcher(const Fetcher&) = delete;
    Fetcher& operator=(const Fetcher&) = delete;

    /// The whole body; false when it did not arrive complete.
    bool fetch(std::size_t expected)
    {
        received_ = 0;
        const auto start = std::chrono::steady_clock::now();
        const bool complete = curl_easy_perform(easy_) == CURLE_OK && received_ == expected;
        total.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        curl_off_t firstByte = 0;
        curl_easy_getinfo(easy_, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
        this->firstByte.push_back(static_cast<double>(firstByte));
        return complete;
    }

    /// Up to the first body byte, then the connection is dropped; false when none arrived.
    bool fetchFirstByte()
    {
        arrived_ = false;
        const auto start = std::chrono::steady_clock::now();
        curl_easy_perform(easy_); // ends with a write error at the first byte, by design
        firstByte.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        return arrived_;
    }

    std::vector<double> total;     // microseconds per fetch
    std::vector<double> firstByte; // microseconds per fetch

private:
    CURL* easy_ = curl_easy_init();
    curl_slist* fields_;
    std::size_t received_ = 0;
    bool arrived_ = false;
};

/// The per-pair ratios proxied / direct of one measure.
std::vector<double> pairRatios(const std::vector<double>& proxied, const std::vector<double>& direct)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(proxied.size(), direct.size()); ++i) {
        if (direct[i] > 0) {
            ratios.push_back(proxied[i] / direct[i]);
        }
    }
    return ratios;
}

/// Summary lines printed after the table, by case.
std::map<std::string, std::string>& summaries()
{
    static std::map<std::string, std::string> lines;
    return lines;
}

/// Pairs of whole fetches, alternating which side goes first.
void comparePairs(benchmark::State& state, const char* name, const std::string& path, std::size_t expected)
{
    Fetcher direct(setup().server.baseURL() + path, true, true);
    Fetcher proxied(setup().proxied(path), false, true);
    // Connections opened (and the proxy's upstream pool warmed) before measuring.
    if (!direct.fetch(expected) || !proxied.fetch(expected)) {
        state.SkipWithError("transfer failed");
        return;
    }
    direct.total.clear(), direct.firstByte.clear(), proxied.total.clear(), proxied.firstByte.clear();
    bool proxiedFirst = false;
    for (auto _ : state) {
        Fetcher& first = proxiedFirst ? proxied : direct;
        Fetcher& second = proxiedFirst ? direct : proxied;
        if (!first.fetch(expected) || !second.fetch(expected)) {
            state.SkipWithError("transfer failed");
            return;
        }
        proxiedFirst = !proxiedFirst;
    }
    const double timeRatio = median(pairRatios(proxied.total, direct.total));
    const double firstByteRatio = median(pairRatios(proxied.firstByte, direct.firstByte));
    state.counters["direct_us"] = median(direct.total);
    state.counters["proxied_us"] = median(proxied.total);
    state.counters["time_ratio"] = timeRatio;
    state.counters["direct_first_byte_us"] = median(direct.firstByte);
    state.counters["proxied_first_byte_us"] = median(proxied.firstByte);
    state.counters["first_byte_ratio"] = firstByteRatio;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * expected));
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s: proxied throughput / direct %.3fx (goal: at least 0.8x); time %.0f us / %.0f us; "
                  "first byte on a kept-alive connection, proxied / direct %.2fx (%.0f us / %.0f us); %lld pairs",
                  name, timeRatio > 0 ? 1 / timeRatio : 0.0, median(proxied.total), median(direct.total), firstByteRatio,
                  median(proxied.firstByte), median(direct.firstByte), static_cast<long long>(state.iterations()));
    summaries()[name] = line;
}

/// Pairs of first bytes, each on a fresh connection.
void compareFirstBytes(benchmark::State& state, const char* name, const std::string& path)
{
    Fetcher direct(setup().server.baseURL() + path, true, false);
    Fetcher proxied(setup().proxied(path), false, false);
    bool proxiedFirst = false;
    for (auto _ : state) {
        Fetcher& first = proxiedFirst ? proxied : direct;
        Fetcher& second = proxiedFirst ? direct : proxied;
        if (!first.fetchFirstByte() || !second.fetchFirstByte()) {
            state.SkipWithError("no body arrived");
            return;
        }
        proxiedFirst = !proxiedFirst;
    }
    const double ratio = median(pairRatios(proxied.firstByte, direct.firstByte));
    state.counters["direct_first_byte_us"] = median(direct.firstByte);
    state.counters["proxied_first_byte_us"] = median(proxied.firstByte);
    state.counters["first_byte_ratio"] = ratio;
    char line[256];
    std::snprintf(line, sizeof line, "%s: first byte, proxied / direct %.2fx (%.0f us / %.0f us); %lld pairs",
                  name, ratio, median(proxied.firstByte), median(direct.firstByte), static_cast<long long>(state.iterations()));
    summaries()[name] = line;
}

void BM_Large(benchmark::State& state) { comparePairs(state, "50 MB body", "/media/large.mp4", largeSize); }
void BM_Segment(benchmark::State& state) { comparePairs(state, "2 MB segment", "/media/seg.ts", segmentSize); }
void BM_SegmentFirstByte(benchmark::State& state) { compareFirstBytes(state, "2 MB segment, fresh connection", "/media/seg.ts"); }

// One run each, long enough for many pairs; the medians take care of the outliers.
BENCHMARK(BM_Large)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);
BENCHMARK(BM_Segment)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_SegmentFirstByte)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    payload();
    const auto shared = std::find(argv + 1, argv + argc, std::string_view("--shared-cores"));
    if (shared == argv + argc) {
        splitCores();
    } else {
        std::rotate(shared, shared + 1, argv + argc);
        --argc;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (serverCore) {
        std::printf("Upstream server on core %d of its own; client and proxy on the others.\n", *serverCore);
    } else {
        std::printf("Upstream server, client and proxy on the same cores.\n");
    }
    for (const auto& [name, line] : summaries()) {
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
