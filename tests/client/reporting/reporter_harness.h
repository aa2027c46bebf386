/*
 * Builds an error reporter wired to in-memory storage and to lambdas that read one shared block of
 * state, then lets a test steer that state and inspect the queue. The public fields must be set
 * before make(), which copies them into the configuration, while signIn, signOut, setCorrelation,
 * setNow and allowSleeps also take effect afterwards because the lambdas read current values on
 * each call. Results come back through queued and eventually, which ask the reporter, or through
 * storedQueue, which reads the stored bytes directly. The state is locked or atomic because
 * reporter work may run on a thread other than the test's.
 */
#pragma once

// A production error reporter over in-memory defaults, with providers the test sets: the signed-in
// authorization, the telemetry correlation, the wall clock and a sleeper that records each delay.

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/defaults/UserDefaults.h"
#include "client/reporting/ProductionErrorReporter.h"
#include "network/core/NetworkError.h"
#include "reporting_test_support.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantrel::ReportingTesting {

/// Answers every send with the given status (0: success with an empty body).
class StatusNetworkClient final : public VantrelNetwork::NetworkClient {
public:
    explicit StatusNetworkClient(int status) : status_(status) {}

    // The co_return makes the whole body a coroutine, so the throw goes through the task's promise
    // instead of straight out of the call. The counter goes up before the status check, so failed
    // sends are counted too.
    Architecture::Task<VantrelNetwork::NetworkResponse> sendRequest(const VantrelNetwork::URLRequestConvertible&,
                                                                    VantrelNetwork::ResponseBodyReader) override
    {
        ++sends;
        if (status_ != 0) {
            throw VantrelNetwork::NetworkError::badStatus(status_, std::nullopt);
        }
        co_return VantrelNetwork::NetworkResponse{};
    }

    std::atomic<int> sends{0};

private:
    int status_;
};

/// The providers' state is shared with the reporter's closures, so a retry task that outlives
/// the test body still finds it.
class ReporterHarness {
public:
    using UUID = boost::uuids::uuid;

    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    // Sends fail with status 503 unless a test puts another client here before make().
    std::shared_ptr<VantrelNetwork::NetworkClient> client = std::make_shared<StatusNetworkClient>(503);
    std::string queueKey = "Vantrel2.ClientErrorReports.v1.test";
    std::int64_t maximumQueuedReports = 100;

