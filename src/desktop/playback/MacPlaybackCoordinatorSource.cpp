/*
 * Puts the window source interface over a coordinator without owning it. Values are handed out as
 * references to the coordinator's own observables while it lives, and to those of a built-in idle
 * set afterwards. Operations go through with(), which takes ownership for the length of one call
 * and drops the call if the coordinator is gone. A source therefore may outlive its coordinator,
 * but a reference taken from it may not.
 */
#include "desktop/playback/MacPlaybackWindowSource.h"

namespace Vantrel::Desktop {

namespace {

/// The coordinator through a weak reference; once it is gone every value reads as a coordinator
/// that plays nothing, and every operation does nothing.
class MacPlaybackCoordinatorSource final : public MacPlaybackWindowSource {
public:
    // The raw pointer is kept beside the weak one because the getters return references into the
    // coordinator; it may be followed only after live() has said yes.
    explicit MacPlaybackCoordinatorSource(const std::shared_ptr<MacPlaybackCoordinator>& coordinator)
        : weak_(coordinator), coordinator_(coordinator.get())
    {
    }

    // Each getter decides anew which side it returns. An observer registered on the coordinator's
    // observable is not moved to the idle one when the coordinator goes, so code that needs the
    // idle value has to ask again.
    const Observable<std::optional<MacPlaybackRequest>>& request() const override { return live() ? coordinator_->request : idle_.request; }
    const Observable<State>& state() const override { return live() ? coordinator_->state : idle_.state; }
    const Observable<std::shared_ptr<MacPlaybackDriving>>& player() const override { return live() ? coordinator_->player : idle_.player; }
    const Observable<MacPlaybackStatistics>& statistics() const override { return live() ? coordinator_->statistics : idle_.statistics; }
    const Observable<bool>& isLocalPlayback() const override { return live() ? coordinator_->isLocalPlayback : idle_.isLocalPlayback; }
    const Observable<std::vector<MacPlaybackTrack>>& audioTracks() const override { return live() ? coordinator_->audioTracks : idle_.audioTracks; }
    const Observable<std::vector<MacPlaybackTrack>>& subtitleTracks() const override { return live() ? coordinator_->subtitleTracks : idle_.subtitleTracks; }
    const Observable<MacPlaybackSelectionPreferences>& selection() const override { return live() ? coordinator_->selection : idle_.selection; }
    const Observable<float>& playbackRate() const override { return live() ? coordinator_->playbackRate : idle_.playbackRate; }
    const Observable<std::vector<MacPlaybackQuality>>& videoQualities() const override { return live() ? coordinator_->videoQualities : idle_.videoQualities; }
    const Observable<std::optional<MacPlaybackQuality>>& selectedVideoQuality() const override
    {
        return live() ? coordinator_->selectedVideoQuality : idle_.selectedVideoQuality;
    }
    const Observable<std::vector<TrailerPlaybackOptionDescriptor>>& providerQualities() const override
    {
        return live() ? coordinator_->providerQualities : idle_.providerQualities;
    }
    const Observable<std::optional<std::string>>& selectedProviderQualityID() const override
    {
        return live() ? coordinator_->selectedProviderQualityID : idle_.selectedProviderQualityID;
    }
    const Observable<bool>& showsStatistics() const override { return live() ? coordinator_->showsStatistics : idle_.showsStatistics; }

    // The check of live() comes first and guards the pointer; without a coordinator these three
    // answer false.
    bool canRetry() const override { return live() && coordinator_->canRetry(); }
    bool canSeek() const override { return live() && coordinator_->canSeek(); }
    bool hasNextEpisode() const override { return live() && coordinator_->hasNextEpisode(); }

