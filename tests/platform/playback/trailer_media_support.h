#pragma once

// Media for the video-site trailer tests: generated MP4 files served by a loopback server (also
// a 404 and a body that stalls), and a main loop that runs tasks to their end.

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "platform/media_fixtures.h"
#include "platform/playback/driver_test_options.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "platform/playback/MediaProbe.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace Vantrel::TrailerMediaTesting {

namespace fs = std::filesystem;
using Testing::RecordedRequest;
using Testing::ScriptedReply;
using VantrelNetwork::URL;
using namespace std::chrono_literals;

/// `seconds` of ffmpeg's test picture and tone as MP4, with video, audio or both.
inline fs::path generatedMedia(const std::string& name, double seconds, bool video, bool audio)
{
    return Testing::mediaFile(name, [=](const fs::path& scratch) {
        const std::string length = std::to_string(seconds);
        std::vector<std::string> arguments{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
        if (video) {
            arguments.insert(arguments.end(), {"-f", "lavfi", "-i", "testsrc=duration=" + length + ":size=160x90:rate=10"});
        }
        if (audio) {
            arguments.insert(arguments.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + length});
        }
        if (video) {
            arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
        }
        if (audio) {
            arguments.insert(arguments.end(), {"-c:a", "aac"});
        }
        arguments.insert(arguments.end(), {"-movflags", "+faststart", "-f", "mp4", scratch.string()});
        return arguments;
    });
}

/// Serves media files (ranges cut by the server library), a 404, and a body that stalls after
/// its first bytes until the server is released.
struct MediaServer {
    Testing::FakeServer server;
    std::mutex mutex;
    std::condition_variable releasedSignal;
    bool released = false;

    MediaServer()
    {
        server.on("GET", "/missing.mp4", ScriptedReply::withStatus(404));
        server.onHandler("GET", "/stalled.mp4", [this](const RecordedRequest&) {
            ScriptedReply reply;
            reply.contentType = "video/mp4";
            reply.streamLength = 1'000'000;
            reply.stream = [this](const std::function<bool(std::string_view)>& write) {
                write(std::string(64, '\0'));
                std::unique_lock lock(mutex);
                releasedSignal.wait_for(lock, 60s, [this] { return released; });
            };
            return reply;
        });
    }
    ~MediaServer()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        releasedSignal.notify_all();
    }
    /// Serves the file at that path (which may hold commas) and gives its address with `query`.
    std::string serve(const std::string& path, const fs::path& file, const std::string& query = "")
    {
        ScriptedReply reply;
        reply.body = Testing::fileContents(file);
        reply.contentType = "video/mp4";
        server.on("GET", path, reply);
        return server.baseURL() + path + query;
    }
};

struct Loop {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};

    template <class T>
    T result(const Architecture::TaskHandle<T>& handle, std::chrono::seconds timeout = 30s)
    {
        std::optional<T> value;
        std::exception_ptr error;
        auto read = [](Architecture::TaskHandle<T> handle, std::optional<T>& value,
                       std::exception_ptr& error) -> Architecture::Task<void> {
            try {
                value = co_await handle.value();
            } catch (...) {
                error = std::current_exception();
            }
        };
        Architecture::spawn(read(handle, value, error), &loop);
        EXPECT_TRUE(loop.runUntil([&] { return value || error; }, timeout));
        if (error) {
            std::rethrow_exception(error);
        }
        return *value;
    }
    TrailerMediaDescription describe(const std::string& url, std::chrono::nanoseconds timeout = MediaProbe::defaultTimeout)
    {
        return result(Architecture::spawn(MediaProbe::describe(URL(url), timeout), &loop));
    }
};

/// A driver without outputs whose events this test collects; the statistics read nothing of
/// this computer.
struct DriverHarness : Loop {
    using Event = MacPlaybackDriverEvent;

    std::vector<Event> events;
    MacAVPlayerDriver driver{options()};

    DriverHarness() { driver.setEventHandler([this](const Event& event) { events.push_back(event); }); }
    ~DriverHarness()
    {
        driver.stop();
        loop.runUntilIdle();
    }
    static MacAVPlayerDriver::Options options()
    {
        MacAVPlayerDriver::Options options;
        options.withoutOutputs = true;
        Testing::readNothingOfThisComputer(options);
        return options;
    }
    bool waitFor(const Event& event, std::chrono::seconds timeout = 30s)
    {
        return loop.runUntil([&] { return std::find(events.begin(), events.end(), event) != events.end(); }, timeout);
    }
    bool ended() const
    {
        return std::any_of(events.begin(), events.end(), [](const Event& event) {
            return std::holds_alternative<Event::Completed>(event.value) ||
                   std::holds_alternative<Event::Failed>(event.value);
        });
    }
};

} // namespace Vantrel::TrailerMediaTesting
