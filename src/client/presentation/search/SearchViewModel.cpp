/*
 * Runs the search screen: it turns edits, filter changes and submits into catalog searches or
 * recommendation queries and publishes their results. Catalog edits pass through a debounce, then
 * two parallel lookups; recommendation queries start only on request. Both modes share one task
 * slot and one search number, so a new search replaces the running one, and an answer whose number
 * is no longer current is dropped. Signatures of the active and the completed search keep an
 * identical one from being sent twice. Feedback tasks run beside the searches, tied to a context
 * generation instead. Tasks hold the model weakly and resume on the main executor.
 */
#include "client/presentation/search/SearchViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/presentation/ProgrammingError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <boost/uuid/random_generator.hpp>

#include <algorithm>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;
using Architecture::TaskHandle;

namespace {

// Positions must follow the declaration order of SearchMode, because the conversions below cast
// between an enum value and its index here. The same holds for the filters and SearchFilter.
constexpr std::array<std::string_view, 2> searchModeRawValues{"catalog", "recommendations"};
constexpr std::array<std::string_view, 3> searchFilterRawValues{"all", "movies", "shows"};

// Gives null once the model is gone. The cast is unchecked, so the weak pointer has to come from a
// SearchViewModel, as it does where this file passes weak_from_this().
std::shared_ptr<SearchViewModel> lockedSearchModel(const std::weak_ptr<Architecture::ViewModelObject>& weak)
{
    return std::static_pointer_cast<SearchViewModel>(weak.lock());
}

/// One lookup's outcome, kept until both lookups of a catalog search are in.
template <class T>
struct SearchLookupOutcome {
    // A finished lookup sets exactly one of the two. If both are unset, the lookup never ran to
    // its end, which runCatalogSearch treats as a cancellation.
    std::optional<T> value;
    std::exception_ptr failure;
};

// Stores a thrown error instead of letting it escape into the task group, so that one lookup's
// failure does not by itself decide the other's fate. The outcome is written through a reference
// and must outlive this task.
template <class T>
Task<void> collectSearchLookup(Task<T> operation, SearchLookupOutcome<T>& outcome)
{
    try {
        outcome.value = co_await std::move(operation);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
}

} // namespace

std::string_view rawValue(SearchMode mode) noexcept { return searchModeRawValues[static_cast<std::size_t>(mode)]; }

// The match is exact, including case: "recommendations" is found at index 1 and becomes the enum
// value 1, while "Recommendations" or an empty string gives none.
std::optional<SearchMode> searchModeFromRawValue(std::string_view raw) noexcept
{
    for (std::size_t index = 0; index < searchModeRawValues.size(); ++index) {
        if (searchModeRawValues[index] == raw) {
            return static_cast<SearchMode>(index);
        }
    }
    return std::nullopt;
}

std::string_view rawValue(SearchFilter filter) noexcept
{
    return searchFilterRawValues[static_cast<std::size_t>(filter)];
}

std::optional<SearchFilter> searchFilterFromRawValue(std::string_view raw) noexcept
{
    for (std::size_t index = 0; index < searchFilterRawValues.size(); ++index) {
        if (searchFilterRawValues[index] == raw) {
            return static_cast<SearchFilter>(index);
        }
    }
    return std::nullopt;
}

// The switch handles `all` by leaving it, so the return after it serves that case and also gives a
// result for a value outside the enumerators. The filter conversions below are built the same way.
std::string title(SearchFilter filter)
{
    switch (filter) {
    case SearchFilter::movies:
        return LocalizedText::resolved("Movies");
    case SearchFilter::shows:
        return LocalizedText::resolved("Shows");
    case SearchFilter::all:
        break;
    }
    return LocalizedText::resolved("All");
}

std::vector<SearchMediaType> searchMediaTypes(SearchFilter filter)
{
    switch (filter) {
    case SearchFilter::movies:
        return {SearchMediaType::movie};
    case SearchFilter::shows:
        return {SearchMediaType::show};
    case SearchFilter::all:
        break;
    }
    // Without a filter the library lookup also covers people. The two narrower filters leave them
    // out, so personResults gets nothing from such a search unless the server adds some.
    return {SearchMediaType::movie, SearchMediaType::show, SearchMediaType::person};
}

std::vector<MediaRequestMediaType> tmdbMediaTypes(SearchFilter filter)
{
    switch (filter) {
    case SearchFilter::movies:
        return {MediaRequestMediaType::movie};
    case SearchFilter::shows:
        return {MediaRequestMediaType::show};
    case SearchFilter::all:
        break;
    }
    return {MediaRequestMediaType::movie, MediaRequestMediaType::show};
}

RecommendationQueryMediaPreference recommendationMediaPreference(SearchFilter filter) noexcept
{
    switch (filter) {
    case SearchFilter::movies:
        return RecommendationQueryMediaPreference::movie;
    case SearchFilter::shows:
        return RecommendationQueryMediaPreference::show;
    case SearchFilter::all:
        break;
    }
    return RecommendationQueryMediaPreference::mixed;
}

/// Both lookups of one catalog search.
struct SearchViewModel::CatalogAnswer {
    SearchLookupOutcome<SearchResponse> catalog;
    // Optional for the outcome: without a value the search still succeeds with library results
    // only, whereas a failure in `catalog` fails the whole search.
    SearchLookupOutcome<MediaRequestDiscoveryResponse> discovery;
};

SearchViewModel::SearchViewModel(std::optional<std::string> locale, std::int64_t limit, SearchMode initialMode,
                                 std::chrono::nanoseconds catalogSearchDebounce,
                                 std::int64_t minimumCatalogQueryLength)
    : mode(initialMode), locale_(std::move(locale)), limit_(limit), catalogSearchDebounce_(catalogSearchDebounce),
      minimumCatalogQueryLength_(minimumCatalogQueryLength)
{
    // A limit below 1 is reported as a caller's mistake, since the same number goes to the
    // lookups, to the recommendation request and to the trimming of the results.
    if (limit_ < 1) {
        Architecture::presentation::programmingError("SearchViewModel: the limit must be at least 1");
    }
}

// The tasks hold only weak pointers, so they do not keep the model alive and may still be running
// here. Cancelling stops work whose answer would find no model to go to.
SearchViewModel::~SearchViewModel()
{
    if (catalogDebounceTask_) {
        catalogDebounceTask_->cancel();
    }
    if (currentTask_) {
        currentTask_->cancel();
    }
    for (const auto& [key, task] : feedbackTasks_) {
        task.cancel();
    }
}

// MARK: - Derived values

std::string SearchViewModel::normalizedSearchText(std::string_view text)
{
    return TextPatterns::caseAndDiacriticFolded(TextPatterns::trimmingWhitespace(text));
}

// Caches the forms derived from the query, keyed by its exact text, because one action asks for
// them several times. The returned reference points into the cache: the first call after a query
// change overwrites what it refers to.
const SearchViewModel::QueryForms& SearchViewModel::queryForms() const
{
    if (!queryForms_ || queryForms_->text != *query) {
        QueryForms forms;
        forms.text = *query;
        forms.trimmed = std::string(TextPatterns::trimmingWhitespace(forms.text));
        // Folding starts from the trimmed text, so " Amélie " is kept as "Amélie" for sending and
        // as "amelie" for comparing and counting.
        forms.normalized = TextPatterns::caseAndDiacriticFolded(forms.trimmed);
        forms.normalizedCharacters = TextPatterns::characterCount(forms.normalized);
        queryForms_ = std::move(forms);
    }
    return *queryForms_;
}

const std::string& SearchViewModel::normalizedQuery() const { return queryForms().normalized; }

std::string SearchViewModel::trimmedQuery() const { return queryForms().trimmed; }

// The rule depends on the mode: recommendations accept text that is not blank, the catalog wants a
// minimum number of characters after trimming and folding. With a minimum of 2, " a " counts as 1
// character and is refused for the catalog but accepted for recommendations.
bool SearchViewModel::canSearch() const
{
    const QueryForms& forms = queryForms();
    if (*mode == SearchMode::recommendations) {
        return !forms.normalized.empty();
    }
    return static_cast<std::int64_t>(forms.normalizedCharacters) >= minimumCatalogQueryLength_;
}

// Each mode keeps its own flag, message and results; this accessor and the similar ones below pick
// those of the current mode.
bool SearchViewModel::isSearching() const
{
    return *mode == SearchMode::recommendations ? *isRecommendationSearching : *isCatalogSearching;
}

bool SearchViewModel::canClearQuery() const { return !queryForms().trimmed.empty(); }

std::optional<std::string> SearchViewModel::errorMessage() const
{
    return *mode == SearchMode::recommendations ? *recommendationErrorMessage : *catalogErrorMessage;
}

bool SearchViewModel::hasNoCatalogResults() const
{
    return movieResults->empty() && showResults->empty() && personResults->empty() && tmdbMovieResults->empty() &&
           tmdbShowResults->empty();
}

bool SearchViewModel::hasNoResults() const
{
    return *mode == SearchMode::recommendations ? recommendationResults->empty() : hasNoCatalogResults();
}

// Holds what distinguishes one recommendation query from another. An input added to the request
// has to be added here too, or a change of it alone would be taken for a repeat and not be sent.
SearchViewModel::RecommendationSearchSignature SearchViewModel::recommendationSearchSignature() const
{
    return {normalizedQuery(), *filter, locale_, *recommendationAllowRewatch, *recommendationIncludeWatchlist};
}

bool SearchViewModel::shouldShowEmptyState() const
{
    if (!canSearch() || isSearching() || errorMessage() || !hasNoResults()) {
        return false;
    }
    if (*mode == SearchMode::catalog) {
        return true;
    }
    // Changing the text or an option does not start a recommendation query, so an empty list alone
    // proves nothing. The empty state needs a completed query with exactly the current inputs;
    // after toggling rewatch, for example, it disappears until that variant has been answered.
    return completedRecommendationSearchSignature_ == recommendationSearchSignature();
}

// MARK: - Actions

Task<SearchViewModel::SideEffect> SearchViewModel::handleAction(SearchAction action)
{
    using Policy = Architecture::NavigationEventQueuePolicy;
    std::visit(
        [this](auto& payload) {
            using Case = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Case, SearchAction::SetMode>) {
                setMode(payload.mode);
            } else if constexpr (std::is_same_v<Case, SearchAction::SetFilter>) {
                setFilter(payload.filter);
            } else if constexpr (std::is_same_v<Case, SearchAction::UpdateQuery>) {
                updateQuery(std::move(payload.text));
            } else if constexpr (std::is_same_v<Case, SearchAction::SetRecommendationAllowRewatch>) {
                // Only the message is cleared; the results shown stay. The option is part of the
                // signature, so the next submit with the new value is not mistaken for a repeat.
                recommendationAllowRewatch.set(payload.value);
                recommendationErrorMessage.set(std::nullopt);
            } else if constexpr (std::is_same_v<Case, SearchAction::SetRecommendationIncludeWatchlist>) {
                recommendationIncludeWatchlist.set(payload.value);
                recommendationErrorMessage.set(std::nullopt);
            } else if constexpr (std::is_same_v<Case, SearchAction::SendRecommendationFeedback>) {
                submitRecommendationFeedback(std::move(payload.itemID), payload.mediaType, payload.resourceID,
                                             payload.feedback);
            } else if constexpr (std::is_same_v<Case, SearchAction::MovieSelected>) {
                navigate(SearchRoute{SearchRoute::Movie{payload.id}}, Policy::dropIfRouteMatchesTail);
            } else if constexpr (std::is_same_v<Case, SearchAction::ShowSelected>) {
                navigate(SearchRoute{SearchRoute::Show{payload.id}}, Policy::dropIfRouteMatchesTail);
            } else if constexpr (std::is_same_v<Case, SearchAction::PersonSelected>) {
                navigate(SearchRoute{SearchRoute::Person{payload.id}}, Policy::dropIfRouteMatchesTail);
            } else if constexpr (std::is_same_v<Case, SearchAction::TMDBMovieSelected>) {
                navigate(SearchRoute{SearchRoute::TMDBMovie{payload.id}}, Policy::dropIfRouteMatchesTail);
            } else if constexpr (std::is_same_v<Case, SearchAction::TMDBShowSelected>) {
                navigate(SearchRoute{SearchRoute::TMDBShow{payload.id}}, Policy::dropIfRouteMatchesTail);
            } else if constexpr (std::is_same_v<Case, SearchAction::Search>) {
                if (*mode == SearchMode::recommendations) {
                    performRecommendationQuery();
                } else {
                    // A submit may ask the library for more entries than a typed search does, see
                    // performCatalogSearch.
                    performCatalogSearch(CatalogSearchTrigger::submitted);
                }
            } else if constexpr (std::is_same_v<Case, SearchAction::SubmitRecommendationQuery>) {
                performRecommendationQuery();
            } else if constexpr (std::is_same_v<Case, SearchAction::Clear>) {
                clearAllResults();
            } else if constexpr (std::is_same_v<Case, SearchAction::Disappear>) {
                // A stopped search ends nothing of its own (it is stale), so its spinner stops here.
                clearCurrentSearchTask();
                resetSearchingFlags();
            }
        },
        action.value);
    co_return SideEffect::none();
}

