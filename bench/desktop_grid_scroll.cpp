// Scrolling a page of 1,000 poster cards in the library grid from top to bottom, against a
// bare GridView of plain images of the same files in the same run: mean time of one step of
// 240 points with its frame rendered (offscreen, software renderer). Artwork comes from local
// stand-ins (the snapshot asset folder, remote artwork forbidden) so both grids show the same
// pictures without a network.
//
// Each step renders exactly one frame, in `grabWindow`: the window's own update request (a
// platform timer of a few milliseconds) is pushed out of the run, or a step slower than the
// timer would render a second time while the next step's events are processed, and the
// slower grid would pay for more frames than the other. The `renders` counter shows it. The
// items a step lets go are deleted in the step, as the application's event loop would.

#include "ratio_reporter.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QQuickView>
#include <QtQuickControls2/QQuickStyle>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QTemporaryDir* assetFolder = nullptr;

std::unique_ptr<QQuickView> showPage(const char* file)
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setInitialProperties({{"assetFolder", QUrl::fromLocalFile(assetFolder->path())}});
    view->setSource(QUrl::fromLocalFile(QStringLiteral(VANTREL_BENCH_QML_DIR "/") + QString::fromLatin1(file)));
    view->resize(1200, 800);
    view->show();
    view->grabWindow();
    return view;
}

/// The page's scroll view: the root itself (the plain grid) or the page's `flickable`.
QQuickItem* scroller(QQuickView& view)
{
    QQuickItem* root = view.rootObject();
    QQuickItem* flickable = qvariant_cast<QQuickItem*>(root->property("flickable"));
    return flickable ? flickable : root;
}

void scrollToTheEnd(benchmark::State& state, const char* file)
{
    std::unique_ptr<QQuickView> view = showPage(file);
    QQuickItem* scroll = scroller(*view);
    std::int64_t frames = 0;
    std::int64_t renders = 0;
    QObject::connect(view.get(), &QQuickWindow::afterRendering, view.get(), [&renders] { ++renders; }, Qt::DirectConnection);
    for (auto _ : state) {
        double y = scroll->property("contentY").toDouble() + 240;
        if (y > scroll->property("contentHeight").toDouble() - scroll->height()) {
            y = 0;
        }
        scroll->setProperty("contentY", y);
        QCoreApplication::processEvents();
        // What the event loop does after each turn: the items a grid let go are deleted (and
        // the pictures only they held are released), not kept to the end of the run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(view->grabWindow());
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["renders"] = static_cast<double>(renders);
}

void BM_PosterCardGrid(benchmark::State& state) { scrollToTheEnd(state, "PosterGrid.qml"); }
void BM_PlainImageGrid(benchmark::State& state) { scrollToTheEnd(state, "PlainGrid.qml"); }
BENCHMARK(BM_PosterCardGrid)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainImageGrid)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "3600000"); // an hour: no frame but the step's own
    qputenv("ARCHITECTURE_SNAPSHOT_TESTING", "true"); // no remote artwork; the grid stays lazy
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    assetFolder = &folder;
    qputenv("VANTREL2_SNAPSHOT_ASSET_ROOT", folder.path().toUtf8());
    for (int index = 0; index < 40; ++index) {
        QImage poster(500, 750, QImage::Format_RGB32);
        poster.fill(QColor::fromHsv((index * 37) % 360, 140, 150));
        poster.save(QDir(folder.path()).filePath(QStringLiteral("p%1.jpg").arg(index)), "JPEG");
    }
    return BenchSupport::runWithRatios(argc, argv, {{"BM_PosterCardGrid", "BM_PlainImageGrid", 1.3}});
}
