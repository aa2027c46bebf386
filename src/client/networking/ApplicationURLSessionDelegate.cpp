/*
 * Turns the life of each URL session task into metrics for an observer and a log line. A created
 * task gets a record; its completion and its collected figures may then arrive in either order,
 * and the metric goes out once both are there. If the figures are late, a delayed call publishes a
 * fallback built from the record's times, and figures that come afterwards follow as one
 * enrichment. `completionLock_` guards the records, while the observer and the context provider
 * are called without it. Invalidation publishes what has completed and drops the rest.
 */
#include "client/networking/ApplicationURLSessionDelegate.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Error.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/networking/ApplicationNetworkMetricRedactor.h"
#include "client/networking/ApplicationRequestTimeoutPolicy.h"
#include "network/client/ConditionalResponsePolicy.h"
#include "network/core/URLError.h"

#include <boost/uuid/random_generator.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace Vantrel {

using VantrelNetwork::HTTPURLResponse;
using VantrelNetwork::URLSessionTask;
using VantrelNetwork::URLSessionTaskMetrics;

namespace {

constexpr std::int64_t maximumMilliseconds = 2'592'000'000; // thirty days

// Fills in an empty clock or timer, so the rest of the class can call both without testing them.
ApplicationURLSessionDelegate::Scheduling withDefaults(ApplicationURLSessionDelegate::Scheduling scheduling)
{
    if (!scheduling.now) {
        scheduling.now = [] { return std::chrono::system_clock::now(); };
    }
    if (!scheduling.after) {
        scheduling.after = [](std::chrono::nanoseconds delay, std::function<void()> work) {
            // The timer thread only hands the work on; it runs on the pool.
            Architecture::detail::scheduleTimer(Architecture::ContinuousClock::now() + delay,
                                                [work = std::move(work)]() mutable {
                                                    Architecture::globalExecutor().enqueue(std::move(work));
                                                });
        };
    }
    return scheduling;
}

/// A random version-4 UUID. Request IDs only tell requests apart in telemetry; a generator
/// seeded once per thread from the system's entropy serves them without a system call each.
boost::uuids::uuid randomRequestID()
{
    static thread_local boost::uuids::random_generator_mt19937 makeID;
    return makeID();
}

// Null for a missing response as well as for one that is not HTTP, because a `dynamic_cast` of
// null gives null.
const HTTPURLResponse* httpResponse(const std::shared_ptr<const VantrelNetwork::URLResponse>& response)
{
    return dynamic_cast<const HTTPURLResponse*>(response.get());
}

/// The method, endpoint forms and 304 handling of the task's original request; whether its
/// URL is a telemetry endpoint goes to `telemetryRequest`.
ApplicationNetworkTaskMetric requestFields(const URLSessionTask& task, bool* telemetryRequest = nullptr)
{
    ApplicationNetworkTaskMetric metric;
    const auto& request = task.originalRequest();
    const std::optional<VantrelNetwork::URL> url = request ? request->url() : std::nullopt;
    // A missing request and a request without a method both read "<nil>", so the field is never
    // left empty for want of one.
    metric.method = request && request->httpMethod() ? *request->httpMethod() : "<nil>";
    auto forms = ApplicationNetworkMetricRedactor::cachedForms(url);
    metric.endpoint = std::move(forms.endpoint);
    metric.telemetryEndpoint = std::move(forms.telemetryEndpoint);
    metric.handlesNotModifiedResponse =
        request && VantrelNetwork::ConditionalResponsePolicy::handlesNotModifiedResponse(*request);
    if (telemetryRequest) {
        *telemetryRequest = forms.telemetryRequest;
    }
    return metric;
}

/// Whether a later URL of the task (current request, response) is a telemetry endpoint; the
/// original's answer stands for the same URL.
bool isTelemetryEndpoint(const std::optional<VantrelNetwork::URL>& url, const std::optional<VantrelNetwork::URL>& original,
                         bool originalIsTelemetry)
{
    return url == original ? originalIsTelemetry : ApplicationTelemetryEndpointPolicy::matches(url);
}

// `name` brings its own leading space and equals sign. A 64-bit value needs at most 20 characters,
// sign included, so `to_chars` cannot run out of room and its error code is not examined.
void appendField(std::string& line, std::string_view name, std::int64_t value)
{
    char digits[24];
    line += name;
    line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

struct ErrorFields {
    std::int64_t code;
    std::string domain;
};

// Reduces an exception to a code and one of three fixed words, "cancellation", "url" or "unknown";
// the message text is not carried into the metric. No exception gives no fields, which keeps
// success apart from an unknown failure with code 0.
std::optional<ErrorFields> errorFields(const std::exception_ptr& error)
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const Architecture::CancellationError& cancellation) {
        return ErrorFields{cancellation.code(), "cancellation"};
    } catch (const Architecture::Error& failure) {
        return ErrorFields{failure.code(),
                           failure.domain() == VantrelNetwork::URLError::errorDomain ? "url" : "unknown"};
    } catch (...) {
        return ErrorFields{0, "unknown"};
    }
}

} // namespace

