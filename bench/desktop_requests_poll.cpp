// The requests page with 200 requests polled 100 times under a manual clock, each poll moving
// the progress of one request: the growth of the resident set after the 100th poll against
// the first poll (goal: at most 1 MB), and whether any row item was made again (goal: none,
// a changed request is one data change on its row). Offscreen, a frame rendered after each
// poll. The list comes from an in-process repository, so the figure is the page's and the
// model's alone.

#include "desktop/app/QuickEngineSafety.h"
#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/logging/NoopLogger.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/presentation/myvantrel/RequestsViewModel.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "desktop/screens/RequestsScreen.h"

#include <QtCore/QAbstractItemModel>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <benchmark/benchmark.h>

#include <boost/uuid/name_generator_sha1.hpp>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;
using Architecture::Task;

constexpr int requestCount = 200;
// Counts the polls after the first fetch, so a full run makes 101 fetches.
constexpr int pollCount = 100;

// Returned, not thrown, so that each stub states its own throw. Those stubs are not coroutines,
// and the exception leaves the call directly.
std::logic_error unusedCall() { return std::logic_error("not used by the requests page"); }

// Everything follows from the index: 7 gives a movie with id 1007, four requesters and a progress
// of 0.07, while 9 gives a show. The name-based UUID is the same on each call.
MediaRequestSummary request(int index)
{
    MediaRequestSummary summary;
    summary.requestID = boost::uuids::name_generator_sha1(boost::uuids::ns::oid())("request " + std::to_string(index));
    summary.mediaType = index % 3 == 0 ? MediaRequestMediaType::show : MediaRequestMediaType::movie;
    summary.tmdbID = 1000 + index;
    summary.title = "Requested Title " + std::to_string(index);
    summary.overview = "An overview of the requested title, long enough to take more than one line in its row of the page.";
    summary.status = MediaRequestStatus::downloading;
    summary.requesterCount = 1 + index % 4;
    MediaRequestAcquisitionProgress acquisition;
    acquisition.stage = AcquisitionStage::downloading;
    // Runs from 0 to 0.99 and starts again at index 100, so rows 7 and 107 both begin at 0.07.
    acquisition.progress = 0.01 * (index % 100);
    acquisition.message = std::string("Downloading from 12 peers");
    summary.acquisition = acquisition;
    return summary;
}

