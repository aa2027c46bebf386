/*
 * Drives two paged lists, movies and shows, and keeps each in audience order as pages arrive. An
 * action starts a load on one or both lists; the loader, or the admin use case in its absence,
 * supplies the page. An observer on each list's items notes where new rows were appended, and the
 * page hook then uses that position once to merge the new rows if needed. The observer must
 * therefore have run before the hook for a merge to happen.
 */
#include "client/presentation/admin/console/AdminAnalyticsContentViewModel.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/people/AdminUITestMode.h"

#include <utility>

namespace Vantrel {
namespace {

// Shared by both lists so that they page and fail alike; only the prefix of the failure message
// differs.
AnalyticsPagedListRules catalogInsightsRules(std::string failurePrefix)
{
    AnalyticsPagedListRules rules;
    rules.failurePrefix = std::move(failurePrefix);
    rules.failureMemory = AnalyticsPagedListRules::FailureMemory::request;
    rules.resetClearing = AnalyticsPagedListRules::ResetClearing::emptyUnlessLoaded;
    rules.refreshIndicator = false;
    rules.furtherPageClearsError = true;
    rules.loadAheadNeedsFirstPage = true;
    rules.fixturesRaiseFlags = true;
    return rules;
}

} // namespace

template <class List>
void AdminAnalyticsContentViewModel::restoreAudienceOrder(List& list, std::optional<std::size_t>& appendedFrom)
{
    using Item = typename List::Item;
    // Takes the position and clears it in one step, so a later page cannot reuse an outdated
    // start.
    const std::optional<std::size_t> from = std::exchange(appendedFrom, std::nullopt);
    const std::vector<Item>& rows = list.items.get();
    // The listed rows and the page's rows are each in audience order: only a new row that
    // outranks the last listed one calls for a merge.
    if (!from || *from == 0 || *from >= rows.size() || !ranksBeforeInAudience(rows[*from], rows[*from - 1])) {
        return;
    }
    std::vector<Item> merged = rows;
    // With listed viewer counts 9, 7, 4 and new ones 6, 2, the start is 3 and the merge gives 9,
    // 7, 6, 4, 2. On a tie the row already listed stays first.
    std::inplace_merge(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(*from), merged.end(),
                       ranksBeforeInAudience<Item>);
    // The merge works on a copy because the list exposes its rows as const; the result goes back
    // through the list in one replacement.
    list.replaceItems(std::move(merged));
}

AdminAnalyticsContentViewModel::AdminAnalyticsContentViewModel(MoviesLoader moviesLoader, ShowsLoader showsLoader,
                                                               EnvironmentLookup environment)
    : environment_(std::move(environment)),
      movies(
          catalogInsightsRules("Failed to load admin analytics content movies: "), logger_(),
          [this, loader = std::move(moviesLoader)](std::int64_t page, std::int64_t per) {
              // An empty loader means the admin use case serves the page. The lambda uses this
              // object, so the lists must not outlive it.
              return loader ? loader(page, per) : adminUseCase_().fetchAnalyticsContentMovies(page, per);
          },
          MoviesList::Fixtures{
              [this] { return AdminUITestMode::isEnabled(environment_); },
              [this]() -> Architecture::Task<std::vector<AdminContentMovieListItem>> {
                  const VantrelNetwork::Date now = co_await clock_()->now();
                  co_return std::vector<AdminContentMovieListItem>{
                      AdminContentMovieListItem(*AccountCoding::parseUUID(uiTestMovieID), std::nullopt, 5, now, 120)};
              }},
          MoviesList::Hooks{[this](const AdminContentMovieListPage&) { restoreAudienceOrder(movies, moviesAppendedFrom_); }}),
      shows(
          catalogInsightsRules("Failed to load admin analytics content shows: "), logger_(),
          [this, loader = std::move(showsLoader)](std::int64_t page, std::int64_t per) {
              return loader ? loader(page, per) : adminUseCase_().fetchAnalyticsContentShows(page, per);
          },
          ShowsList::Fixtures{
              [this] { return AdminUITestMode::isEnabled(environment_); },
              [this]() -> Architecture::Task<std::vector<AdminContentShowListItem>> {
                  const VantrelNetwork::Date now = co_await clock_()->now();
                  co_return std::vector<AdminContentShowListItem>{
                      AdminContentShowListItem(*AccountCoding::parseUUID(uiTestShowID), std::nullopt, 3, now)};
              }},
          ShowsList::Hooks{[this](const AdminContentShowListPage&) { restoreAudienceOrder(shows, showsAppendedFrom_); }})
{
    // The subscriptions are members declared after the lists and the stored positions, so they are
    // destroyed before what their callbacks use.
    moviesAppends_ = movies.items.observe([this](const auto&) { moviesAppendedFrom_ = movies.items.appendedFrom(); });
    showsAppends_ = shows.items.observe([this](const auto&) { showsAppendedFrom_ = shows.items.appendedFrom(); });
}

Architecture::Task<AdminAnalyticsContentViewModel::SideEffect>
AdminAnalyticsContentViewModel::handleAction(AdminAnalyticsContentAction action)
{
    using Action = AdminAnalyticsContentAction;
    auto self = shared_from_this(); // alive while a page is awaited
    // Paging forwards the identifier of the current row and leaves it to the list to decide
    // whether another page is needed.
    if (const auto* next = std::get_if<Action::LoadMoviesNextPageIfNeeded>(&action.value)) {
        co_await movies.loadNextPageIfNeeded(next->currentItemID);
    } else if (const auto* nextShow = std::get_if<Action::LoadShowsNextPageIfNeeded>(&action.value)) {
        co_await shows.loadNextPageIfNeeded(nextShow->currentItemID);
    } else if (std::holds_alternative<Action::Load>(action.value)) {
        co_await movies.loadFirstPageIfNeeded();
        // Shows start only once the awaited movies call has finished, so the two lists do not load
        // in parallel here.
        co_await shows.loadFirstPageIfNeeded();
    } else if (std::holds_alternative<Action::Refresh>(action.value)) {
        co_await movies.load(1, true, false);
        co_await shows.load(1, true, false);
    } else if (std::holds_alternative<Action::RefreshMovies>(action.value)) {
        co_await movies.load(1, true, false);
    } else if (std::holds_alternative<Action::RefreshShows>(action.value)) {
        co_await shows.load(1, true, false);
    } else if (std::holds_alternative<Action::RetryMovies>(action.value)) {
        co_await movies.retry();
    } else if (std::holds_alternative<Action::RetryShows>(action.value)) {
        co_await shows.retry();
    }
    // Results and failures reach the page through the lists' own state, so no action yields a side
    // effect.
    co_return SideEffect::none();
}

} // namespace Vantrel

// Matches the extern template declaration in the header: other sources rely on this single
// instantiation, and removing it would leave them with unresolved symbols at link time.
template class Architecture::ViewModel<Vantrel::AdminAnalyticsContentViewModel, Vantrel::AdminAnalyticsContentAction>;
