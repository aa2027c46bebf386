// Typing 40 characters into the search page's field while five rails of 20 results are shown
// (the library's movies, shows and people and the titles to discover), against the same
// typing into a bare TextField in the same run: main-thread CPU time per keystroke, from the
// key's press to the end of everything it set off on the main thread (the field, the model's
// `updateQuery` on the main executor, the page's bindings, layout and the frame). The search
// itself waits for the typing pause on a manual clock, as in the application it waits 0.8 s;
// between bursts the pause passes and the five rails come back, untimed. The first key of a
// burst empties the rails (the model clears its results as typing starts). Two figures: all
// the main thread does here, and the same without the frame's scene-graph sync and rendering,
// which a desktop with OpenGL runs on the render thread.

#include "desktop/app/QuickEngineSafety.h"
#include "ratio_reporter.h"
#include "typing_bench.h"

#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/logging/NoopLogger.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/presentation/search/SearchViewModel.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "desktop/screens/PersonalPageRoutes.h"
#include "desktop/screens/SearchScreen.h"

#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <benchmark/benchmark.h>

#include <boost/uuid/name_generator_sha1.hpp>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;
using namespace BenchSupport;
using Architecture::Task;

/// What each burst types after the two characters the rails were found for.
const std::string typed = "e quick brown fox jumps over the lazy do";
static_assert(sizeof("e quick brown fox jumps over the lazy do") - 1 == 40);

std::logic_error unusedCall() { return std::logic_error("not used by the search page"); }

boost::uuids::uuid uuidFor(const std::string& name) { return boost::uuids::name_generator_sha1(boost::uuids::ns::oid())(name); }

SearchResult hit(SearchMediaType type, int index)
{
    const bool person = type == SearchMediaType::person;
    const std::string title = (person ? "Thomas " : "The Title ") + std::to_string(index);
    return SearchResult(person ? std::nullopt : std::optional(uuidFor(title)), type,
                        person ? std::optional<std::int64_t>(1000 + index) : std::nullopt, title, std::string("2001"),
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, {}, {}, {});
}

MediaRequestSummary discovered(MediaRequestMediaType type, int index)
{
    MediaRequestSummary summary;
    summary.tmdbID = 5000 + index + (type == MediaRequestMediaType::show ? 100 : 0);
    summary.title = "The Discovery " + std::to_string(index);
    summary.mediaType = type;
    return summary;
}

/// Twenty library movies, shows and people for every search, answered at once.
class BenchCatalog final : public CatalogRepository {
public:
    SearchResponse response;
    BenchCatalog()
    {
        for (int index = 0; index < 20; ++index) {
            response.movies.push_back(hit(SearchMediaType::movie, index));
            response.shows.push_back(hit(SearchMediaType::show, index));
            response.people.push_back(hit(SearchMediaType::person, index));
        }
    }
    Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale, std::vector<SearchMediaType>) override
    {
        co_return response;
    }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale, MovieLibrarySort) override { throw unusedCall(); }
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        throw unusedCall();
    }
    Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<Movie> fetchMovie(boost::uuids::uuid, Locale) override { throw unusedCall(); }
    Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { throw unusedCall(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale, ShowLibrarySort) override { throw unusedCall(); }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>, Locale) override
    {
        throw unusedCall();
    }
    Task<Show> fetchShow(boost::uuids::uuid, Locale) override { throw unusedCall(); }
    Task<LibraryStatus> fetchLibraryStatus() override { throw unusedCall(); }
};

/// Twenty movies and twenty shows to discover for every search, answered at once.
class BenchRequests final : public RequestsRepository {
public:
    MediaRequestDiscoveryResponse response;
    BenchRequests()
    {
        for (int index = 0; index < 20; ++index) {
            response.movies.push_back(discovered(MediaRequestMediaType::movie, index));
            response.shows.push_back(discovered(MediaRequestMediaType::show, index));
        }
    }
    Task<MediaRequestDiscoveryResponse> discover(std::string, std::int64_t, std::int64_t, Locale,
                                                 std::vector<MediaRequestMediaType>) override
    {
        co_return response;
    }
    Task<MediaRequestSummary> lookup(MediaRequestMediaType, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MediaRequestSummary> create(CreateMediaRequest, Locale) override { throw unusedCall(); }
    Task<std::vector<MediaRequestSummary>> fetchMine(Locale) override { throw unusedCall(); }
    Task<void> deleteRequest(boost::uuids::uuid) override { throw unusedCall(); }
};


struct SearchPage {
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    std::shared_ptr<SearchViewModel> model;
    std::unique_ptr<Desktop::SearchScreen> screen;
    std::unique_ptr<QQuickView> view;
    QQuickItem* field = nullptr;

