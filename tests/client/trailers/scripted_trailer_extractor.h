#pragma once

// A video-site extractor whose calls wait until the test answers them, for the trailer suites.

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "client/trailers/TrailerStreamFetching.h"
#include "client/trailers/VideoSiteStreamExtractor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace Vantrel::TrailerTesting {

using Streams = std::vector<VideoSiteStream>;

/// An extractor whose calls wait until the test answers them, one call per method list. A
/// cancelled call ends at once, as the real extractor's process does.
class ScriptedExtractor final : public VideoSiteStreamExtractor {
public:
    using Reply = std::variant<Streams, TrailerStreamExtractionError>;

    Architecture::Task<Streams> streams(std::string, std::vector<TrailerExtractionMethod> methods) override
    {
        const std::string call = TrailerPlaybackSelectionService::extractionMethodsSummary(methods);
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
            mostRunning_ = std::max(mostRunning_, ++running_);
            id = ++lastID_;
        }
        // Ends this call, not another one of the same method list.
        Architecture::CancellationHandlerScope handler([this, call, id] {
            if (auto waiting = take(call, id)) {
                waiting->resumeThrowing(Architecture::CancellationError());
            }
        });
        try {
            Streams result = co_await Architecture::withContinuation<Streams>(
                [&](Architecture::Continuation<Streams> continuation) {
                std::lock_guard lock(mutex_);
                if (Architecture::isCurrentTaskCancelled()) {
                    continuation.resumeThrowing(Architecture::CancellationError());
                    return;
                }
                waiting_.emplace(call, Waiting{id, std::move(continuation)});
            });
            ended(call);
            co_return result;
        } catch (...) {
            ended(call);
            throw;
        }
    }

    /// Answers the call of that method list once it is made.
    void answer(const std::string& call, Reply reply)
    {
        std::optional<Architecture::Continuation<Streams>> waiting;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(waiting = take(call)) && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(waiting) << "no call " << call;
        if (auto* streams = std::get_if<Streams>(&reply)) {
            waiting->resume(std::move(*streams));
        } else {
            waiting->resumeThrowing(std::get<TrailerStreamExtractionError>(reply));
        }
    }
    /// Whether a call of that method list waits for its answer.
    bool isWaiting(const std::string& call) const
    {
        std::lock_guard lock(mutex_);
        return waiting_.contains(call);
    }
    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> endedCalls() const
    {
        std::lock_guard lock(mutex_);
        return ended_;
    }
    int mostRunning() const
    {
        std::lock_guard lock(mutex_);
        return mostRunning_;
    }

private:
    /// The oldest waiting call of that method list, or the one with that id.
    std::optional<Architecture::Continuation<Streams>> take(const std::string& call,
                                                            std::optional<std::uint64_t> id = std::nullopt)
    {
        std::lock_guard lock(mutex_);
        auto [found, end] = waiting_.equal_range(call);
        while (found != end && id && found->second.id != *id) {
            ++found;
        }
        if (found == end) {
            return std::nullopt;
        }
        auto continuation = std::move(found->second.continuation);
        waiting_.erase(found);
        return continuation;
    }
    void ended(const std::string& call)
    {
        std::lock_guard lock(mutex_);
        --running_;
        ended_.push_back(call);
    }

    mutable std::mutex mutex_;
    struct Waiting {
        std::uint64_t id;
        Architecture::Continuation<Streams> continuation;
    };
    std::multimap<std::string, Waiting> waiting_;
    std::uint64_t lastID_ = 0;
    std::vector<std::string> calls_;
    std::vector<std::string> ended_;
    int running_ = 0;
    int mostRunning_ = 0;
};

} // namespace Vantrel::TrailerTesting
