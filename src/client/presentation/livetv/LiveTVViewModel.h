#pragma once

#include "architecture/core/Clock.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/LiveTVDependencyKeys.h"
#include "client/presentation/livetv/LiveTVBrowseSection.h"
#include "client/presentation/livetv/LiveTVBrowserRules.h"
#include "client/presentation/livetv/LiveTVFilter.h"
#include "client/presentation/livetv/LiveTVRoute.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the live-TV page asks of its screen model.
struct LiveTVAction {
    using UUID = boost::uuids::uuid;

    struct SelectSection {
        LiveTVBrowseSection section;
        bool operator==(const SelectSection&) const = default;
    };
    struct SelectCountry {
        UUID id;
        bool operator==(const SelectCountry&) const = default;
    };
    struct CountryAppeared {
        UUID id;
        bool operator==(const CountryAppeared&) const = default;
    };
    struct SelectCountryCategory {
        std::string groupKey;
        bool operator==(const SelectCountryCategory&) const = default;
    };
    struct CountryCategoryAppeared {
        std::string groupKey;
        bool operator==(const CountryCategoryAppeared&) const = default;
    };
    struct CountryCategoryChannelAppeared {
        UUID id;
        bool operator==(const CountryCategoryChannelAppeared&) const = default;
    };
    struct UpdateSearchQuery {
        std::string text;
        bool operator==(const UpdateSearchQuery&) const = default;
    };
    struct SetCountry {
        std::optional<UUID> id;
        bool operator==(const SetCountry&) const = default;
    };
    struct SetCategory {
        std::optional<UUID> id;
        bool operator==(const SetCategory&) const = default;
    };
    struct SlotSelected {
        std::int64_t slotNumber;
        bool operator==(const SlotSelected&) const = default;
    };
    struct PreviewSelected {
        std::int64_t slotNumber;
        bool operator==(const PreviewSelected&) const = default;
    };
    struct ProgramPanelSelected {
        std::int64_t slotNumber;
        bool operator==(const ProgramPanelSelected&) const = default;
    };
    struct ToggleFavorite {
        UUID id;
        bool operator==(const ToggleFavorite&) const = default;
    };
    struct ReorderFavorites {
        std::vector<UUID> ids;
        bool operator==(const ReorderFavorites&) const = default;
    };
    struct ChannelSelected {
        UUID id;
        bool operator==(const ChannelSelected&) const = default;
    };
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    using Disappear = Architecture::LifecycleDisappear;
    struct Retry {
        bool operator==(const Retry&) const = default;
    };
    struct ClearSelectedCountry {
        bool operator==(const ClearSelectedCountry&) const = default;
    };
    struct ClearSelectedCountryCategory {
        bool operator==(const ClearSelectedCountryCategory&) const = default;
    };
    struct SearchTapped {
        bool operator==(const SearchTapped&) const = default;
    };
    struct DismissSearch {
        bool operator==(const DismissSearch&) const = default;
    };
    struct ProgramPanelDismissed {
        bool operator==(const ProgramPanelDismissed&) const = default;
    };
    struct PlayerDismissed {
        bool operator==(const PlayerDismissed&) const = default;
    };
    struct DestinationDismissed {
        bool operator==(const DestinationDismissed&) const = default;
    };