// Stops the running search but keeps the results of both modes, so switching back shows the
// earlier list again.
void SearchViewModel::setMode(SearchMode newMode)
{
    if (newMode == *mode) {
        return;
    }
    clearCurrentSearchTask();
    resetSearchingFlags();
    catalogErrorMessage.set(std::nullopt);
    recommendationErrorMessage.set(std::nullopt);
    // Has to come before the check below, because canSearch() applies the rule of the mode now
    // set.
    mode.set(newMode);
    // Searches only when there is nothing to show. Text changed while in recommendations mode has
    // emptied the catalog lists in updateQuery, so that case leads to a new search here.
    if (newMode == SearchMode::catalog && canSearch() && hasNoCatalogResults()) {
        scheduleCatalogSearch();
    }
}

void SearchViewModel::setFilter(SearchFilter newFilter)
{
    if (newFilter == *filter) {
        return;
    }
    filter.set(newFilter);
    if (*mode == SearchMode::recommendations) {
        clearRecommendationResults();
    } else if (canSearch()) {
        // A filter change skips the debounce and searches at once. Clearing first removes results
        // that belong to the old filter and forgets the completed signature.
        clearCatalogResults();
        performCatalogSearch(CatalogSearchTrigger::automatic);
    } else {
        clearCatalogResults();
    }
}

