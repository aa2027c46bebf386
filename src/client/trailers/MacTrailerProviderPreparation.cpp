/*
 * Turns a video-site key, or another quality of an existing source, into a playback the player can
 * load. The two operations that take a key first resolve it through the selection service, one to
 * a list of qualities and the other to a single selection. Changing quality starts from the
 * options kept in the source and resolves nothing. All three end in the same last step, which
 * makes the player item and packs it with its options. Failures travel as exceptions, and
 * cancellation is checked after the awaited work, before its result is used.
 */
#include "client/trailers/MacTrailerProviderPreparation.h"

#include "architecture/runtime/Cancellation.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/trailers/TrailerPlaybackResolution.h"

#include <algorithm>

namespace Vantrel::MacTrailerProviderPreparation {

using Architecture::Task;

namespace {

/// What an option plays, with a duration known from elsewhere.
TrailerPlaybackSelection selectionOfOption(const TrailerPlaybackOptionDescriptor& option,
                                           std::optional<double> expectedDurationSeconds)
{
    return TrailerPlaybackSelection{option.playbackURL, option.audioURL, true, expectedDurationSeconds};
}

/// The target resolution of the preview.
constexpr int previewTargetResolution = 1080;

} // namespace

Task<Prepared> prepare(TrailerPlaybackSelection selection, std::vector<TrailerPlaybackOptionDescriptor> options,
                       std::optional<std::string> selectedID, TrailerPlayerItemEnvironment items)
{
    std::shared_ptr<TrailerPlayerItem> item;
    // A separate audio address decides between the awaited two-stream item and the plain URL item.
    if (selection.audioURL) {
        item = co_await AdaptiveTrailerPlayerItemFactory::makeAdaptivePlayerItem(
            selection.videoURL, *selection.audioURL, selection.expectedDurationSeconds, items);
        // The adaptive factory reports failure with a null item; it becomes an exception here so
        // that no playback is built without one.
        if (!item) {
            throw TrailerPlaybackSelectionError();
        }
    } else {
        item = AdaptiveTrailerPlayerItemFactory::makeURLPlayerItem(selection.videoURL, selection.expectedDurationSeconds,
                                                                   items);
    }
    // Stands after both branches, so a cancelled task does not hand out a playback even when the
    // item was made without suspending.
    Architecture::checkCancellation();
    MacPreparedPlayback::Parameters parameters{selection.videoURL};
    parameters.allowsExternalPlayback = true;
    parameters.playerItem = std::move(item);
    parameters.providerOptions = std::move(options);
    parameters.selectedProviderOptionID = std::move(selectedID);
    parameters.expectedDurationSeconds = selection.expectedDurationSeconds;
    // Taken from the selection and not from the presence of an audio address, because a single
    // stream can carry its own sound.
    parameters.hasAudioTrack = selection.hasAudioTrack;
    co_return MacPreparedPlayback::make(std::move(parameters));
}

Task<Prepared> prepare(std::string youtubeKey, Dependencies dependencies)
{
    TrailerPlaybackSessionComponents components = co_await TrailerPlaybackSelectionService::resolveManualPlaybackSessionComponents(
        std::move(youtubeKey), dependencies.selection);
    Architecture::checkCancellation();
    // Must come before front(), which is undefined on an empty list.
    if (components.qualityOptions.empty()) {
        throw TrailerPlaybackSelectionError();
    }
    // The first option's own addresses play (not the components' starting address).
    const TrailerPlaybackOptionDescriptor& first = components.qualityOptions.front();
    TrailerPlaybackSelection selection = selectionOfOption(first, components.expectedDurationSeconds);
    // The id and the selection are copied out while the list is still in place; the next statement
    // moves the list away.
    std::string id = first.id;
    co_return co_await prepare(std::move(selection), std::move(components.qualityOptions), std::move(id),
                               dependencies.items);
}

Task<Prepared> preparePreview(std::string youtubeKey, Dependencies dependencies)
{
    TrailerPlaybackSelection selection = co_await TrailerPlaybackSelectionService::resolvePlaybackSelection(
        std::move(youtubeKey), previewTargetResolution, dependencies.selection);
    Architecture::checkCancellation();
    // With no options and no selected id, a preview source offers nothing to selectQuality, which
    // would answer with invalidSource for any id.
    co_return co_await prepare(std::move(selection), {}, std::nullopt, dependencies.items);
}

Task<Prepared> selectQuality(Prepared source, std::string optionID, Dependencies dependencies)
{
    if (!source) {
        throw MacPlaybackIssue::invalidSource();
    }
    const auto& options = source->providerOptions();
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const TrailerPlaybackOptionDescriptor& option) { return option.id == optionID; });
    if (found == options.end()) {
        throw MacPlaybackIssue::invalidSource();
    }
    // The duration is carried over from the source, as it belongs to the trailer and not to one
    // quality.
    TrailerPlaybackSelection selection = selectionOfOption(*found, source->expectedDurationSeconds());
    // The options are copied into the new playback, so the source keeps its own list and can go on
    // playing if this preparation fails.
    co_return co_await prepare(std::move(selection), options, std::move(optionID), dependencies.items);
}

Operations operations(Dependencies dependencies)
{
    // Each function holds its own copy of the dependencies. The lambdas are not coroutines
    // themselves: they pass copies on to one, so a started task does not depend on the Operations
    // object staying alive.
    return Operations{
        [dependencies](std::string youtubeKey) { return prepare(std::move(youtubeKey), dependencies); },
        [dependencies](std::string youtubeKey) { return preparePreview(std::move(youtubeKey), dependencies); },
        [dependencies](Prepared source, std::string optionID) {
            return selectQuality(std::move(source), std::move(optionID), dependencies);
        },
    };
}

} // namespace Vantrel::MacTrailerProviderPreparation
