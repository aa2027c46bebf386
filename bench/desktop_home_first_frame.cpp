// The home page of the real library window over the loopback server with every section full
// (20 trending movies in the hero, 20 Continue Watching entries, 20 recommended movies and 20
// shows, 20 recently added movies; both watchlists hold 20 too): the time from selecting Home
// until its first frame is drawn, the model loaded already (the window keeps it while another
// destination shows), against one rail of 100 bare poster cards (`MacPosterCard`, all built)
// coming into a window of the same size to its first frame. No artwork on either side: the
// first frame is drawn before any picture could arrive. The figure is noted, without a goal.
// Beside the wall time, `main_cpu_ms` is the main thread's processor time over the same span:
// the software renderer hands parts of its drawing to other threads, whose wait grows with
// the machine's load.

#include "played_window_paging.h"

#include <QtCore/QCoreApplication>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

constexpr int sectionSize = 20;

PlayedApplication* application = nullptr;

/// Identifier `index` of a section's range `block` of identifiers.
std::string identifier(int block, int index)
{
    char id[37];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8%03d-%012d", block, index);
    return id;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

/// A movie or show of the lists, "<kind> <n>".
std::string title(int block, int index, const char* kind)
{
    return R"({"id":)" + quoted(identifier(block, index)) + R"(,"title":")" + kind + " " + std::to_string(index + 1) +
           R"(","year":2020,"genres":[],"videos":[]})";
}

/// `count` entries of `entry(index)`, comma-separated.
std::string entries(const std::function<std::string(int)>& entry)
{
    std::string text;
    for (int index = 0; index < sectionSize; ++index) {
        text += (index ? "," : "") + entry(index);
    }
    return text;
}

/// The home response: every section present, fresh for five minutes from now.
std::string homeJSON()
{
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string freshness = R"(,"freshness":{"fetchedAt":)" + std::to_string(now) + R"(,"freshUntil":)" +
                                  std::to_string(now + 300) + R"(,"staleUntil":)" + std::to_string(now + 3600) +
                                  R"(,"revision":"s"}})";
    auto section = [&](const std::string& value) { return R"({"state":"fresh","value":)" + value + freshness; };
    auto movies = [](int block) {
        return BenchSupport::titlesPageJSON(1, sectionSize, sectionSize, [block](int index) { return title(block, index, "Movie"); });
    };
    const std::string continueWatching = "[" + entries([&](int index) {
        const std::string played = std::to_string(now - 60 * (index + 1));
        if (index % 2 == 0) {
            return R"({"kind":"movie","movieItem":{"movieID":)" + quoted(identifier(3, index)) +
                   R"(,"runtimeMinute":12,"lastPlayedAt":)" + played + R"(,"movie":)" + title(3, index, "Movie") + "}}";
        }
        return R"({"kind":"show","showItem":{"showID":)" + quoted(identifier(4, index)) + R"(,"episodeID":)" +
               quoted(identifier(5, index)) + R"(,"runtimeMinute":7,"lastPlayedAt":)" + played + R"(,"episode":{"episodeID":)" +
               quoted(identifier(5, index)) + R"(,"seasonNumber":1,"episodeNumber":2},"show":)" + title(4, index, "Show") + "}}";
    }) + "]";
    const std::string movieWatchlist = R"({"items":[)" + entries([](int index) {
        return R"({"movieID":)" + quoted(identifier(6, index)) + R"(,"addedAt":1709200000,"movie":)" + title(6, index, "Movie") + "}";
    }) + R"(],"hasMore":false,"revision":"w"})";
    const std::string showWatchlist = R"({"items":[)" + entries([](int index) {
        return R"({"showID":)" + quoted(identifier(7, index)) + R"(,"show":)" + title(7, index, "Show") + "}";
    }) + R"(],"hasMore":false,"revision":"sw"})";
    const std::string metadata = R"({"generatedAt":)" + std::to_string(now) + R"(,"cacheHit":true,"strategy":"s","profileVersion":1})";
    auto recommended = [&](int block, const char* key, const char* kind) {
        return R"({"items":[)" + entries([&](int index) {
            return R"({"rank":)" + std::to_string(index + 1) + R"(,"score":0.5,"reasonBullets":["Because you watched Movie 1"],")" +
                   key + R"(":)" + title(block, index, kind) + "}";
        }) + R"(],"metadata":)" + metadata + "}";
    };
    return R"({"version":1,"generatedAt":)" + std::to_string(now) +
           R"(,"locale":"en-us","accountScope":"authenticated","revision":"h1","sections":{"trendingMovies":)" +
           section(movies(1)) + R"(,"continueWatching":)" + section(continueWatching) + R"(,"recentMovies":)" +
           section(movies(2)) + R"(,"movieWatchlist":)" + section(movieWatchlist) + R"(,"showWatchlist":)" +
           section(showWatchlist) + R"(,"recommendedMovies":)" + section(recommended(8, "movie", "Movie")) +
           R"(,"recommendedShows":)" + section(recommended(9, "show", "Show")) + "}}";
}

