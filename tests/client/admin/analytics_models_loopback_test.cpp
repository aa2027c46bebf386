// The analytics screen models over the loopback admin API, through the real remote repository
// and use case: what each list asks the server for, and that a retired activity feed sends no
// pending reload.

#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/switchboard_harness.h"

#include "client/app/AdminDependencyKeys.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/analytics/AdminAnalyticsActivityViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsErrorsViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionDetailViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionsViewModel.h"
#include "client/presentation/admin/analytics/AdminPlaybackHistoryViewModel.h"
#include "support/AdminAPIServer.h"

#include "network/coding/JSONCoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::AnalyticsLoopbackTests {

using Query = std::vector<std::pair<std::string, std::string>>;
using Testing::RecordedRequest;
using Testing::ScriptedReply;

/// The loopback admin server, the remote repository over it, and a model made with the use case
/// over that repository.
template <class Model>
struct LoopbackHarness {
    // Members are built in this order and destroyed in reverse: the admin routes need `api.server`
    // and the repository needs the client from `api`, so `api` must stay first. The model inside
    // `h` goes before the server it talks to.
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin{api.server};
    std::shared_ptr<RemoteAdminRepository> repository = std::make_shared<RemoteAdminRepository>(
        api.authenticatedClient(),
        VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                           VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
        AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [] { return true; });
    SwitchboardTesting::SwitchboardHarness<Model> h;

    // Runs once the members exist, so the token is allowed before a test can send its first
    // action.
    LoopbackHarness() { admin.allowAdministratorToken("stored-active"); }

    template <class... Arguments>
    void make(Arguments... arguments)
    {
        // The model is built inside the scope, while the overridden values are in place. Creating
        // it outside would leave it without this repository and this clock.
        h.model = Architecture::DependencyContext()
                      .overriding([&](Architecture::DependencyValues& values) {
                          // The use case writes to a logger of its own, so `h.lines()` stays free
                          // of its lines. The playback history test relies on that when it expects
                          // no lines.
                          setAdminUseCase(values, AdminUseCase(repository, h.useCaseLogger));
                          values.set<Architecture::LoggerKey>(h.logger);
                          values.set<Architecture::ClockKey>(h.clock);
                      })
                      .scope([&] { return std::make_shared<Model>(arguments...); });
    }
    std::vector<RecordedRequest> requests(const std::string& path) const { return api.server.requests("GET", path); }
    // Waits for at least `count` recorded requests and returns false if they don't come in time.
    // An overshoot also passes, so a test that needs an exact number must compare the size itself
    // afterwards.
    bool waitForRequests(const std::string& path, std::size_t count)
    {
        return h.until([&] { return requests(path).size() >= count; });
    }
};

EnvironmentLookup noUITestMode()
{
    // Answers "not set" for whatever name is asked, so the models' UI-test switch stays off and
    // the result doesn't depend on the environment of the test process.
    return [](std::string_view) { return std::optional<std::string>(); };
}

TEST(AdminAnalyticsModelsOverLoopback, TheSessionHistoryNamesThePersonOnlyForAPersonsHistory)
{
    const std::string path = "/api/admin/analytics/sessions";
    LoopbackHarness<AdminAnalyticsUserSessionsViewModel> everybody;
    // An empty `PageLoader` leaves the model to load through the use case, and so through the
    // repository and the server. A filled one would bypass the path under test.
    everybody.make(std::optional<boost::uuids::uuid>(), AdminAnalyticsUserSessionsViewModel::PageLoader{}, noUITestMode());
    everybody.h.send(AdminAnalyticsUserSessionsAction::load());
    ASSERT_EQ(everybody.requests(path).size(), 1u);
    // The whole list is compared, in order: without a person there must be no `userID` key at all,
    // not one with an empty value.
    EXPECT_EQ(everybody.requests(path).front().query, (Query{{"page", "1"}, {"per", "20"}}));
    EXPECT_FALSE(everybody.h.model->list.items->empty());

    LoopbackHarness<AdminAnalyticsUserSessionsViewModel> person;
    // The id contains a letter, so the comparison below also fixes its spelling: the query must
    // carry the `A` in upper case.
    const auto id = *AccountCoding::parseUUID("0000000A-0000-0000-0000-000000000001");
    person.make(std::optional<boost::uuids::uuid>(id), AdminAnalyticsUserSessionsViewModel::PageLoader{}, noUITestMode());
    person.h.send(AdminAnalyticsUserSessionsAction::load());
    ASSERT_EQ(person.requests(path).size(), 1u);
    EXPECT_EQ(person.requests(path).front().query,
              (Query{{"page", "1"}, {"per", "20"}, {"userID", "0000000A-0000-0000-0000-000000000001"}}));
}

