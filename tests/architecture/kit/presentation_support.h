#pragma once

// Fixtures for the screen-model runtime tests: a drivable main executor, a manual clock and
// a recording logger installed as the current dependency values, a recording observer, and
// a gate that holds a task until the test opens it.

#include "architecture/core/ManualClock.h"
#include "architecture/di/Dependencies.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/logging/Logger.h"
#include "architecture/presentation/ViewModelActionObserving.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vmtest {

using namespace Architecture;
using namespace std::chrono_literals;

inline std::vector<std::string> labels(std::initializer_list<const char*> items)
{
    return std::vector<std::string>(items.begin(), items.end());
}

class RecordingLogger final : public Logger {
public:
    using Logger::error;
    using Logger::info;
    using Logger::log;

    void log(Deferred<LogRecord> record) override
    {
        LogRecord built = record();
        std::lock_guard lock(mutex_);
        records_.push_back(std::move(built));
    }
    void info(LogMessage, const char*, const char*, std::uint64_t) override {}
    void error(LogMessage, const char*, const char*, std::uint64_t) override {}

    std::vector<LogRecord> records() const
    {
        std::lock_guard lock(mutex_);
        return records_;
    }
    std::vector<LogRecord> withMessage(const std::string& message) const
    {
        std::vector<LogRecord> found;
        for (const LogRecord& record : records()) {
            if (record.message == message) {
                found.push_back(record);
            }
        }
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::vector<LogRecord> records_;
};

class RecordingObserver final : public ViewModelActionObserving {
public:
    void submit(const ViewModelActionObservation& observation) override { observations.push_back(observation); }
    std::vector<std::string> actionNames() const
    {
        std::vector<std::string> names;
        for (const auto& observation : observations) {
            names.push_back(observation.actionName());
        }
        return names;
    }
    std::vector<ViewModelActionObservation> observations;
};

/// Holds every task that waits on it until `open()`.
class Gate {
public:
    Task<void> wait()
    {
        if (open_) {
            co_return;
        }
        co_await withContinuation<void>([this](Continuation<void> continuation) { waiters_.push_back(continuation); });
    }
    void open()
    {
        open_ = true;
        auto waiters = std::move(waiters_);
        waiters_.clear();
        for (const auto& waiter : waiters) {
            waiter.resume();
        }
    }
    std::size_t waiting() const { return waiters_.size(); }

private:
    bool open_ = false;
    std::vector<Continuation<void>> waiters_;
};

/// Runs each test body on a drivable main executor, inside a dependency scope that holds a
/// recording logger and a manual clock (tasks spawned in the body inherit the scope).
class MainLoopTest : public ::testing::Test {
protected:
    RunLoop loop;
    ScopedMainExecutor mainScope{loop};
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date{} + std::chrono::hours(24 * 365 * 50));
    std::function<void(DependencyValues&)> extraDependencies;

    void drain() { loop.runUntilIdle(); }

    // Work that a test leaves scheduled (cancelled tasks finishing) runs before the loop goes.
    void TearDown() override { drain(); }

    template <class F>
    void withDependencies(F&& body)
    {
        Dependencies::withValues(
            [this](DependencyValues& values) {
                values.setLogger(logger);
                values.setClock(clock);
                if (extraDependencies) {
                    extraDependencies(values);
                }
            },
            std::forward<F>(body));
    }

    /// Starts `operation` as a task on the main executor, inheriting the current scope.
    template <class T>
    TaskHandle<T> start(Task<T> operation)
    {
        return spawn(std::move(operation), &loop);
    }

    void advance(std::chrono::nanoseconds by)
    {
        clock->advance(by);
        drain();
    }
};

} // namespace vmtest
