/*
 * Waits out a pause and then searches for people by the current query, publishing the outcome
 * through observables. Each change of the text cancels the task in flight and raises a shared
 * search number; a text that isn't blank then spawns a coroutine on the main executor with its own
 * copies of what it needs. The coroutine sleeps, searches, returns to the model through a weak
 * pointer and compares its number with the current one before it publishes. Cancelling saves work,
 * while the number is what keeps an outdated answer from being shown.
 */
#include "client/presentation/recommendations/RecommendationPeopleSearchViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/text/TextPatterns.h"

#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;

/// What one search task needs, copied when it starts.
struct RecommendationPeopleSearchViewModel::SearchRun {
    // Compared with `currentSearchID_` after the awaits: a difference means a newer search or a
    // clear came in between.
    std::uint64_t searchID;
    std::string query;
    std::optional<std::string> locale;
    std::int64_t limit;
    Architecture::Duration delay;
    SearchUseCase searchUseCase;
    std::shared_ptr<Architecture::Clock> clock;
    std::shared_ptr<Architecture::Logger> logger;
};

RecommendationPeopleSearchViewModel::RecommendationPeopleSearchViewModel(std::optional<std::string> locale,
                                                                         std::int64_t limit,
                                                                         Architecture::Duration searchDelay,
                                                                         bool isUITestModeEnabled)
    : locale_(std::move(locale)), limit_(limit), searchDelay_(searchDelay), isUITestModeEnabled_(isUITestModeEnabled)
{
}

RecommendationPeopleSearchViewModel::~RecommendationPeopleSearchViewModel()
{
    // The task holds the model weakly and would outlive it; nobody is left to read its result.
    if (searchTask_) {
        searchTask_->cancel();
    }
}

std::string RecommendationPeopleSearchViewModel::trimmedQuery() const
{
    return std::string(TextPatterns::trimmingWhitespace(*query));
}

void RecommendationPeopleSearchViewModel::updateQuery(std::string text)
{
    Architecture::presentation::requireMainThread("RecommendationPeopleSearchViewModel", "updateQuery");
    query.set(std::move(text));
    performSearchIfNeeded();
}

void RecommendationPeopleSearchViewModel::clearQuery()
{
    Architecture::presentation::requireMainThread("RecommendationPeopleSearchViewModel", "clearQuery");
    query.set(std::string());
    // Without the new number, a search that already has its answer could resume later and fill the
    // emptied list again.
    invalidateCurrentSearch();
    clearResults();
}

void RecommendationPeopleSearchViewModel::invalidateCurrentSearch()
{
    if (searchTask_) {
        searchTask_->cancel();
        searchTask_.reset();
    }
    // Raised even when there was no task to cancel. A cancelled task may already hold its answer,
    // and then this number alone shuts it out.
    ++currentSearchID_;
}

void RecommendationPeopleSearchViewModel::clearResults()
{
    results.set({});
    errorMessage.set(std::nullopt);
    isSearching.set(false);
}

void RecommendationPeopleSearchViewModel::performSearchIfNeeded()
{
    invalidateCurrentSearch();
    if (trimmedQuery().empty()) {
        clearResults();
        return;
    }
    // The hits of the search before stay shown until this one ends.
    errorMessage.set(std::nullopt);
    isSearching.set(true);
    // The second step within one call: from 4, the invalidation makes 5 and this makes 6. Numbers
    // are compared for equality only, so the gap has no effect.
    const std::uint64_t searchID = ++currentSearchID_;
    // Answers within the same call, with neither the pause nor the use case, so no task is left to
    // cancel.
    if (isUITestModeEnabled_) {
        results.set({uiTestPerson()});
        errorMessage.set(std::nullopt);
        isSearching.set(false);
        return;
    }
    // The query goes as typed: the use case trims it.
    searchTask_ = Architecture::spawn(runSearch(weak_from_this(), SearchRun{searchID, *query, locale_, limit_,
                                                                            searchDelay_, searchUseCase_(), clock_(),
                                                                            logger_()}),
                                      &Architecture::mainExecutor());
}

Task<void> RecommendationPeopleSearchViewModel::runSearch(std::weak_ptr<RecommendationPeopleSearchViewModel> weak,
                                                          SearchRun run)
{
    std::optional<SearchResponse> response;
    std::exception_ptr failure;
    try {
        // The pause sits inside the `try`, so a keystroke that cancels it takes the same path as
        // one that cancels the request.
        co_await run.clock->sleep(run.delay);
        response = co_await run.searchUseCase.search(run.query, run.locale, run.limit, {SearchMediaType::person});
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<std::string> description;
    if (Architecture::isCancellation(failure)) {
        run.logger->info([] { return std::string("Recommendation people search cancelled"); });
    } else if (failure) {
        description = Architecture::AppError(failure).description();
        run.logger->error([&] { return "Recommendation people search failed: " + *description; });
    }
    // Locked only after the last await, so a sleeping or waiting search doesn't keep the model
    // alive.
    const std::shared_ptr<RecommendationPeopleSearchViewModel> model = weak.lock();
    if (!model || model->currentSearchID_ != run.searchID) {
        co_return; // superseded: nothing of it is shown
    }
    if (response) {
        model->results.set(std::move(response->people));
        model->errorMessage.set(std::nullopt);
    } else if (description) {
        // A failure also removes the older hits, which stayed visible while the search ran.
        model->results.set({});
        model->errorMessage.set(std::move(description));
    }
    model->isSearching.set(false);
    // This is the task's own handle: the number matched above, so no newer search has put its
    // handle here.
    model->searchTask_.reset();
}

SearchResult RecommendationPeopleSearchViewModel::uiTestPerson()
{
    return SearchResult(std::nullopt, SearchMediaType::person, uiTestPersonTMDBID, "UI Test Person", "Cast",
                        "Fixture person result used for recommendation preference UI tests.",
                        "/person-" + std::to_string(uiTestPersonTMDBID) + ".jpg", std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}, {});
}

} // namespace Vantrel
