// The playback history: one loading flag that also guards, "Load more" while more exist, the
// first page's snapshot sent back, repeats replaced in place, the has-more rule where a present
// page count decides, and one fixed failure text without a log line of the model's.

#include "client/admin/analytics_models_test_world.h"

#include "client/presentation/admin/analytics/AdminPlaybackHistoryViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::AnalyticsPlaybackTests {

using namespace AnalyticsModelsTesting;
using Action = AdminPlaybackHistoryAction;
using Model = AdminPlaybackHistoryViewModel;

constexpr const char* playbackFailureText = "Playback history could not be loaded. Please try again.";

// `samples` tells apart two versions of one attempt: they share the id, and the test sees from the
// count which of them was kept. The derived ids (0xE0 and 0x100 plus `id`) stay apart for ids up
// to 31.
AdminPlaybackHistoryItem attempt(std::uint32_t id, std::int64_t samples = 1)
{
    const AdminUserSessionTimelineEvent latest(
        analyticsTestID(0xE0 + id), analyticsTestID(0xD), 1, 0,
        AdminUserSessionTimelineEventKind(AdminUserSessionTimelineEventKindCase::action), "player_stats_updated",
        std::nullopt, std::nullopt, std::nullopt, at(100), at(100), std::nullopt, std::nullopt);
    return AdminPlaybackHistoryItem(analyticsTestID(id), analyticsTestID(0x100 + id), analyticsTestID(0xA),
                                    "viewer@example.test", std::nullopt, analyticsTestID(0xB), analyticsTestID(0xD),
                                    std::nullopt, std::nullopt, std::nullopt, at(100), at(200), samples, true, false,
                                    latest, std::nullopt);
}

AdminPlaybackHistoryPage attempts(std::vector<AdminPlaybackHistoryItem> items, std::int64_t page, std::int64_t total,
                                  std::optional<std::int64_t> pageCount = std::nullopt,
                                  std::optional<double> snapshot = std::nullopt)
{
    return AdminPlaybackHistoryPage(std::move(items), pageMetadata(page, total, pageCount, snapshot));
}

// Both ends are included: 1 to 20 gives a full page, 1 to 19 one row too few.
std::vector<AdminPlaybackHistoryItem> attemptRange(std::uint32_t from, std::uint32_t to)
{
    std::vector<AdminPlaybackHistoryItem> items;
    for (std::uint32_t id = from; id <= to; ++id) {
        items.push_back(attempt(id));
    }
    return items;
}

// Writes a call the way the test world records it, with "-" for an absent value. The filters are
// fixed at "-" because `PlaybackHarness` makes its model without any.
std::string playbackCall(std::int64_t page, const std::string& snapshot)
{
    return "page=" + std::to_string(page) + "|per=20|snapshot=" + snapshot + "|user=-|session=-|app=-";
}

struct PlaybackHarness : AnalyticsHarness<Model> {
    PlaybackHarness() { make(std::optional<UUID>(), std::optional<UUID>(), std::optional<UUID>()); }
};

TEST(AdminPlaybackHistoryViewModel, LoadsOnceRefreshesAlwaysAndSendsTheFirstPagesSnapshot)
{
    PlaybackHarness h;
    EXPECT_FALSE(h.model->hasMore.get());
    h.send(Action::loadMore()); // nothing loaded, no more
    h.send(Action::retry());    // nothing failed
    EXPECT_EQ(h.callCount("playbacks"), 0u);

    h.start(Action::load());
    EXPECT_TRUE(h.model->list.isLoading.get());
    h.start(Action::loadMore()); // meets the running request
    h.start(Action::refresh());  // so does a refresh
    // With no page count and a total of 0, the full page of 20 rows is what says that more exist.
    // The single release also shows that the two actions above sent nothing.
    h.release("playbacks", attempts(attemptRange(1, 20), 1, 0, std::nullopt, 1700000000.5));
    EXPECT_TRUE(h.model->hasMore.get());
    h.send(Action::load());
    EXPECT_EQ(h.callCount("playbacks"), 1u);

    h.start(Action::loadMore());
    EXPECT_TRUE(h.model->list.isLoading.get());
    // Loading more uses the same flag as a first load; the list's separate flag for further pages
    // stays unused.
    EXPECT_FALSE(h.model->list.isLoadingMore.get());
    // An attempt that arrives again replaces the listed one in place.
    std::vector<AdminPlaybackHistoryItem> second = {attempt(3, 9), attempt(21)};
    h.release("playbacks", attempts(second, 2, 0, std::nullopt, 1800000000.0));
    // 20 listed rows plus 2 new ones, less the repeated attempt 3, make 21. Attempt 3 stays at
    // index 2 with its new count of 9.
    ASSERT_EQ(h.model->list.items->size(), 21u);
    EXPECT_EQ(h.model->list.items->at(2).sampleCount, 9);
    EXPECT_EQ(h.model->list.items->back().id, analyticsTestID(21));
    // The second page came with another snapshot, which must not replace the first page's. Further
    // pages then keep asking for the same state of the history.
    EXPECT_EQ(h.model->snapshot(), 1700000000.5);
    // Two rows are fewer than the page size of 20, so this was the last page.
    EXPECT_FALSE(h.model->hasMore.get());

    h.start(Action::refresh());
    // The refresh answers with one attempt twice. The later copy wins, so a single row with 5
    // samples is left, and the refresh's own snapshot takes over.
    h.release("playbacks", attempts({attempt(3), attempt(3, 5)}, 1, 0, std::nullopt, 1900000000.0));
    ASSERT_EQ(h.model->list.items->size(), 1u);
    EXPECT_EQ(h.model->list.items->front().sampleCount, 5);
    EXPECT_EQ(h.model->snapshot(), 1900000000.0);
    // The refresh goes out without a snapshot, since it starts a new state of the history.
    EXPECT_EQ(h.arguments("playbacks"),
              (std::vector<std::string>{playbackCall(1, "-"), playbackCall(2, "1700000000.5"), playbackCall(1, "-")}));
}

