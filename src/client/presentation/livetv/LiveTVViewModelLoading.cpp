/*
 * Loads the slots, the catalog and the country browser, and drives search across them. Section and
 * search changes end in refreshSearchContextIfNeeded or loadCatalog, which choose what to request;
 * results go into the observable lists and, where channels change, through synchronizeFavorites.
 * The catalog and both country loaders allow one load at a time: a reset or forced call that
 * arrives meanwhile sets a pending flag, and the running load starts over when it ends. They also
 * start over if the selection or search text they were asked for has changed. `contextGeneration_`
 * is compared after awaits, so a load from an old context stops without touching the state.
 */
#include "client/presentation/livetv/LiveTVViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/TextPatterns.h"

#include <exception>
#include <string>
#include <unordered_set>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;
namespace Rules = LiveTVBrowserRules;

namespace {

/// One request's outcome: a value, or the error it failed with. A part not asked for stays
/// without either.
template <class T>
struct LiveTVResult {
    std::optional<T> value;
    std::exception_ptr failure;
};

/// Awaits `operation` into `result`, so that no failure reaches the other requests of a load.
template <class T>
Task<void> captureLiveTVResult(Task<T> operation, LiveTVResult<T>& result)
{
    // `result` is a reference used after the await, so the caller must keep it alive until this
    // task has ended.
    try {
        result.value.emplace(co_await std::move(operation));
    } catch (...) {
        result.failure = std::current_exception();
    }
}

} // namespace

/// The five parts of one catalog load.
struct LiveTVViewModel::CatalogParts {
    // Lives in the frame of loadCatalog, outside the task group, because the tasks write into it
    // and it is read once they are done.
    LiveTVResult<LiveTVCountryPage> countries;
    LiveTVResult<std::vector<LiveTVCategory>> categories;
    LiveTVResult<std::vector<LiveTVChannel>> channels;
    LiveTVResult<std::vector<LiveTVChannel>> events;
    LiveTVResult<std::vector<LiveTVFavoriteChannel>> favorites;
};

// MARK: - Slots

Task<void> LiveTVViewModel::loadOverview(bool force)
{
    const std::uint64_t generation = contextGeneration_;
    // A call during a running load is dropped even when forced; unlike loadCatalog, nothing is
    // queued.
    if ((!force && hasLoadedOverview_) || *isLoadingOverview) {
        co_return;
    }
    isLoadingOverview.set(true);
    errorMessage.set(std::nullopt);
    const LiveTVSlotsUseCase useCase = slotsUseCase_();
    const std::shared_ptr<Architecture::Logger> logger = logger_();
    LiveTVResult<std::vector<LiveTVSlot>> result;
    co_await captureLiveTVResult(useCase.fetchSlots(), result);
    if (generation != contextGeneration_) {
        co_return;
    }
    if (result.value) {
        slots.set(Rules::sortedSlots(std::move(*result.value)));
        hasLoadedOverview_ = true;
        // The new slots replace the marked ones, so their current channels need their favourite
        // flags set again.
        synchronizeFavorites();
    } else {
        const std::string description = AppError(result.failure).description();
        logger->error([&] { return "Live TV load failed: " + description; });
        errorMessage.set(description);
    }
    isLoadingOverview.set(false);
}

// MARK: - Catalog