    void resume() override { with([](MacPlaybackCoordinator& c) { c.resume(); }); }
    void pause() override { with([](MacPlaybackCoordinator& c) { c.pause(); }); }
    void stop() override { with([](MacPlaybackCoordinator& c) { c.stop(); }); }
    void retry() override { with([](MacPlaybackCoordinator& c) { c.retry(); }); }
    void startFromBeginning() override { with([](MacPlaybackCoordinator& c) { c.startFromBeginning(); }); }
    void reportCurrentFailure() override { with([](MacPlaybackCoordinator& c) { c.reportCurrentFailure(); }); }
    void seekBy(double seconds) override { with([seconds](MacPlaybackCoordinator& c) { c.seekBy(seconds); }); }
    void seekTo(double seconds) override { with([seconds](MacPlaybackCoordinator& c) { c.seekTo(seconds); }); }
    void setPlaybackRate(float rate) override { with([rate](MacPlaybackCoordinator& c) { c.setPlaybackRate(rate); }); }
    void selectAudio(const std::string& id) override { with([&id](MacPlaybackCoordinator& c) { c.selectAudio(id); }); }
    void selectSubtitle(const std::optional<std::string>& id) override
    {
        // Capturing by reference is enough here and in the other operations, since with() runs the
        // body before it returns.
        with([&id](MacPlaybackCoordinator& c) { c.selectSubtitle(id); });
    }
    void selectVideoQuality(const std::optional<MacPlaybackQuality>& quality) override
    {
        with([&quality](MacPlaybackCoordinator& c) { c.selectVideoQuality(quality); });
    }
    void selectProviderQuality(const std::string& id) override
    {
        with([&id](MacPlaybackCoordinator& c) { c.selectProviderQuality(id); });
    }
    void nextEpisode() override { with([](MacPlaybackCoordinator& c) { c.nextEpisode(); }); }
    void setShowsStatistics(bool shows) override { with([shows](MacPlaybackCoordinator& c) { c.setShowsStatistics(shows); }); }
    void rendererBecameReady(const MacPlaybackDriving* player, bool wasAlreadyReady) override
    {
        with([player, wasAlreadyReady](MacPlaybackCoordinator& c) {
            // A late report of a player the coordinator has replaced is dropped.
            if (player && c.player.get().get() == player) {
                c.rendererBecameReady(wasAlreadyReady);
            }
        });
    }

    void fullScreenChanged(const MacPlaybackDriving* player, bool value) override
    {
        // Unlike the ready report above, this one is passed on unfiltered, together with the
        // player it came from.
        with([player, value](MacPlaybackCoordinator& c) { c.fullScreenChanged(value, player); });
    }

private:
    // What a reader sees once the coordinator is gone: no request, no player, the idle state and
    // normal speed. For the now-playing code the empty request means there is nothing to publish.
    struct Idle {
        Observable<std::optional<MacPlaybackRequest>> request;
        // Given explicitly, like the rate and the two flags below, so that the idle values do not
        // rest on what the default construction of these types yields.
        Observable<State> state{State::of(State::Kind::idle)};
        Observable<std::shared_ptr<MacPlaybackDriving>> player;
        Observable<MacPlaybackStatistics> statistics;
        Observable<bool> isLocalPlayback{false};
        Observable<std::vector<MacPlaybackTrack>> audioTracks;
        Observable<std::vector<MacPlaybackTrack>> subtitleTracks;
        Observable<MacPlaybackSelectionPreferences> selection;
        Observable<float> playbackRate{1.0F};
        Observable<std::vector<MacPlaybackQuality>> videoQualities;
        Observable<std::optional<MacPlaybackQuality>> selectedVideoQuality;
        Observable<std::vector<TrailerPlaybackOptionDescriptor>> providerQualities;
        Observable<std::optional<std::string>> selectedProviderQualityID;
        Observable<bool> showsStatistics{false};
    };

    // Holds nothing, so the answer is good only until the last owner lets go. The getters use it
    // within the same expression, which relies on the coordinator not being released on another
    // thread meanwhile.
    bool live() const noexcept { return !weak_.expired(); }

    // Runs the body at most once and before returning. The caller is not told when the coordinator
    // is gone and the body was skipped.
    template <class F>
    void with(F&& body) const
    {
        // Held for the call: an operation may end in a release of the coordinator's last owner.
        if (const auto coordinator = weak_.lock()) {
            std::forward<F>(body)(*coordinator);
        }
    }

    std::weak_ptr<MacPlaybackCoordinator> weak_;
    // Null when built from a null coordinator; weak_ is then expired as well, so the pointer is
    // not followed.
    MacPlaybackCoordinator* coordinator_;
    // Part of the source itself, so references to idle values stay valid as long as the source
    // does.
    Idle idle_;
};

} // namespace

// Each call makes a separate source, so the window and the now-playing publisher can each have one
// without keeping the coordinator alive.
std::shared_ptr<MacPlaybackWindowSource> makeCoordinatorWindowSource(const std::shared_ptr<MacPlaybackCoordinator>& coordinator)
{
    return std::make_shared<MacPlaybackCoordinatorSource>(coordinator);
}

} // namespace Vantrel::Desktop
