/*
 * Keeps two cursor-paged lists, watched movies and watched episodes, in observables. Full loads
 * and next-page loads both end in installHistoryPage, which enriches legacy pages, puts the items
 * in the list and then moves that list's cursor. Movies and shows follow the same path through
 * separate cursor states but share one error message. isFetching_ is a plain flag tested and set
 * with no suspension in between, so this exclusion holds only while all calls stay on one thread.
 */
#include "client/presentation/history/HistoryViewModel.h"

#include "architecture/runtime/Cancellation.h"
#include "client/presentation/shared/HistoryMovieEnricher.h"
#include "client/presentation/shared/ShowHistoryEnricher.h"

#include <algorithm>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

constexpr CursorPagedLists::FullLoadTexts historyLoadTexts{"Failed refreshing history: ", "History load cancelled"};

/// Puts a page into one history list: a page of the older endpoint only once `enrich` has
/// filled its titles. A task cancelled by then installs nothing, not even the cursor.
template <class Entry, class Enrich, class IdOf>
Task<void> installHistoryPage(UserCollectionPage<Entry> page, bool replacing,
                              Architecture::Observable<std::vector<Entry>>& list,
                              CursorPagedLists::CursorState& state, Enrich enrich, IdOf idOf)
{
    std::vector<Entry> items = std::move(page.items);
    if (page.origin == UserCollectionPageOrigin::legacyFallback) {
        items = co_await enrich(std::move(items));
    }
    // Enrichment may suspend for a while, so cancellation is tested after it. Nothing below
    // suspends, which means the list and its cursor change together or not at all.
    if (Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    if (replacing) {
        list.set(std::move(items));
    } else {
        CursorPagedLists::appendWithoutRepeats(list, std::move(items), idOf);
    }
    // The items were moved out of the page above, so only its other fields are still meaningful
    // here.
    state.take(page);
}

/// The next page of one history list. A page of the older endpoint may add nothing the rail
/// shows; the page after it is then fetched at once, once.
template <class Shown, class FetchAndApply>
Task<void> loadNextHistoryPage(CursorPagedLists::CursorState& state, Shown shown, FetchAndApply fetchAndApply,
                               Architecture::Observable<std::optional<std::string>>& errorMessage,
                               Architecture::Logger& logger, std::string_view cancelledLine)
{
    if (!state.canLoadNextPage()) {
        co_return;
    }
    // The inner coroutine reaches everything by reference. That holds because this frame, which
    // owns shown and fetchAndApply, stays suspended here until the load ends.
    co_await CursorPagedLists::runNextPageLoad(
        state,
        [&]() -> Task<void> {
            // Counted before the fetch so that progress is measured in entries the rail can show,
            // not in raw list size.
            const std::size_t before = shown();
            const bool legacy = co_await fetchAndApply();
            // A cancelled install returns quietly and leaves the count unchanged, which would look
            // like a page that added nothing. Checking here keeps that case from starting the
            // second fetch.
            Architecture::checkCancellation();
            // For example, with 12 entries shown, a legacy page whose entries all lack their movie
            // leaves the count at 12, so the next page is fetched too. If that one also adds
            // nothing the load still ends, which bounds a request to two fetches.
            if (legacy && shown() == before && state.hasMore && state.nextCursor) {
                co_await fetchAndApply();
            }
        },
        errorMessage, logger, cancelledLine);
}

} // namespace

HistoryViewModel::HistoryViewModel(std::optional<std::string> locale, std::int64_t pageSize)
    : locale_(std::move(locale)), pageSize_(std::max<std::int64_t>(pageSize, 1))
{
}

std::vector<HistoryEntry> HistoryViewModel::movieEntries() const
{
    // Filters and copies the whole list on each call. Paging uses the size of this result, so
    // entries without a movie never count as progress.
    std::vector<HistoryEntry> entries;
    std::copy_if(history->begin(), history->end(), std::back_inserter(entries),
                 [](const HistoryEntry& entry) { return entry.movie.has_value(); });
    return entries;
}

std::vector<ShowHistoryEntry> HistoryViewModel::showEntries() const
{
    std::vector<ShowHistoryEntry> entries;
    std::copy_if(showHistory->begin(), showHistory->end(), std::back_inserter(entries),
                 [](const ShowHistoryEntry& entry) { return entry.show.has_value(); });
    return entries;
}

// Looks at the raw lists, not the filtered ones: a list holding only entries without their movie
// or show counts as loaded, and appearing again does not refetch it.
bool HistoryViewModel::needsInitialLoad() const { return history->empty() && showHistory->empty(); }

Task<HistoryViewModel::SideEffect> HistoryViewModel::handleAction(HistoryAction action)
{
    if (std::holds_alternative<HistoryAction::Load>(action.value) ||
        std::holds_alternative<HistoryAction::Refresh>(action.value)) {
        co_await loadHistory(true);
    } else if (std::holds_alternative<HistoryAction::Appear>(action.value)) {
        co_await loadHistory(false);
    } else if (std::holds_alternative<HistoryAction::LoadNextMoviesPage>(action.value)) {
        // A page request made during a full load is dropped, not queued, since that load is about
        // to replace the list and cursor the page would continue from. The caller has to ask
        // again.
        if (!isFetching_) {
            co_await loadNextMoviesPage();
        }
    } else if (std::holds_alternative<HistoryAction::LoadNextShowsPage>(action.value)) {
        if (!isFetching_) {
            co_await loadNextShowsPage();
        }
    }
    co_return SideEffect::none();
}