Task<void> LiveTVViewModel::loadCatalog(bool force)
{
    const std::uint64_t generation = contextGeneration_;
    // An unforced call is satisfied by an earlier load. During a running load only a forced call
    // leaves a trace, the pending flag, which makes that load run again at its end.
    if (!force && hasLoadedCatalog_) {
        co_return;
    }
    if (*isLoadingCatalog) {
        pendingCatalogReload_ = pendingCatalogReload_ || force;
        co_return;
    }
    isLoadingCatalog.set(true);
    errorMessage.set(std::nullopt);
    // Kept to the end of the load, where it is compared with the query of that moment to see
    // whether the user has changed it.
    const LiveTVChannelQuery query = catalogQuery();
    // Countries and categories are asked for again only when one of them is missing, and
    // favourites are skipped during a search if some are loaded. A search in a fully loaded
    // catalog thus sends two requests, channels and events.
    const bool requestsCountriesAndCategories = !hasLoadedCatalog_ || countries->empty() || categories->empty();
    const bool requestsFavorites = !hasLoadedCatalog_ || favorites->empty() || !query.search;

    // Each request takes its own copy of its use case; all five are in flight together.
    const LiveTVCatalogUseCase catalog = catalogUseCase_();
    const LiveTVFavoritesUseCase favoritesCase = favoritesUseCase_();
    const std::shared_ptr<Architecture::Logger> logger = logger_();
    CatalogParts parts;
    co_await Architecture::withTaskGroup<void>([&](Architecture::TaskGroup<void>& group) -> Task<void> {
        Architecture::Executor* main = &Architecture::mainExecutor();
        if (requestsCountriesAndCategories) {
            group.addTask(captureLiveTVResult(catalog.fetchCountriesPage(1, Rules::pageSize), parts.countries), main);
            group.addTask(captureLiveTVResult(catalog.fetchCategories(), parts.categories), main);
        }
        group.addTask(captureLiveTVResult(catalog.fetchChannels(query), parts.channels), main);
        group.addTask(captureLiveTVResult(catalog.fetchEvents(query), parts.events), main);
        if (requestsFavorites) {
            group.addTask(captureLiveTVResult(favoritesCase.fetchFavorites(), parts.favorites), main);
        }
        // The body only starts the tasks. Reading `parts` below relies on withTaskGroup returning
        // after its children have finished.
        co_return;
    });

    if (generation != contextGeneration_) {
        co_return;
    }
    // A cancelled load applies nothing and reports nothing, but it lowers the loading flag so that
    // a later load can start.
    if (Architecture::isCurrentTaskCancelled()) {
        isLoadingCatalog.set(false);
        co_return;
    }

    // Filled in the order countries, categories, channels, events, favourites; the first entry is
    // the one shown. Parts that were not requested have neither value nor failure and are passed
    // over.
    std::vector<std::exception_ptr> failures;
    bool applied = false;
    if (parts.countries.value) {
        countries.set(Rules::sortedCountries(std::move(parts.countries.value->items)));
        countriesMetadata_ = parts.countries.value->metadata;
        applied = true;
    } else if (parts.countries.failure) {
        failures.push_back(parts.countries.failure);
    }
    if (parts.categories.value) {
        categories.set(Rules::sortedCategories(std::move(*parts.categories.value)));
        applied = true;
    } else if (parts.categories.failure) {
        failures.push_back(parts.categories.failure);
    }
    if (parts.channels.value) {
        channels.set(Rules::sortedChannels(std::move(*parts.channels.value), &nameSortKeys_));
        applied = true;
    } else if (parts.channels.failure) {
        failures.push_back(parts.channels.failure);
    }
    if (parts.events.value) {
        events.set(Rules::sortedChannels(std::move(*parts.events.value), &nameSortKeys_));
        applied = true;
    } else if (parts.events.failure) {
        failures.push_back(parts.events.failure);
    }
    if (parts.favorites.value) {
        favorites.set(std::move(*parts.favorites.value));
        applied = true;
    } else if (parts.favorites.failure) {
        failures.push_back(parts.favorites.failure);
    }

    // One part that arrived is enough to count the catalog as loaded, while failures of the others
    // are still reported below. If all failed, hasLoadedCatalog_ keeps its value, so after a
    // failed first load an unforced call tries again.
    if (applied) {
        attemptedFavoriteDetailChannelIDs_.clear();
        hasLoadedCatalog_ = true;
        // Comes before the category load, which reads the selected country: the selection is first
        // matched to the new list and may become empty.
        reselectCountryFromList();
        synchronizeFavorites();
        if (*selectedSection == LiveTVBrowseSection::countries && *selectedCountry &&
            (force || countryCategories->empty())) {
            co_await loadCountryCategories(true);
        }
        // Both conditions are read after the await above, during which the context or the section
        // may have changed.
        if (generation == contextGeneration_ && *selectedSection == LiveTVBrowseSection::favorites) {
            co_await hydrateFavoriteChannelsIfNeeded();
        }
    }
    if (generation != contextGeneration_) {
        co_return;
    }
    if (!failures.empty()) {
        const std::string description = AppError(failures.front()).description();
        logger->error([&] { return "Live TV load failed: " + description; });
        errorMessage.set(description);
    }
    // Covers a forced call that came in meanwhile and a query that changed without one. The
    // loading flag must be lowered first, or the nested call would only set the pending flag and
    // return. The nested load also clears the error message set just above.
    if (pendingCatalogReload_ || catalogQuery() != query) {
        pendingCatalogReload_ = false;
        isLoadingCatalog.set(false);
        co_await loadCatalog(true);
    } else {
        pendingCatalogReload_ = false;
    }
    // After a nested load the context may have changed, and the flag then belongs to the new one.
    if (generation == contextGeneration_) {
        isLoadingCatalog.set(false);
    }
}

