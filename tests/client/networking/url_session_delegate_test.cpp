#include "client/networking/ApplicationURLSessionDelegate.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/account_test_support.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/networking/scripted_url_session.h"
#include "network/core/URLError.h"

#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace Vantrel {
namespace {

using AccountTesting::RecordingLogger;
using Testing::ScriptedURLSession;
using VantrelNetwork::URL;
using VantrelNetwork::URLError;
using VantrelNetwork::URLRequest;
using VantrelNetwork::URLSessionTask;
using Delivery = ScriptedURLSession::MetricsDelivery;
using std::chrono::milliseconds;

const char* const requestIDText = "0F8FAD5B-D9CB-469F-A165-70867728950E";

SessionTelemetryCorrelationContext context(std::uint8_t user)
{
    return SessionTelemetryCorrelationContext(boost::uuids::uuid{{user}}, "g1", boost::uuids::uuid{{9}}, 5);
}

/// Time that moves only when told, and delayed calls that run when their time comes.
class ManualScheduling {
public:
    ApplicationURLSessionDelegate::Scheduling scheduling()
    {
        return {.now = [this] {
                    std::lock_guard lock(mutex_);
                    return now_;
                },
                .after = [this](std::chrono::nanoseconds delay, std::function<void()> work) {
                    std::lock_guard lock(mutex_);
                    pending_.emplace_back(now_ + std::chrono::duration_cast<Architecture::Date::duration>(delay),
                                          std::move(work));
                }};
    }

    void advance(milliseconds step)
    {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard lock(mutex_);
            now_ += step;
            for (auto it = pending_.begin(); it != pending_.end();) {
                if (it->first <= now_) {
                    due.push_back(std::move(it->second));
                    it = pending_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& work : due) {
            work();
        }
    }

private:
    std::mutex mutex_;
    Architecture::Date now_ = Architecture::Date{} + std::chrono::hours(24 * 365 * 50);
    std::vector<std::pair<Architecture::Date, std::function<void()>>> pending_;
};

class ApplicationURLSessionDelegateTest : public ::testing::Test {
protected:
    void SetUp() override { makeDelegate(true); }

    void makeDelegate(bool withObserver)
    {
        {
            std::lock_guard lock(mutex);
            published.clear();
        }
        ApplicationURLSessionDelegate::MetricObserver observer;
        if (withObserver) {
            observer = [this](const ApplicationNetworkTaskMetric& metric) {
                std::lock_guard lock(mutex);
                published.push_back(metric);
            };
        }
        delegate = ApplicationURLSessionDelegate::make(
            logger, observer,
            [this]() -> std::optional<SessionTelemetryCorrelationContext> {
                std::lock_guard lock(mutex);
                return currentContext;
            },
            7, clock.scheduling());
        session = std::make_shared<ScriptedURLSession>(delegate);
    }

    void send(const char* url, const char* method = "GET")
    {
        URLRequest request{URL(url)};
        request.setHTTPMethod(method);
        try {
            Architecture::blockingWait(session->data(request));
        } catch (const std::exception&) {
        }
    }

    std::vector<ApplicationNetworkTaskMetric> metrics()
    {
        std::lock_guard lock(mutex);
        return published;
    }

