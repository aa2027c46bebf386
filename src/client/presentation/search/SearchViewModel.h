#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/domain/entities/movie/SearchResult.h"
#include "client/domain/entities/recommendations/RecommendationFeedback.h"
#include "client/domain/entities/recommendations/RecommendationQuery.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "client/presentation/search/SearchRoute.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the search page looks for: the server's library, or recommendations for a wish
/// written in the member's own words.
enum class SearchMode { catalog, recommendations };

/// "catalog" or "recommendations".
std::string_view rawValue(SearchMode mode) noexcept;
std::optional<SearchMode> searchModeFromRawValue(std::string_view raw) noexcept;

/// The kind of titles searched.
enum class SearchFilter { all, movies, shows };

/// "all", "movies" or "shows".
std::string_view rawValue(SearchFilter filter) noexcept;
std::optional<SearchFilter> searchFilterFromRawValue(std::string_view raw) noexcept;
/// The localized name of the filter ("All", "Movies", "Shows").
std::string title(SearchFilter filter);
/// What the filter asks of the library search, of request discovery and of a recommendation
/// query.
std::vector<SearchMediaType> searchMediaTypes(SearchFilter filter);
std::vector<MediaRequestMediaType> tmdbMediaTypes(SearchFilter filter);
RecommendationQueryMediaPreference recommendationMediaPreference(SearchFilter filter) noexcept;

/// What the search page asks of its screen model.
struct SearchAction {
    struct SetMode {
        SearchMode mode;
        bool operator==(const SetMode&) const = default;
    };
    struct SetFilter {
        SearchFilter filter;
        bool operator==(const SetFilter&) const = default;
    };
    struct UpdateQuery {
        std::string text;
        bool operator==(const UpdateQuery&) const = default;
    };
    struct SetRecommendationAllowRewatch {
        bool value;
        bool operator==(const SetRecommendationAllowRewatch&) const = default;
    };
    struct SetRecommendationIncludeWatchlist {
        bool value;
        bool operator==(const SetRecommendationIncludeWatchlist&) const = default;
    };
    struct SendRecommendationFeedback {
        std::string itemID;
        RecommendationMediaType mediaType;
        boost::uuids::uuid resourceID;
        RecommendationFeedbackValue feedback;
        bool operator==(const SendRecommendationFeedback&) const = default;
    };
    struct MovieSelected {
        boost::uuids::uuid id;
        bool operator==(const MovieSelected&) const = default;
    };
    struct ShowSelected {
        boost::uuids::uuid id;
        bool operator==(const ShowSelected&) const = default;
    };
    struct PersonSelected {
        std::int64_t id;
        bool operator==(const PersonSelected&) const = default;
    };
    struct TMDBMovieSelected {
        std::int64_t id;
        bool operator==(const TMDBMovieSelected&) const = default;
    };
    struct TMDBShowSelected {
        std::int64_t id;
        bool operator==(const TMDBShowSelected&) const = default;
    };
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    struct Search {
        bool operator==(const Search&) const = default;
    };
    struct SubmitRecommendationQuery {
        bool operator==(const SubmitRecommendationQuery&) const = default;
    };
    struct Clear {
        bool operator==(const Clear&) const = default;
    };
    using Disappear = Architecture::LifecycleDisappear;

