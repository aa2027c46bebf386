// The console's jobs page with 10,000 jobs (500 pages of 20 listed through the admin use case,
// as the page pages them in), offscreen with the software renderer:
// - scrolled top to bottom against a bare ListView of the same texts in the same run: mean time
//   of one step of 240 points with its frame rendered (see scroll_bench.h). Goal: at most 1.3x;
// - a poll of the 500 loaded pages that changes 20 jobs (each poll moves them to and fro)
//   against a poll that changes none, each with its frame. Goal: at most 1.2x. Both polls run
//   over one list and one page, in 30 repetitions of 0.3 s each that take turns in random
//   order in the same process; the figure is the ratio of their medians. (When the two ran one
//   after the other, a change of the machine's load between the halves moved the ratio as much
//   as the 20 changes cost.) The counters say what the list told the page per poll
//   (`rowChanges`: `dataChanged` signals; `otherListSignals`: resets, layout changes, moves,
//   insertions and removals) and how many frames each poll rendered.
// The pages are decoded once, before the runs: a poll's figure is the model's merge, the list's
// updates and the frame, not the decoding. No posters: the page resolves its posters through the
// console's catalogue lookup, which this program does not run, so its cards keep their grey
// placeholders, as the reference's rows do.

#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/logging/NoopLogger.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"
#include "desktop/admin/library/AdminDownloadsScreen.h"
#include "admin_page_scroll.h"
#include "qt_loop_wait.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vantrel::TorrentDownloadsPage;
using Action = Vantrel::DownloaderStatusAction;

constexpr int jobPageCount = 500;
constexpr int jobsPerPage = 20;
/// Every 500th job moves at a changing poll: 20 of the 10,000.
constexpr int movingEvery = 500;

std::string jobJSON(int index, int processed)
{
    char id[37];
    std::snprintf(id, sizeof id, "%08X-0000-4000-8000-%012X", 0x10B, index);
    return R"({"id":")" + std::string(id) + R"(","transport_kind":"torrent","title":"Harbor Lights )" +
           std::to_string(index) +
           R"(","torrentURL":"https://feed.example/t.torrent","status":"downloading","media_type":"movie",)"
           R"("tmdbID":)" + std::to_string(1000 + index) +
           R"(,"transfer_progress":0.5,"transfer_downloaded_bytes":4194304000,"transfer_total_bytes":8388608000,)"
           R"("hls_status":"packaging","hls_progress":{"stage":"packaging","processed_items":)" +
           std::to_string(processed) +
           R"(,"total_items":10,"video":{"total":4,"completed":2},"audio":{"total":6,"completed":3},)"
           R"("subtitles":{"total":10,"completed":5}},"created_at":)" + std::to_string(1'700'000'000 - index) + "}";
}

/// Page `page` (1…500) decoded, with the moving jobs at `processed` items.
TorrentDownloadsPage jobPage(int page, int processed)
{
    std::string json = R"({"items":[)";
    for (int i = 0; i < jobsPerPage; ++i) {
        const int index = (page - 1) * jobsPerPage + i;
        json += (i ? "," : "") + jobJSON(index, index % movingEvery == 0 ? processed : 4);
    }
    json += R"(],"metadata":{"page":)" + std::to_string(page) + R"(,"per":20,"total":10000}})";
    return Vantrel::AdminTesting::adminDecoder().decode<TorrentDownloadsPage>(json);
}

/// Serves the decoded pages; with `moved`, the pages of the moving jobs in their other form.
class JobPagesRepository final : public Vantrel::AdminTesting::ScriptedAdminRepository {
public:
    using ScriptedAdminRepository::fetchTorrentDownloads;
    std::vector<TorrentDownloadsPage> pages;
    /// The other form of each page holding a moving job, by page. Every other page is served
    /// from `pages` in both states, so a moving poll reads the memory an unchanged one reads,
    /// not a second copy of every page.
    std::map<std::int64_t, TorrentDownloadsPage> movedPages;
    bool moved = false;
    std::size_t reads = 0;

    JobPagesRepository()
    {
        for (int page = 1; page <= jobPageCount; ++page) {
            pages.push_back(jobPage(page, 4));
            if (((page - 1) * jobsPerPage) % movingEvery == 0) {
                movedPages.emplace(page, jobPage(page, 5));
            }
        }
    }
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t, std::set<Status>,
                                                                   std::set<MediaType>, std::optional<UUID>,
                                                                   std::optional<HLSStatus>, std::optional<std::string>,
                                                                   bool) override
    {
        ++reads;
        if (const auto other = movedPages.find(page); moved && other != movedPages.end()) {
            co_return other->second;
        }
        co_return pages[static_cast<std::size_t>(page - 1)];
    }
};