    // Replaces the whole authorization under the lock, so a reader sees either the old user,
    // credential and generation or the new ones, never a mix.
    void signIn(const UUID& user, std::string generation, std::optional<std::string> credential = "c1")
    {
        std::lock_guard lock(state_->mutex);
        state_->authorization = ErrorReporterSessionAuthorization{user, std::move(credential), std::move(generation)};
    }
    void signOut()
    {
        std::lock_guard lock(state_->mutex);
        state_->authorization.reset();
    }
    void setCorrelation(std::optional<SessionTelemetryCorrelationContext> context)
    {
        std::lock_guard lock(state_->mutex);
        state_->correlation = std::move(context);
    }
    void setNow(double seconds)
    {
        std::lock_guard lock(state_->mutex);
        state_->now = seconds;
    }
    /// The next `count` sleeps return at once; later ones fail as if cancelled.
    void allowSleeps(int count) { state_->allowedSleeps = count; }
    std::vector<double> sleeps() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->sleeps;
    }
    // Counts calls to the full authorization provider only; the two providers that return just the
    // user ID leave it unchanged.
    int authorizationReads() const { return state_->authorizationReads; }

    std::shared_ptr<ProductionErrorReporter> make()
    {
        // The lambdas capture this copy of the pointer rather than the harness itself. Reporters
        // made by one harness therefore share sign-in, clock and sleep allowance.
        const std::shared_ptr<State> state = state_;
        ProductionErrorReporter::Configuration configuration;
        configuration.client = client;
        configuration.sessionIdentityProvider = [state]() -> Architecture::Task<std::optional<UUID>> {
            std::lock_guard lock(state->mutex);
            co_return state->authorization ? std::optional<UUID>(state->authorization->userID) : std::nullopt;
        };
        configuration.sessionAuthorizationContextProvider =
            [state]() -> Architecture::Task<std::optional<ErrorReporterSessionAuthorization>> {
            ++state->authorizationReads;
            std::lock_guard lock(state->mutex);
            co_return state->authorization;
        };
        configuration.ownerUserIDSnapshotProvider = [state]() -> std::optional<UUID> {
            std::lock_guard lock(state->mutex);
            return state->authorization ? std::optional<UUID>(state->authorization->userID) : std::nullopt;
        };
        configuration.sessionTelemetryCorrelationContextProvider = [state] {
            std::lock_guard lock(state->mutex);
            return state->correlation;
        };
        configuration.defaults = defaults;
        configuration.queueKey = queueKey;
        configuration.maximumQueuedReports = maximumQueuedReports;
        configuration.dedupeWindow = 10;
        configuration.appVersionProvider = [] { return std::optional<std::string>("9.9"); };
        configuration.platformProvider = [] { return std::optional<std::string>("macos"); };
        configuration.deviceLabelProvider = [] { return std::optional<std::string>("PC"); };
        configuration.retryDelays = {1, 5, 15, 60};
        configuration.retrySleeper = [state](double seconds) -> Architecture::Task<void> {
            {
                // The inner block releases the lock before the outcome is decided. The delay is
                // recorded first, so sleeps() also lists those that are then refused.
                std::lock_guard lock(state->mutex);
                state->sleeps.push_back(seconds);
            }
            // fetch_sub returns the value before the subtraction. After allowSleeps(2) the calls
            // see 2, 1 and 0, so two return and the third throws. With the initial 0 the first one
            // already throws.
            if (state->allowedSleeps.fetch_sub(1) <= 0) {
                throw Architecture::CancellationError();
            }
            co_return;
        };
        configuration.now = [state] {
            std::lock_guard lock(state->mutex);
            return date(state->now);
        };
        return ProductionErrorReporter::make(std::move(configuration));
    }

    static std::vector<QueuedClientErrorReport> queued(ProductionErrorReporter& reporter)
    {
        return Architecture::blockingWait(reporter.queuedReports());
    }

    /// Waits (at most 10 s) until the queue satisfies `done`.
    template <class Done>
    static bool eventually(ProductionErrorReporter& reporter, Done done)
    {
        // The steady clock keeps this limit independent of setNow. The deadline is checked between
        // polls, so a predicate that never holds costs about ten seconds before false is returned.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done(queued(reporter))) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::string storedQueue() const
    {
        // The marker keeps a missing key apart from a stored but empty value.
        const auto data = defaults->data(queueKey);
        return data ? std::string(data->view()) : std::string("<none>");
    }
    void storeQueue(const std::string& json) { defaults->setData(queueKey, VantrelNetwork::Data(json)); }

private:
    // The mutex guards the authorization, correlation, clock and recorded sleeps. The two counters
    // are atomic and are used without it.
    struct State {
        mutable std::mutex mutex;
        std::optional<ErrorReporterSessionAuthorization> authorization;
        std::optional<SessionTelemetryCorrelationContext> correlation;
        double now = 0;
        std::vector<double> sleeps;
        std::atomic<int> allowedSleeps{0};
        std::atomic<int> authorizationReads{0};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

/// The stored form of an ownerless entry.
inline std::string storedReport(const std::string& eventID, const std::string& message)
{
    // The arguments are pasted in without JSON escaping, so neither may contain a quote or a
    // backslash. The time is the same instant as date(0).
    return R"({"eventID":")" + eventID + R"(","type":"network","message":")" + message +
           R"(","anonymous":true,"occurredAt":"2025-03-01T17:04:05Z"})";
}

} // namespace Vantrel::ReportingTesting
