/*
 * Feeds a playback window from values the test sets and records what the window asks in return.
 * The getters return references to the public observables, so a `set` on a member reaches whoever
 * observes it through the interface. Play and pause go on to the player, which has a log of its
 * own, while the other operations are logged in the source's `calls`; the order between the two
 * logs is therefore not recorded. Choices change no observable unless `publishesChoices` is set,
 * except that the statistics switch publishes at once.
 */
#pragma once

// A playback window source whose values a test sets and whose operations it counts.

#include "desktop/playback/MacPlaybackWindowSource.h"

#include <boost/uuid/string_generator.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop::Testing {

/// A player that records what the window's own controls ask of it: "pause", "play 1.00",
/// "step forward", "volume 0.50", "muted 1".
class FakePlayer final : public MacPlaybackDriving {
public:
    // Holds transport, frame step and volume requests only. Loading, stopping, seeking and track
    // choices on the player are ignored and leave no entry.
    std::vector<std::string> calls;

    // The handler is dropped, so this player reports no events; a test sets the source's state
    // instead.
    void setEventHandler(EventHandler) override {}
    void load(const MacPreparedPlayback&, bool) override {}
    void stop() override {}
    // `to_string` writes six decimals and the first four characters are kept: 1.0 gives "1.000000"
    // and then "play 1.00". This cuts and does not round, so 0.999 is logged as "play 0.99".
    void play(double rate) override { calls.push_back("play " + std::to_string(rate).substr(0, 4)); }
    void pause() override { calls.push_back("pause"); }
    double currentTime() const override { return 0; }
    // Completes at once with false, without waiting or moving `currentTime()`, which stays 0.
    Architecture::Task<bool> seek(double) override { co_return false; }
    void setStatisticsVisible(bool) override {}
    std::vector<MacPlaybackTrack> audioTracks() const override { return {}; }
    std::vector<MacPlaybackTrack> subtitleTracks() const override { return {}; }
    std::vector<MacPlaybackQuality> videoQualities() const override { return {}; }
    std::optional<MacPlaybackQuality> selectedVideoQuality() const override { return std::nullopt; }
    MacPlaybackSelectionPreferences selection() const override { return {}; }
    void apply(const MacPlaybackSelectionPreferences&) override {}
    void selectAudio(const std::string&) override {}
    void selectSubtitle(const std::optional<std::string>&) override {}
    void selectVideoQuality(const std::optional<MacPlaybackQuality>&) override {}
    void stepFrame(bool forward) override { calls.push_back(forward ? "step forward" : "step back"); }
    void setVolume(double level) override { calls.push_back("volume " + std::to_string(level).substr(0, 4)); }
    void setMuted(bool muted) override { calls.push_back(muted ? "muted 1" : "muted 0"); }
};

class FakePlaybackSource final : public MacPlaybackWindowSource {
public:
    Observable<std::optional<MacPlaybackRequest>> requestValue;
    Observable<State> stateValue{State::of(State::Kind::idle)};
    Observable<std::shared_ptr<MacPlaybackDriving>> playerValue;
    Observable<MacPlaybackStatistics> statisticsValue;
    Observable<bool> isLocalValue{false};
    Observable<std::vector<MacPlaybackTrack>> audioValue;
    Observable<std::vector<MacPlaybackTrack>> subtitleValue;
    Observable<MacPlaybackSelectionPreferences> selectionValue;
    Observable<float> rateValue{1.0F};
    Observable<std::vector<MacPlaybackQuality>> qualitiesValue;
    Observable<std::optional<MacPlaybackQuality>> selectedQualityValue;
    Observable<std::vector<TrailerPlaybackOptionDescriptor>> providerValue;
    Observable<std::optional<std::string>> selectedProviderValue;
    Observable<bool> showsStatisticsValue{false};
    // These three are plain values read when the window asks, not observables, so changing one
    // notifies nobody.
    bool retryable = false;
    bool seekable = false;
    bool nextEpisodeAvailable = false;
    /// As the coordinator does, a choice of a track, a rate or a cap publishes the new selection
    /// at once, inside the call that made it; otherwise only the test publishes.
    bool publishesChoices = false;