    std::vector<std::string> metricLines()
    {
        std::vector<std::string> lines;
        for (const auto& line : logger->lines()) {
            if (line.find("network_metrics") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::mutex mutex;
    std::optional<SessionTelemetryCorrelationContext> currentContext = context(1);
    std::vector<ApplicationNetworkTaskMetric> published;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    ManualScheduling clock;
    std::shared_ptr<ApplicationURLSessionDelegate> delegate;
    std::shared_ptr<ScriptedURLSession> session;
};

TEST_F(ApplicationURLSessionDelegateTest, FiguresThatComeInTimePublishOneStampedMetric)
{
    for (const Delivery delivery : {Delivery::beforeCompletion, Delivery::afterCompletion}) {
        SetUp();
        logger = std::make_shared<RecordingLogger>();
        makeDelegate(true);
        session->delivery = delivery;
        session->headers = {{"X-Vantrel-Request-ID", requestIDText}, {"X-Vantrel-Playback-Session-ID", "nope"}};
        send("https://h.example/api/movies/12345");
        send("https://h.example/api/movies/12346");
        clock.advance(milliseconds(100));

        const auto all = metrics();
        ASSERT_EQ(all.size(), 2u);
        const ApplicationNetworkTaskMetric& metric = all[0];
        EXPECT_FALSE(metric.isTaskMetricFallback);
        EXPECT_FALSE(metric.isMetricsEnrichment);
        EXPECT_EQ(metric.method, "GET");
        EXPECT_EQ(metric.endpoint, "https://h.example/api/movies/:id");
        EXPECT_EQ(metric.telemetryEndpoint, "h.example_api_movies_id");
        EXPECT_EQ(metric.statusCode, 200);
        EXPECT_EQ(metric.transactionCount, 1);
        EXPECT_EQ(metric.protocols, std::vector<std::string>{"http/1.1"});
        EXPECT_EQ(metric.transportGeneration, 7u);
        EXPECT_EQ(metric.originatingContext, context(1));
        EXPECT_EQ(metric.completionContext, context(1));
        EXPECT_EQ(metric.serverRequestID, AccountCoding::parseUUID(requestIDText));
        EXPECT_FALSE(metric.playbackSessionID);
        ASSERT_TRUE(metric.requestID && all[1].requestID);
        EXPECT_NE(*metric.requestID, *all[1].requestID);
        EXPECT_EQ(all[1].transportGeneration, 7u);
        EXPECT_EQ(metricLines().size(), 2u);
    }
}

TEST_F(ApplicationURLSessionDelegateTest, LateFiguresGiveAFallbackThenOneEnrichment)
{
    session->delivery = Delivery::withheld;
    send("https://h.example/api/movies/1");
    clock.advance(milliseconds(49));
    EXPECT_TRUE(metrics().empty());
    clock.advance(milliseconds(1));
    ASSERT_EQ(metrics().size(), 1u);
    const ApplicationNetworkTaskMetric fallback = metrics()[0];
    EXPECT_TRUE(fallback.isTaskMetricFallback);
    EXPECT_FALSE(fallback.isMetricsEnrichment);
    EXPECT_EQ(fallback.statusCode, 200);
    EXPECT_EQ(fallback.transactionCount, 0);
    EXPECT_EQ(fallback.taskDurationMilliseconds, 0);
    EXPECT_TRUE(fallback.protocols.empty());
    EXPECT_EQ(fallback.completionContext, context(1));
    EXPECT_TRUE(metricLines().empty());

    {
        std::lock_guard lock(mutex);
        currentContext = context(2);
    }
    session->deliverWithheldMetrics();
    ASSERT_EQ(metrics().size(), 2u);
    const ApplicationNetworkTaskMetric enrichment = metrics()[1];
    EXPECT_TRUE(enrichment.isMetricsEnrichment);
    EXPECT_FALSE(enrichment.isTaskMetricFallback);
    EXPECT_EQ(enrichment.requestID, fallback.requestID);
    EXPECT_EQ(enrichment.originatingContext, context(1));
    EXPECT_EQ(enrichment.completionContext, context(2));
    EXPECT_EQ(enrichment.transactionCount, 1);
    EXPECT_EQ(metricLines().size(), 1u);

    // Final: neither more figures nor another completion publish anything.
    session->metrics.redirectCount = 1;
    session->delivery = Delivery::withheld;
    session->deliverWithheldMetrics();
    clock.advance(milliseconds(100));
    EXPECT_EQ(metrics().size(), 2u);
}

TEST_F(ApplicationURLSessionDelegateTest, ErrorsAreStampedByKind)
{
    struct Case {
        std::exception_ptr error;
        std::int64_t code;
        const char* domain;
    };
    const Case cases[] = {
        {std::make_exception_ptr(URLError(URLError::Code::cancelled)), -999, "url"},
        {std::make_exception_ptr(URLError(URLError::Code::timedOut)), -1001, "url"},
        {std::make_exception_ptr(Architecture::CancellationError()), 1, "cancellation"},
        {std::make_exception_ptr(std::runtime_error("x")), 0, "unknown"},
    };
    for (const Case& c : cases) {
        SetUp();
        session->failure = c.error;
        session->metrics.countOfRequestHeaderBytesSent = 0;
        send("https://h.example/api/movies");
        ASSERT_EQ(metrics().size(), 1u) << c.domain;
        EXPECT_EQ(metrics()[0].errorCode, c.code);
        EXPECT_EQ(metrics()[0].errorDomain, c.domain);
        EXPECT_FALSE(metrics()[0].statusCode);
        EXPECT_EQ(metrics()[0].transactionCount, 0);
    }
}

TEST_F(ApplicationURLSessionDelegateTest, TelemetryRequestsAndObserverlessSessionsKeepNoRecords)
{
    send("https://h.example/api/telemetry/errors", "POST");
    clock.advance(milliseconds(100));
    EXPECT_TRUE(metrics().empty());
    EXPECT_EQ(delegate->recordCount(), 0u);
    ASSERT_EQ(metricLines().size(), 1u);
    EXPECT_NE(metricLines()[0].find("endpoint=h.example_api_telemetry_errors status=200"), std::string::npos);

    makeDelegate(false);
    send("https://h.example/api/movies/1");
    EXPECT_EQ(delegate->recordCount(), 0u);
    EXPECT_EQ(metricLines().size(), 2u);
}

TEST_F(ApplicationURLSessionDelegateTest, RecordLimits)
{
    // 1,024 live, unpublished tasks: the next one goes unrecorded until some are released.
    std::vector<std::shared_ptr<URLSessionTask>> running;
    for (std::size_t i = 0; i <= ApplicationURLSessionDelegate::maximumRecords; ++i) {
        running.push_back(std::make_shared<URLSessionTask>(i, URLRequest(URL("https://h.example/a"))));
        delegate->didCreateTask(running.back());
    }
    EXPECT_EQ(delegate->recordCount(), ApplicationURLSessionDelegate::maximumRecords);
    running.erase(running.begin(), running.begin() + 10);
    auto late = std::make_shared<URLSessionTask>(5000, URLRequest(URL("https://h.example/a")));
    delegate->didCreateTask(late);
    EXPECT_EQ(delegate->recordCount(), ApplicationURLSessionDelegate::maximumRecords - 10 + 1);
    running.clear();
    late.reset();

    // 257 published records: the one completed first is dropped (its figures then enrich
    // nothing), the next one still takes its enrichment.
    session->delivery = Delivery::withheld;
    for (std::size_t i = 0; i <= ApplicationURLSessionDelegate::maximumPublishedRecords; ++i) {
        send("https://h.example/a");
        clock.advance(milliseconds(50));
    }
    EXPECT_EQ(metrics().size(), ApplicationURLSessionDelegate::maximumPublishedRecords + 1);
    EXPECT_EQ(delegate->recordCount(), ApplicationURLSessionDelegate::maximumPublishedRecords);
    session->deliverWithheldMetrics();
    EXPECT_EQ(metrics().size(), 2 * ApplicationURLSessionDelegate::maximumPublishedRecords + 1);
}

TEST_F(ApplicationURLSessionDelegateTest, InvalidationPublishesCompletedWaitingTasksThenEmpties)
{
    session->delivery = Delivery::withheld;
    send("https://h.example/a");
    auto running = std::make_shared<URLSessionTask>(99, URLRequest(URL("https://h.example/b")));
    delegate->didCreateTask(running);
    EXPECT_EQ(delegate->recordCount(), 2u);

    session->invalidateAndCancel();
    ASSERT_EQ(metrics().size(), 1u);
    EXPECT_TRUE(metrics()[0].isTaskMetricFallback);
    EXPECT_EQ(delegate->recordCount(), 0u);
    clock.advance(milliseconds(100));
    session->deliverWithheldMetrics();
    EXPECT_EQ(metrics().size(), 1u);
}

TEST(ApplicationURLSessionDelegateBuildersTest, Milliseconds)
{
    struct Case {
        double seconds;
        std::int64_t milliseconds;
    };
    const Case cases[] = {
        {0.0004, 0},
        {0.0025, 3},
        {1.2344, 1234},
        {-1, 0},
        {std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {40.0 * 86400, 2'592'000'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplicationURLSessionDelegate::milliseconds(c.seconds), c.milliseconds) << c.seconds;
    }
    const Architecture::Date t{};
    EXPECT_EQ(ApplicationURLSessionDelegate::callbackDelayMilliseconds(t, t + milliseconds(7)), 7);
    EXPECT_EQ(ApplicationURLSessionDelegate::callbackDelayMilliseconds(t + milliseconds(7), t), 0);
}

TEST(ApplicationURLSessionDelegateBuildersTest, MetricsFromTheTransferAndFromTheTaskAlone)
{
    URLRequest request{URL("https://h.example/api/x")};
    request.setHTTPMethod("POST");
    URLSessionTask task(1, request);
    // Redirected to a telemetry endpoint: counts as a telemetry request.
    task.complete(URL("https://h.example/api/telemetry"), nullptr, nullptr);

    VantrelNetwork::URLSessionTaskMetrics figures;
    figures.fetchStartDate = Architecture::Date{};
    figures.countOfRequestHeaderBytesSent = 200;
    figures.redirectCount = 2;
    figures.isReusedConnection = true;
    figures.domainLookupDuration = milliseconds(4);
    figures.connectDuration = milliseconds(6);
    figures.secureConnectionDuration = milliseconds(10);
    figures.timeToFirstByte = milliseconds(50);
    figures.totalDuration = milliseconds(80);
    figures.networkProtocolName = "h2";
    figures.countOfRequestBodyBytesSent = -3;
    figures.countOfResponseBodyBytesReceived = 900;
    figures.statusCode = 201;
    const auto metric = ApplicationURLSessionDelegate::collectedMetric(
        task, figures, [] { return Architecture::Date{} + milliseconds(95); });
    EXPECT_EQ(metric.method, "POST");
    EXPECT_EQ(metric.statusCode, 201);
    EXPECT_TRUE(metric.isTelemetryRequest);
    EXPECT_EQ(metric.transactionCount, 3);
    EXPECT_EQ(metric.redirectCount, 2);
    EXPECT_EQ(metric.reusedConnectionCount, 1);
    EXPECT_EQ(metric.dnsMilliseconds, 4);
    EXPECT_EQ(metric.connectMilliseconds, 6);
    EXPECT_EQ(metric.tlsMilliseconds, 10);
    EXPECT_EQ(metric.timeToFirstByteMilliseconds, 30);
    EXPECT_EQ(metric.transferMilliseconds, 30);
    EXPECT_EQ(metric.taskDurationMilliseconds, 80);
    EXPECT_EQ(metric.callbackDelayMilliseconds, 15);
    EXPECT_EQ(metric.requestBodyBytes, 0);
    EXPECT_EQ(metric.responseBodyBytes, 900);

    URLSessionTask bare(2, std::nullopt);
    const Architecture::Date created{};
    const auto fallback =
        ApplicationURLSessionDelegate::fallbackMetric(bare, created, created + milliseconds(80), created);
    EXPECT_EQ(fallback.method, "<nil>");
    EXPECT_EQ(fallback.endpoint, "<nil>");
    EXPECT_EQ(fallback.telemetryEndpoint, "unknown");
    EXPECT_EQ(fallback.taskDurationMilliseconds, 80);
    EXPECT_TRUE(fallback.isTaskMetricFallback);
    EXPECT_FALSE(fallback.handlesNotModifiedResponse);

    const auto headers = std::make_shared<const VantrelNetwork::HTTPURLResponse>(
        std::nullopt, 200, VantrelNetwork::HTTPHeaders{{"x-vantrel-request-id", requestIDText}});
    EXPECT_EQ(ApplicationURLSessionDelegate::uuidHeader("X-Vantrel-Request-ID", headers.get()),
              AccountCoding::parseUUID(requestIDText));
    const auto padded = std::make_shared<const VantrelNetwork::HTTPURLResponse>(
        std::nullopt, 200, VantrelNetwork::HTTPHeaders{{"X-Vantrel-Request-ID", std::string(" ") + requestIDText}});
    EXPECT_FALSE(ApplicationURLSessionDelegate::uuidHeader("X-Vantrel-Request-ID", padded.get()));
    EXPECT_FALSE(ApplicationURLSessionDelegate::uuidHeader("X-Vantrel-Request-ID", nullptr));
}

/// Many threads at once, with the real delayed calls; the observer and the logger call back
/// into the delegate, which would deadlock if either ran under its lock.
TEST(ApplicationURLSessionDelegateConcurrencyTest, ObserverAndLoggerRunOutsideTheLock)
{
    constexpr int threads = 4;
    constexpr int perThread = 50; // 200 published records: none is pruned
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    std::shared_ptr<ApplicationURLSessionDelegate> delegate;

    class ReenteringLogger final : public Architecture::Logger {
    public:
        using Logger::error;
        using Logger::info;
        using Logger::log;
        explicit ReenteringLogger(std::shared_ptr<ApplicationURLSessionDelegate>& delegate) : delegate_(delegate) {}
        void info(Architecture::LogMessage message, const char*, const char*, std::uint64_t) override
        {
            (void)message();
            (void)delegate_->recordCount();
        }
        void error(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}

    private:
        std::shared_ptr<ApplicationURLSessionDelegate>& delegate_;
    };

    delegate = ApplicationURLSessionDelegate::make(
        std::make_shared<ReenteringLogger>(delegate),
        [&](const ApplicationNetworkTaskMetric&) {
            (void)delegate->recordCount();
            std::lock_guard lock(mutex);
            ++count;
            changed.notify_all();
        },
        [] { return std::optional<SessionTelemetryCorrelationContext>(context(3)); });

    std::vector<std::thread> workers;
    std::vector<std::shared_ptr<ScriptedURLSession>> sessions;
    for (int t = 0; t < threads; ++t) {
        sessions.push_back(std::make_shared<ScriptedURLSession>(delegate));
        sessions.back()->delivery = t % 2 == 0 ? Delivery::beforeCompletion : Delivery::withheld;
    }
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                Architecture::blockingWait(sessions[t]->data(URLRequest(URL("https://h.example/a"))));
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return count == threads * perThread; }))
        << count;
    lock.unlock();
    for (auto& session : sessions) {
        session->deliverWithheldMetrics();
    }
    lock.lock();
    EXPECT_EQ(count, threads * perThread + threads / 2 * perThread);
}

} // namespace
} // namespace Vantrel
