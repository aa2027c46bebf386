/*
 * Keeps the titles and posters that example rows show, and turns picked search hits or typed
 * identifiers into references for the caller's handler. A row with no known title makes
 * rowAppeared start a coroutine, resolveTitle, which loads the details and writes them back
 * through remember. The map fetches_ ties the two ends together: a result counts only while the
 * entry with its own fetch id is still there. Removing an entry therefore discards its result,
 * even if cancelling the task comes too late. Search hits pass through PreferencePageRules, which
 * decides which of them stand for a library title.
 */
#include "client/presentation/recommendations/PreferenceExampleEditorState.h"

#include "client/presentation/recommendations/PreferencePageRules.h"
#include "client/presentation/search/SearchViewModel.h"

#include <algorithm>
#include <cctype>

namespace Vantrel {

using Architecture::Task;

namespace {

// Only the argument is lowered, so the constant must stay lower case. The size test comes first
// because std::equal is given no end for the second range: "Poster" matches, while "posters" fails
// on 7 against 6 characters.
bool isPosterKind(std::string_view kind)
{
    constexpr std::string_view poster = "poster";
    return kind.size() == poster.size() &&
           std::equal(kind.begin(), kind.end(), poster.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

/// The core poster, else the first image whose kind reads "poster" in any case.
template <class Images>
std::optional<std::string> posterOf(const std::optional<std::string>& corePoster, const Images& images)
{
    // Tests presence, not content: a core poster that is set wins even over images marked as
    // posters.
    if (corePoster) {
        return corePoster;
    }
    for (const auto& image : images) {
        if (isPosterKind(image.kind)) {
            return image.filePath;
        }
    }
    return std::nullopt;
}

} // namespace

PreferenceExampleEditorState::PreferenceExampleEditorState(std::shared_ptr<SearchViewModel> search,
                                                           std::optional<std::string> locale, TitleMap knownTitles)
    : titles(std::move(knownTitles)), search_(std::move(search)), locale_(std::move(locale))
{
}

PreferenceExampleEditorState::~PreferenceExampleEditorState()
{
    // The coroutines hold only weak pointers and may outlive this object, so the work still
    // running for it is cancelled here.
    for (auto& [reference, fetch] : fetches_) {
        fetch.task.cancel();
    }
}

std::string PreferenceExampleEditorState::shownTitle(const Reference& reference) const
{
    if (const auto found = titles->find(reference); found != titles->end()) {
        return found->second;
    }
    return std::string(PreferencePageRules::mediaTitle(reference.type));
}

std::optional<std::string> PreferenceExampleEditorState::poster(const Reference& reference) const
{
    if (const auto found = posters->find(reference); found != posters->end()) {
        return found->second;
    }
    return std::nullopt;
}

std::vector<SearchResult> PreferenceExampleEditorState::offeredHits(const std::vector<Reference>& chosen) const
{
    std::vector<SearchResult> offered;
    // Points at the search's own lists to avoid copying them, so nothing in the loop may change
    // the search. Movies come first, which fixes the order of the offers.
    for (const auto* list : {&search_->movieResults.get(), &search_->showResults.get()}) {
        for (const SearchResult& hit : *list) {
            const std::optional<Reference> reference = PreferencePageRules::reference(hit);
            if (reference && std::find(chosen.begin(), chosen.end(), *reference) == chosen.end()) {
                offered.push_back(hit);
            }
        }
    }
    return offered;
}

// Chosen titles are not subtracted here, unlike in offeredHits. If the only hit is already chosen,
// offeredHits is empty and this is still false, so the page does not claim that nothing matched.
bool PreferenceExampleEditorState::showsEmptySearch() const
{
    std::vector<SearchResult> hits = search_->movieResults.get();
    hits.insert(hits.end(), search_->showResults->begin(), search_->showResults->end());
    return PreferencePageRules::showsEmptySearch(search_->canSearch(), search_->isSearching(),
                                                 search_->errorMessage().has_value(), hits);
}

void PreferenceExampleEditorState::remember(const Reference& reference, std::string title,
                                            std::optional<std::string> poster)
{
    titles.modify([&](TitleMap& map) { map.insert_or_assign(reference, std::move(title)); });
    posters.modify([&](TitleMap& map) {
        if (poster) {
            map.insert_or_assign(reference, std::move(*poster));
        } else {
            // Without this, a poster remembered earlier would stay beside the new title.
            map.erase(reference);
        }
    });
}

void PreferenceExampleEditorState::addHit(const SearchResult& hit, const AddHandler& onAdd)
{
    const std::optional<Reference> reference = PreferencePageRules::reference(hit);
    if (!reference) {
        return;
    }
    // Remembered before onAdd, so that when the new row appears rowAppeared finds the title and
    // starts no fetch.
    remember(*reference, hit.title, hit.preferredPosterPath(locale_));
    onAdd(*reference);
    // Comes last because hit may be an element of the search's own result lists, which clearing
    // may empty.
    search_->submitAction(SearchAction::clear());
}

void PreferenceExampleEditorState::addIdentifier(const AddHandler& onAdd)
{
    const std::optional<Reference> reference = PreferencePageRules::reference(*rawID, *mediaType);
    if (!reference) {
        validationMessage.set(std::string("Enter a valid UUID."));
        return;
    }
    // No title is remembered for a typed identifier; the row shows its type until the fetch
    // started by rowAppeared brings one.
    onAdd(*reference);
    rawID.set(std::string());
    validationMessage.set(std::nullopt);
}

void PreferenceExampleEditorState::rowAppeared(const Reference& reference)
{
    // Only titles decide whether an example is known, so one seeded through the constructor starts
    // no fetch. A failed fetch leaves neither a title nor an entry, so the next appearance tries
    // again.
    if (titles->contains(reference) || fetches_.contains(reference)) {
        return;
    }
    // Tells apart successive fetches for one reference. If a row appears (id 1), goes and appears
    // again (id 2), a late end of fetch 1 finds id 2 in the map and leaves that entry alone.
    const std::uint64_t id = ++nextFetchID_;
    // Inserted before the task may run to its end, which then finds its own entry to remove.
    auto& fetch = fetches_.insert_or_assign(reference, Fetch{id, {}}).first->second;
    // Runs on the main executor because the coroutine changes fetches_ and the observables without
    // a lock. weak_from_this is empty unless a shared_ptr owns this object, and every result would
    // then be dropped.
    fetch.task = Architecture::spawn(resolveTitle(weak_from_this(), moviesUseCase_(), showsUseCase_(), reference,
                                                  locale_, id),
                                     &Architecture::mainExecutor());
}

void PreferenceExampleEditorState::rowDisappeared(const Reference& reference)
{
    if (const auto found = fetches_.find(reference); found != fetches_.end()) {
        found->second.task.cancel();
        fetches_.erase(found);
    }
}

void PreferenceExampleEditorState::disappear()
{
    for (auto& [reference, fetch] : fetches_) {
        fetch.task.cancel();
    }
    fetches_.clear();
    search_->invalidateContext();
}

// Static, with its parameters taken by value: they live in the coroutine's frame, so nothing it
// uses while waiting depends on the state object still existing.
Task<void> PreferenceExampleEditorState::resolveTitle(std::weak_ptr<PreferenceExampleEditorState> weak,
                                                      MoviesUseCase movies, ShowsUseCase shows, Reference reference,
                                                      std::optional<std::string> locale, std::uint64_t fetchID)
{
    std::optional<std::string> title;
    std::optional<std::string> poster;
    try {
        if (reference.type == RecommendationMediaType::movie) {
            const Movie movie = co_await movies.fetchDetail(reference.id, locale);
            title = movie.title;
            if (movie.tmdb) {
                poster = posterOf(movie.tmdb->core.posterPath, movie.tmdb->images);
            }
        } else {
            const Show show = co_await shows.fetchDetail(reference.id, locale);
            title = show.title;
            if (show.tmdb) {
                // A show may lack its core part, in which case the images alone are searched.
                poster = posterOf(show.tmdb->core ? show.tmdb->core->posterPath : std::nullopt, show.tmdb->images);
            }
        }
    } catch (...) {
        // The use case has logged it; the row keeps its type as its title until it shows again.
    }
    // Locked only after the wait, so a slow fetch does not keep a closed box alive.
    const std::shared_ptr<PreferenceExampleEditorState> state = weak.lock();
    if (!state) {
        co_return;
    }
    const auto found = state->fetches_.find(reference);
    if (found == state->fetches_.end() || found->second.id != fetchID) {
        co_return; // the row went, or came back with a fetch of its own
    }
    // Erased on failure too, since an entry left behind would make rowAppeared skip this reference
    // from then on.
    state->fetches_.erase(found);
    if (title) {
        state->remember(reference, std::move(*title), std::move(poster));
    }
}

} // namespace Vantrel
