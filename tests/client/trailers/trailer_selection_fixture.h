#pragma once

// The video-site trailer selection over the scripted extractor, a cache of its own, a manual
// clock and measurements answered from a table, run on a main loop of the test's own.

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/account_test_support.h"
#include "client/trailers/TrailerPlaybackResolution.h"
#include "client/trailers/TrailerPlaybackSelectionMemoryCache.h"
#include "client/trailers/TrailerStreamFetchLimiter.h"
#include "client/trailers/scripted_trailer_extractor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>

namespace Vantrel::TrailerTesting {

using namespace std::chrono_literals;
using Architecture::Task;
using Architecture::TaskHandle;
using VantrelNetwork::URL;
using Mode = TrailerPlaybackResolveMode;
namespace Service = TrailerPlaybackSelectionService;

const std::string key = "dQw4w9WgXcQ";
const std::string playbackCall = "local+remote(extract.test)"; // the first playback attempt only
const std::string prewarmCall = "remote(extract.test)";        // the first background attempt

inline VideoSiteStream stream(const std::string& url, std::optional<int> resolution, bool video, bool audio,
                       bool native = true, std::optional<std::int64_t> bitrate = std::nullopt)
{
    VideoSiteStream made{URL(url)};
    made.videoResolution = resolution;
    made.hasVideo = video;
    made.hasAudio = audio;
    made.isNativelyPlayable = native;
    made.bitrate = bitrate;
    return made;
}

/// A selection over the scripted extractor, a cache of its own and a manual clock, run on a
/// main loop of the test's own. Measurements answer from a table by address.
struct SelectionFixture {
    SelectionFixture() = default;
    /// A scripted call waits until it is answered, so a test that leaves calls waiting needs a
    /// slot for each of them: a playback fetch's attempts that found no slot would wait forever.
    explicit SelectionFixture(int extractionSlots) : limiter(extractionSlots) {}

    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<ScriptedExtractor> extractor = std::make_shared<ScriptedExtractor>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    TrailerStreamFetchLimiter limiter{4};
    TrailerPlaybackSelectionMemoryCache cache{64};
    std::shared_ptr<Architecture::ManualClock> clock =
        std::make_shared<Architecture::ManualClock>(Architecture::Date(24h));

    std::mutex mutex;
    std::map<std::string, std::optional<double>> measurements; // absent: the load fails
    std::map<std::string, std::pair<bool, bool>> tracks;       // video, audio; both when not listed
    std::vector<std::string> measured;                          // in call order
    std::vector<Architecture::TaskPriority> measuredAt;

    TrailerSelectionEnvironment environment()
    {
        TrailerSelectionEnvironment environment;
        environment.fetch = TrailerStreamFetchEnvironment{extractor, URL::make("https://extract.test/api"), logger,
                                                          &limiter};
        environment.probeMedia = [this](URL url) { return measure(std::move(url)); };
        environment.now = [clock = clock] { return instant(clock->currentDate()); };
        environment.cache = &cache;
        return environment;
    }
    static Architecture::ContinuousClock::time_point instant(Architecture::Date date)
    {
        return Architecture::ContinuousClock::time_point(date.time_since_epoch());
    }
    Architecture::ContinuousClock::time_point now() const { return instant(clock->currentDate()); }

    Task<TrailerMediaDescription> measure(URL url)
    {
        std::optional<double> seconds;
        std::pair<bool, bool> kinds{true, true};
        {
            std::lock_guard lock(mutex);
            measured.push_back(url.absoluteString());
            measuredAt.push_back(Architecture::detail::inheritedPriority());
            const auto found = measurements.find(url.absoluteString());
            if (found == measurements.end() || !found->second) {
                throw std::runtime_error("cannot open");
            }
            seconds = found->second;
            if (const auto listed = tracks.find(url.absoluteString()); listed != tracks.end()) {
                kinds = listed->second;
            }
        }
        co_return TrailerMediaDescription{seconds, kinds.first, kinds.second};
    }

    /// Runs the loop until a call of that method list waits (the fetch may run on the loop or on
    /// the pool), then answers it.
    void answer(const std::string& call, ScriptedExtractor::Reply reply)
    {
        EXPECT_TRUE(loop.runUntil([&] { return extractor->isWaiting(call); }, 20s)) << "no call " << call;
        extractor->answer(call, std::move(reply));
    }

    TaskHandle<TrailerPlaybackSelection> resolve(std::string videoKey, int target, Mode mode = Mode::playback)
    {
        return Architecture::spawn(Service::resolvePlaybackSelection(std::move(videoKey), target, mode, environment()),
                                   &loop);
    }
    /// The task's value once the loop has run it to its end; its error is thrown.
    template <class T>
    T result(const TaskHandle<T>& handle)
    {
        EXPECT_TRUE(loop.runUntil([&] { return handle.isFinished(); }, 20s));
        std::optional<T> value;
        std::exception_ptr error;
        auto read = [](TaskHandle<T> handle, std::optional<T>& value, std::exception_ptr& error) -> Task<void> {
            try {
                value = co_await handle.value();
            } catch (...) {
                error = std::current_exception();
            }
        };
        Architecture::spawn(read(handle, value, error), &loop);
        loop.runUntil([&] { return value || error; }, 20s);
        if (error) {
            std::rethrow_exception(error);
        }
        return *value;
    }
    std::exception_ptr failure(const TaskHandle<TrailerPlaybackSelection>& handle)
    {
        try {
            result(handle);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
    std::vector<std::string> lines() const { return logger->lines(); }
    /// Playback fetches so far: their first attempt, which always asks the extractor.
    std::size_t fetches() const
    {
        const auto calls = extractor->calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), playbackCall));
    }
    std::size_t linesStartingWith(const std::string& prefix) const
    {
        const auto all = lines();
        return std::count_if(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(prefix); });
    }
};

} // namespace Vantrel::TrailerTesting
