/*
 * Loads the user's media requests for the requests screen and loads them again at intervals while
 * one of them still needs watching. Actions enter through `handleAction`, which changes the
 * visible and active flags, awaits `loadRequests` and then lets `updatePolling` start, keep or
 * stop the one polling task. That task runs on the main executor and reloads through the same
 * `loadRequests`, so polled and requested loads share its guards. A generation number tells a
 * cancelled polling task from its successor. The rest maps a request to texts, image paths and
 * detail routes.
 */
#include "client/presentation/myvantrel/RequestsViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <random>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

// Null once the model is gone. The cast is unchecked, so the weak pointer must come from a
// `RequestsViewModel`, as the one passed by `updatePolling` does.
std::shared_ptr<RequestsViewModel> lockedRequestsModel(const std::weak_ptr<Architecture::ViewModelObject>& weak)
{
    return std::static_pointer_cast<RequestsViewModel>(weak.lock());
}

double uniformJitterUnit()
{
    // One engine per thread, seeded on first use, so no lock is needed. The value is at least 0
    // and below 1.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

MediaRequestSummary::Date requestsFixtureDate(std::int64_t seconds)
{
    return MediaRequestSummary::Date(std::chrono::seconds(seconds));
}

} // namespace

RequestsDetailRoute RequestsDetailRoute::route(const MediaRequestSummary& request)
{
    const bool isShow = request.mediaType == MediaRequestMediaType::show;
    // The library page needs both availability and a library id. An available request without the
    // id still leads somewhere: to the TMDB page.
    if (request.isAvailable() && request.libraryItemID) {
        return isShow ? RequestsDetailRoute{Show{*request.libraryItemID}} : RequestsDetailRoute{Movie{*request.libraryItemID}};
    }
    return isShow ? RequestsDetailRoute{TMDBShow{request.tmdbID}} : RequestsDetailRoute{TMDBMovie{request.tmdbID}};
}

// An empty jitter source is replaced by the uniform one, so polling can call `jitter_` without a
// test. No load or polling starts here; `updatePolling` relies on `weak_from_this`, which has no
// owner to refer to during construction.
RequestsViewModel::RequestsViewModel(std::optional<std::string> locale, bool isPollingActive, bool isUITestModeEnabled,
                                     JitterSource jitter)
    : locale_(std::move(locale)), isUITestModeEnabled_(isUITestModeEnabled),
      jitter_(jitter ? std::move(jitter) : JitterSource(uniformJitterUnit)), isPollingActive_(isPollingActive)
{
}

RequestsViewModel::~RequestsViewModel()
{
    // Wakes the polling task from its sleep; otherwise it would linger until the delay ran out
    // before finding the model gone.
    if (pollingTask_) {
        pollingTask_->cancel();
    }
}

std::string RequestsViewModel::mediaTypeText(const MediaRequestSummary& request)
{
    return LocalizedText::resolved(request.mediaType == MediaRequestMediaType::show ? "Show" : "Movie");
}

std::optional<std::string> RequestsViewModel::requesterCountText(const MediaRequestSummary& request)
{
    // A single requester is not worth a line, so the text begins at 2.
    if (request.requesterCount < 2) {
        return std::nullopt;
    }
    std::string text = LocalizedText::resolved("Requested by %d users");
    if (const std::size_t at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(request.requesterCount));
    }
    return text;
}

std::string RequestsViewModel::statusText(const MediaRequestSummary& request)
{
    return MediaRequestAcquisitionPresentationBuilder::statusText(request);
}

std::optional<MediaRequestAcquisitionPresentation> RequestsViewModel::acquisitionPresentation(
    const MediaRequestSummary& request)
{
    return MediaRequestAcquisitionPresentationBuilder::make(request);
}

std::optional<MediaRequestAvailabilityNoticePresentation> RequestsViewModel::availabilityNoticePresentation(
    const MediaRequestSummary& request)
{
    return MediaRequestAvailabilityNoticePresentationBuilder::make(request);
}

std::optional<std::string> RequestsViewModel::posterThumbnailPath(const MediaRequestSummary& request)
{
    return firstNonEmptyPath({request.posterPath, request.backdropPath});
}

std::optional<std::string> RequestsViewModel::firstNonEmptyPath(const std::vector<std::optional<std::string>>& paths)
{
    for (const std::optional<std::string>& path : paths) {
        // A path of nothing but whitespace counts as missing. The path returned is the original,
        // not the trimmed one.
        if (path && !TextPatterns::trimmingWhitespace(*path).empty()) {
            return path;
        }
    }
    return std::nullopt;
}

