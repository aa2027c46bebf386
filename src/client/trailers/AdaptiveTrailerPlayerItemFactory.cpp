/*
 * Builds the player items that pair a trailer's video stream with a separate audio stream, or play
 * one stream alone, and chooses where each item ends. The paired path is a coroutine: it takes
 * both assets from the store, opens the video and then the audio, and sets the end from the
 * expected duration or, without one, from the measured lengths. A stream that cannot serve gives a
 * null item, while cancellation goes on to the caller.
 */
#include "client/trailers/AdaptiveTrailerPlayerItemFactory.h"

#include "architecture/runtime/Cancellation.h"
#include "client/trailers/TrailerPlayerAssetStore.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::AdaptiveTrailerPlayerItemFactory {

namespace {

// A store given in the environment is borrowed, not owned; makeAdaptivePlayerItem touches it only
// before its first suspension.
TrailerPlayerAssetStore& trailerAssetStore(const TrailerPlayerItemEnvironment& environment)
{
    return environment.store ? *environment.store : TrailerPlayerAssetStore::shared();
}

/// The asset's description; none when it cannot be opened. Cancellation passes through.
Architecture::Task<std::optional<TrailerMediaDescription>> openedTrailerAsset(std::shared_ptr<TrailerPlayerAsset> asset,
                                                                               const TrailerMediaProbe& probe)
{
    try {
        co_return co_await asset->description(probe);
    } catch (...) {
        // Swallowing a cancellation here would make a cancelled caller see an ordinary null item,
        // so only other failures fall through to the empty result.
        if (Architecture::isCancellation(std::current_exception())) {
            throw;
        }
    }
    co_return std::nullopt;
}

} // namespace

std::optional<double> normalizedExpectedDurationSeconds(std::optional<double> seconds) noexcept
{
    // 90.5 comes back as it is; 0, -3, NaN and infinity all become none.
    return seconds && std::isfinite(*seconds) && *seconds > 0 ? seconds : std::nullopt;
}

bool shouldUseExpectedDurationFastPath(std::optional<double> expectedSeconds) noexcept
{
    return normalizedExpectedDurationSeconds(expectedSeconds).has_value();
}

std::optional<double> clampedAdaptiveTargetDurationSeconds(double videoSeconds, std::optional<double> audioSeconds,
                                                           std::optional<double> expectedSeconds) noexcept
{
    if (!normalizedExpectedDurationSeconds(videoSeconds)) {
        return std::nullopt;
    }
    double target = videoSeconds;
    // A limit that does not count is skipped instead of lowering the target: video 120, audio
    // 118.5 and expected 119 give 118.5, and with a NaN audio length they give 119.
    for (const auto limit : {normalizedExpectedDurationSeconds(audioSeconds), normalizedExpectedDurationSeconds(expectedSeconds)}) {
        if (limit) {
            target = std::min(target, *limit);
        }
    }
    return target;
}

Architecture::Task<std::shared_ptr<TrailerPlayerItem>> makeAdaptivePlayerItem(VantrelNetwork::URL videoURL,
                                                                              VantrelNetwork::URL audioURL,
                                                                              std::optional<double> expectedSeconds,
                                                                              TrailerPlayerItemEnvironment environment)
{
    TrailerPlayerAssetStore& store = trailerAssetStore(environment);
    const std::shared_ptr<TrailerPlayerAsset> videoAsset = store.asset(videoURL);
    const std::shared_ptr<TrailerPlayerAsset> audioAsset = store.asset(audioURL);
    const std::optional<TrailerMediaDescription> video = co_await openedTrailerAsset(videoAsset, environment.probeMedia);
    // Tested before the audio is opened, so a video that cannot serve costs no second probe.
    if (!video || !video->hasVideoTrack) {
        co_return nullptr;
    }
    const std::optional<TrailerMediaDescription> audio = co_await openedTrailerAsset(audioAsset, environment.probeMedia);
    if (!audio) {
        co_return nullptr;
    }
    std::optional<VantrelNetwork::URL> joined =
        audio->hasAudioTrack ? std::optional(std::move(audioURL)) : std::nullopt;
    // Both streams are already open for their tracks, but their measured lengths play no part on
    // this path.
    if (const auto expected = normalizedExpectedDurationSeconds(expectedSeconds)) {
        co_return std::make_shared<TrailerPlayerItem>(std::move(videoURL), std::move(joined), expected);
    }
    const auto videoSeconds = normalizedExpectedDurationSeconds(video->durationSeconds);
    if (!videoSeconds) {
        co_return nullptr;
    }
    // The audio's length may shorten the item only when the audio is played. Video 100 with audio
    // 98 ends at 98; with audio 103 no end is set.
    const auto audioSeconds = joined ? audio->durationSeconds : std::nullopt;
    const auto target = clampedAdaptiveTargetDurationSeconds(*videoSeconds, audioSeconds, std::nullopt);
    if (!target) {
        co_return nullptr;
    }
    // The player ends at the video's own end anyway; an end is set only where the audio is
    // shorter.
    const std::optional<double> end = *target < *videoSeconds ? target : std::nullopt;
    co_return std::make_shared<TrailerPlayerItem>(std::move(videoURL), std::move(joined), end);
}

std::shared_ptr<TrailerPlayerItem> makeURLPlayerItem(VantrelNetwork::URL url, std::optional<double> expectedSeconds,
                                                     const TrailerPlayerItemEnvironment& environment)
{
    // The call is made for its effect on the store, and must come before the URL is moved into the
    // item.
    trailerAssetStore(environment).asset(url);
    return std::make_shared<TrailerPlayerItem>(std::move(url), std::nullopt,
                                               normalizedExpectedDurationSeconds(expectedSeconds));
}

} // namespace Vantrel::AdaptiveTrailerPlayerItemFactory