// Loads the slots first and then the catalog, but the catalog only if it was loaded before or
// `provisionalControllerSlotNumber_` is set. Otherwise it is left to a later call such as a
// section change.
Task<void> LiveTVViewModel::loadContent(bool force)
{
    const std::uint64_t generation = contextGeneration_;
    co_await loadOverview(force);
    if (generation == contextGeneration_ && (hasLoadedCatalog_ || provisionalControllerSlotNumber_)) {
        co_await loadCatalog(force);
    }
}

// MARK: - Country browser

void LiveTVViewModel::reselectCountryFromList()
{
    // Swaps the selected country for its fresh copy in `countries`, so the selection carries
    // current data. If the id is not in the list, the selection becomes empty.
    if (!*selectedCountry) {
        return;
    }
    const UUID selectedID = (*selectedCountry)->id;
    std::optional<LiveTVCountry> refreshed;
    for (const LiveTVCountry& country : *countries) {
        if (country.id == selectedID) {
            refreshed = country;
            break;
        }
    }
    selectedCountry.set(std::move(refreshed));
}

// Only a country in the loaded list can be selected; for an unknown id the selection stays as it
// was, though a waiting search refresh is cancelled all the same.
Task<void> LiveTVViewModel::selectCountry(UUID countryID)
{
    cancelPendingSearchRefresh();
    std::optional<LiveTVCountry> found;
    for (const LiveTVCountry& country : *countries) {
        if (country.id == countryID) {
            found = country;
            break;
        }
    }
    if (!found) {
        co_return;
    }
    selectedCountry.set(std::move(found));
    // Everything that hangs on the previous country goes before the request starts, so its
    // categories and channels are not shown under the new one while loading or after a failure.
    selectedCountryCategory.set(std::nullopt);
    countryCategories.set({});
    countryCategoriesMetadata_.reset();
    countryCategoryChannels.set({});
    countryCategoryChannelsMetadata_.reset();
    countryBrowserErrorMessage.set(std::nullopt);
    co_await loadCountryCategories(true);
}

Task<void> LiveTVViewModel::clearSelectedCountry()
{
    cancelPendingSearchRefresh();
    selectedCountry.set(std::nullopt);
    clearSelectedCountryCategoryState();
    countryCategories.set({});
    countryCategoriesMetadata_.reset();
    countryBrowserErrorMessage.set(std::nullopt);
    isLoadingCountryCategories.set(false);
    // The text stays in the search field and now applies outside the country, so the matching
    // content has to be requested again.
    if (!trimmedQuery().empty()) {
        co_await refreshSearchContextIfNeeded(true);
    }
}

