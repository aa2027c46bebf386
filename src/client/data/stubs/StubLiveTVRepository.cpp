/*
 * Answers the live TV contract from fields held in memory, so screens and tests can run without a
 * server. An operation hops to the main executor, passes its configured hooks, delays and errors,
 * notes its arguments and then copies its answer out of the fields. Joining, leaving, switching
 * and editing favourites write their result back, so later reads build on earlier calls. Slot
 * events take another path: a shared record names the one current stream, and opening, feeding,
 * ending or dropping a stream goes through that record under its lock. The constructor derives
 * absent fields from those already resolved, so its order matters.
 */
#include "client/data/stubs/StubLiveTVRepository.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/support/RandomUUID.h"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <set>

namespace Vantrel {

using Architecture::Task;
using UUID = boost::uuids::uuid;

namespace {

// The parse result is dereferenced unchecked, so `text` must be a well-formed id; the callers here
// pass only literals.
UUID stubLiveTVFixtureID(const char* text) { return *AccountCoding::parseUUID(text); }

LiveTVDate stubLiveTVInstant(std::int64_t seconds) { return LiveTVDate(std::chrono::seconds(seconds)); }

/// Every operation moves to the main executor first: the contract is the main actor's.
Architecture::HopAwaiter enterStubLiveTVMainExecutor() noexcept
{
    // Calling this moves nothing by itself: the operation has to `co_await` the result before it
    // touches a field.
    return Architecture::hopTo(Architecture::mainExecutor());
}

/// The page `page` of `per` items of `items`, as the paged reads serve it.
template <class Item>
LiveTVPage<Item> stubLiveTVPage(const std::vector<Item>& items, std::optional<std::int64_t> page,
                                std::optional<std::int64_t> per)
{
    // Page numbers start at 1. With 120 items, page 3 of 50 gives index 2, start 100 and the last
    // 20 items; page 4 gives index 3, which is above 120 / 50 = 2, so it starts at 120 and is
    // empty.
    const std::int64_t number = page.value_or(1);
    const std::int64_t asked = per.value_or(50);
    // One is subtracted only from numbers of 2 and more, so even the smallest 64-bit page number
    // cannot overflow.
    const std::int64_t index = number < 2 ? 0 : number - 1;
    // A size of at least 1 also keeps the division below from dividing by zero.
    const std::int64_t size = asked < 2 ? 1 : asked;
    const auto count = static_cast<std::int64_t>(items.size());
    // An index far beyond the end starts past it; saturate rather than overflow.
    const std::int64_t start = index > count / size ? count : index * size;
    const std::int64_t lower = std::min(start, count);
    // The size is cut to what is left before it is added to `lower`, so a huge `per` cannot
    // overflow the sum.
    const std::int64_t upper = std::min(lower + std::min(size, count - lower), count);
    std::vector<Item> cut(items.begin() + lower, items.begin() + upper);
    // Compares with the remainder instead of adding, again to avoid overflow. With 120 items and
    // size 50, page 2 leaves 70, so more follow; page 3 leaves 20, so none do.
    const bool hasMore = size < count - lower;
    return LiveTVPage<Item>(std::move(cut), LiveTVPageMetadata(number < 2 ? 1 : number, size, count, hasMore));
}

// The `.invalid` top-level domain is reserved and never resolves, so no real host can be reached
// through this address.
const char* const placeholderLogoURL = "https://logos.vantrel.invalid/logo.png";

} // namespace

/// The producer of the current slot-event stream and the id naming it.
struct StubLiveTVRepository::CurrentStream {
    // Guards the two fields below, which are set and cleared together: either both are present or
    // neither is.
    mutable std::mutex slotEventsLock;
    std::optional<SlotEventContinuation> storedSlotEventsContinuation;
    std::optional<UUID> slotEventsContinuationID;

