#pragma once

#include "architecture/core/Clock.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/domain/entities/movie/SearchResult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The people search behind the taste-profile editor's people pickers: after a pause in typing
/// it asks the catalogue search for people only and publishes the hits. Every keystroke
/// supersedes the search before it; only the newest search changes what is published. In
/// UI-test mode a query that is not blank answers at once with one built-in person.
///
/// Not a screen model with actions: the editor calls its operations directly. The search use
/// case, the clock (for the pause) and the logger are those in force when made. Main thread
/// only; hold it through `std::shared_ptr`. Destroying it cancels the pending search.
class RecommendationPeopleSearchViewModel final
    : public std::enable_shared_from_this<RecommendationPeopleSearchViewModel> {
public:
    static constexpr std::int64_t uiTestPersonTMDBID = 5001;

    RecommendationPeopleSearchViewModel(std::optional<std::string> locale, std::int64_t limit,
                                        Architecture::Duration searchDelay, bool isUITestModeEnabled);
    ~RecommendationPeopleSearchViewModel();
    RecommendationPeopleSearchViewModel(const RecommendationPeopleSearchViewModel&) = delete;
    RecommendationPeopleSearchViewModel& operator=(const RecommendationPeopleSearchViewModel&) = delete;

    /// The text as typed.
    Architecture::Observable<std::string> query;
    /// The people found by the newest search, as the server listed them.
    Architecture::Observable<std::vector<SearchResult>> results;
    /// A search waits out its pause or runs.
    Architecture::Observable<bool> isSearching{false};
    /// The description of the newest search's failure.
    Architecture::Observable<std::optional<std::string>> errorMessage;

    /// Stores the text and starts a new search for it (none for a blank text).
    void updateQuery(std::string text);
    /// Empties the query, drops the running search and clears the results.
    void clearQuery();
    /// The same as `clearQuery()`, when the editor goes.
    void invalidateContext() { clearQuery(); }
    /// `query` without white space at either end.
    std::string trimmedQuery() const;

    /// The one person the UI-test mode finds.
    static SearchResult uiTestPerson();

private:
    struct SearchRun;

    void performSearchIfNeeded();
    void invalidateCurrentSearch();
    void clearResults();
    static Architecture::Task<void> runSearch(std::weak_ptr<RecommendationPeopleSearchViewModel> weak, SearchRun run);

    Architecture::DependencySnapshot<SearchUseCaseKey> searchUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::optional<std::string> locale_;
    std::int64_t limit_;
    Architecture::Duration searchDelay_;
    bool isUITestModeEnabled_;
    std::uint64_t currentSearchID_ = 0;
    std::optional<Architecture::TaskHandle<void>> searchTask_;
};

} // namespace Vantrel