// MARK: - Builders

std::int64_t ApplicationURLSessionDelegate::milliseconds(double seconds)
{
    if (!std::isfinite(seconds)) {
        return 0;
    }
    const double rounded = std::round(seconds * 1000.0);
    if (rounded <= 0) {
        return 0;
    }
    if (rounded >= static_cast<double>(maximumMilliseconds)) {
        return maximumMilliseconds;
    }
    return static_cast<std::int64_t>(rounded);
}

std::int64_t ApplicationURLSessionDelegate::milliseconds(std::chrono::nanoseconds duration)
{
    return milliseconds(std::chrono::duration<double>(duration).count());
}

// An observation dated before the finish, as after a change of the wall clock, gives 0 and not a
// negative delay.
std::int64_t ApplicationURLSessionDelegate::callbackDelayMilliseconds(Architecture::Date finishedAt,
                                                                       Architecture::Date observedAt)
{
    return milliseconds(std::chrono::duration_cast<std::chrono::nanoseconds>(observedAt - finishedAt));
}

std::optional<boost::uuids::uuid> ApplicationURLSessionDelegate::uuidHeader(std::string_view name,
                                                                            const VantrelNetwork::URLResponse* response)
{
    const auto* http = dynamic_cast<const HTTPURLResponse*>(response);
    if (!http) {
        return std::nullopt;
    }
    const std::optional<std::string> value = http->headerValue(name);
    return value ? AccountCoding::parseUUID(*value) : std::nullopt;
}

