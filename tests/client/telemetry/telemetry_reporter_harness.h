#pragma once

// A production session telemetry reporter with providers the test sets: the stored session's
// authorization context and owner, a manual wall clock, a settable uptime, and a sleeper that
// records each delay. Timers either end at once as if cancelled (they never fire) or sleep on
// the manual clock until the test advances it. The main executor is a run loop the test drives.

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "client/defaults/UserDefaults.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/telemetry/ProductionSessionTelemetryReporter.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantrel::TelemetryTesting {

using UUID = boost::uuids::uuid;

inline UUID uuid(const std::string& text)
{
    return *AccountCoding::parseUUID(text);
}

inline const UUID userU = uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
inline const UUID userV = uuid("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb");

/// 2025-03-01T17:04:05Z.
inline VantrelNetwork::Date startDate()
{
    return std::chrono::system_clock::time_point(std::chrono::seconds(1740848645));
}

/// Fails every send as a transport error without status (never used where delivery matters).
class UnreachableClient final : public VantrelNetwork::NetworkClient {
public:
    Architecture::Task<VantrelNetwork::NetworkResponse> sendRequest(const VantrelNetwork::URLRequestConvertible&,
                                                                    VantrelNetwork::ResponseBodyReader) override
    {
        ++sends;
        throw VantrelNetwork::NetworkError::unknown();
        co_return VantrelNetwork::NetworkResponse{};
    }
    std::atomic<int> sends{0};
};

class ReporterHarness {
public:
    std::shared_ptr<UserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<VantrelNetwork::NetworkClient> client = std::make_shared<UnreachableClient>();
    std::string queueKey = "Vantrel2.ClientSessionTelemetry.v1.test";
    ProductionSessionTelemetryReporter::Configuration configuration;
    Architecture::RunLoop loop;

    ReporterHarness() : scope_(loop)
    {
        configuration.retryDelays = {1, 5, 15, 60};
        configuration.appVersionProvider = [] { return std::optional<std::string>("9.9"); };
    }

