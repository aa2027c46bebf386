// The home model's versioned bootstrap: the durable snapshot first, then the primary wave and
// the two concurrent secondary waves, each section applied by its state and freshness.

#include "client/presentation/home/HomeViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/presentation/LocalizedStringResource.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/text/LocalizedText.h"

#include <algorithm>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;
using SectionID = HomeBootstrapSectionID;

namespace {

/// What one secondary request brought back: the sections it asked for, and its response or
/// its failure.
struct HomeSecondaryWaveAnswer {
    std::set<SectionID> sections;
    // Exactly one of `response` and `error` is set once the request has ended, so a reader that
    // finds no response may use `error` without a null check.
    std::optional<HomeBootstrapResponse> response;
    std::exception_ptr error;
};

/// Every secondary request asks for this many items, whatever the recent page size.
constexpr std::int64_t homeSecondaryWaveLimit = 20;

// Turns every failure of the request into data, so the loop that collects the answers sees a
// failed request as an ordinary answer and can still handle the other one. The parameters are
// taken by value because the coroutine outlives the call expression that creates it, and its frame
// must own them.
Task<HomeSecondaryWaveAnswer> fetchHomeSecondaryWave(PlaybackUseCase useCase,
                                                                 std::set<SectionID> sections,
                                                                 std::optional<std::string> locale,
                                                                 bool forceRevalidation)
{
    HomeSecondaryWaveAnswer answer;
    // Copied before the set is moved into the request below; the caller later checks the response
    // against the sections that were asked for.
    answer.sections = sections;
    try {
        answer.response = co_await useCase.fetchHomeSections(std::move(sections), std::move(locale),
                                                             homeSecondaryWaveLimit, forceRevalidation);
    } catch (...) {
        answer.error = std::current_exception();
    }
    co_return answer;
}

/// True for the versioned contract's "unsupported" failure.
bool isUnsupportedHomeContract(const std::exception_ptr& error)
{
    // Rethrowing is how the type behind an exception pointer is examined. The pointer must not be
    // null; the caller asks only when the primary request left no response, and then its handler
    // has stored the failure.
    try {
        std::rethrow_exception(error);
    } catch (const VersionedPersonalizationContractError& contractError) {
        return contractError.isUnsupported();
    } catch (...) {
        return false;
    }
}

template <class Value>
bool homeSectionNeedsRetry(const std::optional<HomeBootstrapSection<Value>>& section)
{
    // A section the response left out counts as needing a retry. One with an error counts only if
    // that error is retryable, and it then counts even when it also carries a value.
    return !section || (section->error && section->error->retryable);
}

std::string homeUnavailableText(const char* english)
{
    return LocalizedText::resolved(Architecture::LocalizedStringResource(english));
}

} // namespace