TEST(AdminAnalyticsModelsOverLoopback, ASessionsFurtherPagesSendTheSnapshotAsTheRepositoryWritesIt)
{
    const std::string id = "0000000D-0000-0000-0000-000000000004";
    const std::string path = "/api/admin/analytics/sessions/" + id;
    // Builds a reply in which only the page number varies. The timeline is empty, but `pageCount`
    // 3 says that more pages follow, which lets the model ask for page 2. The snapshot is written
    // as a whole number on purpose, since the query is expected to spell it differently.
    const auto body = [&](int page) {
        return R"({"session":{"id":")" + id +
               R"(","userID":"0000000A-0000-0000-0000-000000000001","userEmail":"a@example.test",)"
               R"("startedAt":1700000000,"lastSeenAt":1700000600,"durationSeconds":600,"isActive":true},)"
               R"("appSessions":[],"timeline":{"items":[],"metadata":{"page":)" +
               std::to_string(page) + R"(,"per":20,"total":0,"pageCount":3,"snapshot":1900000000}},)"
               R"("summary":{"totalEvents":0,"appSessionCount":0,"lifecycleEventCount":0,"screenEventCount":0,)"
               R"("actionEventCount":0,"errorEventCount":0}})";
    };
    LoopbackHarness<AdminAnalyticsUserSessionDetailViewModel> detail;
    // The first request gets the page 1 reply and the second gets page 2, so the order of the two
    // actions below matters.
    detail.api.server.onSequence("GET", path, {ScriptedReply::json(body(1)), ScriptedReply::json(body(2))});
    detail.make(*AccountCoding::parseUUID(id), AdminAnalyticsUserSessionDetailViewModel::PageLoader{}, noUITestMode());
    detail.h.send(AdminAnalyticsUserSessionDetailAction::load());
    // Checked before the next page is asked for: if the hand-written reply failed to decode, the
    // error would show here and not as a puzzling request count further down.
    ASSERT_EQ(detail.h.model->timeline.errorMessage.get(), std::nullopt);
    detail.h.send(AdminAnalyticsUserSessionDetailAction::loadNextPage());
    ASSERT_EQ(detail.requests(path).size(), 2u);
    EXPECT_EQ(detail.requests(path)[0].query, (Query{{"page", "1"}, {"per", "20"}}));
    // The snapshot from page 1 comes back as a floating-point text: 1900000000 in the reply
    // becomes `1900000000.0` in the query. The first request had none to send.
    EXPECT_EQ(detail.requests(path)[1].query, (Query{{"page", "2"}, {"per", "20"}, {"snapshot", "1900000000.0"}}));
}

