#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/domain/entities/movie/SearchResult.h"
#include "client/domain/entities/recommendations/RecommendationPreferences.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel {

class SearchViewModel;

/// What one example box of the taste-profile page keeps beside the page's list: the titles
/// and posters it knows for examples (they only grow, so an example removed and added again
/// shows them at once), the identifier field with its type and message, and the fetches of
/// titles it does not know yet, one per shown row. The library search is the `SearchViewModel`
/// it is given; the movies and shows use cases are those in force when it is made (the
/// window's context). Main thread only; hold it through `std::shared_ptr`.
class PreferenceExampleEditorState final : public std::enable_shared_from_this<PreferenceExampleEditorState> {
public:
    using Reference = RecommendationExampleReference;
    using TitleMap = std::unordered_map<Reference, std::string>;
    using AddHandler = std::function<void(const Reference&)>;

    PreferenceExampleEditorState(std::shared_ptr<SearchViewModel> search, std::optional<std::string> locale,
                                 TitleMap knownTitles);
    ~PreferenceExampleEditorState();
    PreferenceExampleEditorState(const PreferenceExampleEditorState&) = delete;
    PreferenceExampleEditorState& operator=(const PreferenceExampleEditorState&) = delete;

    Architecture::Observable<TitleMap> titles;
    /// Movie-database poster paths.
    Architecture::Observable<TitleMap> posters;
    Architecture::Observable<RecommendationMediaType> mediaType{RecommendationMediaType::movie};
    Architecture::Observable<std::string> rawID;
    Architecture::Observable<std::optional<std::string>> validationMessage;

    const std::shared_ptr<SearchViewModel>& search() const noexcept { return search_; }

    /// The known title, else "Movie" or "Show".
    std::string shownTitle(const Reference& reference) const;
    std::optional<std::string> poster(const Reference& reference) const;
    /// The search's movie then show hits that stand for a library title not chosen yet.
    std::vector<SearchResult> offeredHits(const std::vector<Reference>& chosen) const;
    /// "No matching titles" shows for the search as it stands.
    bool showsEmptySearch() const;

    /// Remembers the hit's title and poster (no poster: none remembered), hands its reference
    /// to `onAdd` and clears the search. A hit that stands for no library title does nothing.
    void addHit(const SearchResult& hit, const AddHandler& onAdd);
    /// Hands the typed identifier as a reference of `mediaType` to `onAdd` and empties the field
    /// and the message; text that is no identifier sets "Enter a valid UUID." and stays.
    void addIdentifier(const AddHandler& onAdd);

    /// A row of this example came on screen: fetches its title and poster unless known or
    /// already fetching. A failed or cancelled fetch changes nothing.
    void rowAppeared(const Reference& reference);
    /// The row went: its fetch, if any, is cancelled.
    void rowDisappeared(const Reference& reference);
    /// The box went: every fetch is cancelled and the search forgets its query and hits.
    void disappear();

    /// Fetches rows running now (for tests and the benchmark).
    std::size_t runningFetchCount() const noexcept { return fetches_.size(); }

private:
    static Architecture::Task<void> resolveTitle(std::weak_ptr<PreferenceExampleEditorState> weak,
                                                 MoviesUseCase movies, ShowsUseCase shows, Reference reference,
                                                 std::optional<std::string> locale, std::uint64_t fetchID);
    void remember(const Reference& reference, std::string title, std::optional<std::string> poster);

    std::shared_ptr<SearchViewModel> search_;
    std::optional<std::string> locale_;
    Architecture::DependencySnapshot<MoviesUseCaseKey> moviesUseCase_;
    Architecture::DependencySnapshot<ShowsUseCaseKey> showsUseCase_;
    struct Fetch {
        std::uint64_t id;
        Architecture::TaskHandle<void> task;
    };
    std::unordered_map<Reference, Fetch> fetches_;
    std::uint64_t nextFetchID_ = 0;
};

} // namespace Vantrel
