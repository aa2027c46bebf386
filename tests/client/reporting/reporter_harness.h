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

class ReporterHarness {
public:
    using UUID = boost::uuids::uuid;

    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<VantrelNetwork::NetworkClient> client = std::make_shared<StatusNetworkClient>(503);
    std::string queueKey = "Vantrel2.ClientErrorReports.v1.test";
    std::int64_t maximumQueuedReports = 100;

    void signIn(const UUID& user, std::string generation, std::optional<std::string> credential = "c1")
    {
        std::lock_guard lock(mutex_);
        authorization_ = ErrorReporterSessionAuthorization{user, std::move(credential), std::move(generation)};
    }
    void signOut()
    {
        std::lock_guard lock(mutex_);
        authorization_.reset();
    }
    void setCorrelation(std::optional<SessionTelemetryCorrelationContext> context)
    {
        std::lock_guard lock(mutex_);
        correlation_ = std::move(context);
    }
    void setNow(double seconds)
    {
        std::lock_guard lock(mutex_);
        now_ = seconds;
    }
    /// The next `count` sleeps return at once; later ones fail as if cancelled.
    void allowSleeps(int count) { allowedSleeps_ = count; }
    std::vector<double> sleeps() const
    {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }
    int authorizationReads() const { return authorizationReads_; }

    std::shared_ptr<ProductionErrorReporter> make()
    {
        ProductionErrorReporter::Configuration configuration;
        configuration.client = client;
        configuration.sessionIdentityProvider = [this]() -> Architecture::Task<std::optional<UUID>> {
            std::lock_guard lock(mutex_);
            co_return authorization_ ? std::optional<UUID>(authorization_->userID) : std::nullopt;
        };
        configuration.sessionAuthorizationContextProvider =
            [this]() -> Architecture::Task<std::optional<ErrorReporterSessionAuthorization>> {
            ++authorizationReads_;
            std::lock_guard lock(mutex_);
            co_return authorization_;
        };
        configuration.ownerUserIDSnapshotProvider = [this]() -> std::optional<UUID> {
            std::lock_guard lock(mutex_);
            return authorization_ ? std::optional<UUID>(authorization_->userID) : std::nullopt;
        };
        configuration.sessionTelemetryCorrelationContextProvider = [this] {
            std::lock_guard lock(mutex_);
            return correlation_;
        };
        configuration.defaults = defaults;
        configuration.queueKey = queueKey;
        configuration.maximumQueuedReports = maximumQueuedReports;
        configuration.dedupeWindow = 10;
        configuration.appVersionProvider = [] { return std::optional<std::string>("9.9"); };
        configuration.platformProvider = [] { return std::optional<std::string>("macos"); };
        configuration.deviceLabelProvider = [] { return std::optional<std::string>("PC"); };
        configuration.retryDelays = {1, 5, 15, 60};
        configuration.retrySleeper = [this](double seconds) -> Architecture::Task<void> {
            {
                std::lock_guard lock(mutex_);
                sleeps_.push_back(seconds);
            }
            if (allowedSleeps_.fetch_sub(1) <= 0) {
                throw Architecture::CancellationError();
            }
            co_return;
        };
        configuration.now = [this] {
            std::lock_guard lock(mutex_);
            return date(now_);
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
        const auto data = defaults->data(queueKey);
        return data ? std::string(data->view()) : std::string("<none>");
    }
    void storeQueue(const std::string& json) { defaults->setData(queueKey, VantrelNetwork::Data(json)); }

private:
    mutable std::mutex mutex_;
    std::optional<ErrorReporterSessionAuthorization> authorization_;
    std::optional<SessionTelemetryCorrelationContext> correlation_;
    double now_ = 0;
    std::vector<double> sleeps_;
    std::atomic<int> allowedSleeps_{0};
    std::atomic<int> authorizationReads_{0};
};

/// The stored form of an ownerless entry.
inline std::string storedReport(const std::string& eventID, const std::string& message)
{
    return R"({"eventID":")" + eventID + R"(","type":"network","message":")" + message +
           R"(","anonymous":true,"occurredAt":"2025-03-01T17:04:05Z"})";
}

} // namespace Vantrel::ReportingTesting