void SearchViewModel::updateQuery(std::string text)
{
    // A copy is needed: normalizedQuery() returns a reference into the cache, which the next call
    // rewrites for the new text.
    const std::string previous = normalizedQuery();
    query.set(std::move(text));
    // The visible text is already updated, but a change of case, accents or outer spaces asks for
    // nothing new: "Dune" and "dune " both fold to "dune", so results and a running search are
    // left alone.
    if (normalizedQuery() == previous) {
        return;
    }
    // In this mode an edit only discards what belongs to the old text. The query is sent when the
    // user submits it.
    if (*mode == SearchMode::recommendations) {
        clearCurrentSearchTask();
        clearCatalogResults();
        clearRecommendationResults();
        return;
    }
    clearRecommendationResults();
    if (canSearch()) {
        scheduleCatalogSearch();
    } else {
        // The text has become too short. A search still running for the longer text must be
        // stopped and made stale, or its answer would fill the lists again.
        clearCurrentSearchTask();
        clearCatalogResults();
    }
}

// MARK: - Clearing and bookkeeping

void SearchViewModel::resetSearchingFlags()
{
    isCatalogSearching.set(false);
    isRecommendationSearching.set(false);
}

// Also forgets both signatures, so the same search can be sent again. `staysSearching` is true
// only when a debounced search is about to follow.
void SearchViewModel::clearCatalogResults(bool staysSearching)
{
    movieResults.set({});
    showResults.set({});
    personResults.set({});
    tmdbMovieResults.set({});
    tmdbShowResults.set({});
    catalogErrorMessage.set(std::nullopt);
    isCatalogSearching.set(staysSearching);
    activeCatalogSearchSignature_.reset();
    completedCatalogSearchSignature_.reset();
}