    std::variant<SelectSection, SelectCountry, CountryAppeared, SelectCountryCategory, CountryCategoryAppeared,
                 CountryCategoryChannelAppeared, UpdateSearchQuery, SetCountry, SetCategory, SlotSelected,
                 PreviewSelected, ProgramPanelSelected, ToggleFavorite, ReorderFavorites, ChannelSelected, Load, Appear,
                 Refresh, Disappear, Retry, ClearSelectedCountry, ClearSelectedCountryCategory, SearchTapped,
                 DismissSearch, ProgramPanelDismissed, PlayerDismissed, DestinationDismissed>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 27> caseNames{
        "selectSection",         "selectCountry",        "countryAppeared",
        "selectCountryCategory", "countryCategoryAppeared", "countryCategoryChannelAppeared",
        "updateSearchQuery",     "setCountry",           "setCategory",
        "slotSelected",          "previewSelected",      "programPanelSelected",
        "toggleFavorite",        "reorderFavorites",     "channelSelected",
        "load",                  "appear",               "refresh",
        "disappear",             "retry",                "clearSelectedCountry",
        "clearSelectedCountryCategory", "searchTapped",  "dismissSearch",
        "programPanelDismissed", "playerDismissed",      "destinationDismissed"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static LiveTVAction selectSection(LiveTVBrowseSection section) { return {SelectSection{section}}; }
    static LiveTVAction selectCountry(UUID id) { return {SelectCountry{id}}; }
    static LiveTVAction countryAppeared(UUID id) { return {CountryAppeared{id}}; }
    static LiveTVAction selectCountryCategory(std::string key) { return {SelectCountryCategory{std::move(key)}}; }
    static LiveTVAction countryCategoryAppeared(std::string key) { return {CountryCategoryAppeared{std::move(key)}}; }
    static LiveTVAction countryCategoryChannelAppeared(UUID id) { return {CountryCategoryChannelAppeared{id}}; }
    static LiveTVAction updateSearchQuery(std::string text) { return {UpdateSearchQuery{std::move(text)}}; }
    static LiveTVAction setCountry(std::optional<UUID> id) { return {SetCountry{id}}; }
    static LiveTVAction setCategory(std::optional<UUID> id) { return {SetCategory{id}}; }
    static LiveTVAction slotSelected(std::int64_t number) { return {SlotSelected{number}}; }
    static LiveTVAction previewSelected(std::int64_t number) { return {PreviewSelected{number}}; }
    static LiveTVAction programPanelSelected(std::int64_t number) { return {ProgramPanelSelected{number}}; }
    static LiveTVAction toggleFavorite(UUID id) { return {ToggleFavorite{id}}; }
    static LiveTVAction reorderFavorites(std::vector<UUID> ids) { return {ReorderFavorites{std::move(ids)}}; }
    static LiveTVAction channelSelected(UUID id) { return {ChannelSelected{id}}; }
    static LiveTVAction load() { return {Load{}}; }
    static LiveTVAction appear() { return {Appear{}}; }
    static LiveTVAction refresh() { return {Refresh{}}; }
    static LiveTVAction disappear() { return {Disappear{}}; }
    static LiveTVAction retry() { return {Retry{}}; }
    static LiveTVAction clearSelectedCountry() { return {ClearSelectedCountry{}}; }
    static LiveTVAction clearSelectedCountryCategory() { return {ClearSelectedCountryCategory{}}; }
    static LiveTVAction searchTapped() { return {SearchTapped{}}; }
    static LiveTVAction dismissSearch() { return {DismissSearch{}}; }
    static LiveTVAction programPanelDismissed() { return {ProgramPanelDismissed{}}; }
    static LiveTVAction playerDismissed() { return {PlayerDismissed{}}; }
    static LiveTVAction destinationDismissed() { return {DestinationDismissed{}}; }

    /// Load → `load`, appear → `appear`, anything else → `disappear`.
    static LiveTVAction lifecycleAction(Architecture::LifecycleEvent event)
    {
        switch (event) {
        case Architecture::LifecycleEvent::load: return load();
        case Architecture::LifecycleEvent::appear: return appear();
        case Architecture::LifecycleEvent::disappear: break;
        }
        return disappear();
    }

    bool operator==(const LiveTVAction&) const = default;
};

/// How a live-TV screen model is made. The window passes its default locale and the live-TV
/// intervals of its route screens; `managesSlotMembership` stays false (membership of a slot
/// during playback is the playback lease store's), so the slot intervals and jitters are kept
/// but never consulted.
struct LiveTVViewModelSettings {
    std::optional<std::string> locale;
    Architecture::Duration heartbeatInterval = std::chrono::seconds(10);
    Architecture::Duration slotPollingInterval = std::chrono::seconds(5);
    Architecture::Duration slotEventsReconnectBaseInterval = std::chrono::seconds(1);
    Architecture::Duration slotEventsReconnectMaximumInterval = std::chrono::seconds(30);
    /// Default: a uniformly random factor from 0.85 to 1.15.
    std::function<double(std::int64_t)> slotEventsReconnectJitter;
    /// Default: a uniformly random factor from 0 to 1.
    std::function<double()> slotPollingJitter;
    Architecture::Duration searchRefreshDebounceInterval = std::chrono::milliseconds(250);
    bool managesSlotMembership = false;
};

/// The screen model of the live-TV page: the shared slots, the catalog (countries, categories,
/// channels, events, favourites), the three-level country browser (countries, a country's
/// category buckets, a bucket's channels, each paged 50 at a time), the search text and filters,
/// and which player or programme panel is shown.
///
/// The slots load first (`load`), the catalog with a section choice or a refresh: five requests
/// at once, each applied on its own, the first failure in a fixed order shown. Typing refreshes
/// what is shown 0.25 s after the last change. Favourites are matched to catalog records by id
/// or by the broadcast they carry (provider stream, guide id, names), marked alike in every
/// list and fetched once for missing programme data (at most four fetches at a time).
///
/// Every load notes `contextGeneration` and writes nothing once `invalidateContext()` (the
/// window retiring the model) has moved it on. The derived lists are computed once per change
/// of what they read. Its use cases, clock and logger are read once, from the dependency values
/// in force when it is made. Main thread only; hold it through `std::shared_ptr`.
class LiveTVViewModel final : public Architecture::ViewModel<LiveTVViewModel, LiveTVAction>,
                              public Architecture::NavigationEventHandling<LiveTVViewModel, LiveTVRoute> {
public:
    using UUID = boost::uuids::uuid;

    static constexpr std::string_view typeName = "LiveTVViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::invalidateContextThenShutdown;
    /// The most favourite detail fetches in flight at once.
    static constexpr std::size_t maximumConcurrentDetailFetches = 4;

    explicit LiveTVViewModel(LiveTVViewModelSettings settings = {});
    ~LiveTVViewModel() override;

    Architecture::Observable<std::vector<LiveTVCountry>> countries;
    Architecture::Observable<std::vector<LiveTVCategory>> categories;
    Architecture::Observable<std::vector<LiveTVSlot>> slots;
    Architecture::Observable<std::vector<LiveTVChannel>> channels;
    Architecture::Observable<std::optional<LiveTVCountry>> selectedCountry;
    Architecture::Observable<std::vector<LiveTVCountryCategoryBucket>> countryCategories;
    Architecture::Observable<std::optional<LiveTVCountryCategoryBucket>> selectedCountryCategory;
    Architecture::Observable<std::vector<LiveTVChannel>> countryCategoryChannels;
    Architecture::Observable<std::vector<LiveTVChannel>> events;
    Architecture::Observable<std::vector<LiveTVFavoriteChannel>> favorites;
    Architecture::Observable<LiveTVBrowseSection> selectedSection{LiveTVBrowseSection::favorites};
    Architecture::Observable<LiveTVFilter> filter;
    Architecture::Observable<bool> isSearchPresented{false};
    Architecture::Observable<std::optional<std::int64_t>> joinedSlotNumber;
    Architecture::Observable<bool> isJoiningSlot{false};
    Architecture::Observable<bool> isSwitchingChannel{false};
    Architecture::Observable<std::optional<UUID>> switchingChannelID;
    Architecture::Observable<std::optional<UUID>> startingChannelID;
    Architecture::Observable<bool> isLoadingMoreCountries{false};
    Architecture::Observable<bool> isLoadingCountryCategories{false};
    Architecture::Observable<bool> isLoadingCountryCategoryChannels{false};
    Architecture::Observable<std::optional<std::int64_t>> activePlayerSlotNumber;
    Architecture::Observable<bool> activePlayerLeavesSlotOnDismiss{false};
    Architecture::Observable<std::optional<std::int64_t>> presentedProgramPanelSlotNumber;
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<std::optional<std::string>> countryBrowserErrorMessage;
    Architecture::Observable<bool> isReorderingFavorites{false};
    /// A slot load, a catalog load is running.
    Architecture::Observable<bool> isLoadingOverview{false};
    Architecture::Observable<bool> isLoadingCatalog{false};

    Architecture::Task<SideEffect> handleAction(LiveTVAction action) override;

    /// The account, server or window context is gone: every running load is made stale, the
    /// pending search refresh stops, and the model returns to its initial state (settings,
    /// dependencies and the counter kept, the counter one further, wrapping). Sends nothing.
    void invalidateContext();

    // MARK: Derived values

    const LiveTVSlot* slot(std::int64_t number) const;
    const LiveTVSlot* activeSlot() const;
    bool canSwitchChannels() const;
    /// `filter.query` without white space and line breaks at either end.
    std::string trimmedQuery() const;
    bool isSearchVisible() const;
    bool isLoading() const { return *isLoadingOverview || *isLoadingCatalog; }
    /// The selected section's channels that pass the country and category filters.
    const std::vector<LiveTVChannel>& displayedChannels() const;
    /// With a search text: channels and events (not favourites) passing the filters and the
    /// text, in name order; without: channels, events and favourites in name order, filtered.
    const std::vector<LiveTVChannel>& displayedSearchChannels() const;
    /// The bucket's channels that pass the filters and the text; empty outside the countries
    /// section.
    const std::vector<LiveTVChannel>& displayedCountryCategoryChannels() const;
    const std::vector<LiveTVCountry>& displayedCountries() const;
    /// None while no country is selected.
    const std::vector<LiveTVCountryCategoryBucket>& displayedCountryCategories() const;
    /// Each favourite's channel as shown: its catalog match merged over its stored record, or
    /// the stored record.
    const std::vector<LiveTVChannel>& resolvedFavoriteDisplayChannels() const;
    /// The catalog matches of the favourites, by favourite id.
    const LiveTVBrowserRules::ChannelsByFavoriteID& resolvedFavoriteDisplayChannelsByFavoriteChannelID() const;
    bool matchesSearchQuery(const std::optional<std::string>& text) const;
    bool matchesSearchQuery(const LiveTVChannel& channel) const;
    std::optional<UUID> resolvedFavoriteChannelID(const UUID& channelID) const;
    LiveTVChannelQuery catalogQuery() const { return LiveTVBrowserRules::catalogQuery(*filter); }
    bool shouldLoadMoreCountries(const UUID& countryID) const;
    bool shouldLoadMoreCountryCategories(const std::string& groupKey) const;
    bool shouldLoadMoreCountryCategoryChannels(const UUID& channelID) const;
    bool shouldLoadCountryBrowserContext() const;

    // MARK: Settings and working state, read-only

    const LiveTVViewModelSettings& settings() const noexcept { return settings_; }
    std::uint64_t contextGeneration() const noexcept { return contextGeneration_; }
    bool hasLoadedOverview() const noexcept { return hasLoadedOverview_; }
    bool hasLoadedCatalog() const noexcept { return hasLoadedCatalog_; }
    const std::optional<LiveTVPageMetadata>& countriesMetadata() const noexcept { return countriesMetadata_; }
    const std::optional<LiveTVPageMetadata>& countryCategoriesMetadata() const noexcept
    {
        return countryCategoriesMetadata_;
    }
    const std::optional<LiveTVPageMetadata>& countryCategoryChannelsMetadata() const noexcept
    {
        return countryCategoryChannelsMetadata_;
    }
    const LiveTVBrowserRules::UUIDSet& attemptedFavoriteDetailChannelIDs() const noexcept
    {
        return attemptedFavoriteDetailChannelIDs_;
    }
    bool hasPendingSearchRefresh() const noexcept { return pendingSearchRefreshTask_.has_value(); }
    /// Moves the counter, as a long-lived window would have; for tests of its wrap.
    void setContextGenerationForTesting(std::uint64_t generation) noexcept { contextGeneration_ = generation; }

private:
    struct CatalogParts;
    struct DerivedCache;

    // Lifecycle and slots
    Architecture::Task<void> endSlotSession(bool leavingServerSlot);
    void clearPresentedPlayer();
    void clearPresentedProgramPanel();
    void showFullscreenPreview(std::int64_t slotNumber);
    void showProgramPanelModal(std::int64_t slotNumber);
    Architecture::Task<void> switchChannel(UUID channelID);
    void updateSlot(const LiveTVSlot& slot);
    void cancelSlotMembershipTasks();

    // Overview and catalog
    Architecture::Task<void> loadOverview(bool force);
    Architecture::Task<void> loadCatalog(bool force);
    Architecture::Task<void> loadContent(bool force);
    Architecture::Task<void> setFilterID(bool country, std::optional<UUID> id);

    // Country browser and search
    Architecture::Task<void> selectCountry(UUID countryID);
    Architecture::Task<void> clearSelectedCountry();
    Architecture::Task<void> selectCountryCategory(std::string groupKey);
    Architecture::Task<void> clearSelectedCountryCategory();
    void clearSelectedCountryCategoryState();
    /// The selected country replaced by the loaded one of its id, or none without one.
    void reselectCountryFromList();
    Architecture::Task<void> loadMoreCountriesIfNeeded(UUID countryID);
    Architecture::Task<void> loadMoreCountryCategoriesIfNeeded(std::string groupKey);
    Architecture::Task<void> loadMoreCountryCategoryChannelsIfNeeded(UUID channelID);
    Architecture::Task<void> loadCountryCategories(bool reset);
    Architecture::Task<void> loadCountryCategoryChannels(bool reset);
    /// Adds a further page of the bucket's channels at the end of the list when that gives the
    /// lists a full merge, sort and favourite pass would; false (nothing changed) otherwise.
    bool appendCountryCategoryChannelPage(const std::vector<LiveTVChannel>& page);
    Architecture::Task<void> selectSection(LiveTVBrowseSection section);
    Architecture::Task<void> updateSearchQuery(std::string text);
    Architecture::Task<void> dismissSearch();
    Architecture::Task<void> refreshSearchContextIfNeeded(bool forceCatalogReload);
    Architecture::Task<void> refreshVisibleContentAfterContextChange(bool forceCatalogReload);
    void scheduleSearchRefresh(bool forceCatalogReload);
    void cancelPendingSearchRefresh();
    Architecture::Task<void> performScheduledSearchRefresh(std::string requestedQuery, bool forceCatalogReload,
                                                           std::uint64_t generation);
    static Architecture::Task<void> runScheduledSearchRefresh(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                              std::shared_ptr<Architecture::Clock> clock,
                                                              Architecture::Duration interval,
                                                              std::string requestedQuery, bool forceCatalogReload,
                                                              std::uint64_t generation);

    // Favourites
    Architecture::Task<void> toggleFavorite(UUID channelID);
    Architecture::Task<void> reorderFavorites(std::vector<UUID> channelIDs);
    void synchronizeFavorites();
    Architecture::Task<void> hydrateFavoriteChannelsIfNeeded();
    Architecture::Task<LiveTVBrowserRules::ChannelsByFavoriteID> fetchFavoriteChannelsByID(std::vector<UUID> channelIDs);
    Architecture::Task<void> refreshFavoritesAfterFailedReorder();
    void keepAttemptedDetailsOfCurrentFavorites();

    // Derived values
    /// Every channel held, once per id, pointing into the lists (valid until they change).
    LiveTVBrowserRules::AvailableChannels availableDisplayChannels() const;
    const std::string& foldedQuery() const;
    bool matchesBrowseFilters(const LiveTVChannel& channel) const;
    void subscribeDerivedCaches();
    /// The bucket's channels grew by an append from `from`: the derived lists made of them grow
    /// alike; the others stay.
    void extendCountryCategoryCaches(std::size_t from);

    Architecture::DependencySnapshot<LiveTVCatalogUseCaseKey> catalogUseCase_;
    Architecture::DependencySnapshot<LiveTVSlotsUseCaseKey> slotsUseCase_;
    Architecture::DependencySnapshot<LiveTVFavoritesUseCaseKey> favoritesUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;

    LiveTVViewModelSettings settings_;
    std::optional<Architecture::TaskHandle<void>> heartbeatTask_;
    std::optional<Architecture::TaskHandle<void>> slotEventsTask_;
    std::optional<Architecture::TaskHandle<void>> slotPollingTask_;
    bool hasLoadedOverview_ = false;
    bool hasLoadedCatalog_ = false;
    std::optional<LiveTVPageMetadata> countriesMetadata_;
    std::optional<LiveTVPageMetadata> countryCategoriesMetadata_;
    std::optional<LiveTVPageMetadata> countryCategoryChannelsMetadata_;
    LiveTVBrowserRules::UUIDSet attemptedFavoriteDetailChannelIDs_;
    bool pendingCatalogReload_ = false;
    bool pendingCountryCategoriesReload_ = false;
    bool pendingCountryCategoryChannelsReload_ = false;
    std::optional<Architecture::TaskHandle<void>> pendingSearchRefreshTask_;
    std::optional<std::int64_t> provisionalControllerSlotNumber_;
    std::uint64_t contextGeneration_ = 0;

    mutable LiveTVBrowserRules::FavoriteIdentityKeys identityKeys_;
    mutable LiveTVBrowserRules::NameSortKeys nameSortKeys_;
    std::unique_ptr<DerivedCache> derived_;
    std::vector<Architecture::Subscription> derivedSubscriptions_;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::LiveTVAction> {
    std::size_t operator()(const Vantrel::LiveTVAction& action) const noexcept { return action.value.index(); }
};

extern template class Architecture::ViewModel<Vantrel::LiveTVViewModel, Vantrel::LiveTVAction>;
