// The catalog insights list taking one more page of movies: page 500 onto 9,980 listed rows
// against page 2 onto 20, pages in audience order as the server sends them (each page's rows
// sorted, appended, and merged only where a new row outranks the last listed one; the listed
// identifiers kept in a set). The list is put back to its listed rows between iterations,
// outside the timing, with room to grow as a list that grew page by page has. Goal: page 500 at
// most 1.5x page 2.
#include "architecture/di/Dependencies.h"
#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/presentation/admin/console/AdminAnalyticsContentViewModel.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace Vantrel;

constexpr std::int64_t perPage = 20;

boost::uuids::uuid rowID(std::int64_t index)
{
    boost::uuids::uuid id{};
    for (int byte = 0; byte < 8; ++byte) {
        id.data[15 - byte] = static_cast<std::uint8_t>(index >> (8 * byte));
    }
    id.data[0] = 0xCA;
    return id;
}

/// Rows in audience order across pages: the higher the index, the fewer viewers.
AdminContentMovieListItem row(std::int64_t index)
{
    return AdminContentMovieListItem(rowID(index), std::nullopt, 10'000'000 - index, std::nullopt, 90);
}

AdminContentMovieListPage page(std::int64_t number)
{
    std::vector<AdminContentMovieListItem> items;
    for (std::int64_t i = 0; i < perPage; ++i) {
        items.push_back(row((number - 1) * perPage + i));
    }
    return AdminContentMovieListPage(std::move(items),
                                     AdminAnalyticsPageMetadata(number, perPage, 1'000'000, std::nullopt, std::nullopt));
}

/// Writes a buffer larger than the core's own caches.
void sweepCaches()
{
    static std::vector<std::uint64_t> buffer(2 * 1024 * 1024 / sizeof(std::uint64_t));
    for (std::uint64_t& word : buffer) {
        word += 1;
    }
    benchmark::DoNotOptimize(buffer.data());
}

void mergeNextPage(benchmark::State& state, std::int64_t listedPages)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<AdminAnalyticsContentViewModel> model;
    Architecture::Dependencies::withValues(
        [](Architecture::DependencyValues& values) { values.setLogger(std::make_shared<Architecture::NoopLogger>()); },
        [&] {
            model = std::make_shared<AdminAnalyticsContentViewModel>(
                [](std::int64_t number, std::int64_t) -> Architecture::Task<AdminContentMovieListPage> {
                    co_return page(number);
                },
                AdminAnalyticsContentViewModel::ShowsLoader{}, environmentLookup({}));
        });
    const auto run = [&](AdminAnalyticsContentAction action) {
        Architecture::runUntilComplete(loop, model->handleAction(std::move(action)), std::chrono::seconds(60));
    };
    run(AdminAnalyticsContentAction::refreshMovies());
    for (std::int64_t number = 2; number <= listedPages; ++number) {
        run(AdminAnalyticsContentAction::loadMoviesNextPageIfNeeded(model->movies.items->back().id));
    }
    const std::vector<AdminContentMovieListItem> listed = model->movies.items.get();
    for (auto _ : state) {
        // The page after the current one, as load-ahead asks for it (without its search for
        // the row on screen, which is the same for both), run on the loop to its end. (Not
        // `runUntilComplete`: it takes the finished task's result through the thread pool, a
        // hand-off whose wake-up, not the page, would be timed.)
        const Architecture::TaskHandle<void> merged = Architecture::spawnDetached(model->movies.loadNextPage(), &loop);
        loop.runUntil([&] { return merged.isFinished(); }, std::chrono::seconds(60));
        state.PauseTiming();
        if (model->movies.items->size() != listed.size() + perPage) {
            state.SkipWithError("the page was not merged");
            break;
        }
        // With room to grow, as a list that grew page by page has: a copy the size of its rows
        // would make the next append move every row.
        std::vector<AdminContentMovieListItem> rows;
        rows.reserve(2 * listed.size() + perPage);
        rows.insert(rows.end(), listed.begin(), listed.end());
        model->movies.replaceItems(std::move(rows));
        // Both cases start the page with the core's caches swept alike, as a page that comes
        // after a network wait does; otherwise the reset of the longer list alone would have
        // swept them.
        sweepCaches();
        state.ResumeTiming();
    }
}

void CatalogInsightsMergePage500(benchmark::State& state) { mergeNextPage(state, 499); }
void CatalogInsightsMergePage2(benchmark::State& state) { mergeNextPage(state, 1); }

BENCHMARK(CatalogInsightsMergePage500)->Unit(benchmark::kMicrosecond);
BENCHMARK(CatalogInsightsMergePage2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter({{"CatalogInsightsMergePage500", "CatalogInsightsMergePage2", 1.5}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
