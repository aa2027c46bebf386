#pragma once

#include "architecture/core/Clock.h"
#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/LiveTVRepository.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// Live TV held in memory, for code that runs without a server: the default of
/// `LiveTVRepositoryKey`, the UI-test mode's repository, screens and tests. It answers every
/// operation from the configuration fields below, records the arguments and counts of the calls
/// (`recording()`), fails with the errors a test sets, can wait and run hooks at fixed points, and
/// feeds the slot-event stream a test drives by hand (`yieldSlotEvent`, `finishSlotEvents`).
/// Joining, switching and the favourite operations change `slot`, `slots` and `favorites` as a
/// server would, so a screen sees plausible changes. Nothing touches the network or storage.
///
/// A main-executor object: every operation moves to the main executor first, and the fields are
/// read and written there. A field changed between calls takes effect with the next call (a
/// delayed call reads the fields after its delay). Two locks guard what is touched off the main
/// executor's order: the count of delayed catalog calls, and the current slot-event stream (its
/// termination runs on whichever thread drops the stream). Neither is held across a suspension
/// or while a stream is fed or ended, and they are never held together.
///
/// Failures are only the configured errors, thrown unchanged, or the cancellation of a delayed
/// catalog call. `error` fails every operation but `streamSlotEvents`; a failed check records
/// nothing more (the counts `fetchSlot` and `heartbeatSlot` write first stay written). Lookups that
/// find nothing do not fail: an unknown country or key gives an empty page, an unknown channel id
/// `channel`, an unknown slot number the `slot` field, and a switch to an unknown channel the
/// slot unchanged.
class StubLiveTVRepository final : public LiveTVRepository, public CannedRepository {
public:
    using Duration = Architecture::Duration;
    using UUID = boost::uuids::uuid;
    /// An action awaited at a fixed point of an operation; it does not fail.
    using Hook = std::function<Architecture::Task<void>()>;
    using CountryCategoriesByCountryID = std::map<UUID, std::vector<LiveTVCountryCategoryBucket>>;
    using CategoryChannels = std::map<std::string, std::vector<LiveTVChannel>>;
    using CountryCategoryChannelsByCountryID = std::map<UUID, CategoryChannels>;
    using SlotEventContinuation = Architecture::AsyncStream<LiveTVSlotEvent>::Continuation;

    /// What the constructor stores; an absent field takes its default, resolved in this order,
    /// each from those before it: `countries` [placeholder country], `categories` [placeholder
    /// category], `channels` [placeholder channel]; `countryCategoryChannelsByCountryID` from
    /// `channels` (each channel with a country under its country's id and its category's id in
    /// lower case, "unknown" without a category); `countryCategoriesByCountryID` from that lookup
    /// (one bucket per non-empty list: that key, the first channel's category name or "Unknown",
    /// the list's length, the first channel's category); `events` = `channels`; `channel` the
    /// first of `channels`, else the placeholder; `fetchedChannelsByID` empty; `favorites`
    /// [placeholder favourite]; `addedFavorite` the first favourite, else the placeholder; `slots`
    /// [placeholder slot]; `slot` the first of `slots`, else the placeholder; `channelAvailability`
    /// the placeholder. A given value is stored unchanged, even a lookup or bucket map that does
    /// not match the channels. Errors are none when null.
    struct Configuration {
        std::optional<std::vector<LiveTVCountry>> countries{};
        std::optional<std::vector<LiveTVCategory>> categories{};
        std::optional<std::vector<LiveTVChannel>> channels{};
        std::optional<CountryCategoriesByCountryID> countryCategoriesByCountryID{};
        std::optional<CountryCategoryChannelsByCountryID> countryCategoryChannelsByCountryID{};
        std::optional<std::vector<LiveTVChannel>> events{};
        std::optional<LiveTVChannel> channel{};
        std::optional<std::map<UUID, LiveTVChannel>> fetchedChannelsByID{};
        std::optional<std::vector<LiveTVFavoriteChannel>> favorites{};
        std::optional<LiveTVFavoriteChannel> addedFavorite{};
        std::optional<std::vector<LiveTVFavoriteChannel>> reorderedFavorites{};
        std::optional<std::vector<LiveTVSlot>> slots{};
        std::optional<LiveTVSlot> slot{};
        std::vector<LiveTVSlotEvent> slotEvents{};
        std::exception_ptr slotEventsError{};
        std::exception_ptr heartbeatSlotError{};
        std::exception_ptr fetchSlotError{};
        std::exception_ptr favoritesError{};
        std::optional<Duration> catalogOperationDelay{};
        std::optional<LiveTVChannelAvailability> channelAvailability{};
        std::exception_ptr error{};
    };

