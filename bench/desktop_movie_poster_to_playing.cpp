// From a poster to a playing title in the real library window over the loopback server, with
// the real movie model, application model, coordinator, preparation, stream proxy and libmpv
// (no outputs) on the 70-second HLS stream: the time from a click on the movies page's poster,
// through the movie page and its "Resume", until the player's position first advances past the
// saved minute, against `MacApplicationModel::play` called directly with the request the page
// sent, on the same stream in the same run. The main thread's CPU time inside the poster's
// click is reported beside it ("clickMainThreadMs"). With VANTREL_BENCH_ARTWORK set (the link
// order's member session sets it, see scripts/record-link-order), the movie also has a poster
// the loopback server serves, and the window's pictures load through the artwork pipeline, as a
// member's do; the figures are measured without it.

#include "played_window_paging.h"

#include "desktop/views/ArtworkImageProvider.h"
#include "desktop/views/ArtworkImages.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <benchmark/benchmark.h>
#include <valgrind/valgrind.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <optional>

namespace {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

PlayedApplication* application = nullptr;
std::optional<MacPlaybackRequest> pageRequest;

/// How many times longer than on its own the run waits for a state before it gives up: under
/// valgrind (scripts/record-link-order runs the poster benchmark under callgrind) the whole
/// program, libmpv and the loopback server included, runs tens of times slower with its threads
/// taking turns, and the page's load or the player's first advance outlasted the plain limits.
int patience() { return RUNNING_ON_VALGRIND ? 20 : 1; }

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// Runs events until the player has moved past `from` seconds; false after 30 s.
bool waitForAdvance(double from)
{
    const auto deadline = std::chrono::steady_clock::now() + patience() * std::chrono::seconds(30);
    const auto& coordinator = application->coordinator;
    while (!(coordinator && coordinator->state.get().kind == MacPlaybackCoordinator::State::Kind::playing &&
             coordinator->statistics.get().elapsed > from)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

/// Stops the player and waits for the movies page to show again and settle; false (the run
/// marked failed) when it does not.
bool backToMovies(benchmark::State& state)
{
    if (application->coordinator) {
        application->coordinator->stop();
    }
    if (application->item(QStringLiteral("mac.movie.detail"))) {
        application->state().window()->submitAction({MacWindowAction::Back{}});
    }
    const bool shown = QuickTest::waitFor(
        [] {
            QQuickItem* poster = application->item(QStringLiteral("mac.movies.titles.0"));
            return poster && poster->isVisible() && !application->item(QStringLiteral("mac.movie.detail"));
        },
        patience() * std::chrono::seconds(20));
    if (!shown) {
        state.SkipWithError("the movies page did not come back");
        return false;
    }
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
    return true;
}

void BM_PosterClickToPlaying(benchmark::State& state)
{
    double clickCPU = 0;
    for (auto _ : state) {
        if (!backToMovies(state)) {
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuBefore = threadSeconds();
        application->click(application->item(QStringLiteral("mac.movies.titles.0")));
        clickCPU += threadSeconds() - cpuBefore;
        // "Resume" as the user sees it: the saved minute has arrived (until then the button says
        // "Play") and the action row is laid out again with "Restart" beside it. The row lays out
        // when the window draws; before that "Restart", shown last, lies over "Resume" and takes
        // a click aimed at it, which plays from the start.
        const auto playable = [] {
            QQuickItem* play = application->item(QStringLiteral("macMovieDetail.play"));
            QQuickItem* restart = application->item(QStringLiteral("macMovieDetail.restart"));
            const auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
            return play && play->isVisible() && play->isEnabled() && play->property("text").toString() == QStringLiteral("Resume") &&
                   restart && restart->isVisible() && !sceneRect(play).intersects(sceneRect(restart));
        };
        const auto deadline = std::chrono::steady_clock::now() + patience() * std::chrono::seconds(20);
        while (!playable() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        }
        if (!playable()) {
            state.SkipWithError("the movie page did not offer Resume");
            return;
        }
        application->click(application->item(QStringLiteral("macMovieDetail.play")));
        if (!waitForAdvance(60)) {
            state.SkipWithError("the movie did not play");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        pageRequest = application->coordinator->request.get();
    }
    state.counters["clickMainThreadMs"] = benchmark::Counter(clickCPU * 1000, benchmark::Counter::kAvgIterations);
}

void BM_ApplicationModelPlay(benchmark::State& state)
{
    if (!pageRequest) {
        state.SkipWithError("the page's request is unknown (run the poster benchmark first)");
        return;
    }
    for (auto _ : state) {
        if (!backToMovies(state)) {
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        // As the movie page hands it on: with the window and the page's route to come back to.
        const std::shared_ptr<MacWindowModel>& window = application->state().window();
        const auto& path = window->navigation().get().path();
        application->model->play(*pageRequest, {}, window->applicationInterface(),
                                 path.empty() ? std::nullopt : std::optional<MacContentRoute>(path.back()));
        if (!waitForAdvance(60)) {
            state.SkipWithError("the movie did not play");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

/// The played movie with a poster at "<server>/poster/0.jpg", which the server serves.
void serveArtwork(PlayedApplication& app)
{
    QImage poster(600, 900, QImage::Format_RGB32);
    poster.fill(QColor::fromHsv(200, 160, 170));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    poster.save(&buffer, "JPG", 85);
    Testing::ScriptedReply picture;
    picture.body.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    picture.contentType = "image/jpeg";
    app.server.on("GET", "/poster/0.jpg", picture);
    const std::string movie = R"({"id":")" + std::string(playedMovieText) +
                              R"(","title":"Seventy Seconds","year":2024,"hlsRoot":"r","videoVariants":[{"name":"HD","details":"1080p"}],)"
                              R"("audioTracks":[],"subtitles":[],"images":{"primaryPosterPath":")" +
                              app.server.baseURL() + R"(/poster/0.jpg"}})";
    app.server.on("GET", "/api/movies/latest-releases",
                  Testing::ScriptedReply::json(R"({"items":[)" + movie + R"(],"metadata":{"page":1,"per":20,"total":1,"page_count":1}})"));
    app.server.on("GET", playedMoviePath, Testing::ScriptedReply::json(movie));
}

BENCHMARK(BM_PosterClickToPlaying)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplicationModelPlay)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QuickTest::prepareEnvironment();
    const std::filesystem::path stream = seventySecondStream();
    if (stream.empty()) {
        return 1;
    }
    const auto moviesShown = [] {
        application->state().window()->submitAction({MacWindowAction::SelectDestination{AppRootDestination::movies, std::nullopt}});
        return QuickTest::waitFor([] { return application->item(QStringLiteral("mac.movies.titles.0")) != nullptr; },
                                  patience() * std::chrono::seconds(20));
    };
    if (std::getenv("VANTREL_BENCH_ARTWORK")) {
        return BenchSupport::inPlayedWindow(
            argc, argv,
            [&](PlayedApplication& app) {
                application = &app;
                // The application's engine shows artwork through the shared pipeline.
                app.engine.addImageProvider(QString::fromLatin1(Desktop::ArtworkImageProvider::providerName),
                                            new Desktop::ArtworkImageProvider(Desktop::sharedArtworkImagePipeline()));
                const int result =
                    moviesShown() ? BenchSupport::runWithRatios(argc, argv, {{"BM_PosterClickToPlaying", "BM_ApplicationModelPlay", std::nullopt}}) : 1;
                application = nullptr;
                return result;
            },
            stream, serveArtwork);
    }
    return BenchSupport::runInPlayedWindow(argc, argv, application,
                                           {{"BM_PosterClickToPlaying", "BM_ApplicationModelPlay", std::nullopt}}, stream,
                                           moviesShown);
}
