// What request metrics cost: sequential small GETs over one kept-alive loopback connection
// through a client with the time-out interceptor, on an application session whose metrics
// delegate feeds every metric through the network telemetry policy and limiter (and logs its
// line to a console logger that writes nowhere), beside the same client on a session without
// any task observer, in the same run. Goal: at most 1.1x. Also what the delegate's callbacks
// cost one task on their own (no transfer, a logger that keeps nothing).
#include "architecture/logging/ConsoleLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/networking/ApplicationNetworkTelemetry.h"
#include "client/networking/ApplicationRequestTimeoutPolicy.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/networking/ApplicationURLSessionDelegate.h"
#include "network/logging/Logger.h"
#include "network/request/GetRequest.h"
#include "network/session/URLSessionTask.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlApplicationURLSession.h"
#include "platform/CurlURLSession.h"
#include "loopback_movie_server.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <mutex>

using namespace VantrelNetwork;
using Architecture::Task;

namespace {

using namespace std::chrono_literals;

BenchSupport::LoopbackMovieServer& server() { return BenchSupport::LoopbackMovieServer::shared(); }

void run(benchmark::State& state, std::shared_ptr<URLSession> session)
{
    URLSessionNetworkClient client(URL(server().baseURL()), std::move(session),
                                   {std::make_shared<Vantrel::ApplicationRequestTimeoutInterceptor>()}, {},
                                   std::nullopt, std::make_shared<NullLogger>(), HTTPHeaders(), nullptr, "1");
    Architecture::blockingWait(BenchSupport::sendSequentially(&state, &client));
    BenchSupport::countPerRequest(state);
}

/// What the session telemetry relay does with a metric once its contexts match: the limiter
/// decides on the event's name, screen and duration, and only an admitted event gets its target
/// and diagnostics.
bool relayed(std::mutex& mutex, Vantrel::ApplicationNetworkTelemetryLimiter& limiter,
             const Vantrel::ApplicationNetworkTaskMetric& metric)
{
    auto event = Vantrel::ApplicationNetworkTelemetryPolicy::admissionEvent(metric);
    if (!event) {
        return false;
    }
    {
        std::lock_guard lock(mutex);
        if (!limiter.shouldSubmit(*event, std::chrono::system_clock::now())) {
            return false;
        }
    }
    Vantrel::ApplicationNetworkTelemetryPolicy::complete(*event, metric);
    benchmark::DoNotOptimize(event);
    return true;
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
            submitted += relayed(mutex, limiter, metric) ? 1 : 0;
        },
        [] { return std::optional<Vantrel::SessionTelemetryCorrelationContext>(); });
    run(state, session);
    session->invalidateAndCancel();
    benchmark::DoNotOptimize(submitted);
}
BENCHMARK(WithMetrics)->UseRealTime()->Unit(benchmark::kMillisecond);

/// What one console line costs the thread that logs it when lines come one per request: the
/// logger goes idle between lines, as between requests. Each iteration logs a line, then works
/// for 50 µs; the time beyond 50 µs is the line's cost to its caller (the sink keeps nothing).
void ConsoleLineBetweenRequests(benchmark::State& state)
{
    Architecture::ConsoleLogger logger([](const std::string&) {});
    for (auto _ : state) {
        logger.info("network_metrics endpoint=ipv4_p8080_api_movies_id status=200 duration_ms=1");
        const auto until = std::chrono::steady_clock::now() + 50us;
        while (std::chrono::steady_clock::now() < until) {
        }
    }
    Architecture::blockingWait(logger.flush());
}
BENCHMARK(ConsoleLineBetweenRequests)->UseRealTime()->Unit(benchmark::kMicrosecond);

/// Keeps nothing: the delegate's own work, without a logger's.
class SilentLogger final : public Architecture::Logger {
public:
    using Logger::error;
    using Logger::info;
    using Logger::log;
    bool isEnabled(Architecture::LogLevel) const override { return false; }
    void info(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}
    void error(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}
};

void DelegateCallbacks(benchmark::State& state)
{
    std::mutex mutex;
    Vantrel::ApplicationNetworkTelemetryLimiter limiter;
    std::int64_t submitted = 0;
    auto delegate = Vantrel::ApplicationURLSessionDelegate::make(
        std::make_shared<SilentLogger>(),
        [&](const Vantrel::ApplicationNetworkTaskMetric& metric) {
            submitted += relayed(mutex, limiter, metric) ? 1 : 0;
        },
        [] { return std::optional<Vantrel::SessionTelemetryCorrelationContext>(); });
    const URLRequest request(URL(server().baseURL() + "/api/movies/12345"));
    const auto response = std::make_shared<HTTPURLResponse>(request.url(), 200);
    URLSessionTaskMetrics metrics;
    metrics.countOfRequestHeaderBytesSent = 100;
    metrics.networkProtocolName = "http/1.1";
    metrics.totalDuration = std::chrono::microseconds(80);
    metrics.fetchStartDate = std::chrono::system_clock::now();
    std::uint64_t id = 0;
    for (auto _ : state) {
        auto task = std::make_shared<URLSessionTask>(++id, request);
        delegate->didCreateTask(task);
        task->complete(request.url(), response, nullptr);
        delegate->didFinishCollecting(task, metrics);
        delegate->didCompleteTask(task);
    }
    benchmark::DoNotOptimize(submitted);
}
BENCHMARK(DelegateCallbacks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    server();
    Vantrel::ApplicationURLSession::installSessionMaker(Vantrel::CurlApplicationURLSession::maker());
    return BenchSupport::runWithRatios(argc, argv, {{"WithMetrics", "WithoutObserver", 1.1}});
}