    /// What the repository wrote about the calls made to it: last arguments as passed (absent
    /// stays absent) and counts; everything starts absent or 0.
    struct Recording {
        std::optional<std::int64_t> lastCountriesPage;
        std::optional<std::int64_t> lastCountriesPer;
        std::int64_t fetchChannelsCallCount = 0;
        std::optional<LiveTVChannelQuery> lastChannelQuery;
        std::optional<UUID> lastCountryCategoriesCountryID;
        std::optional<std::int64_t> lastCountryCategoriesPage;
        std::optional<std::int64_t> lastCountryCategoriesPer;
        std::optional<std::string> lastCountryCategoriesSearch;
        std::int64_t fetchCountryCategoriesCallCount = 0;
        std::optional<UUID> lastCountryCategoryChannelsCountryID;
        std::optional<std::string> lastCountryCategoryChannelsKey;
        std::optional<std::int64_t> lastCountryCategoryChannelsPage;
        std::optional<std::int64_t> lastCountryCategoryChannelsPer;
        std::optional<std::string> lastCountryCategoryChannelsSearch;
        std::int64_t fetchCountryCategoryChannelsCallCount = 0;
        std::int64_t fetchEventsCallCount = 0;
        std::optional<LiveTVChannelQuery> lastEventQuery;
        std::optional<UUID> lastFetchedChannelID;
        std::optional<UUID> lastAddedFavoriteChannelID;
        std::optional<UUID> lastRemovedFavoriteChannelID;
        std::optional<std::vector<UUID>> lastReorderedFavoriteChannelIDs;
        std::optional<std::int64_t> lastFetchedSlotNumber;
        std::int64_t fetchSlotCallCount = 0;
        std::optional<std::int64_t> lastJoinedSlotNumber;
        std::int64_t joinSlotCallCount = 0;
        std::optional<std::int64_t> lastLeftSlotNumber;
        std::optional<std::int64_t> lastHeartbeatSlotNumber;
        std::int64_t heartbeatSlotCallCount = 0;
        std::optional<std::int64_t> lastSwitchedSlotNumber;
        std::optional<UUID> lastSwitchedChannelID;
        std::optional<std::int64_t> lastStreamedSlotNumber;
        std::int64_t streamSlotEventsCallCount = 0;
        std::optional<UUID> lastAvailabilityChannelID;
    };

    /// Every field at its default, delays on the system clock.
    StubLiveTVRepository();
    /// `clock` is where a catalog delay sleeps (none: the system clock).
    explicit StubLiveTVRepository(Configuration configuration, std::shared_ptr<Architecture::Clock> clock = nullptr);
    ~StubLiveTVRepository() override;
    StubLiveTVRepository(const StubLiveTVRepository&) = delete;
    StubLiveTVRepository& operator=(const StubLiveTVRepository&) = delete;

    /// Paged reads serve page `page` (absent or below 2: 1) of `per` items (absent: 50; below
    /// 2: 1) in stored order; the metadata repeats those numbers, the item count and whether
    /// items follow. `fetchChannels` and `fetchEvents` ignore their query and the country-category
    /// reads their search, but record them. `fetchCountriesPage`, `fetchCategories`,
    /// `fetchChannels`, `fetchEvents` and `fetchFavorites` first await `catalogOperationHook` and
    /// sleep `catalogOperationDelay`. `fetchSlot` counts itself and awaits `fetchSlotHook` before
    /// its checks; `heartbeatSlot` counts itself before its checks and throws
    /// `heartbeatSlotError` once, clearing it. `streamSlotEvents` never fails: it opens a new
    /// current stream that delivers `slotEvents`, then ends with `slotEventsError` when one is set.
    VANTREL_LIVE_TV_OPERATIONS(, override);

