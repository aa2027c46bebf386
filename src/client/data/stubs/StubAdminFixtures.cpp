/*
 * Produces the full set of canned admin answers. The entry point, makeStubAdminResponses, first
 * builds a handful of shared records such as the user, the download, the session row and the error
 * event. It then fills each answer with either the caller's value or a fixture made from those
 * records. Sharing them is what makes a list row and its detail carry the same ids. The small
 * helpers below each build one record or page and keep no state, so a record needed in two answers
 * has to be built once and passed on.
 */
#include "client/data/stubs/StubAdminFixtures.h"

#include "client/data/stubs/StubFixtures.h"

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <chrono>
#include <string>
#include <utility>

namespace Vantrel {

namespace {

using Date = VantrelNetwork::Date;
using UUID = boost::uuids::uuid;
using StubFixtures::newID;

// Reads the clock on each call, so two dates made for one record can differ by a few ticks.
// Compare them by order or tolerance, not for equality.
Date adminFixtureNow() { return std::chrono::system_clock::now(); }
// The offset is in seconds: 86'400 is a day, 2'592'000 is 30 days. Pass a positive number for a
// date in the past.
Date adminFixtureAgo(std::int64_t seconds) { return adminFixtureNow() - std::chrono::seconds(seconds); }
Date adminFixtureAhead(std::int64_t seconds) { return adminFixtureNow() + std::chrono::seconds(seconds); }

// Page 1, 20 per page, total 1. The total is a literal, so this suits pages that hold exactly one
// item; the activity feed, with six, builds its own metadata.
AdminAnalyticsPageMetadata standardAdminMetadata() { return AdminAnalyticsPageMetadata(1, 20, 1, 1, std::nullopt); }

// Wraps one item as a complete page whose metadata total of 1 agrees with its content. The item is
// taken by value, so passing a shared const record copies it and leaves the original usable for
// the detail answer.
template <class Item>
AdminAnalyticsListPage<Item> standardAdminPage(Item item)
{
    return AdminAnalyticsListPage<Item>({std::move(item)}, standardAdminMetadata());
}

// Picks the caller's answer if there is one and otherwise calls make, so a fixture whose answer
// was supplied is not built. The value is moved out of the optional, which stays engaged but holds
// a moved-from object; each optional must therefore be read through here once. T comes from the
// optional, and make has to return something that fits it.
template <class T, class Make>
T suppliedOr(std::optional<T>& supplied, Make make)
{
    return supplied ? std::move(*supplied) : make();
}

// Every call gives a different id. Answers that must refer to the same person need one User handed
// around, not a second call.
User makeSampleAdminUser()
{
    return User(newID(), stubAdminEmail, "Admin User", true, std::nullopt, adminFixtureAgo(2'592'000),
                adminFixtureNow());
}

// The figures are literals, not sums over the other fixtures, so adding rows to a list does not
// change them. The three dates lie 1 hour, about 2.8 hours and about 5.6 hours back.
AdminUserStats makeSampleAdminUserStats()
{
    return AdminUserStats(adminFixtureAgo(3'600), adminFixtureAgo(10'000), adminFixtureAgo(20'000), 42, 55, 7, 5,
                          3200, 7800);
}

// One mid-work episode download, used for the list, detail, trigger, retry and force-retry answers
// alike, so all five show the same id by default. Its TMDB number 1234 is also the one on the
// followed show, which ties the two records together.
TorrentDownload makeSampleAdminDownload()
{
    TorrentDownload download;
    download.id = newID();
    download.title = "Sample Download";
    download.torrentName = "Sample Download 1080p";
    download.status = TorrentDownload::Status::processing;
    download.mediaType = TorrentDownload::MediaType::show;
    download.tmdbID = 1234;
    download.showTMDBID = 1234;
    download.seasonNumber = 1;
    download.episodeNumbers = std::vector<std::int64_t>{1};
    download.infoHash = "deadbeef";
    download.hlsStatus = TorrentDownload::HLSStatus::packaging;
    // Progress is put together from the inside out: the current item is completed and moved into
    // it, then progress is moved into the download. A field set on either local after its move
    // would not reach the download.
    TorrentDownload::Progress progress;
    progress.stage = TorrentDownload::Progress::Stage::packaging;
    // One of three items is done, in keeping with a job whose status is still processing and whose
    // stage is packaging.
    progress.processedItems = 1;
    progress.totalItems = 3;
    progress.video = TorrentDownload::Progress::Track{3, 1};
    progress.audio = TorrentDownload::Progress::Track{2, 0};
    progress.subtitles = TorrentDownload::Progress::Track{1, 0};
    TorrentDownload::Progress::CurrentItem current;
    current.type = TorrentDownload::ItemType::episode;
    current.title = "Episode 1";
    current.seasonNumber = 1;
    current.episodeNumbers = std::vector<std::int64_t>{1};
    progress.currentItem = std::move(current);
    download.hlsProgress = std::move(progress);
    download.progressUpdatedAt = adminFixtureNow();
    download.createdAt = adminFixtureNow();
    download.updatedAt = adminFixtureNow();
    return download;
}

// Stands for both the single followed-show answer and the one-element list, which therefore agree
// on id and title.
AutoDownloadShow makeSampleFollowedShow()
{
    AutoDownloadShow show;
    show.id = newID();
    show.tmdbID = 1234;
    show.title = "Sample Show";
    show.createdAt = adminFixtureNow();
    show.updatedAt = adminFixtureNow();
    return show;
}

UserSessionPage makeSignInSessionsPage()
{
    // The new id is passed as text, the same form in which revokeUserSession takes a session id.
    // The dates are one day ago, 30 minutes ago and seven days ahead, so the last one lies in the
    // future when the fixture is made.
    UserSessionSummary session(boost::uuids::to_string(newID()), "iPhone", std::nullopt, adminFixtureAgo(86'400),
                               adminFixtureAgo(1'800), adminFixtureAhead(604'800), 3, true);
    return UserSessionPage({std::move(session)}, UserSessionPageMetadata(1, 20, 1, 1));
}

// Builds the report from episode to show to report, moving each finished part into the next. The
// two totals are written by hand and have to match the nested lists: one show holding one episode.
AdminMissingReleasedEpisodesReport makeMissingEpisodesReport()
{
    AdminMissingReleasedEpisode episode;
    episode.episodeID = newID();
    episode.seasonNumber = 2;
    episode.episodeNumber = 1;
    episode.title = "Sample Episode";
    // Read before asOf is set further down, so the air date is not later than the report's own
    // date as long as the system clock is not set back between the two.
    episode.airDate = adminFixtureNow();
    episode.tmdbEpisodeID = 123456;
    episode.videoVariantCount = 0;
    episode.audioTrackCount = 0;
    AdminMissingReleasedEpisodesShow show;
    show.showID = newID();
    show.tmdbID = 9999;
    show.title = "Sample Show";
    show.missingEpisodes = {std::move(episode)};
    AdminMissingReleasedEpisodesReport report;
    report.asOf = adminFixtureNow();
    report.totalShows = 1;
    report.totalEpisodes = 1;
    report.items = {std::move(show)};
    return report;
}

/// An entry of the activity feed with the sample user's fields and nothing else.
AdminActivityItem sampleActivityEntry(const char* idText, AdminActivityType type, std::int64_t secondsAgo,
                                      const User& user)
{
    // Each {} leaves one constructor argument at its type's default value; makeActivityFeed then
    // sets the few fields that suit the entry's type. The id text must be a well-formed UUID,
    // since string_generator throws on malformed input.
    return AdminActivityItem(boost::uuids::string_generator()(idText), type, user.id(), user.email(),
                             user.displayName(), adminFixtureAgo(secondsAgo), {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                             {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
}

// Parses the same text to the same UUID on every call, unlike newID, so a test can name these ids
// outright. Malformed text throws.
UUID fixedActivityID(const char* text) { return boost::uuids::string_generator()(text); }

// Lists the entries from newest to oldest, 600 to 7'200 seconds back. A new entry needs its own id
// text and an age that fits its place in that order.
AdminActivityFeed makeActivityFeed(const User& user)
{
    std::vector<AdminActivityItem> items;
    // The reference returned by emplace_back is good only until the next emplace_back, which may
    // reallocate the vector. That is why each entry is completely filled in before the next one is
    // added.
    auto& live = items.emplace_back(
        sampleActivityEntry("00000000-0000-0000-0000-00000000A101", AdminActivityType::liveTVWatch, 600, user));
    live.channelID = fixedActivityID("00000000-0000-0000-0000-00000000B101");
    live.channelName = "Sample News";
    auto& movieDownload = items.emplace_back(
        sampleActivityEntry("00000000-0000-0000-0000-00000000A102", AdminActivityType::movieDownload, 1'200, user));
    movieDownload.movieID = fixedActivityID("00000000-0000-0000-0000-00000000B102");
    movieDownload.movieTitle = "Downloaded Movie";
    auto& episodeDownload = items.emplace_back(
        sampleActivityEntry("00000000-0000-0000-0000-00000000A103", AdminActivityType::episodeDownload, 1'500, user));
    episodeDownload.showID = fixedActivityID("00000000-0000-0000-0000-00000000B103");
    episodeDownload.showTitle = "Downloaded Show";
    episodeDownload.episodeID = fixedActivityID("00000000-0000-0000-0000-00000000B104");
    episodeDownload.seasonNumber = 1;
    episodeDownload.episodeNumber = 4;
    episodeDownload.episodeTitle = "Downloaded Episode";
    auto& movie = items.emplace_back(
        sampleActivityEntry("00000000-0000-0000-0000-00000000A104", AdminActivityType::movieProgress, 1'800, user));
    // From here on the linked movie, show, episode and error ids are new on each call, while the
    // channel and download entries above use fixed ones. The entry's own id is fixed in both
    // cases.
    movie.movieID = newID();
    movie.movieTitle = "Sample Movie";
    movie.runtimeMinute = 122;
    auto& episode = items.emplace_back(
        sampleActivityEntry("00000000-0000-0000-0000-00000000A105", AdminActivityType::episodeProgress, 3'600, user));
    episode.showID = newID();
    episode.episodeID = newID();
    episode.showTitle = "Sample Show";
    episode.seasonNumber = 2;
    episode.episodeNumber = 6;
    episode.episodeTitle = "Episode 6";
    episode.runtimeMinute = 48;
    // Repeats the type, code and message of makeErrorEvent, but with an id of its own, so the two
    // are alike in text and not linked by id.
    auto& error = items.emplace_back(
        sampleActivityEntry("00000000-0000-0000-0000-00000000A106", AdminActivityType::error, 7'200, user));
    error.errorID = newID();
    error.errorType = "playback";
    error.errorCode = "hls_unreachable";
    error.errorMessage = "HLS manifest not reachable";
    // Counted before the vector is moved. Calling size() inside the constructor call would be
    // unreliable, because the order in which arguments are evaluated is not specified. With the
    // entries above the count is 6.
    const auto count = static_cast<std::int64_t>(items.size());
    return AdminActivityFeed(std::move(items), AdminAnalyticsPageMetadata(1, 100, count, 1, std::nullopt), {});
}

AdminUserSessionActivity makeSessionRow(const User& user)
{
    // The 6900 equals the seconds between the two dates: 7'200 - 300. Change all three together,
    // or the row contradicts itself.
    return AdminUserSessionActivity(newID(), user.id(), user.email(), user.displayName(), "iPhone 15 Pro", "2.4.0",
                                    adminFixtureAgo(7'200), adminFixtureAgo(300), std::nullopt, 6900, true,
                                    std::nullopt);
}

// Expands the list's session row into a detail. Start and last-seen dates are taken from the row
// and not computed again, so they equal those in the list exactly.
AdminUserSessionDetail makeSessionDetail(const AdminUserSessionActivity& row)
{
    // Kept in a local because the app session and its timeline event must carry the same id; that
    // is what links the event to its session.
    const UUID appSessionID = newID();
    AdminClientAppSessionSummary appSession(appSessionID, 1, "2.4.0", "iOS", "iPhone 15 Pro", row.startedAt,
                                            row.lastSeenAt, std::nullopt, std::nullopt, std::nullopt, true,
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt);
    AdminUserSessionTimelineEvent opened(newID(), appSessionID, 1, 0,
                                         AdminUserSessionTimelineEventKind(AdminUserSessionTimelineEventKindCase::lifecycle),
                                         "app_opened", std::nullopt, std::nullopt, std::nullopt, row.startedAt,
                                         row.startedAt, std::nullopt, std::nullopt);
    AdminUserSessionSummary summary(1, 1, 1, 0, 0, 0, row.startedAt, row.lastSeenAt);
    return AdminUserSessionDetail(row, {std::move(appSession)}, standardAdminPage(std::move(opened)), summary);
}

// Takes the same user and stats as the users list, so both answers agree. The last movie and
// episode get new ids and match other fixtures by title and numbers only.
AdminUserDetail makePersonDetail(const User& user, const AdminUserStats& stats)
{
    AdminUserMovieSummary lastMovie(newID(), "Sample Movie", 122, adminFixtureAgo(4'000));
    AdminUserEpisodeSummary lastEpisode(newID(), "Sample Show", newID(), 2, 6, "Episode 6", 48, adminFixtureAgo(5'000));
    return AdminUserDetail(user, stats, std::move(lastMovie), std::move(lastEpisode));
}

AdminContentMovieViewerPage makeMovieViewerPage(const AdminContentMovieListItem& movie, const User& user)
{
    AdminContentViewerItem viewer(newID(), user.id(), user.email(), user.displayName(), 122, adminFixtureAgo(4'000));
    // The 42, the 3200 and the age of 4'000 seconds repeat the figures given to contentMovie in
    // makeStubAdminResponses. Change them in both places to keep list and detail in step.
    return AdminContentMovieViewerPage(movie, AdminContentAggregateStats(42, 64, 3200, adminFixtureAgo(4'000)),
                                       {std::move(viewer)}, standardAdminMetadata());
}

AdminContentShowEpisodesPage makeShowEpisodesPage(const AdminContentShowListItem& show)
{
    // The row gets two different ids. fetchAnalyticsContentEpisodeViewers in the stub repository
    // finds it by either one.
    AdminContentEpisodeListItem episode(newID(), newID(), "Episode 1", 1, 1, 12, adminFixtureAgo(9'000), 44);
    return AdminContentShowEpisodesPage(show, AdminContentAggregateStats(18, 22, 1600, adminFixtureAgo(8'000)),
                                        {std::move(episode)}, standardAdminMetadata());
}

AdminErrorEvent makeErrorEvent(const User& user)
{
    // One id fills both leading arguments; two newID calls would give two different values.
    const UUID id = newID();
    return AdminErrorEvent(id, id, "playback", "hls_unreachable", "HLS manifest not reachable", 404,
                           adminFixtureAgo(2'400), user.id(), user.email(), user.displayName(), std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Wraps the same event that the recent-errors list shows, so the detail's ids match that row. The
// two objects are free-form sample data.
AdminErrorDetail makeErrorDetail(const AdminErrorEvent& event)
{
    return AdminErrorDetail(event, AnyCodable(AnyCodable::Object{{"path", "/api/stream"}, {"network", "wifi"}}),
                            AnyCodable(AnyCodable::Object{{"device", "iPhone"}, {"version", "1.0"}}));
}

MediaRequestSummary makeSampleAdminRequest(const User& user)
{
    MediaRequestSummary request;
    request.requestID = newID();
    request.mediaType = MediaRequestMediaType::movie;
    request.tmdbID = 417688;
    request.title = "Sample Request";
    request.overview = "Sample admin request overview";
    request.posterPath = "/sample-request-poster.jpg";
    request.backdropPath = "/sample-request-backdrop.jpg";
    // A fixed moment, unlike the relative dates around it: 19'797 days of 86'400 seconds after the
    // epoch, which is midnight UTC.
    request.releaseDate = Date(std::chrono::seconds(1'710'460'800));
    request.status = MediaRequestStatus::pending;
    request.inLibrary = false;
    request.multilingualReplacementPending = false;
    // Has to equal the number of entries in the requesters list below. The sample user is one of
    // them, in agreement with requestedByCurrentUser being true.
    request.requesterCount = 2;
    request.requesters = {
        MediaRequestRequester{user.id(), "Admin User", stubAdminEmail, adminFixtureAgo(10'800)},
        MediaRequestRequester{newID(), "Second Requester", stubSecondRequesterEmail, adminFixtureAgo(7'200)},
    };
    request.requestedByCurrentUser = true;
    // The ages tell one story: created 10'900 seconds ago, first requester 100 seconds later at
    // 10'800, second at 7'200, last update 100 seconds after that at 7'100. Moving one of them may
    // break the order.
    request.requestedAt = adminFixtureAgo(10'800);
    request.createdAt = adminFixtureAgo(10'900);
    request.updatedAt = adminFixtureAgo(7'100);
    return request;
}

} // namespace

StubAdminResponses makeStubAdminResponses(StubAdminAnswers a)
{
    // These records are built on every call, even when the caller supplies all the answers. They
    // are const because several fixtures copy from them. The lambdas below capture them by
    // reference, which is sound since suppliedOr runs them at once.
    const User user = makeSampleAdminUser();
    const AdminUserStats stats = makeSampleAdminUserStats();
    const TorrentDownload download = makeSampleAdminDownload();
    const AutoDownloadShow followed = makeSampleFollowedShow();
    const AdminUserSessionActivity sessionRow = makeSessionRow(user);
    const AdminErrorEvent errorEvent = makeErrorEvent(user);
    const AdminContentMovieListItem contentMovie(newID(), "Sample Movie", 42, adminFixtureAgo(4'000), 3200);
    const AdminContentShowListItem contentShow(newID(), "Sample Show", 18, adminFixtureAgo(8'000));

    // The initialisers are matched to fields by position, so their order must follow the
    // declaration of StubAdminResponses. Neighbouring answers can share a type, as the four
    // TorrentDownload ones do, and swapping those would still compile.
    return StubAdminResponses{
        suppliedOr(a.managedUserResponse, [&] { return user; }),
        suppliedOr(a.userSessionsResponse, makeSignInSessionsPage),
        suppliedOr(a.scanResponse, [] { return LibraryScanResponse{}; }),
        suppliedOr(a.importResponse, [] { return TMDBImportResponse{newID(), false, false, false}; }),
        suppliedOr(a.rorAravItemsResponse,
                   [] { return RorAravItemsPage{{}, RorAravItemsMetadata{1, 20, 0, std::nullopt}}; }),
        suppliedOr(a.torrentDownloadsResponse,
                   [&] { return TorrentDownloadsPage{{download}, TorrentDownloadsMetadata{1, 20, 1, std::nullopt}}; }),
        suppliedOr(a.torrentDownloadDetailResponse, [&] { return download; }),
        suppliedOr(a.rorAravDownloadTriggerResponse, [&] { return download; }),
        suppliedOr(a.retryTorrentDownloadResponse, [&] { return download; }),
        suppliedOr(a.forceRetryTorrentDownloadResponse, [&] { return download; }),
        suppliedOr(a.autoDownloadShowsResponse, [&] { return std::vector<AutoDownloadShow>{followed}; }),
        suppliedOr(a.autoDownloadShowResponse, [&] { return followed; }),
        suppliedOr(a.missingReleasedEpisodesResponse, makeMissingEpisodesReport),
        suppliedOr(a.shutdownStatusResponse, [] { return ShutdownStatus{true, 0, std::nullopt, true}; }),
        suppliedOr(a.analyticsOverviewResponse,
                   [] {
                       // Literal figures that are not derived from the one-row lists, so they stay
                       // put when a list fixture changes.
                       return AdminAnalyticsOverview(1234, 84, 412, 9521, 12644, 91, 410, 901, adminFixtureAgo(1'800));
                   }),
        suppliedOr(a.analyticsActivityResponse, [&] { return makeActivityFeed(user); }),
        suppliedOr(a.analyticsUserSessionsResponse, [&] { return standardAdminPage(sessionRow); }),
        suppliedOr(a.analyticsUserSessionDetailResponse, [&] { return makeSessionDetail(sessionRow); }),
        suppliedOr(a.analyticsUsersResponse, [&] { return standardAdminPage(AdminUserListItem(user, stats)); }),
        suppliedOr(a.analyticsUserDetailResponse, [&] { return makePersonDetail(user, stats); }),
        suppliedOr(a.analyticsUserMovieProgressResponse,
                   [] {
                       return standardAdminPage(
                           AdminUserMovieProgress(newID(), newID(), "Sample Movie", 122, 3200, adminFixtureAgo(6'000)));
                   }),
        suppliedOr(a.analyticsUserEpisodeProgressResponse,
                   [] {
                       return standardAdminPage(AdminUserEpisodeProgress(newID(), newID(), "Sample Show", newID(), 2, 6,
                                                                         "Episode 6", 48, 1200,
                                                                         adminFixtureAgo(5'400)));
                   }),
        suppliedOr(a.analyticsUserWatchlistMoviesResponse,
                   [] {
                       return standardAdminPage(
                           AdminUserWatchlistMovie(newID(), newID(), "Sample Watchlist Movie", adminFixtureAgo(86'400)));
                   }),
        suppliedOr(a.analyticsUserWatchlistShowsResponse,
                   [] {
                       return standardAdminPage(
                           AdminUserWatchlistShow(newID(), newID(), "Sample Watchlist Show", adminFixtureAgo(172'800)));
                   }),
        suppliedOr(a.analyticsUserDevicesResponse,
                   [] {
                       // First date 60 days back, second an hour back, third 120 days ahead.
                       return standardAdminPage(AdminUserDevice(newID(), "iPhone 15 Pro", adminFixtureAgo(5'184'000),
                                                                adminFixtureAgo(3'600), adminFixtureAhead(10'368'000),
                                                                3));
                   }),
        suppliedOr(a.analyticsContentMoviesResponse, [&] { return standardAdminPage(contentMovie); }),
        suppliedOr(a.analyticsContentMovieDetailResponse, [&] { return makeMovieViewerPage(contentMovie, user); }),
        suppliedOr(a.analyticsContentShowsResponse, [&] { return standardAdminPage(contentShow); }),
        suppliedOr(a.analyticsContentShowEpisodesResponse, [&] { return makeShowEpisodesPage(contentShow); }),
        suppliedOr(a.analyticsErrorSummaryResponse,
                   [] {
                       // The bucket labels repeat the type, code and status 404 of makeErrorEvent,
                       // the status as text here. The last list is left empty.
                       return AdminErrorSummary(91, {AdminErrorBucket("playback", 42)},
                                                {AdminErrorBucket("hls_unreachable", 19)}, {AdminErrorBucket("404", 9)},
                                                {});
                   }),
        suppliedOr(a.analyticsRecentErrorsResponse, [&] { return standardAdminPage(errorEvent); }),
        suppliedOr(a.analyticsErrorDetailResponse, [&] { return makeErrorDetail(errorEvent); }),
        suppliedOr(a.requestsResponse, [&] { return AdminRequestsPage{{makeSampleAdminRequest(user)}, standardAdminMetadata()}; }),
    };
}

} // namespace Vantrel