TEST(AdminPlaybackHistoryViewModel, APresentPageCountDecides)
{
    const struct {
        std::int64_t page;
        std::int64_t total;
        std::optional<std::int64_t> pageCount;
        std::uint32_t rows;
        // With a page count, page < count decides: 3 of 3 ends the list and a count of 0 ends it
        // despite a total of 500, while 2 of 3 goes on with a single row. Without one, a positive
        // total decides: 1 * 20 < 45 goes on, 20 < 20 doesn't. With a total of 0 as well, a full
        // page of 20 means more and 19 rows mean the end.
        bool more;
    } cases[] = {
        {3, 500, 3, 20, false}, {1, 500, 0, 20, false}, {1, 45, std::nullopt, 20, true},
        {1, 0, std::nullopt, 20, true}, {1, 0, std::nullopt, 19, false}, {1, 20, std::nullopt, 20, false},
        {2, 0, 3, 1, true},
    };
    for (const auto& entry : cases) {
        PlaybackHarness h;
        h.start(Action::load());
        // The page number comes from the reply. The load asks for page 1, but a reply that calls
        // itself page 3 of 3 must end the list.
        h.release("playbacks", attempts(attemptRange(1, entry.rows), entry.page, entry.total, entry.pageCount));
        EXPECT_EQ(h.model->hasMore.get(), entry.more)
            << "page " << entry.page << " total " << entry.total << " pageCount " << entry.pageCount.value_or(-1);
    }
}

TEST(AdminPlaybackHistoryViewModel, EveryFailureShowsOneTextAndKeepsTheList)
{
    PlaybackHarness h;
    h.start(Action::load());
    h.release("playbacks", attempts(attemptRange(1, 20), 1, 0, std::nullopt, 1700000000.5));
    h.start(Action::loadMore());
    h.fail("playbacks", std::make_exception_ptr(Architecture::AppError::network("Down")));
    EXPECT_EQ(h.model->list.errorMessage.get(), playbackFailureText);
    EXPECT_EQ(h.model->list.failedRequest(), (Model::PlaybackList::FailedRequest{2, false}));
    EXPECT_EQ(h.model->list.items->size(), 20u);
    // The failure leaves "more" as it was, so page 2 can still be asked for.
    EXPECT_TRUE(h.model->hasMore.get());

    h.start(Action::retry());
    EXPECT_EQ(h.model->list.errorMessage.get(), std::nullopt);
    // A cancellation is treated like any other failure and shows the same text.
    h.fail("playbacks", std::make_exception_ptr(Architecture::CancellationError()));
    EXPECT_EQ(h.model->list.errorMessage.get(), playbackFailureText);

    // A failed refresh keeps the list and the snapshot.
    h.start(Action::refresh());
    h.fail("playbacks", std::make_exception_ptr(Architecture::AppError::network("Down")));
    EXPECT_EQ(h.model->list.items->size(), 20u);
    EXPECT_EQ(h.model->snapshot(), 1700000000.5);
    // The retry repeats page 2 with the same snapshot, while the refresh starts again at page 1
    // without one.
    EXPECT_EQ(h.arguments("playbacks"),
              (std::vector<std::string>{playbackCall(1, "-"), playbackCall(2, "1700000000.5"),
                                        playbackCall(2, "1700000000.5"), playbackCall(1, "-")}));
    // Only the use case writes lines.
    EXPECT_TRUE(h.lines().empty());
    EXPECT_FALSE(h.useCaseLogger->lines().empty());
}

} // namespace Vantrel::AnalyticsPlaybackTests