/// The member's 200 requests; each fetch after the first moves one request's progress.
class BenchRequests final : public RequestsRepository {
public:
    std::vector<MediaRequestSummary> rows;
    // Also read by the benchmark, which waits for this count to learn that a poll has reached the
    // repository.
    int fetches = 0;
    BenchRequests()
    {
        for (int index = 0; index < requestCount; ++index) {
            rows.push_back(request(index));
        }
    }
    // Changes the stored list first and then returns a copy of it, so the next change does not
    // reach into a list already handed out.
    Task<std::vector<MediaRequestSummary>> fetchMine(Locale) override
    {
        if (fetches > 0) {
            // The first change goes to row 7, the second to row 14, and the 29th wraps round to
            // row 3 (203 % 200). As 7 and 200 have no common factor, 100 polls change 100
            // different rows. acquisition can be dereferenced because request() sets it for each
            // row.
            auto& moved = rows[static_cast<std::size_t>(fetches * 7 % requestCount)].acquisition->progress;
            // Adds one hundredth, or goes back to 0 from 0.99, so the value differs after each
            // poll: row 7 goes from 0.07 to 0.08, and row 199 from 0.99 to 0.
            moved = moved.value_or(0) < 0.99 ? moved.value_or(0) + 0.01 : 0.0;
        }
        // Raised after the test above, so the first fetch returns the rows as built.
        ++fetches;
        co_return rows;
    }
    Task<MediaRequestDiscoveryResponse> discover(std::string, std::int64_t, std::int64_t, Locale,
                                                 std::vector<MediaRequestMediaType>) override
    {
        throw unusedCall();
    }
    Task<MediaRequestSummary> lookup(MediaRequestMediaType, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MediaRequestSummary> create(CreateMediaRequest, Locale) override { throw unusedCall(); }
    Task<void> deleteRequest(boost::uuids::uuid) override { throw unusedCall(); }
};

/// The resident set in bytes.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double size = 0;
    double resident = 0;
    statm >> size >> resident;
    // With pages of 4096 bytes, 25000 resident pages give 102.4 million bytes.
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Lets the page load, takes memory and row items as the baseline, then moves the clock once per
// poll and compares at the end. The page, the model and the repository live through the whole run.
void BM_RequestsPagePolling(benchmark::State& state)
{
    // The row items shown (each one made counts), kept beyond the view, which removes them.
    std::set<QQuickItem*> rowItems;
    int made = 0;
    auto clock = std::make_shared<Architecture::ManualClock>();
    auto repository = std::make_shared<BenchRequests>();
    auto logger = std::make_shared<Architecture::NoopLogger>();
    // The model gets its use case, logger and clock from the scope it is made in; the repository
    // and the clock are also held here, to count fetches and to set off polls.
    auto model = Architecture::DependencyContext()
                     .overriding([&](Architecture::DependencyValues& values) {
                         setRequestsUseCase(values, RequestsUseCase(repository, logger));
                         values.set<Architecture::LoggerKey>(logger);
                         values.set<Architecture::ClockKey>(clock);
                     })
                     .scope([] { return std::make_shared<RequestsViewModel>(std::string("en-US"), false, false, [] { return 0.0; }); });
    auto screen = std::make_unique<Desktop::RequestsScreen>(model, Desktop::ModelOwnership::owned, Desktop::RequestsScreen::Inputs{});
    auto view = std::make_unique<QQuickView>();
    // Must precede setSource, which resolves the QML file's imports.
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    // Initial properties are applied while the root object is created, so they too have to be set
    // before the source.
    view->setInitialProperties({{QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
    view->setSource(QUrl::fromLocalFile(QStringLiteral(VANTREL_BENCH_QML_DIR "/RequestsHost.qml")));
    // Null if the file did not load or its root is of another type.
    auto* environment = qobject_cast<Desktop::ViewEnvironment*>(view->rootObject());
    if (!environment) {
        state.SkipWithError("the host is no view environment");
        return;
    }
    environment->setRequestsNetworkAvailable(true);
    view->resize(1000, 900);
    view->show();
    view->requestActivate();

    int frames = 0;
    QObject::connect(view.get(), &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    // Waits in two steps: for the fetch to be counted and the model to stop loading, then for a
    // frame. The count alone is not enough, because it rises before the model has the rows.
    const auto waitForFetch = [&](int count) {
        for (int round = 0; round < 100000 && (repository->fetches < count || model->isLoading.get()); ++round) {
            QCoreApplication::processEvents();
        }
        // The frame of the poll, rendered as the window renders it (a grab would add an image
        // of the window to the heap on each poll).
        const int framesBefore = frames;
        // Bounded, and a missing frame is no failure: the result depends only on the number of
        // fetches.
        for (int round = 0; round < 200 && frames == framesBefore; ++round) {
            QCoreApplication::processEvents();
        }
        // What the poll left for the event loop to delete (`processEvents` outside a running
        // loop does not delete it).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return repository->fetches >= count;
    };

    for (auto _ : state) {
        if (!waitForFetch(1) || screen->requests()->rowCount() != requestCount) {
            state.SkipWithError("the first poll did not show the 200 requests");
            return;
        }
        // Walks the visual tree with its own stack, through childItems, because an item's visual
        // children need not be its QObject children. It counts the rows it has not met before.
        const auto countRows = [&] {
            std::vector<QQuickItem*> pending{view->rootObject()};
            while (!pending.empty()) {
                QQuickItem* item = pending.back();
                pending.pop_back();
                // insert reports true only for a pointer not yet in the set, so walking over the
                // same row again leaves the count as it is.
                if (item->objectName().startsWith(QStringLiteral("mac.requests.row.")) && rowItems.insert(item).second) {
                    ++made;
                    // Forgets an item when it is destroyed. Otherwise a new row at the same
                    // address would pass for the old one and not be counted.
                    QObject::connect(item, &QObject::destroyed, [&rowItems, item] { rowItems.erase(item); });
                }
                const QList<QQuickItem*> children = item->childItems();
                pending.insert(pending.end(), children.begin(), children.end());
            }
        };
        countRows();
        const int firstRows = made;
        int dataChanges = 0;
        int structuralChanges = 0;
        QAbstractItemModel* list = screen->requests();
        QObject counting; // the counts end with this pass
        // Counts signals, not rows: one signal may cover a range of rows.
        QObject::connect(list, &QAbstractItemModel::dataChanged, &counting, [&] { ++dataChanges; });
        QObject::connect(list, &QAbstractItemModel::rowsInserted, &counting, [&] { ++structuralChanges; });
        QObject::connect(list, &QAbstractItemModel::rowsRemoved, &counting, [&] { ++structuralChanges; });
        QObject::connect(list, &QAbstractItemModel::modelReset, &counting, [&] { ++structuralChanges; });
        // Taken after the first poll, the first walk and the connections, so their memory belongs
        // to the baseline.
        const double first = residentBytes();
        double growthByTenthPoll = 0;
        // Fetch 1 is the page's own load, so the polls carry the fetch numbers 2 to 101, and
        // waitForFetch can take the loop variable as it is.
        for (int poll = 2; poll <= pollCount + 1; ++poll) {
            // Time passes only here, which makes the model's next poll due.
            clock->advance(std::chrono::seconds(60));
            if (!waitForFetch(poll)) {
                state.SkipWithError("a poll was not made");
                return;
            }
            // Fetch 11 is the tenth after the first. This middle value shows whether memory grew
            // at the start or kept growing.
            if (poll == 11) {
                growthByTenthPoll = residentBytes() - first;
            }
        }
        countRows();
        const double growth = residentBytes() - first;
        state.counters["rows"] = firstRows;
        state.counters["frames"] = frames;
        // If 12 rows were counted at first and one of them had been replaced by the second walk,
        // made would be 13 and this counter 1.
        state.counters["rows_made_again"] = made - firstRows;
        state.counters["data_changes"] = dataChanges;
        state.counters["structural_changes"] = structuralChanges;
        // Megabytes are decimal here: 1,500,000 bytes are reported as 1.5.
        state.counters["rss_growth_MB"] = growth / 1e6;
        state.counters["rss_growth_10_polls_MB"] = growthByTenthPoll / 1e6;
        std::printf("RSS growth over %d polls of %d requests: %.3f MB (goal: at most 1 MB; %.3f MB after 10 polls); "
                    "rows made again: %d (goal: none); data changes: %d, structural changes: %d\n",
                    pollCount, requestCount, growth / 1e6, growthByTenthPoll / 1e6, made - firstRows, dataChanges,
                    structuralChanges);
    }
    // The view goes before the screen it points to, and while rowItems still exists, since
    // destroyed rows erase themselves from it.
    view.reset();
    screen.reset();
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
    }
}

// A single pass, because the fetch count is not reset: in a second one, waitForFetch would find
// its numbers already reached and not wait for new polls.
BENCHMARK(BM_RequestsPagePolling)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QGuiApplication is constructed, which is when the platform is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Vantrel::Desktop::selectApplicationControlsStyle();
    QGuiApplication application(argc, argv);
    // Never deleted, so it outlasts the application object; end() closes it once the benchmarks
    // are done.
    static Vantrel::Desktop::QtMainExecutor* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever is left is a mistyped argument, and
    // the run ends with 1 before measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Lets queued events run while the executor still accepts work, then ends it.
    QCoreApplication::processEvents();
    executor->end();
    return 0;
}
