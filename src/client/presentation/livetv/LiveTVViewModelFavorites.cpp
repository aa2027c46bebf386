/*
 * Adds, removes and reorders favourite channels and keeps their flags and details consistent
 * across the view model's lists. A change is sent through the favourites use case, written to
 * `favorites`, and then passed through synchronizeFavorites, which rewrites the flags in the
 * channel lists and the slots. While the favourites section is selected,
 * hydrateFavoriteChannelsIfNeeded then fetches missing details, and
 * `attemptedFavoriteDetailChannelIDs_` keeps it from asking twice. Methods that await compare
 * `contextGeneration_` with the value they started from before they write results, so an answer
 * from an earlier context does not land in the lists.
 */
#include "client/presentation/livetv/LiveTVViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;
namespace Rules = LiveTVBrowserRules;

namespace {

/// One detail fetch: the channel, or none after a failure (logged at info).
Task<void> fetchFavoriteDetail(LiveTVCatalogUseCase catalog, std::shared_ptr<Architecture::Logger> logger,
                               boost::uuids::uuid channelID, std::optional<LiveTVChannel>& fetched)
{
    // The failure ends here, so one channel that cannot be fetched does not surface as an
    // exception in the task group that runs its siblings. `fetched` refers to a slot owned by the
    // caller, which must outlive this task.
    try {
        fetched.emplace(co_await catalog.fetchChannel(channelID));
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger->info([&] {
            return "Live TV favorite detail hydration best-effort failure channelID=" +
                   AccountCoding::uuidText(channelID) + ": " + description;
        });
    }
}

} // namespace

// MARK: - Toggle and reorder

Task<void> LiveTVViewModel::toggleFavorite(UUID channelID)
{
    // Taken before the first await. If the member differs afterwards, the context was replaced
    // while the request ran and the lists no longer belong to this call.
    const std::uint64_t generation = contextGeneration_;
    // Decides between adding and removing. Removal uses the id returned here, not `channelID`,
    // both for the request and for the local erase.
    const std::optional<UUID> stored = resolvedFavoriteChannelID(channelID);
    const LiveTVFavoritesUseCase useCase = favoritesUseCase_();
    const std::shared_ptr<Architecture::Logger> logger = logger_();
    std::exception_ptr failure;
    if (!stored) {
        std::optional<LiveTVFavoriteChannel> added;
        try {
            added.emplace(co_await useCase.addFavorite(channelID));
        } catch (...) {
            failure = std::current_exception();
        }
        if (added && generation == contextGeneration_) {
            favorites.set(Rules::appendingFavorite(*added, channelID, *favorites));
            // Forgetting the id lets the next hydration ask for its details, even if an earlier
            // attempt was recorded for it.
            attemptedFavoriteDetailChannelIDs_.erase(added->channelID);
        }
    } else {
        try {
            co_await useCase.removeFavorite(*stored);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure && generation == contextGeneration_) {
            std::vector<LiveTVFavoriteChannel> remaining = *favorites;
            std::erase_if(remaining, [&](const LiveTVFavoriteChannel& favorite) { return favorite.channelID == *stored; });
            favorites.set(std::move(remaining));
            attemptedFavoriteDetailChannelIDs_.erase(*stored);
        }
    }
    // An outcome from an old context is dropped whole: no message is shown and a failure is not
    // logged.
    if (generation != contextGeneration_) {
        co_return;
    }
    if (failure) {
        const std::string description = AppError(failure).description();
        logger->error([&] {
            return "Failed to toggle live TV favorite channelID=" + AccountCoding::uuidText(channelID) + ": " +
                   description;
        });
        errorMessage.set(description);
        co_return;
    }
    // The list has changed but the flags in the other lists have not, so they are brought into
    // line before any details are fetched.
    synchronizeFavorites();
    if (*selectedSection == LiveTVBrowseSection::favorites) {
        co_await hydrateFavoriteChannelsIfNeeded();
    }
}

