// The show page of a show with 1,000 episodes in 20 seasons of 50: opening it to its first
// frame, and switching its season to the next frame, against a bare Repeater of 50 rows of a
// picture and a text line on the same pictures in the same run (built again for each season).
// Offscreen, software renderer; the stills come from local stand-ins (the snapshot asset
// folder, remote artwork forbidden), so both sides show the same pictures without a network.

#include "desktop/app/QuickEngineSafety.h"
#include "ratio_reporter.h"

#include "client/domain/entities/show/Show.h"
#include "client/presentation/detail/ShowDetailViewModel.h"
#include "client/presentation/shared/DetailUITestFixtures.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "desktop/screens/ShowDetailScreen.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <benchmark/benchmark.h>

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::ShowDetailScreen;

// Points at the folder that lives in main's frame, so it is valid only while main runs. main sets
// it before the benchmarks start, and openPlainRows follows it without a null check.
QTemporaryDir* assetFolder = nullptr;

// Uses the fixture show as a template, so the fixture needs at least one season. The page loads
// its show by the fixture's ID, which this show keeps.
std::shared_ptr<const Vantrel::Show> thousandEpisodes()
{
    Vantrel::Show show = Vantrel::DetailUITestFixtures::show(Vantrel::DetailUITestFixtures::showID());
    // A copy rather than a reference, since the clear below destroys the element it comes from.
    const Vantrel::ShowSeasonPublic first = show.seasons.front();
    show.seasons.clear();
    show.episodes.clear();
    for (std::int64_t season = 1; season <= 20; ++season) {
        Vantrel::ShowSeasonPublic listed = first;
        listed.seasonNumber = season;
        show.seasons.push_back(listed);
        for (std::int64_t number = 1; number <= 50; ++number) {
            boost::uuids::uuid id{};
            // Unique for each episode because number stays under 1000: season 3, episode 7 gives
            // 3007. The ID holds it big-endian in its last four bytes, here 00 00 0B BF.
            const std::uint32_t serial = static_cast<std::uint32_t>(season * 1000 + number);
            id.data[12] = static_cast<std::uint8_t>(serial >> 24);
            id.data[13] = static_cast<std::uint8_t>(serial >> 16);
            id.data[14] = static_cast<std::uint8_t>(serial >> 8);
            id.data[15] = static_cast<std::uint8_t>(serial);
            // The still repeats every 20 episodes: episodes 20 and 40 both take /s0.jpg and
            // episode 50 takes /s10.jpg. The remainder must stay within the stills main draws, s0
            // to s19.
            show.episodes.emplace_back(
                id, show.id, std::nullopt, season, number, "Title " + std::to_string(serial),
                std::string("An overview of the episode, long enough to take two lines in its row."), std::nullopt,
                std::int64_t(45), std::nullopt, "/s" + std::to_string(number % 20) + ".jpg", std::nullopt, std::nullopt,
                std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt,
                std::vector<Vantrel::ShowEpisodeVideoVariant>{{std::nullopt, "1080p", "H.264", std::nullopt, std::nullopt,
                                                               std::nullopt}},
                std::vector<Vantrel::ShowEpisodeAudioTrack>{}, std::vector<Vantrel::ShowEpisodeSubtitle>{});
        }
    }
    return std::make_shared<const Vantrel::Show>(std::move(show));
}

/// The show page over a model holding the big show, rendered once; the view goes first.
struct ShownPage {
    std::shared_ptr<Vantrel::ShowDetailViewModel> model;
    std::unique_ptr<ShowDetailScreen> screen;
    std::unique_ptr<QQuickView> view;
    // The page in the view holds a plain pointer to the screen. Reverse member order would drop
    // the view first anyway; the explicit reset keeps that true if the fields are ever reordered.
    ~ShownPage() { view.reset(); }
};

// Both sides open through here, so they share the window size and the point where timing ends.
std::unique_ptr<QQuickView> showView(const QUrl& source, const QVariantMap& properties)
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    // Has to come before setSource, which creates the root object and gives it these values as it
    // does so.
    view->setInitialProperties(properties);
    view->setSource(source);
    view->resize(1200, 800);
    view->show();
    // Grabbing renders the scene and reads it back before returning, so the measured time includes
    // a whole frame without waiting for the event loop.
    benchmark::DoNotOptimize(view->grabWindow());
    return view;
}