// Returns false only when the contract is unsupported, which is the caller's cue to load the rows
// one by one. Other failures still return true: they are reported through
// `homeBootstrapNeedsRetry_`, the log and, in some cases, `errorMessage`.
Task<bool> HomeViewModel::loadVersionedHomeData(bool forceRevalidation)
{
    const PlaybackUseCase& playback = playbackUseCase_();
    SharedHomeBootstrapResponse snapshot;
    try {
        snapshot = co_await playback.cachedHomeSnapshot(locale_);
    } catch (...) {
        // Never fails; without a snapshot the requests run as usual.
    }
    if (snapshot) {
        co_await applyHomeResponse(*snapshot, true);
    }

    bool needsRetry = false;
    std::exception_ptr firstFailure;
    const std::set<SectionID> primarySections{SectionID::trendingMovies, SectionID::continueWatching,
                                              SectionID::recentMovies};
    std::optional<HomeBootstrapResponse> primary;
    std::exception_ptr primaryFailure;
    try {
        // Asks for the larger of the two limits: a recent page size of 50 asks for 50 items, a
        // page size of 10 still asks for 20.
        primary = co_await playback.fetchHomeSections(primarySections, locale_,
                                                      std::max(recentPageSize_, homeSecondaryWaveLimit),
                                                      forceRevalidation);
    } catch (...) {
        primaryFailure = std::current_exception();
    }
    if (primary) {
        // Applied even when this run was cancelled meanwhile.
        co_await applyHomeResponse(*primary, false);
        needsRetry = homeResponseNeedsRetry(*primary, primarySections);
    } else if (isUnsupportedHomeContract(primaryFailure)) {
        // Sections already applied from the snapshot stay in place, and no error is shown, since
        // the fallback takes over.
        homeBootstrapNeedsRetry_ = false;
        co_return false;
    } else if (Architecture::isCancellation(primaryFailure)) {
        // A cancelled run stops before the secondary requests. It returns true so that the
        // cancellation doesn't start the fallback, and leaves the retry flag set because the
        // primary sections never arrived.
        homeBootstrapNeedsRetry_ = true;
        co_return true;
    } else {
        // Any other failure doesn't end the run: the secondary requests ask for different sections
        // and may still succeed.
        needsRetry = true;
        firstFailure = primaryFailure;
        const std::string description = AppError(primaryFailure).description();
        logger_()->error([&] { return "Primary Home bootstrap wave unavailable: " + description; });
    }

    std::size_t secondaryResponses = 0;
    Architecture::TaskGroup<HomeSecondaryWaveAnswer> group;
    // Both requests are added before the first answer is awaited, which is what lets them overlap.
    // Their section sets are disjoint, so the order in which they finish doesn't change which row
    // gets what.
    group.addTask(fetchHomeSecondaryWave(playback, {SectionID::movieWatchlist, SectionID::showWatchlist}, locale_,
                                         forceRevalidation),
                  &Architecture::mainExecutor());
    group.addTask(fetchHomeSecondaryWave(playback, {SectionID::recommendedMovies, SectionID::recommendedShows},
                                         locale_, forceRevalidation),
                  &Architecture::mainExecutor());
    // In the order they finish.
    while (std::optional<HomeSecondaryWaveAnswer> answer = co_await group.next()) {
        if (answer->response) {
            ++secondaryResponses;
            co_await applyHomeResponse(*answer->response, false);
            // Once set, the flag stays set for the rest of the run; a later complete answer can't
            // clear what an earlier one left open.
            if (!needsRetry) {
                needsRetry = homeResponseNeedsRetry(*answer->response, answer->sections);
            }
        } else if (Architecture::isCancellation(answer->error)) {
            // Unlike a real failure, a cancellation isn't kept in `firstFailure`, so it asks for a
            // retry without ever causing an error message.
            needsRetry = true;
        } else {
            needsRetry = true;
            // The earliest failure wins. If the primary request failed, its error is the one
            // shown, even when a secondary request fails too.
            if (!firstFailure) {
                firstFailure = answer->error;
            }
            const std::string description = AppError(answer->error).description();
            logger_()->error([&] { return "Secondary Home bootstrap wave unavailable: " + description; });
        }
    }
    homeBootstrapNeedsRetry_ = needsRetry;
    // A partial failure stays silent when there is something to show. If the primary request fails
    // and one secondary request answers, `needsInitialLoad()` alone decides; if both secondary
    // requests fail, the message is set even with rows on screen.
    if (firstFailure && (needsInitialLoad() || secondaryResponses == 0)) {
        errorMessage.set(AppError(firstFailure).description());
    }
    co_return true;
}

// Applies one section in a fixed order: freshness check, state, then value. Both early returns
// leave the row and its recorded state as they were, so a response that carries only some sections
// never clears the others.
template <class Value, class Install>
void HomeViewModel::applySection(const std::optional<HomeBootstrapSection<Value>>& section, SectionID id,
                                 bool isDurableSnapshot, Architecture::Date now, Install install)
{
    if (!section) {
        return;
    }
    HomeBootstrapSectionState state = section->state;
    // A time equal to a bound has not passed it.
    if (section->freshness && now > section->freshness->freshUntil) {
        // With `freshUntil` at 10:00 and `staleUntil` at 11:00, a section keeps its own state at
        // 10:00 and becomes stale at 10:30. At 11:30 a snapshot section is skipped, while one from
        // a live response is still applied as stale. A section without freshness is never aged.
        if (isDurableSnapshot && now > section->freshness->staleUntil) {
            return; // a stored section past its last showable instant
        }
        state = HomeBootstrapSectionState::stale;
    }
    // Recorded before the value is looked at, so a section that failed without a value still
    // reports its state.
    homeSectionStates.modify([&](SectionStates& states) { states[id] = state; });
    // A value takes precedence over an error in the same section. Without a value the row keeps
    // its items; only the two recommendation rows also get a message of their own.
    if (section->value) {
        install(*section->value);
    } else if (id == SectionID::recommendedMovies) {
        recommendedMoviesErrorMessage.set(homeUnavailableText("Recommended movies are temporarily unavailable."));
    } else if (id == SectionID::recommendedShows) {
        recommendedShowsErrorMessage.set(homeUnavailableText("Recommended shows are temporarily unavailable."));
    }
}