    SearchPage()
    {
        auto logger = std::make_shared<Architecture::NoopLogger>();
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setSearchUseCase(values, SearchUseCase(std::make_shared<BenchCatalog>(), logger));
                        setRequestsUseCase(values, RequestsUseCase(std::make_shared<BenchRequests>(), logger, [] {
                                               return std::optional(uuidFor("member"));
                                           }));
                        values.set<Architecture::LoggerKey>(logger);
                        values.set<Architecture::ClockKey>(clock);
                    })
                    .scope([] { return std::make_shared<SearchViewModel>(std::string("en-US"), 20); });
        screen = std::make_unique<Desktop::SearchScreen>(model, Desktop::ModelOwnership::owned, Desktop::SearchScreen::Inputs{});
        view = showTypingView(Desktop::searchPageURL, {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        field = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("mac.search.query"));
        if (!field) {
            throw std::runtime_error("the search page has no query field");
        }
    }
    ~SearchPage()
    {
        view.reset();
        screen.reset();
        settleEvents();
        model.reset();
        settleEvents();
    }

    std::size_t shownResults() const
    {
        return model->movieResults->size() + model->showResults->size() + model->personResults->size() +
               model->tmdbMovieResults->size() + model->tmdbShowResults->size();
    }

    /// Clear, "th" typed, the pause passed: five rails of 20.
    void showRails()
    {
        screen->clear();
        settleEvents();
        field->forceActiveFocus();
        typeKey(*view, 't');
        typeKey(*view, 'h');
        settleEvents();
        clock->advance(std::chrono::seconds(1));
        for (int round = 0; round < 1000 && shownResults() < 100; ++round) {
            QCoreApplication::processEvents();
        }
        if (shownResults() != 100) {
            throw std::runtime_error("the rails did not come back");
        }
        settleEvents();
        benchmark::DoNotOptimize(view->grabWindow());
    }
};

void searchPageTyping(benchmark::State& state, Share share)
{
    SearchPage page;
    std::string expected;
    for (auto _ : state) {
        page.showRails();
        expected = "th";
        state.SetIterationTime(typeBurst(*page.view, typed, share, [&](char character) {
            expected += character;
            // The model has taken the keystroke, and its consequences have run.
            for (int round = 0; round < 1000 && page.model->query.get() != expected; ++round) {
                QCoreApplication::processEvents();
            }
            settleEvents();
        }));
    }
    if (page.model->query.get() != "th" + typed || page.field->property("text").toString().toStdString() != "th" + typed) {
        state.SkipWithError("the field or the model lost keystrokes");
    }
}

void bareTextFieldTyping(benchmark::State& state, Share share)
{
    std::unique_ptr<QQuickView> view = showTypingView(QUrl::fromLocalFile(QStringLiteral(VANTREL_BENCH_QML_DIR "/BareField.qml")), {});
    QQuickItem* field = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("bare.field"));
    for (auto _ : state) {
        field->setProperty("text", QStringLiteral("th"));
        field->forceActiveFocus();
        field->setProperty("cursorPosition", 2);
        settleEvents();
        state.SetIterationTime(typeBurst(*view, typed, share, [](char) { settleEvents(); }));
    }
    if (field->property("text").toString().toStdString() != "th" + typed) {
        state.SkipWithError("the bare field lost keystrokes");
    }
}

void BM_SearchPageTyping(benchmark::State& state) { searchPageTyping(state, Share::all); }
void BM_BareTextFieldTyping(benchmark::State& state) { bareTextFieldTyping(state, Share::all); }
void BM_SearchPageTypingWithoutSceneGraph(benchmark::State& state) { searchPageTyping(state, Share::withoutSceneGraph); }
void BM_BareTextFieldTypingWithoutSceneGraph(benchmark::State& state) { bareTextFieldTyping(state, Share::withoutSceneGraph); }
// Each iteration is one burst; the untimed rails between bursts make a time-based run slow.
BENCHMARK(BM_SearchPageTyping)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK(BM_BareTextFieldTyping)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK(BM_SearchPageTypingWithoutSceneGraph)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK(BM_BareTextFieldTypingWithoutSceneGraph)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Vantrel::Desktop::selectApplicationControlsStyle();
    QGuiApplication application(argc, argv);
    static Vantrel::Desktop::QtMainExecutor* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    const int result = BenchSupport::runWithRatios(
        argc, argv,
        {{"BM_SearchPageTyping", "BM_BareTextFieldTyping", 2.0},
         {"BM_SearchPageTypingWithoutSceneGraph", "BM_BareTextFieldTypingWithoutSceneGraph", 2.0}});
    QCoreApplication::processEvents();
    executor->end();
    return result;
}
