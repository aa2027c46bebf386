// The people list: search and its generations, removal of a deleted person, the UI-test person
// and change notification. Paging itself is the paging table's (paging_analytics_list_test).

#include "client/admin/paging_members.h"
#include "client/admin/people_test_world.h"

#include "architecture/runtime/Cancellation.h"
#include "client/app/ReportingLogger.h"
#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"
#include "client/presentation/admin/people/AdminUserDeletedNotification.h"

#include <gtest/gtest.h>

namespace Vantrel::PeopleTesting {
namespace {

using Action = AdminAnalyticsUsersAction;
using PagingTesting::numbers;
using PagingTesting::peoplePage;
using PagingTesting::rowID;
using PagingTesting::rowNumber;

// The model gets an empty PageLoader, and its pages come through the admin use case from the
// switchboard. The environment lookup shares uiTestMode, so a test can switch the mode after this
// constructor has run.
struct UsersWorld : PeopleHarness<AdminAnalyticsUsersViewModel> {
    UsersWorld() { make(AdminAnalyticsUsersViewModel::PageLoader{}, uiTestEnvironment(uiTestMode)); }

    std::vector<int> rows() const
    {
        std::vector<int> result;
        for (const AdminUserListItem& item : model->users.get()) {
            result.push_back(rowNumber(item.id()));
        }
        return result;
    }
    void search(const std::string& text)
    {
        model->queryInput.set(text);
        start(Action::submitSearch());
    }
    // Without `pageCount` the model has `total` to go by for further pages: 20 rows of 100 allow a
    // next page, 3 of 3 do not.
    void answerUsers(const std::vector<int>& rows, std::int64_t page, std::int64_t total,
                     std::optional<std::int64_t> pageCount = std::nullopt)
    {
        release("users", peoplePage(rows, page, total, pageCount));
    }
};

// The trimmed text is what is compared and sent, while the input field keeps the spaces as typed.
TEST(AdminAnalyticsUsers, SearchAppliesTheTrimmedTextOnce)
{
    UsersWorld world;
    world.search("  dune\n");
    world.answerUsers(numbers(1, 3), 1, 3);
    EXPECT_EQ(world.model->appliedQuery.get(), "dune");
    EXPECT_EQ(world.model->queryInput.get(), "  dune\n");

    world.search("\tdune  ");
    EXPECT_EQ(world.callCount("users"), 1u) << "the text already applied reloads nothing";
    EXPECT_EQ(world.rows(), numbers(1, 3));

    // This trims to nothing, which differs from "dune" and so starts a new list without a query;
    // the scripted repository writes that as "query=-".
    world.search(" \n ");
    EXPECT_TRUE(world.model->users->empty()) << "a new search empties the list at once";
    EXPECT_FALSE(world.model->metadata->has_value());
    EXPECT_TRUE(world.model->isLoading.get());
    world.answerUsers(numbers(4, 5), 1, 2);
    EXPECT_EQ(world.rows(), numbers(4, 5));
    EXPECT_EQ(world.arguments("users"), (std::vector<std::string>{"page=1 per=20 query=dune",
                                                                  "page=1 per=20 query=-"}));
}

// A new search makes the requests of the earlier one stale: a late failure must touch neither
// rows, error, flags nor log.
TEST(AdminAnalyticsUsers, AnswersOfAnOlderSearchAreDropped)
{
    UsersWorld world;
    world.start(Action::load());
    world.answerUsers(numbers(1, 20), 1, 100);
    world.start(Action::loadNextPageIfNeeded(rowID(20)));
    world.answerUsers(numbers(21, 40), 2, 100);
    world.start(Action::loadNextPageIfNeeded(rowID(40)));
    ASSERT_TRUE(world.held("users"));
    EXPECT_TRUE(world.model->isLoadingMore.get());

    world.search("ada");
    ASSERT_TRUE(world.held("users", 2));
    EXPECT_FALSE(world.model->isLoadingMore.get());
    EXPECT_TRUE(world.model->isLoading.get());
    const std::size_t linesBefore = world.lines().size();

    // The failure goes to the older of the two held calls, page 3. The search's call remains held,
    // which is why isLoading must stay true.
    world.fail("users", std::make_exception_ptr(Architecture::AppError::unknown("late")));
    EXPECT_TRUE(world.model->users->empty());
    EXPECT_EQ(world.model->errorMessage.get(), std::nullopt);
    EXPECT_EQ(world.lines().size(), linesBefore) << "no line for a dropped answer";
    EXPECT_TRUE(world.model->isLoading.get()) << "the flags follow the new request";

    world.start(Action::refresh());
    // Pages 1, 2 and 3 of the old list plus the search make 4; a refresh let through would make 5.
    EXPECT_EQ(world.callCount("users"), 4u) << "a refresh during the search's first page is dropped";
    world.answerUsers({7}, 1, 1);
    EXPECT_EQ(world.rows(), std::vector<int>{7});
    EXPECT_FALSE(world.model->isLoading.get());
    EXPECT_EQ(world.arguments("users").back(), "page=1 per=20 query=ada");
}

TEST(AdminAnalyticsUsers, QueuedRefreshReloadsTheNewSearchAfterIt)
{
    UsersWorld world;
    world.model->queryInput.set("ada");
    world.model->submitAction(Action::submitSearch());
    // Both actions are submitted before any answer, and unlike the refresh in the test above this
    // one is kept until the search has ended, then makes a call of its own.
    world.model->submitAction(Action::refresh());
    world.answerUsers({1}, 1, 1);
    ASSERT_TRUE(world.held("users"));
    EXPECT_TRUE(world.model->isRefreshing.get());
    world.answerUsers({1, 2}, 1, 2);
    EXPECT_EQ(world.arguments("users"),
              (std::vector<std::string>{"page=1 per=20 query=ada", "page=1 per=20 query=ada"}));
    EXPECT_EQ(world.rows(), numbers(1, 2));
}

// A removal lowers the total by one but never below the number of rows left, recomputes a known
// page count as total over page size, rounded up, and moves the page back to the last one, with 1
// as the lowest. It makes no request.
TEST(AdminAnalyticsUsers, RemovalRewritesThePagingFigures)
{
    using Metadata = AdminAnalyticsPageMetadata;
    struct Case {
        const char* name;
        int listed;
        Metadata before;
        int removed;
        std::optional<Metadata> after;
        bool hasMore;
    };
    // Removing one of 41 leaves 40 rows at 20 a page: 2 pages, so page 3 becomes 2 and the last
    // figure, 0.5, is dropped. An unknown page count stays unknown. A total of 0 with 2 rows left
    // becomes 2. Page size 0 cannot be divided by, so the page count is 1 while people are left
    // and 0 when none are.
    const Case cases[] = {
        {"the only person", 1, Metadata(1, 20, 1, 1, std::nullopt), 1, Metadata(1, 20, 0, 0, std::nullopt), false},
        {"one of 41 on page 3 of 3", 41, Metadata(3, 20, 41, 3, 0.5), 41, Metadata(2, 20, 40, 2, std::nullopt), false},
        {"one of 20 of 57 without page count", 20, Metadata(1, 20, 57, std::nullopt, std::nullopt), 3,
         Metadata(1, 20, 56, std::nullopt, std::nullopt), true},
        {"a total below the rows left", 3, Metadata(1, 20, 0, 1, std::nullopt), 2, Metadata(1, 20, 2, 1, std::nullopt),
         false},
        {"page size 0 with people left", 3, Metadata(2, 0, 3, 2, std::nullopt), 1, Metadata(1, 0, 2, 1, std::nullopt),
         false},
        {"page size 0 with nobody left", 1, Metadata(1, 0, 1, 4, std::nullopt), 1, Metadata(1, 0, 0, 0, std::nullopt),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsersWorld world;
        world.start(Action::load());
        // The total of 0 is a filler; the case's metadata replaces it on the next line, which
        // allows combinations such as page 3 with all 41 rows in one answer.
        AdminUserListPage page = peoplePage(numbers(1, c.listed), 1, 0, std::nullopt);
        page.metadata = c.before;
        world.release("users", page);
        world.send(Action::userDeleted(rowID(c.removed)));
        EXPECT_EQ(world.model->users->size(), static_cast<std::size_t>(c.listed - 1));
        EXPECT_EQ(world.model->metadata.get(), c.after);
        EXPECT_EQ(world.model->list.hasMorePages(), c.hasMore);
        EXPECT_EQ(world.callCount("users"), 1u);
    }
}

TEST(AdminAnalyticsUsers, RemovingAnUnlistedPersonChangesNothing)
{
    UsersWorld world;
    world.start(Action::load());
    world.answerUsers(numbers(1, 20), 1, 40);
    world.start(Action::loadNextPageIfNeeded(rowID(20)));
    // The failure leaves an error message behind, which shows below whether a removal touched the
    // model: an unlisted person keeps it, a listed one clears it.
    world.fail("users", std::make_exception_ptr(Architecture::AppError::unknown("offline")));
    const auto metadata = world.model->metadata.get();

    world.send(Action::userDeleted(rowID(77)));
    EXPECT_EQ(world.rows(), numbers(1, 20));
    EXPECT_EQ(world.model->metadata.get(), metadata);
    EXPECT_EQ(world.model->errorMessage.get(), "offline");

    world.send(Action::userDeleted(rowID(4)));
    EXPECT_EQ(world.model->errorMessage.get(), std::nullopt);
    EXPECT_EQ(world.model->metadata.get()->total, 39);
}

TEST(AdminAnalyticsUsers, UITestModeListsTheFixturePersonWhateverTheSearch)
{
    UsersWorld world;
    *world.uiTestMode = true;
    // No answer is released in this test: UI-test mode fills the list itself, and the search text
    // does not filter it.
    world.search("nobody by this name");
    ASSERT_EQ(world.model->users->size(), 1u);
    const AdminUserListItem& person = world.model->users->front();
    EXPECT_EQ(person.id(), AdminUITestMode::fixturePersonID());
    EXPECT_TRUE(person.user.email().ends_with("@example.test"));
    EXPECT_TRUE(person.user.isAdmin());
    EXPECT_EQ(person.user.createdAt(), HomeTesting::homeNow()) << "the clock's time";
    EXPECT_EQ(person.stats.totalMovieRuntimeMinutes, 120);
    EXPECT_EQ(person.stats.totalEpisodeRuntimeMinutes, 45);
    EXPECT_EQ(world.model->metadata.get(), AdminAnalyticsPageMetadata(1, 20, 1, 1, std::nullopt));
    EXPECT_FALSE(world.model->canLoadMore());
    EXPECT_EQ(world.callCount("users"), 0u);
}

TEST(AdminAnalyticsUsers, FieldsNotifyOnlyOnChange)
{
    UsersWorld world;
    world.start(Action::load());
    world.answerUsers(numbers(1, 3), 1, 3);

    int users = 0;
    int metadata = 0;
    int refreshing = 0;
    int errors = 0;
    int query = 0;
    // The observers are attached after the first load, so the counters see just what the refresh
    // and the repeated search change.
    const auto a = world.model->users.observe([&](const auto&) { ++users; });
    const auto b = world.model->metadata.observe([&](const auto&) { ++metadata; });
    const auto c = world.model->isRefreshing.observe([&](const auto&) { ++refreshing; });
    const auto d = world.model->errorMessage.observe([&](const auto&) { ++errors; });
    const auto e = world.model->appliedQuery.observe([&](const auto&) { ++query; });
    world.start(Action::refresh());
    world.answerUsers(numbers(1, 3), 1, 3);
    // The query input was never set, so it still matches the applied query and this search makes
    // no request.
    world.send(Action::submitSearch());
    EXPECT_EQ(users, 0);
    EXPECT_EQ(metadata, 0);
    EXPECT_EQ(refreshing, 2);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(query, 0);

    world.start(Action::loadNextPageIfNeeded(rowID(3)));
    EXPECT_EQ(world.callCount("users"), 2u) << "total 3 reached: no more pages";
}

TEST(AdminAnalyticsUsers, ACancelledPageIsLoggedButNotReported)
{
    SwitchboardTesting::SwitchboardHarness<AdminAnalyticsUsersViewModel> world;
    const auto reporter = std::make_shared<PeopleRecordingReporter>();
    // Wraps the recording logger, so a line lands in world.lines() in either case and the reporter
    // shows what was also submitted.
    const auto reporting = std::make_shared<ReportingLogger>(
        world.logger, reporter, [] { return std::optional<std::string>("linux"); },
        [] { return std::optional<std::string>("box"); }, [] { return std::optional<boost::uuids::uuid>(); });
    world.model = adminTestContext(world)
                      .overriding([&](Architecture::DependencyValues& values) {
                          // Replaces the logger set by adminTestContext; without this override the
                          // reporter would never hear of a failure and the empty check below would
                          // prove nothing.
                          values.set<Architecture::LoggerKey>(reporting);
                      })
                      .scope([] {
                          return std::make_shared<AdminAnalyticsUsersViewModel>(AdminAnalyticsUsersViewModel::PageLoader{},
                                                                                environmentLookup({}));
                      });
    world.start(Action::load());
    world.fail("users", std::make_exception_ptr(Architecture::CancellationError()));
    ASSERT_EQ(world.lines().size(), 1u);
    EXPECT_TRUE(world.lines()[0].starts_with("ERROR Failed to load admin analytics users: Operation cancelled: "))
        << world.lines()[0];
    EXPECT_TRUE(reporter->messages().empty());

    world.start(Action::refresh());
    world.fail("users", std::make_exception_ptr(Architecture::AppError::unknown("offline")));
    // The count of 1 covers both failures, so it also shows that the cancellation was not reported
    // late.
    EXPECT_EQ(reporter->messages().size(), 1u) << "other failures are reported";
}

TEST(AdminAnalyticsUsers, EachModelKeepsTheUseCaseOfTheContextItWasMadeIn)
{
    UsersWorld world;
    const auto otherBoard = std::make_shared<Switchboard>();
    // Both scopes have ended before either load runs, so each model must have taken its use case
    // while it was being made.
    std::shared_ptr<AdminAnalyticsUsersViewModel> other =
        Architecture::DependencyContext()
            .overriding([&](Architecture::DependencyValues& values) {
                setAdminUseCase(values, AdminUseCase(std::make_shared<SwitchboardAdminRepository>(otherBoard),
                                                     world.useCaseLogger));
                values.set<Architecture::LoggerKey>(world.logger);
            })
            .scope([] {
                return std::make_shared<AdminAnalyticsUsersViewModel>(AdminAnalyticsUsersViewModel::PageLoader{},
                                                                      environmentLookup({}));
            });
    auto handle = Architecture::spawn(
        other->processActionInCurrentPipeline(Action::load(), Architecture::TelemetryActionOrigin::submitted),
        &world.loop);
    world.start(Action::load());
    ASSERT_TRUE(world.until([&] { return otherBoard->heldCount("users") == 1; }));
    // Each board holds one call; a model using the other's use case would put both on the same
    // board.
    EXPECT_EQ(world.board->heldCount("users"), 1u);
    ASSERT_TRUE(otherBoard->releaseWith("users", peoplePage({9}, 1, 1, std::nullopt)));
    world.answerUsers({1, 2}, 1, 2);
    // The answer above went straight to the other board, so the loop has to run until that model
    // has taken it in.
    ASSERT_TRUE(world.until([&] { return other->users->size() == 1; }));
    EXPECT_EQ(world.model->users->size(), 2u);
    world.quiesce();
}

TEST(AdminUserDeletedNotification, SubscribersHearEachPostUntilTheirSubscriptionEnds)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::vector<boost::uuids::uuid> heard;
    std::vector<boost::uuids::uuid> other;
    Architecture::Subscription kept = AdminUserDeletedNotification::subscribe([&](const auto& id) { heard.push_back(id); });
    {
        // This subscription ends with the enclosing block, so it hears the first post and misses
        // the second.
        Architecture::Subscription ended =
            AdminUserDeletedNotification::subscribe([&](const auto& id) { other.push_back(id); });
        AdminUserDeletedNotification::post(rowID(1));
    }
    // The loop is never run, so the posts must have reached the subscribers before post()
    // returned.
    AdminUserDeletedNotification::post(rowID(1));
    EXPECT_EQ(heard, (std::vector<boost::uuids::uuid>{rowID(1), rowID(1)})) << "the same person twice is two posts";
    EXPECT_EQ(other, std::vector<boost::uuids::uuid>{rowID(1)});
}

} // namespace
} // namespace Vantrel::PeopleTesting