/// The jobs model after its 500 pages, polling on a manual clock, and the page's adapter.
struct JobsBench {
    std::shared_ptr<Architecture::ManualClock> clock =
        std::make_shared<Architecture::ManualClock>(Architecture::Date(std::chrono::seconds(1'700'000'000)));
    std::shared_ptr<JobPagesRepository> repository = std::make_shared<JobPagesRepository>();
    std::shared_ptr<Vantrel::DownloaderStatusViewModel> model;
    std::unique_ptr<Vantrel::Desktop::AdminDownloadsScreen> screen;
    bool ready = false;

    JobsBench()
    {
        auto logger = std::make_shared<Architecture::NoopLogger>();
        const auto context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            Vantrel::setAdminUseCase(values, Vantrel::AdminUseCase(repository, logger));
            values.set<Architecture::ClockKey>(clock);
            values.set<Architecture::LoggerKey>(logger);
        });
        model = context.scope([&] {
            return std::make_shared<Vantrel::DownloaderStatusViewModel>(
                false, std::nullopt, Vantrel::AcquisitionModelSources{[] { return 0.5; }, {}, [this] { return clock->currentDate(); }});
        });
        screen = std::make_unique<Vantrel::Desktop::AdminDownloadsScreen>(model, Vantrel::Desktop::ModelOwnership::shared,
                                                                          Vantrel::Desktop::AdminDownloadsScreen::Inputs{});
        ready = BenchSupport::finishOnQtLoop(model->submitActionAndWait(Action::load())) &&
                BenchSupport::finishOnQtLoop(model->submitActionAndWait(Action::appear()));
        for (std::int64_t page = 2; ready && page <= jobPageCount; ++page) {
            ready = BenchSupport::finishOnQtLoop(model->submitActionAndWait(Action::loadNextPage(page)));
        }
        ready = ready && model->downloads->size() == std::size_t(jobPageCount * jobsPerPage) && model->isPolling();
        // The page sends `appear` as it is shown, and a model that has loaded reads page 1 again
        // on `appear`, dropping the other 499: a model that handles no more actions keeps them,
        // and its polling (started by the `appear` above) goes on. Its end cancels the polling.
        model->shutdownActionRuntime();
    }

    /// One poll: the clock moves past the poll's wait, every loaded page is read, and the model
    /// sleeps again.
    bool poll()
    {
        const std::size_t before = repository->reads;
        clock->advance(std::chrono::minutes(5)); // past the longest wait of the schedule
        return BenchSupport::turnUntil(
            [&] { return repository->reads >= before + jobPageCount && clock->sleeperCount() == 1; });
    }
};

void BM_JobsPage(benchmark::State& state)
{
    JobsBench jobs;
    if (!jobs.ready) {
        state.SkipWithError("the jobs did not load");
        return;
    }
    AdminPageScroll::scroll(state, "JobsPage.qml", jobs.screen.get());
    state.counters["jobs"] = static_cast<double>(jobs.model->downloads->size());
}
void BM_PlainJobs(benchmark::State& state) { AdminPageScroll::scroll(state, "PlainJobs.qml"); }

/// The jobs and their page, shared by both polls so that their repetitions can take turns.
/// Made at the first poll and never destroyed, like the main executor: the model's polling
/// lives on that executor until the process ends.
struct PolledPage {
    JobsBench jobs;
    std::unique_ptr<QQuickView> view;

    PolledPage()
    {
        if (jobs.ready) {
            view = ScrollBench::showPage(QStringLiteral(VANTREL_BENCH_QML_DIR), "JobsPage.qml",
                                         {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(jobs.screen.get())}});
        }
    }
};

void jobsPoll(benchmark::State& state, bool moving)
{
    static PolledPage* const page = new PolledPage;
    if (!page->view) {
        state.SkipWithError("the jobs did not load");
        return;
    }
    JobsBench& jobs = page->jobs;
    std::int64_t rowChanges = 0;
    std::int64_t otherListSignals = 0;
    std::int64_t renders = 0;
    {
        // Counted only while this repetition runs.
        QObject counting;
        QAbstractItemModel* const list = jobs.screen->downloads();
        QObject::connect(list, &QAbstractItemModel::dataChanged, &counting, [&] { ++rowChanges; });
        const auto other = [&] { ++otherListSignals; };
        QObject::connect(list, &QAbstractItemModel::modelReset, &counting, other);
        QObject::connect(list, &QAbstractItemModel::layoutChanged, &counting, other);
        QObject::connect(list, &QAbstractItemModel::rowsMoved, &counting, other);
        QObject::connect(list, &QAbstractItemModel::rowsInserted, &counting, other);
        QObject::connect(list, &QAbstractItemModel::rowsRemoved, &counting, other);
        QObject::connect(page->view.get(), &QQuickWindow::afterRendering, &counting, [&] { ++renders; },
                         Qt::DirectConnection);
        for (auto _ : state) {
            // An unchanged poll serves the jobs as the last poll left them.
            if (moving) {
                jobs.repository->moved = !jobs.repository->moved;
            }
            if (!jobs.poll()) {
                state.SkipWithError("a poll did not end");
                return;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            benchmark::DoNotOptimize(page->view->grabWindow());
        }
    }
    const auto perPoll = [](std::int64_t count) {
        return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
    };
    state.counters["rowChanges"] = perPoll(rowChanges);
    state.counters["otherListSignals"] = perPoll(otherListSignals);
    state.counters["renders"] = perPoll(renders);
    state.counters["jobs"] = static_cast<double>(jobs.model->downloads->size());
}
void BM_PollMovingTwenty(benchmark::State& state) { jobsPoll(state, true); }
void BM_PollUnchanged(benchmark::State& state) { jobsPoll(state, false); }

BENCHMARK(BM_JobsPage)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainJobs)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PollMovingTwenty)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(30)->ReportAggregatesOnly(true);
BENCHMARK(BM_PollUnchanged)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(30)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The repetitions of the two polls take turns (a later argument can turn this off).
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaving.data());
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    return AdminPageScroll::run(count, arguments.data(),
                                {{"BM_JobsPage", "BM_PlainJobs", 1.3}, {"BM_PollMovingTwenty", "BM_PollUnchanged", 1.2}});
}
