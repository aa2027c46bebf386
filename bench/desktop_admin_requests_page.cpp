// The console's requests page with 10,000 requests (500 pages of 20 listed through the admin use
// case, as the page pages them in), offscreen with the software renderer:
// - scrolled top to bottom against a bare ListView of the same texts and pictures in the same
//   run: mean time of one step of 240 points with its frame rendered (see scroll_bench.h).
//   Goal: at most 1.3x. Posters are local stand-ins (scroll_bench.h) named by the requests'
//   poster paths;
// - a refresh of the 500 loaded pages (`refreshVisible`, one pass) that changes 5 requests
//   (each refresh moves them to and fro) against one that changes none, each with its frame.
//   Goal: at most 1.2x. The pages are built before the runs, so the figure is the model's pass,
//   the list's updates and the frame, not the decoding;
// - the same unchanged refresh over 50 loaded pages, with the requests it sends ("requests").

#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/logging/NoopLogger.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/presentation/admin/operations/AdminRequestsViewModel.h"
#include "desktop/admin/requests/AdminRequestsScreen.h"
#include "admin_page_scroll.h"
#include "qt_loop_wait.h"

#include <boost/uuid/name_generator_sha1.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;
using Action = AdminRequestsAction;

constexpr std::int64_t requestsPerPage = AdminRequestsViewModel::per;
/// Every 2,000th request moves at a changing refresh: 5 of the 10,000.
constexpr std::int64_t movingEvery = 2000;

MediaRequestSummary listedRequest(std::int64_t index, double progress)
{
    MediaRequestSummary summary;
    summary.requestID = boost::uuids::name_generator_sha1(boost::uuids::ns::oid())("request " + std::to_string(index));
    summary.tmdbID = 1000 + index;
    summary.title = "Requested Title " + std::to_string(index);
    summary.posterPath = "/p" + std::to_string(index % 40) + ".jpg";
    summary.status = MediaRequestStatus::downloading;
    summary.requesterCount = 1 + index % 4;
    MediaRequestAcquisitionProgress acquisition;
    acquisition.stage = AcquisitionStage::downloading;
    acquisition.progress = progress;
    acquisition.message = std::string("Downloading from 12 peers");
    summary.acquisition = acquisition;
    return summary;
}

AdminRequestsPage requestsPage(std::int64_t page, std::int64_t pageCount, bool moved)
{
    AdminRequestsPage answer;
    for (std::int64_t i = 0; i < requestsPerPage; ++i) {
        const std::int64_t index = (page - 1) * requestsPerPage + i;
        const bool moving = moved && index % movingEvery == 0;
        answer.items.push_back(listedRequest(index, moving ? 0.75 : 0.01 * double(index % 100)));
    }
    answer.metadata = AdminAnalyticsPageMetadata(page, requestsPerPage, pageCount * requestsPerPage, std::nullopt, std::nullopt);
    return answer;
}

/// Serves `pageCount` built pages; with `moved`, the pages of the moving requests in their other
/// form.
class RequestPagesRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    std::vector<AdminRequestsPage> pages;
    std::vector<AdminRequestsPage> movedPages;
    bool moved = false;
    std::size_t reads = 0;

    explicit RequestPagesRepository(std::int64_t pageCount)
    {
        for (std::int64_t page = 1; page <= pageCount; ++page) {
            pages.push_back(requestsPage(page, pageCount, false));
            movedPages.push_back(((page - 1) * requestsPerPage) % movingEvery == 0 ? requestsPage(page, pageCount, true)
                                                                                  : pages.back());
        }
    }
    Architecture::Task<AdminRequestsPage> fetchRequests(std::int64_t page, std::int64_t, std::optional<std::string>,
                                                        std::optional<MediaRequestStatus>,
                                                        std::optional<MediaRequestMediaType>,
                                                        std::optional<std::string>) override
    {
        ++reads;
        co_return (moved ? movedPages : pages)[static_cast<std::size_t>(page - 1)];
    }
};

