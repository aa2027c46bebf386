// What the loopback stream proxy costs the player: a 50 MB body and a 2 MB segment fetched
// through the proxy beside libcurl fetching the same loopback URLs directly, in the same run,
// each on one kept-alive connection (the "first_byte_us" column is the mean time to the first
// byte of those fetches, and its ratio is printed at the end); and the time to the first body
// byte of the segment on a fresh connection each time.
// Goal: the proxy keeps at least 0.8x the direct throughput (time at most 1.25x).
#include "client/networking/StreamingAuthorizationURLProtocol.h"
#include "platform/streaming/LoopbackStreamProxy.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace Vantrel;
using VantrelNetwork::URL;

namespace {

using namespace std::chrono_literals;

constexpr std::size_t largeSize = 50 * 1024 * 1024;
constexpr std::size_t segmentSize = 2 * 1024 * 1024;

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

/// Mean time to the first byte of each whole fetch, by benchmark name.
std::map<std::string, double>& firstByteMeans()
{
    static std::map<std::string, double> means;
    return means;
}

void fetchWhole(benchmark::State& state, const char* name, const std::string& url, bool direct, std::size_t expected)
{
    double firstByteSum = 0;
    CURL* easy = curl_easy_init();
    curl_slist* fields = direct ? curl_slist_append(nullptr, "Authorization: Bearer bench-token") : nullptr;
    std::size_t received = 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, fields);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &countBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
    for (auto _ : state) {
        received = 0;
        if (curl_easy_perform(easy) != CURLE_OK || received != expected) {
            state.SkipWithError("transfer failed");
            break;
        }
        curl_off_t firstByte = 0;
        curl_easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
        firstByteSum += static_cast<double>(firstByte);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * expected));
    if (state.iterations() > 0) {
        const double mean = firstByteSum / static_cast<double>(state.iterations());
        state.counters["first_byte_us"] = mean;
        firstByteMeans()[name] = mean;
    }
    curl_easy_cleanup(easy);
    curl_slist_free_all(fields);
}

void fetchFirstByte(benchmark::State& state, const std::string& url, bool direct)
{
    CURL* easy = curl_easy_init();
    curl_slist* fields = direct ? curl_slist_append(nullptr, "Authorization: Bearer bench-token") : nullptr;
    bool arrived = false;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, fields);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &stopAtFirstByte);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &arrived);
    for (auto _ : state) {
        arrived = false;
        curl_easy_perform(easy); // ends with a write error at the first byte, by design
        if (!arrived) {
            state.SkipWithError("no body arrived");
            break;
        }
    }
    curl_easy_cleanup(easy);
    curl_slist_free_all(fields);
}

void BM_DirectLarge(benchmark::State& state)
{
    fetchWhole(state, "large, direct", setup().server.baseURL() + "/media/large.mp4", true, largeSize);
}
void BM_ProxyLarge(benchmark::State& state) { fetchWhole(state, "large, proxied", setup().proxied("/media/large.mp4"), false, largeSize); }
void BM_DirectSegment(benchmark::State& state)
{
    fetchWhole(state, "segment, direct", setup().server.baseURL() + "/media/seg.ts", true, segmentSize);
}
void BM_ProxySegment(benchmark::State& state) { fetchWhole(state, "segment, proxied", setup().proxied("/media/seg.ts"), false, segmentSize); }
void BM_DirectFirstByte(benchmark::State& state) { fetchFirstByte(state, setup().server.baseURL() + "/media/seg.ts", true); }
void BM_ProxyFirstByte(benchmark::State& state) { fetchFirstByte(state, setup().proxied("/media/seg.ts"), false); }

BENCHMARK(BM_DirectLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProxyLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectSegment)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProxySegment)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DirectFirstByte)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProxyFirstByte)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    payload();
    const int result = BenchSupport::runWithRatios(argc, argv,
                                                   {{"BM_ProxyLarge", "BM_DirectLarge", 1.25},
                                                    {"BM_ProxySegment", "BM_DirectSegment", 1.25},
                                                    {"BM_ProxyFirstByte", "BM_DirectFirstByte", 1.25}});
    auto& means = firstByteMeans();
    for (const auto& [proxied, direct] : {std::pair{"large, proxied", "large, direct"},
                                          std::pair{"segment, proxied", "segment, direct"}}) {
        if (means.contains(proxied) && means.contains(direct) && means[direct] > 0) {
            std::printf("first byte on a kept-alive connection, %s / %s: %.3fx\n", proxied, direct, means[proxied] / means[direct]);
        }
    }
    return result;
}