void SearchViewModel::clearRecommendationResults()
{
    recommendationResults.set({});
    interpretedIntent.set(std::nullopt);
    recommendationErrorMessage.set(std::nullopt);
    // Unlocks the items without stopping their feedback tasks. A task that ends later removes an
    // id that may already be gone, which does no harm.
    recommendationFeedbackInFlightIDs.assign({});
    isRecommendationSearching.set(false);
    activeRecommendationSearchSignature_.reset();
    completedRecommendationSearchSignature_.reset();
}

void SearchViewModel::clearAllResults()
{
    clearCurrentSearchTask();
    query.set(std::string());
    clearCatalogResults();
    clearRecommendationResults();
}

// Stops the pending wait and the running task but leaves the search number alone. Callers must
// raise it as well, since a task whose answer has already arrived can still resume after the
// cancel and is then held back only by the number.
void SearchViewModel::cancelCurrentSearch()
{
    if (catalogDebounceTask_) {
        catalogDebounceTask_->cancel();
        catalogDebounceTask_.reset();
    }
    if (currentTask_) {
        currentTask_->cancel();
        currentTask_.reset();
    }
    activeCatalogSearchSignature_.reset();
    activeRecommendationSearchSignature_.reset();
}

void SearchViewModel::clearCurrentSearchTask()
{
    cancelCurrentSearch();
    ++currentSearchID_;
}

std::uint64_t SearchViewModel::beginNewSearch() { return ++currentSearchID_; }

