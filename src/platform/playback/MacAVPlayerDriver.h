#pragma once

// The player driver over libmpv, without statistics for now: one mpv handle per driver, made on
// the first load and kept until `stop()`; mpv's events are drained on the main executor and
// checked against the handle and the load they belong to, so nothing of an earlier load or of a
// stopped player is reported. libmpv stays inside the .cpp.

#include "client/playback/MacPlaybackDriving.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Vantrel {

class MacAVPlayerDriver final : public MacPlaybackDriving {
public:
    /// Runs `fire` on the main executor after the delay unless the returned cancel came first.
    using Schedule = std::function<std::function<void()>(std::chrono::nanoseconds delay, std::function<void()> fire)>;

    struct Options {
        /// No video or audio output (tests and headless runs).
        bool withoutOutputs = false;
        /// How long a load may take to become ready.
        std::chrono::nanoseconds readinessTimeout = std::chrono::seconds(30);
        /// The timer of the readiness time-out; empty: a task sleeping on the continuous clock.
        Schedule schedule;
    };

    /// What to play: the address the player opens and whether it is a file on this computer.
    struct Source {
        std::string url;
        bool isLocal = false;
    };

    MacAVPlayerDriver();
    explicit MacAVPlayerDriver(Options options);
    ~MacAVPlayerDriver() override;
    MacAVPlayerDriver(const MacAVPlayerDriver&) = delete;
    MacAVPlayerDriver& operator=(const MacAVPlayerDriver&) = delete;

    void setEventHandler(EventHandler handler) override;
    /// Opens the prepared playback's `playerURL`.
    void load(const MacPreparedPlayback& prepared, bool isLive) override;
    void load(const Source& source, bool isLive);
    void stop() override;
    void play(double rate) override;
    void pause() override;
    double currentTime() const override;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace Vantrel
