/*
 * Checks the stub admin repository, which answers from public response fields that a test can read
 * or replace. Some calls hand back a stored field as it is, others compute an answer from their
 * arguments without writing it back, and a few fail with a URL error. Tasks run on the main
 * executor, so the tests that make calls set up a loop helper first. The later tests make no
 * calls: they check that the default records agree with one another and that supplied ones replace
 * only their own field.
 */
#include "client/data/stubs/StubAdminRepository.h"
#include "client/data/stubs/StubFixtures.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "network/core/URLError.h"

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Vantrel;
using namespace Architecture;

namespace {

using UUID = boost::uuids::uuid;

/// Drives the operations, which run on the main executor, on a loop of the test's own.
struct AdminMainLoop {
    // Declared before the scope that refers to it, so the loop exists when the executor is
    // installed and is destroyed only after the executor has been removed.
    RunLoop loop;
    ScopedMainExecutor scope{loop};

    template <class T>
    T run(Task<T> task)
    {
        // The task is moved in and driven until it finishes. The limit of twenty seconds turns a
        // task that never completes into a failure instead of a hang.
        return runUntilComplete(loop, std::move(task), std::chrono::seconds(20));
    }

    /// The code of the `URLError` the task fails with (none when it fails otherwise or not at all).
    template <class T>
    std::optional<VantrelNetwork::URLError::Code> urlErrorOf(Task<T> task)
    {
        // The result of a successful task is dropped and an empty optional returned. Other
        // exceptions give the same answer, so a comparison with an expected code fails in both
        // cases without ending the test early.
        try {
            run(std::move(task));
        } catch (const VantrelNetwork::URLError& error) {
            EXPECT_TRUE(error.message().empty());
            return error.errorCode();
        } catch (...) {
        }
        return std::nullopt;
    }
};

User adminTestUser(std::string email, std::optional<std::string> name)
{
    // Every call takes a new id, so two users with the same email are still unequal. Picture and
    // dates are left empty.
    return User(StubFixtures::newID(), std::move(email), std::move(name), false, std::nullopt, std::nullopt,
                std::nullopt);
}

AdminUserListItem adminTestPerson(User user)
{
    return AdminUserListItem(std::move(user), AdminUserStats({}, {}, {}, {}, {}, {}, {}, {}, {}));
}

AdminUserUpdateRequest renameRequest()
{
    // Two fields are set and the third is explicitly left unchanged. The stub is expected to
    // ignore all of it, so new values that differ from the stored user are what make the check
    // meaningful.
    return AdminUserUpdateRequest(FieldUpdate<std::string>::set("renamed@example.com"),
                                  FieldUpdate<std::string>::set("Renamed"), FieldUpdate<std::string>::unchanged());
}

std::vector<std::string> emailsOf(const AdminUserListPage& page)
{
    std::vector<std::string> emails;
    for (const auto& item : page.items) {
        emails.push_back(item.user.email());
    }
    return emails;
}

TEST(CannedAdminTest, ComputedAnswersFollowTheirArgumentsAndNeverChangeTheStoredOnes)
{
    AdminMainLoop main;
    StubAdminRepository stub;
    // A copy taken before any call, against which later answers are compared to show that nothing
    // was written back.
    const User stored = stub.managedUserResponse;

    const AdminCreateUserRequest request{"new@example.com", "secret", "New Person"};
    const User first = main.run(stub.createUser(request));
    const User second = main.run(stub.createUser(request));
    // The same request sent twice gives two ids, so nothing is remembered between calls. The
    // created user takes email and name from the request, is no administrator and has no dates or
    // picture.
    EXPECT_NE(first.id(), second.id());
    for (const User& created : {first, second}) {
        EXPECT_EQ(created.email(), "new@example.com");
        EXPECT_EQ(created.displayName(), "New Person");
        EXPECT_FALSE(created.isAdmin());
        EXPECT_FALSE(created.createdAt() || created.updatedAt() || created.profileImageURL());
    }

    User demoted = stored;
    // The expected answer is the stored user with only the flag changed. The id passed to the call
    // is a new one and does not appear in the result. The update on the next lines must return the
    // stored user with its flag intact, which shows that the change was made on a copy.
    demoted.setIsAdmin(false);
    EXPECT_EQ(main.run(stub.setUserAdminStatus(StubFixtures::newID(), false)), demoted);
    EXPECT_EQ(main.run(stub.updateUser(StubFixtures::newID(), renameRequest())), stored);

    // Resuming sets the first flag, clears the last and keeps 4 and 2 from the stored status,
    // rather than answering a fixed value. Preparing afterwards still returns the stored status,
    // so resuming did not overwrite it.
    ShutdownStatus draining{false, 4, 2, true};
    stub.shutdownStatusResponse = draining;
    EXPECT_EQ(main.run(stub.resumeShutdown()), (ShutdownStatus{true, 4, 2, false}));
    EXPECT_EQ(main.run(stub.prepareShutdown()), draining);

    // The no-ops succeed for any id and leave every answer as it was.
    main.run(stub.deleteUser(stored.id()));
    main.run(stub.resetUserPassword(stored.id(), {}));
    main.run(stub.revokeAllUserSessions(stored.id()));
    main.run(stub.revokeUserSession(stored.id(), "any"));
    main.run(stub.deleteTorrentDownload(StubFixtures::newID()));
    main.run(stub.deleteAutoDownloadShow(1234));
    main.run(stub.deleteShow(1234));
    // Answers are read again after the whole series of deletions and revocations. The user, the
    // show list and the sessions must be the stored ones, even for the user id that was just
    // deleted.
    EXPECT_EQ(main.run(stub.updateUser(stored.id(), renameRequest())), stored);
    EXPECT_EQ(main.run(stub.fetchAutoDownloadShows()), stub.autoDownloadShowsResponse);
    EXPECT_EQ(main.run(stub.fetchUserSessions(stored.id(), 1, 20)), stub.userSessionsResponse);
}

TEST(CannedAdminTest, JobsAnswerByIdElseTheDetailAndEveryListFormAnswersTheStoredPage)
{
    AdminMainLoop main;
    StubAdminRepository stub;
    TorrentDownload a = stub.torrentDownloadDetailResponse;
    a.id = StubFixtures::newID();
    a.title = "A";
    // Copied from a and then given its own id, while twin keeps b's id and changes only the title.
    // Equal ids with different titles reveal which of the two entries a lookup returns.
    TorrentDownload b = a;
    b.id = StubFixtures::newID();
    b.title = "B";
    TorrentDownload twin = b;
    twin.title = "B twin";
    stub.torrentDownloadsResponse.items = {a, b, twin};
    stub.torrentDownloadDetailResponse.title = "Detail";

    // The list is searched from the front, so "B" is found and "B twin" is not. An id that is not
    // listed gets the detail record instead of an error, and with the list emptied even a's id
    // does.
    EXPECT_EQ(main.run(stub.fetchTorrentDownload(b.id)).title, "B");
    EXPECT_EQ(main.run(stub.fetchTorrentDownload(StubFixtures::newID())).title, "Detail");
    stub.torrentDownloadsResponse.items.clear();
    EXPECT_EQ(main.run(stub.fetchTorrentDownload(a.id)).title, "Detail");

    const TorrentDownloadsPage page = stub.torrentDownloadsResponse;
    using S = TorrentDownload::Status;
    using M = TorrentDownload::MediaType;
    // The list call takes either a single status and kind or sets of them, and both forms must
    // return the stored page. Page 0 and size -1 are passed to show that paging arguments are
    // neither checked nor applied.
    for (const bool includeFailed : {true, false}) {
        EXPECT_EQ(main.run(stub.fetchTorrentDownloads(0, -1, S::failed, M::movie, std::nullopt, std::nullopt, "x",
                                                      includeFailed)),
                  page);
        EXPECT_EQ(main.run(stub.fetchTorrentDownloads(2, 5, std::set<S>{S::queued, S::failed}, std::set<M>{M::movie, M::show},
                                                      std::nullopt, std::nullopt, std::nullopt, includeFailed)),
                  page);
    }
    EXPECT_EQ(main.run(stub.fetchRequests(1, 20, "es", std::set<MediaRequestStatus>{MediaRequestStatus::pending,
                                                                                   MediaRequestStatus::failed},
                                          {}, "q")),
              stub.requestsResponse);
    using F = AdminAnalyticsActivityFilter;
    EXPECT_EQ(main.run(stub.fetchAnalyticsActivity(1, 5, std::nullopt, std::nullopt, std::set<F>{F::movie, F::error})),
              stub.analyticsActivityResponse);

    // Playback history has no stored answer and fails with unsupportedURL. One round leaves all
    // three ids absent and the other supplies them all, so the failure does not depend on the
    // filter.
    for (const auto& arguments : std::vector<std::tuple<std::optional<UUID>, std::optional<UUID>, std::optional<UUID>>>{
             {}, {StubFixtures::newID(), StubFixtures::newID(), StubFixtures::newID()}}) {
        EXPECT_EQ(main.urlErrorOf(stub.fetchPlaybackHistory(1, 20, 1.5, std::get<0>(arguments),
                                                            std::get<1>(arguments), std::get<2>(arguments))),
                  VantrelNetwork::URLError::Code::unsupportedURL);
    }
}

TEST(CannedAdminTest, PeopleSearchTrimsAndFoldsCaseAndComputedPagesHoldEveryKeptItem)
{
    AdminMainLoop main;
    StubAdminRepository stub;
    // The names are chosen to separate the rules: one person has no name, one has accented
    // letters, and one email contains "admin" behind another letter, which only a search inside
    // the text can find.
    stub.analyticsUsersResponse.items = {
        adminTestPerson(adminTestUser("admin@example.com", "Admin User")),
        adminTestPerson(adminTestUser("nobody@example.com", std::nullopt)),
        adminTestPerson(adminTestUser("viewer@example.com", "Ádmína Grün")),
        adminTestPerson(adminTestUser("sadmin@example.com", "Second")),
    };
    // These numbers fit neither the four items nor the requests below, so the stored page cannot
    // be mistaken for a computed one.
    stub.analyticsUsersResponse.metadata = AdminAnalyticsPageMetadata(3, 7, 99, 14, 2.5);
    const AdminUserListPage stored = stub.analyticsUsersResponse;

    struct SearchCase {
        std::optional<std::string> query;
        std::vector<std::string> emails; ///< Empty: the stored page, its metadata included.
    };
    // A query that is blank after trimming counts as no query. " ADM " becomes adm and is found in
    // two emails, one of them in the middle; it does not find "Ádmína", because case is folded but
    // accents are kept. "user" is found through the name "Admin User", so name and email are both
    // searched.
    for (const SearchCase& c : std::vector<SearchCase>{
             {std::nullopt, {}},
             {"   ", {}},
             {"\n", {}},
             {" ADM ", {"admin@example.com", "sadmin@example.com"}},
             {"nobody", {"nobody@example.com"}},
             {"user", {"admin@example.com"}},
             {"ÁDMÍNA", {"viewer@example.com"}},
             {"GRÜN\t", {"viewer@example.com"}},
         }) {
        SCOPED_TRACE(c.query.value_or("<absent>"));
        const AdminUserListPage page = main.run(stub.fetchAnalyticsUsers(2, 1, c.query));
        if (c.emails.empty()) {
            EXPECT_EQ(page, stored);
            continue;
        }
        EXPECT_EQ(emailsOf(page), c.emails);
        // Page 2 and size 1 are copied from the call, followed by the number of matches and a
        // fixed 1. For " ADM " that is 2 matches, both on the page although the size is 1: the
        // items are not cut into pages.
        EXPECT_EQ(page.metadata, AdminAnalyticsPageMetadata(2, 1, static_cast<std::int64_t>(c.emails.size()), 1,
                                                            std::nullopt));
    }
    // Kept out of the table, where an empty list of emails already means the stored page. A query
    // without matches gives an empty page and does not fall back to the stored one.
    EXPECT_TRUE(main.run(stub.fetchAnalyticsUsers(1, 20, "zzz")).items.empty());

    const AdminUserSessionActivityPage sessions = stub.analyticsUserSessionsResponse;
    const UUID owner = sessions.items.front().userID;
    EXPECT_EQ(main.run(stub.fetchAnalyticsUserSessions(1, 20, std::nullopt)), sessions);
    // Filtering by owner builds new metadata around the kept rows: 4 and 2 from the call, then 1
    // row. Without an owner the stored page comes back untouched, and an unknown owner gives no
    // rows, a total of 0 and still 1 in the place after it.
    EXPECT_EQ(main.run(stub.fetchAnalyticsUserSessions(4, 2, owner)),
              AdminUserSessionActivityPage(sessions.items, AdminAnalyticsPageMetadata(4, 2, 1, 1, std::nullopt)));
    EXPECT_EQ(main.run(stub.fetchAnalyticsUserSessions(1, 20, StubFixtures::newID())),
              AdminUserSessionActivityPage({}, AdminAnalyticsPageMetadata(1, 20, 0, 1, std::nullopt)));
}

TEST(CannedAdminTest, EpisodeViewersFindAnItemByEpisodeIdThenByItsOwnIdElseFail)
{
    AdminMainLoop main;
    StubAdminRepository stub;
    const UUID ownID = StubFixtures::newID();
    const UUID episodeID = StubFixtures::newID();
    const AdminContentEpisodeListItem withoutEpisode(ownID, std::nullopt, "Own", 1, 1, 0, std::nullopt, 0);
    const AdminContentEpisodeListItem byEpisode(StubFixtures::newID(), episodeID, "Episode", 1, 2, 0, std::nullopt, 0);
    // Its own id equals the episode id of byEpisode, so a lookup of that id fits two rows. As it
    // stands earlier in the list, it is the one returned.
    const AdminContentEpisodeListItem differentEpisode(episodeID, StubFixtures::newID(), "Shadowed", 1, 3, 0,
                                                       std::nullopt, 0);
    stub.analyticsContentShowEpisodesResponse.items = {withoutEpisode, differentEpisode, byEpisode};

    const AdminContentEpisodeViewerPage own = main.run(stub.fetchAnalyticsContentEpisodeViewers(ownID, 3, 9));
    // The page holds the found episode, no viewers and metadata with the requested 3 and 9. This
    // row has no episode id, so it can be found only through its own.
    EXPECT_EQ(own, AdminContentEpisodeViewerPage(withoutEpisode, {}, AdminAnalyticsPageMetadata(3, 9, 0, 1, std::nullopt)));
    // The first item in list order that matches either way wins.
    EXPECT_EQ(main.run(stub.fetchAnalyticsContentEpisodeViewers(episodeID, 1, 20)).episode, differentEpisode);
    // With the competing row gone, the same id now leads to byEpisode, which shows that the
    // episode id is matched as well.
    stub.analyticsContentShowEpisodesResponse.items = {byEpisode};
    EXPECT_EQ(main.run(stub.fetchAnalyticsContentEpisodeViewers(episodeID, 1, 20)).episode, byEpisode);

    // Unlike the download lookup there is no substitute record here: an id without a match is an
    // error, and so is a search in an empty list.
    EXPECT_EQ(main.urlErrorOf(stub.fetchAnalyticsContentEpisodeViewers(StubFixtures::newID(), 1, 20)),
              VantrelNetwork::URLError::Code::resourceUnavailable);
    stub.analyticsContentShowEpisodesResponse.items.clear();
    EXPECT_EQ(main.urlErrorOf(stub.fetchAnalyticsContentEpisodeViewers(episodeID, 1, 20)),
              VantrelNetwork::URLError::Code::resourceUnavailable);
}

TEST(CannedAdminTest, FixturesShareTheirRecordsIds)
{
    const StubAdminRepository stub;
    const User& user = stub.managedUserResponse;
    EXPECT_TRUE(user.isAdmin());
    EXPECT_TRUE(user.email().ends_with("@example.com"));

    ASSERT_EQ(stub.torrentDownloadsResponse.items.size(), 1u);
    const UUID downloadID = stub.torrentDownloadsResponse.items.front().id;
    // The detail, trigger and both retry answers describe the download that is listed, so a screen
    // can go from the list to any of them without the id changing.
    for (const TorrentDownload* answer : {&stub.torrentDownloadDetailResponse, &stub.rorAravDownloadTriggerResponse,
                                          &stub.retryTorrentDownloadResponse, &stub.forceRetryTorrentDownloadResponse}) {
        EXPECT_EQ(answer->id, downloadID);
    }
    ASSERT_EQ(stub.autoDownloadShowsResponse.size(), 1u);
    EXPECT_EQ(stub.autoDownloadShowsResponse.front().id, stub.autoDownloadShowResponse.id);

    const AdminActivityFeed& feed = stub.analyticsActivityResponse;
    EXPECT_EQ(feed.metadata, AdminAnalyticsPageMetadata(1, 100, 6, 1, std::nullopt));
    ASSERT_EQ(feed.items.size(), 6u);
    // Entries run strictly from newest to oldest, and equal times would fail. The loop starts at 1
    // because each entry is compared with the one before it; the size assertion above ensures that
    // there are six.
    for (std::size_t i = 1; i < feed.items.size(); ++i) {
        EXPECT_GT(*feed.items[i - 1].occurredAt, *feed.items[i].occurredAt);
    }
    for (const AdminActivityItem& entry : feed.items) {
        EXPECT_EQ(entry.userID, user.id());
        EXPECT_EQ(entry.userEmail, user.email());
        EXPECT_EQ(entry.userDisplayName, user.displayName());
    }

    const AdminUserSessionActivity& row = stub.analyticsUserSessionsResponse.items.at(0);
    EXPECT_EQ(row.userID, user.id());
    const AdminUserSessionDetail& detail = stub.analyticsUserSessionDetailResponse;
    // The detail repeats the whole list row, and its summary takes first and last activity from
    // that row. A change to the sample session therefore has to reach both.
    EXPECT_EQ(detail.session, row);
    EXPECT_EQ(detail.appSessions.at(0).id, detail.timeline.items.at(0).appSessionID);
    EXPECT_EQ(detail.summary, AdminUserSessionSummary(1, 1, 1, 0, 0, 0, row.startedAt, row.lastSeenAt));

    EXPECT_EQ(stub.analyticsUsersResponse.items.at(0).user, user);
    EXPECT_EQ(stub.analyticsUserDetailResponse.user, user);
    EXPECT_EQ(stub.analyticsUsersResponse.items.at(0).stats, stub.analyticsUserDetailResponse.stats);
    EXPECT_EQ(stub.analyticsContentMovieDetailResponse.items.at(0).userID, user.id());
    EXPECT_EQ(stub.analyticsContentMovieDetailResponse.movie, stub.analyticsContentMoviesResponse.items.at(0));
    EXPECT_EQ(stub.analyticsContentShowEpisodesResponse.show, stub.analyticsContentShowsResponse.items.at(0));

    const AdminErrorEvent& error = stub.analyticsRecentErrorsResponse.items.at(0);
    EXPECT_EQ(error.userID, user.id());
    EXPECT_EQ(error.errorID, error.id);
    EXPECT_EQ(stub.analyticsErrorDetailResponse.error, error);
    // The error entry that closes the activity feed and the one in the recent errors are separate
    // records, so following the feed's id does not lead to the error detail held here.
    EXPECT_NE(feed.items.back().errorID, error.errorID);

    const MediaRequestSummary& request = stub.requestsResponse.items.at(0);
    // The size is asserted before indexing. The first requester is the sample user and the second
    // is somebody else, which gives a request shared by two people.
    ASSERT_EQ(request.requesters.size(), 2u);
    EXPECT_EQ(request.requesters[0].id, user.id());
    EXPECT_EQ(request.requesters[0].email, user.email());
    EXPECT_NE(request.requesters[1].email, user.email());
    EXPECT_TRUE(request.requesters[1].email.ends_with("@example.com"));

    // The download page leaves its page count out while the session page states 1, so both an
    // absent and a present count occur among the defaults.
    EXPECT_FALSE(stub.torrentDownloadsResponse.metadata.pageCount);
    EXPECT_EQ(stub.userSessionsResponse.metadata().pageCount(), 1);
    EXPECT_EQ(stub.rorAravItemsResponse.metadata.total, 0);
    EXPECT_TRUE(stub.rorAravItemsResponse.items.empty());
    EXPECT_EQ(stub.shutdownStatusResponse, (ShutdownStatus{true, 0, std::nullopt, true}));
}

TEST(CannedAdminTest, TwoConstructionsDifferInNewIdsButKeepTheFixedActivityIds)
{
    const StubAdminRepository first;
    const StubAdminRepository second;
    EXPECT_NE(first.managedUserResponse.id(), second.managedUserResponse.id());
    EXPECT_NE(first.importResponse.movieID, second.importResponse.movieID);
    EXPECT_NE(first.torrentDownloadDetailResponse.id, second.torrentDownloadDetailResponse.id);
    // The ids of the activity entries are written out and compared in order, so they must be the
    // same in every construction. The user, import and download ids above are drawn anew for each
    // stub and should not be stored or hard-coded.
    for (const StubAdminRepository* stub : {&first, &second}) {
        std::vector<std::string> ids;
        for (const AdminActivityItem& entry : stub->analyticsActivityResponse.items) {
            ids.push_back(boost::uuids::to_string(entry.id));
        }
        EXPECT_EQ(ids, (std::vector<std::string>{
                           "00000000-0000-0000-0000-00000000a101", "00000000-0000-0000-0000-00000000a102",
                           "00000000-0000-0000-0000-00000000a103", "00000000-0000-0000-0000-00000000a104",
                           "00000000-0000-0000-0000-00000000a105", "00000000-0000-0000-0000-00000000a106"}));
    }
}

TEST(CannedAdminTest, ASuppliedAnswerReplacesOnlyItself)
{
    // Both pages are empty, unlike the defaults, so a supplied page can be told from a built-in
    // one.
    const AdminContentMovieListPage movies({}, AdminAnalyticsPageMetadata(1, 20, 0, 1, std::nullopt));
    const AdminContentShowListPage shows({}, AdminAnalyticsPageMetadata(1, 20, 0, 1, std::nullopt));
    const User other = adminTestUser("other@example.com", std::nullopt);
    // Only the three named fields are supplied; those left out keep their defaults. Designated
    // initializers must follow the declaration order, so a new field has to be named in its place.
    const StubAdminRepository stub(
        {.managedUserResponse = other, .analyticsContentMoviesResponse = movies, .analyticsContentShowsResponse = shows});

    EXPECT_EQ(stub.managedUserResponse, other);
    EXPECT_EQ(stub.analyticsContentMoviesResponse, movies);
    EXPECT_EQ(stub.analyticsContentShowsResponse, shows);
    // The fixtures that repeat the sample user or the content rows keep their own records.
    const User& sample = stub.analyticsUsersResponse.items.at(0).user;
    // Replacing the managed user does not carry over to the lists, the feed or the detail pages,
    // which still show the sample user. A test that needs them to agree has to supply those
    // answers too.
    EXPECT_NE(sample.id(), other.id());
    EXPECT_EQ(stub.analyticsActivityResponse.items.at(0).userID, sample.id());
    ASSERT_TRUE(stub.analyticsContentMovieDetailResponse.movie);
    EXPECT_EQ(stub.analyticsContentMovieDetailResponse.movie->title, "Sample Movie");
    ASSERT_TRUE(stub.analyticsContentShowEpisodesResponse.show);
    EXPECT_EQ(stub.analyticsContentShowEpisodesResponse.show->title, "Sample Show");
    EXPECT_EQ(stub.torrentDownloadsResponse.items.size(), 1u);
}

} // namespace