/// The requests model after its pages (on a clock that never moves, so nothing polls on its own),
/// and the page's adapter.
struct RequestsBench {
    std::shared_ptr<Architecture::ManualClock> clock =
        std::make_shared<Architecture::ManualClock>(Architecture::Date(std::chrono::seconds(1'700'000'000)));
    std::shared_ptr<RequestPagesRepository> repository;
    std::shared_ptr<AdminRequestsViewModel> model;
    std::unique_ptr<Desktop::AdminRequestsScreen> screen;
    bool ready = false;

    explicit RequestsBench(std::int64_t pageCount) : repository(std::make_shared<RequestPagesRepository>(pageCount))
    {
        auto logger = std::make_shared<Architecture::NoopLogger>();
        const auto context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setAdminUseCase(values, AdminUseCase(repository, logger));
            values.set<Architecture::ClockKey>(clock);
            values.set<Architecture::LoggerKey>(logger);
        });
        model = context.scope([] { return std::make_shared<AdminRequestsViewModel>(std::nullopt, false, [] { return 0.5; }); });
        screen = std::make_unique<Desktop::AdminRequestsScreen>(model, Desktop::ModelOwnership::shared,
                                                                Desktop::AdminRequestsScreen::Inputs{});
        const auto listed = [this](std::int64_t pages) {
            return BenchSupport::turnUntil([&] {
                return model->requests->size() == std::size_t(pages * requestsPerPage) && !*model->isLoadingInitial &&
                       !*model->isLoadingMore;
            });
        };
        ready = BenchSupport::finishOnQtLoop(model->submitActionAndWait(Action::load())) &&
                BenchSupport::finishOnQtLoop(model->submitActionAndWait(Action::appear())) && listed(1);
        for (std::int64_t page = 2; ready && page <= pageCount; ++page) {
            const std::string last = toID(model->requests->back());
            ready = BenchSupport::finishOnQtLoop(model->submitActionAndWait(Action::loadNextPageIfNeeded(last))) &&
                    listed(page);
        }
    }
    ~RequestsBench()
    {
        BenchSupport::finishOnQtLoop(model->submitActionAndWait(Action::disappear()));
        screen.reset();
    }
    static std::string toID(const MediaRequestSummary& request) { return request.id(); }

    /// One pass over every loaded page.
    bool refresh()
    {
        return BenchSupport::finishOnQtLoop(model->submitActionAndWait(Action::refreshVisible())) &&
               BenchSupport::turnUntil([&] { return !*model->isLoadingMore && !*model->isLoadingInitial; });
    }
};

void BM_RequestsPage(benchmark::State& state)
{
    RequestsBench requests(500);
    if (!requests.ready) {
        state.SkipWithError("the requests did not load");
        return;
    }
    AdminPageScroll::scroll(state, "RequestsPage.qml", requests.screen.get());
    state.counters["rows"] = static_cast<double>(requests.model->requests->size());
}
void BM_PlainRequests(benchmark::State& state) { AdminPageScroll::scroll(state, "PlainRequests.qml"); }

void requestsRefresh(benchmark::State& state, std::int64_t pageCount, bool moving)
{
    RequestsBench requests(pageCount);
    if (!requests.ready) {
        state.SkipWithError("the requests did not load");
        return;
    }
    std::unique_ptr<QQuickView> view = ScrollBench::showPage(
        QStringLiteral(VANTREL_BENCH_QML_DIR), "RequestsPage.qml",
        {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(requests.screen.get())}});
    std::size_t reads = 0;
    std::int64_t passes = 0;
    for (auto _ : state) {
        requests.repository->moved = moving && !requests.repository->moved;
        const std::size_t before = requests.repository->reads;
        if (!requests.refresh()) {
            state.SkipWithError("a refresh did not end");
            return;
        }
        reads += requests.repository->reads - before;
        ++passes;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(view->grabWindow());
    }
    state.counters["requests"] = passes ? double(reads) / double(passes) : 0;
    state.counters["rows"] = static_cast<double>(requests.model->requests->size());
}
void BM_RefreshMovingFive(benchmark::State& state) { requestsRefresh(state, 500, true); }
void BM_RefreshUnchanged(benchmark::State& state) { requestsRefresh(state, 500, false); }
void BM_RefreshFiftyPages(benchmark::State& state) { requestsRefresh(state, 50, false); }

BENCHMARK(BM_RequestsPage)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainRequests)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_RefreshMovingFive)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_RefreshFiftyPages)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    return AdminPageScroll::run(
        argc, argv, {{"BM_RequestsPage", "BM_PlainRequests", 1.3}, {"BM_RefreshMovingFive", "BM_RefreshUnchanged", 1.2}});
}
