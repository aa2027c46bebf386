// Scrolling the console's activity feed of 10,000 entries in 100 day sections (100 pages of 100
// entries, as the feed's model lists them) from top to bottom, against a bare ListView of the
// same texts, its entries spaced as the feed's (the `screens` counter is the same on both sides,
// so each step brings as many entries into view), in the same run: mean time of one step of 240
// points with its frame rendered (see scroll_bench.h). Goal: at most 1.3x. A second bare list of
// the same texts packed closer (about 1.4 entries for each of the feed's) shows what the step
// costs when it draws more entries; no goal.

#include "admin_page_scroll.h"
#include "desktop/admin/analytics/AdminActivityFeedScreen.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Vantrel::AdminActivityItem;
using Vantrel::AdminActivityType;

AdminActivityItem feedBenchEntry(std::uint32_t index)
{
    const boost::uuids::uuid id = AdminPageScroll::recordID(0xAF, index);
    // Newest first, a hundred entries a day, ten minutes apart.
    const auto at = VantrelNetwork::Date(std::chrono::seconds(1704412800 + 86400 * 120 - std::int64_t(index / 100) * 86400 -
                                                              std::int64_t(index % 100) * 600));
    static constexpr AdminActivityType types[] = {AdminActivityType::movieProgress, AdminActivityType::episodeProgress,
                                                  AdminActivityType::liveTVWatch, AdminActivityType::error};
    const AdminActivityType type = types[index % 4];
    AdminActivityItem item(id, type, id, "viewer@example.test", "Viewer " + std::to_string(index % 7), at, id,
                           "A Movie Title " + std::to_string(index), 120, std::nullopt, "A Show", std::nullopt, 2, 5,
                           "The Return", std::nullopt, std::nullopt, std::nullopt, "Disk full", "disk.full", "Disk full",
                           "warning", std::nullopt, std::nullopt, "player", std::nullopt, std::nullopt, "2.1", "Linux",
                           "Laptop", std::nullopt, "News", 42, 3723, std::nullopt);
    return item;
}

/// The feed's model after 100 pages of 100 entries, and the page's adapter over it.
struct FeedBench {
    std::shared_ptr<Vantrel::AdminAnalyticsActivityViewModel> model =
        std::make_shared<Vantrel::AdminAnalyticsActivityViewModel>();
    std::unique_ptr<Vantrel::Desktop::AdminActivityFeedScreen> screen;

    FeedBench()
    {
        for (std::uint32_t page = 0; page < 100; ++page) {
            std::vector<AdminActivityItem> items = model->items.get();
            for (std::uint32_t entry = 0; entry < 100; ++entry) {
                items.push_back(feedBenchEntry(page * 100 + entry));
            }
            model->items.set(std::move(items));
        }
        // The page asks the model to load as it appears: a model that handles no more actions
        // keeps the listed entries (a first load would drop them to ask the server).
        model->shutdownActionRuntime();
        screen = std::make_unique<Vantrel::Desktop::AdminActivityFeedScreen>(
            model, Vantrel::Desktop::ModelOwnership::shared, [](const AdminActivityItem&) {});
    }
};

void BM_ActivityFeed(benchmark::State& state)
{
    FeedBench feed;
    AdminPageScroll::scroll(state, "ActivityFeed.qml", feed.screen.get());
}
void BM_PlainFeed(benchmark::State& state) { AdminPageScroll::scroll(state, "PlainFeed.qml"); }
void BM_DensePlainFeed(benchmark::State& state) { AdminPageScroll::scroll(state, "DensePlainFeed.qml"); }
BENCHMARK(BM_ActivityFeed)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainFeed)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_DensePlainFeed)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    return AdminPageScroll::run(argc, argv, {{"BM_ActivityFeed", "BM_PlainFeed", 1.3}, {"BM_ActivityFeed", "BM_DensePlainFeed", std::nullopt}});
}