// Serves the snapshot and all live responses alike. `response` is held by reference across several
// suspensions, so the caller must keep it alive until this task ends; `loadVersionedHomeData` does
// so by holding it in its own frame.
Task<void> HomeViewModel::applyHomeResponse(const HomeBootstrapResponse& response, bool isDurableSnapshot)
{
    const HomeBootstrapSections& sections = response.sections;
    Architecture::Clock& clock = *clock_();
    // The time is read anew for each section, and each read may suspend. Observers can therefore
    // see some rows updated before others.
    applySection(sections.trendingMovies, SectionID::trendingMovies, isDurableSnapshot, co_await clock.now(),
                 [this](const MovieListPage& page) { trendingMovies.set(itemsWithID(page.items)); });
    applySection(sections.continueWatching, SectionID::continueWatching, isDurableSnapshot, co_await clock.now(),
                 [this](const std::vector<UnifiedContinueWatchingItem>& items) { continueWatching.set(items); });
    applySection(sections.recentMovies, SectionID::recentMovies, isDurableSnapshot, co_await clock.now(),
                 [this](const MovieListPage& page) { installRecentMoviesPage(page); });
    applySection(sections.movieWatchlist, SectionID::movieWatchlist, isDurableSnapshot, co_await clock.now(),
                 [this](const UserCollectionPage<WatchlistItem>& page) { watchlist.set(page.items); });
    applySection(sections.showWatchlist, SectionID::showWatchlist, isDurableSnapshot, co_await clock.now(),
                 [this](const UserCollectionPage<ShowWatchlistItem>& page) { showWatchlist.set(page.items); });
    applySection(sections.recommendedMovies, SectionID::recommendedMovies, isDurableSnapshot, co_await clock.now(),
                 [this](const MovieRecommendationResponse& value) {
                     // The filter keeps dismissed titles out, which matters when a stored or late
                     // response still lists a title the user has already turned down.
                     recommendedMoviesErrorMessage.set(std::nullopt);
                     recommendedMovies.set(filterRecommendedMovies(value.items));
                 });
    applySection(sections.recommendedShows, SectionID::recommendedShows, isDurableSnapshot, co_await clock.now(),
                 [this](const ShowRecommendationResponse& value) {
                     recommendedShowsErrorMessage.set(std::nullopt);
                     recommendedShows.set(filterRecommendedShows(value.items));
                 });
}

void HomeViewModel::installRecentMoviesPage(const MovieListPage& page)
{
    // A page request still running is stale from here on.
    ++recentMoviesRequestID_;
    recentMovies.set(page.items);
    // Holds the next page to ask for, not the one shown. Page 1 of 3 gives 2, and 3 >= 2 means
    // more pages; page 3 of 3 gives 4, and 3 >= 4 is false. An empty list with a page count of 0
    // also ends paging.
    recentMoviesCurrentPage_ = page.metadata.page + 1;
    recentMoviesHasMorePages_ = page.metadata.pageCount >= recentMoviesCurrentPage_;
    // The promised page belonged to the list just replaced.
    recentMoviesPrefetchPage_.reset();
}

// Looks only at the sections that were asked for. Each request covers a part of the home, so
// checking all seven would count the deliberately absent ones as missing.
bool HomeViewModel::homeResponseNeedsRetry(const HomeBootstrapResponse& response,
                                           const std::set<SectionID>& requestedSections)
{
    const HomeBootstrapSections& sections = response.sections;
    return std::any_of(requestedSections.begin(), requestedSections.end(), [&](SectionID id) {
        switch (id) {
        case SectionID::trendingMovies:
            return homeSectionNeedsRetry(sections.trendingMovies);
        case SectionID::continueWatching:
            return homeSectionNeedsRetry(sections.continueWatching);
        case SectionID::recentMovies:
            return homeSectionNeedsRetry(sections.recentMovies);
        case SectionID::movieWatchlist:
            return homeSectionNeedsRetry(sections.movieWatchlist);
        case SectionID::showWatchlist:
            return homeSectionNeedsRetry(sections.showWatchlist);
        case SectionID::recommendedMovies:
            return homeSectionNeedsRetry(sections.recommendedMovies);
        case SectionID::recommendedShows:
            return homeSectionNeedsRetry(sections.recommendedShows);
        }
        // Reached only for a value outside the enumerators above; it counts as unanswered.
        return true;
    });
}

} // namespace Vantrel