// Needs a selected country, a bucket that is loaded under this key, and a country still present in
// the list. If one is missing, the selection does not change.
Task<void> LiveTVViewModel::selectCountryCategory(std::string groupKey)
{
    cancelPendingSearchRefresh();
    if (!*selectedCountry) {
        co_return;
    }
    std::optional<LiveTVCountryCategoryBucket> found;
    for (const LiveTVCountryCategoryBucket& bucket : *countryCategories) {
        if (bucket.groupKey == groupKey) {
            found = bucket;
            break;
        }
    }
    if (!found) {
        co_return;
    }
    const UUID countryID = (*selectedCountry)->id;
    if (std::none_of(countries->begin(), countries->end(),
                     [&](const LiveTVCountry& country) { return country.id == countryID; })) {
        co_return;
    }
    selectedCountryCategory.set(std::move(found));
    countryCategoryChannels.set({});
    countryCategoryChannelsMetadata_.reset();
    countryBrowserErrorMessage.set(std::nullopt);
    co_await loadCountryCategoryChannels(true);
}

Task<void> LiveTVViewModel::clearSelectedCountryCategory()
{
    cancelPendingSearchRefresh();
    clearSelectedCountryCategoryState();
    // The text is not empty here, so passing false does not hold back a reload:
    // refreshSearchContextIfNeeded goes ahead on the text alone.
    if (!trimmedQuery().empty()) {
        co_await refreshSearchContextIfNeeded(false);
    }
}

// Does not await, so both callers can reset the category and everything below it in one step
// before they start a refresh.
void LiveTVViewModel::clearSelectedCountryCategoryState()
{
    selectedCountryCategory.set(std::nullopt);
    countryCategoryChannels.set({});
    countryCategoryChannelsMetadata_.reset();
    countryBrowserErrorMessage.set(std::nullopt);
    isLoadingCountryCategoryChannels.set(false);
}

Task<void> LiveTVViewModel::loadMoreCountriesIfNeeded(UUID countryID)
{
    const std::uint64_t generation = contextGeneration_;
    // Paging applies only to the open country list, not inside a country. A call during a running
    // page load is dropped, as the list can ask again.
    if (*selectedSection != LiveTVBrowseSection::countries || *selectedCountry ||
        !shouldLoadMoreCountries(countryID) || *isLoadingMoreCountries) {
        co_return;
    }
    // Without a next page there is nothing to request, and the loading flag is not raised.
    const std::optional<std::int64_t> page = Rules::nextPageNumber(countriesMetadata_);
    if (!page) {
        co_return;
    }
    isLoadingMoreCountries.set(true);
    const LiveTVCatalogUseCase catalog = catalogUseCase_();
    const std::shared_ptr<Architecture::Logger> logger = logger_();
    LiveTVResult<LiveTVCountryPage> result;
    co_await captureLiveTVResult(catalog.fetchCountriesPage(*page, Rules::pageSize), result);
    if (generation != contextGeneration_) {
        co_return;
    }
    if (result.value) {
        // Merged with the list as it is after the await and then sorted as a whole, since a later
        // page may hold names that belong between earlier ones.
        countries.set(Rules::sortedCountries(Rules::mergeCountries(*countries, result.value->items)));
        countriesMetadata_ = result.value->metadata;
        reselectCountryFromList();
    } else {
        const std::string description = AppError(result.failure).description();
        logger->error([&] { return "Failed to load more live TV countries: " + description; });
        countryBrowserErrorMessage.set(description);
    }
    isLoadingMoreCountries.set(false);
}

Task<void> LiveTVViewModel::loadMoreCountryCategoriesIfNeeded(std::string groupKey)
{
    // Once a category is open its channels are what is being paged, so the category list asks for
    // no more.
    if (*selectedSection == LiveTVBrowseSection::countries && *selectedCountry && !*selectedCountryCategory &&
        shouldLoadMoreCountryCategories(groupKey)) {
        co_await loadCountryCategories(false);
    }
}

Task<void> LiveTVViewModel::loadMoreCountryCategoryChannelsIfNeeded(UUID channelID)
{
    if (*selectedSection == LiveTVBrowseSection::countries && *selectedCountry && *selectedCountryCategory &&
        shouldLoadMoreCountryCategoryChannels(channelID)) {
        co_await loadCountryCategoryChannels(false);
    }
}