    /// Every operation, in order: "stop", "seekBy:-10", "audio:audio:1", …
    std::vector<std::string> calls;
    /// Runs inside `stop()` (as the coordinator closes its window there).
    std::function<void()> onStop;
    /// Run inside `nextEpisode()` and `retry()` (where the coordinator begins a new session).
    std::function<void()> onNextEpisode;
    // The hooks may stay empty, as each is tested before it is called. They run synchronously
    // after the operation is logged, so a hook already finds its own call in `calls`.
    std::function<void()> onRetry;

    // The reference points into this object, so the source must outlive those who use it.
    const Observable<std::optional<MacPlaybackRequest>>& request() const override { return requestValue; }
    const Observable<State>& state() const override { return stateValue; }
    const Observable<std::shared_ptr<MacPlaybackDriving>>& player() const override { return playerValue; }
    const Observable<MacPlaybackStatistics>& statistics() const override { return statisticsValue; }
    const Observable<bool>& isLocalPlayback() const override { return isLocalValue; }
    const Observable<std::vector<MacPlaybackTrack>>& audioTracks() const override { return audioValue; }
    const Observable<std::vector<MacPlaybackTrack>>& subtitleTracks() const override { return subtitleValue; }
    const Observable<MacPlaybackSelectionPreferences>& selection() const override { return selectionValue; }
    const Observable<float>& playbackRate() const override { return rateValue; }
    const Observable<std::vector<MacPlaybackQuality>>& videoQualities() const override { return qualitiesValue; }
    const Observable<std::optional<MacPlaybackQuality>>& selectedVideoQuality() const override { return selectedQualityValue; }
    const Observable<std::vector<TrailerPlaybackOptionDescriptor>>& providerQualities() const override { return providerValue; }
    const Observable<std::optional<std::string>>& selectedProviderQualityID() const override { return selectedProviderValue; }
    const Observable<bool>& showsStatistics() const override { return showsStatisticsValue; }
    bool canRetry() const override { return retryable; }
    bool canSeek() const override { return seekable; }
    bool hasNextEpisode() const override { return nextEpisodeAvailable; }

    // As the coordinator does, Play and Pause reach the session's player (at the session's
    // rate); the player records them.
    void resume() override
    {
        // Without a player nothing happens and neither log gets an entry. With `rateValue` at 0.75
        // the player logs "play 0.75".
        if (const auto player = transportPlayer()) {
            player->play(rateValue.get());
        }
    }
    void pause() override
    {
        if (const auto player = transportPlayer()) {
            player->pause();
        }
    }
    void stop() override
    {
        calls.push_back("stop");
        if (onStop) {
            onStop();
        }
    }
    void retry() override
    {
        calls.push_back("retry");
        if (onRetry) {
            onRetry();
        }
    }
    void startFromBeginning() override { calls.push_back("startFromBeginning"); }
    void reportCurrentFailure() override { calls.push_back("report"); }
    // The cast drops the fraction towards zero: -10.0 is logged as "seekBy:-10" and 9.9 as
    // "seekBy:9". No position moves in either seek.
    void seekBy(double seconds) override { calls.push_back("seekBy:" + std::to_string(static_cast<int>(seconds))); }
    void seekTo(double seconds) override { calls.push_back("seekTo:" + std::to_string(static_cast<int>(seconds))); }
    void setPlaybackRate(float rate) override
    {
        calls.push_back("rate:" + std::to_string(rate).substr(0, 4));
        if (publishesChoices) {
            rateValue.set(rate);
        }
    }
    void selectAudio(const std::string& id) override
    {
        calls.push_back("audio:" + id);
        if (publishesChoices) {
            // The current selection is copied, changed in one field and published whole, so the
            // subtitle choice survives a change of audio. An id not in `audioValue` leaves the
            // audio choice empty.
            MacPlaybackSelectionPreferences chosen = selectionValue.get();
            chosen.audio = trackOf(audioValue.get(), id);
            selectionValue.set(chosen);
        }
    }
    void selectSubtitle(const std::optional<std::string>& id) override
    {
        calls.push_back("subtitle:" + id.value_or("off"));
        if (publishesChoices) {
            MacPlaybackSelectionPreferences chosen = selectionValue.get();
            // Turning subtitles off keeps the earlier track in the selection and only raises
            // `subtitlesAreOff`; choosing a track replaces it and clears the flag. A reader must
            // look at the flag before the track.
            if (id) {
                chosen.subtitle = trackOf(subtitleValue.get(), *id);
            }
            chosen.subtitlesAreOff = !id.has_value();
            selectionValue.set(chosen);
        }
    }
    void selectVideoQuality(const std::optional<MacPlaybackQuality>& quality) override
    {
        // No quality means automatic: it is logged as "quality:automatic" and, when choices are
        // published, empties the selected quality.
        calls.push_back("quality:" + (quality ? quality->id() : std::string("automatic")));
        if (publishesChoices) {
            selectedQualityValue.set(quality);
        }
    }
    // Logged only, even with `publishesChoices` on; a test that needs the new choice shown sets
    // `selectedProviderValue`.
    void selectProviderQuality(const std::string& id) override { calls.push_back("provider:" + id); }
    void nextEpisode() override
    {
        calls.push_back("nextEpisode");
        if (onNextEpisode) {
            onNextEpisode();
        }
    }
    void setShowsStatistics(bool shows) override
    {
        calls.push_back(shows ? "statistics:on" : "statistics:off");
        // Published whatever `publishesChoices` says, so a window's toggle sees its new value
        // before this call returns.
        showsStatisticsValue.set(shows);
    }
    void rendererBecameReady(const MacPlaybackDriving*, bool wasAlreadyReady) override
    {
        calls.push_back(wasAlreadyReady ? "firstFrame:already" : "firstFrame");
    }
    void fullScreenChanged(const MacPlaybackDriving* player, bool value) override
    {
        // A null player adds a suffix, as in "fullScreen:on:noPlayer", so a test can tell whether
        // the window still had a player when it reported the change.
        calls.push_back(std::string(value ? "fullScreen:on" : "fullScreen:off") + (player ? "" : ":noPlayer"));
    }

