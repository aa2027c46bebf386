// Feedback on recommended titles from the home screen, and the reloads of the two
// recommendation rows that follow a negative answer.

#include "client/presentation/home/HomeViewModel.h"

#include "architecture/core/AppError.h"

#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

// Allows one submission at a time for each list identity, while different items may be sent in
// parallel. A second submission for the same item is dropped even if its feedback value differs.
void HomeViewModel::submitRecommendationFeedback(std::string itemID, RecommendationMediaType mediaType,
                                                 UUID resourceID, RecommendationFeedbackValue feedback)
{
    if (recommendationFeedbackInFlightIDs->contains(itemID)) {
        return; // the first feedback on this item is still being sent
    }
    // The mark is set before the task is spawned, so a repeated tap finds it, and before `itemID`
    // is moved away.
    recommendationFeedbackInFlightIDs.modify([&](std::set<std::string>& ids) { ids.insert(itemID); });
    // The task gets a weak pointer and its own use case and logger, so a pending request neither
    // keeps the model alive nor needs it to finish.
    Architecture::spawn(sendRecommendationFeedback(weak_from_this(), recommendationsUseCase_(), logger_(),
                                                   std::move(itemID), mediaType, resourceID, feedback),
                        &Architecture::mainExecutor());
}

// Sends the feedback without touching the model, then locks it only to record the outcome. Success
// and failure both remove the in-flight mark if the model still exists; otherwise that item could
// not be submitted again.
Task<void> HomeViewModel::sendRecommendationFeedback(std::weak_ptr<Architecture::ViewModelObject> weakModel,
                                                     RecommendationsUseCase useCase,
                                                     std::shared_ptr<Architecture::Logger> logger, std::string itemID,
                                                     RecommendationMediaType mediaType, UUID resourceID,
                                                     RecommendationFeedbackValue feedback)
{
    std::exception_ptr failure;
    try {
        if (mediaType == RecommendationMediaType::show) {
            co_await useCase.sendShowFeedback(resourceID, feedback);
        } else {
            co_await useCase.sendMovieFeedback(resourceID, feedback);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The dismissal lives only in the model, so there is nothing to update once it is gone.
        if (std::shared_ptr<Architecture::ViewModelObject> model = weakModel.lock()) {
            static_cast<HomeViewModel&>(*model).applyRecommendationFeedbackSuccess(itemID, mediaType, resourceID,
                                                                                  feedback);
        }
        co_return;
    }
    // Logged through the logger taken at submission, so also once the model is gone.
    if (Architecture::isCancellation(failure)) {
        logger->info([&] { return "Home recommendation feedback cancelled itemID=" + itemID; });
    } else {
        const std::string description = AppError(failure).description();
        logger->error([&] { return "Home recommendation feedback failed: " + description; });
    }
    // After a failure or cancellation only the mark goes. The title stays in its row and feedback
    // on it can be sent again.
    if (std::shared_ptr<Architecture::ViewModelObject> model = weakModel.lock()) {
        static_cast<HomeViewModel&>(*model).recommendationFeedbackInFlightIDs.modify(
            [&](std::set<std::string>& ids) { ids.erase(itemID); });
    }
}

void HomeViewModel::applyRecommendationFeedbackSuccess(const std::string& itemID, RecommendationMediaType mediaType,
                                                       const UUID& resourceID, RecommendationFeedbackValue feedback)
{
    recommendationFeedbackInFlightIDs.modify([&](std::set<std::string>& ids) { ids.erase(itemID); });
    // Positive feedback changes no row and triggers no reload.
    if (feedback == RecommendationFeedbackValue::interested) {
        return;
    }
    if (mediaType == RecommendationMediaType::show) {
        // Recorded before the row is changed and the reload starts, so that any response applied
        // from now on is filtered against it.
        dismissedRecommendedShowIDs_.insert(resourceID);
        recommendedShows.modify([&](std::vector<ShowRecommendationItem>& items) {
            // Matching either identity also removes another entry for the same title that has a
            // different list identity.
            std::erase_if(items, [&](const ShowRecommendationItem& item) {
                return item.id() == itemID || item.show.id == resourceID;
            });
        });
    } else {
        dismissedRecommendedMovieIDs_.insert(resourceID);
        recommendedMovies.modify([&](std::vector<MovieRecommendationItem>& items) {
            std::erase_if(items, [&](const MovieRecommendationItem& item) {
                return item.id() == itemID || item.movie.id == resourceID;
            });
        });
    }
    // Runs as a separate task, so the title disappears at once instead of waiting for the server's
    // new list.
    Architecture::spawn(reloadRecommendationsLater(weak_from_this(), mediaType), &Architecture::mainExecutor());
}

Task<void> HomeViewModel::reloadRecommendationsLater(std::weak_ptr<Architecture::ViewModelObject> weakModel,
                                                     RecommendationMediaType mediaType)
{
    // The strong pointer stays in this coroutine's frame until the reload ends. The member
    // coroutines below use `this`, the row and the error text across suspensions, so the model
    // must not be destroyed in between.
    std::shared_ptr<Architecture::ViewModelObject> model = weakModel.lock();
    if (!model) {
        co_return;
    }
    HomeViewModel& self = static_cast<HomeViewModel&>(*model);
    if (mediaType == RecommendationMediaType::show) {
        co_await self.reloadRecommendedShows(true);
    } else {
        co_await self.reloadRecommendedMovies(true);
    }
}

// Shared by both recommendation rows. `row` and `errorText` are references used after a
// suspension, so they must be members of a model that the caller keeps alive.
template <class Response, class Item, class Filter>
Task<void> HomeViewModel::reloadRecommendationRow(Task<Response> fetch, Architecture::Observable<std::vector<Item>>& row,
                                                  ErrorText& errorText, Filter filter, const char* cancelledLine,
                                                  std::string_view label)
{
    std::optional<Response> response;
    std::exception_ptr failure;
    try {
        response = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (response) {
        errorText.set(std::nullopt);
        // The filter runs when the answer arrives, not when the request starts, so a title
        // dismissed while the request was under way is left out too. An empty result empties the
        // row.
        row.set(filter(std::move(response->items)));
    } else if (Architecture::isCancellation(failure)) {
        // A cancelled reload leaves both the row and any earlier error message untouched.
        logger_()->info(cancelledLine);
    } else {
        handleOptionalSectionFailure(label, failure, &errorText);
    }
}

Task<void> HomeViewModel::reloadRecommendedMovies(bool refresh)
{
    // The lambda captures `this` and is called only after the fetch completes, which relies on the
    // model being held for the whole reload.
    co_await reloadRecommendationRow(
        recommendationsUseCase_().fetchRecommendedMovies(10, locale_, false, refresh), recommendedMovies,
        recommendedMoviesErrorMessage,
        [this](std::vector<MovieRecommendationItem> items) { return filterRecommendedMovies(std::move(items)); },
        "Home recommended movies reload cancelled", "recommended movies refresh");
}

Task<void> HomeViewModel::reloadRecommendedShows(bool refresh)
{
    co_await reloadRecommendationRow(
        recommendationsUseCase_().fetchRecommendedShows(10, locale_, false, refresh), recommendedShows,
        recommendedShowsErrorMessage,
        [this](std::vector<ShowRecommendationItem> items) { return filterRecommendedShows(std::move(items)); },
        "Home recommended shows reload cancelled", "recommended shows refresh");
}

} // namespace Vantrel