// Two counters protect the new context: the generation raised here rejects late feedback, and
// clearAllResults raises the search number, which rejects late searches and debounces. Mode,
// filter and options return to their starting choices, as they belong to the previous context too.
void SearchViewModel::invalidateContext()
{
    ++contextGeneration_;
    for (const auto& [key, task] : feedbackTasks_) {
        task.cancel();
    }
    feedbackTasks_.clear();
    clearAllResults();
    mode.set(SearchMode::catalog);
    filter.set(SearchFilter::all);
    recommendationIncludeWatchlist.set(false);
    recommendationAllowRewatch.set(true);
}

// MARK: - Catalog search

void SearchViewModel::scheduleCatalogSearch()
{
    clearCurrentSearchTask();
    // A wait that follows keeps the searching flag up from the edit on: while typing it stays
    // set from one keystroke to the next instead of dropping and rising again with each.
    const bool waits = canSearch() && catalogSearchDebounce_ > std::chrono::nanoseconds::zero();
    clearCatalogResults(waits);
    if (!canSearch()) {
        return;
    }
    if (!waits) {
        performCatalogSearch(CatalogSearchTrigger::automatic);
        return;
    }
    // The search number is read after clearCurrentSearchTask has raised it, so this wait is the
    // current one until the next edit, submit or clear.
    catalogDebounceTask_ = Architecture::spawn(
        waitOutDebounce(weak_from_this(), currentSearchID_, clock_(), catalogSearchDebounce_),
        &Architecture::mainExecutor());
}

