// Scrolling the downloads page of 1,000 downloaded movies, each card with its poster from a
// local file, from top to bottom, against a bare ListView of plain images of the same files in
// the same run: mean time of one step of 240 points with its frame rendered (offscreen,
// software renderer).

#include "desktop/app/QuickEngineSafety.h"
#include "ratio_reporter.h"

#include "client/domain/repositories/DownloadsRepository.h"
#include "client/presentation/downloads/DownloadsViewModel.h"
#include "client/usecases/DownloadsUseCase.h"
#include "desktop/downloads/DownloadsPageRoutes.h"
#include "desktop/downloads/DownloadsScreen.h"
#include "desktop/runtime/QtMainExecutor.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <boost/uuid/name_generator_sha1.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs both sides through one loop: main writes the posters into a temporary folder, showPage
// loads either the real downloads screen over an in-memory catalogue or the plain list, and
// scrollToTheEnd steps and renders whichever view it got. The two sides differ only in what
// showPage builds, so the stepping code is shared. main has to create the application, install the
// main executor and set assetFolder before the benchmarks run, because showPage and benchDownloads
// dereference that pointer without a check.
QTemporaryDir* assetFolder = nullptr;

// Only downloads() yields data: a single lookup finds nothing and writes are dropped, so the list
// stays as showPage filled it. The using-declaration keeps the base's other upsert overloads
// visible, which the override would otherwise hide.
class BenchCatalog final : public Vantrel::DownloadsCatalogRepository {
public:
    using DownloadsCatalogRepository::upsert;
    std::vector<Vantrel::MediaDownload> rows;
    // Returns a copy of the member, so a repeated load gets the full list again.
    Architecture::Task<std::vector<Vantrel::MediaDownload>> downloads() override { co_return rows; }
    Architecture::Task<std::optional<Vantrel::MediaDownload>> download(std::string) override { co_return std::nullopt; }
    Architecture::Task<void> upsert(Vantrel::MediaDownload) override { co_return; }
    Architecture::Task<void> deleteDownload(std::string) override { co_return; }
};