    std::variant<SetMode, SetFilter, UpdateQuery, SetRecommendationAllowRewatch, SetRecommendationIncludeWatchlist,
                 SendRecommendationFeedback, MovieSelected, ShowSelected, PersonSelected, TMDBMovieSelected,
                 TMDBShowSelected, Load, Appear, Search, SubmitRecommendationQuery, Clear, Disappear>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 17> caseNames{
        "setMode",        "setFilter",         "updateQuery",       "setRecommendationAllowRewatch",
        "setRecommendationIncludeWatchlist", "sendRecommendationFeedback", "movieSelected", "showSelected",
        "personSelected", "tmdbMovieSelected", "tmdbShowSelected",  "load",
        "appear",         "search",            "submitRecommendationQuery", "clear",
        "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static SearchAction setMode(SearchMode mode) { return {SetMode{mode}}; }
    static SearchAction setFilter(SearchFilter filter) { return {SetFilter{filter}}; }
    static SearchAction updateQuery(std::string text) { return {UpdateQuery{std::move(text)}}; }
    static SearchAction setRecommendationAllowRewatch(bool value) { return {SetRecommendationAllowRewatch{value}}; }
    static SearchAction setRecommendationIncludeWatchlist(bool value)
    {
        return {SetRecommendationIncludeWatchlist{value}};
    }
    static SearchAction sendRecommendationFeedback(std::string itemID, RecommendationMediaType mediaType,
                                                   boost::uuids::uuid resourceID, RecommendationFeedbackValue feedback)
    {
        return {SendRecommendationFeedback{std::move(itemID), mediaType, resourceID, feedback}};
    }
    static SearchAction movieSelected(boost::uuids::uuid id) { return {MovieSelected{id}}; }
    static SearchAction showSelected(boost::uuids::uuid id) { return {ShowSelected{id}}; }
    static SearchAction personSelected(std::int64_t id) { return {PersonSelected{id}}; }
    static SearchAction tmdbMovieSelected(std::int64_t id) { return {TMDBMovieSelected{id}}; }
    static SearchAction tmdbShowSelected(std::int64_t id) { return {TMDBShowSelected{id}}; }
    static SearchAction load() { return {Load{}}; }
    static SearchAction appear() { return {Appear{}}; }
    static SearchAction search() { return {Search{}}; }
    static SearchAction submitRecommendationQuery() { return {SubmitRecommendationQuery{}}; }
    static SearchAction clear() { return {Clear{}}; }
    static SearchAction disappear() { return {Disappear{}}; }

    bool operator==(const SearchAction&) const = default;
};

/// The screen model of the search page and of the example-title picker.
///
/// Catalog mode searches the library's movies, shows and people as the member types: a
/// keystroke waits out a pause (0.8 s on both pages), a submitted search runs at once and
/// fetches more library titles so that an exact title match from further down reaches the
/// shown list. Beside each library search, movie-database titles that are not in the library
/// are found for request (only with a signed-in member). Recommendations mode sends the written
/// wish on request only, shows the recommended titles with the server's reading of the wish and
/// takes feedback on single titles, one at a time per title, any number of titles at once.
///
/// One search runs at a time in both modes; a search is not sent again while the same one runs
/// or its answer is shown. Late answers are dropped by a search counter, late feedback by a
/// context generation that `invalidateContext()` raises.
///
/// Its search, requests and recommendations use cases, logger and clock are read once, from
/// the dependency values in force when it is made (the window's). Main thread only; hold it
/// through `std::shared_ptr`. Destroying it cancels the running search and feedback.
class SearchViewModel final : public Architecture::ViewModel<SearchViewModel, SearchAction>,
                              public Architecture::NavigationEventHandling<SearchViewModel, SearchRoute> {
public:
    static constexpr std::string_view typeName = "SearchViewModel";
    /// The window's feature store resets it before shutting it down.
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::invalidateContextThenShutdown;
    /// The least number of library titles a submitted catalog search fetches.
    static constexpr std::int64_t submittedCatalogSearchLimit = 50;

    /// The search page passes the configured locale, 20, `catalog`, 0.8 s and 2; the picker its
    /// locale and 6. `limit` must be at least 1.
    SearchViewModel(std::optional<std::string> locale, std::int64_t limit, SearchMode initialMode = SearchMode::catalog,
                    std::chrono::nanoseconds catalogSearchDebounce = std::chrono::milliseconds(800),
                    std::int64_t minimumCatalogQueryLength = 2);
    ~SearchViewModel() override;

    Architecture::Observable<SearchMode> mode;
    Architecture::Observable<std::string> query;
    Architecture::Observable<SearchFilter> filter{SearchFilter::all};
    Architecture::Observable<std::vector<SearchResult>> movieResults;
    Architecture::Observable<std::vector<SearchResult>> showResults;
    Architecture::Observable<std::vector<SearchResult>> personResults;
    Architecture::Observable<std::vector<MediaRequestSummary>> tmdbMovieResults;
    Architecture::Observable<std::vector<MediaRequestSummary>> tmdbShowResults;
    Architecture::Observable<std::vector<RecommendationQueryItem>> recommendationResults;
    Architecture::Observable<std::optional<RecommendationInterpretedIntent>> interpretedIntent;
    Architecture::Observable<bool> recommendationIncludeWatchlist{false};
    Architecture::Observable<bool> recommendationAllowRewatch{true};
    /// List identities of recommended titles whose feedback is being sent.
    Architecture::Observable<std::set<std::string>> recommendationFeedbackInFlightIDs;
    Architecture::Observable<bool> isCatalogSearching{false};
    Architecture::Observable<bool> isRecommendationSearching{false};
    Architecture::Observable<std::optional<std::string>> catalogErrorMessage;
    Architecture::Observable<std::optional<std::string>> recommendationErrorMessage;

    Architecture::Task<SideEffect> handleAction(SearchAction action) override;

    /// The account or server changed: stops every search and feedback (nothing they still
    /// return changes the model) and returns to catalog mode with nothing typed, the filter
    /// `all`, no results and both switches at their start values.
    void invalidateContext();

    /// `query` trimmed of white space at both ends.
    std::string trimmedQuery() const;
    bool canSearch() const;
    bool isSearching() const;
    bool canClearQuery() const;
    std::optional<std::string> errorMessage() const;
    bool hasNoResults() const;
    bool shouldShowEmptyState() const;

    const std::optional<std::string>& locale() const noexcept { return locale_; }
    std::int64_t limit() const noexcept { return limit_; }

    /// Trimmed, with case and diacritics folded the same in every locale: the form in which
    /// queries and titles are compared.
    static std::string normalizedSearchText(std::string_view text);
    /// Titles equal to the query (both normalized) first, the others after them, each part in
    /// its order, cut to `limit`.
    template <class Element, class TitleOf>
    static std::vector<Element> prioritized(std::vector<Element> elements, TitleOf titleOf, std::string_view query,
                                            std::int64_t limit);
    /// The discovered titles that can still be requested or whose request is under way.
    static std::vector<MediaRequestSummary> filterRequestDiscoverResults(std::vector<MediaRequestSummary> summaries);

private:
    enum class CatalogSearchTrigger { automatic, submitted };
    struct CatalogSearchSignature {
        std::string query;
        SearchFilter filter;
        std::optional<std::string> locale;
        std::int64_t localSearchLimit;
        bool operator==(const CatalogSearchSignature&) const = default;
    };
    struct RecommendationSearchSignature {
        std::string query;
        SearchFilter filter;
        std::optional<std::string> locale;
        bool allowRewatch;
        bool includeWatchlist;
        bool operator==(const RecommendationSearchSignature&) const = default;
    };
    struct CatalogAnswer;
    /// The forms of `query` the derived values read, made once per query text: each edit
    /// reads them several times (the field's state after every change the edit causes).
    struct QueryForms {
        std::string text;
        std::string trimmed;
        std::string normalized;
        std::size_t normalizedCharacters = 0;
    };

    /// The forms of the current `query`; made again when its text differs from the one they
    /// were made from (the model lives on the main thread, so the cache needs no lock).
    const QueryForms& queryForms() const;
    const std::string& normalizedQuery() const;
    bool hasNoCatalogResults() const;
    RecommendationSearchSignature recommendationSearchSignature() const;

    void setMode(SearchMode newMode);
    void setFilter(SearchFilter newFilter);
    void updateQuery(std::string text);
    /// Empties the catalog lists and their error; the searching flag ends as `staysSearching`.
    void clearCatalogResults(bool staysSearching = false);
    void clearRecommendationResults();
    void clearAllResults();
    void cancelCurrentSearch();
    void clearCurrentSearchTask();
    std::uint64_t beginNewSearch();
    void resetSearchingFlags();

    /// What one catalog search carries into its task.
    struct CatalogSearchRun {
        std::uint64_t searchID;
        CatalogSearchSignature signature;
        std::string trimmedQuery;
        bool allowsRequestDiscovery;
        SearchUseCase searchUseCase;
        RequestsUseCase requestsUseCase;
        std::shared_ptr<Architecture::Logger> logger;
        std::int64_t limit;
    };
    /// What one feedback submission carries into its task.
    struct FeedbackRun {
        std::uint64_t generation;
        boost::uuids::uuid key;
        std::string itemID;
        RecommendationMediaType mediaType;
        boost::uuids::uuid resourceID;
        RecommendationFeedbackValue feedback;
        RecommendationsUseCase recommendationsUseCase;
        std::shared_ptr<Architecture::Logger> logger;
    };

    void scheduleCatalogSearch();
    void performCatalogSearch(CatalogSearchTrigger trigger);
    void applyCatalogAnswer(const CatalogSearchRun& run, CatalogAnswer answer);
    void performRecommendationQuery();
    void submitRecommendationFeedback(std::string itemID, RecommendationMediaType mediaType,
                                      boost::uuids::uuid resourceID, RecommendationFeedbackValue feedback);
    void applyRecommendationFeedbackSuccess(const std::string& itemID, RecommendationFeedbackValue feedback);
    void removeFeedbackInFlight(const std::string& itemID);

    // The tasks hold the model weakly and carry their own copies of what they call.
    static Architecture::Task<void> waitOutDebounce(std::weak_ptr<ViewModelObject> weak, std::uint64_t searchID,
                                                    std::shared_ptr<Architecture::Clock> clock,
                                                    std::chrono::nanoseconds debounce);
    static Architecture::Task<void> runCatalogSearch(std::weak_ptr<ViewModelObject> weak, CatalogSearchRun run);
    static Architecture::Task<MediaRequestDiscoveryResponse>
    discoverTMDBResults(std::string query, std::optional<std::string> locale, std::int64_t limit,
                        std::vector<MediaRequestMediaType> types, bool allowsRequestDiscovery,
                        RequestsUseCase requestsUseCase, std::shared_ptr<Architecture::Logger> logger);
    static Architecture::Task<void> runRecommendationQuery(std::weak_ptr<ViewModelObject> weak, std::uint64_t searchID,
                                                           RecommendationSearchSignature signature,
                                                           RecommendationQueryRequest request,
                                                           RecommendationsUseCase recommendations,
                                                           std::shared_ptr<Architecture::Logger> logger);
    static Architecture::Task<void> runRecommendationFeedback(std::weak_ptr<ViewModelObject> weak, FeedbackRun run);

    Architecture::DependencySnapshot<SearchUseCaseKey> searchUseCase_;
    Architecture::DependencySnapshot<RequestsUseCaseKey> requestsUseCase_;
    Architecture::DependencySnapshot<RecommendationsUseCaseKey> recommendationsUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;

    std::optional<std::string> locale_;
    std::int64_t limit_;
    std::chrono::nanoseconds catalogSearchDebounce_;
    std::int64_t minimumCatalogQueryLength_;

    std::optional<Architecture::TaskHandle<void>> currentTask_;
    std::optional<Architecture::TaskHandle<void>> catalogDebounceTask_;
    std::map<boost::uuids::uuid, Architecture::TaskHandle<void>> feedbackTasks_;
    std::uint64_t contextGeneration_ = 0;
    std::uint64_t currentSearchID_ = 0;
    std::optional<CatalogSearchSignature> activeCatalogSearchSignature_;
    std::optional<CatalogSearchSignature> completedCatalogSearchSignature_;
    std::optional<RecommendationSearchSignature> activeRecommendationSearchSignature_;
    std::optional<RecommendationSearchSignature> completedRecommendationSearchSignature_;
    mutable std::optional<QueryForms> queryForms_;
};

template <class Element, class TitleOf>
std::vector<Element> SearchViewModel::prioritized(std::vector<Element> elements, TitleOf titleOf,
                                                  std::string_view query, std::int64_t limit)
{
    const std::string normalized = normalizedSearchText(query);
    std::vector<Element> ordered;
    if (normalized.empty()) {
        ordered = std::move(elements);
    } else {
        std::vector<Element> others;
        for (Element& element : elements) {
            if (normalizedSearchText(titleOf(element)) == normalized) {
                ordered.push_back(std::move(element));
            } else {
                others.push_back(std::move(element));
            }
        }
        for (Element& element : others) {
            ordered.push_back(std::move(element));
        }
    }
    if (limit >= 0 && ordered.size() > static_cast<std::size_t>(limit)) {
        ordered.erase(ordered.begin() + limit, ordered.end());
    }
    return ordered;
}

} // namespace Vantrel

template <>
struct std::hash<Vantrel::SearchAction> {
    std::size_t operator()(const Vantrel::SearchAction& action) const noexcept { return action.value.index(); }
};

extern template class Architecture::ViewModel<Vantrel::SearchViewModel, Vantrel::SearchAction>;