TEST(AdminAnalyticsModelsOverLoopback, ThePlaybackHistorySendsEachFilterAndTheSnapshotOnlyWhenGiven)
{
    const std::string path = "/api/admin/analytics/playbacks";
    // There are no items and the total is 0, so it is the `pageCount` of 3 that makes "load more"
    // possible after page 1. The fraction in the snapshot must survive the trip into the next
    // query.
    const auto body = [](int page) {
        return R"({"items":[],"metadata":{"page":)" + std::to_string(page) +
               R"(,"per":20,"total":0,"pageCount":3,"snapshot":1700000000.5}})";
    };
    LoopbackHarness<AdminPlaybackHistoryViewModel> none;
    none.api.server.onSequence("GET", path, {ScriptedReply::json(body(1)), ScriptedReply::json(body(2))});
    // The three ids have the same type, so a swapped pair would compile. Their order is person,
    // session, app run, as the second half of this test shows.
    none.make(std::optional<boost::uuids::uuid>(), std::optional<boost::uuids::uuid>(), std::optional<boost::uuids::uuid>());
    none.h.send(AdminPlaybackHistoryAction::load());
    none.h.send(AdminPlaybackHistoryAction::loadMore());
    ASSERT_EQ(none.requests(path).size(), 2u);
    EXPECT_EQ(none.requests(path)[0].query, (Query{{"page", "1"}, {"per", "20"}}));
    EXPECT_EQ(none.requests(path)[1].query, (Query{{"page", "2"}, {"per", "20"}, {"snapshot", "1700000000.5"}}));
    EXPECT_TRUE(none.h.lines().empty());

    // A second harness has its own server, so its request count starts at zero.
    LoopbackHarness<AdminPlaybackHistoryViewModel> all;
    all.api.server.on("GET", path, ScriptedReply::json(body(1)));
    // The three ids differ in their letter and last digit, so an id sent under the wrong key is
    // noticed.
    const auto person = *AccountCoding::parseUUID("0000000A-0000-0000-0000-000000000001");
    const auto session = *AccountCoding::parseUUID("0000000B-0000-0000-0000-000000000002");
    const auto app = *AccountCoding::parseUUID("0000000C-0000-0000-0000-000000000003");
    all.make(std::optional(person), std::optional(session), std::optional(app));
    all.h.send(AdminPlaybackHistoryAction::load());
    ASSERT_EQ(all.requests(path).size(), 1u);
    Query query = all.requests(path).front().query;
    // The order of the filters in the query is not part of the rule here, so both sides are
    // compared sorted by key. A new key has to be added to the expected list in its alphabetical
    // place.
    std::sort(query.begin(), query.end());
    EXPECT_EQ(query, (Query{{"appSessionID", "0000000C-0000-0000-0000-000000000003"},
                            {"page", "1"},
                            {"per", "20"},
                            {"sessionID", "0000000B-0000-0000-0000-000000000002"},
                            {"userID", "0000000A-0000-0000-0000-000000000001"}}));
}

TEST(AdminAnalyticsModelsOverLoopback, TheIssuesPageAsksForTheWholeSummaryAndPagesOfRecentErrors)
{
    LoopbackHarness<AdminAnalyticsErrorsViewModel> issues;
    issues.make(AdminAnalyticsErrorsViewModel::SummaryLoader{}, AdminAnalyticsErrorsViewModel::RecentPageLoader{},
                noUITestMode());
    issues.h.send(AdminAnalyticsErrorsAction::load());
    // One `load` sends two requests, the summary and the first page of recent errors. The paths
    // are recorded apart, so neither count includes the other.
    const auto summary = issues.requests("/api/admin/analytics/errors");
    ASSERT_EQ(summary.size(), 1u);
    // An empty raw query shows that the summary is asked for without a period or a limit.
    EXPECT_EQ(summary.front().rawQuery, "");
    const auto recent = issues.requests("/api/admin/analytics/errors/recent");
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent.front().query, (Query{{"page", "1"}, {"per", "20"}}));
    EXPECT_TRUE(issues.h.model->summary.get().has_value());
    EXPECT_EQ(issues.h.model->recent.errorMessage.get(), std::nullopt);
}

constexpr const char* activityPath = "/api/admin/analytics/activity";

std::string activityBody(const std::string& page)
{
    // `page` goes into the JSON without quotes, so it must be the digits of a number. With
    // `pageCount` 3, a reply for page 1 makes 2 the next page to load.
    return R"({"items":[],"metadata":{"page":)" + page + R"(,"per":100,"total":0,"pageCount":3},"errorGroups":[]})";
}

