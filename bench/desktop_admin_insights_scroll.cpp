// Scrolling two analytics lists of the console from top to bottom, each against a bare ListView
// of the same texts in the same run: mean time of one step of 240 points with its frame rendered
// (see scroll_bench.h). Goal: at most 1.3x for each.
// - Catalog insights with 10,000 movies, listed by the model's own paging as 500 pages of 20 in
//   audience order. Their posters are placeholders on both sides: the page resolves posters
//   through the console's loader, which this program does not serve.
// - The Issues page with 10,000 recent reports (no posters).

#include "admin_page_scroll.h"
#include "architecture/di/Dependencies.h"
#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "desktop/admin/analytics/AdminAnalyticsCatalogScreen.h"
#include "desktop/admin/analytics/AdminAnalyticsErrorScreens.h"

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace Vantrel;

constexpr std::uint32_t listed = 10000;

VantrelNetwork::Date insightsBenchDate(std::uint32_t index)
{
    return VantrelNetwork::Date(std::chrono::seconds(1704412800 + 86400 * 120 - std::int64_t(index) * 600));
}

AdminContentMovieListPage catalogBenchPage(std::int64_t number, std::int64_t per)
{
    std::vector<AdminContentMovieListItem> items;
    for (std::int64_t row = 0; row < per; ++row) {
        const auto index = static_cast<std::uint32_t>((number - 1) * per + row);
        items.emplace_back(AdminPageScroll::recordID(0xCA, index), "A Movie Title " + std::to_string(index),
                           std::int64_t(listed - index), insightsBenchDate(index), 90 + index % 60);
    }
    return AdminContentMovieListPage(std::move(items),
                                     AdminAnalyticsPageMetadata(number, per, listed, listed / per, std::nullopt));
}

/// Catalog insights after 500 pages of 20, and the page's adapter over it.
struct CatalogBench {
    std::shared_ptr<AdminAnalyticsContentViewModel> model;
    std::unique_ptr<Desktop::AdminAnalyticsCatalogScreen> screen;

    CatalogBench()
    {
        // The pages are taken on a loop of their own, before the page is shown.
        Architecture::RunLoop loop;
        {
            Architecture::ScopedMainExecutor main{loop};
            Architecture::Dependencies::withValues(
                [](Architecture::DependencyValues& values) {
                    values.setLogger(std::make_shared<Architecture::NoopLogger>());
                },
                [&] {
                    model = std::make_shared<AdminAnalyticsContentViewModel>(
                        [](std::int64_t number, std::int64_t per) -> Architecture::Task<AdminContentMovieListPage> {
                            co_return catalogBenchPage(number, per);
                        },
                        AdminAnalyticsContentViewModel::ShowsLoader{}, environmentLookup({}));
                });
            Architecture::runUntilComplete(loop, model->movies.refresh(), std::chrono::seconds(60));
            while (model->movies.hasMorePages()) {
                Architecture::runUntilComplete(loop, model->movies.loadNextPage(), std::chrono::seconds(60));
            }
            // The page asks the model to load as it appears: a model that handles no more
            // actions keeps the listed rows.
            model->shutdownActionRuntime();
        }
        screen = std::make_unique<Desktop::AdminAnalyticsCatalogScreen>(model, Desktop::ModelOwnership::shared,
                                                                         [](const AdminNavigationRoute&) {});
    }
};

/// The Issues page's model with a summary and 10,000 recent reports, and its adapter.
struct IssuesBench {
    std::shared_ptr<AdminAnalyticsErrorsViewModel> model = std::make_shared<AdminAnalyticsErrorsViewModel>();
    std::unique_ptr<Desktop::AdminAnalyticsIssuesScreen> screen;

    IssuesBench()
    {
        model->summary.set(AdminErrorSummary(listed, {}, {}, {}, {}));
        std::vector<AdminErrorEvent> events;
        events.reserve(listed);
        for (std::uint32_t index = 0; index < listed; ++index) {
            const boost::uuids::uuid id = AdminPageScroll::recordID(0xE1, index);
            events.emplace_back(id, id, "playback", "decoder.failed", "The decoder stopped at " + std::to_string(index),
                                500, insightsBenchDate(index), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                "/api/playback", "2.4.0", "Linux", "Laptop 14", insightsBenchDate(index));
        }
        model->recent.replaceItems(std::move(events));
        model->shutdownActionRuntime();
        screen = std::make_unique<Desktop::AdminAnalyticsIssuesScreen>(model, Desktop::ModelOwnership::shared,
                                                                        [](const AdminNavigationRoute&) {});
    }
};

void BM_CatalogInsights(benchmark::State& state)
{
    CatalogBench catalog;
    AdminPageScroll::scroll(state, "CatalogPage.qml", catalog.screen.get());
}
void BM_PlainCatalog(benchmark::State& state) { AdminPageScroll::scroll(state, "PlainCatalog.qml"); }
void BM_Issues(benchmark::State& state)
{
    IssuesBench issues;
    AdminPageScroll::scroll(state, "IssuesPage.qml", issues.screen.get());
}
void BM_PlainIssues(benchmark::State& state) { AdminPageScroll::scroll(state, "PlainIssues.qml"); }
BENCHMARK(BM_CatalogInsights)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainCatalog)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Issues)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainIssues)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    return AdminPageScroll::run(argc, argv,
                                {{"BM_CatalogInsights", "BM_PlainCatalog", 1.3}, {"BM_Issues", "BM_PlainIssues", 1.3}});
}
