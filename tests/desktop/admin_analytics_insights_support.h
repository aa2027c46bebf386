#pragma once

// What the analytics insights page tests share: a scripted source that records what it was
// asked for, holds its next answer until released and fails once when told to.

#include "architecture/core/AppError.h"
#include "architecture/runtime/AsyncStream.h"
#include "architecture/runtime/Task.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace AdminAnalyticsInsightsSupport {

struct ScriptedSource {
    std::vector<std::int64_t> asked;
    bool holdNext = false;
    bool failNext = false;
    std::pair<Architecture::AsyncStream<int>, Architecture::AsyncStream<int>::Continuation> gate =
        Architecture::AsyncStream<int>::make();

    /// Records `page`, waits while held and throws `failure()` when told to.
    Architecture::Task<void> arrive(std::int64_t page)
    {
        asked.push_back(page);
        if (holdNext) {
            holdNext = false;
            co_await gate.first.next();
        }
        if (failNext) {
            failNext = false;
            throw failure();
        }
    }
    void release() { gate.second.yield(1); }
    ~ScriptedSource() { gate.second.finish(); }

    static Architecture::AppError failure() { return Architecture::AppError::network("Insights <b>down</b>"); }
    static std::string failureText() { return failure().description(); }
};

} // namespace AdminAnalyticsInsightsSupport
