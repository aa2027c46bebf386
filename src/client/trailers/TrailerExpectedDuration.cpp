/*
 * Finds how long a trailer lasts, from a duration in the stream address, one remembered for the
 * key, or a measurement of the media. A selection takes the remembered value first and otherwise
 * keeps and shares its own. If it has neither and is about to play, a background probe fetches the
 * streams, measures a few and writes the result to the cache. The selection that started the probe
 * is returned without waiting, so only later ones profit. The cache is the shared state, and its
 * begin and end calls must bracket each probe.
 */
#include "client/trailers/TrailerExpectedDuration.h"

#include "architecture/runtime/Cancellation.h"
#include "client/trailers/TrailerPlaybackSelectionMemoryCache.h"
#include "client/trailers/TrailerStreamChoice.h"

#include <boost/url/parse.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vantrel {

// An environment without its own cache falls back to the service's shared one, so callers that set
// none see each other's durations.
TrailerPlaybackSelectionMemoryCache& TrailerSelectionEnvironment::selectionCache() const
{
    return cache ? *cache : TrailerPlaybackSelectionService::selectionCache();
}

namespace TrailerPlaybackSelectionService {

namespace {

using Architecture::Task;

// Also needed after parsing, since from_chars accepts "inf" and "nan" as numbers.
bool isValidTrailerDuration(double seconds) noexcept { return std::isfinite(seconds) && seconds > 0; }

/// The whole text as a decimal number (an optional "+" first); absent for anything else.
std::optional<double> wholeDecimalNumber(std::string_view text)
{
    // from_chars does not take a leading plus, so one is removed. It is left in place before a
    // second sign, which makes "+-5" and "++5" fail instead of being read as numbers.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [parsed, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // Stopping before the end is a failure: "212.5" is accepted, "212.5s" is not.
    if (text.empty() || error != std::errc() || parsed != end) {
        return std::nullopt;
    }
    return value;
}

bool isDurationItemName(std::string_view name)
{
    // The length is compared first because std::equal reads as many characters of the literal as
    // the name has. Only ASCII letters are folded, so the result does not depend on the locale.
    return name.size() == 3 && std::equal(name.begin(), name.end(), "dur", [](char left, char right) {
               return (left >= 'A' && left <= 'Z' ? static_cast<char>(left - 'A' + 'a') : left) == right;
           });
}

Task<void> probeTrailerDurationInBackground(std::string youtubeKey, TrailerSelectionEnvironment environment)
{
    TrailerPlaybackSelectionMemoryCache& cache = environment.selectionCache();
    // A refusal returns without the closing call, because this task has not begun a probe and must
    // not end another's.
    if (!cache.beginDurationProbeIfNeeded(youtubeKey, environment.currentTime())) {
        co_return;
    }
    std::optional<double> seconds;
    // Everything thrown, cancellation included, is caught, so that the probe is still marked as
    // ended below.
    try {
        const TrailerFetchedStreams fetched =
            co_await fetchTrailerStreams(youtubeKey, TrailerPlaybackResolveMode::prewarm, environment.fetch);
        seconds = co_await resolveExpectedDurationSeconds(fetched.streams, environment.probeMedia);
    } catch (...) {
        // The fetch has logged its failure; the next playback without a duration tries again.
    }
    if (seconds) {
        cache.storeExpectedDuration(*seconds, youtubeKey, environment.currentTime(), expectedDurationLifetimeSeconds);
        // Selections already remembered for the key were stored without this value, so they are
        // updated as well.
        cache.applyExpectedDurationToSelections(*seconds, youtubeKey);
    }
    // Reached whether a length was found, none was found or the fetch threw; the key would
    // otherwise stay marked as being probed.
    cache.endDurationProbe(youtubeKey);
}

} // namespace

std::optional<double> durationFromStreamURL(const VantrelNetwork::URL& url)
{
    const auto parsed = boost::urls::parse_uri_reference(url.absoluteString());
    if (!parsed || !parsed->has_query()) {
        return std::nullopt;
    }
    // The first item with the name decides, even when its value is unusable: "?dur=x&dur=60" gives
    // no duration, while "?DUR=212.5" gives 212.5.
    for (const auto& item : parsed->params()) {
        if (!isDurationItemName(item.key)) {
            continue;
        }
        if (!item.has_value) {
            return std::nullopt;
        }
        const std::optional<double> seconds = wholeDecimalNumber(item.value);
        return seconds && isValidTrailerDuration(*seconds) ? seconds : std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> inferredExpectedDurationSeconds(const VantrelNetwork::URL& videoURL,
                                                      const std::optional<VantrelNetwork::URL>& audioURL)
{
    std::optional<double> video = durationFromStreamURL(videoURL);
    const std::optional<double> audio = audioURL ? durationFromStreamURL(*audioURL) : std::nullopt;
    if (video && audio) {
        // The shorter stream wins, so the expected end is never beyond the data of either: 212.5
        // for video and 212.4 for audio give 212.4.
        return std::min(*video, *audio);
    }
    return video ? video : audio;
}

TrailerPlaybackSelection withInferredExpectedDuration(TrailerPlaybackSelection selection)
{
    if (selection.expectedDurationSeconds) {
        return selection;
    }
    if (const auto seconds = inferredExpectedDurationSeconds(selection.videoURL, selection.audioURL)) {
        selection.expectedDurationSeconds = seconds;
    }
    return selection;
}

// Measures complete streams one after another and returns a middle value, so that one odd
// measurement among three does not decide. The list is taken by value because it is filtered and
// reordered here.
Task<std::optional<double>> resolveExpectedDurationSeconds(std::vector<VideoSiteStream> streams,
                                                           TrailerMediaProbe probeMedia)
{
    std::erase_if(streams, [](const VideoSiteStream& stream) {
        return !(stream.isNativelyPlayable && stream.hasVideo && stream.hasAudio);
    });
    streams = durationProbeOrder(std::move(streams));
    // Cut only after ordering, so the three streams kept are the first in probe order.
    if (streams.size() > 3) {
        streams.erase(streams.begin() + 3, streams.end());
    }
    std::vector<double> measured;
    for (const auto& stream : streams) {
        // Stopping here keeps what was measured so far; a cancelled probe can still return a
        // duration.
        if (!probeMedia || Architecture::isCurrentTaskCancelled()) {
            break;
        }
        try {
            const TrailerMediaDescription media = co_await probeMedia(stream.url);
            if (media.durationSeconds && isValidTrailerDuration(*media.durationSeconds)) {
                measured.push_back(*media.durationSeconds);
            }
        } catch (...) {
            // An unreadable stream is skipped.
        }
    }
    if (measured.empty()) {
        co_return std::nullopt;
    }
    std::sort(measured.begin(), measured.end());
    // For 61, 62 and 300 this is index 1, so 62. With two values it is the larger one, and with
    // one value that value itself.
    co_return measured[measured.size() / 2];
}

Architecture::TaskHandle<void> resolveExpectedDurationInBackgroundIfNeeded(std::string youtubeKey,
                                                                           TrailerSelectionEnvironment environment)
{
    return Architecture::spawnDetached(probeTrailerDurationInBackground(std::move(youtubeKey), std::move(environment)),
                                       nullptr, Architecture::TaskPriority::utility);
}

TrailerPlaybackSelection attachExpectedDuration(TrailerPlaybackSelection selection, const std::string& youtubeKey,
                                                TrailerPlaybackResolveMode mode,
                                                const TrailerSelectionEnvironment& environment)
{
    TrailerPlaybackSelectionMemoryCache& cache = environment.selectionCache();
    // A remembered duration wins over the selection's own, so all selections of a key agree.
    if (const auto learnt = cache.expectedDuration(youtubeKey, environment.currentTime())) {
        return selection.withExpectedDuration(learnt);
    }
    if (const auto own = selection.expectedDurationSeconds) {
        cache.storeExpectedDuration(*own, youtubeKey, environment.currentTime(), expectedDurationLifetimeSeconds);
        cache.applyExpectedDurationToSelections(*own, youtubeKey);
        return selection;
    }
    // Other modes return without a duration instead of starting a fetch nobody is waiting to play.
    // The handle is dropped, as the probe runs detached and reports only through the cache.
    if (mode == TrailerPlaybackResolveMode::playback) {
        resolveExpectedDurationInBackgroundIfNeeded(youtubeKey, environment);
    }
    return selection;
}

} // namespace TrailerPlaybackSelectionService

} // namespace Vantrel
