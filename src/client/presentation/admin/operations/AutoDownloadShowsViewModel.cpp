/*
 * Turns page actions into admin use case calls and publishes the outcome through observables.
 * handleAction picks one coroutine per action and awaits it; a list that changes is sorted again
 * before it is published, except after a removal, which cannot disturb the order. Each coroutine
 * checks and sets its in-flight mark before its first suspension, so on the single main thread a
 * repeated request is dropped and not queued. Failures are caught as an exception_ptr, logged, and
 * stored as text in the error observable of that operation, while the list stays as it was.
 */
#include "client/presentation/admin/operations/AutoDownloadShowsViewModel.h"

#include "architecture/core/AppError.h"
#include "client/text/LocalizedText.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

/// `updatedAt`, else `createdAt`; undated shows sort before every real date.
std::optional<AutoDownloadShow::Date> followedShowSortDate(const AutoDownloadShow& show)
{
    return show.updatedAt ? show.updatedAt : show.createdAt;
}

} // namespace

AutoDownloadShowsViewModel::AutoDownloadShowsViewModel() = default;

std::vector<AutoDownloadShow> AutoDownloadShowsViewModel::displayOrdered(std::vector<AutoDownloadShow> shows)
{
    // Newest first: a show with no updatedAt and createdAt on day 3 sorts after one updated on day
    // 5 and before one with neither date.
    std::stable_sort(shows.begin(), shows.end(), [](const AutoDownloadShow& a, const AutoDownloadShow& b) {
        const auto dateA = followedShowSortDate(a);
        const auto dateB = followedShowSortDate(b);
        if (dateA != dateB) {
            // A missing date is the earliest of all (`std::optional` orders none first).
            return dateA > dateB;
        }
        // Equal dates, or two missing ones, fall back to the smaller TMDB id, so the order does
        // not depend on how the server listed them.
        return a.tmdbID < b.tmdbID;
    });
    return shows;
}

// An appear or disappear action matches no branch and simply yields no side effect.
Task<AutoDownloadShowsViewModel::SideEffect> AutoDownloadShowsViewModel::handleAction(AutoDownloadShowsAction action)
{
    using A = AutoDownloadShowsAction;
    if (auto* add = std::get_if<A::Add>(&action.value)) {
        co_await addShow(add->tmdbID, std::move(add->title));
    } else if (const auto* deletion = std::get_if<A::Delete>(&action.value)) {
        // Only the smallest position counts.
        if (!deletion->positions.empty()) {
            // The set iterates in ascending order, so for {4, 1} this reads 1. Negative positions
            // and those past the end are ignored, as the list may have shrunk since the action was
            // built.
            const std::int64_t position = *deletion->positions.begin();
            if (position >= 0 && position < static_cast<std::int64_t>(shows->size())) {
                // removeShow takes its show by value, because `shows` can be replaced while the
                // deletion is suspended and a reference into it would dangle.
                co_await removeShow((*shows)[static_cast<std::size_t>(position)]);
            }
        }
    } else if (const auto* removal = std::get_if<A::Remove>(&action.value)) {
        const auto found = std::find_if(shows->begin(), shows->end(),
                                        [&](const AutoDownloadShow& show) { return show.tmdbID == removal->tmdbID; });
        if (found != shows->end()) {
            co_await removeShow(*found);
        }
    } else if (std::holds_alternative<A::Load>(action.value)) {
        co_await loadShows(false);
    } else if (std::holds_alternative<A::Refresh>(action.value)) {
        co_await loadShows(true);
    } else if (std::holds_alternative<A::BeginAdding>(action.value)) {
        lastAddedShow.set(std::nullopt);
        addErrorMessage.set(std::nullopt);
    }
    co_return SideEffect::none();
}