ApplicationNetworkTaskMetric ApplicationURLSessionDelegate::collectedMetric(
    const URLSessionTask& task, const URLSessionTaskMetrics& metrics, const std::function<Architecture::Date()>& now)
{
    bool originalIsTelemetry = false;
    ApplicationNetworkTaskMetric metric = requestFields(task, &originalIsTelemetry);
    const std::shared_ptr<const VantrelNetwork::URLResponse> response = task.response();
    const HTTPURLResponse* http = httpResponse(response);
    // The response's own status wins; the one in the metrics serves when the task has no HTTP
    // response. With neither, the status stays unset and the log line shows "nil".
    if (http) {
        metric.statusCode = http->statusCode();
    } else if (metrics.statusCode) {
        metric.statusCode = *metrics.statusCode;
    }
    const std::optional<VantrelNetwork::URLRequest> current = task.currentRequest();
    const std::optional<VantrelNetwork::URL> original =
        task.originalRequest() ? task.originalRequest()->url() : std::nullopt;
    // One match among the original, current and response URLs is enough, so a request that was
    // redirected to a telemetry endpoint also counts as telemetry and stays away from the
    // observer.
    metric.isTelemetryRequest =
        originalIsTelemetry ||
        isTelemetryEndpoint(current ? current->url() : std::nullopt, original, originalIsTelemetry) ||
        isTelemetryEndpoint(response ? response->url() : std::nullopt, original, originalIsTelemetry);
    metric.taskDurationMilliseconds = milliseconds(metrics.totalDuration);

    // One set of figures per transfer: each redirect was one more request/response exchange.
    const bool sent = metrics.countOfRequestHeaderBytesSent > 0;
    // A transfer that sent its headers and followed two redirects counts three transactions. One
    // that failed before any header was sent counts none.
    metric.transactionCount = sent ? metrics.redirectCount + 1 : 0;
    metric.redirectCount = metrics.redirectCount;
    metric.reusedConnectionCount = sent && metrics.isReusedConnection ? 1 : 0;
    if (!metrics.networkProtocolName.empty()) {
        metric.protocols.push_back(metrics.networkProtocolName);
    }
    metric.dnsMilliseconds = milliseconds(metrics.domainLookupDuration);
    metric.connectMilliseconds = milliseconds(metrics.connectDuration);
    metric.tlsMilliseconds = milliseconds(metrics.secureConnectionDuration);
    if (sent && metrics.timeToFirstByte > std::chrono::nanoseconds::zero()) {
        // The request goes out once the name, the connection and the handshake are done.
        const auto requestStart =
            metrics.domainLookupDuration + metrics.connectDuration + metrics.secureConnectionDuration;
        // `timeToFirstByte` is measured from the start of the fetch, so the set-up phases are
        // taken off. With 20 ms for the name, 30 for the connection, 40 for the handshake, a first
        // byte at 150 and an end at 400, the wait is 150 - 90 = 60 ms and the transfer 400 - 150 =
        // 250 ms. Without a first byte both figures keep their defaults.
        metric.timeToFirstByteMilliseconds = milliseconds(metrics.timeToFirstByte - requestStart);
        metric.transferMilliseconds = milliseconds(metrics.totalDuration - metrics.timeToFirstByte);
    }
    metric.requestBodyBytes = std::max<std::int64_t>(metrics.countOfRequestBodyBytesSent, 0);
    metric.responseBodyBytes = std::max<std::int64_t>(metrics.countOfResponseBodyBytesReceived, 0);
    metric.serverRequestID = uuidHeader("X-Vantrel-Request-ID", http);
    metric.playbackSessionID = uuidHeader("X-Vantrel-Playback-Session-ID", http);
    // The finish time is derived, not reported: start of the fetch plus total duration. Its
    // distance to the clock's present reading shows how late the figures reached this delegate.
    const Architecture::Date finishedAt =
        metrics.fetchStartDate + std::chrono::duration_cast<std::chrono::system_clock::duration>(metrics.totalDuration);
    metric.callbackDelayMilliseconds = callbackDelayMilliseconds(finishedAt, now());
    return metric;
}

// Stands in when no figures were collected. The duration runs from the creation of the record to
// the noted completion, so the wait for the delayed call is not counted: created at 0 ms,
// completed at 1250 and published later still gives 1250. Only without a noted completion does
// `now` take its place.
ApplicationNetworkTaskMetric ApplicationURLSessionDelegate::fallbackMetric(const URLSessionTask& task,
                                                                           Architecture::Date createdAt,
                                                                           std::optional<Architecture::Date> completedAt,
                                                                           Architecture::Date now)
{
    ApplicationNetworkTaskMetric metric = requestFields(task);
    if (const HTTPURLResponse* http = httpResponse(task.response())) {
        metric.statusCode = http->statusCode();
    }
    metric.taskDurationMilliseconds = milliseconds(
        std::chrono::duration_cast<std::chrono::nanoseconds>(completedAt.value_or(now) - createdAt));
    metric.isTaskMetricFallback = true;
    return metric;
}

// Uses the telemetry form of the endpoint, and each field is a space, a name, an equals sign and a
// value in a fixed order. The reserved size is a hint to avoid reallocation, not a limit.
std::string ApplicationURLSessionDelegate::metricLine(const ApplicationNetworkTaskMetric& metric)
{
    std::string line;
    line.reserve(224 + metric.telemetryEndpoint.size());
    line += "network_metrics endpoint=";
    line += metric.telemetryEndpoint;
    if (metric.statusCode) {
        appendField(line, " status=", *metric.statusCode);
    } else {
        line += " status=nil";
    }
    appendField(line, " duration_ms=", metric.taskDurationMilliseconds);
    appendField(line, " callback_delay_ms=", metric.callbackDelayMilliseconds);
    appendField(line, " transactions=", metric.transactionCount);
    appendField(line, " dns_ms=", metric.dnsMilliseconds);
    appendField(line, " connect_ms=", metric.connectMilliseconds);
    appendField(line, " tls_ms=", metric.tlsMilliseconds);
    appendField(line, " ttfb_ms=", metric.timeToFirstByteMilliseconds);
    appendField(line, " transfer_ms=", metric.transferMilliseconds);
    appendField(line, " response_bytes=", metric.responseBodyBytes);
    return line;
}