Task<void> SearchViewModel::waitOutDebounce(std::weak_ptr<ViewModelObject> weak, std::uint64_t searchID,
                                            std::shared_ptr<Architecture::Clock> clock,
                                            std::chrono::nanoseconds debounce)
{
    // A cancelled sleep ends by throwing; there is nothing to report, so the wait simply stops.
    try {
        co_await clock->sleep(debounce);
    } catch (...) {
        co_return;
    }
    const std::shared_ptr<SearchViewModel> model = lockedSearchModel(weak);
    // The number covers a wait that had already run out when it was replaced, where the cancel
    // came too late to interrupt the sleep.
    if (!model || model->currentSearchID_ != searchID || Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    // Give up the handle first: performCatalogSearch cancels the task it finds there, which would
    // be this very one.
    model->catalogDebounceTask_.reset();
    model->performCatalogSearch(CatalogSearchTrigger::automatic);
}

void SearchViewModel::performCatalogSearch(CatalogSearchTrigger trigger)
{
    if (!canSearch()) {
        clearCatalogResults();
        return;
    }
    // The limit is part of the signature. If limit_ were 20 and the submitted limit 50, pressing
    // Enter after a typed search would count as a new search for 50; with limit_ at 50 or more
    // both ask for the same number, and the submit is ignored as a repeat.
    const std::int64_t localSearchLimit =
        trigger == CatalogSearchTrigger::automatic ? limit_ : std::max(limit_, submittedCatalogSearchLimit);
    CatalogSearchSignature signature{normalizedQuery(), *filter, locale_, localSearchLimit};
    if (catalogDebounceTask_) {
        catalogDebounceTask_->cancel();
        catalogDebounceTask_.reset();
    }
    // An identical running search goes on instead of starting over. A failed search clears its
    // active signature and is not recorded as completed, so submitting it again does retry it.
    if (signature == activeCatalogSearchSignature_ || signature == completedCatalogSearchSignature_) {
        return;
    }
    // Must precede the assignment of the active signature below, because it resets both active
    // signatures.
    cancelCurrentSearch();
    const std::uint64_t searchID = beginNewSearch();
    // The servers get the text as typed, without outer spaces; the folded form serves only
    // comparison.
    std::string trimmed = trimmedQuery();
    const RequestsUseCase& requests = requestsUseCase_();
    const bool allowsRequestDiscovery = requests.hasActiveUserSnapshot();
    activeCatalogSearchSignature_ = signature;
    // Results already shown stay in place until the answer replaces them.
    isCatalogSearching.set(true);
    catalogErrorMessage.set(std::nullopt);

    // Bundles everything the task needs, so it reads nothing from the model while the lookups run
    // and the model may go away meanwhile.
    CatalogSearchRun run{searchID,       std::move(signature), std::move(trimmed),        allowsRequestDiscovery,
                         searchUseCase_(), requests,           logger_(),                 limit_};
    currentTask_ = Architecture::spawn(runCatalogSearch(weak_from_this(), std::move(run)), &Architecture::mainExecutor());
}

Task<void> SearchViewModel::runCatalogSearch(std::weak_ptr<ViewModelObject> weak, CatalogSearchRun run)
{
    // Both lookups write into this by reference, so it lives outside the group, in this
    // coroutine's own frame.
    CatalogAnswer answer;
    std::exception_ptr groupFailure;
    try {
        co_await Architecture::withTaskGroup<void>([&](Architecture::TaskGroup<void>& group) -> Task<void> {
            Architecture::Executor* main = &Architecture::mainExecutor();
            const CatalogSearchSignature& signature = run.signature;
            group.addTask(collectSearchLookup(run.searchUseCase.search(run.trimmedQuery, signature.locale,
                                                                       signature.localSearchLimit,
                                                                       searchMediaTypes(signature.filter)),
                                              answer.catalog),
                          main);
            group.addTask(collectSearchLookup(discoverTMDBResults(run.trimmedQuery, signature.locale, run.limit,
                                                                  tmdbMediaTypes(signature.filter),
                                                                  run.allowsRequestDiscovery, run.requestsUseCase,
                                                                  run.logger),
                                              answer.discovery),
                          main);
            // Discovery never fails; a failed library lookup ends the search, so the discovery
            // still running is cancelled.
            while (co_await group.next()) {
                if (answer.catalog.failure) {
                    group.cancelAll();
                }
            }
        });
    } catch (...) {
        groupFailure = std::current_exception();
    }
    // An error of the group itself counts only if the library lookup has not recorded its own,
    // which is the more precise one.
    if (groupFailure && !answer.catalog.failure) {
        answer.catalog.failure = groupFailure;
    }
    // Turns an unfinished lookup into a cancellation. applyCatalogAnswer relies on this: without a
    // failure it dereferences the value unchecked.
    if (!answer.catalog.failure && !answer.catalog.value) {
        answer.catalog.failure = std::make_exception_ptr(Architecture::CancellationError());
    }

    if (answer.catalog.failure) {
        if (Architecture::isCancellation(answer.catalog.failure)) {
            run.logger->info("Search cancelled");
        } else {
            const std::string description = AppError(answer.catalog.failure).description();
            run.logger->error([&] { return "Search failed: " + description; });
        }
    }
    if (const std::shared_ptr<SearchViewModel> model = lockedSearchModel(weak)) {
        // Only the current search may touch the model. An outdated one would otherwise overwrite
        // newer results and drop the handle of the search that replaced it.
        if (model->currentSearchID_ == run.searchID) {
            model->applyCatalogAnswer(run, std::move(answer));
            model->currentTask_.reset();
        }
    }
}

void SearchViewModel::applyCatalogAnswer(const CatalogSearchRun& run, CatalogAnswer answer)
{
    if (answer.catalog.failure) {
        activeCatalogSearchSignature_.reset();
        // A cancellation keeps the lists and shows no message. Any other failure empties them, so
        // that old results do not stand beside the error.
        if (!Architecture::isCancellation(answer.catalog.failure)) {
            catalogErrorMessage.set(AppError(answer.catalog.failure).description());
            movieResults.set({});
            showResults.set({});
            personResults.set({});
            tmdbMovieResults.set({});
            tmdbShowResults.set({});
        }
        isCatalogSearching.set(false);
        return;
    }
    SearchResponse& found = *answer.catalog.value;
    const auto resultTitle = [](const SearchResult& result) -> const std::string& { return result.title; };
    const auto summaryTitle = [](const MediaRequestSummary& summary) -> const std::string& { return summary.title; };
    // Ranks by the text that was sent, not by the current query, which may have changed in case or
    // spacing since. limit_ applies here even when a submit asked the library for more.
    movieResults.set(prioritized(std::move(found.movies), resultTitle, run.trimmedQuery, limit_));
    showResults.set(prioritized(std::move(found.shows), resultTitle, run.trimmedQuery, limit_));
    personResults.set(prioritized(std::move(found.people), resultTitle, run.trimmedQuery, limit_));
    // Failed or missing discovery counts as an empty answer, so the library results still appear.
    MediaRequestDiscoveryResponse discovered =
        answer.discovery.value ? std::move(*answer.discovery.value) : MediaRequestDiscoveryResponse{};
    tmdbMovieResults.set(
        prioritized(filterRequestDiscoverResults(std::move(discovered.movies)), summaryTitle, run.trimmedQuery, limit_));
    tmdbShowResults.set(
        prioritized(filterRequestDiscoverResults(std::move(discovered.shows)), summaryTitle, run.trimmedQuery, limit_));
    activeCatalogSearchSignature_.reset();
    completedCatalogSearchSignature_ = run.signature;
    isCatalogSearching.set(false);
}

// Never lets a failure of the discovery request through: errors are logged and become an empty
// answer, cancellations become one silently. Without an active user no request is made at all.
Task<MediaRequestDiscoveryResponse>
SearchViewModel::discoverTMDBResults(std::string query, std::optional<std::string> locale, std::int64_t limit,
                                     std::vector<MediaRequestMediaType> types, bool allowsRequestDiscovery,
                                     RequestsUseCase requestsUseCase, std::shared_ptr<Architecture::Logger> logger)
{
    if (!allowsRequestDiscovery || types.empty()) {
        co_return MediaRequestDiscoveryResponse{};
    }
    std::exception_ptr failure;
    try {
        co_return co_await requestsUseCase.discover(std::move(query), 1, limit, std::move(locale), std::move(types));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!Architecture::isCancellation(failure)) {
        const std::string description = AppError(failure).description();
        logger->error([&] { return "TMDB discovery failed: " + description; });
    }
    co_return MediaRequestDiscoveryResponse{};
}

std::vector<MediaRequestSummary> SearchViewModel::filterRequestDiscoverResults(std::vector<MediaRequestSummary> summaries)
{
    // Titles that are available or linked to a library item are left to the library results. Of 20
    // summaries with 5 such titles, 15 remain; no further ones are fetched to fill the gap.
    std::erase_if(summaries, [](const MediaRequestSummary& summary) {
        return summary.isAvailable() || summary.libraryItemID.has_value();
    });
    return summaries;
}

// MARK: - Recommendations

void SearchViewModel::performRecommendationQuery()
{
    if (!canSearch()) {
        clearRecommendationResults();
        return;
    }
    RecommendationSearchSignature signature = recommendationSearchSignature();
    if (signature == activeRecommendationSearchSignature_ || signature == completedRecommendationSearchSignature_) {
        return;
    }
    // Shares the slot and the number with the catalog search, so starting a query also ends a
    // catalog search or debounce still under way. As there, it has to run before the active
    // signature is set.
    cancelCurrentSearch();
    const std::uint64_t searchID = beginNewSearch();
    activeRecommendationSearchSignature_ = signature;
    isRecommendationSearching.set(true);
    recommendationErrorMessage.set(std::nullopt);

    RecommendationQueryRequest request(trimmedQuery(), limit_, locale_, recommendationMediaPreference(*filter), true,
                                       *recommendationAllowRewatch, *recommendationIncludeWatchlist);
    currentTask_ = Architecture::spawn(runRecommendationQuery(weak_from_this(), searchID, std::move(signature),
                                                              std::move(request), recommendationsUseCase_(), logger_()),
                                       &Architecture::mainExecutor());
}

Task<void> SearchViewModel::runRecommendationQuery(std::weak_ptr<ViewModelObject> weak, std::uint64_t searchID,
                                                   RecommendationSearchSignature signature,
                                                   RecommendationQueryRequest request,
                                                   RecommendationsUseCase recommendations,
                                                   std::shared_ptr<Architecture::Logger> logger)
{
    std::optional<RecommendationQueryResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await recommendations.queryRecommendations(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    // Set only for a real failure. After a cancellation there is neither a response nor a
    // description, and the branches below then change no results.
    std::optional<std::string> description;
    if (failure) {
        if (Architecture::isCancellation(failure)) {
            logger->info("Recommendation search cancelled");
        } else {
            description = AppError(failure).description();
            logger->error([&] { return "Recommendation search failed: " + *description; });
        }
    }
    const std::shared_ptr<SearchViewModel> model = lockedSearchModel(weak);
    // A newer search now owns the task handle, the signatures and the spinner, so an outdated
    // answer leaves before touching them.
    if (!model || model->currentSearchID_ != searchID) {
        co_return;
    }
    model->currentTask_.reset();
    model->activeRecommendationSearchSignature_.reset();
    if (response) {
        model->recommendationResults.set(std::move(response->items));
        model->interpretedIntent.set(std::move(response->interpretedIntent));
        // Recorded only for an answered query. It makes a repeat submit do nothing and lets
        // shouldShowEmptyState tell "no matches" from "not asked yet".
        model->completedRecommendationSearchSignature_ = std::move(signature);
    } else if (description) {
        model->recommendationErrorMessage.set(std::move(description));
        model->recommendationResults.set({});
        model->interpretedIntent.set(std::nullopt);
    }
    model->isRecommendationSearching.set(false);
}

void SearchViewModel::submitRecommendationFeedback(std::string itemID, RecommendationMediaType mediaType,
                                                   boost::uuids::uuid resourceID, RecommendationFeedbackValue feedback)
{
    // Allows one feedback per item at a time; a second click while the first is being sent is
    // ignored.
    if (recommendationFeedbackInFlightIDs->contains(itemID)) {
        return;
    }
    std::set<std::string> inFlight = *recommendationFeedbackInFlightIDs;
    inFlight.insert(itemID);
    recommendationFeedbackInFlightIDs.assign(std::move(inFlight));
    recommendationErrorMessage.set(std::nullopt);
    // The task gets its own key rather than the item id, because clearing the results unlocks an
    // item while its first task still runs. A second task for that item must not replace the first
    // one's handle.
    static thread_local boost::uuids::random_generator makeKey;
    const boost::uuids::uuid key = makeKey();
    // Notes the generation at sending time, to be compared when the answer arrives. The id was
    // copied into the set above, so it can be moved now.
    FeedbackRun run{contextGeneration_, key, std::move(itemID), mediaType, resourceID, feedback,
                    recommendationsUseCase_(), logger_()};
    feedbackTasks_.insert_or_assign(
        key, Architecture::spawn(runRecommendationFeedback(weak_from_this(), std::move(run)), &Architecture::mainExecutor()));
}

Task<void> SearchViewModel::runRecommendationFeedback(std::weak_ptr<ViewModelObject> weak, FeedbackRun run)
{
    std::exception_ptr failure;
    try {
        if (run.mediaType == RecommendationMediaType::show) {
            co_await run.recommendationsUseCase.sendShowFeedback(run.resourceID, run.feedback);
        } else {
            co_await run.recommendationsUseCase.sendMovieFeedback(run.resourceID, run.feedback);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    const bool cancelled = Architecture::isCurrentTaskCancelled();
    if (failure && Architecture::isCancellation(failure)) {
        run.logger->info([&] { return "Recommendation feedback cancelled itemID=" + run.itemID; });
    }
    const std::shared_ptr<SearchViewModel> model = lockedSearchModel(weak);
    if (!model) {
        co_return;
    }
    // Feedback sent before invalidateContext must neither change the new context's results nor
    // show an error there.
    const bool isCurrent = model->contextGeneration_ == run.generation;
    if (isCurrent) {
        if (!failure) {
            if (!cancelled) {
                model->applyRecommendationFeedbackSuccess(run.itemID, run.feedback);
            }
        } else if (Architecture::isCancellation(failure)) {
            model->removeFeedbackInFlight(run.itemID);
        } else {
            const std::string description = AppError(failure).description();
            run.logger->error([&] { return "Recommendation feedback failed: " + description; });
            // Unlocks the item so the user can try again; the item itself stays in the list.
            model->removeFeedbackInFlight(run.itemID);
            model->recommendationErrorMessage.set(description);
        }
    }
    // Done for outdated feedback too. invalidateContext has then already emptied the map, and the
    // erase finds nothing.
    model->feedbackTasks_.erase(run.key);
}

void SearchViewModel::removeFeedbackInFlight(const std::string& itemID)
{
    std::set<std::string> inFlight = *recommendationFeedbackInFlightIDs;
    inFlight.erase(itemID);
    recommendationFeedbackInFlightIDs.assign(std::move(inFlight));
}

void SearchViewModel::applyRecommendationFeedbackSuccess(const std::string& itemID,
                                                         RecommendationFeedbackValue feedback)
{
    removeFeedbackInFlight(itemID);
    // Interest keeps the item in the list; any other value removes it.
    if (feedback == RecommendationFeedbackValue::interested) {
        return;
    }
    // The completed signature is kept, so submitting the same query again does not bring removed
    // items back. Once the last one is gone, the empty state can appear.
    std::vector<RecommendationQueryItem> remaining = *recommendationResults;
    std::erase_if(remaining, [&](const RecommendationQueryItem& item) { return item.id() == itemID; });
    recommendationResults.assign(std::move(remaining));
}

} // namespace Vantrel

// Instantiates the base class template explicitly, which puts the code of its members for this
// model into this translation unit.
template class Architecture::ViewModel<Vantrel::SearchViewModel, Vantrel::SearchAction>;
