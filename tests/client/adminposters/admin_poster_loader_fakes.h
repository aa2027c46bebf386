/*
 * Test doubles that put the loader's time and fetch results in the test's hands. A test passes the
 * fetch function to the loader, polls until a call is parked, then settles it with a path or an
 * error, which resumes the suspended coroutine. The fetch function and the clock reader hold their
 * state through shared pointers, so copies kept by the loader stay valid after the double itself
 * is gone.
 */
#pragma once

// A scripted fetch for the poster loader's tests: every call waits until the test answers it,
// one by one, and the calls are recorded by request. A manual continuous clock.

#include "architecture/runtime/Continuation.h"
#include "client/presentation/admin/posters/AdminPosterLoader.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::AdminPosterTesting {

using Path = AdminPosterLoader::Path;

/// True once `condition` holds; false after five seconds.
template <class Condition>
bool eventually(Condition condition)
{
    // Ten seconds on the steady clock, which wall clock changes do not move. The time is compared
    // only after the condition has failed, so the condition is tried at least once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ScriptedFetch {
public:
    // Parked calls are ended with an error, so that no coroutine stays suspended on an answer that
    // can no longer come.
    ~ScriptedFetch()
    {
        for (auto& call : takeAll()) {
            call.second.resumeThrowing(std::make_exception_ptr(std::runtime_error("script ended")));
        }
    }

    AdminPosterLoader::Fetch fetch()
    {
        return [state = state_](const AdminPosterRequest& request) -> Architecture::Task<Path> {
            // Logging and parking happen under one lock, so a test that sees a new call in the log
            // can answer it at once.
            co_return co_await Architecture::withContinuation<Path>([&](Architecture::Continuation<Path> continuation) {
                std::lock_guard lock(state->mutex);
                state->calls.push_back(request);
                state->pending.emplace_back(request, std::move(continuation));
            });
        };
    }

    /// Answers the oldest waiting call for `request`; false when none waits.
    bool answer(const AdminPosterRequest& request, Path path) { return settle(request, std::move(path), nullptr); }
    bool fail(const AdminPosterRequest& request, std::exception_ptr error)
    {
        return settle(request, std::nullopt, std::move(error));
    }
    /// Answers every waiting call with `path`; how many there were.
    std::size_t answerAll(const Path& path)
    {
        // The list is emptied first and the calls are resumed without the lock: a resumed
        // coroutine may start another fetch, which takes the same mutex.
        auto calls = takeAll();
        for (auto& call : calls) {
            call.second.resume(path);
        }
        return calls.size();
    }

    std::vector<AdminPosterRequest> calls() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->calls;
    }
    std::size_t callCount(const AdminPosterRequest& request) const
    {
        std::lock_guard lock(state_->mutex);
        return static_cast<std::size_t>(std::count(state_->calls.begin(), state_->calls.end(), request));
    }
    std::size_t waiting() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->pending.size();
    }

private:
    using Pending = std::pair<AdminPosterRequest, Architecture::Continuation<Path>>;
    // The log only grows, while a settled call leaves the pending list.
    struct State {
        mutable std::mutex mutex;
        std::vector<AdminPosterRequest> calls;
        std::vector<Pending> pending;
    };

    // With an error set, the path is ignored. Equal requests may be parked more than once; the
    // search runs from the front, so the one parked first is taken.
    bool settle(const AdminPosterRequest& request, Path path, std::exception_ptr error)
    {
        std::optional<Architecture::Continuation<Path>> continuation;
        {
            std::lock_guard lock(state_->mutex);
            auto found = std::find_if(state_->pending.begin(), state_->pending.end(),
                                      [&](const Pending& pending) { return pending.first == request; });
            if (found == state_->pending.end()) {
                return false;
            }
            // The continuation is moved out before its entry is erased, then resumed once the lock
            // is released.
            continuation.emplace(std::move(found->second));
            state_->pending.erase(found);
        }
        if (error) {
            continuation->resumeThrowing(std::move(error));
        } else {
            continuation->resume(std::move(path));
        }
        return true;
    }
    std::vector<Pending> takeAll()
    {
        std::lock_guard lock(state_->mutex);
        return std::exchange(state_->pending, {});
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

/// A continuous clock that moves only when told.
class HandClock {
public:
    std::function<Architecture::Duration()> reader() const
    {
        return [nanoseconds = nanoseconds_] { return Architecture::Duration(nanoseconds->load()); };
    }
    // The addition is atomic, so other threads may read the clock while the test moves it.
    void advance(double seconds) { *nanoseconds_ += Architecture::durationFromSeconds(seconds).count(); }

private:
    std::shared_ptr<std::atomic<std::int64_t>> nanoseconds_ = std::make_shared<std::atomic<std::int64_t>>(1'000'000'000);
};

} // namespace Vantrel::AdminPosterTesting