// Shows the new order at once and then asks for it to be stored. The stored list replaces the
// local one on success; on failure the previous order comes back and a fresh copy is requested.
Task<void> LiveTVViewModel::reorderFavorites(std::vector<UUID> channelIDs)
{
    const std::uint64_t generation = contextGeneration_;
    // A call made while another reorder is running is dropped, not queued, and fewer than two
    // favourites have no other order.
    if (*isReorderingFavorites || favorites->size() < 2) {
        co_return;
    }
    std::vector<UUID> current;
    current.reserve(favorites->size());
    for (const LiveTVFavoriteChannel& favorite : *favorites) {
        current.push_back(favorite.channelID);
    }
    if (channelIDs == current || channelIDs.size() != current.size()) {
        co_return;
    }
    // The request must be a permutation of the current ids. With current A, B, C, the request C,
    // A, B passes; A, A, B stops at the duplicate check and A, B, D at the comparison. Sorting
    // works on copies because `channelIDs` still carries the wanted order.
    std::vector<UUID> requested = channelIDs;
    std::sort(requested.begin(), requested.end());
    if (std::adjacent_find(requested.begin(), requested.end()) != requested.end()) {
        co_return;
    }
    std::sort(current.begin(), current.end());
    if (requested != current) {
        co_return;
    }
    std::optional<std::vector<LiveTVFavoriteChannel>> reordered = Rules::favoritesMatchingOrder(channelIDs, *favorites);
    if (!reordered) {
        co_return;
    }

    isReorderingFavorites.set(true);
    // Copied before the new order is shown, as this is what a failed request rolls back to.
    std::vector<LiveTVFavoriteChannel> previous = *favorites;
    favorites.set(std::move(*reordered));
    synchronizeFavorites();

    const LiveTVFavoritesUseCase useCase = favoritesUseCase_();
    const std::shared_ptr<Architecture::Logger> logger = logger_();
    std::optional<std::vector<LiveTVFavoriteChannel>> stored;
    // The exception is kept instead of being handled in the catch block, because the recovery
    // below awaits and C++ does not allow co_await inside a handler.
    std::exception_ptr failure;
    try {
        stored.emplace(co_await useCase.reorderFavorites(channelIDs));
    } catch (...) {
        failure = std::current_exception();
    }
    if (generation != contextGeneration_) {
        co_return;
    }
    if (stored) {
        // The returned list wins over the order shown meanwhile. It may hold other favourites, so
        // the attempted ids are trimmed to match.
        favorites.set(std::move(*stored));
        keepAttemptedDetailsOfCurrentFavorites();
        synchronizeFavorites();
        if (*selectedSection == LiveTVBrowseSection::favorites) {
            co_await hydrateFavoriteChannelsIfNeeded();
        }
    } else {
        // Rolled back first, so that the old order stands even if the reload below fails as well.
        favorites.set(std::move(previous));
        synchronizeFavorites();
        co_await refreshFavoritesAfterFailedReorder();
        // Reported even when the context changed during the reload.
        const std::string description = AppError(failure).description();
        logger->error([&] { return "Failed to reorder live TV favorites: " + description; });
        errorMessage.set(description);
    }
    if (generation == contextGeneration_) {
        isReorderingFavorites.set(false);
    }
}

// Drops the attempted mark of ids that have left `favorites`, so a channel that is later added
// again gets a new detail fetch.
void LiveTVViewModel::keepAttemptedDetailsOfCurrentFavorites()
{
    Rules::UUIDSet current;
    for (const LiveTVFavoriteChannel& favorite : *favorites) {
        current.insert(favorite.channelID);
    }
    std::erase_if(attemptedFavoriteDetailChannelIDs_, [&](const UUID& id) { return !current.contains(id); });
}

// Best effort: a failure is logged at info level and leaves the rolled-back list in place, since
// the caller reports the reorder error itself.
Task<void> LiveTVViewModel::refreshFavoritesAfterFailedReorder()
{
    const std::uint64_t generation = contextGeneration_;
    const LiveTVFavoritesUseCase useCase = favoritesUseCase_();
    const std::shared_ptr<Architecture::Logger> logger = logger_();
    std::optional<std::vector<LiveTVFavoriteChannel>> fetched;
    std::exception_ptr failure;
    try {
        fetched.emplace(co_await useCase.fetchFavorites());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = AppError(failure).description();
        logger->info([&] { return "Live TV favorites reorder refresh failed: " + description; });
        co_return;
    }
    if (generation != contextGeneration_) {
        co_return;
    }
    favorites.set(std::move(*fetched));
    keepAttemptedDetailsOfCurrentFavorites();
    synchronizeFavorites();
    if (*selectedSection == LiveTVBrowseSection::favorites) {
        co_await hydrateFavoriteChannelsIfNeeded();
    }
}

// MARK: - Synchronisation and details

void LiveTVViewModel::synchronizeFavorites()
{
    // `available` points into the lists, which the marks below replace: it ends first. Without
    // favourites nothing resolves, so the lists are not merged.
    const Rules::FavoriteResolution resolved = [&] {
        if (favorites->empty()) {
            return Rules::FavoriteResolution{};
        }
        const Rules::AvailableChannels available = availableDisplayChannels();
        return Rules::resolvedFavorites(available, *favorites, &identityKeys_);
    }();
    const Rules::ChannelsByFavoriteID& resolution = resolved.channels;
    const Rules::UUIDSet& favoriteIDs = resolved.ids;
    // A list whose flags already agree is left as it is (the write would store an equal value).
    const auto mark = [&](Architecture::Observable<std::vector<LiveTVChannel>>& list) {
        // An empty list agrees at once. Without favourites the id set is empty, so a list is
        // rewritten only if one of its channels still carries the flag.
        const bool agrees = std::all_of(list->begin(), list->end(), [&](const LiveTVChannel& channel) {
            return channel.isFavorite == favoriteIDs.contains(channel.id);
        });
        if (agrees) {
            return;
        }
        std::vector<LiveTVChannel> result;
        result.reserve(list->size());
        for (const LiveTVChannel& channel : *list) {
            result.push_back(Rules::channelWithFavoriteState(channel, favoriteIDs));
        }
        list.set(std::move(result));
    };
    mark(channels);
    mark(countryCategoryChannels);
    mark(events);

    std::vector<LiveTVFavoriteChannel> updatedFavorites;
    updatedFavorites.reserve(favorites->size());
    for (const LiveTVFavoriteChannel& favorite : *favorites) {
        // Prefers the channel resolved from the loaded lists and falls back to the copy stored
        // with the favourite, so a favourite found in no list still has something to show. Its id
        // and `addedAt` are carried over unchanged.
        const auto found = resolution.find(favorite.channelID);
        const LiveTVChannel& shown = found != resolution.end() ? found->second : favorite.channel;
        updatedFavorites.emplace_back(favorite.channelID, favorite.addedAt,
                                      Rules::channelWithFavoriteState(shown, favoriteIDs));
    }
    favorites.set(std::move(updatedFavorites));

    std::vector<LiveTVSlot> updatedSlots = *slots;
    for (LiveTVSlot& slot : updatedSlots) {
        if (slot.currentChannel) {
            slot.currentChannel = Rules::channelWithFavoriteState(*slot.currentChannel, favoriteIDs);
        }
    }
    slots.set(std::move(updatedSlots));
}