QObject* homeScreen()
{
    QQuickItem* page = application->item(QStringLiteral("mac.home"));
    return page ? qvariant_cast<QObject*>(page->property("screen")) : nullptr;
}

int listed(QObject* screen, const char* list)
{
    QObject* model = qvariant_cast<QObject*>(screen->property(list));
    return model ? model->property("count").toInt() : -1;
}

/// Whether the shown home page lists every section full.
bool homeIsFull()
{
    QObject* screen = homeScreen();
    if (!screen || screen->property("trendingCount").toInt() != sectionSize) {
        return false;
    }
    for (const char* list : {"continueWatching", "recommendedMovies", "recommendedShows", "recentMovies"}) {
        if (listed(screen, list) != sectionSize) {
            return false;
        }
    }
    return true;
}

bool showsHome() { return application->state().property("destination").toString() == QStringLiteral("home"); }

void select(AppRootDestination destination)
{
    application->state().window()->submitAction({MacWindowAction::SelectDestination{destination, std::nullopt}});
}

/// From selecting Home (another destination shown) until its first frame.
void BM_HomePage(benchmark::State& state)
{
    double mainSeconds = 0;
    for (auto _ : state) {
        select(AppRootDestination::movies);
        if (!QuickTest::waitFor([] { return !showsHome() && application->item(QStringLiteral("mac.home")) == nullptr; })) {
            state.SkipWithError("the home page stayed");
            return;
        }
        QuickTest::pumpEvents();
        application->window()->grabWindow();
        BenchSupport::timeIteration(state, mainSeconds, [] {
            select(AppRootDestination::home);
            while (!showsHome()) {
                QCoreApplication::processEvents();
            }
            benchmark::DoNotOptimize(application->window()->grabWindow());
        });
        // The frame must have been the full page's.
        if (!homeIsFull() || !application->item(QStringLiteral("mac.home.recentMovies.0"))) {
            state.SkipWithError("the first frame was not the full home page");
            return;
        }
    }
    BenchSupport::reportMainThread(state, mainSeconds);
}

/// From setting the rail's loader active until its first frame.
void BM_PosterCardRail(benchmark::State& state)
{
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(VANTREL_BENCH_QML_DIR "/PosterRail.qml")));
    view.resize(application->window()->size());
    view.show();
    QQuickItem* root = view.rootObject();
    if (!root) {
        state.SkipWithError("the rail did not load");
        return;
    }
    double mainSeconds = 0;
    for (auto _ : state) {
        root->setProperty("shown", false);
        QuickTest::pumpEvents();
        view.grabWindow();
        BenchSupport::timeIteration(state, mainSeconds, [&] {
            root->setProperty("shown", true);
            benchmark::DoNotOptimize(view.grabWindow());
        });
        if (root->property("built").toInt() != 100) {
            state.SkipWithError("the rail did not build its 100 cards");
            return;
        }
    }
    BenchSupport::reportMainThread(state, mainSeconds);
}
BENCHMARK(BM_HomePage)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosterCardRail)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QuickTest::prepareEnvironment();
    // Rails build the cards in view, as users see them.
    ::unsetenv("ARCHITECTURE_SNAPSHOT_TESTING");
    return BenchSupport::inPlayedWindow(
        argc, argv,
        [&](PlayedApplication& app) {
            application = &app;
            int result = 1;
            if (QuickTest::waitFor(homeIsFull, std::chrono::seconds(20))) {
                result = BenchSupport::runWithRatios(argc, argv, {{"BM_HomePage", "BM_PosterCardRail", std::nullopt}});
            } else {
                std::fprintf(stderr, "the home page did not fill every section\n");
            }
            application = nullptr;
            return result;
        },
        {}, [](PlayedApplication& app) { app.server.on("GET", "/api/home", Testing::ScriptedReply::json(homeJSON())); });
}
