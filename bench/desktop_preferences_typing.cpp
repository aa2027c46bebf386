// Typing 40 characters into the taste-profile page's "Freeform likes" on a full profile (every
// text list 30 values, 20 favourite people, 20 liked examples with their titles and posters),
// against the same typing into a bare TextArea of the same width in the same run: main-thread
// CPU time per keystroke, from the key's press to the end of everything it set off on the main
// thread (the field, the model's edit on the main executor, the adapter's fields and lists, the
// page's bindings, layout and the frame). The autosave waits on a manual clock that does not
// move, as it waits while the user types. Between bursts the note is emptied again, untimed.
// Two figures: all the main thread does here, and the same without the frame's scene-graph
// sync and rendering, which a desktop with OpenGL runs on the render thread.

#include "desktop/app/QuickEngineSafety.h"
#include "ratio_reporter.h"
#include "typing_bench.h"

#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/logging/NoopLogger.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "client/domain/repositories/RecommendationsRepository.h"
#include "client/presentation/recommendations/RecommendationPreferencesViewModel.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "desktop/screens/PreferencesPageRoute.h"
#include "desktop/screens/PreferencesScreen.h"
#include "network/coding/JSONCoder.h"

#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <benchmark/benchmark.h>

#include <boost/uuid/name_generator_sha1.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;
using namespace BenchSupport;
using Architecture::Task;

// Typed in full in each burst, then compared with both the field's text and the model's draft
// after the last burst.
const std::string typed = "the quick brown fox jumps over a lazy do";
// The literal is written again because the length of this std::string is not a compile-time
// constant. sizeof counts the closing zero too, hence the minus one. A change of the typed text
// has to be made in both places, or the check covers another text.
static_assert(sizeof("the quick brown fox jumps over a lazy do") - 1 == 40);
constexpr int listSize = 30;
constexpr int peopleCount = 20;
constexpr int exampleCount = 20;

// Makes the exception and leaves the throwing to the caller. The stubs that throw it contain no
// co_return, so they are ordinary functions and not coroutines: the exception leaves the call
// itself, before there is a Task to await.
std::logic_error notAsked() { return std::logic_error("not asked by the taste-profile page"); }

// A name-based UUID: the same index gives the same id on each call and in each run, so a profile
// built again names the same examples.
boost::uuids::uuid exampleID(int index)
{
    return boost::uuids::name_generator_sha1(boost::uuids::ns::oid())("example " + std::to_string(index));
}

// The stem keeps the lists apart and the index keeps the values within a list distinct: "Topic"
// gives "Topic 0" to "Topic 29".
std::vector<std::string> values(const std::string& stem)
{
    std::vector<std::string> made;
    for (int index = 0; index < listSize; ++index) {
        made.push_back(stem + " " + std::to_string(index));
    }
    return made;
}

// Builds a new payload on each call from fixed text and numbers, so two fetches give equal
// profiles and runs can be compared.
RecommendationPreferencesPayload fullProfile()
{
    std::vector<RecommendationPersonPreference> people;
    for (int index = 0; index < peopleCount; ++index) {
        // Ids run from 1000 to 1019. Odd indexes get "Director" and even ones an empty string, so
        // person 1 has the word, person 2 does not, and each case occurs ten times.
        people.emplace_back(1000 + index, "Person " + std::to_string(index), index % 2 ? "Director" : "");
    }
    std::vector<RecommendationExampleReference> examples;
    for (int index = 0; index < exampleCount; ++index) {
        examples.emplace_back(RecommendationMediaType::movie, exampleID(index));
    }
    std::vector<std::int64_t> decades;
    for (int index = 0; index < listSize; ++index) {
        // Thirty steps of ten years: index 0 gives 1700 and index 29 gives 1990, which stays below
        // the current year of 2025 handed to the screen.
        decades.push_back(1700 + 10 * index);
    }
    // The arguments go by position, and many neighbours have the same type, so two swapped lists
    // would still compile.
    return RecommendationPreferencesPayload(
        values("Genre"), values("Avoided genre"), values("Topic"), values("Avoided topic"), people, {},
        values("l"), values("x"), decades, {RecommendationMovieRuntimeBucket::minutes90To120},
        {RecommendationShowLengthPreference::ongoing}, false, values("Mood"), "", "", examples, {});
}