// Collects the favourites that lack details and were not tried before, fetches them, and merges
// the answers into the list. With no candidates it returns without a request.
Task<void> LiveTVViewModel::hydrateFavoriteChannelsIfNeeded()
{
    const std::uint64_t generation = contextGeneration_;
    const Rules::ChannelsByFavoriteID resolution =
        Rules::resolvedFavoriteDisplayChannels(availableDisplayChannels(), *favorites, &identityKeys_);
    std::vector<UUID> candidates;
    for (const LiveTVFavoriteChannel& favorite : *favorites) {
        if (attemptedFavoriteDetailChannelIDs_.contains(favorite.channelID)) {
            continue;
        }
        const auto found = resolution.find(favorite.channelID);
        const LiveTVChannel& shown = found != resolution.end() ? found->second : favorite.channel;
        if (Rules::favoriteNeedsDetailHydration(shown)) {
            candidates.push_back(favorite.channelID);
        }
    }
    if (candidates.empty()) {
        co_return;
    }
    const Rules::ChannelsByFavoriteID fetched = co_await fetchFavoriteChannelsByID(candidates);
    if (generation != contextGeneration_) {
        co_return;
    }
    // Failed ids are recorded too, so a channel without obtainable details is not requested on
    // every visit. Adding or removing the favourite, or a catalog load that applies data, clears
    // the mark.
    attemptedFavoriteDetailChannelIDs_.insert(candidates.begin(), candidates.end());
    if (fetched.empty()) {
        co_return;
    }
    std::vector<LiveTVFavoriteChannel> updated;
    updated.reserve(favorites->size());
    // Walks the list as it is now, not as it was before the await, so favourites added, removed or
    // moved during the fetch keep their present state.
    for (const LiveTVFavoriteChannel& favorite : *favorites) {
        if (const auto found = fetched.find(favorite.channelID); found != fetched.end()) {
            updated.emplace_back(favorite.channelID, favorite.addedAt,
                                 Rules::mergedFavoriteDisplayChannel(favorite, found->second));
        } else {
            updated.push_back(favorite);
        }
    }
    favorites.set(std::move(updated));
    synchronizeFavorites();
}

Task<Rules::ChannelsByFavoriteID> LiveTVViewModel::fetchFavoriteChannelsByID(std::vector<UUID> channelIDs)
{
    // At most four at a time: a favourites list without guide data would otherwise queue one
    // request per favourite ahead of the page's own requests to the server.
    const LiveTVCatalogUseCase catalog = catalogUseCase_();
    const std::shared_ptr<Architecture::Logger> logger = logger_();
    // Sized up front and never resized, so the references handed to the tasks stay valid. Each
    // task writes the slot with its own index.
    std::vector<std::optional<LiveTVChannel>> results(channelIDs.size());
    co_await Architecture::withTaskGroup<void>([&](Architecture::TaskGroup<void>& group) -> Task<void> {
        Architecture::Executor* main = &Architecture::mainExecutor();
        std::size_t started = 0;
        const auto startNext = [&] {
            group.addTask(fetchFavoriteDetail(catalog, logger, channelIDs[started], results[started]), main);
            ++started;
        };
        while (started < channelIDs.size() && started < maximumConcurrentDetailFetches) {
            startNext();
        }
        // Every finished fetch makes room for the next. With ten ids and a limit of four, four
        // start at once, the first six completions start one each, and the loop then drains the
        // last four.
        while (co_await group.next()) {
            if (started < channelIDs.size()) {
                startNext();
            }
        }
    });
    Rules::ChannelsByFavoriteID byID;
    // Ids whose fetch failed have an empty slot and are left out of the map.
    for (std::size_t index = 0; index < channelIDs.size(); ++index) {
        if (results[index]) {
            byID.insert_or_assign(channelIDs[index], std::move(*results[index]));
        }
    }
    co_return byID;
}

} // namespace Vantrel