// MARK: - Delegate

std::shared_ptr<ApplicationURLSessionDelegate>
ApplicationURLSessionDelegate::make(std::shared_ptr<Architecture::Logger> logger, MetricObserver metricObserver,
                                    CorrelationContextProvider correlationContextProvider,
                                    std::uint64_t transportGeneration, Scheduling scheduling)
{
    // Shared ownership is required: the delayed fallback reaches the delegate through
    // `weak_from_this`, which would be empty for an object not owned by a `shared_ptr`.
    return std::make_shared<ApplicationURLSessionDelegate>(std::move(logger), std::move(metricObserver),
                                                           std::move(correlationContextProvider), transportGeneration,
                                                           std::move(scheduling));
}

ApplicationURLSessionDelegate::ApplicationURLSessionDelegate(std::shared_ptr<Architecture::Logger> logger,
                                                             MetricObserver metricObserver,
                                                             CorrelationContextProvider correlationContextProvider,
                                                             std::uint64_t transportGeneration, Scheduling scheduling)
    : logger_(std::move(logger)),
      metricObserver_(std::move(metricObserver)),
      correlationContextProvider_(std::move(correlationContextProvider)),
      transportGeneration_(transportGeneration),
      scheduling_(withDefaults(std::move(scheduling)))
{
}

std::size_t ApplicationURLSessionDelegate::recordCount() const
{
    std::lock_guard lock(completionLock_);
    return records_.size();
}

// Callers do this before they take `completionLock_`, so a provider that asks this delegate for
// its `recordCount` does not deadlock. Without a provider there is no context.
std::optional<SessionTelemetryCorrelationContext> ApplicationURLSessionDelegate::currentContext() const
{
    return correlationContextProvider_ ? correlationContextProvider_() : std::nullopt;
}

// The caller holds `completionLock_`, and the pointer is good only until the record is erased. The
// address alone does not identify a task, since a new task can be allocated where a destroyed one
// was; the weak pointer has to lead back to this very task, otherwise the entry is stale and
// counts as absent.
ApplicationURLSessionDelegate::TaskRecord* ApplicationURLSessionDelegate::recordLocked(const URLSessionTask& task)
{
    auto found = records_.find(&task);
    if (found == records_.end() || found->second.task.lock().get() != &task) {
        return nullptr;
    }
    return &found->second;
}

void ApplicationURLSessionDelegate::didCreateTask(const std::shared_ptr<URLSessionTask>& task)
{
    if (!metricObserver_ || !task) {
        return;
    }
    const auto& request = task->originalRequest();
    // Telemetry requests get no record, so sending metrics does not give rise to further metrics.
    if (ApplicationNetworkMetricRedactor::cachedForms(request ? request->url() : std::nullopt).telemetryRequest) {
        return;
    }
    std::optional<SessionTelemetryCorrelationContext> origin = currentContext();
    {
        std::lock_guard lock(completionLock_);
        // A repeated report of the same task changes nothing: the first request ID, creation time
        // and origin stay.
        if (invalidated_ || recordLocked(*task)) {
            return;
        }
        // Pruning comes before the limit is tested, so that dead and surplus records make room
        // first. If the table is still full, the new task goes unrecorded and the observer hears
        // nothing of it, though its figures are still logged.
        pruneRecordsLocked();
        if (records_.size() >= maximumRecords) {
            return;
        }
        // Assigns over an existing entry because a stale one may sit at the same address; a plain
        // insert would keep the old task's record.
        records_.insert_or_assign(task.get(), TaskRecord{.task = task,
                                                         .requestID = randomRequestID(),
                                                         .createdAt = scheduling_.now(),
                                                         .origin = std::move(origin)});
    }
    // A task that completed before it was recorded is not missed.
    observeCompletion(task);
}

void ApplicationURLSessionDelegate::didCompleteTask(const std::shared_ptr<URLSessionTask>& task)
{
    if (task) {
        observeCompletion(task);
    }
}

