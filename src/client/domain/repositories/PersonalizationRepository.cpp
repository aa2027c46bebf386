/*
 * Supplies default bodies for the personalization reads and updates, each entering the main
 * executor first. History pages are cut from the complete lists, and the longer progress updates
 * forward to the shorter overloads. The unified continue-watching list runs two fetches side by
 * side, collects each outcome in a local slot, and merges them once both have finished. The home
 * sections and user states fail as unsupported.
 */
#include "client/domain/repositories/PersonalizationRepository.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskGroup.h"

#include <algorithm>
#include <exception>

namespace Vantrel {

using Architecture::Task;

namespace {

Architecture::HopAwaiter toMain() noexcept { return Architecture::hopTo(Architecture::mainExecutor()); }

/// Runs one list fetch as a child that never throws: its value or its failure lands in `out`.
template <class T>
struct Outcome {
    // Both fields are empty while the fetch runs, and `settle` fills exactly one of them, so a
    // settled outcome without a `failure` has a `value` that may be dereferenced.
    std::optional<T> value;
    std::exception_ptr failure;

    bool isSettled() const noexcept { return value.has_value() || failure != nullptr; }
};

// `out` is a borrowed pointer and must stay valid until this task ends. Catching everything keeps
// one fetch's error from surfacing through the group, so the caller chooses which error to report.
template <class T>
Task<void> settle(Task<T> operation, Outcome<T>* out)
{
    try {
        out->value = co_await std::move(operation);
    } catch (...) {
        out->failure = std::current_exception();
    }
}

} // namespace

Task<UserCollectionPage<HistoryEntry>> PersonalizationRepository::fetchMovieHistoryPage(Locale,
                                                                                        std::int64_t limit,
                                                                                        std::optional<std::string> cursor)
{
    co_await toMain();
    const std::vector<HistoryEntry> all = co_await fetchHistory();
    // The complete history is fetched again for each page, and `limit` and `cursor` apply only to
    // this slice; the locale has no effect here.
    co_return UserCollectionPage<HistoryEntry>::legacyPage(all, limit, cursor);
}

Task<UserCollectionPage<ShowHistoryEntry>> PersonalizationRepository::fetchShowHistoryPage(
    Locale, std::int64_t limit, std::optional<std::string> cursor)
{
    co_await toMain();
    const std::vector<ShowHistoryEntry> all = co_await fetchShowHistory();
    co_return UserCollectionPage<ShowHistoryEntry>::legacyPage(all, limit, cursor);
}

Task<std::vector<UnifiedContinueWatchingItem>> PersonalizationRepository::fetchUnifiedContinueWatching(Locale locale)
{
    co_await toMain();
    Outcome<std::vector<ContinueWatchingItem>> movies;
    Outcome<std::vector<ShowContinueWatchingItem>> shows;

    // The children write into `movies` and `shows` and never throw; every path below waits for
    // both before it leaves, so what they write into outlives them.
    Architecture::TaskGroup<void> group;
    Architecture::Executor* main = &Architecture::mainExecutor();
    // `locale` is copied for both children rather than moved, since the second call still needs
    // it.
    group.addTask(settle(fetchContinueWatching(locale), &movies), main);
    group.addTask(settle(fetchShowContinueWatching(locale), &shows), main);

    // Waits for the movies in particular. If the shows finish first, `movies` is still unsettled
    // and the loop waits for another child; if the movies finish first, it stops at once so that a
    // failure can cancel the shows early.
    while (!movies.isSettled() && co_await group.next()) {
    }
    // A movie failure wins over a show failure, even one that came first, because `shows.failure`
    // is looked at only after the movies have succeeded.
    if (movies.failure) {
        group.cancelAll();
        co_await group.waitForAll();
        std::rethrow_exception(movies.failure);
    }
    co_await group.waitForAll();
    if (shows.failure) {
        std::rethrow_exception(shows.failure);
    }

    // Both fetches have succeeded by now, so both values are present. With 3 movies and 2 shows,
    // room for 5 items is reserved and the movies take the first three places.
    std::vector<UnifiedContinueWatchingItem> items;
    items.reserve(movies.value->size() + shows.value->size());
    for (ContinueWatchingItem& item : *movies.value) {
        items.push_back(UnifiedContinueWatchingItem::movie(std::move(item)));
    }
    for (ShowContinueWatchingItem& item : *shows.value) {
        items.push_back(UnifiedContinueWatchingItem::show(std::move(item)));
    }
    // Stability matters for ties: items that neither precede the other keep their insertion order,
    // so a movie stays ahead of a show and each list keeps its own order.
    std::stable_sort(items.begin(), items.end(), UnifiedContinueWatchingItem::isOrderedBefore);
    co_return items;
}

Task<HistoryEntry> PersonalizationRepository::updateProgress(boost::uuids::uuid movieID,
                                                             ProgressUpdateRequest request, std::optional<boost::uuids::uuid>)
{
    co_await toMain();
    // The unnamed last argument is dropped, and leaving it out of this call is what selects the
    // shorter overload instead of this one.
    co_return co_await updateProgress(movieID, std::move(request));
}

Task<ShowHistoryEntry> PersonalizationRepository::updateProgress(boost::uuids::uuid showID,
                                                                 boost::uuids::uuid episodeID,
                                                                 ProgressUpdateRequest request, std::optional<boost::uuids::uuid>)
{
    co_await toMain();
    co_return co_await updateProgress(showID, episodeID, std::move(request));
}

Task<SharedHomeBootstrapResponse> PersonalizationRepository::cachedHomeSnapshot(Locale)
{
    co_await toMain();
    // Yields null instead of failing, unlike the three defaults below, so a caller must allow for
    // a null result.
    co_return nullptr;
}

Task<HomeBootstrapResponse> PersonalizationRepository::fetchHomeSections(std::set<HomeBootstrapSectionID>, Locale,
                                                                         std::int64_t, bool)
{
    co_await toMain();
    // None of the arguments is looked at: every request for sections fails the same way, after the
    // hop.
    throw VersionedPersonalizationContractError::unsupported();
}

Task<MovieUserState> PersonalizationRepository::fetchMovieUserState(boost::uuids::uuid, Locale, bool)
{
    co_await toMain();
    throw VersionedPersonalizationContractError::unsupported();
}

Task<ShowUserState> PersonalizationRepository::fetchShowUserState(boost::uuids::uuid,
                                                                  std::vector<boost::uuids::uuid>, Locale, bool)
{
    co_await toMain();
    throw VersionedPersonalizationContractError::unsupported();
}

} // namespace Vantrel
