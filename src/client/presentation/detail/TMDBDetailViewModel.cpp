/*
 * Drives the detail page of a movie or show known by its TMDB id, with one template serving both
 * kinds. A load publishes the title first and then looks up the user's media request for it, and
 * the two together decide what the buttons say and allow. Actions arrive at one entry point and
 * either navigate, load, or create and remove a request, with two busy flags keeping request
 * changes apart. Each change ends by replacing the shared request summary or by setting an error
 * text. In UI test mode one fixed id per kind takes the same steps with local data instead of the
 * server.
 */
#include "client/presentation/detail/TMDBDetailViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "client/config/ProcessEnvironment.h"
#include "client/presentation/detail/DetailLinks.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/detail/DetailPresenterSupport.h"
#include "client/presentation/detail/MediaRequestButtonRules.h"
#include "client/presentation/detail/MovieDetailInfoPresenter.h"
#include "client/presentation/detail/ShowDetailInfoPresenter.h"
#include "client/presentation/detail/ShowDetailText.h"
#include "client/presentation/shared/DetailUITestFixtures.h"
#include "client/presentation/shared/MediaRequestSimulation.h"
#include "client/text/LocalizedText.h"

#include <chrono>
#include <exception>
#include <type_traits>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

namespace {

// A plain two-way switch: a kind other than the movie one is treated as a show throughout, so a
// third kind would need each use of this looked at.
template <class Kind>
constexpr bool isMovieKind = std::is_same_v<Kind, TMDBMovieDetailKind>;

/// "movie" or "show", as the log lines name the title.
template <class Kind>
constexpr const char* titleWord = isMovieKind<Kind> ? "movie" : "show";

template <class Kind>
constexpr MediaRequestMediaType requestMediaType =
    isMovieKind<Kind> ? MediaRequestMediaType::movie : MediaRequestMediaType::show;

// Gives the date under whichever name the kind's detail has for it. The if constexpr matters: the
// branch not taken is discarded, so a detail type needs only its own field. The result refers into
// the detail passed in and must not outlive it.
template <class Kind>
const std::optional<std::string>& releaseDateText(const typename Kind::Detail& detail)
{
    if constexpr (isMovieKind<Kind>) {
        return detail.releaseDate;
    } else {
        return detail.firstAirDate;
    }
}

// Only the exact text "1" switches the mode on. An unset variable or another value, such as
// "true", leaves it off.
bool tmdbPageUITestModeFromEnvironment()
{
    return processEnvironment()("VANTREL2_UI_TEST_MODE") == std::optional<std::string>("1");
}

} // namespace

// An explicit choice wins, even an explicit false; the environment is read only when none was
// given.
template <class Kind>
TMDBDetailViewModel<Kind>::TMDBDetailViewModel(std::int64_t tmdbID, std::optional<std::string> locale,
                                               std::optional<bool> isUITestModeEnabled)
    : tmdbID_(tmdbID), locale_(std::move(locale)),
      isUITestModeEnabled_(isUITestModeEnabled ? *isUITestModeEnabled : tmdbPageUITestModeFromEnvironment())
{
}

template <class Kind>
TMDBDetailViewModel<Kind>::~TMDBDetailViewModel() = default;

// The single entry for page actions. Load and request actions are awaited, so the returned task
// ends only when their work has ended, and results reach the page through the published fields
// rather than the side effect, which is none in each case.
template <class Kind>
Task<typename TMDBDetailViewModel<Kind>::SideEffect> TMDBDetailViewModel<Kind>::handleAction(TMDBDetailAction action)
{
    if (const auto* selected = std::get_if<TMDBDetailAction::DetailRouteSelected>(&action.value)) {
        this->navigate(selected->route, Architecture::NavigationEventQueuePolicy::dropIfRouteMatchesTail);
    } else if (std::holds_alternative<TMDBDetailAction::Load>(action.value)) {
        co_await loadDetail();
    } else if (std::holds_alternative<TMDBDetailAction::PrimaryRequestTapped>(action.value)) {
        co_await handlePrimaryRequestAction();
    } else if (std::holds_alternative<TMDBDetailAction::RemoveRequestTapped>(action.value)) {
        co_await removeCurrentUserRequest();
    }
    co_return SideEffect::none();
}