TEST(AdminAnalyticsModelsOverLoopback, TheActivityFeedSendsItsTypesSortedAndTheWholeHistory)
{
    LoopbackHarness<AdminAnalyticsActivityViewModel> feed;
    feed.api.server.on("GET", activityPath, ScriptedReply::json(activityBody("1")));
    feed.make();
    // Setting the filters starts the load by itself; no `load` action is sent. Movies are named
    // first here, yet the query must list `episode,movie`.
    feed.h.send(AdminAnalyticsActivityAction::setFilters({AdminActivityFeedFilter::movies, AdminActivityFeedFilter::episodes}));
    ASSERT_EQ(feed.requests(activityPath).size(), 1u);
    Query query = feed.requests(activityPath).front().query;
    std::sort(query.begin(), query.end());
    // `since` is sent as 0, which asks for everything since 1970, and this feed uses pages of 100
    // where the other lists use 20.
    EXPECT_EQ(query, (Query{{"page", "1"}, {"per", "100"}, {"since", "0"}, {"types", "episode,movie"}}));
    EXPECT_EQ(feed.h.model->nextPageToLoad.get(), 2);
}

TEST(AdminAnalyticsModelsOverLoopback, ARetiredActivityFeedSendsNoPendingReload)
{
    LoopbackHarness<AdminAnalyticsActivityViewModel> feed;
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        std::atomic<int> answered{0};
    };
    // Shared between the test and the handler, so the gate still exists if the test stops early
    // while a reply is being held.
    auto gate = std::make_shared<Gate>();
    feed.api.server.onHandler("GET", activityPath, [gate](const RecordedRequest& request) {
        std::string page = "1";
        for (const auto& [key, value] : request.query) {
            if (key == "page") {
                page = value;
            }
        }
        if (page == "2") {
            std::unique_lock lock(gate->mutex);
            // The wait ends after ten seconds even if the gate stays shut, so a failed assertion
            // can't hang the server. The predicate covers a gate opened before the wait began.
            gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate->open; });
        }
        // Counted after the gate, so page 2 counts only when its reply is about to leave. Page 1
        // makes it 1 and page 2 makes it 2.
        ++gate->answered;
        return ScriptedReply::json(activityBody(page));
    });
    feed.make();
    feed.h.send(AdminAnalyticsActivityAction::load());
    ASSERT_EQ(feed.h.model->nextPageToLoad.get(), 2);

    // A filter change while page 2 is awaited leaves a pending reload; then the model is retired.
    auto pageTwo = feed.h.start(AdminAnalyticsActivityAction::loadNextPage(2));
    // The filter may change only once page 2 has reached the server. Two requests mean page 1 and
    // the held page 2.
    ASSERT_TRUE(feed.waitForRequests(activityPath, 2));
    feed.h.start(AdminAnalyticsActivityAction::setFilter(AdminActivityFeedFilter::movies));
    // Must come before the gate opens: with page 2 answered first, the pending reload could start
    // while the model was still active.
    feed.h.model->shutdownActionRuntime();
    {
        // Set under the mutex, so the handler can't miss the change between testing `open` and
        // going to sleep.
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
    // Waits for both sides: the server has let page 2 go and the model has finished handling it.
    // That is the moment when a pending reload would start.
    ASSERT_TRUE(feed.h.until([&] { return gate->answered.load() >= 2 && !feed.h.model->isLoadingMore.get(); }));
    // Nothing more may arrive: give a late reload its chance before looking.
    feed.h.until([] { return false; }, std::chrono::milliseconds(500));
    // An action submitted after the shutdown must be ignored as well.
    feed.h.model->submitAction(AdminAnalyticsActivityAction::refresh());
    feed.h.until([] { return false; }, std::chrono::milliseconds(200));
    // The two are the first load and page 2. A late reload or the refresh would make it three or
    // more.
    EXPECT_EQ(feed.requests(activityPath).size(), 2u);
}

} // namespace Vantrel::AnalyticsLoopbackTests
