/*
 * Resolves a video key into a playable selection or into the full set of quality options. The
 * automatic path looks in the selection cache, then joins or starts a flight, a spawned task that
 * fetches the streams, chooses one, attaches a duration and stores the result itself. Flights and
 * callers share the cache, and both store the selection before they clear the flight. The manual
 * path bypasses the selection cache: it fetches, measures the duration and builds the options on
 * every call.
 */
#include "client/trailers/TrailerPlaybackResolution.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"
#include "client/trailers/TrailerExpectedDuration.h"
#include "client/trailers/TrailerPlaybackSelectionMemoryCache.h"
#include "client/trailers/TrailerPlaybackSelectionService.h"
#include "client/trailers/TrailerStreamChoice.h"
#include "client/trailers/TrailerTaskWaiting.h"

#include <algorithm>
#include <charconv>

namespace Vantrel::TrailerPlaybackSelectionService {

namespace {

using Architecture::Task;
using SelectionFlight = TrailerPlaybackSelectionMemoryCache::SelectionFlight;
using SelectionTask = TrailerPlaybackSelectionMemoryCache::SelectionTask;

void logTrailerSelection(const TrailerSelectionEnvironment& environment, Architecture::LogLevel level,
                         const std::string& text)
{
    environment.fetch.logger->log(level, [&] { return text; },
                                  {.subsystem = "Vantrel2", .category = "TrailerPlaybackSelection"});
}

/// The number with that many decimals, whatever the process's locale ("92.0").
std::string fixedDecimalText(double value, int decimals)
{
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("<none>");
}

std::string urlHostOr(const std::optional<VantrelNetwork::URL>& url, const char* fallback)
{
    // A missing address, an address without a host and an empty host all end in the fallback text.
    std::optional<std::string> host = url ? url->host() : std::nullopt;
    return host && !host->empty() ? trailerSingleLine(std::move(*host)) : fallback;
}

std::string resolvedSelectionLine(TrailerPlaybackResolveMode mode, const std::string& youtubeKey,
                                  const TrailerFetchedStreams& fetched, const TrailerPlaybackSelection& selection)
{
    return "Trailer selection resolved mode=" +
           std::string(mode == TrailerPlaybackResolveMode::playback ? "playback" : "prewarm") +
           " youtubeKey=" + trailerSingleLine(youtubeKey) + " " + fetched.attemptSummary +
           " videoHost=" + urlHostOr(selection.videoURL, "<unknown>") +
           " audioHost=" + urlHostOr(selection.audioURL, "<none>") +
           " hasAudioTrack=" + (selection.hasAudioTrack ? "true" : "false") + " expectedDurationSeconds=" +
           (selection.expectedDurationSeconds ? fixedDecimalText(*selection.expectedDurationSeconds, 1) : "<none>");
}

/// The body of a new flight: fetch, choose, attach the duration.
Task<TrailerPlaybackSelection> resolveTrailerSelection(std::string youtubeKey, int targetResolution,
                                                       TrailerPlaybackResolveMode mode,
                                                       TrailerSelectionEnvironment environment)
{
    const TrailerFetchedStreams fetched = co_await fetchTrailerStreams(youtubeKey, mode, environment.fetch);
    std::optional<TrailerPlaybackSelection> chosen = preferredPlaybackStream(fetched.streams, targetResolution);
    // No suitable stream makes the whole flight fail, and every caller waiting for it gets this
    // error.
    if (!chosen) {
        throw TrailerPlaybackSelectionError();
    }
    // The duration in the stream addresses is read first, so that `attachExpectedDuration` can
    // learn it for the video and needs no background measurement. A duration already learnt still
    // takes precedence over it.
    TrailerPlaybackSelection selection =
        attachExpectedDuration(withInferredExpectedDuration(std::move(*chosen)), youtubeKey, mode, environment);
    logTrailerSelection(environment, Architecture::LogLevel::info,
                        resolvedSelectionLine(mode, youtubeKey, fetched, selection));
    co_return selection;
}

/// A flight keeps its own result and ends itself, so that it is kept even when every caller
/// waiting for it was cancelled.
Task<TrailerPlaybackSelection> runSelectionFlight(std::string youtubeKey, int targetResolution,
                                                  TrailerPlaybackResolveMode mode,
                                                  TrailerSelectionEnvironment environment, std::string cacheKey,
                                                  std::uint64_t flightID)
{
    TrailerPlaybackSelectionMemoryCache& cache = environment.selectionCache();
    std::optional<TrailerPlaybackSelection> selection;
    try {
        selection = co_await resolveTrailerSelection(youtubeKey, targetResolution, mode, environment);
    } catch (...) {
        // Removing the failed flight lets the next call for this cache key start a new one instead
        // of joining the failure.
        cache.clearSelectionTask(cacheKey, flightID);
        throw;
    }
    // Storing comes before clearing, so a caller arriving in between finds the flight or the kept
    // selection. In the reverse order it could find neither and start a second resolution.
    cache.storeSelection(*selection, youtubeKey, cacheKey, environment.currentTime(), selectionLifetimeSeconds);
    cache.clearSelectionTask(cacheKey, flightID);
    co_return std::move(*selection);
}

Task<TrailerPlaybackSelection> awaitSelectionFlight(SelectionFlight flight)
{
    // A flight made from a kept selection has an empty task, so this test must come before the
    // wait.
    if (flight.storedSelection) {
        co_return *flight.storedSelection;
    }
    // Cancelling the caller ends this wait and leaves the shared task running for the others.
    co_return co_await awaitUnlessCancelled(flight.task);
}

/// The best stream with sound for the one option of a trailer without quality options.
std::optional<VideoSiteStream> fallbackTrailerStream(const std::vector<VideoSiteStream>& streams)
{
    // Every step below requires sound; the predicate adds the further conditions. The steps go
    // from natively playable video, through any video and natively playable sound, to any stream
    // with sound. The first step that finds a stream wins, so a playable 360-line video is
    // preferred to a 1080-line one that is not natively playable.
    const auto keep = [&](auto predicate) {
        std::vector<VideoSiteStream> kept;
        std::copy_if(streams.begin(), streams.end(), std::back_inserter(kept),
                     [&](const VideoSiteStream& stream) { return stream.hasAudio && predicate(stream); });
        return kept;
    };
    if (auto stream = highestResolutionStream(keep([](const auto& s) { return s.hasVideo && s.isNativelyPlayable; }))) {
        return stream;
    }
    if (auto stream = highestResolutionStream(keep([](const auto& s) { return s.hasVideo; }))) {
        return stream;
    }
    if (auto stream = highestAudioBitrateStream(keep([](const auto& s) { return s.isNativelyPlayable; }))) {
        return stream;
    }
    return highestAudioBitrateStream(keep([](const auto&) { return true; }));
}

} // namespace

int selectionCacheResolutionBucket(int targetResolution) noexcept
{
    // The sum is made in 64 bits because adding 60 to a target near the `int` maximum would
    // overflow. Zero and negative targets count as 1.
    const std::int64_t target = std::max<std::int64_t>(targetResolution, 1);
    // Integer division does the rounding: 719 + 60 = 779, 779 / 120 = 6, and 6 * 120 = 720. A
    // target of 59 gives 0 and is raised to 120. The largest `int` gives 2147483640, which still
    // fits the cast.
    return static_cast<int>(std::max<std::int64_t>((target + 60) / 120 * 120, 120));
}

std::string selectionCacheKey(const std::string& youtubeKey, int resolutionBucket)
{
    // Targets of one bucket share an entry and a flight, so the exact target of the call that
    // starts the flight decides the stream for all of them. The mode is not part of the key: a
    // playback call can join a flight started by prewarming.
    return youtubeKey + "|" + std::to_string(resolutionBucket);
}

std::string trailerVideoKey(const std::string& youtubeKey)
{
    return nonEmptyTrimmed(youtubeKey).value_or(youtubeKey);
}

Task<TrailerPlaybackSelection> resolvePlaybackSelection(std::string youtubeKey, int targetResolution,
                                                        TrailerSelectionEnvironment environment)
{
    return resolvePlaybackSelection(std::move(youtubeKey), targetResolution, TrailerPlaybackResolveMode::playback,
                                    std::move(environment));
}

Task<TrailerPlaybackSelection> resolvePlaybackSelection(std::string youtubeKey, int targetResolution,
                                                        TrailerPlaybackResolveMode mode,
                                                        TrailerSelectionEnvironment environment)
{
    // The trimmed key is used from here on, so that the same key with surrounding blanks meets the
    // same cache entries and flight.
    const std::string key = trailerVideoKey(youtubeKey);
    const std::string cacheKey = selectionCacheKey(key, selectionCacheResolutionBucket(targetResolution));
    TrailerPlaybackSelectionMemoryCache& cache = environment.selectionCache();
    const auto now = environment.currentTime();
    if (auto stored = cache.selection(cacheKey, now)) {
        logTrailerSelection(environment, Architecture::LogLevel::debug,
                            "Selection cache hit youtubeKey=" + trailerSingleLine(key));
        co_return std::move(*stored);
    }
    // The cache calls this function before `selectionTask` returns, so capturing by reference is
    // enough. The flight itself takes its arguments by value, since it can outlive a cancelled
    // caller. It runs on the global executor because the cache holds its mutex during this call
    // and the flight needs that mutex to store its result.
    const SelectionFlight flight = cache.selectionTask(cacheKey, now, [&](std::uint64_t flightID) {
        return Architecture::spawn(runSelectionFlight(key, targetResolution, mode, environment, cacheKey, flightID),
                                   &Architecture::globalExecutor());
    });
    // A failure or cancellation leaves the function here. Nothing is stored then, and the flight
    // does its own clearing.
    TrailerPlaybackSelection selection = co_await awaitSelectionFlight(flight);
    // Every caller keeps what it got, so the entry's lifetime counts from the last of them.
    cache.storeSelection(selection, key, cacheKey, environment.currentTime(), selectionLifetimeSeconds);
    // The flight has normally cleared itself already; the id keeps this call from removing a newer
    // flight under the same key.
    cache.clearSelectionTask(cacheKey, flight.id);
    co_return selection;
}

Task<TrailerPlaybackSessionComponents> resolveManualPlaybackSessionComponents(std::string youtubeKey,
                                                                             TrailerSelectionEnvironment environment)
{
    const std::string key = trailerVideoKey(youtubeKey);
    const TrailerFetchedStreams fetched =
        co_await fetchTrailerStreams(key, TrailerPlaybackResolveMode::playback, environment.fetch);
    // Measuring comes before the options are built and delays them, but a missing duration does
    // not stop playback: it is passed on as absent.
    const std::optional<double> duration =
        co_await resolveExpectedDurationSeconds(fetched.streams, environment.probeMedia);
    std::vector<TrailerPlaybackOptionDescriptor> options = makeManualPlaybackOptionDescriptors(fetched.streams);
    if (!options.empty()) {
        // Copied out before `options` is moved into the result.
        VantrelNetwork::URL first = options.front().playbackURL;
        co_return TrailerPlaybackSessionComponents{std::move(first), std::move(options), duration};
    }
    const std::optional<VideoSiteStream> fallback = fallbackTrailerStream(fetched.streams);
    if (!fallback) {
        throw TrailerPlaybackSelectionError();
    }
    // The id is compared only within one prepared playback, never kept.
    char hex[32];
    // A 64-bit hash takes at most 16 hexadecimal digits, so the buffer of 32 suffices and the
    // error code needs no check. A hash of 255 gives "fallback-ff".
    const std::size_t hash = std::hash<std::string>()(fallback->url.absoluteString());
    std::string id = "fallback-" + std::string(hex, std::to_chars(hex, hex + sizeof hex, hash, 16).ptr);
    // No separate audio address is needed, because every fallback stream carries its own sound.
    options.emplace_back(std::move(id), trailerQualityLabel(*fallback), fallback->url, std::nullopt);
    co_return TrailerPlaybackSessionComponents{fallback->url, std::move(options), duration};
}

} // namespace Vantrel::TrailerPlaybackSelectionService