// Fixed ids, dates and counts, so each run shows the same two rows: a movie in the middle of
// packaging and a show already in the library.
std::vector<MediaRequestSummary> RequestsViewModel::uiTestRequests()
{
    MediaRequestSummary movie;
    movie.requestID = AccountCoding::parseUUID("00000000-0000-0000-0000-00000000B001");
    movie.mediaType = MediaRequestMediaType::movie;
    movie.tmdbID = 900001;
    movie.title = "UI Test Requested Movie";
    movie.overview = "UI test request fixture for the Requests screen.";
    movie.posterPath = "/ui-test-request-movie-poster.jpg";
    movie.releaseDate = requestsFixtureDate(1710460800);
    movie.status = MediaRequestStatus::pending;
    MediaRequestAcquisitionProgress progress;
    progress.stage = AcquisitionStage::packaging;
    progress.message = "Packaging requested movie";
    // The panel shows this fraction as reported; without it, the items row of 1 of 2 would give
    // 0.5.
    progress.progress = 0.58;
    progress.releaseTitle = "UI.Test.Requested.Movie.2024.1080p";
    progress.currentItem = MediaRequestAcquisitionProgress::CurrentItem{AcquisitionItemType::movie, movie.title,
                                                                        std::nullopt, std::nullopt};
    progress.processedItems = 1;
    progress.totalItems = 2;
    progress.video = MediaRequestAcquisitionProgress::Track{1, 1};
    progress.audio = MediaRequestAcquisitionProgress::Track{2, 1};
    progress.subtitles = MediaRequestAcquisitionProgress::Track{2, 0};
    movie.acquisition = std::move(progress);
    movie.requesterCount = 3;
    movie.requestedByCurrentUser = true;
    movie.requestedAt = requestsFixtureDate(1762660800);
    movie.createdAt = requestsFixtureDate(1762660700);
    movie.updatedAt = requestsFixtureDate(1762660750);

    MediaRequestSummary show;
    show.requestID = AccountCoding::parseUUID("00000000-0000-0000-0000-00000000B002");
    show.mediaType = MediaRequestMediaType::show;
    show.tmdbID = 900002;
    show.title = "UI Test Available Show";
    show.overview = "UI test request fixture that simulates an available request.";
    show.posterPath = "/ui-test-request-show-poster.jpg";
    show.releaseDate = requestsFixtureDate(1302307200);
    show.status = MediaRequestStatus::available;
    show.inLibrary = true;
    // Needed for the show to open its library page instead of the TMDB one.
    show.libraryItemID = AccountCoding::parseUUID("00000000-0000-0000-0000-00000000B004");
    show.linkedTorrentDownloadStatus = MediaRequestTorrentStatus::completed;
    show.requesterCount = 1;
    show.requestedByCurrentUser = true;
    show.requestedAt = requestsFixtureDate(1762560800);
    show.createdAt = requestsFixtureDate(1762560700);
    show.updatedAt = requestsFixtureDate(1762560750);
    return {std::move(movie), std::move(show)};
}

Task<RequestsViewModel::SideEffect> RequestsViewModel::handleAction(RequestsAction action)
{
    if (const auto* activity = std::get_if<RequestsAction::ActivityChanged>(&action.value)) {
        // A repeated value is ignored, so it neither reloads nor disturbs a polling task that is
        // running.
        if (activity->isActive != isPollingActive_) {
            isPollingActive_ = activity->isActive;
            cancelPolling();
            // Becoming active while hidden loads nothing; the next `Appear` does so if nothing has
            // been loaded yet.
            if (isPollingActive_ && isViewVisible_) {
                co_await loadRequests(true);
                updatePolling();
            }
        }
    } else if (std::holds_alternative<RequestsAction::Load>(action.value)) {
        co_await loadRequests(true);
        // `Load` does not mark the screen visible, so before an `Appear` this starts no polling.
        updatePolling();
    } else if (std::holds_alternative<RequestsAction::Appear>(action.value)) {
        isViewVisible_ = true;
        co_await loadRequests(false);
        // The screen may have disappeared during the load, so the wish to poll is judged afresh
        // here. It also restarts polling when the load itself was skipped because the list was
        // already there.
        updatePolling();
    } else if (std::holds_alternative<RequestsAction::Refresh>(action.value)) {
        // `updatePolling` leaves a running task and its schedule alone, so the schedule has to be
        // reset here. A sleep already under way keeps its length.
        pollingSchedule_.reset();
        co_await loadRequests(true);
        updatePolling();
    } else if (std::holds_alternative<RequestsAction::Disappear>(action.value)) {
        isViewVisible_ = false;
        cancelPolling();
    }
    co_return SideEffect::none();
}