std::vector<Vantrel::MediaDownload> benchDownloads()
{
    using namespace Vantrel;
    std::vector<MediaDownload> rows;
    for (int index = 0; index < 1000; ++index) {
        const std::string id = "d" + std::to_string(index);
        // A name-based identifier: the same id gives the same UUID on every run, and different ids
        // give different ones.
        const auto movie = boost::uuids::name_generator_sha1(boost::uuids::ns::oid())(id);
        DownloadPreparationJob job(id, DownloadJobStatus::ready, std::nullopt, std::nullopt, std::nullopt,
                                   MediaDownloadAsset::movie(movie), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        MediaDownload download(job, MediaDownload::Date());
        download.state = MediaDownloadState::downloaded;
        download.fileSize = 1'000'000'000 + index;
        OfflineMediaMetadata metadata;
        metadata.title = "Film " + std::to_string(index);
        metadata.year = 2024;
        // Wraps over the 40 files main writes, so films 0, 40 and 80 share p0.jpg and each file
        // serves 25 cards. The 40 here must not exceed the count in main.
        metadata.localPosterPath = QDir(assetFolder->path()).filePath(QStringLiteral("p%1.jpg").arg(index % 40)).toStdString();
        download.metadata = metadata;
        rows.push_back(std::move(download));
    }
    return rows;
}

// Members are destroyed in reverse order, view first, then screen, then model, so the QML never
// outlives the screen it points to.
struct ShownPage {
    std::shared_ptr<Vantrel::DownloadsViewModel> model;
    std::unique_ptr<Vantrel::Desktop::DownloadsScreen> screen;
    std::unique_ptr<QQuickView> view;
};

// Returns with the page loaded, filled and drawn once, so none of that falls into the timed loop.
// A page that fails to load ends the process.
ShownPage showPage(bool downloadsPage)
{
    ShownPage shown;
    shown.view = std::make_unique<QQuickView>();
    shown.view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    shown.view->setResizeMode(QQuickView::SizeRootObjectToView);
    if (downloadsPage) {
        auto catalog = std::make_shared<BenchCatalog>();
        catalog->rows = benchDownloads();
        Vantrel::DownloadsUseCase::Dependencies dependencies;
        dependencies.catalogRepository = catalog;
        // The model is created inside the scope that carries the override, so that it is built
        // with the use case over the bench catalogue.
        shown.model = Architecture::DependencyContext()
                          .overriding([&](Architecture::DependencyValues& values) {
                              Vantrel::setDownloadsUseCase(values, std::make_shared<Vantrel::DownloadsUseCase>(dependencies));
                          })
                          .scope([] { return std::make_shared<Vantrel::DownloadsViewModel>(false); });
        shown.screen = std::make_unique<Vantrel::Desktop::DownloadsScreen>(shown.model, Vantrel::Desktop::ModelOwnership::owned,
                                                                           Vantrel::Desktop::DownloadsScreen::Inputs{});
        // Set before setSource, which creates the root object with these values. The view gets a
        // bare pointer to the screen; ShownPage keeps the ownership.
        shown.view->setInitialProperties({{"screen", QVariant::fromValue<QObject*>(shown.screen.get())},
                                          {"pageUrl", Vantrel::Desktop::downloadsPageURL}});
        shown.view->setSource(QUrl::fromLocalFile(QStringLiteral(VANTREL_BENCH_QML_DIR "/PageHost.qml")));
    } else {
        shown.view->setInitialProperties({{"assetFolder", QUrl::fromLocalFile(assetFolder->path())}});
        shown.view->setSource(QUrl::fromLocalFile(QStringLiteral(VANTREL_BENCH_QML_DIR "/PlainList.qml")));
    }
    for (const QQmlError& error : shown.view->errors()) {
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
    }
    if (shown.view->status() != QQuickView::Ready) {
        std::fprintf(stderr, "the page did not load\n");
        std::exit(1);
    }
    shown.view->resize(1200, 800);
    shown.view->show();
    if (downloadsPage) {
        shown.view->rootObject()->setProperty("ready", true);
    }
    // Loading needs the event loop to turn, so events are run until all 1,000 rows are in.
    // downloadsPage is tested first because the plain side has no model to read.
    while (downloadsPage && shown.model->downloads.get().size() < 1000) {
        QCoreApplication::processEvents();
    }
    shown.view->grabWindow();
    return shown;
}

// The list is searched by object name through the whole tree; the plain page has no such child, so
// its root serves as the scroller.
QQuickItem* scroller(QQuickView& view)
{
    QQuickItem* root = view.rootObject();
    QQuickItem* list = root->findChild<QQuickItem*>(QStringLiteral("mac.downloads.list"));
    return list ? list : root;
}

void scrollToTheEnd(benchmark::State& state, bool downloadsPage)
{
    ShownPage shown = showPage(downloadsPage);
    QQuickItem* scroll = scroller(*shown.view);
    std::int64_t frames = 0;
    for (auto _ : state) {
        double y = scroll->property("contentY").toDouble() + 240;
        // Past the last full offset the scroll restarts at the top. With a list 800 tall and
        // content of 100,000 the limit is 99,200: from 99,120 the next step would be 99,360, so y
        // becomes 0.
        if (y > scroll->property("contentHeight").toDouble() - scroll->height()) {
            y = 0;
        }
        scroll->setProperty("contentY", y);
        // Work the scroll has queued runs before the grab and is counted in the step.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(shown.view->grabWindow());
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    // The view goes first, since its page still refers to the screen.
    shown.view.reset();
    shown.screen.reset();
}

void BM_DownloadsPage(benchmark::State& state) { scrollToTheEnd(state, true); }
void BM_PlainImageList(benchmark::State& state) { scrollToTheEnd(state, false); }
// The library picks the iteration count to fill three seconds, so the sides may take different
// numbers of steps; the time per step is what compares. It may also call the function several
// times, each call building a new page.
BENCHMARK(BM_DownloadsPage)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainImageList)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QGuiApplication, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Vantrel::Desktop::selectApplicationControlsStyle();
    QGuiApplication application(argc, argv);
    // The model loads through main-executor tasks, which run from Qt's event loop.
    static auto* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    QTemporaryDir folder;
    // Points at a local of main, valid through the benchmark run below; the folder is deleted when
    // main returns.
    assetFolder = &folder;
    for (int index = 0; index < 40; ++index) {
        QImage poster(500, 750, QImage::Format_RGB32);
        // 37 shares no factor with 360, so the 40 hues all differ: index 9 gives 333, index 10
        // wraps from 370 to 10.
        poster.fill(QColor::fromHsv((index * 37) % 360, 140, 150));
        poster.save(QDir(folder.path()).filePath(QStringLiteral("p%1.jpg").arg(index)), "JPEG");
    }
    return BenchSupport::runWithRatios(argc, argv, {{"BM_DownloadsPage", "BM_PlainImageList", 1.3}});
}