// With `reset` it requests page 1 and replaces the list; without it, it requests the page after
// the last metadata and merges. Ends by checking whether the answer still fits the selection and
// the search text, and loads again if not.
Task<void> LiveTVViewModel::loadCountryCategories(bool reset)
{
    const std::uint64_t generation = contextGeneration_;
    if (!*selectedCountry) {
        co_return;
    }
    std::optional<std::int64_t> page = 1;
    if (!reset) {
        page = Rules::nextPageNumber(countryCategoriesMetadata_);
        if (!page) {
            co_return;
        }
    }
    if (*isLoadingCountryCategories) {
        // Only a reset is remembered. A request for a further page is dropped, because the running
        // load may change which page comes next.
        pendingCountryCategoriesReload_ = pendingCountryCategoriesReload_ || reset;
        co_return;
    }
    isLoadingCountryCategories.set(true);
    // Country and search text are fixed here for the request and compared with the current ones
    // after it.
    const UUID countryID = (*selectedCountry)->id;
    const std::optional<std::string> search = Rules::requestSearchText(filter->query);
    if (reset) {
        countryBrowserErrorMessage.set(std::nullopt);
    }
    const LiveTVCatalogUseCase catalog = catalogUseCase_();
    const std::shared_ptr<Architecture::Logger> logger = logger_();
    LiveTVResult<LiveTVCountryCategoryPage> result;
    co_await captureLiveTVResult(catalog.fetchCountryCategories(countryID, *page, Rules::pageSize, search), result);
    if (generation != contextGeneration_) {
        co_return;
    }
    if (result.value) {
        std::vector<LiveTVCountryCategoryBucket> list =
            reset ? std::move(result.value->items) : Rules::mergeCountryCategories(*countryCategories, result.value->items);
        countryCategories.set(Rules::sortedCountryCategories(std::move(list)));
        countryCategoriesMetadata_ = result.value->metadata;
        // The selected bucket is replaced by its copy in the new list, or cleared if its key is
        // gone, so the selection does not outlive the entry it stands for.
        if (*selectedCountryCategory) {
            const std::string selectedKey = (*selectedCountryCategory)->groupKey;
            std::optional<LiveTVCountryCategoryBucket> refreshed;
            for (const LiveTVCountryCategoryBucket& bucket : *countryCategories) {
                if (bucket.groupKey == selectedKey) {
                    refreshed = bucket;
                    break;
                }
            }
            selectedCountryCategory.set(std::move(refreshed));
        }
        // Three cases: without a category its channels are emptied; after a reset, or with no
        // channels yet, the first channel page is loaded; after a further category page the loaded
        // channels stay.
        if (!*selectedCountryCategory) {
            countryCategoryChannels.set({});
            countryCategoryChannelsMetadata_.reset();
        } else if (reset || countryCategoryChannels->empty()) {
            co_await loadCountryCategoryChannels(true);
            if (generation != contextGeneration_) {
                co_return;
            }
        }
    } else {
        const std::string description = AppError(result.failure).description();
        logger->error([&] {
            return "Failed to load live TV country categories for countryID=" + AccountCoding::uuidText(countryID) +
                   ": " + description;
        });
        countryBrowserErrorMessage.set(description);
    }
    // Any of three reasons calls for another load: a reset that came in meanwhile, another country
    // or none, or a changed search text. If no country is selected any more, the nested call
    // returns at once.
    const bool countryChanged = !*selectedCountry || (*selectedCountry)->id != countryID;
    const bool due = pendingCountryCategoriesReload_ || countryChanged ||
                     Rules::requestSearchText(filter->query) != search;
    pendingCountryCategoriesReload_ = false;
    if (due) {
        // Lowered before the nested call, which would otherwise take this load for a running one
        // and only mark itself as pending.
        isLoadingCountryCategories.set(false);
        co_await loadCountryCategories(true);
    }
    if (generation == contextGeneration_) {
        isLoadingCountryCategories.set(false);
    }
}