// Notes the completion once and starts the wait for the figures. Creation, completion and
// collected figures all lead here, perhaps on different threads, and a task that is still running
// is left for a later call.
void ApplicationURLSessionDelegate::observeCompletion(const std::shared_ptr<URLSessionTask>& task)
{
    if (task->state() != URLSessionTask::State::completed) {
        return;
    }
    std::optional<SessionTelemetryCorrelationContext> context = currentContext();
    const Architecture::Date now = scheduling_.now();
    bool firstSighting = false;
    {
        std::lock_guard lock(completionLock_);
        TaskRecord* record = recordLocked(*task);
        // The first caller to find the completion time unset fills it in and alone goes on to
        // schedule the fallback. The context is kept from this moment, so a metric published later
        // still shows the state at completion.
        if (record && !record->completedAt) {
            record->completedAt = now;
            record->completionContext = std::move(context);
            firstSighting = true;
        }
    }
    // Publishes at once when the figures came before the completion. Otherwise it finds no metric,
    // does nothing, and the delayed call below becomes the safety net.
    publishCompletedMetric(task, false);
    if (!firstSighting) {
        return;
    }
    {
        // A record already published from its figures is final: the delayed call would find
        // nothing to do, so it is not scheduled.
        std::lock_guard lock(completionLock_);
        // The record is looked up again because the lock was released in between, and publishing
        // may have pruned it.
        const TaskRecord* record = recordLocked(*task);
        if (!record || record->published) {
            return;
        }
    }
    // The delayed call keeps the task, not the delegate.
    scheduling_.after(fallbackDelay, [weakSelf = weak_from_this(), task] {
        // If the delegate is gone by then, the fallback is dropped. If real figures were published
        // in the meantime, the call builds a fallback and discards it.
        if (auto self = weakSelf.lock()) {
            self->publishCompletedMetric(task, true);
        }
    });
}

void ApplicationURLSessionDelegate::didFinishCollecting(const std::shared_ptr<URLSessionTask>& task,
                                                        const URLSessionTaskMetrics& metrics)
{
    if (!task) {
        return;
    }
    const ApplicationNetworkTaskMetric metric = collectedMetric(*task, metrics, scheduling_.now);
    if (!metric.isTelemetryRequest && metricObserver_) {
        {
            std::lock_guard lock(completionLock_);
            if (TaskRecord* record = recordLocked(*task)) {
                // Figures are kept while nothing has been published, or while only a fallback has
                // and an enrichment can still follow. After real figures or an enrichment the
                // record is final and newer ones are ignored.
                const bool final = record->published &&
                                   (!record->publishedFallback || record->publishedEnrichment ||
                                    metric.isTaskMetricFallback);
                if (!final) {
                    record->metric = metric;
                }
            }
        }
        // The metric must already be in the record here: a completed task is then published
        // straight from it and needs no delayed call. If the task is still running, the metric
        // waits in the record for the completion.
        observeCompletion(task);
        publishCompletedMetric(task, false);
    }
    if (logger_) {
        // Logging does not depend on the record or the observer, so telemetry requests get a line
        // too.
        logger_->info([&] { return metricLine(metric); });
    }
}

