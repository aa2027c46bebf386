// The preview's reactions to its player, the first-frame watchdog, the retries after failures
// and the renewal of server grants.

#include "client/trailers/MacTrailerPreviewModel.h"

#include "architecture/core/Overloaded.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/PlaybackSession.h"
#include "client/trailers/TrailerPlaybackSelectionService.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;

namespace {

// Waits, then runs the body on the model if it still exists and still wants it. The model is held
// only weakly while the task sleeps, so a pending timer never keeps a closed preview alive. The
// arguments are taken by value because they must outlive the caller's frame across the suspension.
Task<void> sleepThenRun(std::function<Task<void>(std::chrono::nanoseconds)> wait, std::chrono::nanoseconds delay,
                        std::weak_ptr<MacTrailerPreviewModel> weak, std::function<bool(MacTrailerPreviewModel&)> stillWanted,
                        std::function<void(MacTrailerPreviewModel&)> body)
{
    try {
        co_await wait(delay);
    } catch (...) {
        co_return; // cancelled
    }
    const auto model = weak.lock();
    // A cancel can arrive after the wait has already returned normally, so the task's own flag is
    // checked again before the body runs.
    if (model && !Architecture::isCurrentTaskCancelled() && stillWanted(*model)) {
        body(*model);
    }
}

// One turn of the loop: seeks to the start, then plays. The task owns the driver for the length of
// the seek, while the model may go away in the meantime.
Task<void> seekToStartThenPlay(std::shared_ptr<MacPlaybackDriving> driver, std::weak_ptr<MacTrailerPreviewModel> weak,
                               std::function<bool(MacTrailerPreviewModel&)> stillWanted,
                               std::function<void(MacTrailerPreviewModel&)> failed)
{
    const bool landed = co_await driver->seek(0);
    const auto model = weak.lock();
    // This test comes before the result is looked at, so a seek that failed on a superseded or
    // paused preview does not start a recovery.
    if (!model || Architecture::isCurrentTaskCancelled() || !stillWanted(*model)) {
        co_return;
    }
    if (landed) {
        driver->play(1.0);
    } else {
        failed(*model);
    }
}

} // namespace

// Starts a delayed step tied to the generation current at the time of the call. Once generation_
// changes, the body is dropped even if nobody cancelled the handle. Activity and owner are not
// checked here, so each body has to check them itself.
Architecture::TaskHandle<void> MacTrailerPreviewModel::after(Duration delay, std::function<void(MacTrailerPreviewModel&)> body)
{
    const UUID generation = generation_;
    return Architecture::spawn(sleepThenRun(collaborators_.wait, delay, weak_from_this(),
                                            [generation](MacTrailerPreviewModel& model) {
                                                return model.generation_ == generation;
                                            },
                                            std::move(body)),
                               &Architecture::mainExecutor());
}

void MacTrailerPreviewModel::log(const std::string& line) const
{
    if (collaborators_.logger) {
        collaborators_.logger->log(Architecture::LogLevel::info, [&] { return line; },
                                   {.subsystem = "Vantrel2", .category = "MacTrailerPreview"});
    }
}

void MacTrailerPreviewModel::receive(const MacPlaybackDriverEvent& event, const UUID& generation)
{
    // Events of an earlier player, or of one started for another user, are dropped before they can
    // change state. The owner is asked for afresh at each event, so a switch of user takes effect
    // without waiting for configure.
    if (generation != generation_ || owner_ != collaborators_.activeOwner()) {
        return;
    }
    std::visit(Architecture::Overloaded{
                   [this](const MacPlaybackDriverEvent::Ready&) {
                       // The sound choice is applied before play, and also while inactive, so the
                       // player already has it when it is started later.
                       applyMute();
                       if (isActive_ && driver_) {
                           driver_->play(1.0);
                           scheduleRenewal();
                       }
                   },
                   [this, &generation](const MacPlaybackDriverEvent::Completed&) {
                       // An inactive preview stays at its end; only an active one loops.
                       if (isActive_ && driver_) {
                           restartAtEnd(generation);
                       }
                   },
                   [this](const MacPlaybackDriverEvent::Failed& failed) {
                       // The video site's remembered streams of this key just failed in the
                       // player: a retry must extract afresh rather than replay the same URLs.
                       if (usedProvider_ && video_) {
                           if (auto key = TrailerPlaybackSelectionService::nonEmptyTrimmed(video_->key)) {
                               collaborators_.forgetSelections(*key);
                           }
                       }
                       // A failure while inactive ends the playback without scheduling a retry or
                       // counting an attempt.
                       if (!isActive_) {
                           retirePlayback();
                           return;
                       }
                       // Tested before the failover below: a server source that lacks
                       // authorization is retried as it is, with a new preparation, and does not
                       // move to the video site.
                       if (failed.issue.kind() == MacPlaybackIssue::Kind::authenticationRequired) {
                           recover(failed.issue, false);
                           return;
                       }
                       // Only a source with a playback session came from a server grant. A
                       // remembered provider restriction rules the failover out, because the video
                       // site has already refused this trailer; the failure then goes to recover.
                       if (source_ && source_->session() && !usedProvider_ && !providerRestriction_ && video_ && owner_) {
                           // A server source fails over to the video site once.
                           isReadyToDisplay.set(false);
                           if (driver_) {
                               driver_->pause();
                           }
                           prepare(*video_, *owner_, true);
                           return;
                       }
                       recover(failed.issue, false);
                   },
                   [](const auto&) {},
               },
               event.value);
}