Task<void> AutoDownloadShowsViewModel::loadShows(bool force)
{
    // A plain load does nothing once a load has succeeded; after a failed first load the flag is
    // still false, so the next one tries again. A forced load skips that test but still gives way
    // to a running request.
    if ((!force && hasLoadedOnce_) || isRequestInFlight_) {
        co_return;
    }
    isRequestInFlight_ = true;
    if (hasLoadedOnce_) {
        isRefreshing.set(true);
    } else {
        isLoading.set(true);
        errorMessage.set(std::nullopt);
    }
    std::optional<std::vector<AutoDownloadShow>> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await adminUseCase_().fetchAutoDownloadShows();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] { return "Failed to load auto-download shows: " + description; });
        // The list is left alone, so a failed refresh shows its error beside the shows loaded
        // earlier.
        errorMessage.set(description);
    } else {
        shows.set(displayOrdered(std::move(*loaded)));
        hasLoadedOnce_ = true;
        errorMessage.set(std::nullopt);
    }
    isLoading.set(false);
    isRefreshing.set(false);
    isRequestInFlight_ = false;
}

Task<void> AutoDownloadShowsViewModel::addShow(std::int64_t tmdbID, std::optional<std::string> title)
{
    if (*isAdding) {
        co_return;
    }
    // Zero and negative ids are refused here without a server call, and the earlier lastAddedShow
    // stays.
    if (tmdbID < 1) {
        addErrorMessage.set(LocalizedText::resolved("Enter a positive TMDB show ID."));
        co_return;
    }
    isAdding.set(true);
    addErrorMessage.set(std::nullopt);
    lastAddedShow.set(std::nullopt);
    std::optional<AutoDownloadShow> added;
    std::exception_ptr failure;
    try {
        added = co_await adminUseCase_().addAutoDownloadShow(tmdbID, std::move(title));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] { return "Failed to add auto-download show: " + description; });
        addErrorMessage.set(description);
    } else {
        // The server's version of the show goes in, not the requested id and title, and the list
        // is updated before lastAddedShow announces it.
        upsertShow(*added);
        lastAddedShow.set(std::move(added));
    }
    isAdding.set(false);
}

// Edits a copy and publishes it in one step, sorted. Replacing an entry may change its date, so it
// can move: a show updated just now goes from the end to the front.
void AutoDownloadShowsViewModel::upsertShow(const AutoDownloadShow& show)
{
    std::vector<AutoDownloadShow> list = *shows;
    const auto found = std::find_if(list.begin(), list.end(), [&](const AutoDownloadShow& entry) {
        return entry.id == show.id || entry.tmdbID == show.tmdbID;
    });
    if (found != list.end()) {
        *found = show;
    } else {
        list.push_back(show);
    }
    shows.assign(displayOrdered(std::move(list)));
}

Task<void> AutoDownloadShowsViewModel::removeShow(AutoDownloadShow show)
{
    // The mark is kept by show id, so different shows can be removed at the same time, while the
    // server call uses the TMDB id.
    if (removalInFlight->contains(show.id)) {
        co_return;
    }
    removalInFlight.modify([&](std::set<boost::uuids::uuid>& ids) { ids.insert(show.id); });
    // Both error fields are shared by all removals, so starting one clears the error left by
    // another show.
    removalErrorMessage.set(std::nullopt);
    removalErrorShowID.set(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await adminUseCase_().deleteAutoDownloadShow(show.tmdbID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] { return "Failed to delete auto-download show: " + description; });
        removalErrorMessage.set(description);
        removalErrorShowID.set(show.id);
        removalInFlight.modify([&](std::set<boost::uuids::uuid>& ids) { ids.erase(show.id); });
    } else {
        removalInFlight.modify([&](std::set<boost::uuids::uuid>& ids) { ids.erase(show.id); });
        // The list is read only now, after the wait, so shows added or reloaded during the
        // deletion are kept. The entry is found by id because its position may have changed.
        std::vector<AutoDownloadShow> list = *shows;
        std::erase_if(list, [&](const AutoDownloadShow& entry) { return entry.id == show.id; });
        shows.assign(std::move(list));
    }
}

} // namespace Vantrel

// The header declares this instantiation extern, so other sources rely on the one made here;
// without it their links to the base class would fail.
template class Architecture::ViewModel<Vantrel::AutoDownloadShowsViewModel, Vantrel::AutoDownloadShowsAction>;