// Sends a record's metric to the observer at most twice: first real figures or a fallback, then,
// only after a fallback, one enrichment with real figures. Without figures it does nothing unless
// `allowFallback` is set. A task without a record is ignored.
void ApplicationURLSessionDelegate::publishCompletedMetric(const std::shared_ptr<URLSessionTask>& task,
                                                           bool allowFallback)
{
    if (task->state() != URLSessionTask::State::completed) {
        return;
    }
    std::optional<SessionTelemetryCorrelationContext> context = currentContext();
    // Read outside the lock: the task's outcome no longer changes once it completed.
    const std::shared_ptr<const VantrelNetwork::URLResponse> response = task->response();
    const std::optional<ErrorFields> error = errorFields(task->error());
    const std::optional<boost::uuids::uuid> serverRequestID = uuidHeader("X-Vantrel-Request-ID", response.get());
    const std::optional<boost::uuids::uuid> playbackSessionID =
        uuidHeader("X-Vantrel-Playback-Session-ID", response.get());

    std::optional<ApplicationNetworkTaskMetric> candidate;
    {
        std::lock_guard lock(completionLock_);
        TaskRecord* record = recordLocked(*task);
        if (!record || (!record->metric && !allowFallback)) {
            return;
        }
        candidate = record->metric ? std::move(*record->metric)
                                   : fallbackMetric(*task, record->createdAt, record->completedAt, scheduling_.now());
        // Moving from the optional's value leaves the optional engaged, so it is cleared by hand;
        // otherwise a later call would take the emptied metric for new figures.
        record->metric.reset();
        const bool enrichment = record->published;
        if (enrichment) {
            // A second metric is let through only if the first was a fallback, no enrichment has
            // gone out and this one holds real figures. Anything else is dropped here.
            if (!record->publishedFallback || record->publishedEnrichment || candidate->isTaskMetricFallback) {
                return;
            }
            record->publishedEnrichment = true;
            candidate->isMetricsEnrichment = true;
        } else {
            // The flags change under the same lock as the test above, so two threads that see the
            // completion together cannot both publish a first metric.
            record->published = true;
            record->publishedFallback = candidate->isTaskMetricFallback;
        }
        candidate->requestID = record->requestID;
        candidate->originatingContext = record->origin;
        // An enrichment carries the context of its own publication, the first metric the one noted
        // at completion.
        candidate->completionContext = enrichment ? std::move(context) : record->completionContext;
        candidate->transportGeneration = transportGeneration_;
        if (error) {
            candidate->errorCode = error->code;
            candidate->errorDomain = error->domain;
        }
        // A fallback has no header values yet and gets them here. If the response lacks a usable
        // header, a value already in the metric is left alone.
        if (serverRequestID) {
            candidate->serverRequestID = serverRequestID;
        }
        if (playbackSessionID) {
            candidate->playbackSessionID = playbackSessionID;
        }
        // This may erase the record just published, so `record` must not be used afterwards;
        // `candidate` holds all that is still needed.
        pruneRecordsLocked();
    }
    if (metricObserver_) {
        // Runs after the lock is released, so the observer may call back into this delegate.
        metricObserver_(*candidate);
    }
}

// Drops records of destroyed tasks, then the oldest published ones above the limit. Unpublished
// records of living tasks are kept, as their metric is still to come. A record evicted after a
// fallback can no longer be enriched. The caller holds `completionLock_`.
void ApplicationURLSessionDelegate::pruneRecordsLocked()
{
    std::vector<std::pair<Architecture::Date, const URLSessionTask*>> published;
    for (auto it = records_.begin(); it != records_.end();) {
        if (it->second.task.expired()) {
            it = records_.erase(it);
            continue;
        }
        if (it->second.published) {
            // Age is counted from completion, or from creation when no completion time was noted.
            published.emplace_back(it->second.completedAt.value_or(it->second.createdAt), it->first);
        }
        ++it;
    }
    if (published.size() <= maximumPublishedRecords) {
        return;
    }
    const std::size_t excess = published.size() - maximumPublishedRecords;
    // Only a partition is needed, not a full sort. With 3 records too many, the element at index 2
    // is put in place and indexes 0 to 2 then hold the three oldest in some order. The early
    // return guarantees an excess of at least 1, so `excess - 1` does not wrap around.
    std::nth_element(published.begin(), published.begin() + static_cast<std::ptrdiff_t>(excess - 1),
                     published.end());
    for (std::size_t i = 0; i < excess; ++i) {
        records_.erase(published[i].second);
    }
}

void ApplicationURLSessionDelegate::didBecomeInvalid()
{
    std::vector<std::shared_ptr<URLSessionTask>> completed;
    {
        std::lock_guard lock(completionLock_);
        // From here on `didCreateTask` adds no record, so none can slip in between this step and
        // the final clearing.
        invalidated_ = true;
        for (const auto& [identity, record] : records_) {
            if (auto task = record.task.lock(); task && task->state() == URLSessionTask::State::completed) {
                completed.push_back(std::move(task));
            }
        }
    }
    for (const auto& task : completed) {
        // Done between the two locked steps because `publishCompletedMetric` takes the same
        // non-recursive lock and still needs the records. Fallbacks are allowed, since a delayed
        // call that fires after the clearing finds no record and publishes nothing.
        publishCompletedMetric(task, true);
    }
    std::lock_guard lock(completionLock_);
    // Tasks that had not completed lose their records here, so later reports about them no longer
    // reach the observer.
    records_.clear();
}

} // namespace Vantrel