    /// Forgets the stream named `id`, and only that one: an older stream's end never clears a
    /// newer one.
    void clear(const UUID& id)
    {
        // Declared before the lock because locals are destroyed in reverse order. Dropping a last
        // producer inside the lock could run the termination handler, which comes back here and
        // would wait on a mutex its own thread holds.
        std::optional<SlotEventContinuation> released;
        std::lock_guard lock(slotEventsLock);
        // An empty id equals no `id`, so a stream that was already forgotten falls through without
        // effect.
        if (slotEventsContinuationID == id) {
            released = std::exchange(storedSlotEventsContinuation, std::nullopt);
            slotEventsContinuationID.reset();
        }
        // `released` is destroyed after the lock: it may be the stream's last producer.
    }
};

// MARK: - Fixtures

LiveTVCountry StubLiveTVRepository::placeholderCountry()
{
    return LiveTVCountry(stubLiveTVFixtureID("00000000-0000-0000-0000-00000000c001"), "US", "United States", 1, true);
}

LiveTVCategory StubLiveTVRepository::placeholderCategory()
{
    return LiveTVCategory(stubLiveTVFixtureID("00000000-0000-0000-0000-00000000c002"), "default", "sports", "Sports",
                          "US", "United States", 1, true);
}

LiveTVPlaybackRetryAdvice StubLiveTVRepository::placeholderRetryAdvice()
{
    return LiveTVPlaybackRetryAdvice(LiveTVPlaybackRetryAction::retrySameSlotStream, 3, false, false,
                                     "Retry shortly.");
}

LiveTVProgram StubLiveTVRepository::placeholderProgram()
{
    // The two instants are 3600 seconds apart, so the programme lasts one hour.
    return LiveTVProgram("Sports Desk Tonight", std::nullopt, "Highlights", "Sports", std::nullopt,
                         stubLiveTVInstant(1710000000), stubLiveTVInstant(1710003600));
}

LiveTVChannel StubLiveTVRepository::placeholderChannel()
{
    return LiveTVChannel(stubLiveTVFixtureID("00000000-0000-0000-0000-00000000c003"), "default", 77, "ARENA SPORTS",
                         "ARENA SPORTS", "arena sports", placeholderLogoURL, std::nullopt, std::nullopt,
                         placeholderLogoURL, "provider", "arena sports.us", false, false, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, LiveTVAvailabilityState::available, std::nullopt, true,
                         stubLiveTVInstant(1710000000), placeholderRetryAdvice(), true, placeholderProgram(),
                         std::nullopt, "provider_xmltv", placeholderCountry(), placeholderCategory());
}

LiveTVFavoriteChannel StubLiveTVRepository::placeholderFavorite()
{
    LiveTVChannel channel = placeholderChannel();
    // The id is copied out first: the channel is moved in the same call below, and arguments are
    // evaluated in no fixed order, so reading `channel.id` there could see a moved-from object.
    const UUID id = channel.id;
    return LiveTVFavoriteChannel(id, stubLiveTVInstant(1710000100), std::move(channel));
}

LiveTVSlot StubLiveTVRepository::placeholderSlot()
{
    return LiveTVSlot(stubLiveTVFixtureID("00000000-0000-0000-0000-00000000c004"), 1, LiveTVSlotState::playing, 1,
                      std::nullopt, true, true, true, placeholderRetryAdvice(), placeholderChannel());
}

LiveTVChannelAvailability StubLiveTVRepository::placeholderAvailability()
{
    // Takes its id from the placeholder channel, so the default availability and the default
    // channel agree.
    return LiveTVChannelAvailability(placeholderChannel().id, LiveTVAvailabilityState::available, std::nullopt, true,
                                     stubLiveTVInstant(1710000000), placeholderRetryAdvice());
}

// Groups channels by country id, then by category id as text, keeping the list order within each
// group. Two sports channels and one without a category, all of one country, give that country two
// keys: the sports id with two channels and "unknown" with one.
StubLiveTVRepository::CountryCategoryChannelsByCountryID StubLiveTVRepository::defaultCountryCategoryChannelsByCountryID(
    const std::vector<LiveTVChannel>& channels)
{
    CountryCategoryChannelsByCountryID lookup;
    for (const LiveTVChannel& listed : channels) {
        // A channel without a country has no place in this lookup; it stays reachable through
        // `channels`.
        if (!listed.country) {
            continue;
        }
        const std::string key = listed.category ? boost::uuids::to_string(listed.category->id) : "unknown";
        lookup[listed.country->id][key].push_back(listed);
    }
    return lookup;
}

StubLiveTVRepository::CountryCategoriesByCountryID StubLiveTVRepository::defaultCountryCategoriesByCountryID(
    const CountryCategoryChannelsByCountryID& lookup)
{
    CountryCategoriesByCountryID buckets;
    for (const auto& [countryID, byKey] : lookup) {
        // Creates the country's entry before its lists are looked at, so a country whose lists are
        // all empty still gets an entry, with no buckets.
        std::vector<LiveTVCountryCategoryBucket>& countryBuckets = buckets[countryID];
        for (const auto& [key, listed] : byKey) {
            // `front()` below needs at least one channel, and a given lookup may hold empty lists.
            if (listed.empty()) {
                continue;
            }
            // The first channel speaks for the whole list: the name and category of later channels
            // are not compared with it.
            const std::optional<LiveTVCategory>& category = listed.front().category;
            countryBuckets.emplace_back(key, category ? category->name : "Unknown",
                                        static_cast<std::int64_t>(listed.size()), category);
        }
    }
    return buckets;
}

// MARK: - Construction

StubLiveTVRepository::StubLiveTVRepository(Configuration configuration, std::shared_ptr<Architecture::Clock> clock)
    : countries(configuration.countries ? std::move(*configuration.countries)
                                        : std::vector<LiveTVCountry>{placeholderCountry()}),
      categories(configuration.categories ? std::move(*configuration.categories)
                                          : std::vector<LiveTVCategory>{placeholderCategory()}),
      channels(configuration.channels ? std::move(*configuration.channels)
                                      : std::vector<LiveTVChannel>{placeholderChannel()}),
      countryCategoriesByCountryID(), // resolved below, from the lookup
      countryCategoryChannelsByCountryID(configuration.countryCategoryChannelsByCountryID
                                             ? std::move(*configuration.countryCategoryChannelsByCountryID)
                                             : defaultCountryCategoryChannelsByCountryID(channels)),
      events(configuration.events ? std::move(*configuration.events) : channels),
      channel(configuration.channel ? std::move(*configuration.channel)
                                    : (channels.empty() ? placeholderChannel() : channels.front())),
      fetchedChannelsByID(configuration.fetchedChannelsByID ? std::move(*configuration.fetchedChannelsByID)
                                                            : std::map<UUID, LiveTVChannel>{}),
      favorites(configuration.favorites ? std::move(*configuration.favorites)
                                        : std::vector<LiveTVFavoriteChannel>{placeholderFavorite()}),
      addedFavorite(configuration.addedFavorite ? std::move(*configuration.addedFavorite)
                                                : (favorites.empty() ? placeholderFavorite() : favorites.front())),
      reorderedFavorites(std::move(configuration.reorderedFavorites)),
      slots(configuration.slots ? std::move(*configuration.slots) : std::vector<LiveTVSlot>{placeholderSlot()}),
      slot(configuration.slot ? std::move(*configuration.slot) : (slots.empty() ? placeholderSlot() : slots.front())),
      slotEvents(std::move(configuration.slotEvents)), heartbeatSlotError(std::move(configuration.heartbeatSlotError)),
      fetchSlotError(std::move(configuration.fetchSlotError)),
      slotEventsError(std::move(configuration.slotEventsError)),
      favoritesError(std::move(configuration.favoritesError)),
      catalogOperationDelay(configuration.catalogOperationDelay),
      channelAvailability(configuration.channelAvailability ? std::move(*configuration.channelAvailability)
                                                            : placeholderAvailability()),
      error(std::move(configuration.error)),
      clock_(clock ? std::move(clock) : std::make_shared<Architecture::SystemClock>()),
      currentStream_(std::make_shared<CurrentStream>())
{
    // Done in the body because members are initialised in declaration order and this one is
    // declared before the lookup it is derived from. In the initialiser list it would read a map
    // that is not yet constructed.
    countryCategoriesByCountryID = configuration.countryCategoriesByCountryID
                                       ? std::move(*configuration.countryCategoriesByCountryID)
                                       : defaultCountryCategoriesByCountryID(countryCategoryChannelsByCountryID);
}

StubLiveTVRepository::StubLiveTVRepository() : StubLiveTVRepository(Configuration{}) {}

// Handlers still registered on a stream hold `currentStream_` weakly, so once it is gone they find
// nothing to clear and return.
StubLiveTVRepository::~StubLiveTVRepository() = default;

// MARK: - Shared steps

void StubLiveTVRepository::maybeThrow() const
{
    // Rethrowing leaves `error` in place, so later calls fail too until it is set to null.
    if (error) {
        std::rethrow_exception(error);
    }
}

// Shared first step of the slowed catalog reads. The hook runs even without a delay, and time
// spent in it is not counted as waiting.
Task<void> StubLiveTVRepository::delayCatalogOperationIfNeeded()
{
    if (catalogOperationHook) {
        co_await catalogOperationHook();
    }
    // Tests whether a delay is set, not how long it is: a delay of zero still goes through the
    // counters and the clock.
    if (!catalogOperationDelay) {
        co_return;
    }
    {
        std::lock_guard lock(catalogOperationLock_);
        ++activeCatalogOperationCount_;
        // The peak is taken while the new call is counted and never falls here. Two overlapping
        // calls raise the active count to 1 and then 2; when both are done it is 0 and the peak
        // stays 2.
        maximumConcurrentCatalogOperationCount_ =
            std::max(maximumConcurrentCatalogOperationCount_, activeCatalogOperationCount_);
    }
    // A cancelled sleep throws. The exception is kept so that the count is lowered on both ways
    // out, and thrown on afterwards; otherwise the active count would stay too high for good.
    std::exception_ptr failure;
    try {
        co_await clock_->sleep(*catalogOperationDelay);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard lock(catalogOperationLock_);
        --activeCatalogOperationCount_;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::int64_t StubLiveTVRepository::activeCatalogOperationCount() const
{
    std::lock_guard lock(catalogOperationLock_);
    return activeCatalogOperationCount_;
}

std::int64_t StubLiveTVRepository::maximumConcurrentCatalogOperationCount() const
{
    std::lock_guard lock(catalogOperationLock_);
    return maximumConcurrentCatalogOperationCount_;
}

// `slot` wins over an entry of the same number in `slots`. With `slot` number 1 and `slots` 1 and
// 2, asking for 2 gives the list's entry, while asking for 9 gives `slot`, so the number in the
// answer can differ from the one asked.
LiveTVSlot StubLiveTVRepository::resolvedSlot(std::int64_t number) const
{
    if (slot.slotNumber == number) {
        return slot;
    }
    const auto found = std::find_if(slots.begin(), slots.end(),
                                    [number](const LiveTVSlot& candidate) { return candidate.slotNumber == number; });
    return found != slots.end() ? *found : slot;
}

// Keeps `slots` in step with a changed slot: overwrites the first entry with its number, or adds
// one.
void StubLiveTVRepository::replaceSlot(const LiveTVSlot& changed)
{
    const auto found = std::find_if(slots.begin(), slots.end(), [&](const LiveTVSlot& candidate) {
        return candidate.slotNumber == changed.slotNumber;
    });
    if (found != slots.end()) {
        *found = changed;
        return;
    }
    slots.push_back(changed);
    // An appended slot may belong in the middle: adding 2 to 1 and 3 has to give 1, 2, 3.
    // Overwriting in place needs no sort, since the number stays the same.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const LiveTVSlot& lhs, const LiveTVSlot& rhs) { return lhs.slotNumber < rhs.slotNumber; });
}

std::vector<LiveTVFavoriteChannel> StubLiveTVRepository::resolvedReorderedFavorites(
    const std::vector<UUID>& channelIDs) const
{
    // A list that holds two favourites of one channel resolves the id to the first of them.
    std::map<UUID, const LiveTVFavoriteChannel*> byChannelID;
    // The map points into `favorites`, which this method leaves unchanged, so the pointers hold
    // until the copies are made.
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        byChannelID.try_emplace(favorite.channelID, &favorite);
    }
    std::vector<LiveTVFavoriteChannel> collected;
    for (const UUID& id : channelIDs) {
        if (const auto found = byChannelID.find(id); found != byChannelID.end()) {
            collected.push_back(*found->second);
        }
    }
    // All or nothing: one unknown id leaves the old order as it was. With favourites A, B, C, the
    // ids C, A give C, A and drop B, while C, X gives A, B, C again. An empty request matches in
    // size and gives an empty list.
    return collected.size() == channelIDs.size() ? collected : favorites;
}

// The channels a slot can be switched to. When sources hold different copies of one id, the first
// wins, in the order `channels`, country lookup, `events`, `favorites`. `channel` and
// `fetchedChannelsByID` are not searched.
std::vector<LiveTVChannel> StubLiveTVRepository::allChannels() const
{
    std::vector<LiveTVChannel> all;
    std::set<UUID> seen;
    const auto add = [&](const LiveTVChannel& candidate) {
        if (seen.insert(candidate.id).second) {
            all.push_back(candidate);
        }
    };
    std::for_each(channels.begin(), channels.end(), add);
    for (const auto& [countryID, byKey] : countryCategoryChannelsByCountryID) {
        for (const auto& [key, listed] : byKey) {
            std::for_each(listed.begin(), listed.end(), add);
        }
    }
    std::for_each(events.begin(), events.end(), add);
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        add(favorite.channel);
    }
    return all;
}

// MARK: - Catalog

Task<LiveTVCountryPage> StubLiveTVRepository::fetchCountriesPage(std::optional<std::int64_t> page,
                                                                 std::optional<std::int64_t> per)
{
    co_await enterStubLiveTVMainExecutor();
    co_await delayCatalogOperationIfNeeded();
    // Checked after the wait, so an error set while the call was delayed still fails it, and a
    // failed call leaves the last recorded arguments untouched.
    maybeThrow();
    recording_.lastCountriesPage = page;
    recording_.lastCountriesPer = per;
    co_return stubLiveTVPage(countries, page, per);
}

Task<std::vector<LiveTVCategory>> StubLiveTVRepository::fetchCategories()
{
    co_await enterStubLiveTVMainExecutor();
    co_await delayCatalogOperationIfNeeded();
    maybeThrow();
    co_return categories;
}

Task<std::vector<LiveTVChannel>> StubLiveTVRepository::fetchChannels(LiveTVChannelQuery query)
{
    co_await enterStubLiveTVMainExecutor();
    co_await delayCatalogOperationIfNeeded();
    maybeThrow();
    ++recording_.fetchChannelsCallCount;
    recording_.lastChannelQuery = std::move(query);
    co_return channels;
}

Task<LiveTVCountryCategoryPage> StubLiveTVRepository::fetchCountryCategories(UUID countryID,
                                                                             std::optional<std::int64_t> page,
                                                                             std::optional<std::int64_t> per,
                                                                             std::optional<std::string> search)
{
    co_await enterStubLiveTVMainExecutor();
    maybeThrow();
    ++recording_.fetchCountryCategoriesCallCount;
    recording_.lastCountryCategoriesCountryID = countryID;
    recording_.lastCountryCategoriesPage = page;
    recording_.lastCountryCategoriesPer = per;
    recording_.lastCountryCategoriesSearch = std::move(search);
    // An unknown country is served as a page of an empty list: no items, a count of 0 and nothing
    // following.
    const auto found = countryCategoriesByCountryID.find(countryID);
    co_return stubLiveTVPage(found != countryCategoriesByCountryID.end() ? found->second
                                                                         : std::vector<LiveTVCountryCategoryBucket>{},
                             page, per);
}

Task<LiveTVChannelPage> StubLiveTVRepository::fetchCountryCategoryChannels(UUID countryID, std::string categoryKey,
                                                                           std::optional<std::int64_t> page,
                                                                           std::optional<std::int64_t> per,
                                                                           std::optional<std::string> search)
{
    co_await enterStubLiveTVMainExecutor();
    maybeThrow();
    ++recording_.fetchCountryCategoryChannelsCallCount;
    recording_.lastCountryCategoryChannelsCountryID = countryID;
    // Copied, not moved like the search text, because the key is still needed for the lookup
    // below.
    recording_.lastCountryCategoryChannelsKey = categoryKey;
    recording_.lastCountryCategoryChannelsPage = page;
    recording_.lastCountryCategoryChannelsPer = per;
    recording_.lastCountryCategoryChannelsSearch = std::move(search);
    std::vector<LiveTVChannel> listed;
    if (const auto country = countryCategoryChannelsByCountryID.find(countryID);
        country != countryCategoryChannelsByCountryID.end()) {
        if (const auto key = country->second.find(categoryKey); key != country->second.end()) {
            listed = key->second;
        }
    }
    co_return stubLiveTVPage(listed, page, per);
}

Task<std::vector<LiveTVChannel>> StubLiveTVRepository::fetchEvents(LiveTVChannelQuery query)
{
    co_await enterStubLiveTVMainExecutor();
    co_await delayCatalogOperationIfNeeded();
    maybeThrow();
    ++recording_.fetchEventsCallCount;
    recording_.lastEventQuery = std::move(query);
    co_return events;
}

Task<LiveTVChannel> StubLiveTVRepository::fetchChannel(UUID id)
{
    co_await enterStubLiveTVMainExecutor();
    maybeThrow();
    recording_.lastFetchedChannelID = id;
    const auto found = fetchedChannelsByID.find(id);
    // The fallback is returned as it is, so its id may differ from the one asked for.
    co_return found != fetchedChannelsByID.end() ? found->second : channel;
}

Task<LiveTVChannelAvailability> StubLiveTVRepository::fetchChannelAvailability(UUID channelID)
{
    co_await enterStubLiveTVMainExecutor();
    maybeThrow();
    recording_.lastAvailabilityChannelID = channelID;
    // The same answer for every channel: the id is recorded but does not choose or change it.
    co_return channelAvailability;
}

// MARK: - Favourites

Task<std::vector<LiveTVFavoriteChannel>> StubLiveTVRepository::fetchFavorites()
{
    co_await enterStubLiveTVMainExecutor();
    co_await delayCatalogOperationIfNeeded();
    // Comes before the general check, so `favoritesError` is the one thrown when both are set.
    if (favoritesError) {
        std::rethrow_exception(favoritesError);
    }
    maybeThrow();
    co_return favorites;
}

Task<LiveTVFavoriteChannel> StubLiveTVRepository::addFavorite(UUID channelID)
{
    co_await enterStubLiveTVMainExecutor();
    maybeThrow();
    recording_.lastAddedFavoriteChannelID = channelID;
    // The answer is the configured `addedFavorite`, whatever id was passed; the argument is only
    // recorded. With the defaults, that favourite is already listed, so the list keeps its one
    // entry, and after its removal the next call puts it back.
    LiveTVFavoriteChannel added = addedFavorite;
    const bool present = std::any_of(favorites.begin(), favorites.end(), [&](const LiveTVFavoriteChannel& favorite) {
        return favorite.channelID == added.channelID;
    });
    if (!present) {
        favorites.push_back(added);
    }
    co_return added;
}

Task<void> StubLiveTVRepository::removeFavorite(UUID channelID)
{
    co_await enterStubLiveTVMainExecutor();
    maybeThrow();
    recording_.lastRemovedFavoriteChannelID = channelID;
    // An id that is not listed removes nothing and is not an error.
    std::erase_if(favorites, [&](const LiveTVFavoriteChannel& favorite) { return favorite.channelID == channelID; });
}

Task<std::vector<LiveTVFavoriteChannel>> StubLiveTVRepository::reorderFavorites(std::vector<UUID> channelIDs)
{
    co_await enterStubLiveTVMainExecutor();
    maybeThrow();
    recording_.lastReorderedFavoriteChannelIDs = channelIDs;
    // A configured result overrides the requested order and stays set for later calls. Either way
    // the outcome is stored, so the next `fetchFavorites` returns it.
    favorites = reorderedFavorites ? *reorderedFavorites : resolvedReorderedFavorites(channelIDs);
    co_return favorites;
}

// MARK: - Slots

Task<std::vector<LiveTVSlot>> StubLiveTVRepository::fetchSlots()
{
    co_await enterStubLiveTVMainExecutor();
    maybeThrow();
    co_return slots;
}

Task<LiveTVSlot> StubLiveTVRepository::fetchSlot(std::int64_t number)
{
    co_await enterStubLiveTVMainExecutor();
    // Counted before the hook is awaited, so a test can see the call arrive while the hook holds
    // it. The errors are read after the hook, which may therefore set or clear them.
    ++recording_.fetchSlotCallCount;
    recording_.lastFetchedSlotNumber = number;
    if (fetchSlotHook) {
        co_await fetchSlotHook();
    }
    if (fetchSlotError) {
        std::rethrow_exception(fetchSlotError);
    }
    maybeThrow();
    co_return resolvedSlot(number);
}

Task<LiveTVSlot> StubLiveTVRepository::joinSlot(std::int64_t number)
{
    co_await enterStubLiveTVMainExecutor();
    maybeThrow();
    ++recording_.joinSlotCallCount;
    recording_.lastJoinedSlotNumber = number;
    // Works on a copy, which keeps its own number: joining an unknown number changes the slot that
    // `resolvedSlot` falls back on and adds no new one.
    LiveTVSlot joined = resolvedSlot(number);
    // In an occupied slot the viewer count is only raised to at least 1, not increased: 3 stays 3,
    // and a controller with 0 viewers becomes 1. Who controls the slot is left unchanged.
    if (joined.hasController || joined.viewerCount > 0) {
        // Someone is there: the user joins as a viewer.
        joined.viewerCount = std::max<std::int64_t>(joined.viewerCount, 1);
        joined.currentUserIsViewer = true;
    } else {
        // An empty slot: the user becomes its controller.
        joined.state = joined.currentChannel ? LiveTVSlotState::playing : LiveTVSlotState::idle;
        joined.viewerCount = 1;
        joined.failureReason.reset();
        joined.hasController = true;
        joined.currentUserIsViewer = true;
        joined.currentUserIsController = true;
    }
    // Both places have to change: `resolvedSlot` prefers `slot`, while `fetchSlots` returns the
    // list, so writing only one would make the two reads disagree.
    slot = joined;
    replaceSlot(joined);
    co_return joined;
}

Task<LiveTVSlot> StubLiveTVRepository::leaveSlot(std::int64_t number)
{
    co_await enterStubLiveTVMainExecutor();
    if (leaveSlotError) {
        std::rethrow_exception(leaveSlotError);
    }
    maybeThrow();
    recording_.lastLeftSlotNumber = number;
    // Leaving does not alter viewers or controller. It only makes the resolved slot the current
    // `slot`, which later lookups of unknown numbers then fall back on.
    slot = resolvedSlot(number);
    co_return slot;
}

Task<LiveTVSlot> StubLiveTVRepository::heartbeatSlot(std::int64_t number)
{
    co_await enterStubLiveTVMainExecutor();
    ++recording_.heartbeatSlotCallCount;
    if (heartbeatSlotError) {
        // The field is emptied before the throw, so the next heartbeat gets past this point. If
        // `error` is set as well, that next call fails with it instead.
        std::rethrow_exception(std::exchange(heartbeatSlotError, nullptr));
    }
    maybeThrow();
    recording_.lastHeartbeatSlotNumber = number;
    co_return resolvedSlot(number);
}

Task<LiveTVSlot> StubLiveTVRepository::switchSlotChannel(std::int64_t number, UUID channelID)
{
    co_await enterStubLiveTVMainExecutor();
    maybeThrow();
    recording_.lastSwitchedSlotNumber = number;
    recording_.lastSwitchedChannelID = channelID;
    // Kept in a named local because `found` points into it until the channel is copied below.
    const std::vector<LiveTVChannel> known = allChannels();
    const auto found = std::find_if(known.begin(), known.end(),
                                    [&](const LiveTVChannel& candidate) { return candidate.id == channelID; });
    LiveTVSlot switched = resolvedSlot(number);
    if (found == known.end()) {
        // Nothing is stored for an unknown channel, though the attempt has already been recorded.
        co_return switched;
    }
    // Has to be decided before `currentChannel` is overwritten below; afterwards a channel would
    // always be present and an idle slot would never show as starting.
    switched.state = switched.currentChannel ? LiveTVSlotState::switching : LiveTVSlotState::starting;
    switched.failureReason.reset();
    switched.currentChannel = *found;
    slot = switched;
    replaceSlot(switched);
    co_return switched;
}

// MARK: - Slot events

Task<Architecture::AsyncStream<LiveTVSlotEvent>> StubLiveTVRepository::streamSlotEvents(std::int64_t number)
{
    co_await enterStubLiveTVMainExecutor();
    ++recording_.streamSlotEventsCallCount;
    recording_.lastStreamedSlotNumber = number;
    // Event list and error are copied at the call, so the stream is fed from one fixed state of
    // the fields.
    const std::vector<LiveTVSlotEvent> taken = slotEvents;
    const std::exception_ptr takenError = slotEventsError;

    auto [stream, continuation] = Architecture::AsyncStream<LiveTVSlotEvent>::make();
    // Names this stream, so that its termination, which may come after a newer stream has opened,
    // can be told apart from the newer one's.
    const UUID id = randomUUID();
    // Lives outside the locked block so that the old producer is dropped unlocked: its end may run
    // the handler that calls `clear`, which takes the same lock.
    std::optional<SlotEventContinuation> replaced;
    {
        std::lock_guard lock(currentStream_->slotEventsLock);
        // The earlier stream is no longer fed; it ends normally once its last producer is gone.
        replaced = std::exchange(currentStream_->storedSlotEventsContinuation, continuation);
        currentStream_->slotEventsContinuationID = id;
    }
    replaced.reset();
    // A strong pointer would form a cycle, as the shared record holds the producer of the stream
    // that holds this handler. The weak one also lets a stream outlive the repository.
    continuation.setOnTermination([weak = std::weak_ptr<CurrentStream>(currentStream_), id] {
        if (const std::shared_ptr<CurrentStream> current = weak.lock()) {
            current->clear(id);
        }
    });
    for (const LiveTVSlotEvent& event : taken) {
        continuation.yield(event);
    }
    // Without an error the stream stays open after these events and waits for `yieldSlotEvent` or
    // `finishSlotEvents`.
    if (takenError) {
        continuation.finish(takenError);
    }
    co_return stream;
}

void StubLiveTVRepository::yieldSlotEvent(LiveTVSlotEvent event)
{
    // Takes a copy of the producer under the lock and feeds it after the lock is released, so code
    // that the new event sets off may call back into this object.
    const std::optional<SlotEventContinuation> current = slotEventsContinuation();
    if (current) {
        current->yield(std::move(event));
    }
}

void StubLiveTVRepository::finishSlotEvents(std::exception_ptr failure)
{
    std::optional<SlotEventContinuation> taken;
    {
        std::lock_guard lock(currentStream_->slotEventsLock);
        // Taking the producer out and clearing the id together makes the call one-time: a second
        // one finds nothing, and the termination handler no longer matches an id.
        taken = std::exchange(currentStream_->storedSlotEventsContinuation, std::nullopt);
        currentStream_->slotEventsContinuationID.reset();
    }
    if (taken) {
        // Runs after the lock is released, since ending the stream may call `clear`, which locks
        // the same mutex.
        taken->finish(std::move(failure));
    }
}

// Returns a copy, which counts as a producer of its own: while a caller keeps it, a replaced
// stream does not reach its normal end.
std::optional<StubLiveTVRepository::SlotEventContinuation> StubLiveTVRepository::slotEventsContinuation() const
{
    std::lock_guard lock(currentStream_->slotEventsLock);
    return currentStream_->storedSlotEventsContinuation;
}

} // namespace Vantrel
