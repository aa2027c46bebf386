/*
 * Turns the page's actions into state changes and serves the lists the page shows. `handleAction`
 * routes an action to its handler, which writes observables such as `filter`, `slots` or `events`.
 * Observers registered by the constructor then drop the parts of `DerivedCache` that read the
 * changed value, and the next read of a derived list rebuilds what it needs. A page appended to a
 * bucket's channels extends the cached lists instead. Slot results go through `updateSlot`, which
 * keeps the slot list and the starting and switching markers in step. A derived list that reads a
 * further observable needs a matching reset in `subscribeDerivedCaches`.
 */
#include "client/presentation/livetv/LiveTVViewModel.h"

#include "client/domain/entities/RawValueCoding.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/TextPatterns.h"

#include <random>
#include <type_traits>
#include <utility>

namespace Vantrel {

using Architecture::Task;
namespace Rules = LiveTVBrowserRules;

namespace {

// Draws a uniformly distributed factor; `lowest` must not exceed `highest`. With 0.85 and 1.15, a
// delay of 10 s multiplied by the result would land between 8.5 s and 11.5 s.
double liveTVRandomFactor(double lowest, double highest)
{
    // Seeded once per thread, on its first call there. Later calls continue the same sequence, and
    // since no two threads share a generator, no lock is needed.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    // Both ends included: the closed interval's upper end is the next value after `highest`.
    std::uniform_real_distribution<double> distribution(lowest, std::nextafter(highest, highest + 1.0));
    return distribution(generator);
}

} // namespace

/// Channels with their folded searched texts, in the order shown.
struct LiveTVSearchBase {
    // `channels` and `texts` run in parallel: `texts[i]` belongs to `channels[i]`, so neither may
    // be reordered or filtered alone.
    std::vector<LiveTVChannel> channels;
    std::vector<std::vector<std::string>> texts;
};

/// The derived lists, each made on its first read after a change of what it reads.
struct LiveTVViewModel::DerivedCache {
    using SearchBase = LiveTVSearchBase;

    // The raw query that `foldedQuery` was made from. `foldedQuery()` compares it with the current
    // one, so no observer has to reset this pair.
    std::string foldedQueryText;
    // Empty until the first fold. That state has to differ from a folded empty string, because
    // `foldedQueryText` also starts out empty and would equal an unset query.
    std::optional<std::string> foldedQuery;
    // `favoriteDisplay` is built from this, and `searchWithoutText` from `favoriteDisplay`, so a
    // change that drops this one must drop the other two as well.
    std::optional<Rules::ChannelsByFavoriteID> resolution;
    std::optional<std::vector<LiveTVChannel>> favoriteDisplay;
    std::optional<std::vector<LiveTVChannel>> displayed;
    std::optional<std::vector<LiveTVChannel>> search;
    std::optional<std::vector<LiveTVChannel>> bucketChannels;
    /// The channels searched and their folded texts, made once per change of the channel
    /// lists, so that a new search text only scans: the bucket's channels in order; channels
    /// and events merged and name-sorted; the same with the favourites.
    std::optional<std::vector<std::vector<std::string>>> bucketTexts;
    std::optional<SearchBase> searchWithText;
    std::optional<SearchBase> searchWithoutText;
    std::optional<std::vector<LiveTVCountry>> countries;
    std::optional<std::vector<LiveTVCountryCategoryBucket>> buckets;

