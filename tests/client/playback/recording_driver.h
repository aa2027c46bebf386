#pragma once

// A player driver for tests: records what it is told ("load <url>", "play 1.00", "pause",
// "mute on", "seek 0", "stop", "cap <id>") and reports what the test makes it report.

#include "architecture/runtime/Continuation.h"
#include "client/playback/MacPlaybackDriving.h"
#include "client/playback/MacPreparedPlayback.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Testing {

/// A driver that records what it is told and reports what the test makes it report.
struct RecordingDriver final : MacPlaybackDriving {
    EventHandler handler;
    std::vector<std::string> calls;
    double time = 0;
    /// Results of the seeks still to come; when empty, a seek waits for `finishSeek`.
    std::deque<bool> seekResults;
    std::vector<Architecture::Continuation<bool>> waitingSeeks;
    std::optional<MacPlaybackQuality> quality;
    std::vector<MacPlaybackQuality> qualities;
    MacPlaybackSelectionPreferences applied;
    /// What the player reads as (default: no player).
    MacPlaybackPlayerReading reading;
    /// Reported from inside `load`, as a driver that cannot make its player does.
    std::optional<MacPlaybackIssue> loadFailure;

    void setEventHandler(EventHandler h) override { handler = std::move(h); }
    void load(const MacPreparedPlayback& prepared, bool isLive) override
    {
        calls.push_back("load " + prepared.playerURL().absoluteString() + (isLive ? " live" : ""));
        if (loadFailure) {
            handler(MacPlaybackDriverEvent{MacPlaybackDriverEvent::Failed{*loadFailure}});
        }
    }
    void stop() override { calls.push_back("stop"); }
    void play(double rate) override { calls.push_back("play " + std::to_string(rate).substr(0, 4)); }
    void pause() override { calls.push_back("pause"); }
    void setMuted(bool muted) override { calls.push_back(muted ? "mute on" : "mute off"); }
    double currentTime() const override { return time; }
    Architecture::Task<bool> seek(double seconds) override
    {
        calls.push_back("seek " + std::to_string(static_cast<int>(seconds)));
        if (!seekResults.empty()) {
            const bool result = seekResults.front();
            seekResults.pop_front();
            if (result) {
                time = seconds;
            }
            co_return result;
        }
        co_return co_await Architecture::withContinuation<bool>(
            [this](Architecture::Continuation<bool> waiting) { waitingSeeks.push_back(std::move(waiting)); });
    }
    MacPlaybackPlayerReading playerReading() const override { return reading; }
    void setStatisticsVisible(bool) override {}
    std::vector<MacPlaybackTrack> audioTracks() const override { return {}; }
    std::vector<MacPlaybackTrack> subtitleTracks() const override { return {}; }
    std::vector<MacPlaybackQuality> videoQualities() const override { return qualities; }
    std::optional<MacPlaybackQuality> selectedVideoQuality() const override { return quality; }
    MacPlaybackSelectionPreferences selection() const override { return applied; }
    void apply(const MacPlaybackSelectionPreferences& preferences) override { applied = preferences; }
    void selectAudio(const std::string&) override {}
    void selectSubtitle(const std::optional<std::string>&) override {}
    void selectVideoQuality(const std::optional<MacPlaybackQuality>& q) override
    {
        quality = q;
        calls.push_back("cap " + (q ? q->id() : std::string("none")));
    }

    void send(MacPlaybackDriverEvent::Playing e) { handler(MacPlaybackDriverEvent{e}); }
    void send(MacPlaybackDriverEvent event)
    {
        // A driver reports a jump from its own position.
        if (const auto* jumped = std::get_if<MacPlaybackDriverEvent::Jumped>(&event.value)) {
            time = jumped->position;
        }
        handler(event);
    }
};

} // namespace Vantrel::Testing