// Needs both the mode and the id that belongs to the kind. In test mode a movie page with id 9001
// runs on fixtures, while a movie page with id 9002 still goes to the server.
template <class Kind>
bool TMDBDetailViewModel<Kind>::isUITestFixtureRequestFlowEnabled() const noexcept
{
    return isUITestModeEnabled_ && tmdbID_ == (isMovieKind<Kind> ? 9001 : 9002);
}

// Reads the system clock directly. The simulated request summaries below are stamped with it.
template <class Kind>
Architecture::Date TMDBDetailViewModel<Kind>::now() const
{
    return std::chrono::system_clock::now();
}

// A call made while a load is running returns at once. isLoading stays up through the request
// lookup as well, so it falls only when both title and summary are settled. If the title cannot be
// fetched, the lookup is skipped and an earlier detail stays in place beside the error.
template <class Kind>
Task<void> TMDBDetailViewModel<Kind>::loadDetail()
{
    if (*isLoading) {
        co_return;
    }
    isLoading.set(true);
    errorMessage.set(std::nullopt);
    if (isUITestFixtureRequestFlowEnabled()) {
        if constexpr (isMovieKind<Kind>) {
            detail.set(DetailUITestFixtures::tmdbMovieDetail(tmdbID_));
        } else {
            detail.set(std::make_shared<const TMDBShowDetail>(DetailUITestFixtures::tmdbShowDetail(tmdbID_)));
        }
        // Has to follow the detail assignment above, since the fixture summary copies its title,
        // texts and image paths from the published detail.
        requestSummary.set(uiTestRequestSummary());
        isLoading.set(false);
        co_return;
    }
    std::optional<Detail> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await catalogUseCase_().fetchTMDBDetail(tmdbID_, locale_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = AppError(failure).description();
        logger_()->error([&] { return std::string("Failed fetching TMDB ") + titleWord<Kind> + " detail: " + description; });
        errorMessage.set(description);
        isLoading.set(false);
        co_return;
    }
    // The two kinds store their detail differently: a movie as an optional value, a show behind a
    // shared pointer to const. Loaded holds a value here, because a failed fetch has already
    // returned.
    if constexpr (isMovieKind<Kind>) {
        detail.set(std::move(loaded));
    } else {
        detail.set(std::make_shared<const TMDBShowDetail>(std::move(*loaded)));
    }
    co_await refreshRequestSummary();
    isLoading.set(false);
}