// `force` overrides only the check for an earlier load. A call made during another fetch returns
// at once and does not wait for that fetch.
Task<void> RequestsViewModel::loadRequests(bool force)
{
    // An inactive screen never loads, whatever asks.
    if (!isPollingActive_ || Architecture::isCurrentTaskCancelled() || (!force && hasLoaded_) || isFetching_) {
        co_return;
    }
    // Set before the first suspension, so a second call that comes in while this one waits is
    // turned away.
    isFetching_ = true;
    // Remembered now because the list may be filled by the time the flag is cleared. A reload over
    // an existing list shows no loading state.
    const bool startedEmpty = requests->empty();
    if (startedEmpty) {
        isLoading.set(true);
    }
    errorMessage.set(std::nullopt);
    if (isUITestModeEnabled_) {
        requests.set(uiTestRequests());
        hasLoaded_ = true;
    } else {
        std::optional<std::vector<MediaRequestSummary>> loaded;
        std::exception_ptr failure;
        try {
            loaded = co_await requestsUseCase_().fetchMine(locale_);
            // A cancellation that arrived during the fetch goes down the failure path, so its
            // result is not published.
            Architecture::checkCancellation();
        } catch (...) {
            // Kept instead of passed on, so that the flags are put back below. If `isFetching_`
            // stayed set, every later load would be refused.
            failure = std::current_exception();
        }
        if (Architecture::isCancellation(failure)) {
            // `hasLoaded_` is left as it was, so a cancelled first load is tried again at the next
            // `Appear`.
            logger_()->info([] { return std::string("Requests load cancelled"); });
        } else if (failure) {
            const std::string description = Architecture::AppError(failure).description();
            logger_()->error([&] { return "Failed loading requests: " + description; });
            errorMessage.set(description);
            // A failure counts as loaded: `Appear` alone does not try again, while `Load`,
            // `Refresh` or a poll does. The previous list stays in place.
            hasLoaded_ = true;
        } else {
            requests.set(std::move(*loaded));
            hasLoaded_ = true;
        }
    }
    if (startedEmpty) {
        isLoading.set(false);
    }
    isFetching_ = false;
}

// An empty list gives false, so polling ends once no request needs it any more.
bool RequestsViewModel::wantsPolling() const
{
    if (isUITestModeEnabled_ || !isPollingActive_ || !isViewVisible_) {
        return false;
    }
    return std::any_of(requests->begin(), requests->end(),
                       [](const MediaRequestSummary& request) { return request.requiresAcquisitionPolling(); });
}

void RequestsViewModel::updatePolling()
{
    if (!wantsPolling()) {
        cancelPolling();
        return;
    }
    // A running task is kept, so there is at most one current task and its growing schedule is not
    // restarted by each load.
    if (pollingTask_) {
        return;
    }
    ++pollingGeneration_;
    pollingSchedule_.reset();
    pollingTask_ = Architecture::spawn(pollActiveRequests(weak_from_this(), pollingGeneration_),
                                       &Architecture::mainExecutor());
}

void RequestsViewModel::cancelPolling()
{
    // Sets the old task's generation out of date, so that when it winds down it leaves
    // `pollingTask_` alone.
    ++pollingGeneration_;
    if (pollingTask_) {
        pollingTask_->cancel();
        pollingTask_.reset();
    }
}

Task<void> RequestsViewModel::pollActiveRequests(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                 std::uint64_t generation)
{
    // The model is held only while it polls, never across a sleep: a model let go meanwhile is
    // destroyed, and its destructor cancels this task.
    while (true) {
        std::shared_ptr<Architecture::Clock> clock;
        Architecture::Duration delay{};
        {
            const std::shared_ptr<RequestsViewModel> model = lockedRequestsModel(weak);
            if (!model || Architecture::isCurrentTaskCancelled() || !model->wantsPolling()) {
                break;
            }
            delay = model->pollingSchedule_.nextInterval(model->jitter_());
            // Taken out of the model so that the sleep below needs no reference to it.
            clock = model->clock_();
        }
        try {
            co_await clock->sleep(delay);
        } catch (...) {
            // Whatever ends the sleep early, cancellation included, ends polling, but through the
            // cleanup after the loop.
            break;
        }
        const std::shared_ptr<RequestsViewModel> model = lockedRequestsModel(weak);
        // All of this may have changed during the sleep. Whether a request still needs polling is
        // asked at the top of the next round, after the list is fresh.
        if (!model || Architecture::isCurrentTaskCancelled() || !model->isViewVisible_ || !model->isPollingActive_) {
            break;
        }
        // A copy, because the load replaces the list it is compared with.
        const std::vector<MediaRequestSummary> before = *model->requests;
        co_await model->loadRequests(true);
        // A failed or skipped load leaves the list as it was and is recorded as no change.
        model->pollingSchedule_.recordResult(*model->requests != before);
    }
    if (const std::shared_ptr<RequestsViewModel> model = lockedRequestsModel(weak);
        model && model->pollingGeneration_ == generation) {
        model->pollingTask_.reset();
    }
}

} // namespace Vantrel

std::size_t std::hash<Vantrel::RequestsDetailRoute>::operator()(const Vantrel::RequestsDetailRoute& route) const noexcept
{
    // Starting from the alternative's index keeps a movie and a show with the same TMDB number
    // apart.
    std::size_t seed = route.value.index();
    std::visit(
        [&](const auto& payload) {
            // Chosen by the member a payload has: library routes hash their UUID, the others their
            // TMDB number. A new route kind needs one of these two members to compile.
            if constexpr (requires { payload.libraryItemID; }) {
                boost::hash_combine(seed, boost::hash<boost::uuids::uuid>()(payload.libraryItemID));
            } else {
                boost::hash_combine(seed, payload.tmdbID);
            }
        },
        route.value);
    return seed;
}

template class Architecture::ViewModel<Vantrel::RequestsViewModel, Vantrel::RequestsAction>;