    // Drops all that is made from the channel, event, bucket, slot or favourite lists. The folded
    // query, `countries` and `buckets` read none of these and stay.
    void dropChannelLists()
    {
        resolution.reset();
        favoriteDisplay.reset();
        displayed.reset();
        search.reset();
        bucketChannels.reset();
        bucketTexts.reset();
        searchWithText.reset();
        searchWithoutText.reset();
    }
};

namespace {

// Sorts first and folds afterwards, so that the texts follow the final order of the channels.
LiveTVSearchBase liveTVSearchBase(std::vector<LiveTVChannel> channels, LiveTVBrowserRules::NameSortKeys* keys)
{
    LiveTVSearchBase base{LiveTVBrowserRules::sortedChannels(std::move(channels), keys), {}};
    base.texts.reserve(base.channels.size());
    for (const LiveTVChannel& channel : base.channels) {
        base.texts.push_back(LiveTVBrowserRules::foldedSearchTexts(channel));
    }
    return base;
}

} // namespace

LiveTVViewModel::LiveTVViewModel(LiveTVViewModelSettings settings)
    : settings_(std::move(settings)), derived_(std::make_unique<DerivedCache>())
{
    // An empty `std::function` throws `std::bad_function_call` when called, so both jitters get a
    // default here; one supplied by the caller is kept.
    if (!settings_.slotEventsReconnectJitter) {
        settings_.slotEventsReconnectJitter = [](std::int64_t) { return liveTVRandomFactor(0.85, 1.15); };
    }
    if (!settings_.slotPollingJitter) {
        settings_.slotPollingJitter = [] { return liveTVRandomFactor(0.0, 1.0); };
    }
    // Runs after `derived_` is made, because the observers capture a raw pointer to that cache.
    subscribeDerivedCaches();
}

LiveTVViewModel::~LiveTVViewModel()
{
    // Destroying the model only releases its members: stopping its tasks is the business of
    // `invalidateContext()` and of the end of a slot session. The debounced refresh holds the
    // model weakly and ends by itself.
    derivedSubscriptions_.clear();
}

// Ties each observable to the cached lists that read it. A reset left out here would leave a stale
// list on show; one too many only costs a rebuild.
void LiveTVViewModel::subscribeDerivedCaches()
{
    // Valid for as long as the subscriptions, since `derived_` is filled once and never replaced.
    DerivedCache* cache = derived_.get();
    // Shared by the slots and favourites too: matching favourites searches channels, events, the
    // bucket's channels and the slots, so a change of any of them can alter the favourites shown.
    const auto channelLists = [cache](const auto&) { cache->dropChannelLists(); };
    derivedSubscriptions_.push_back(channels.observe(channelLists));
    derivedSubscriptions_.push_back(events.observe(channelLists));
    derivedSubscriptions_.push_back(countryCategoryChannels.observe([this, cache](const auto&) {
        // A value here means the list only grew, and gives the index of the first new channel; the
        // lists already derived then stay right for the channels before it.
        if (const std::optional<std::size_t> from = countryCategoryChannels.appendedFrom()) {
            extendCountryCategoryCaches(*from);
        } else {
            cache->dropChannelLists();
        }
    }));
    derivedSubscriptions_.push_back(slots.observe(channelLists));
    derivedSubscriptions_.push_back(favorites.observe(channelLists));
    // The filter holds the query and both ids. The search bases and `bucketTexts` are made without
    // reading it, so they survive a keystroke and only the final scan is repeated.
    derivedSubscriptions_.push_back(filter.observe([cache](const LiveTVFilter&) {
        cache->displayed.reset();
        cache->search.reset();
        cache->bucketChannels.reset();
        cache->countries.reset();
        cache->buckets.reset();
    }));
    derivedSubscriptions_.push_back(selectedSection.observe([cache](const LiveTVBrowseSection&) {
        cache->displayed.reset();
        cache->bucketChannels.reset();
    }));
    // Only `displayedChannels` asks whether a bucket is selected;
    // `displayedCountryCategoryChannels` goes by the section and the channel list.
    derivedSubscriptions_.push_back(
        selectedCountryCategory.observe([cache](const auto&) { cache->displayed.reset(); }));
    derivedSubscriptions_.push_back(countries.observe([cache](const auto&) { cache->countries.reset(); }));
    derivedSubscriptions_.push_back(selectedCountry.observe([cache](const auto&) { cache->buckets.reset(); }));
    derivedSubscriptions_.push_back(countryCategories.observe([cache](const auto&) { cache->buckets.reset(); }));
}

// Brings the cached bucket lists up to date by handling only the channels from `from` on. With 50
// channels held and 20 appended, `from` is 50 and the loops visit indexes 50 to 69.
void LiveTVViewModel::extendCountryCategoryCaches(std::size_t from)
{
    // Only `appendCountryCategoryChannelPage` appends, and its channels match no favourite and
    // no other list: the favourites' resolution and the search bases (which never read the
    // bucket) stay as they are.
    DerivedCache& cache = *derived_;
    const std::vector<LiveTVChannel>& list = *countryCategoryChannels;
    const bool inBucket = *selectedSection == LiveTVBrowseSection::countries;
    const std::string& query = foldedQuery();
    // The texts grow before the channel lists, because the next loop looks them up by the same
    // index as the channels.
    if (cache.bucketTexts) {
        for (std::size_t index = from; index < list.size(); ++index) {
            cache.bucketTexts->push_back(Rules::foldedSearchTexts(list[index]));
        }
    } else if (!query.empty()) {
        // With a search text but no folded texts, the new channels can't be matched here. Dropping
        // the list leaves both to the next read.
        cache.bucketChannels.reset();
    }
    // Applies the same test as `displayedCountryCategoryChannels`; the two must change together,
    // or an appended page would be filtered differently from a rebuilt list. Lists not yet made
    // are left alone, as their first read covers the whole bucket.
    if (cache.bucketChannels && inBucket) {
        for (std::size_t index = from; index < list.size(); ++index) {
            if (matchesBrowseFilters(list[index]) &&
                (query.empty() || Rules::foldedTextsMatch(query, (*cache.bucketTexts)[index]))) {
                cache.bucketChannels->push_back(list[index]);
            }
        }
    }
    // The search text plays no part here, just as in `displayedChannels`, which filters by country
    // and category alone.
    if (cache.displayed && inBucket && *selectedCountryCategory) {
        for (std::size_t index = from; index < list.size(); ++index) {
            if (matchesBrowseFilters(list[index])) {
                cache.displayed->push_back(list[index]);
            }
        }
    }
}

// MARK: - Actions

Task<LiveTVViewModel::SideEffect> LiveTVViewModel::handleAction(LiveTVAction action)
{
    using A = LiveTVAction;
    // Refers into the by-value parameter, which lives in the coroutine frame, so the payloads stay
    // valid across the suspensions below.
    auto& value = action.value;
    if (auto* payload = std::get_if<A::SelectSection>(&value)) {
        co_await selectSection(payload->section);
    } else if (auto* payload = std::get_if<A::SelectCountry>(&value)) {
        co_await selectCountry(payload->id);
    } else if (auto* payload = std::get_if<A::CountryAppeared>(&value)) {
        co_await loadMoreCountriesIfNeeded(payload->id);
    } else if (auto* payload = std::get_if<A::SelectCountryCategory>(&value)) {
        co_await selectCountryCategory(std::move(payload->groupKey));
    } else if (auto* payload = std::get_if<A::CountryCategoryAppeared>(&value)) {
        co_await loadMoreCountryCategoriesIfNeeded(std::move(payload->groupKey));
    } else if (auto* payload = std::get_if<A::CountryCategoryChannelAppeared>(&value)) {
        co_await loadMoreCountryCategoryChannelsIfNeeded(payload->id);
    } else if (auto* payload = std::get_if<A::UpdateSearchQuery>(&value)) {
        co_await updateSearchQuery(std::move(payload->text));
    } else if (auto* payload = std::get_if<A::SetCountry>(&value)) {
        co_await setFilterID(true, payload->id);
    } else if (auto* payload = std::get_if<A::SetCategory>(&value)) {
        co_await setFilterID(false, payload->id);
    } else if (std::holds_alternative<A::SlotSelected>(value)) {
        // Selecting a slot joins it only when the model manages slot membership, which this
        // system never enables: the page hands the slot to playback instead.
    } else if (auto* payload = std::get_if<A::PreviewSelected>(&value)) {
        showFullscreenPreview(payload->slotNumber);
    } else if (auto* payload = std::get_if<A::ProgramPanelSelected>(&value)) {
        showProgramPanelModal(payload->slotNumber);
    } else if (auto* payload = std::get_if<A::ToggleFavorite>(&value)) {
        co_await toggleFavorite(payload->id);
    } else if (auto* payload = std::get_if<A::ReorderFavorites>(&value)) {
        co_await reorderFavorites(std::move(payload->ids));
    } else if (auto* payload = std::get_if<A::ChannelSelected>(&value)) {
        co_await switchChannel(payload->id);
    } else if (std::holds_alternative<A::Load>(value)) {
        // Load forces the overview, while appear passes false, so the two differ only in that
        // argument.
        co_await loadOverview(true);
    } else if (std::holds_alternative<A::Appear>(value)) {
        co_await loadOverview(false);
    } else if (std::holds_alternative<A::Refresh>(value) || std::holds_alternative<A::Retry>(value)) {
        co_await loadContent(true);
    } else if (std::holds_alternative<A::Disappear>(value)) {
        // Stops the debounced refresh before the session ends, so that it is not left waiting for
        // a page that has gone.
        cancelPendingSearchRefresh();
        co_await endSlotSession(false);
    } else if (std::holds_alternative<A::ClearSelectedCountry>(value)) {
        co_await clearSelectedCountry();
    } else if (std::holds_alternative<A::ClearSelectedCountryCategory>(value)) {
        co_await clearSelectedCountryCategory();
    } else if (std::holds_alternative<A::SearchTapped>(value)) {
        isSearchPresented.set(true);
    } else if (std::holds_alternative<A::DismissSearch>(value)) {
        co_await dismissSearch();
    } else if (std::holds_alternative<A::ProgramPanelDismissed>(value)) {
        presentedProgramPanelSlotNumber.set(std::nullopt);
    } else if (std::holds_alternative<A::PlayerDismissed>(value)) {
        // Read before `clearPresentedPlayer`, which sets this flag to false; read afterwards, the
        // slot session would never be ended here.
        const bool leavesSlot = *activePlayerLeavesSlotOnDismiss;
        clearPresentedPlayer();
        if (leavesSlot) {
            co_await endSlotSession(true);
        }
    } else if (std::holds_alternative<A::DestinationDismissed>(value)) {
        clearPresentedPlayer();
        co_await endSlotSession(true);
    }
    co_return SideEffect::none();
}

// Stores one of the two filter ids, the country's when `country` is true and the category's
// otherwise; an empty id removes that filter.
Task<void> LiveTVViewModel::setFilterID(bool country, std::optional<UUID> id)
{
    filter.modify([&](LiveTVFilter& value) { (country ? value.countryID : value.categoryID) = id; });
    // Before the first catalog load the id is only stored. Afterwards a forced reload follows, as
    // the catalog query is built from the filter.
    if (hasLoadedCatalog_) {
        co_await loadCatalog(true);
    }
}

// MARK: - Context and slot session

void LiveTVViewModel::cancelSlotMembershipTasks()
{
    // Cancels what is running and empties the handles, so a second call finds nothing to do.
    for (auto* task : {&heartbeatTask_, &slotEventsTask_, &slotPollingTask_}) {
        if (*task) {
            (*task)->cancel();
            task->reset();
        }
    }
}

// Returns the model to its initial state in one go, without suspending. A new field that belongs
// to an account or server needs its reset here, or it would carry over into the next context.
void LiveTVViewModel::invalidateContext()
{
    // Moved on first, so that a load resuming later finds a number other than the one it noted.
    // Being unsigned, the counter wraps from its maximum to 0, which still differs from the value
    // before.
    ++contextGeneration_;
    cancelPendingSearchRefresh();
    cancelSlotMembershipTasks();

    countries.set({});
    categories.set({});
    slots.set({});
    channels.set({});
    events.set({});
    favorites.set({});
    selectedCountry.set(std::nullopt);
    countryCategories.set({});
    selectedCountryCategory.set(std::nullopt);
    countryCategoryChannels.set({});

    countriesMetadata_.reset();
    countryCategoriesMetadata_.reset();
    countryCategoryChannelsMetadata_.reset();
    // With the catalog flag down, `setFilterID` again only stores its id until a catalog has been
    // loaded.
    hasLoadedOverview_ = false;
    hasLoadedCatalog_ = false;
    isLoadingOverview.set(false);
    isLoadingCatalog.set(false);
    isLoadingMoreCountries.set(false);
    isLoadingCountryCategories.set(false);
    isLoadingCountryCategoryChannels.set(false);
    pendingCatalogReload_ = false;
    pendingCountryCategoriesReload_ = false;
    pendingCountryCategoryChannelsReload_ = false;
    // The attempted fetches and the cached identity and sort keys were gathered for the old lists,
    // so they go with them.
    attemptedFavoriteDetailChannelIDs_.clear();
    identityKeys_.clear();
    nameSortKeys_.clear();

    selectedSection.set(LiveTVBrowseSection::favorites);
    filter.set(LiveTVFilter{});
    isSearchPresented.set(false);

    joinedSlotNumber.set(std::nullopt);
    provisionalControllerSlotNumber_.reset();
    isJoiningSlot.set(false);
    isSwitchingChannel.set(false);
    switchingChannelID.set(std::nullopt);
    startingChannelID.set(std::nullopt);

    errorMessage.set(std::nullopt);
    countryBrowserErrorMessage.set(std::nullopt);
    isReorderingFavorites.set(false);

    clearPresentedPlayer();
    presentedProgramPanelSlotNumber.set(std::nullopt);
}

// Clears the slot number and the leave flag together, so the flag of one player can't carry over
// to the next.
void LiveTVViewModel::clearPresentedPlayer()
{
    activePlayerSlotNumber.set(std::nullopt);
    activePlayerLeavesSlotOnDismiss.set(false);
}

void LiveTVViewModel::clearPresentedProgramPanel() { presentedProgramPanelSlotNumber.set(std::nullopt); }

// The argument is unnamed because leaving the page, closing the player and closing the destination
// all clear the same local state. The call can be repeated without further effect.
Task<void> LiveTVViewModel::endSlotSession(bool)
{
    // The model holds no membership of its own, so nothing is left on the server.
    clearPresentedPlayer();
    cancelSlotMembershipTasks();
    joinedSlotNumber.set(std::nullopt);
    provisionalControllerSlotNumber_.reset();
    switchingChannelID.set(std::nullopt);
    startingChannelID.set(std::nullopt);
    presentedProgramPanelSlotNumber.set(std::nullopt);
    co_return;
}

// Shows the player only for the joined slot, and only while that slot has a channel; any other
// request is ignored without an error.
void LiveTVViewModel::showFullscreenPreview(std::int64_t slotNumber)
{
    if (*joinedSlotNumber != slotNumber) {
        return;
    }
    const LiveTVSlot* found = slot(slotNumber);
    if (!found || !found->currentChannel) {
        return;
    }
    // Closes the programme panel first, so that it isn't left presented along with the player.
    clearPresentedProgramPanel();
    activePlayerSlotNumber.set(slotNumber);
    // False here, so dismissing a player opened as a preview clears the player but keeps the slot
    // session.
    activePlayerLeavesSlotOnDismiss.set(false);
    // The queue policy drops this event when the last queued route is the same, so a double tap
    // doesn't open the player twice.
    navigate(LiveTVRoute::player(slotNumber, false), Architecture::NavigationEventQueuePolicy::dropIfRouteMatchesTail);
}

void LiveTVViewModel::showProgramPanelModal(std::int64_t slotNumber)
{
    if (*joinedSlotNumber != slotNumber) {
        return;
    }
    const LiveTVSlot* found = slot(slotNumber);
    if (!found || !found->currentChannel) {
        return;
    }
    presentedProgramPanelSlotNumber.set(slotNumber);
}

// Asks the server to put another channel on the joined slot and marks that channel as starting or
// switching meanwhile. Failures end up in `errorMessage` and are not thrown to the caller.
Task<void> LiveTVViewModel::switchChannel(UUID channelID)
{
    // Nothing suspends between this check and setting `isSwitchingChannel`, so on the main thread
    // a second tap during a running switch returns here.
    if (!canSwitchChannels() || !*joinedSlotNumber || *isSwitchingChannel) {
        co_return;
    }
    const std::int64_t number = **joinedSlotNumber;
    const LiveTVSlot* joined = activeSlot();
    // A slot without a current channel is started, one with a channel is switched. Just one of the
    // two markers is set, so the page can tell the cases apart.
    const bool startsIdleSlot = !joined || !joined->currentChannel;
    isSwitchingChannel.set(true);
    if (startsIdleSlot) {
        startingChannelID.set(channelID);
        switchingChannelID.set(std::nullopt);
    } else {
        switchingChannelID.set(channelID);
        startingChannelID.set(std::nullopt);
    }
    const LiveTVSlotsUseCase useCase = slotsUseCase_();
    std::optional<LiveTVSlot> switched;
    std::exception_ptr failure;
    try {
        switched = co_await useCase.switchSlotChannel(number, channelID);
    } catch (...) {
        // Kept so that success and failure both continue below, where `isSwitchingChannel` is
        // lowered for either outcome.
        failure = std::current_exception();
    }
    if (switched) {
        // The markers are not cleared here: `updateSlot` decides by the state the server returned,
        // which may still be starting or switching.
        updateSlot(*switched);
    } else {
        // No slot update follows a failure, so the marker set above has to be taken back here.
        switchingChannelID.set(std::nullopt);
        startingChannelID.set(std::nullopt);
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] {
            return "Failed to switch live TV slot channelID=" + AccountCoding::uuidText(channelID) + ": " + description;
        });
        errorMessage.set(description);
    }
    isSwitchingChannel.set(false);
}

