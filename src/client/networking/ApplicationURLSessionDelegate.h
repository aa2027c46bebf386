#pragma once

#include "architecture/core/Clock.h"
#include "architecture/logging/Logger.h"
#include "client/networking/ApplicationNetworkTaskMetric.h"
#include "client/telemetry/SessionTelemetryCorrelationContext.h"
#include "network/core/URLResponse.h"
#include "network/session/URLSessionTask.h"
#include "network/session/URLSessionTaskMetrics.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Vantrel {

/// The task observer of every application URL session. For each task it publishes at most two
/// metrics to the metric observer: one ordinary metric (from the transport's figures, or a
/// fallback built from the task alone when the figures have not come 50 ms after completion),
/// and, after a fallback, one enrichment once the figures do come. It also logs one
/// "network_metrics" line for every task whose figures arrive, observer or not.
///
/// Records: one per task from its creation until the task object is released, the record is
/// pruned, or the session is invalidated; at most 1,024 (a new task goes unrecorded while that
/// many remain) and at most 256 published ones (the oldest by completion go first). Requests
/// to telemetry endpoints are never recorded, and without an observer nothing is.
///
/// Thread safety: every callback may come from any thread. One lock guards the records; the
/// correlation provider, the observer and the logger are never called while it is held.
class ApplicationURLSessionDelegate final : public VantrelNetwork::URLSessionTaskObserver,
                                            public std::enable_shared_from_this<ApplicationURLSessionDelegate> {
public:
    using MetricObserver = std::function<void(const ApplicationNetworkTaskMetric&)>;
    using CorrelationContextProvider = std::function<std::optional<SessionTelemetryCorrelationContext>()>;

    /// Where the delegate reads the time and runs its delayed fallback publications. The
    /// defaults: the system clock, and the runtime's timer handing the work to the global pool.
    struct Scheduling {
        std::function<Architecture::Date()> now;
        /// Runs `work` once, `delay` from now, on a thread of its own choosing.
        std::function<void(std::chrono::nanoseconds delay, std::function<void()> work)> after;
    };

    static constexpr std::size_t maximumRecords = 1024;
    static constexpr std::size_t maximumPublishedRecords = 256;
    static constexpr std::chrono::milliseconds fallbackDelay{50};

    static std::shared_ptr<ApplicationURLSessionDelegate>
    make(std::shared_ptr<Architecture::Logger> logger, MetricObserver metricObserver = {},
         CorrelationContextProvider correlationContextProvider = {}, std::uint64_t transportGeneration = 0,
         Scheduling scheduling = {});

    /// Use `make`.
    ApplicationURLSessionDelegate(std::shared_ptr<Architecture::Logger> logger, MetricObserver metricObserver,
                                  CorrelationContextProvider correlationContextProvider,
                                  std::uint64_t transportGeneration, Scheduling scheduling);

    void didCreateTask(const std::shared_ptr<VantrelNetwork::URLSessionTask>& task) override;
    void didFinishCollecting(const std::shared_ptr<VantrelNetwork::URLSessionTask>& task,
                             const VantrelNetwork::URLSessionTaskMetrics& metrics) override;
    void didCompleteTask(const std::shared_ptr<VantrelNetwork::URLSessionTask>& task) override;
    /// Publishes what the completed, still waiting tasks have (their fallbacks when needed),
    /// then drops every record; tasks reported later are not recorded.
    void didBecomeInvalid() override;

    std::uint64_t transportGeneration() const noexcept { return transportGeneration_; }
    /// How many tasks are recorded now.
    std::size_t recordCount() const;

    // Metric builders.

    /// Seconds to whole milliseconds: rounded half away from zero, clamped to 0 ... 30 days;
    /// a value that is not finite gives 0.
    static std::int64_t milliseconds(double seconds);
    static std::int64_t milliseconds(std::chrono::nanoseconds duration);
    /// The delay of a callback observed at `observedAt` for work finished at `finishedAt`;
    /// never negative.
    static std::int64_t callbackDelayMilliseconds(Architecture::Date finishedAt, Architecture::Date observedAt);
    /// The named header of an HTTP answer, as a UUID (36-character form, no trimming).
    static std::optional<boost::uuids::uuid> uuidHeader(std::string_view name,
                                                        const VantrelNetwork::URLResponse* response);
    /// The metric of a task whose transport figures arrived; `now` is read last, for the
    /// callback delay.
    static ApplicationNetworkTaskMetric collectedMetric(const VantrelNetwork::URLSessionTask& task,
                                                        const VantrelNetwork::URLSessionTaskMetrics& metrics,
                                                        const std::function<Architecture::Date()>& now);
    /// The metric of a task without transport figures: zero counts and timings, the duration
    /// from the record's creation to its completion (or `now`).
    static ApplicationNetworkTaskMetric fallbackMetric(const VantrelNetwork::URLSessionTask& task,
                                                       Architecture::Date createdAt,
                                                       std::optional<Architecture::Date> completedAt,
                                                       Architecture::Date now);
    /// The "network_metrics" line of a metric.
    static std::string metricLine(const ApplicationNetworkTaskMetric& metric);

private:
    struct TaskRecord {
        std::weak_ptr<VantrelNetwork::URLSessionTask> task;
        boost::uuids::uuid requestID;
        Architecture::Date createdAt;
        std::optional<SessionTelemetryCorrelationContext> origin;
        std::optional<ApplicationNetworkTaskMetric> metric{};
        std::optional<Architecture::Date> completedAt{};
        std::optional<SessionTelemetryCorrelationContext> completionContext{};
        bool published = false;
        bool publishedFallback = false;
        bool publishedEnrichment = false;
    };
    using Records = std::unordered_map<const VantrelNetwork::URLSessionTask*, TaskRecord>;

    std::optional<SessionTelemetryCorrelationContext> currentContext() const;
    /// Under the lock: the record of this very task, or null.
    TaskRecord* recordLocked(const VantrelNetwork::URLSessionTask& task);
    void observeCompletion(const std::shared_ptr<VantrelNetwork::URLSessionTask>& task);
    void publishCompletedMetric(const std::shared_ptr<VantrelNetwork::URLSessionTask>& task, bool allowFallback);
    void pruneRecordsLocked();

    const std::shared_ptr<Architecture::Logger> logger_;
    const MetricObserver metricObserver_;
    const CorrelationContextProvider correlationContextProvider_;
    const std::uint64_t transportGeneration_;
    const Scheduling scheduling_;

    mutable std::mutex completionLock_;
    Records records_;
    /// Set by the session's invalidation: an invalid session makes no new tasks.
    bool invalidated_ = false;
};

} // namespace Vantrel