// Works like loadCountryCategories one level down, for the channels of the selected category. A
// further page is appended cheaply when possible and otherwise goes through merge, sort and
// synchronizeFavorites.
Task<void> LiveTVViewModel::loadCountryCategoryChannels(bool reset)
{
    const std::uint64_t generation = contextGeneration_;
    if (!*selectedCountry || !*selectedCountryCategory) {
        co_return;
    }
    std::optional<std::int64_t> page = 1;
    if (!reset) {
        page = Rules::nextPageNumber(countryCategoryChannelsMetadata_);
        if (!page) {
            co_return;
        }
    }
    if (*isLoadingCountryCategoryChannels) {
        // As with the categories, a reset is queued and a further page is dropped.
        pendingCountryCategoryChannelsReload_ = pendingCountryCategoryChannelsReload_ || reset;
        co_return;
    }
    isLoadingCountryCategoryChannels.set(true);
    const UUID countryID = (*selectedCountry)->id;
    const std::string groupKey = (*selectedCountryCategory)->groupKey;
    const std::optional<std::string> search = Rules::requestSearchText(filter->query);
    if (reset) {
        countryBrowserErrorMessage.set(std::nullopt);
    }
    const LiveTVCatalogUseCase catalog = catalogUseCase_();
    const std::shared_ptr<Architecture::Logger> logger = logger_();
    LiveTVResult<LiveTVChannelPage> result;
    co_await captureLiveTVResult(
        catalog.fetchCountryCategoryChannels(countryID, groupKey, *page, Rules::pageSize, search), result);
    if (generation != contextGeneration_) {
        co_return;
    }
    if (result.value) {
        // The append reports false without having changed the list, so the full path can take over
        // with the same page. A reset skips the attempt, since it replaces the list.
        if (!reset && appendCountryCategoryChannelPage(result.value->items)) {
            countryCategoryChannelsMetadata_ = result.value->metadata;
        } else {
            std::vector<LiveTVChannel> list = reset ? std::move(result.value->items)
                                                    : Rules::mergeChannels(*countryCategoryChannels, result.value->items);
            countryCategoryChannels.set(Rules::sortedChannels(std::move(list), &nameSortKeys_));
            countryCategoryChannelsMetadata_ = result.value->metadata;
            // Needed on this path only: merged or replaced channels may change how favourites
            // resolve, which the append has ruled out.
            synchronizeFavorites();
        }
    } else {
        const std::string description = AppError(result.failure).description();
        logger->error([&] {
            return "Failed to load live TV country category channels for countryID=" +
                   AccountCoding::uuidText(countryID) + " categoryKey=" + groupKey + ": " + description;
        });
        countryBrowserErrorMessage.set(description);
    }
    // The channels depend on country and category, so a change of either one makes the answer
    // outdated, as does a new search text.
    const bool selectionChanged = !*selectedCountry || (*selectedCountry)->id != countryID ||
                                  !*selectedCountryCategory || (*selectedCountryCategory)->groupKey != groupKey;
    const bool due = pendingCountryCategoryChannelsReload_ || selectionChanged ||
                     Rules::requestSearchText(filter->query) != search;
    pendingCountryCategoryChannelsReload_ = false;
    if (due) {
        isLoadingCountryCategoryChannels.set(false);
        co_await loadCountryCategoryChannels(true);
    }
    if (generation == contextGeneration_) {
        isLoadingCountryCategoryChannels.set(false);
    }
}

