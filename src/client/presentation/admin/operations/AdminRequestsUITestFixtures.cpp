// The two built-in requests the request administration serves in UI-test mode.

#include "client/presentation/admin/operations/AdminRequestsViewModel.h"

#include "client/domain/entities/account/AccountCoding.h"

#include <chrono>

namespace Vantrel {

namespace {

MediaRequestSummary::Date adminFixtureDate(std::int64_t seconds)
{
    return MediaRequestSummary::Date(std::chrono::seconds(seconds));
}

// The text must be a well-formed UUID, since the parse result is dereferenced without a check; the
// callers here pass literals only.
boost::uuids::uuid adminFixtureID(std::string_view text) { return *AccountCoding::parseUUID(text); }

} // namespace

// Builds a pending movie with an acquisition under way and an available show without one, so that
// both kinds of row appear, and returns them through the same ordering that server answers get.
std::vector<MediaRequestSummary> AdminRequestsViewModel::uiTestRequests()
{
    MediaRequestSummary movie;
    movie.requestID = adminFixtureID("00000000-0000-0000-0000-00000000C001");
    movie.mediaType = MediaRequestMediaType::movie;
    movie.tmdbID = 417688;
    movie.title = "Lumen";
    movie.overview = "Admin UI test request fixture for the Requests screen.";
    movie.posterPath = "/ui-test-admin-request-movie-poster.jpg";
    movie.releaseDate = adminFixtureDate(1710460800);
    movie.status = MediaRequestStatus::pending;
    MediaRequestAcquisitionProgress progress;
    progress.stage = AcquisitionStage::packaging;
    progress.message = "Packaging requested movie";
    progress.progress = 0.58;
    progress.releaseTitle = "Lumen.2024.1080p.WEB-DL-LAT-TEAM";
    // Reuses the title set above, so the two texts stay equal when the fixture is edited.
    progress.currentItem = MediaRequestAcquisitionProgress::CurrentItem{AcquisitionItemType::movie, movie.title,
                                                                        std::nullopt, std::nullopt};
    progress.processedItems = 1;
    progress.totalItems = 2;
    progress.video = MediaRequestAcquisitionProgress::Track{1, 1};
    progress.audio = MediaRequestAcquisitionProgress::Track{2, 1};
    progress.subtitles = MediaRequestAcquisitionProgress::Track{2, 0};
    movie.acquisition = std::move(progress);
    // A separate field, kept by hand at the number of requesters listed below. requestersText()
    // reads it only when no requester yields a name.
    movie.requesterCount = 3;
    // The third requester has no display name, so requestersText() falls back to the email for
    // that one and lists it after the two names.
    movie.requesters = {
        MediaRequestRequester{adminFixtureID("00000000-0000-0000-0000-00000000C011"), "UI Admin", "admin@example.com",
                              adminFixtureDate(1762650000)},
        MediaRequestRequester{adminFixtureID("00000000-0000-0000-0000-00000000C012"), "Mara", "mara@example.com",
                              adminFixtureDate(1762651000)},
        MediaRequestRequester{adminFixtureID("00000000-0000-0000-0000-00000000C013"), std::nullopt,
                              "jonas@example.com", adminFixtureDate(1762652000)},
    };
    movie.requestedByCurrentUser = true;
    movie.requestedAt = adminFixtureDate(1762650000);
    movie.createdAt = adminFixtureDate(1762649000);
    movie.updatedAt = adminFixtureDate(1762652000);

    MediaRequestSummary show;
    show.requestID = adminFixtureID("00000000-0000-0000-0000-00000000C002");
    show.mediaType = MediaRequestMediaType::show;
    show.tmdbID = 1399;
    show.title = "Harbor Lights";
    show.overview = "Admin UI test fixture that simulates an available request.";
    show.posterPath = "/ui-test-admin-request-show-poster.jpg";
    show.releaseDate = adminFixtureDate(1302307200);
    show.status = MediaRequestStatus::available;
    show.inLibrary = true;
    show.libraryItemID = adminFixtureID("00000000-0000-0000-0000-00000000B004");
    show.linkedTorrentDownloadStatus = MediaRequestTorrentStatus::completed;
    show.requesterCount = 1;
    show.requesters = {MediaRequestRequester{adminFixtureID("00000000-0000-0000-0000-00000000C014"), "Ines",
                                             "ines@example.com", adminFixtureDate(1762560000)}};
    show.requestedByCurrentUser = false;
    // The show sets no requestedAt; the ordering looks at createdAt first, so this value alone
    // decides its place.
    show.createdAt = adminFixtureDate(1762559000);
    show.updatedAt = adminFixtureDate(1762560000);
    // The movie comes first: its createdAt of 1762649000 is later than the show's 1762559000.
    return requestsOrderedLatestFirst({std::move(movie), std::move(show)});
}

// Takes the place of a server load in UI-test mode. It leaves the state that a finished load of a
// single page would leave, so the rest of the model needs no special case for the rows.
void AdminRequestsViewModel::loadUITestFixtures(bool reset)
{
    // Synchronous: nothing interleaves. Filters and the query are ignored.
    isRequestInFlight_ = true;
    const bool addsRows = reset || requests->empty();
    (reset ? isLoadingInitial : isLoadingMore).set(true);
    // Asking for more on a filled list keeps the present rows; only a reset or an empty list puts
    // the fixtures in.
    if (addsRows) {
        requests.set(uiTestRequests());
    }
    // The count is read from the list after it has been filled, so it agrees with the rows shown,
    // here 2.
    metadata.set(AdminAnalyticsPageMetadata(1, per, static_cast<std::int64_t>(requests->size()), 1, std::nullopt));
    currentPage_ = 1;
    hasLoadedOnce_ = true;
    // With no further page, canLoadMore() is false and loadNextPageIfNeeded() returns before it
    // loads.
    hasMorePages_ = false;
    errorMessage.set(std::nullopt);
    isLoadingInitial.set(false);
    isLoadingMore.set(false);
    isRequestInFlight_ = false;
}

} // namespace Vantrel
