#pragma once

// What the playback window reads of the application's playback coordinator and what it asks of
// it. The application's source is the coordinator itself (`MacPlaybackCoordinatorSource`);
// tests give their own. Main thread only; no Qt.

#include "architecture/presentation/Observable.h"
#include "client/playback/TrailerPlayback.h"
#include "client/playback/coordinator/MacPlaybackCoordinator.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

class MacPlaybackWindowSource {
public:
    using State = MacPlaybackCoordinator::State;
    template <class T>
    using Observable = Architecture::Observable<T>;

    virtual ~MacPlaybackWindowSource() = default;

    virtual const Observable<std::optional<MacPlaybackRequest>>& request() const = 0;
    virtual const Observable<State>& state() const = 0;
    /// The driver of the current session once its source is loaded.
    virtual const Observable<std::shared_ptr<MacPlaybackDriving>>& player() const = 0;
    virtual const Observable<MacPlaybackStatistics>& statistics() const = 0;
    virtual const Observable<bool>& isLocalPlayback() const = 0;
    virtual const Observable<std::vector<MacPlaybackTrack>>& audioTracks() const = 0;
    virtual const Observable<std::vector<MacPlaybackTrack>>& subtitleTracks() const = 0;
    virtual const Observable<MacPlaybackSelectionPreferences>& selection() const = 0;
    virtual const Observable<float>& playbackRate() const = 0;
    virtual const Observable<std::vector<MacPlaybackQuality>>& videoQualities() const = 0;
    virtual const Observable<std::optional<MacPlaybackQuality>>& selectedVideoQuality() const = 0;
    /// The video site's quality options of a trailer that plays from there.
    virtual const Observable<std::vector<TrailerPlaybackOptionDescriptor>>& providerQualities() const = 0;
    virtual const Observable<std::optional<std::string>>& selectedProviderQualityID() const = 0;
    virtual const Observable<bool>& showsStatistics() const = 0;

    /// The player that play and pause act on, from the window or from the desktop's media keys:
    /// the session's, while it plays or is paused. In the other states there is nothing to start
    /// or stop by hand: a playback still preparing or seeking to its resume position starts on its
    /// own, and one that failed (a failed resume keeps its player, paused) or ended must not.
    std::shared_ptr<MacPlaybackDriving> transportPlayer() const
    {
        const State::Kind kind = state().get().kind;
        return kind == State::Kind::playing || kind == State::Kind::paused ? player().get() : nullptr;
    }

    // Read again whenever one of the values above changed.
    virtual bool canRetry() const = 0;
    virtual bool canSeek() const = 0;
    virtual bool hasNextEpisode() const = 0;

    /// The member's Play and Pause, from the window or from the desktop's media keys; they act
    /// only while `transportPlayer()` names a player. The coordinator takes them as the member's
    /// intent, which a player still waiting for media does not report.
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void retry() = 0;
    virtual void startFromBeginning() = 0;
    virtual void reportCurrentFailure() = 0;
    virtual void seekBy(double seconds) = 0;
    virtual void seekTo(double seconds) = 0;
    virtual void setPlaybackRate(float rate) = 0;
    virtual void selectAudio(const std::string& id) = 0;
    /// None turns subtitles off.
    virtual void selectSubtitle(const std::optional<std::string>& id) = 0;
    virtual void selectVideoQuality(const std::optional<MacPlaybackQuality>& quality) = 0;
    virtual void selectProviderQuality(const std::string& id) = 0;
    virtual void nextEpisode() = 0;
    virtual void setShowsStatistics(bool shows) = 0;
    /// The player view drew the first frame of `player`'s current file.
    virtual void rendererBecameReady(const MacPlaybackDriving* player, bool wasAlreadyReady) = 0;
    /// The window entered or left full screen while showing `player`.
    virtual void fullScreenChanged(const MacPlaybackDriving* player, bool value) = 0;
};

/// The application's coordinator as the window's source. It holds the coordinator weakly: the
/// coordinator owns its window, which goes with it, so the values are read only while it lives.
std::shared_ptr<MacPlaybackWindowSource> makeCoordinatorWindowSource(const std::shared_ptr<MacPlaybackCoordinator>& coordinator);

} // namespace Vantrel::Desktop