/// The full profile, stored as sent.
class BenchRecommendations final : public RecommendationsRepository {
public:
    Task<RecommendationPreferencesPayload> fetchPreferences() override { co_return fullProfile(); }
    Task<RecommendationPreferencesPayload> savePreferences(RecommendationPreferencesPayload preferences) override
    {
        // Echoes the argument and keeps nothing: a later fetchPreferences would again give
        // fullProfile(), without the edits.
        co_return preferences;
    }
    Task<void> clearPreferences() override { co_return; }
    Task<MovieRecommendationResponse> fetchRecommendedMovies(std::optional<std::int64_t>, std::optional<std::string>, bool,
                                                             bool) override
    {
        throw notAsked();
    }
    Task<ShowRecommendationResponse> fetchRecommendedShows(std::optional<std::int64_t>, std::optional<std::string>, bool,
                                                           bool) override
    {
        throw notAsked();
    }
    Task<RecommendationQueryResponse> queryRecommendations(RecommendationQueryRequest) override { throw notAsked(); }
    Task<RecommendationFeedbackResponse> sendMovieFeedback(boost::uuids::uuid, RecommendationFeedbackValue) override
    {
        throw notAsked();
    }
    Task<RecommendationFeedbackResponse> sendShowFeedback(boost::uuids::uuid, RecommendationFeedbackValue) override
    {
        throw notAsked();
    }
};

/// Each example's details: a title and a movie-database poster.
class BenchCatalog final : public CatalogRepository {
public:
    // Makes the movie from the id alone by decoding a small JSON text, so the twenty examples need
    // no table and get titles and poster paths of their own.
    Task<Movie> fetchMovie(boost::uuids::uuid id, Locale) override
    {
        std::string text = boost::uuids::to_string(id);
        // to_string writes the hex digits in lower case and the JSON carries them in upper case.
        // The lambda takes unsigned char because std::toupper is undefined for negative values
        // other than EOF.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // An id starting with 1A2B3C4D gives the title "Example 1A2B3C4D" and the poster path
        // "/1A2B3C4D.jpg". A UUID's text holds only hex digits and hyphens, so it can be put
        // between the quotes without escaping.
        co_return decoder_.decode<Movie>(R"({"id":")" + text + R"(","title":"Example )" + text.substr(0, 8) +
                                         R"(","year":2001,"hlsRoot":"r","videoVariants":[],"audioTracks":[],)"
                                         R"("subtitles":[],"tmdb":{"core":{"tmdbID":7,"posterPath":"/)" +
                                         text.substr(0, 8) + R"(.jpg"},"locales":[],"images":[],"videos":[],"credits":[],"altTitles":[],)"
                                         R"("releases":[],"keywords":[],"related":[]}})");
    }
    // Answers with an empty response where the methods below throw, so a search set off by the
    // page does not end in an exception.
    Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale, std::vector<SearchMediaType>) override
    {
        co_return SearchResponse{};
    }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw notAsked(); }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale, MovieLibrarySort) override { throw notAsked(); }
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override { throw notAsked(); }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { throw notAsked(); }
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        throw notAsked();
    }
    Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override { throw notAsked(); }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override { throw notAsked(); }
    Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { throw notAsked(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw notAsked(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale, ShowLibrarySort) override { throw notAsked(); }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override { throw notAsked(); }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>, Locale) override
    {
        throw notAsked();
    }
    Task<Show> fetchShow(boost::uuids::uuid, Locale) override { throw notAsked(); }
    Task<LibraryStatus> fetchLibraryStatus() override { throw notAsked(); }

private:
    // One decoder serves each fetchMovie call of this catalog. With the default key strategy, the
    // JSON above must spell its keys the way Movie expects them.
    VantrelNetwork::JSONDecoder decoder_ = VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
};


// Owns the page under test from the clock up to the window. The members are declared in the order
// they depend on each other, so if the constructor throws, they are released in reverse: the view
// before the screen, the screen before the model.
struct PreferencesPage {
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    // Kept as a member because it serves twice: the model is made in its scope, and the screen
    // gets it through its inputs.
    Architecture::DependencyContext context;
    std::shared_ptr<RecommendationPreferencesViewModel> model;
    std::unique_ptr<Desktop::PreferencesScreen> screen;
    std::unique_ptr<QQuickView> view;
    // Belongs to the view's item tree, so it must not be used once the view is gone.
    QQuickItem* notes = nullptr;