    // Returns a copy of the first track with this id, or nothing, so the result stays valid when
    // the list is replaced.
    static std::optional<MacPlaybackTrack> trackOf(const std::vector<MacPlaybackTrack>& tracks, const std::string& id)
    {
        for (const MacPlaybackTrack& track : tracks) {
            if (track.id == id) {
                return track;
            }
        }
        return std::nullopt;
    }

    /// An episode of a show that is not live, titled `title`.
    static MacPlaybackRequest episode(std::string title)
    {
        // The ids are fixed, so requests made here differ only in their title. The generator
        // throws on malformed text, which makes a mistyped id fail at once.
        boost::uuids::string_generator uuid;
        return MacPlaybackRequest::episode(uuid("5d7a4c55-0a3e-4b27-9d39-0f3cfa9e4a10"), uuid("c1f0b3d2-7e61-4c1a-8f43-3b2f9d8e6a21"),
                                           std::move(title), std::nullopt, std::nullopt,
                                           MacPlaybackRequest::StartBehavior::resume);
    }
    /// Everything a film shows in the wide bar: tracks, subtitles, caps and a next episode.
    void playFullyEquipped()
    {
        // Each `set` publishes separately, so a window already attached passes through partly
        // filled states; a test should look at it after the whole call.
        requestValue.set(episode("The Long Night Shift · Episode 4"));
        stateValue.set(State::of(State::Kind::playing));
        seekable = true;
        nextEpisodeAvailable = true;
        audioValue.set({{"audio:1", "English", "en"}, {"audio:2", "Deutsch", "de"}});
        subtitleValue.set({{"subtitle:1", "English (SDH)", "en"}, {"subtitle:2", "Français", "fr"}});
        // The selection repeats entries of the lists above, so ids and names must be kept in step
        // with them. The audio is the second of its list, the cap below is the middle of three and
        // the rate is not the initial 1.0, so a control showing its default instead of the
        // selection is noticed.
        selectionValue.set({MacPlaybackTrack{"audio:2", "Deutsch", "de"}, MacPlaybackTrack{"subtitle:1", "English (SDH)", "en"}, false});
        qualitiesValue.set({{640, 360}, {1280, 720}, {1920, 1080}});
        selectedQualityValue.set(MacPlaybackQuality{1280, 720});
        rateValue.set(0.75F);
    }
};

} // namespace Vantrel::Desktop::Testing
