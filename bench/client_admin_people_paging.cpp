// The admin people list applying a further page: the list keeps the set of the identifiers it
// lists and appends what is new, so page 500 (20 people onto 9,980) should cost about what page 2
// (20 onto 20) costs. Goal: at most 1.5x.

#include "ratio_reporter.h"

#include "architecture/di/DependencyContext.h"
#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace Vantrel;

AdminUserListItem benchPerson(std::uint32_t serial)
{
    boost::uuids::uuid id{};
    id.data[0] = static_cast<std::uint8_t>(serial >> 24);
    id.data[1] = static_cast<std::uint8_t>(serial >> 16);
    id.data[2] = static_cast<std::uint8_t>(serial >> 8);
    id.data[3] = static_cast<std::uint8_t>(serial);
    User user(id, "person" + std::to_string(serial) + "@example.test", std::string("Person"), false, std::nullopt,
              std::nullopt, std::nullopt);
    return AdminUserListItem(std::move(user), AdminUserStats(std::nullopt, std::nullopt, std::nullopt, 1, 2, 3, 4, 5, 6));
}

AdminUserListPage benchPage(std::int64_t page)
{
    std::vector<AdminUserListItem> items;
    for (std::int64_t index = 0; index < 20; ++index) {
        items.push_back(benchPerson(static_cast<std::uint32_t>((page - 1) * 20 + index)));
    }
    return AdminUserListPage(std::move(items), AdminAnalyticsPageMetadata(page, 20, 0, std::nullopt, std::nullopt));
}

/// Lists pages 1 to `page - 1` as the people page does (page 1, then each next page), then
/// measures applying `page`. Each iteration makes a new model outside the timing.
void applyPeoplePage(benchmark::State& state, std::int64_t page)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::vector<AdminUserListPage> pages;
    for (std::int64_t number = 1; number <= page; ++number) {
        pages.push_back(benchPage(number));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto model = Architecture::DependencyContext()
                         .overriding([](Architecture::DependencyValues& values) {
                             values.set<Architecture::LoggerKey>(std::make_shared<Architecture::NoopLogger>());
                         })
                         .scope([&] {
                             return std::make_shared<AdminAnalyticsUsersViewModel>(
                                 [&pages](std::int64_t number, std::int64_t, std::optional<std::string>)
                                     -> Architecture::Task<AdminUserListPage> {
                                     co_return pages[static_cast<std::size_t>(number - 1)];
                                 },
                                 environmentLookup({}));
                         });
        Architecture::runUntilComplete(loop, model->list.load(1, true, false));
        for (std::int64_t number = 2; number < page; ++number) {
            Architecture::runUntilComplete(loop, model->list.loadNextPage());
        }
        state.ResumeTiming();
        Architecture::runUntilComplete(loop, model->list.loadNextPage());
        benchmark::DoNotOptimize(model->users->size());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}

void BM_PeoplePage2(benchmark::State& state) { applyPeoplePage(state, 2); }
void BM_PeoplePage500(benchmark::State& state) { applyPeoplePage(state, 500); }

BENCHMARK(BM_PeoplePage2)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_PeoplePage500)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    // Each iteration frees a list of thousands of people and builds the next: keep the freed heap,
    // or the timed page of the long list would fault in fresh pages the short one never needs.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return BenchSupport::runWithRatios(argc, argv, {{"BM_PeoplePage500", "BM_PeoplePage2", 1.5}});
}
