// What request metrics cost: sequential small GETs over one kept-alive loopback connection
// through a client with the time-out interceptor, on an application session whose metrics
// delegate feeds every metric through the network telemetry policy and limiter (and logs its
// line to a console logger that writes nowhere), beside the same client on a session without
// any task observer, in the same run. Goal: at most 1.1x.
#include "architecture/logging/ConsoleLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/networking/ApplicationNetworkTelemetry.h"
#include "client/networking/ApplicationRequestTimeoutPolicy.h"
#include "client/networking/ApplicationURLSession.h"
#include "network/logging/Logger.h"
#include "network/request/GetRequest.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlApplicationURLSession.h"
#include "platform/CurlURLSession.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <mutex>
#include <thread>

using namespace VantrelNetwork;
using Architecture::Task;

namespace {

using namespace std::chrono_literals;

constexpr int requestsPerIteration = 100;

class Server {
public:
    Server()
    {
        server_.set_keep_alive_max_count(1'000'000);
        server_.set_keep_alive_timeout(60);
        server_.set_tcp_nodelay(true);
        server_.Get(R"(/api/movies/\d+)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"id":"42","title":"A title of some length"})", "application/json; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

Server& server()
{
    static Server* instance = new Server();
    return *instance;
}

struct FetchMovieRequest final : GetRequest {
    std::string path() const override { return "/api/movies/12345"; }
};

Task<void> sendSequentially(benchmark::State* state, URLSessionNetworkClient* client)
{
    for (auto _ : *state) {
        for (int i = 0; i < requestsPerIteration; ++i) {
            Data body = co_await client->send<Data>(FetchMovieRequest{}, JSONDecoder());
            benchmark::DoNotOptimize(body.bytes().data());
        }
    }
}

void run(benchmark::State& state, std::shared_ptr<URLSession> session)
{
    URLSessionNetworkClient client(URL(server().baseURL()), std::move(session),
                                   {std::make_shared<Vantrel::ApplicationRequestTimeoutInterceptor>()}, {},
                                   std::nullopt, std::make_shared<NullLogger>(), HTTPHeaders(), nullptr, "1");
    Architecture::blockingWait(sendSequentially(&state, &client));
    state.counters["per_request"] = benchmark::Counter(static_cast<double>(state.iterations() * requestsPerIteration),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void WithoutObserver(benchmark::State& state) { run(state, std::make_shared<Vantrel::CurlURLSession>()); }
BENCHMARK(WithoutObserver)->UseRealTime()->Unit(benchmark::kMillisecond);

void WithMetrics(benchmark::State& state)
{
    std::mutex mutex;
    Vantrel::ApplicationNetworkTelemetryLimiter limiter;
    std::int64_t submitted = 0;
    auto session = Vantrel::ApplicationURLSession::make(
        std::make_shared<Architecture::ConsoleLogger>([](const std::string&) {}), std::nullopt,
        [&](const Vantrel::ApplicationNetworkTaskMetric& metric) {
            if (auto event = Vantrel::ApplicationNetworkTelemetryPolicy::event(metric)) {
                std::lock_guard lock(mutex);
                submitted += limiter.shouldSubmit(*event, std::chrono::system_clock::now()) ? 1 : 0;
            }
        },
        [] { return std::optional<Vantrel::SessionTelemetryCorrelationContext>(); });
    run(state, session);
    session->invalidateAndCancel();
    benchmark::DoNotOptimize(submitted);
}
BENCHMARK(WithMetrics)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    server();
    Vantrel::ApplicationURLSession::installSessionMaker(Vantrel::CurlApplicationURLSession::maker());
    return BenchSupport::runWithRatios(argc, argv, {{"WithMetrics", "WithoutObserver", 1.1}});
}
