#pragma once

#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "client/playback/TrailerPlayback.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel {

/// Keeps resolved video-site trailer selections and learnt trailer durations for a short while,
/// and lets concurrent resolutions of one selection share one running task. Memory only.
///
/// Selections are keyed by a selection key (a video key and a resolution bucket), durations and
/// duration probes by the video key; keys are opaque here. Times are instants of the continuous
/// clock, which neither jumps with the wall clock nor stops while the computer sleeps: signed
/// stream addresses age in real elapsed time. An entry is live while its expiry is strictly
/// later than the `now` given; expired entries are never returned and go when met. Each timed
/// map keeps at most `capacity` entries after a store, dropping those that expire soonest.
///
/// Every operation is short and never suspends; one lock serialises them, from any thread.
class TrailerPlaybackSelectionMemoryCache {
public:
    using Instant = Architecture::ContinuousClock::time_point;
    using SelectionTask = Architecture::TaskHandle<TrailerPlaybackSelection>;

    /// The resolution running for a selection key, shared by every caller of that key.
    struct SelectionFlight {
        /// Names the flight when its callers clear it.
        std::uint64_t id = 0;
        SelectionTask task;
        /// Set instead of `task` when a selection was stored before the flight was asked for.
        std::optional<TrailerPlaybackSelection> storedSelection;

        /// The flight's selection, or the failure of its task. Awaiting does not cancel the task.
        Architecture::Task<TrailerPlaybackSelection> value() const;
    };

    /// At most `capacity` entries in each timed map (none below 0).
    explicit TrailerPlaybackSelectionMemoryCache(std::int64_t capacity) noexcept
        : capacity_(capacity < 0 ? 0 : capacity)
    {
    }
    TrailerPlaybackSelectionMemoryCache(const TrailerPlaybackSelectionMemoryCache&) = delete;
    TrailerPlaybackSelectionMemoryCache& operator=(const TrailerPlaybackSelectionMemoryCache&) = delete;

    /// The live selection under the key. One kept without a duration comes back completed by the
    /// live duration of its video, if any, and is kept so (its expiry unchanged).
    std::optional<TrailerPlaybackSelection> selection(const std::string& selectionKey, Instant now);
    /// Keeps `selection` under the key until `now + ttlSeconds` (saturating), replacing what was
    /// there.
    void storeSelection(const TrailerPlaybackSelection& selection, const std::string& youtubeKey,
                        const std::string& selectionKey, Instant now, double ttlSeconds);
    std::optional<double> expectedDuration(const std::string& youtubeKey, Instant now);
    void storeExpectedDuration(double seconds, const std::string& youtubeKey, Instant now, double ttlSeconds);
    /// Writes the duration into every selection kept for the video, expired ones included; their
    /// expiries stay.
    void applyExpectedDurationToSelections(double seconds, const std::string& youtubeKey);
    /// Drops every selection kept for the video (all buckets); durations, flights and probe marks
    /// stay.
    void forgetSelections(const std::string& youtubeKey);

    /// The flight registered under the key; else a ready flight with the selection stored since
    /// the caller last looked (not registered); else a new flight whose task `create` starts,
    /// registered under the key. `create` is called under the cache's lock, at most once: it
    /// must only start the task (`spawn`), never call the cache itself.
    SelectionFlight selectionTask(const std::string& selectionKey, Instant now,
                                  const std::function<SelectionTask()>& create);
    /// The same, with the new flight's id handed to `create`, so that its task can end the
    /// flight itself (`clearSelectionTask`) whoever still waits for it.
    SelectionFlight selectionTask(const std::string& selectionKey, Instant now,
                                  const std::function<SelectionTask(std::uint64_t flightID)>& create);
    /// Removes the key's flight only when it is the one named by `flightID`.
    void clearSelectionTask(const std::string& selectionKey, std::uint64_t flightID);

    /// True when the caller is to probe the video's duration: none is known and no probe for it
    /// runs. The caller ends every probe it began with `endDurationProbe`.
    bool beginDurationProbeIfNeeded(const std::string& youtubeKey, Instant now);
    void endDurationProbe(const std::string& youtubeKey);

    std::size_t selectionCount() const;
    std::size_t expectedDurationCount() const;
    std::size_t flightCount() const;

private:
    template <class Value>
    struct TimedValue {
        Value value;
        Instant expiresAt;
    };
    struct SelectionEntry {
        std::string youtubeKey;
        TrailerPlaybackSelection selection;
    };
    using SelectionMap = std::unordered_map<std::string, TimedValue<SelectionEntry>>;
    using DurationMap = std::unordered_map<std::string, TimedValue<double>>;

    std::optional<TrailerPlaybackSelection> selectionLocked(const std::string& selectionKey, Instant now);
    std::optional<double> expectedDurationLocked(const std::string& youtubeKey, Instant now);
    void pruneLocked(Instant now);

    const std::int64_t capacity_;
    mutable std::mutex mutex_;
    SelectionMap selectionEntries_;                                // guarded by `mutex_`
    DurationMap expectedDurationEntries_;                          // guarded by `mutex_`
    std::unordered_map<std::string, SelectionFlight> selectionTasks_; // guarded by `mutex_`
    std::unordered_set<std::string> durationProbeKeys_;            // guarded by `mutex_`
    std::uint64_t lastFlightID_ = 0;                               // guarded by `mutex_`
};

namespace TrailerPlaybackSelectionService {
/// The application's one cache: 64 selections and 64 durations. Made on first use, never
/// destroyed.
TrailerPlaybackSelectionMemoryCache& selectionCache();
} // namespace TrailerPlaybackSelectionService

} // namespace Vantrel