    /// Signs `user` in under `generation`: the owner snapshot, the session identity and the
    /// authorization context all report it.
    void signIn(const UUID& user, std::string generation, std::optional<std::string> credential = "c1")
    {
        std::lock_guard lock(state_->mutex);
        state_->authorization = SessionTelemetryAuthorizationContext{user, std::move(credential), std::move(generation)};
        state_->owner = user;
    }
    void signOut()
    {
        std::lock_guard lock(state_->mutex);
        state_->authorization.reset();
        state_->owner.reset();
    }
    /// Every read of the authorization context waits until `releaseAuthorization`.
    void holdAuthorization()
    {
        std::lock_guard lock(state_->mutex);
        state_->held = true;
    }
    void releaseAuthorization()
    {
        std::vector<Architecture::Continuation<void>> waiting;
        {
            std::lock_guard lock(state_->mutex);
            state_->held = false;
            waiting.swap(state_->waiting);
        }
        for (const auto& waiter : waiting) {
            waiter.resume();
        }
    }
    std::size_t heldAuthorizationReads() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->waiting.size();
    }
    /// Only the owner snapshot changes (the stored session still says otherwise).
    void setOwnerSnapshot(std::optional<UUID> owner)
    {
        std::lock_guard lock(state_->mutex);
        state_->owner = owner;
    }
    void setUptime(double seconds)
    {
        std::lock_guard lock(state_->mutex);
        state_->uptime = seconds;
    }
    /// Moves the wall clock (waking due timers) and the uptime together.
    void advance(double seconds)
    {
        {
            std::lock_guard lock(state_->mutex);
            state_->uptime += seconds;
        }
        clock_->advance(std::chrono::duration_cast<Architecture::Duration>(std::chrono::duration<double>(seconds)));
    }
    /// Waits (at most 10 s) until a timer sleeps on the manual clock, then advances: a timer
    /// records its delay a moment before it begins to sleep.
    bool advanceTimer(double seconds)
    {
        if (!eventually([&] { return clock_->sleeperCount() > 0; })) {
            return false;
        }
        advance(seconds);
        return true;
    }
    /// Timers sleep on the manual clock (true) or end at once as if cancelled (false, the start).
    void letTimersRun(bool run) { state_->timersRun = run; }
    std::vector<double> sleeps() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->sleeps;
    }
    /// Waits (at most 10 s) until the sleeper was called `count` times: a timer calls it from a
    /// task of its own, some time after it was scheduled.
    bool waitForSleeps(std::size_t count) const
    {
        return eventually([&] { return sleeps().size() >= count; });
    }

    std::shared_ptr<ProductionSessionTelemetryReporter> make()
    {
        const std::shared_ptr<State> state = state_;
        const std::shared_ptr<Architecture::ManualClock> clock = clock_;
        ProductionSessionTelemetryReporter::Configuration made = configuration;
        made.client = client;
        made.defaults = defaults;
        made.queueKey = queueKey;
        made.sessionIdentityProvider = [state]() -> Architecture::Task<std::optional<UUID>> {
            std::lock_guard lock(state->mutex);
            co_return state->authorization ? std::optional<UUID>(state->authorization->userID) : std::nullopt;
        };
        made.sessionAuthorizationContextProvider =
            [state]() -> Architecture::Task<std::optional<SessionTelemetryAuthorizationContext>> {
            co_await Architecture::withContinuation<void>([&state](Architecture::Continuation<void> waiter) {
                std::unique_lock lock(state->mutex);
                if (state->held) {
                    state->waiting.push_back(std::move(waiter));
                } else {
                    lock.unlock();
                    waiter.resume();
                }
            });
            std::lock_guard lock(state->mutex);
            co_return state->authorization;
        };
        made.ownerUserIDSnapshotProvider = [state] {
            std::lock_guard lock(state->mutex);
            return state->owner;
        };
        made.now = [clock] { return clock->currentDate(); };
        made.uptime = [state] {
            std::lock_guard lock(state->mutex);
            return state->uptime;
        };
        made.retrySleeper = [state, clock](double seconds) -> Architecture::Task<void> {
            {
                std::lock_guard lock(state->mutex);
                state->sleeps.push_back(seconds);
            }
            if (!state->timersRun) {
                throw Architecture::CancellationError();
            }
            co_await clock->sleep(
                std::chrono::duration_cast<Architecture::Duration>(std::chrono::duration<double>(seconds)));
        };
        return ProductionSessionTelemetryReporter::make(std::move(made));
    }

    /// Runs an operation as a main-executor task, driving the run loop until it ends.
    template <class T>
    T run(Architecture::Task<T> operation)
    {
        return Architecture::runUntilComplete(loop, std::move(operation), std::chrono::seconds(20));
    }

    std::vector<QueuedClientSessionTelemetryEvent> queued(ProductionSessionTelemetryReporter& reporter)
    {
        Architecture::blockingWait(reporter.waitForSubmissions());
        return Architecture::blockingWait(reporter.queuedEvents());
    }
    /// "name" of each queued event, or "name#sequence" with `sequences`.
    std::vector<std::string> names(ProductionSessionTelemetryReporter& reporter, bool sequences = false)
    {
        std::vector<std::string> result;
        for (const auto& entry : queued(reporter)) {
            result.push_back(sequences ? entry.event.name() + "#" + std::to_string(entry.event.sequence())
                                       : entry.event.name());
        }
        return result;
    }

    /// Waits (at most 10 s) until `done` holds.
    template <class Done>
    static bool eventually(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    std::string storedQueue() const
    {
        const auto data = defaults->data(queueKey);
        return data ? std::string(data->view()) : std::string("<none>");
    }
    void storeQueue(const std::string& json) { defaults->setData(queueKey, VantrelNetwork::Data(json)); }
    std::optional<std::int64_t> storedDroppedCount() const { return defaults->integer(queueKey + ".droppedEventCount"); }

private:
    struct State {
        mutable std::mutex mutex;
        std::optional<SessionTelemetryAuthorizationContext> authorization;
        std::optional<UUID> owner;
        double uptime = 1000;
        std::vector<double> sleeps;
        std::atomic<bool> timersRun{false};
        bool held = false;
        std::vector<Architecture::Continuation<void>> waiting;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<Architecture::ManualClock> clock_ = std::make_shared<Architecture::ManualClock>(startDate());
    Architecture::ScopedMainExecutor scope_;
};

} // namespace Vantrel::TelemetryTesting