// Replaces the slot with the same number or adds it, then adjusts the markers. `updated` is still
// read after `slots.set`, so it must not refer to an element of the `slots` list itself.
void LiveTVViewModel::updateSlot(const LiveTVSlot& updated)
{
    std::vector<LiveTVSlot> list = *slots;
    bool replaced = false;
    for (LiveTVSlot& existing : list) {
        if (existing.slotNumber == updated.slotNumber) {
            existing = updated;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        list.push_back(updated);
    }
    // Sorted again each time, because a slot not seen before was added at the end.
    slots.set(Rules::sortedSlots(std::move(list)));
    logger_()->info([&] {
        return "Live TV slot " + std::to_string(updated.slotNumber) + " is " +
               std::string(RawValueCoding::rawValue(updated.state));
    });
    // Once the server confirms this user as controller, the provisional claim is no longer needed.
    // An empty optional equals no number, so without a claim nothing happens.
    if (provisionalControllerSlotNumber_ == updated.slotNumber && updated.currentUserIsController) {
        provisionalControllerSlotNumber_.reset();
    }
    // The markers describe the joined slot only; updates of other slots end here, as do all
    // updates while no slot is joined.
    if (*joinedSlotNumber != updated.slotNumber) {
        return;
    }
    const std::optional<UUID> current =
        updated.currentChannel ? std::optional<UUID>(updated.currentChannel->id) : std::nullopt;
    if (updated.state == LiveTVSlotState::starting) {
        // A channel already marked by `switchChannel` is kept, since the slot may still report the
        // earlier one. The slot's own channel fills in only when no marker is set, as when the
        // change began elsewhere.
        if (!*startingChannelID) {
            startingChannelID.set(current);
        }
        switchingChannelID.set(std::nullopt);
    } else if (updated.state == LiveTVSlotState::switching) {
        if (!*switchingChannelID) {
            switchingChannelID.set(current);
        }
        startingChannelID.set(std::nullopt);
    } else {
        // In any other state the change is over, so both markers go.
        switchingChannelID.set(std::nullopt);
        startingChannelID.set(std::nullopt);
    }
}

// MARK: - Derived values

const LiveTVSlot* LiveTVViewModel::slot(std::int64_t number) const
{
    // The pointer returned leads into the `slots` list and holds only until that list next
    // changes; don't keep it across a `co_await`. An unknown number gives null.
    for (const LiveTVSlot& candidate : *slots) {
        if (candidate.slotNumber == number) {
            return &candidate;
        }
    }
    return nullptr;
}

// Null both when no slot is joined and when the joined number isn't in the list.
const LiveTVSlot* LiveTVViewModel::activeSlot() const
{
    return *joinedSlotNumber ? slot(**joinedSlotNumber) : nullptr;
}

// Allowed for the confirmed controller, for a provisional one, and for a viewer while nobody
// controls the slot. A joined slot missing from the list gives false, even with a provisional
// claim.
bool LiveTVViewModel::canSwitchChannels() const
{
    const LiveTVSlot* joined = activeSlot();
    if (!joined) {
        return false;
    }
    if (joined->currentUserIsController) {
        return true;
    }
    if (provisionalControllerSlotNumber_ && provisionalControllerSlotNumber_ == *joinedSlotNumber) {
        return true;
    }
    return joined->currentUserIsViewer && !joined->hasController;
}

std::string LiveTVViewModel::trimmedQuery() const { return std::string(TextPatterns::trimmingWhitespace(filter->query)); }

// A remaining search text keeps the search visible even after `isSearchPresented` has gone back to
// false.
bool LiveTVViewModel::isSearchVisible() const { return *isSearchPresented || !foldedQuery().empty(); }

const std::string& LiveTVViewModel::foldedQuery() const
{
    // Folds again only when the raw text has changed; a new country or category leaves the query
    // alone. The returned reference is into the cache, and its content changes with the next
    // different query.
    if (!derived_->foldedQuery || derived_->foldedQueryText != filter->query) {
        derived_->foldedQueryText = filter->query;
        derived_->foldedQuery = Rules::foldedSearchText(filter->query);
    }
    return *derived_->foldedQuery;
}

bool LiveTVViewModel::matchesSearchQuery(const std::optional<std::string>& text) const
{
    return Rules::matchesSearchText(foldedQuery(), text);
}

bool LiveTVViewModel::matchesSearchQuery(const LiveTVChannel& channel) const
{
    return Rules::channelMatchesSearch(foldedQuery(), channel);
}

// A channel passes when it meets every filter that is set. One without a country fails any country
// filter, and likewise for the category; with no filter set, all pass.
bool LiveTVViewModel::matchesBrowseFilters(const LiveTVChannel& channel) const
{
    if (filter->countryID && (!channel.country || channel.country->id != *filter->countryID)) {
        return false;
    }
    if (filter->categoryID && (!channel.category || channel.category->id != *filter->categoryID)) {
        return false;
    }
    return true;
}

// Built anew on each call from the lists as they are now, so use the result before any of them
// changes.
Rules::AvailableChannels LiveTVViewModel::availableDisplayChannels() const
{
    return Rules::AvailableChannels(*channels, *events, *countryCategoryChannels, *slots);
}

const Rules::ChannelsByFavoriteID& LiveTVViewModel::resolvedFavoriteDisplayChannelsByFavoriteChannelID() const
{
    if (!derived_->resolution) {
        derived_->resolution =
            Rules::resolvedFavoriteDisplayChannels(availableDisplayChannels(), *favorites, &identityKeys_);
    }
    return *derived_->resolution;
}

// Gives one channel per favourite, in the order of the favourites, so both lists can be walked by
// the same index.
const std::vector<LiveTVChannel>& LiveTVViewModel::resolvedFavoriteDisplayChannels() const
{
    if (!derived_->favoriteDisplay) {
        const Rules::ChannelsByFavoriteID& resolution = resolvedFavoriteDisplayChannelsByFavoriteChannelID();
        std::vector<LiveTVChannel> list;
        list.reserve(favorites->size());
        for (const LiveTVFavoriteChannel& favorite : *favorites) {
            const auto found = resolution.find(favorite.channelID);
            list.push_back(found != resolution.end() ? found->second : favorite.channel);
        }
        derived_->favoriteDisplay = std::move(list);
    }
    return *derived_->favoriteDisplay;
}

// Caches the list for the selected section. The search text is not applied here;
// `displayedSearchChannels` and `displayedCountryCategoryChannels` do that.
const std::vector<LiveTVChannel>& LiveTVViewModel::displayedChannels() const
{
    if (!derived_->displayed) {
        std::vector<LiveTVChannel> list;
        const auto keep = [&](const std::vector<LiveTVChannel>& source) {
            for (const LiveTVChannel& channel : source) {
                if (matchesBrowseFilters(channel)) {
                    list.push_back(channel);
                }
            }
        };
        switch (*selectedSection) {
        case LiveTVBrowseSection::countries:
            // Until a bucket is chosen, the countries section shows no channels, even if the
            // bucket list still holds some.
            if (*selectedCountryCategory) {
                keep(*countryCategoryChannels);
            }
            break;
        case LiveTVBrowseSection::channels: keep(*channels); break;
        case LiveTVBrowseSection::events: keep(*events); break;
        case LiveTVBrowseSection::favorites: keep(resolvedFavoriteDisplayChannels()); break;
        }
        derived_->displayed = std::move(list);
    }
    return *derived_->displayed;
}

const std::vector<LiveTVChannel>& LiveTVViewModel::displayedSearchChannels() const
{
    if (!derived_->search) {
        // Filtering a stably sorted list keeps the order sorting the kept ones would give.
        const std::string& query = foldedQuery();
        // The two bases are cached side by side, so typing and then clearing the text doesn't
        // rebuild either, as long as the channel lists stay the same.
        std::optional<LiveTVSearchBase>& cached = query.empty() ? derived_->searchWithoutText : derived_->searchWithText;
        if (!cached) {
            std::vector<LiveTVChannel> merged = Rules::mergeChannels(*channels, *events);
            if (query.empty()) {
                merged = Rules::mergeChannels(merged, resolvedFavoriteDisplayChannels());
            }
            cached = liveTVSearchBase(std::move(merged), &nameSortKeys_);
        }
        // Filters are applied on this scan rather than in the base, which lets one base serve
        // every country and category choice.
        std::vector<LiveTVChannel> kept;
        for (std::size_t index = 0; index < cached->channels.size(); ++index) {
            const LiveTVChannel& channel = cached->channels[index];
            if (matchesBrowseFilters(channel) && Rules::foldedTextsMatch(query, cached->texts[index])) {
                kept.push_back(channel);
            }
        }
        derived_->search = std::move(kept);
    }
    return *derived_->search;
}

const std::vector<LiveTVChannel>& LiveTVViewModel::displayedCountryCategoryChannels() const
{
    if (!derived_->bucketChannels) {
        std::vector<LiveTVChannel> list;
        if (*selectedSection == LiveTVBrowseSection::countries) {
            // Without a search text every channel matches: the folded texts wait for one.
            const std::string& query = foldedQuery();
            // Folds the whole bucket once, in list order. Later queries reuse these texts, and
            // `extendCountryCategoryCaches` lengthens them with each appended page.
            if (!query.empty() && !derived_->bucketTexts) {
                std::vector<std::vector<std::string>> texts;
                texts.reserve(countryCategoryChannels->size());
                for (const LiveTVChannel& channel : *countryCategoryChannels) {
                    texts.push_back(Rules::foldedSearchTexts(channel));
                }
                derived_->bucketTexts = std::move(texts);
            }
            for (std::size_t index = 0; index < countryCategoryChannels->size(); ++index) {
                const LiveTVChannel& channel = (*countryCategoryChannels)[index];
                // The test for an empty query must come first: without a query `bucketTexts` may
                // not exist, and reading it would be undefined behaviour.
                if (matchesBrowseFilters(channel) &&
                    (query.empty() || Rules::foldedTextsMatch(query, (*derived_->bucketTexts)[index]))) {
                    list.push_back(channel);
                }
            }
        }
        derived_->bucketChannels = std::move(list);
    }
    return *derived_->bucketChannels;
}

const std::vector<LiveTVCountry>& LiveTVViewModel::displayedCountries() const
{
    if (!derived_->countries) {
        std::vector<LiveTVCountry> list;
        for (const LiveTVCountry& country : *countries) {
            // Reads the filter's country id and query, which is why a filter change resets this
            // list along with a change of `countries`.
            if ((!filter->countryID || *filter->countryID == country.id) &&
                Rules::matchesSearchText(foldedQuery(), std::string_view(country.name))) {
                list.push_back(country);
            }
        }
        derived_->countries = std::move(list);
    }
    return *derived_->countries;
}

const std::vector<LiveTVCountryCategoryBucket>& LiveTVViewModel::displayedCountryCategories() const
{
    if (!derived_->buckets) {
        std::vector<LiveTVCountryCategoryBucket> list;
        if (*selectedCountry) {
            const std::string& query = foldedQuery();
            for (const LiveTVCountryCategoryBucket& bucket : *countryCategories) {
                // A bucket without a category is hidden as soon as a category filter is set.
                if (filter->categoryID && (!bucket.category || bucket.category->id != *filter->categoryID)) {
                    continue;
                }
                // Either name is enough: a query that matches only the category's name still finds
                // a bucket whose group name differs.
                const bool matches =
                    Rules::matchesSearchText(query, std::string_view(bucket.groupName)) ||
                    (bucket.category && Rules::matchesSearchText(query, std::string_view(bucket.category->name)));
                if (matches) {
                    list.push_back(bucket);
                }
            }
        }
        derived_->buckets = std::move(list);
    }
    return *derived_->buckets;
}

// Not cached, unlike the display lists: each call matches the channel against all lists again, so
// avoid it in loops over many channels.
std::optional<LiveTVViewModel::UUID> LiveTVViewModel::resolvedFavoriteChannelID(const UUID& channelID) const
{
    return Rules::resolvedFavoriteChannelID(channelID, availableDisplayChannels(), *favorites);
}

bool LiveTVViewModel::shouldLoadMoreCountries(const UUID& countryID) const
{
    return Rules::isNearEnd(*countries, countryID, [](const LiveTVCountry& country) { return country.id; });
}

bool LiveTVViewModel::shouldLoadMoreCountryCategories(const std::string& groupKey) const
{
    // The key function names its return type so that it hands back a reference; a plain lambda
    // would copy the string for each bucket compared.
    return Rules::isNearEnd(*countryCategories, groupKey,
                            [](const LiveTVCountryCategoryBucket& bucket) -> const std::string& { return bucket.groupKey; });
}

bool LiveTVViewModel::shouldLoadMoreCountryCategoryChannels(const UUID& channelID) const
{
    return Rules::isNearEnd(*countryCategoryChannels, channelID, [](const LiveTVChannel& channel) { return channel.id; });
}

bool LiveTVViewModel::shouldLoadCountryBrowserContext() const
{
    // True only in the countries section with a country chosen. An opened search with no text yet
    // gives false; once text is entered, or the search is closed, it is true again.
    return *selectedSection == LiveTVBrowseSection::countries && selectedCountry->has_value() &&
           (!*isSearchPresented || !foldedQuery().empty());
}

} // namespace Vantrel

// Supplies the instantiation that the header declares `extern`, so other sources including the
// header don't each generate it. Without this line their references would fail to link.
template class Architecture::ViewModel<Vantrel::LiveTVViewModel, Vantrel::LiveTVAction>;