    // Configuration, read and written on the main executor.
    std::vector<LiveTVCountry> countries;
    std::vector<LiveTVCategory> categories;
    std::vector<LiveTVChannel> channels;
    CountryCategoriesByCountryID countryCategoriesByCountryID;
    CountryCategoryChannelsByCountryID countryCategoryChannelsByCountryID;
    std::vector<LiveTVChannel> events;
    LiveTVChannel channel;
    std::map<UUID, LiveTVChannel> fetchedChannelsByID;
    /// At most one favourite per channel id: `addFavorite` never adds a second, and `reorderFavorites`
    /// resolves an id to its first favourite.
    std::vector<LiveTVFavoriteChannel> favorites;
    LiveTVFavoriteChannel addedFavorite;
    std::optional<std::vector<LiveTVFavoriteChannel>> reorderedFavorites;
    std::vector<LiveTVSlot> slots;
    LiveTVSlot slot;
    std::vector<LiveTVSlotEvent> slotEvents;
    /// Fails the next heartbeat only.
    std::exception_ptr heartbeatSlotError;
    std::exception_ptr fetchSlotError;
    Hook fetchSlotHook;
    std::exception_ptr slotEventsError;
    std::exception_ptr leaveSlotError;
    std::exception_ptr favoritesError;
    std::optional<Duration> catalogOperationDelay;
    Hook catalogOperationHook;
    LiveTVChannelAvailability channelAvailability;
    /// Fails every operation but `streamSlotEvents`.
    std::exception_ptr error;

    const Recording& recording() const noexcept { return recording_; }
    /// The delayed catalog calls waiting now, and the most that ever waited at once.
    std::int64_t activeCatalogOperationCount() const;
    std::int64_t maximumConcurrentCatalogOperationCount() const;

    /// Delivers `event` to the current slot-event stream; nothing without one. Any thread.
    void yieldSlotEvent(LiveTVSlotEvent event);
    /// Ends the current slot-event stream with `failure` (null: normally) and forgets it; nothing
    /// without one. Any thread.
    void finishSlotEvents(std::exception_ptr failure = nullptr);
    /// The producer of the current slot-event stream; absent when none is current. A stream stops
    /// being current when a newer one opens, when `finishSlotEvents` ends it or when its consumer
    /// goes. Any thread.
    std::optional<SlotEventContinuation> slotEventsContinuation() const;

    // The fixtures the defaults are made of (seconds since 1970 for every instant).
    static LiveTVCountry placeholderCountry();
    static LiveTVCategory placeholderCategory();
    static LiveTVPlaybackRetryAdvice placeholderRetryAdvice();
    static LiveTVProgram placeholderProgram();
    static LiveTVChannel placeholderChannel();
    static LiveTVFavoriteChannel placeholderFavorite();
    static LiveTVSlot placeholderSlot();
    static LiveTVChannelAvailability placeholderAvailability();

    /// The lookup the constructor builds from a channel list, and the buckets it builds from a
    /// lookup.
    static CountryCategoryChannelsByCountryID defaultCountryCategoryChannelsByCountryID(
        const std::vector<LiveTVChannel>& channels);
    static CountryCategoriesByCountryID defaultCountryCategoriesByCountryID(
        const CountryCategoryChannelsByCountryID& lookup);

private:
    struct CurrentStream;

    void maybeThrow() const;
    Architecture::Task<void> delayCatalogOperationIfNeeded();
    LiveTVSlot resolvedSlot(std::int64_t number) const;
    void replaceSlot(const LiveTVSlot& changed);
    std::vector<LiveTVFavoriteChannel> resolvedReorderedFavorites(const std::vector<UUID>& channelIDs) const;
    std::vector<LiveTVChannel> allChannels() const;

    std::shared_ptr<Architecture::Clock> clock_;
    Recording recording_;
    mutable std::mutex catalogOperationLock_;
    std::int64_t activeCatalogOperationCount_ = 0;
    std::int64_t maximumConcurrentCatalogOperationCount_ = 0;
    // Shared with the termination handlers of the streams, which hold it weakly.
    std::shared_ptr<CurrentStream> currentStream_;
};

} // namespace Vantrel
