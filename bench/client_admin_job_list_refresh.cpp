// The acquisition job list's batch refresh while its page polls: 1,000 moving jobs on 50 loaded
// pages, one of which changed since the last poll, re-read through the admin use case from a
// repository that decodes each page's bytes as it is asked, on the main loop. Beside it, the
// same 50 pages decoded alone. Goal: the refresh's main-thread time at most 1.5x the decoding.
#include "client/admin/admin_scripted_repository.h"
#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"

#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vantrel::TorrentDownloadsPage;

// The two sizes multiply to the 1,000 jobs that appear as literals in the page metadata ("per":20,
// "total":1000) and in the check after loading, so a change here has to be made there too.
constexpr int pageCount = 50;
constexpr int perPage = 20;

std::string refreshIDText(int index)
{
    // 36 characters of identifier text and the terminator: index 999 gives
    // 00000001-0000-4000-8000-0000000003E7.
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", 1, index);
    return text;
}

// Only the identifier, the torrent URL, the progress and the creation time vary between jobs. The
// creation time falls by one second per index, so index order is newest first.
std::string refreshJobJSON(int index, double progress)
{
    const std::string n = std::to_string(index);
    return R"({"id":")" + refreshIDText(index) +
           R"(","transport_kind":"torrent","title":"Harbor Lights S01 1080p WEB-DL","torrentURL":"https://feed.example/t/)" +
           n + R"(.torrent","torrent_path":"/srv/torrents/harbor.s01.torrent","status":"downloading",)"
           R"("media_type":"show","tmdbID":1399,"showTMDBID":1399,"season_number":1,"episode_numbers":[1,2,3,4],)"
           R"("info_hash":"c12fe1c06bba254a9dc9f519b335aa7c1367a88a","transfer_progress":)" +
           std::to_string(progress) +
           R"(,"transfer_downloaded_bytes":7340032000,"transfer_total_bytes":8388608000,"hls_status":"packaging",)"
           R"("hls_progress":{"stage":"packaging","processed_items":4,"total_items":10,"video":{"total":4,"completed":2},)"
           R"("audio":{"total":6,"completed":3},"subtitles":{"total":10,"completed":5},"current_item":{)"
           R"("type":"episode","title":"The Second Ledger","season_number":1,"episode_numbers":[5]}},)"
           R"("created_at":)" + std::to_string(1'700'000'000 - index) + "}";
}

/// Page `page` (1…50) with the first job's progress at `progress`.
std::string refreshPageJSON(int page, double progress)
{
    std::string json = R"({"items":[)";
    for (int i = 0; i < perPage; ++i) {
        // Indexes run on across pages: page 2 starts at 20 and page 50 ends at 999. Index 0 exists
        // on page 1 alone, so `progress` has no effect on any other page.
        const int index = (page - 1) * perPage + i;
        json += (i ? "," : "") + refreshJobJSON(index, index == 0 ? progress : 0.5);
    }
    return json + R"(],"metadata":{"page":)" + std::to_string(page) + R"(,"per":20,"total":1000}})";
}

struct RefreshPages {
    std::array<std::string, pageCount> pages;
    // Differs from pages[0] in job 0 alone, whose progress is 0.75 instead of 0.5.
    std::string changedFirstPage = refreshPageJSON(1, 0.75);
    RefreshPages()
    {
        for (int page = 1; page <= pageCount; ++page) {
            pages[page - 1] = refreshPageJSON(page, 0.5);
        }
    }
};

const RefreshPages& refreshPages()
{
    // Built on the first call and then shared, so the refresh and its reference decode the same
    // bytes.
    static const RefreshPages value;
    return value;
}

/// Serves the stored pages, decoding them when asked; page 1 alternates between its two forms.
class DecodingJobRepository final : public Vantrel::AdminTesting::ScriptedAdminRepository {
public:
    using ScriptedAdminRepository::fetchTorrentDownloads;
    // Set by the benchmark before each poll; it selects which form of page 1 is served.
    bool changed = false;
    std::size_t reads = 0;
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t,
                                                                   std::set<Status>, std::set<MediaType>,
                                                                   std::optional<UUID>, std::optional<HLSStatus>,
                                                                   std::optional<std::string>, bool) override
    {
        // Counted before the decoding, so a reached count says that a page was asked for, not that
        // the model has taken it in.
        ++reads;
        // Pages are numbered from 1, the array from 0. The page size and the filters are ignored:
        // each stored page holds 20 jobs whatever is asked.
        const std::string& bytes = page == 1 && changed ? refreshPages().changedFirstPage
                                                        : refreshPages().pages[static_cast<std::size_t>(page - 1)];
        co_return Vantrel::AdminTesting::adminDecoder().decode<TorrentDownloadsPage>(bytes);
    }
};