std::unique_ptr<ShownPage> openShowPage(const std::shared_ptr<const Vantrel::Show>& show)
{
    auto page = std::make_unique<ShownPage>();
    page->model = std::make_shared<Vantrel::ShowDetailViewModel>(Vantrel::DetailUITestFixtures::showID(), false,
                                                                 std::string("en-US"), true);
    // Assigned before the screen and the view are made, so the page is built with all 1,000
    // episodes already there.
    page->model->show.assign(show);
    page->screen = std::make_unique<ShowDetailScreen>(page->model, ModelOwnership::owned, ShowDetailScreen::Inputs{});
    page->view = showView(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/ShowDetailPage.qml")),
                          {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(page->screen.get())}});
    return page;
}

std::unique_ptr<QQuickView> openPlainRows()
{
    return showView(QUrl::fromLocalFile(QStringLiteral(VANTREL_BENCH_QML_DIR "/PlainRows.qml")),
                    {{QStringLiteral("assetFolder"), QUrl::fromLocalFile(assetFolder->path())}});
}

void BM_ShowPageOpen(benchmark::State& state)
{
    // Built once outside the loop, so making the episodes is not timed.
    const std::shared_ptr<const Vantrel::Show> show = thousandEpisodes();
    for (auto _ : state) {
        std::unique_ptr<ShownPage> page = openShowPage(show);
        // Teardown is left out of the figure. The reset empties the pointer, so nothing is left to
        // destroy at the end of the scope, and the events it queued are handled before the clock
        // resumes.
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_PlainRowsOpen(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<QQuickView> view = openPlainRows();
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ShowPageSeasonSwitch(benchmark::State& state)
{
    const std::shared_ptr<const Vantrel::Show> show = thousandEpisodes();
    std::unique_ptr<ShownPage> page = openShowPage(show);
    // The page's first load (the fixture mode's show) has run by now; the big show comes back.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
    page->model->show.assign(show);
    QCoreApplication::processEvents();
    // Draws the restored show now, so that its first frame is not charged to the first season
    // switch.
    benchmark::DoNotOptimize(page->view->grabWindow());
    int season = 0;
    for (auto _ : state) {
        // Runs 1 to 19, then 0, so no two passes in a row ask for the same season and each one has
        // rows to change. The 20 must match the seasons thousandEpisodes makes.
        season = (season + 1) % 20;
        page->screen->pickSeason(season);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page->view->grabWindow());
    }
    state.counters["rows"] = page->screen->episodes()->rowCount();
}

void BM_PlainRowsSeasonSwitch(benchmark::State& state)
{
    std::unique_ptr<QQuickView> view = openPlainRows();
    int season = 0;
    for (auto _ : state) {
        season = (season + 1) % 20;
        // The name must match a property the root declares: setProperty on an unknown name only
        // adds a dynamic one, and no row would change.
        view->rootObject()->setProperty("season", season);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view->grabWindow());
    }
}

BENCHMARK(BM_ShowPageOpen)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainRowsOpen)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ShowPageSeasonSwitch)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainRowsSeasonSwitch)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform choice while QGuiApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ARCHITECTURE_SNAPSHOT_TESTING", "true"); // no remote artwork; rails build every item
    Vantrel::Desktop::selectApplicationControlsStyle();
    QGuiApplication application(argc, argv);
    // Never deleted, so it outlives the scoped installation below, which refers to it.
    static Vantrel::Desktop::QtMainExecutor* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    QTemporaryDir folder;
    assetFolder = &folder;
    qputenv("VANTREL2_SNAPSHOT_ASSET_ROOT", folder.path().toUtf8());
    for (int index = 0; index < 20; ++index) {
        QImage still(1280, 720, QImage::Format_RGB32);
        // Steps of 37 degrees give 20 different hues: index 9 gives 333, and index 10 wraps from
        // 370 to 10.
        still.fill(QColor::fromHsv((index * 37) % 360, 140, 150));
        still.save(QDir(folder.path()).filePath(QStringLiteral("s%1.jpg").arg(index)), "JPEG");
    }
    // The last value is the goal for the ratio of the first benchmark to the second: switching
    // seasons may take at most twice the plain rows, while opening has no goal.
    const int result = BenchSupport::runWithRatios(argc, argv,
                                                   {{"BM_ShowPageOpen", "BM_PlainRowsOpen", std::nullopt},
                                                    {"BM_ShowPageSeasonSwitch", "BM_PlainRowsSeasonSwitch", 2.0}});
    // Handles what the last benchmark left queued before the executor ends.
    QCoreApplication::processEvents();
    executor->end();
    return result;
}