Task<void> HistoryViewModel::loadHistory(bool force)
{
    // Force skips only the emptiness test. Even a refresh is turned away while a page load runs,
    // because a late append would otherwise mix old pages into the new list.
    if ((!force && !needsInitialLoad()) || isFetching_ || movies_.isFetchingPage || shows_.isFetchingPage) {
        co_return;
    }
    isFetching_ = true;
    // Decided once, before the lists fill, and reused at the end. A refresh over existing entries
    // therefore never touches isLoading.
    const bool showsSpinner = needsInitialLoad();
    if (showsSpinner) {
        isLoading.set(true);
    }
    const PlaybackUseCase& playback = playbackUseCase_();
    // Everything is caught so that the resets below are reached. If isFetching_ stayed true, later
    // loads and page requests would all be turned away.
    try {
        co_await CursorPagedLists::runFullLoad(
            playback.fetchMovieHistoryPage(locale_, pageSize_, std::nullopt),
            playback.fetchShowHistoryPage(locale_, pageSize_, std::nullopt),
            [this](UserCollectionPage<HistoryEntry> page) { return applyMoviePage(std::move(page), true); },
            [this](UserCollectionPage<ShowHistoryEntry> page) { return applyShowPage(std::move(page), true); },
            errorMessage, *logger_(), historyLoadTexts, [this] {
                // Logs the filtered counts, which can be lower than the number of entries
                // received.
                logger_()->info([&] {
                    return "HistoryViewModel loaded bounded cards movies=" + std::to_string(movieEntries().size()) +
                           " shows=" + std::to_string(showEntries().size());
                });
            });
    } catch (...) {
        // The load itself never fails; whatever escapes still ends it below.
    }
    if (showsSpinner) {
        isLoading.set(false);
    }
    isFetching_ = false;
}

Task<void> HistoryViewModel::applyMoviePage(UserCollectionPage<HistoryEntry> page, bool replacing)
{
    // The enrich lambda is itself a coroutine that uses its captured this after suspending.
    // installHistoryPage takes it by value, so the closure lives in that frame for as long as the
    // enrichment runs.
    co_await installHistoryPage(
        std::move(page), replacing, history, movies_,
        [this](std::vector<HistoryEntry> items) -> Task<std::vector<HistoryEntry>> {
            // The enricher is built before the items are moved into it, because its constructor is
            // given their count.
            const HistoryMovieEnricher enricher = dependencies_.scope([&] {
                return HistoryMovieEnricher(moviesUseCase_(), locale_, logger_(), items.size(), enrichmentCacheTTL);
            });
            co_return co_await enricher.enrich(std::move(items));
        },
        [](const HistoryEntry& entry) { return entry.movieID; });
}

Task<void> HistoryViewModel::applyShowPage(UserCollectionPage<ShowHistoryEntry> page, bool replacing)
{
    // Repeats are recognised by episode, not by show, so several episodes of one show can stand in
    // the list together.
    co_await installHistoryPage(
        std::move(page), replacing, showHistory, shows_,
        [this](std::vector<ShowHistoryEntry> items) -> Task<std::vector<ShowHistoryEntry>> {
            const ShowHistoryEnricher enricher = dependencies_.scope([&] {
                return ShowHistoryEnricher(showsUseCase_(), locale_, logger_(), items.size(), enrichmentCacheTTL);
            });
            co_return co_await enricher.enrich(std::move(items));
        },
        [](const ShowHistoryEntry& entry) { return entry.episodeID; });
}

Task<void> HistoryViewModel::loadNextMoviesPage()
{
    co_await loadNextHistoryPage(
        movies_, [this] { return movieEntries().size(); }, [this] { return fetchAndApplyMoviePage(); },
        errorMessage, *logger_(), "Movie history page load cancelled");
}

Task<void> HistoryViewModel::loadNextShowsPage()
{
    co_await loadNextHistoryPage(
        shows_, [this] { return showEntries().size(); }, [this] { return fetchAndApplyShowPage(); }, errorMessage,
        *logger_(), "Show history page load cancelled");
}

Task<bool> HistoryViewModel::fetchAndApplyMoviePage()
{
    // The cursor is read anew on each call, so a second fetch within one load continues from where
    // the first page left it.
    UserCollectionPage<HistoryEntry> page =
        co_await playbackUseCase_().fetchMovieHistoryPage(locale_, pageSize_, movies_.nextCursor);
    // Read before the page is moved away. The result tells only where the page came from: it can
    // be true even when a cancelled install added nothing, so the caller checks cancellation
    // itself.
    const bool legacy = page.origin == UserCollectionPageOrigin::legacyFallback;
    co_await applyMoviePage(std::move(page), false);
    co_return legacy;
}

Task<bool> HistoryViewModel::fetchAndApplyShowPage()
{
    UserCollectionPage<ShowHistoryEntry> page =
        co_await playbackUseCase_().fetchShowHistoryPage(locale_, pageSize_, shows_.nextCursor);
    const bool legacy = page.origin == UserCollectionPageOrigin::legacyFallback;
    co_await applyShowPage(std::move(page), false);
    co_return legacy;
}

} // namespace Vantrel

// The one explicit instantiation that the header's extern template declaration relies on; without
// it, users of the header could fail to link.
template class Architecture::ViewModel<Vantrel::HistoryViewModel, Vantrel::HistoryAction>;