// Replaces a loop still in flight, so two seeks never both end in a play call. A seek that does
// not land is handled as a resume failure and goes through recover.
void MacTrailerPreviewModel::restartAtEnd(const UUID& generation)
{
    if (loopTask_) {
        loopTask_->cancel();
    }
    const auto stillWanted = [generation](MacTrailerPreviewModel& model) {
        // The preview may be paused during the seek; without the activity check it would start
        // playing again off screen.
        return model.generation_ == generation && model.isActive_;
    };
    loopTask_ = Architecture::spawn(seekToStartThenPlay(driver_, weak_from_this(), stillWanted,
                                                        [](MacTrailerPreviewModel& model) {
                                                            model.recover(MacPlaybackIssue::resumeFailed(), false);
                                                        }),
                                    &Architecture::mainExecutor());
}

// Limits the wait for a first frame. When the time is up, a timeout is sent through receive as if
// the player had failed, so it follows the same path: a server source with no picture after the
// default 12 seconds switches to the video site, and a video-site source has its selections
// forgotten and is retried.
void MacTrailerPreviewModel::scheduleFirstFrameWatchdog(const UUID& generation)
{
    if (firstFrameWatchdog_) {
        firstFrameWatchdog_->cancel();
    }
    const auto stillWanted = [generation](MacTrailerPreviewModel& model) {
        // Once the display is ready the timer runs out without effect, so it needs no cancelling
        // at the first frame.
        return model.generation_ == generation && model.isActive_ && !model.isReadyToDisplay.get();
    };
    firstFrameWatchdog_ = Architecture::spawn(
        sleepThenRun(collaborators_.wait, collaborators_.firstFrameTimeout, weak_from_this(), stillWanted,
                     [generation](MacTrailerPreviewModel& model) {
                         model.receive(MacPlaybackDriverEvent{MacPlaybackDriverEvent::Failed{MacPlaybackIssue::timedOut()}},
                                       generation);
                     }),
        &Architecture::mainExecutor());
}

// Ends the failed playback first, then decides between a later retry and giving up. A terminal
// issue is never retried.
void MacTrailerPreviewModel::recover(const MacPlaybackIssue& issue, bool terminal)
{
    // Read before the playback is retired, so that the log names the source that failed.
    const std::string label = usedProvider_ ? "provider" : "server";
    retirePlayback();
    if (!isActive_ || !video_ || !owner_ || owner_ != collaborators_.activeOwner()) {
        return;
    }
    bool restricted = false;
    // A page that could not be parsed is not kept as a restriction, so it stays open to a retry
    // and does not block a later failover.
    if (issue.kind() == MacPlaybackIssue::Kind::providerRestricted &&
        issue.trailerIssue() != TrailerPlaybackIssue::htmlParseError) {
        providerRestriction_ = issue;
        restricted = true;
    }
    // The first matching rule decides.
    bool retry = true;
    if (terminal) {
        retry = false;
    } else if (isServerHosted(*video_)) {
        // Server-hosted videos are retried even when the video site restricted them, since the
        // next preparation does not force the provider.
        retry = true;
    } else if (restricted || issue.kind() == MacPlaybackIssue::Kind::invalidSource) {
        retry = false;
    }
    const auto& delays = collaborators_.recoveryDelays;
    // The test for an empty list also protects the index below, where size() - 1 would wrap
    // around.
    if (!retry || delays.empty()) {
        recoveryExhausted_ = true;
        log("Trailer preview recovery stopped source=" + label + " issue=" + issue.telemetryCode() +
            " attempts=" + std::to_string(recoveryAttempt_) + " apiAuthentication=" + (terminal ? "true" : "false"));
        return;
    }
    // With the default pauses of 1, 4, 12 and 60 seconds, attempts 0, 1 and 2 wait 1, 4 and 12
    // seconds; attempt 3 and all later ones wait 60. Retries therefore go on at the last pause
    // instead of running out.
    const std::size_t index = std::min<std::size_t>(delays.size() - 1, static_cast<std::size_t>(recoveryAttempt_));
    ++recoveryAttempt_;
    log("Trailer preview retry scheduled source=" + label + " issue=" + issue.telemetryCode() +
        " attempt=" + std::to_string(recoveryAttempt_));
    // Owner and video are copied, as the members may change or be emptied during the pause.
    const UUID owner = *owner_;
    const VideoItem video = *video_;
    recovery_ = after(delays[index], [owner, video](MacTrailerPreviewModel& model) {
        if (!model.isActive_ || model.collaborators_.activeOwner() != owner) {
            return;
        }
        model.recovery_.reset(); // the running retry: let go of it without cancelling it
        model.prepare(video, owner, false);
    });
}

// Keeps at most one renewal pending. The old one is cancelled before the conditions are tested, so
// it does not survive when the preview no longer qualifies. The renewed player's Ready event calls
// this again, which keeps the chain going.
void MacTrailerPreviewModel::scheduleRenewal()
{
    if (renewal_) {
        renewal_->cancel();
        renewal_.reset();
    }
    if (!isActive_ || !source_ || !source_->session() || !video_ || !owner_) {
        return;
    }
    const PlaybackSessionState& session = *source_->session();
    const Date refresh = PlaybackSessionLifetimePolicy::refreshDate(session.expiresAt, session.renewAfter, 30);
    // A refresh date already past, say by 5 seconds, still gives a delay of 1 second, so a grant
    // that is due at once cannot make preparation and renewal chase each other without a pause.
    const Duration delay = std::max<Duration>(std::chrono::seconds(1), refresh - collaborators_.now());
    const UUID owner = *owner_;
    const VideoItem video = *video_;
    renewal_ = after(delay, [owner, video](MacTrailerPreviewModel& model) {
        if (!model.isActive_ || model.collaborators_.activeOwner() != owner) {
            return;
        }
        model.log("Trailer preview renewing server grant");
        model.prepare(video, owner, false);
    });
}

} // namespace Vantrel