    // Returns only when the page is loaded, drawn once and has the focus in the note, so that the
    // first burst does not pay for loading. It throws if the note is not found or the examples
    // stay incomplete.
    PreferencesPage()
    {
        auto logger = std::make_shared<Architecture::NoopLogger>();
        auto catalog = std::make_shared<BenchCatalog>();
        // The search, movies and shows use cases share one catalog, and the clock put in here is
        // the one the struct holds.
        context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setRecommendationsUseCase(values, RecommendationsUseCase(std::make_shared<BenchRecommendations>(), logger));
            setSearchUseCase(values, SearchUseCase(catalog, logger));
            setMoviesUseCase(values, MoviesUseCase(catalog, logger));
            setShowsUseCase(values, ShowsUseCase(catalog, logger));
            values.set<Architecture::LoggerKey>(logger);
            values.set<Architecture::ClockKey>(clock);
        });
        // The model's constructor receives no use cases, logger or clock as arguments; making it
        // inside the scope is what connects it with the overrides above.
        model = context.scope([] {
            return std::make_shared<RecommendationPreferencesViewModel>(
                std::chrono::duration_cast<Architecture::Duration>(std::chrono::milliseconds(800)), false,
                [] { return true; }, [](std::string_view) { return std::optional<std::string>(); });
        });
        Desktop::PreferencesScreen::Inputs inputs;
        // Each lookup finds nothing, so variables set on the machine do not change the page. The
        // fixed year below likewise keeps the run independent of the date.
        inputs.environment = [](std::string_view) { return std::optional<std::string>(); };
        inputs.currentYear = 2025;
        inputs.context = context;
        screen = std::make_unique<Desktop::PreferencesScreen>(model, Desktop::ModelOwnership::owned, std::move(inputs));
        // The page receives the screen as a plain pointer, so the screen has to outlive the view.
        view = showTypingView(Desktop::preferencesPageURL, {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        notes = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("mac.preferences.freeformLikes.text"));
        if (!notes) {
            throw std::runtime_error("the page has no \"Freeform likes\"");
        }
        // Loaded, and every example named and with its poster.
        Desktop::IdListModelBase* examples = screen->likedExampleBox()->examples();
        // Tests the load flag first, then the number of rows, then one role in each row; a single
        // empty value means the wait goes on. The role is given as an offset from itemIdRole, so
        // it depends on the order of the list's roles.
        const auto complete = [&] {
            if (!*model->hasLoadedPreferences || examples->count() != exampleCount) {
                return false;
            }
            for (int row = 0; row < exampleCount; ++row) {
                if (examples->index(row).data(Desktop::IdListModelBase::itemIdRole + 4).toString().isEmpty()) {
                    return false;
                }
            }
            return true;
        };
        // The limit counts rounds, not time: if an answer never comes, the loop ends and the check
        // below throws instead of the benchmark hanging.
        for (int round = 0; round < 10000 && !complete(); ++round) {
            QCoreApplication::processEvents();
        }
        if (!complete()) {
            throw std::runtime_error("the profile or its examples' posters did not arrive");
        }
        settleEvents();
        notes->forceActiveFocus();
        settleEvents();
        // Draws a whole frame before timing starts. DoNotOptimize keeps the otherwise unused image
        // from being dropped as dead code.
        benchmark::DoNotOptimize(view->grabWindow());
    }
    // Takes the page down from the top: the view holds a plain pointer to the screen, so it goes
    // first. Events are settled while the model is still held here, and once more after it is
    // released, so that work left by each step can run.
    ~PreferencesPage()
    {
        view.reset();
        screen.reset();
        settleEvents();
        model.reset();
        settleEvents();
    }
};