// Returns true only after the page has been appended. All checks come before the first write, so
// false means the list is as it was. An empty page passes every check, and the caller then still
// takes over its metadata.
bool LiveTVViewModel::appendCountryCategoryChannelPage(const std::vector<LiveTVChannel>& page)
{
    // A page costs what it holds, not what is loaded, when appending it gives what the whole
    // way gives: it sorts after the loaded channels (the stable sort keeps them first among
    // equal names), repeats no channel of any list (which a merge would fold together) and
    // carries no favourite's id or identity (so every favourite resolves as before, every
    // mark stays, and its own channels are no favourites).
    const std::vector<LiveTVChannel>& loaded = *countryCategoryChannels;
    // The emptiness check also guards the later call to `back()`, which has no element to return
    // on an empty list.
    if (loaded.empty() || nameSortKeys_.useUserLocale()) {
        return false;
    }
    // The lists are scanned against the page's few ids: a set of everything loaded would be
    // built anew for every page.
    Rules::UUIDSet pageIDs;
    pageIDs.reserve(page.size());
    for (const LiveTVChannel& channel : page) {
        // insert reports false for an id already present, so a page that repeats a channel within
        // itself goes the full way too.
        if (!pageIDs.insert(channel.id).second) {
            return false;
        }
    }
    for (const std::vector<LiveTVChannel>* list : {&loaded, &*channels, &*events}) {
        for (const LiveTVChannel& channel : *list) {
            if (pageIDs.contains(channel.id)) {
                return false;
            }
        }
    }
    for (const LiveTVSlot& slot : *slots) {
        if (slot.currentChannel && pageIDs.contains(slot.currentChannel->id)) {
            return false;
        }
    }
    // Gathers the identity keys of all favourites, because a page channel can match a favourite by
    // key although the ids differ.
    std::unordered_set<std::string> favoriteKeys;
    for (const LiveTVFavoriteChannel& favorite : *favorites) {
        if (pageIDs.contains(favorite.channelID)) {
            return false;
        }
        for (const std::string& key : identityKeys_.of(favorite.channel)) {
            favoriteKeys.insert(key);
        }
    }
    // The loaded list is sorted, so comparing with its last key is enough. If that key is "m",
    // page keys "m" and "p" can follow it, while "k" belongs further up and sends the page through
    // the full sort.
    const std::string last = nameSortKeys_.of(loaded.back().displayName);
    for (const LiveTVChannel& channel : page) {
        if (nameSortKeys_.of(channel.displayName) < last) {
            return false;
        }
        for (const std::string& key : identityKeys_.of(channel)) {
            if (favoriteKeys.contains(key)) {
                return false;
            }
        }
    }
    std::vector<LiveTVChannel> added = page;
    // The checks above found no favourite among these channels, so false is the value that marking
    // would give, whatever flag the page came with.
    for (LiveTVChannel& channel : added) {
        channel.isFavorite = false;
    }
    // The page is sorted on its own, as its channels may arrive in another order; the loaded part
    // is not touched.
    countryCategoryChannels.append(Rules::sortedChannels(std::move(added), &nameSortKeys_));
    return true;
}

// MARK: - Sections and search

Task<void> LiveTVViewModel::selectSection(LiveTVBrowseSection section)
{
    // Read before the text is cleared, because it decides whether the reload is forced: the
    // catalog on hand was then possibly loaded for a search that no longer applies.
    const bool hadSearchText = !trimmedQuery().empty();
    selectedSection.set(section);
    if (hadSearchText) {
        isSearchPresented.set(false);
        filter.modify([](LiveTVFilter& value) { value.query.clear(); });
    }
    co_await refreshVisibleContentAfterContextChange(hadSearchText);
}

// A blank text is passed on as a forced reload. Without that flag refreshSearchContextIfNeeded
// would skip the catalog for an empty query, and the results of the last search would stay.
Task<void> LiveTVViewModel::updateSearchQuery(std::string text)
{
    filter.modify([&](LiveTVFilter& value) { value.query = std::move(text); });
    isSearchPresented.set(true);
    const bool blank = trimmedQuery().empty();
    // An interval of zero or less turns the delay off, and the refresh is then awaited by the
    // caller itself.
    if (settings_.searchRefreshDebounceInterval <= Architecture::Duration::zero()) {
        co_await refreshSearchContextIfNeeded(blank);
    } else {
        scheduleSearchRefresh(blank);
    }
}

Task<void> LiveTVViewModel::dismissSearch()
{
    cancelPendingSearchRefresh();
    // Must be read before the query is cleared below. Closing a search field that held only blanks
    // needs no reload.
    const bool hadSearchText = !trimmedQuery().empty();
    isSearchPresented.set(false);
    filter.modify([](LiveTVFilter& value) { value.query.clear(); });
    if (hadSearchText) {
        co_await refreshSearchContextIfNeeded(true);
    }
}

