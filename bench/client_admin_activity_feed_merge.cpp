// The activity feed applying one page of 100 entries: page 100 onto 9,900 listed entries against
// page 2 onto 100, when pages come newest first (each page older than the last). Goal: at most
// 1.5x. A page 100 whose entries interleave with the whole list is measured beside it.
#include "client/presentation/admin/analytics/AdminAnalyticsActivityViewModel.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vantrel::AdminActivityItem;

AdminActivityItem feedEntry(std::uint32_t index, double occurredAt)
{
    boost::uuids::uuid id{};
    id.data[0] = 0xAC;
    for (int byte = 0; byte < 4; ++byte) {
        id.data[15 - byte] = static_cast<std::uint8_t>(index >> (8 * byte));
    }
    const auto at = VantrelNetwork::Date(
        std::chrono::duration_cast<VantrelNetwork::Date::duration>(std::chrono::duration<double>(occurredAt)));
    return AdminActivityItem(id, Vantrel::AdminActivityType::movieProgress, id, "viewer@example.test", "Viewer", at, id,
                             "A Movie Title Of Some Length", 120, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, 42, std::nullopt, std::nullopt);
}

/// Pages 1 … `pages`, newest first: entry i happened at 1e9 − i seconds.
std::vector<AdminActivityItem> newestFirst(std::uint32_t from, std::uint32_t count)
{
    std::vector<AdminActivityItem> entries;
    for (std::uint32_t i = from; i < from + count; ++i) {
        entries.push_back(feedEntry(i, 1e9 - i));
    }
    return entries;
}

struct Feed {
    Architecture::Observable<std::vector<AdminActivityItem>> items;
    Vantrel::AdminActivityFeedEntries entries{items};
};

/// The listed entries are built by paging, as on screen (page 1, then appended pages), so the
/// list's spare capacity is what paging leaves.
void applyPage(benchmark::State& state, std::uint32_t listed, const std::vector<AdminActivityItem>& page)
{
    std::vector<std::vector<AdminActivityItem>> shownPages;
    for (std::uint32_t from = 0; from < listed; from += 100) {
        shownPages.push_back(newestFirst(from, 100));
    }
    std::unique_ptr<Feed> feed;
    for (auto _ : state) {
        state.PauseTiming();
        feed.reset();
        feed = std::make_unique<Feed>();
        for (std::size_t index = 0; index < shownPages.size(); ++index) {
            feed->entries.apply(shownPages[index], index == 0);
        }
        std::vector<AdminActivityItem> arrived = page;
        state.ResumeTiming();
        feed->entries.apply(std::move(arrived), false);
        benchmark::DoNotOptimize(feed->items.get().data());
    }
    state.counters["listed"] = static_cast<double>(feed->items->size());
}

void applyPageTwo(benchmark::State& state) { applyPage(state, 100, newestFirst(100, 100)); }
BENCHMARK(applyPageTwo)->Unit(benchmark::kMicrosecond);

void applyPageHundred(benchmark::State& state) { applyPage(state, 9900, newestFirst(9900, 100)); }
BENCHMARK(applyPageHundred)->Unit(benchmark::kMicrosecond);

// Page 100's entries spread over the whole list's times: the merge rebuilds the list from the
// first entry the page precedes.
void applyInterleavingPageHundred(benchmark::State& state)
{
    std::vector<AdminActivityItem> page;
    for (std::uint32_t i = 0; i < 100; ++i) {
        page.push_back(feedEntry(20000 + i, 1e9 - 99.0 * i - 0.5));
    }
    applyPage(state, 9900, page);
}
BENCHMARK(applyInterleavingPageHundred)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"applyPageHundred", "applyPageTwo", 1.5},
                                        {"applyInterleavingPageHundred", "applyPageTwo", std::nullopt}});
}
