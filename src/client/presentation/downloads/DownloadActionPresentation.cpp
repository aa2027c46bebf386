/*
 * Turns a download's state, its optional record and a few flags from the page into the values a
 * download control draws. The constructor does the work once: title and symbol come from separate
 * helpers that read the same inputs, then the enabled flag decides whether a press has an
 * activation at all. Progress, status line and failure text come from the record, so without one
 * they stay empty. Nothing is updated afterwards; a changed state needs a new object.
 */
#include "client/presentation/downloads/DownloadActionPresentation.h"

#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/presentation/downloads/DownloadStatePresentation.h"
#include "client/text/LocalizedText.h"

namespace Vantrel {

namespace {

using State = MediaDownloadState;

// An absent state counts as requestable, just like a download that failed, was cancelled or
// expired.
bool offersRequest(std::optional<State> state)
{
    return !state || *state == State::notDownloaded || *state == State::failed || *state == State::cancelled ||
        *state == State::expired;
}

std::string actionTitle(const DownloadActionPresentation::Inputs& inputs)
{
    const auto text = [&](const char* plain, const char* season) {
        return LocalizedText::resolved(inputs.isSeason ? season : plain);
    };
    // The absent state must be handled here, because the switch below dereferences it.
    if (!inputs.state || *inputs.state == State::notDownloaded) {
        return text("Download", "Download season");
    }
    switch (*inputs.state) {
    case State::failed:
    case State::cancelled:
    case State::expired: return text("Retry Download", "Retry season download");
    case State::downloaded:
        if (inputs.canPlayOffline && inputs.hasPlayOfflineHandler) {
            return LocalizedText::resolved("Play Offline");
        }
        return text("Downloaded", "Season downloaded");
    // No stage or percentage is passed, so the button names just the state; those details go to
    // `statusLine`.
    default: return DownloadStatePresentation::stateText(*inputs.state, std::nullopt, std::nullopt);
    }
}

std::string_view actionSymbol(const DownloadActionPresentation::Inputs& inputs)
{
    // Comparing an empty optional with a value gives false, so an absent state falls through to
    // the plain download arrow.
    if (inputs.state == State::failed || inputs.state == State::cancelled || inputs.state == State::expired) {
        return "arrow.clockwise";
    }
    if (inputs.state == State::downloaded) {
        return inputs.canPlayOffline ? "play.circle.fill" : "checkmark.circle.fill";
    }
    return "arrow.down.circle";
}

} // namespace

bool DownloadActionPresentation::isWorking(std::optional<MediaDownloadState> state) noexcept
{
    return state == State::selecting || state == State::queued || state == State::preparing ||
        state == State::downloading || state == State::deleting;
}

DownloadActionPresentation::DownloadActionPresentation(const Inputs& inputs)
    : title(actionTitle(inputs)), symbol(actionSymbol(inputs))
{
    const bool working = isWorking(inputs.state);
    isEnabled = !inputs.isBusy && !working;
    // A busy page or a working state leaves `activation` at `none`.
    if (isEnabled) {
        if (offersRequest(inputs.state)) {
            activation = Activation::request;
        } else if (inputs.state == State::downloaded && inputs.canPlayOffline && inputs.hasPlayOfflineHandler) {
            activation = Activation::playOffline;
        } else {
            // Reached, for example, by a finished download that cannot be played here: the button
            // stays enabled and leads to management.
            activation = Activation::manage;
        }
    }
    const MediaDownload* download = inputs.download;
    const std::optional<double> validProgress =
        download ? DownloadStatePresentation::shownProgress(download->progress) : std::nullopt;
    showsProgress = working;
    progress = working ? validProgress : std::nullopt;
    showsManage = download != nullptr || inputs.state.has_value();
    const std::optional<DownloadJobStage> stage = download ? download->stage : std::nullopt;
    // `working` is true only when a state is present, which makes the dereference below valid.
    // Without a stage or a valid progress the line stays absent.
    if (working && (stage || validProgress)) {
        statusLine = DownloadStatePresentation::stateText(*inputs.state, stage, validProgress);
    }
    if (download && inputs.state == State::failed) {
        failureText = DownloadFailureMessage::displayMessage(download->lastErrorMessage);
    }
}

} // namespace Vantrel