// Sends a search refresh to the level that is on screen: the categories of a country, the channels
// of a category, or else the whole catalog. Before the first catalog load it does nothing.
Task<void> LiveTVViewModel::refreshSearchContextIfNeeded(bool forceCatalogReload)
{
    if (!hasLoadedCatalog_) {
        co_return;
    }
    if (shouldLoadCountryBrowserContext()) {
        if (!*selectedCountryCategory) {
            co_await loadCountryCategories(true);
        } else {
            co_await loadCountryCategoryChannels(true);
        }
        co_return;
    }
    // A blank query without force ends here with no request.
    if (forceCatalogReload || !trimmedQuery().empty()) {
        co_await loadCatalog(true);
    }
}

// Remaining search text takes the search route. Otherwise the catalog is loaded, which returns at
// once if it is already there and no reload is forced.
Task<void> LiveTVViewModel::refreshVisibleContentAfterContextChange(bool forceCatalogReload)
{
    cancelPendingSearchRefresh();
    if (!trimmedQuery().empty()) {
        co_await refreshSearchContextIfNeeded(true);
        co_return;
    }
    const std::uint64_t generation = contextGeneration_;
    co_await loadCatalog(forceCatalogReload);
    // Needed when loadCatalog returned early and so fetched no details. After a full load the
    // attempted ids keep this second call from repeating requests.
    if (generation == contextGeneration_ && *selectedSection == LiveTVBrowseSection::favorites) {
        co_await hydrateFavoriteChannelsIfNeeded();
    }
}

// Cancels before letting go of the handle, since the handle is what the cancel request goes
// through.
void LiveTVViewModel::cancelPendingSearchRefresh()
{
    if (pendingSearchRefreshTask_) {
        pendingSearchRefreshTask_->cancel();
        pendingSearchRefreshTask_.reset();
    }
}

// Each new text cancels the waiting refresh and starts the interval again, so quick typing leads
// to one refresh after the last change. The query and generation are copied to be checked when the
// wait is over.
void LiveTVViewModel::scheduleSearchRefresh(bool forceCatalogReload)
{
    cancelPendingSearchRefresh();
    pendingSearchRefreshTask_ =
        Architecture::spawn(runScheduledSearchRefresh(weak_from_this(), clock_(), settings_.searchRefreshDebounceInterval,
                                                      filter->query, forceCatalogReload, contextGeneration_),
                            &Architecture::mainExecutor());
}

// Holds the model weakly while it sleeps, so a waiting refresh does not keep a closed view model
// alive.
Task<void> LiveTVViewModel::runScheduledSearchRefresh(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                      std::shared_ptr<Architecture::Clock> clock,
                                                      Architecture::Duration interval, std::string requestedQuery,
                                                      bool forceCatalogReload, std::uint64_t generation)
{
    // An interrupted sleep, as after a cancel, ends the task quietly.
    try {
        co_await clock->sleep(interval);
    } catch (...) {
        co_return;
    }
    if (Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    // From here on the strong pointer in this coroutine keeps the model alive until the refresh
    // has finished.
    const std::shared_ptr<LiveTVViewModel> model = std::static_pointer_cast<LiveTVViewModel>(weak.lock());
    if (!model) {
        co_return;
    }
    co_await model->performScheduledSearchRefresh(std::move(requestedQuery), forceCatalogReload, generation);
}

Task<void> LiveTVViewModel::performScheduledSearchRefresh(std::string requestedQuery, bool forceCatalogReload,
                                                          std::uint64_t generation)
{
    // A second guard beside cancellation. A refresh scheduled for "new" does nothing once the
    // field holds "news"; the text is compared exactly, blanks included.
    if (contextGeneration_ != generation || filter->query != requestedQuery) {
        co_return;
    }
    co_await refreshSearchContextIfNeeded(forceCatalogReload);
}

} // namespace Vantrel