// Looks up the current request state without ever failing the page. An error keeps the previous
// summary and is only logged, and a cancellation is not even logged, as it says nothing about the
// request.
template <class Kind>
Task<void> TMDBDetailViewModel<Kind>::refreshRequestSummary()
{
    std::optional<MediaRequestSummary> summary;
    std::exception_ptr failure;
    try {
        summary = co_await requestsUseCase_().lookup(requestMediaType<Kind>, tmdbID_, locale_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The lookup's answer replaces the summary as it is, so an empty one means that no request
        // is shown.
        requestSummary.set(std::move(summary));
    } else if (!Architecture::isCancellation(failure)) {
        const std::string description = AppError(failure).description();
        logger_()->error([&] {
            return std::string("Failed looking up TMDB ") + titleWord<Kind> + " request tmdbID=" +
                   std::to_string(tmdbID_) + ": " + description;
        });
    }
}

// This and the following getters hand the rules a fresh snapshot: whether a detail is loaded, the
// two busy flags and the summary. The summary goes in as a pointer to the published value, null
// when there is none, so it is meant for the duration of the call only.
template <class Kind>
bool TMDBDetailViewModel<Kind>::isPrimaryRequestButtonEnabled() const
{
    return MediaRequestButtonRules::isPrimaryButtonEnabled(
        {static_cast<bool>(*detail), *isSubmittingRequest, *isRemovingRequest, requestSummary->has_value() ? &**requestSummary : nullptr});
}

template <class Kind>
std::string TMDBDetailViewModel<Kind>::primaryRequestButtonTitle() const
{
    return MediaRequestButtonRules::primaryButtonTitle(
        {static_cast<bool>(*detail), *isSubmittingRequest, *isRemovingRequest, requestSummary->has_value() ? &**requestSummary : nullptr});
}

template <class Kind>
std::string TMDBDetailViewModel<Kind>::primaryRequestButtonSystemImage() const
{
    return MediaRequestButtonRules::primaryButtonSymbol(
        {static_cast<bool>(*detail), *isSubmittingRequest, *isRemovingRequest, requestSummary->has_value() ? &**requestSummary : nullptr});
}

template <class Kind>
bool TMDBDetailViewModel<Kind>::shouldShowRemoveRequestButton() const
{
    return MediaRequestButtonRules::shouldShowRemoveButton(
        {static_cast<bool>(*detail), *isSubmittingRequest, *isRemovingRequest, requestSummary->has_value() ? &**requestSummary : nullptr});
}

// Passes no summary, so the wording can depend on the detail and the busy flags but not on the
// request's status.
template <class Kind>
std::string TMDBDetailViewModel<Kind>::removeRequestButtonTitle() const
{
    return MediaRequestButtonRules::removeButtonTitle({static_cast<bool>(*detail), *isSubmittingRequest, *isRemovingRequest, nullptr});
}

// Gives a route only when the request is available and also carries a library id. An available
// summary without that id yields nullopt, and the primary action then goes on to its request
// checks.
template <class Kind>
std::optional<DetailNavigationRoute> TMDBDetailViewModel<Kind>::localLibraryRoute() const
{
    const std::optional<MediaRequestSummary>& summary = *requestSummary;
    if (!summary || !summary->isAvailable() || !summary->libraryItemID) {
        return std::nullopt;
    }
    if constexpr (isMovieKind<Kind>) {
        return DetailNavigationRoute{DetailNavigationRoute::Movie{*summary->libraryItemID, false}};
    } else {
        return DetailNavigationRoute{DetailNavigationRoute::Show{*summary->libraryItemID, false}};
    }
}

// The order of checks decides what a tap means. A busy page ignores it, and a title already in the
// library opens there. A user's own request that is neither failed nor unknown needs nothing more.
// What remains is sent: an own pending request stops here, while an own failed one, or a pending
// one made by somebody else, goes on to createOrRetryRequest.
template <class Kind>
Task<void> TMDBDetailViewModel<Kind>::handlePrimaryRequestAction()
{
    if (*isSubmittingRequest || *isRemovingRequest) {
        co_return;
    }
    if (std::optional<DetailNavigationRoute> route = localLibraryRoute()) {
        this->navigate(*route, Architecture::NavigationEventQueuePolicy::dropIfRouteMatchesTail);
        co_return;
    }
    const std::optional<MediaRequestSummary>& summary = *requestSummary;
    if (summary && summary->requestedByCurrentUser && summary->status != MediaRequestStatus::failed &&
        summary->status != MediaRequestStatus::unknown) {
        co_return;
    }
    co_await createOrRetryRequest();
}

// Needs a loaded detail, because the request is filled from it. The busy flag is not tested here
// but by handlePrimaryRequestAction, so another caller would have to make that check first.
template <class Kind>
Task<void> TMDBDetailViewModel<Kind>::createOrRetryRequest()
{
    if (!*detail) {
        co_return;
    }
    // Raised before the first suspension, so a second tap during the request is turned away. Each
    // path below has to lower it again, or both request actions stay blocked.
    isSubmittingRequest.set(true);
    requestErrorMessage.set(std::nullopt);
    if (isUITestFixtureRequestFlowEnabled()) {
        // With no summary yet, the simulation starts from the pending fixture one. It is a copy,
        // so replacing requestSummary on the next line does not disturb it.
        const MediaRequestSummary current = requestSummary->value_or(uiTestRequestSummary());
        requestSummary.set(MediaRequestSimulation::simulatingCurrentUserRequest(current, now()));
        isSubmittingRequest.set(false);
        co_return;
    }
    // Refers into the published detail, which a reload could replace. The fields are therefore
    // copied into the request before the await, and title is not used after it.
    const Detail& title = **detail;
    CreateMediaRequest request;
    request.mediaType = requestMediaType<Kind>;
    request.tmdbID = title.tmdbID;
    request.title = title.title;
    request.overview = title.overview;
    request.posterPath = title.posterPath;
    request.backdropPath = title.backdropPath;
    request.releaseDate = requestDate(releaseDateText<Kind>(title));

    std::optional<MediaRequestSummary> created;
    std::exception_ptr failure;
    try {
        created = co_await requestsUseCase_().create(std::move(request), locale_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = AppError(failure).description();
        logger_()->error([&] {
            return std::string("Failed creating TMDB ") + titleWord<Kind> + " request tmdbID=" + std::to_string(tmdbID_) +
                   ": " + description;
        });
        // A failed creation leaves the summary as it was, so the page keeps its earlier request
        // state beside the message.
        requestErrorMessage.set(description);
    } else {
        requestSummary.set(std::move(created));
    }
    isSubmittingRequest.set(false);
}

// Deletes the request and then asks the server for the state that remains, since other users may
// still want the title. The page changes only after the deletion has gone through. Without a
// request id there is nothing to delete and the call does nothing.
template <class Kind>
Task<void> TMDBDetailViewModel<Kind>::removeCurrentUserRequest()
{
    if (*isSubmittingRequest || *isRemovingRequest) {
        co_return;
    }
    // A full copy, because it is read again after two awaits, during which the published summary
    // may have changed.
    const std::optional<MediaRequestSummary> kept = *requestSummary;
    if (!kept || !kept->requestID) {
        co_return;
    }
    isRemovingRequest.set(true);
    requestErrorMessage.set(std::nullopt);
    if (isUITestFixtureRequestFlowEnabled()) {
        requestSummary.set(MediaRequestSimulation::simulatingCurrentUserRemoval(*kept, now()));
        isRemovingRequest.set(false);
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await requestsUseCase_().deleteRequest(*kept->requestID);
    } catch (...) {
        failure = std::current_exception();
    }
    // A refused deletion ends here with the summary untouched. Returning also means that failure
    // is null further down, so the lookup can reuse it and a value there can only come from the
    // lookup.
    if (failure) {
        const std::string description = AppError(failure).description();
        logger_()->error([&] {
            return std::string("Failed deleting TMDB ") + titleWord<Kind> + " request tmdbID=" + std::to_string(tmdbID_) +
                   ": " + description;
        });
        requestErrorMessage.set(description);
        isRemovingRequest.set(false);
        co_return;
    }
    std::optional<MediaRequestSummary> refreshed;
    try {
        refreshed = co_await requestsUseCase_().lookup(requestMediaType<Kind>, tmdbID_, locale_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = AppError(failure).description();
        logger_()->error([&] {
            return std::string("Failed refreshing TMDB ") + titleWord<Kind> + " request after delete tmdbID=" +
                   std::to_string(tmdbID_) + ": " + description;
        });
        // The withdrawal itself went through: show it as the server would.
        requestSummary.set(MediaRequestSimulation::simulatingCurrentUserRemoval(*kept, now()));
    } else {
        requestSummary.set(std::move(refreshed));
    }
    isRemovingRequest.set(false);
}

// Once the title is available, the logo from the request summary comes first, chosen for the
// page's locale. If that is missing or blank, or the title is not available yet, the detail's own
// logo is used, and a blank one of those gives nullopt.
template <class Kind>
std::optional<std::string> TMDBDetailViewModel<Kind>::requestAwareLogoPath(const Detail& title) const
{
    const std::optional<MediaRequestSummary>& summary = *requestSummary;
    if (summary && summary->isAvailable()) {
        if (auto path = DetailPresentationFormatter::trimmedNonEmpty(summary->preferredLogoPath(locale_))) {
            return path;
        }
    }
    return DetailPresentationFormatter::trimmedNonEmpty(title.logoPath);
}

// Turns a text such as "2024-03-15" into a date pinned to UTC for the request, so the device's
// zone plays no part. Missing or empty text gives nullopt.
template <class Kind>
std::optional<Architecture::Date> TMDBDetailViewModel<Kind>::requestDate(const std::optional<std::string>& text)
{
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return DetailLocaleText::parsedPOSIXDate(*text, "yyyy-MM-dd", std::string("UTC"));
}

// Formats a date for display and never loses text: "2024-03-15" becomes a long date in the display
// locale, while a text that does not parse, such as "Spring 2024", is shown as it stands after
// trimming. A zone added to the parse must match the one longStyleDate formats in, or the shown
// day can shift by one.
template <class Kind>
std::optional<std::string> TMDBDetailViewModel<Kind>::formattedDateString(const std::optional<std::string>& text) const
{
    const std::optional<std::string> trimmed = DetailPresentationFormatter::trimmedNonEmpty(text);
    if (!trimmed) {
        return std::nullopt;
    }
    const std::optional<Architecture::Date> day = DetailLocaleText::parsedPOSIXDate(*trimmed, "yyyy-MM-dd");
    if (!day) {
        return trimmed;
    }
    return DetailLocaleText::longStyleDate(*day, DetailLocaleText::displayLocale(locale_));
}

// Builds the quick facts and the links of the page. Cards appear in the order they are added and a
// fact without a value leaves no gap. The facts section is dropped when empty, but the links
// section is always there, because the TMDB card needs only the id.
template <class Kind>
std::vector<DetailInfoSection> TMDBDetailViewModel<Kind>::infoSections(const Detail& title) const
{
    std::vector<DetailInfoCardItem> facts;
    auto addFact = [&](const char* id, const char* label, std::optional<std::string> value) {
        if (value) {
            DetailInfoCardItem card{id, LocalizedText::resolved(label), std::move(*value)};
            card.lineLimit = 1;
            facts.push_back(std::move(card));
        }
    };
    // A count of 0 or less is treated as not known, so the card is left out rather than showing
    // "0".
    auto positiveCount = [](const std::optional<std::int64_t>& count) {
        return count && *count > 0 ? std::optional<std::string>(std::to_string(*count)) : std::nullopt;
    };
    if constexpr (isMovieKind<Kind>) {
        addFact("release-date", "Release Date", formattedDateString(title.releaseDate));
        addFact("digital-release-date", "Digital Release Date", formattedDateString(title.digitalReleaseDate));
        // In whole minutes, so 95 reads "95m"; 0 or a negative value leaves the card out.
        addFact("runtime", "Runtime", title.runtime && *title.runtime > 0
                                          ? std::optional<std::string>(std::to_string(*title.runtime) + "m")
                                          : std::nullopt);
        addFact("status", "Status", DetailPresentationFormatter::trimmedNonEmpty(title.status));
    } else {
        addFact("first-air-date", "First Air Date", formattedDateString(title.firstAirDate));
        addFact("last-air-date", "Last Air Date", formattedDateString(title.lastAirDate));
        addFact("next-episode-release-date", "Next Episode Release Date",
                formattedDateString(title.nextEpisodeReleaseDate));
        addFact("seasons", "Seasons", positiveCount(title.numberOfSeasons));
        addFact("episodes", "Episodes", positiveCount(title.numberOfEpisodes));
    }

    std::vector<DetailInfoCardItem> links;
    // Only an http or https homepage opens; any other text is shown as it stands.
    if (auto homepage = DetailPresentationFormatter::homepageLink(title.homepage)) {
        // The dereference relies on homepageLink giving nothing for a blank homepage, so the
        // trimmed text is present here.
        links.push_back(DetailPresenting::linkCard("homepage", "Homepage",
                                                   *DetailPresentationFormatter::trimmedNonEmpty(title.homepage),
                                                   std::move(homepage->url), 2, "globe"));
    }
    if (auto imdbID = DetailPresentationFormatter::trimmedNonEmpty(title.imdbID)) {
        // Built on its own line before imdbID is moved. Inside the call below, the order in which
        // the arguments are evaluated is not fixed, and the link could be made from an emptied id.
        auto url = DetailLinks::titleDatabaseTitle(*imdbID);
        links.push_back(DetailPresenting::linkCard("imdb", "IMDb", std::move(*imdbID), std::move(url), 1, "film"));
    }
    links.push_back(DetailPresenting::linkCard(
        "tmdb", "TMDB", std::to_string(title.tmdbID),
        isMovieKind<Kind> ? DetailLinks::movieDatabaseMovie(title.tmdbID) : DetailLinks::movieDatabaseShow(title.tmdbID),
        1, "link"));

    std::vector<DetailInfoSection> sections;
    if (!facts.empty()) {
        sections.push_back(DetailInfoSection::quickFacts(std::move(facts)));
    }
    sections.push_back(DetailInfoSection::links(std::move(links)));
    return sections;
}

template <class Kind>
std::vector<typename Kind::Credit> TMDBDetailViewModel<Kind>::castMembers(const Detail& title,
                                                                          std::int64_t maxCount) const
{
    return detailCastMembers(title.credits, maxCount);
}

// Creates a presenter for each call, with the page's locale.
template <class Kind>
std::vector<DetailMetadataItem> TMDBDetailViewModel<Kind>::metadataItems(const Detail& title) const
{
    if constexpr (isMovieKind<Kind>) {
        return MovieDetailInfoPresenter(locale_).metadataItems(title);
    } else {
        return ShowDetailInfoPresenter(locale_).metadataItems(title);
    }
}

template <class Kind>
MediaRequestSummary TMDBDetailViewModel<Kind>::uiTestRequestSummary() const
{
    MediaRequestSummary summary;
    summary.mediaType = requestMediaType<Kind>;
    summary.tmdbID = tmdbID_;
    const typename Kind::DetailSlot& title = *detail;
    summary.title = title ? title->title : std::string(isMovieKind<Kind> ? "Remote Only Movie" : "Remote Only Show");
    if (title) {
        summary.overview = title->overview;
        summary.posterPath = title->posterPath;
        summary.backdropPath = title->backdropPath;
        summary.releaseDate = requestDate(releaseDateText<Kind>(*title));
    }
    summary.status = MediaRequestStatus::pending;
    return summary;
}

// The member functions are defined in this source file, so other files can link against them only
// through these instantiations. A new kind needs its own line here and another for the base class
// below.
template class TMDBDetailViewModel<TMDBMovieDetailKind>;
template class TMDBDetailViewModel<TMDBShowDetailKind>;

} // namespace Vantrel

// Written outside the Vantrel namespace because an explicit instantiation has to stand in a
// namespace that encloses its template, and this one belongs to Architecture.
template class Architecture::ViewModel<Vantrel::TMDBDetailViewModel<Vantrel::TMDBMovieDetailKind>, Vantrel::TMDBDetailAction>;
template class Architecture::ViewModel<Vantrel::TMDBDetailViewModel<Vantrel::TMDBShowDetailKind>, Vantrel::TMDBDetailAction>;