// One page serves all bursts of a run. Only the value handed to SetIterationTime counts, so
// building the page and emptying the note stay out of the figure.
void pageTyping(benchmark::State& state, Share share)
{
    PreferencesPage page;
    std::string expected;
    for (auto _ : state) {
        // Starts each burst from an empty note; settling lets the page react to that before the
        // first key is pressed.
        page.notes->setProperty("text", QString());
        settleEvents();
        page.notes->setProperty("cursorPosition", 0);
        expected.clear();
        state.SetIterationTime(typeBurst(*page.view, typed, share, [&](char character) {
            // Grows in step with the keys: after the third one it is "the", and the wait below
            // compares the model's draft with exactly that.
            expected += character;
            // The model has taken the keystroke, and its consequences have run.
            for (int round = 0; round < 1000 && page.model->draft->freeformLikes != expected; ++round) {
                // At most 1000 rounds, so a lost keystroke ends the wait and shows up in the
                // comparison after the bursts.
                QCoreApplication::processEvents();
            }
            settleEvents();
        }));
    }
    // Looks at the last burst, the one not emptied again. Both ends are compared because the field
    // can hold text that the model did not take. A mismatch marks the run as failed.
    if (page.model->draft->freeformLikes != typed || page.notes->property("text").toString().toStdString() != typed) {
        state.SkipWithError("the note or the model lost keystrokes");
    }
}

// The yardstick for pageTyping: the same text, the same typeBurst and the same share, but no model
// or screen behind the field.
void bareTextAreaTyping(benchmark::State& state, Share share)
{
    // The directory macro is joined to the file name by the preprocessor, so it must expand to a
    // string literal.
    std::unique_ptr<QQuickView> view =
        showTypingView(QUrl::fromLocalFile(QStringLiteral(VANTREL_BENCH_QML_DIR "/BareArea.qml")), {});
    QQuickItem* area = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("bare.area"));
    for (auto _ : state) {
        area->setProperty("text", QString());
        area->forceActiveFocus();
        settleEvents();
        // The callback ignores the character: with no model to wait for, settling the events is
        // enough.
        state.SetIterationTime(typeBurst(*view, typed, share, [](char) { settleEvents(); }));
    }
    if (area->property("text").toString().toStdString() != typed) {
        state.SkipWithError("the bare area lost keystrokes");
    }
}

// The names of these four functions are also the benchmark names that main pairs up, so a rename
// has to be made there too.
void BM_PreferencesNoteTyping(benchmark::State& state) { pageTyping(state, Share::all); }
void BM_BareTextAreaTyping(benchmark::State& state) { bareTextAreaTyping(state, Share::all); }
void BM_PreferencesNoteTypingWithoutSceneGraph(benchmark::State& state) { pageTyping(state, Share::withoutSceneGraph); }
void BM_BareTextAreaTypingWithoutSceneGraph(benchmark::State& state) { bareTextAreaTyping(state, Share::withoutSceneGraph); }
// Each iteration is one burst of 40 keystrokes.
BENCHMARK(BM_PreferencesNoteTyping)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);
// The count is the same for the page and the bare area: 40 bursts of 40 keys, 1600 keystrokes for
// each benchmark.
BENCHMARK(BM_BareTextAreaTyping)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK(BM_PreferencesNoteTypingWithoutSceneGraph)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK(BM_BareTextAreaTypingWithoutSceneGraph)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt Quick Controls takes its style before the first QML that imports it is loaded, so the
    // choice is made ahead of the benchmarks.
    Vantrel::Desktop::selectApplicationControlsStyle();
    QGuiApplication application(argc, argv);
    // Never deleted, so it is still there when the locals of main are destroyed; end() below
    // closes it explicitly.
    static Vantrel::Desktop::QtMainExecutor* const executor = new Vantrel::Desktop::QtMainExecutor;
    // Declared after the application and the executor, so it is destroyed before the application.
    Architecture::ScopedMainExecutor installed(*executor);
    // Each entry names a page benchmark and its bare counterpart as registered above. The result
    // is kept so that the cleanup can run before it becomes the exit code.
    const int result = BenchSupport::runWithRatios(
        argc, argv,
        {{"BM_PreferencesNoteTyping", "BM_BareTextAreaTyping", 2.0},
         {"BM_PreferencesNoteTypingWithoutSceneGraph", "BM_BareTextAreaTypingWithoutSceneGraph", 2.0}});
    // Gives events still queued a last turn before the executor is ended.
    QCoreApplication::processEvents();
    executor->end();
    return result;
}