// Reports every level as disabled and drops what it is given, which keeps log output out of the
// measured time.
class QuietLogger final : public Architecture::Logger {
public:
    bool isEnabled(Architecture::LogLevel) const override { return false; }
    void info(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}
    void error(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}
};

void batchRefreshOfFiftyPages(benchmark::State& state)
{
    using Model = Vantrel::DownloaderStatusViewModel;
    using Action = Vantrel::DownloaderStatusAction;
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    // Time moves only when the benchmark advances it, so the wait between polls costs no real
    // time.
    auto clock = std::make_shared<Architecture::ManualClock>(Architecture::Date(std::chrono::seconds(1'700'000'000)));
    auto repository = std::make_shared<DecodingJobRepository>();
    auto logger = std::make_shared<QuietLogger>();
    const auto context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
        Vantrel::setAdminUseCase(values, Vantrel::AdminUseCase(repository, logger));
        values.set<Architecture::ClockKey>(clock);
        values.set<Architecture::LoggerKey>(logger);
    });
    // The model is made inside the scope so that the scripted use case, the manual clock and the
    // quiet logger are the ones in force during its construction.
    auto model = context.scope([&] {
        return std::make_shared<Model>(false, std::nullopt, Vantrel::AcquisitionModelSources{[] { return 0.5; }});
    });
    const auto send = [&](Action action) {
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)), std::chrono::seconds(60));
    };
    // All 50 pages are loaded here, each action run to its end before the next, so the paging
    // stays out of the timed loop.
    send(Action::load());
    send(Action::appear());
    for (std::int64_t page = 2; page <= pageCount; ++page) {
        send(Action::loadNextPage(page));
    }
    // A shorter list would make the loop below time a smaller refresh than the one it is compared
    // with.
    if (model->downloads->size() != 1000u || model->currentPage() != pageCount) {
        state.SkipWithError("the list did not load its 50 pages");
        return;
    }
    for (auto _ : state) {
        // One job differs from the listed copy at every poll; a change keeps the wait at 5 s.
        repository->changed = !repository->changed;
        // The count is cumulative, so it is taken before the clock moves: from 200 reads, the wait
        // below ends at 250.
        const std::size_t before = repository->reads;
        clock->advance(std::chrono::seconds(5));
        loop.runUntil([&] { return repository->reads >= before + pageCount; }, std::chrono::seconds(60));
        // The wait above can end as soon as the fiftieth read is counted; this runs the work still
        // queued on the loop, so that it falls within the same iteration.
        loop.runUntilIdle();
    }
    state.counters["jobs"] = static_cast<double>(model->downloads->size());
    // The page is closed and the model released while the loop can still run, and the last drain
    // lets the work they leave behind finish before the loop is destroyed.
    send(Action::disappear());
    model.reset();
    loop.runUntilIdle();
}
BENCHMARK(batchRefreshOfFiftyPages)->Unit(benchmark::kMillisecond);

// Reference: the same 50 pages decoded, and nothing more.
void decodeFiftyPages(benchmark::State& state)
{
    bool changed = false;
    for (auto _ : state) {
        // Page 1 alternates as it does in the repository, so both sides decode the same mix of
        // bytes.
        changed = !changed;
        for (int page = 1; page <= pageCount; ++page) {
            const std::string& bytes = page == 1 && changed ? refreshPages().changedFirstPage
                                                            : refreshPages().pages[static_cast<std::size_t>(page - 1)];
            // Each decoded page is dropped at the end of the statement, so its release is timed as
            // well.
            benchmark::DoNotOptimize(Vantrel::AdminTesting::adminDecoder().decode<TorrentDownloadsPage>(bytes));
        }
    }
}
BENCHMARK(decodeFiftyPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The benchmarks are paired by their registered names, so renaming either function means
    // changing its string here.
    return BenchSupport::runWithRatios(argc, argv, {{"batchRefreshOfFiftyPages", "decodeFiftyPages", 1.5}});
}
