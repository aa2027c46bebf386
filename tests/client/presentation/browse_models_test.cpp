/*
 * Runs two rail tabs and two kinds of grid through loading, paging, refreshing and failing, with a
 * catalog whose requests wait until the test answers, fails or cancels them. Subject gives the
 * models one face, so SequenceRunner can play a script of events on any of them, settling the loop
 * after an event before it reads the next. Tests about finer timing send actions and answer calls
 * themselves, by their index in the catalog's list. The world is declared before its subjects and
 * these before their runner, because the runner's destructor still needs both to end what is under
 * way.
 */
#include "client/presentation/browse_test_support.h"

#include "architecture/runtime/Spawn.h"
#include "client/presentation/movies/MovieGenreViewModel.h"
#include "client/presentation/movies/MoviesViewModel.h"
#include "client/presentation/shows/ShowGenreViewModel.h"
#include "client/presentation/shows/ShowsViewModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::TaskHandle;
using Architecture::TelemetryActionOrigin;
using BrowseTesting::BrowseWorld;

/// One browse model seen through what the paging rules touch, so that one table of event
/// sequences runs every model.
class Subject {
public:
    virtual ~Subject() = default;
    virtual std::string name() const = 0;
    /// The first word of the model's page requests.
    virtual std::string listCall() const = 0;
    // Picks the expected column in the paging table, as rails and grids differ after a failed
    // page.
    virtual bool isRail() const = 0;
    virtual TaskHandle<void> load() = 0;
    virtual TaskHandle<void> appear() = 0;
    virtual TaskHandle<void> refresh() = 0;
    // Needed where a refresh must begin inside an observer's callback, before the loop gets
    // another turn.
    virtual TaskHandle<void> refreshAtOnce() = 0;
    /// The item at `index` came into view: a rail asks its trigger and sends the next-page
    /// action when granted; a grid sends its next-page action.
    virtual std::optional<TaskHandle<void>> scroll(std::int64_t index) = 0;
    virtual std::size_t itemCount() const = 0;
    virtual std::optional<std::string> error() const = 0;
    virtual bool isListLoading() const = 0;
    // Grids keep this default, since they ask for no library status.
    virtual bool isStatusLoading() const { return false; }
    /// Every loading flag the model shows, and how many requests one of its refreshes makes.
    virtual std::vector<const Architecture::Observable<bool>*> loadingFlags() const = 0;
    virtual std::size_t requestsPerRefresh() const = 0;
};

/// Actions go straight to `handleAction`, as the view lifecycle binding sends them, so that
/// they may overlap as they do in a window.
template <class Model>
TaskHandle<void> sendDirectly(BrowseWorld& world, const std::shared_ptr<Model>& model, typename Model::Action action)
{
    // The returned handle tells when the action has ended, not when its request has been answered:
    // an action that decides to do nothing ends without any request.
    return Architecture::spawn(model->processActionInCurrentPipeline(std::move(action), TelemetryActionOrigin::submitted),
                               &world.main.loop);
}

/// As `sendDirectly`, but the action runs at once, up to its first wait, inside the caller.
template <class Model>
TaskHandle<void> sendAtOnce(BrowseWorld& world, const std::shared_ptr<Model>& model, typename Model::Action action)
{
    // The first part of the action runs before this returns, so flags it changes can call
    // observers while the caller is still at this line.
    return Architecture::spawnImmediately(
        model->processActionInCurrentPipeline(std::move(action), TelemetryActionOrigin::submitted), &world.main.loop);
}

class MoviesSubject final : public Subject {
public:
    explicit MoviesSubject(BrowseWorld& world) : world_(world)
    {
        // The model is made inside the world's dependency scope, so its requests and log lines
        // reach the world's catalog and logger.
        world.dependencies().scope([&] { model = std::make_shared<MoviesViewModel>("en"); });
    }
    std::string name() const override { return "movies tab"; }
    std::string listCall() const override { return "latest"; }
    bool isRail() const override { return true; }
    TaskHandle<void> load() override { return sendDirectly(world_, model, MoviesAction::load()); }
    TaskHandle<void> appear() override { return sendDirectly(world_, model, MoviesAction::appear()); }
    TaskHandle<void> refresh() override { return sendDirectly(world_, model, MoviesAction::refresh()); }
    TaskHandle<void> refreshAtOnce() override { return sendAtOnce(world_, model, MoviesAction::refresh()); }
    std::optional<TaskHandle<void>> scroll(std::int64_t index) override
    {
        // Asking is not free of effect: a grant is given once for each page until that page's load
        // has ended. A granted index must therefore be followed by the action, or the page would
        // stay granted and never be asked for.
        if (!model->shouldLoadNextLatestReleasePage(index)) {
            return std::nullopt;
        }
        return sendDirectly(world_, model, MoviesAction::loadNextLatestReleasePage());
    }
    std::size_t itemCount() const override { return model->latestReleaseMovies()->size(); }
    bool isListLoading() const override { return *model->isLoadingLatestReleaseMovies(); }
    bool isStatusLoading() const override { return *model->isLoadingLibraryStatus(); }
    std::optional<std::string> error() const override { return *model->errorMessage; }
    std::vector<const Architecture::Observable<bool>*> loadingFlags() const override
    {
        // Pointers into the model, so they hold only while this subject keeps it alive.
        return {&model->isLoadingLatestReleaseMovies(), &model->isLoadingLibraryStatus()};
    }
    // One for the page and one for the library status. The status request comes only after the
    // page has ended, so the two never wait together.
    std::size_t requestsPerRefresh() const override { return 2; }

    // Public because some tests ask the model's own triggers and state directly.
    std::shared_ptr<MoviesViewModel> model;

private:
    BrowseWorld& world_;
};

// The counterpart of MoviesSubject for the shows tab. Its refresh sends the page and the status
// request together, so both can wait at once and be answered in either order.
class ShowsSubject final : public Subject {
public:
    explicit ShowsSubject(BrowseWorld& world) : world_(world)
    {
        world.dependencies().scope([&] { model = std::make_shared<ShowsViewModel>("en"); });
    }
    std::string name() const override { return "shows tab"; }
    std::string listCall() const override { return "recentShows"; }
    bool isRail() const override { return true; }
    TaskHandle<void> load() override { return sendDirectly(world_, model, ShowsAction::load()); }
    TaskHandle<void> appear() override { return sendDirectly(world_, model, ShowsAction::appear()); }
    TaskHandle<void> refresh() override { return sendDirectly(world_, model, ShowsAction::refresh()); }
    TaskHandle<void> refreshAtOnce() override { return sendAtOnce(world_, model, ShowsAction::refresh()); }
    std::optional<TaskHandle<void>> scroll(std::int64_t index) override
    {
        // As with movies, a granted index uses up the grant, so the action has to follow.
        if (!model->shouldLoadNextRecentPage(index)) {
            return std::nullopt;
        }
        return sendDirectly(world_, model, ShowsAction::loadNextRecentPage());
    }
    std::size_t itemCount() const override { return model->recentShows()->size(); }
    bool isListLoading() const override { return *model->isLoadingRecentShows(); }
    bool isStatusLoading() const override { return *model->isLoadingLibraryStatus(); }
    std::optional<std::string> error() const override { return *model->errorMessage; }
    std::vector<const Architecture::Observable<bool>*> loadingFlags() const override
    {
        return {&model->isLoadingRecentShows(), &model->isLoadingLibraryStatus()};
    }
    // The page and the library status, asked for at the same time.
    std::size_t requestsPerRefresh() const override { return 2; }

    std::shared_ptr<ShowsViewModel> model;

private:
    BrowseWorld& world_;
};

// One template serves both genre models because they take the same GenreGridAction. The name and
// the first word of the requests are passed in, since a grid may show a genre or a library list
// and these ask the catalog differently.
template <class Model>
class GridSubject final : public Subject {
public:
    GridSubject(BrowseWorld& world, std::string name, std::string listCall, std::function<std::shared_ptr<Model>()> make)
        : world_(world), name_(std::move(name)), listCall_(std::move(listCall))
    {
        // A factory is taken and not a finished model, because the model must be constructed
        // inside this scope.
        world.dependencies().scope([&] { model = make(); });
    }
    std::string name() const override { return name_; }
    std::string listCall() const override { return listCall_; }
    bool isRail() const override { return false; }
    TaskHandle<void> load() override { return sendDirectly(world_, model, GenreGridAction::load()); }
    TaskHandle<void> appear() override { return sendDirectly(world_, model, GenreGridAction::appear()); }
    TaskHandle<void> refresh() override { return sendDirectly(world_, model, GenreGridAction::refresh()); }
    TaskHandle<void> refreshAtOnce() override { return sendAtOnce(world_, model, GenreGridAction::refresh()); }
    std::optional<TaskHandle<void>> scroll(std::int64_t index) override
    {
        // A grid has no trigger to ask: the action is sent for any index and the model decides.
        // The handle is therefore present even when no request follows, and the runner sees the
        // event through by the action's end.
        return sendDirectly(world_, model, GenreGridAction::loadNextPageIfNeeded(index));
    }
    std::size_t itemCount() const override { return model->items()->size(); }
    // First page and later pages have separate flags here; the runner only needs to know whether
    // either is loading.
    bool isListLoading() const override { return *model->isLoadingFirstPage() || *model->isLoadingMore(); }
    std::optional<std::string> error() const override { return *model->errorMessage; }
    std::vector<const Architecture::Observable<bool>*> loadingFlags() const override
    {
        return {&model->isLoadingFirstPage(), &model->isLoadingMore()};
    }
    // A grid's refresh asks for its first page and nothing else.
    std::size_t requestsPerRefresh() const override { return 1; }

    std::shared_ptr<Model> model;

private:
    BrowseWorld& world_;
    std::string name_;
    std::string listCall_;
};

// Gives factories and not subjects, so that each case can build its subject in a world of its own,
// with no calls or log lines left from the case before.
std::vector<std::function<std::unique_ptr<Subject>(BrowseWorld&)>> everyModel()
{
    return {
        [](BrowseWorld& world) { return std::make_unique<MoviesSubject>(world); },
        [](BrowseWorld& world) { return std::make_unique<ShowsSubject>(world); },
        [](BrowseWorld& world) {
            // The two grids differ on purpose in their source: this one lists a genre by name, the
            // next one a library list, so both ways of building a grid go through the paging
            // table.
            return std::make_unique<GridSubject<MovieGenreViewModel>>(
                world, "movie genre grid", "movieGenre", [] { return std::make_shared<MovieGenreViewModel>("Drama", "en"); });
        },
        [](BrowseWorld& world) {
            return std::make_unique<GridSubject<ShowGenreViewModel>>(world, "show library grid", "showLibrary", [] {
                return std::make_shared<ShowGenreViewModel>(ShowGenreLibraryList::top, "en");
            });
        },
    };
}

/// Runs a sequence of events over one model. Events: "load", "appear", "refresh" (sent while
/// whatever runs keeps running), "join" (a refresh expected to join the one running, which
/// gives no sign of its own), "scroll <index>", "page <items> <pageCount>", "fail" and "cancel"
/// (answer the oldest waiting page request). Library-status requests are answered as they
/// come. After each event the loop runs until what the event started has visibly moved on.
class SequenceRunner {
public:
    // Both are kept by reference and used again in the destructor, so they must outlive the
    // runner.
    SequenceRunner(BrowseWorld& world, Subject& subject) : world_(world), subject_(subject) {}
    ~SequenceRunner() { drain(); }

    /// Cancels every request still waiting and runs until every action has ended: nothing may
    /// still be on its way when the world goes.
    void drain()
    {
        // Looks again after each cancel because an ended request can lead to another: once the
        // movies page has ended, its refresh asks for the status, and that request has to be
        // cancelled as well.
        while (const std::optional<std::size_t> call = world_.catalog->oldestWaiting()) {
            world_.catalog->cancel(*call);
            world_.main.loop.runUntilIdle();
        }
        // An action may need further loop turns after its last request is gone, so both the
        // handles and the loop's queue are waited for.
        world_.until([&] { return finishedCount() == handles_.size() && world_.main.loop.pendingCount() == 0; });
        world_.main.loop.runUntilIdle();
    }

    void run(const std::string& script)
    {
        std::istringstream events(script);
        std::string event;
        while (events >> event) {
            // Taken before the event is sent, since settle recognises progress by comparing with
            // these two counts.
            const std::size_t callsBefore = world_.catalog->calls.size();
            const std::size_t finishedBefore = finishedCount();
            if (event == "load") {
                handles_.push_back(subject_.load());
            } else if (event == "appear") {
                handles_.push_back(subject_.appear());
            } else if (event == "refresh" || event == "join") {
                handles_.push_back(subject_.refresh());
                if (event == "join") {
                    // Joining shows nothing until the running refresh ends: give it a moment.
                    world_.main.loop.runUntil([] { return false; }, std::chrono::milliseconds(50));
                    // Skips settle, which would wait for a sign that a joined refresh does not
                    // give.
                    continue;
                }
            } else if (event == "scroll") {
                std::int64_t index = 0;
                events >> index;
                std::optional<TaskHandle<void>> handle = subject_.scroll(index);
                // The rail refused, so no action was sent and there is nothing to settle.
                if (!handle) {
                    continue;
                }
                handles_.push_back(std::move(*handle));
            } else {
                // Asks for the model's page requests only; status requests are left to settle.
                // With page 2 dropped but unanswered and a refresh sent after it, the oldest is
                // still page 2, which is what the scripts for dropped pages rely on.
                const std::optional<std::size_t> call = world_.catalog->oldestWaiting(subject_.listCall());
                // A fatal failure leaves run only. The test that called it goes on to its own
                // checks.
                ASSERT_TRUE(call) << subject_.name() << ": no page request waits for \"" << event << '"';
                if (event == "page") {
                    std::size_t items = 0;
                    std::int64_t pageCount = 0;
                    events >> items >> pageCount;
                    // "page 20 3" answers with 20 items and says that there are 3 pages in all.
                    world_.catalog->answer(*call, items, pageCount);
                } else if (event == "fail") {
                    world_.catalog->fail(*call);
                } else {
                    // A misspelt event ends up here while a page request waits, and at the check
                    // above when none does.
                    ASSERT_EQ(event, "cancel");
                    world_.catalog->cancel(*call);
                }
            }
            settle(callsBefore, finishedBefore);
        }
    }

    std::vector<std::string> pagesRequested() const
    {
        std::vector<std::string> pages;
        for (const auto& call : world_.catalog->calls) {
            // Compares the start of the request text, so "latest page=2 per=20 locale=en" gives
            // "p2" for the movies tab and a status request gives nothing. Failed and cancelled
            // requests stay in the list, so a page asked for twice appears twice.
            if (call.text.rfind(subject_.listCall(), 0) == 0) {
                pages.push_back("p" + std::to_string(call.page));
            }
        }
        return pages;
    }

private:
    /// Until what the event started has moved on (an action ended, a request arrived, or the
    /// answered load is over) and nothing is on its way (every action has ended, or one waits for
    /// an answer). Library-status requests are answered on the way.
    void settle(std::size_t callsBefore, std::size_t finishedBefore, bool answeredStatus = false)
    {
        for (;;) {
            ASSERT_TRUE(world_.until([&] {
                // Take "load page 20 3" on the movies tab. After "load" the call count goes from 0
                // to 1 and the page waits, so settle returns. After "page" the status request
                // arrives as call 2; it is answered below, and the next round ends when the load's
                // handle has finished.
                const bool movedOn = finishedCount() > finishedBefore || world_.catalog->calls.size() > callsBefore ||
                                     !(answeredStatus ? subject_.isStatusLoading() : subject_.isListLoading());
                // Without this, a new request or a cleared flag would count as settled while the
                // action behind it still had work to do.
                const bool still = finishedCount() == handles_.size() || world_.catalog->waitingCount() > 0;
                // An empty queue is required as well, because a queued step could still send a
                // request.
                return world_.main.loop.pendingCount() == 0 && movedOn && still;
            })) << subject_.name() << ": nothing moved";
            world_.main.loop.runUntilIdle();
            const std::optional<std::size_t> status = world_.catalog->oldestWaiting("status");
            if (!status) {
                return;
            }
            // The counts are taken anew so that the next round waits for what the status answer
            // brings. The earlier progress would otherwise satisfy it at once.
            callsBefore = world_.catalog->calls.size();
            finishedBefore = finishedCount();
            // From here on the status flag shows progress and not the list's. On the shows tab the
            // page may still be waiting with its flag set, and the answered status alone has to be
            // enough.
            answeredStatus = true;
            world_.catalog->answer(*status, 0, 0);
        }
    }

    std::size_t finishedCount() const
    {
        std::size_t count = 0;
        for (const auto& handle : handles_) {
            // Handles are never removed, so a finished action stays counted and settle can compare
            // this number with the size of the list.
            count += handle.isFinished() ? 1 : 0;
        }
        return count;
    }

    BrowseWorld& world_;
    Subject& subject_;
    // Holds the actions this runner sent. One that a test sends itself is not waited for here, so
    // the test has to do that.
    std::vector<TaskHandle<void>> handles_;
};

// One script with the outcome for each family of models. The rail and grid columns differ in a
// single row: after a failed page 2 a rail asks for it again at the next scroll, while a grid
// stops.
struct PagingCase {
    const char* what;
    const char* events;
    std::vector<std::string> railPages;
    std::vector<std::string> gridPages;
    std::size_t railItems;
    std::size_t gridItems;
    std::optional<std::string> railError;
    std::optional<std::string> gridError;
};

TEST(BrowsePaging, EveryModelFollowsItsPagingRules)
{
    // The first row, traced: with 20 items the last four qualify, so index 15 does nothing, 16
    // asks for page 2 and 17 finds it already asked for. With 40 items index 36 is the first to
    // qualify and brings page 3. Its 5 items make 45, and index 44 asks for nothing because page 3
    // of 3 is in.
    const std::vector<PagingCase> cases{
        {"pages are appended while pageCount allows; the last page ends paging",
         "load page 20 3 scroll 15 scroll 16 scroll 17 page 20 3 scroll 36 page 5 3 scroll 44",
         {"p1", "p2", "p3"}, {"p1", "p2", "p3"}, 45, 45, std::nullopt, std::nullopt},
        {"a pageCount of 1 after page 1 ends paging", "load page 20 1 scroll 19", {"p1"}, {"p1"}, 20, 20,
         std::nullopt, std::nullopt},
        {"a pageCount of 0 after page 1 ends paging", "load page 20 0 scroll 19", {"p1"}, {"p1"}, 20, 20,
         std::nullopt, std::nullopt},
        {"one page request at a time", "load page 20 3 scroll 16 scroll 18 scroll 19", {"p1", "p2"}, {"p1", "p2"}, 20,
         20, std::nullopt, std::nullopt},
        {"a failed page 2 keeps page 1 and shows its description; rails ask again, grids stop",
         "load page 20 3 scroll 16 fail scroll 19", {"p1", "p2", "p2"}, {"p1", "p2"}, 20, 20, "offline", "offline"},
        {"a refresh after a failure clears it and pages again from page 1",
         "load page 20 3 scroll 16 fail refresh page 20 3 scroll 16 page 20 3", {"p1", "p2", "p1", "p2"},
         {"p1", "p2", "p1", "p2"}, 40, 40, std::nullopt, std::nullopt},
        {"a forced refresh during page 2 drops it silently and reloads page 1 right after",
         "load page 20 3 scroll 16 refresh fail page 7 3", {"p1", "p2", "p1"}, {"p1", "p2", "p1"}, 7, 7, std::nullopt,
         std::nullopt},
        {"a dropped page 2 that succeeds changes nothing", "load page 20 3 scroll 16 refresh page 20 3 page 7 3",
         {"p1", "p2", "p1"}, {"p1", "p2", "p1"}, 7, 7, std::nullopt, std::nullopt},
        {"a refresh joining a running refresh sends nothing", "load join page 20 3", {"p1"}, {"p1"}, 20, 20,
         std::nullopt, std::nullopt},
        {"a cancelled page shows nothing and paging goes on", "load page 20 3 scroll 16 cancel scroll 17",
         {"p1", "p2", "p2"}, {"p1", "p2", "p2"}, 20, 20, std::nullopt, std::nullopt},
        {"an empty first page is applied", "load page 0 1 scroll 0", {"p1"}, {"p1"}, 0, 0, std::nullopt, std::nullopt},
    };
    for (const PagingCase& row : cases) {
        for (const auto& make : everyModel()) {
            BrowseWorld world;
            std::unique_ptr<Subject> subject = make(world);
            SCOPED_TRACE(subject->name() + ": " + row.what);
            // Declared last so that its destructor runs first. Some rows end with a request still
            // waiting, such as page 2 in the row about one request at a time, and that must be
            // over before the subject and the world go.
            SequenceRunner runner(world, *subject);
            runner.run(row.events);
            // The checks run before the runner cancels what is left, so they see the state exactly
            // as the script left it.
            EXPECT_EQ(runner.pagesRequested(), subject->isRail() ? row.railPages : row.gridPages);
            EXPECT_EQ(subject->itemCount(), subject->isRail() ? row.railItems : row.gridItems);
            EXPECT_EQ(subject->error(), subject->isRail() ? row.railError : row.gridError);
        }
    }
}

TEST(BrowsePaging, RailTriggersGrantEachPageOnceUntilItsLoadEnds)
{
    BrowseWorld world;
    MoviesSubject movies(world);
    ShowsSubject shows(world);
    // Both runners share one world and so one list of calls. Each answers the page requests of its
    // own model, and a script runs to its end before the other begins.
    SequenceRunner moviesRunner(world, movies);
    SequenceRunner showsRunner(world, shows);
    // Nothing while the rail is empty.
    EXPECT_FALSE(movies.model->shouldLoadNextLatestReleasePage(0));
    EXPECT_FALSE(shows.model->shouldLoadNextRecentPage(0));
    // 20 and 10 items, so the first qualifying index is 16 for movies and 6 for shows.
    moviesRunner.run("load page 20 3");
    showsRunner.run("load page 10 3");

    // Movies: 20 a page, the last four items qualify; shows: 10 a page.
    EXPECT_FALSE(movies.model->shouldLoadNextLatestReleasePage(15));
    EXPECT_TRUE(movies.model->shouldLoadNextLatestReleasePage(16));
    EXPECT_FALSE(movies.model->shouldLoadNextLatestReleasePage(19)); // granted already
    EXPECT_FALSE(shows.model->shouldLoadNextRecentPage(5));
    EXPECT_TRUE(shows.model->shouldLoadNextRecentPage(6));
    EXPECT_FALSE(shows.model->shouldLoadNextRecentPage(9));

    // While the page loads nothing is granted; once it has failed, the same page is due again.
    auto loading = sendDirectly(world, movies.model, MoviesAction::loadNextLatestReleasePage());
    ASSERT_TRUE(world.settleWith(1));
    EXPECT_FALSE(movies.model->shouldLoadNextLatestReleasePage(19));
    world.catalog->fail(*world.catalog->oldestWaiting("latest"));
    ASSERT_TRUE(world.until([&] { return loading.isFinished(); }));
    // Page 1 has been applied and page 2 has failed, so this is still the page to ask for next. A
    // failure must not move on to page 3.
    EXPECT_EQ(movies.model->latestReleaseCurrentPage(), 2);
    EXPECT_TRUE(movies.model->latestReleaseHasMorePages());
    EXPECT_TRUE(movies.model->shouldLoadNextLatestReleasePage(19));
}

TEST(BrowsePaging, RequestsCarryPageSizeLocaleEpisodesAndSort)
{
    BrowseWorld world;
    MoviesSubject movies(world);
    ShowsSubject shows(world);
    GridSubject<MovieGenreViewModel> top(world, "top", "movieLibrary",
                                         [] { return std::make_shared<MovieGenreViewModel>(MovieGenreLibraryList::top, "de"); });
    // No locale and a page size of 30 in place of the 20 that the other grids send; the request
    // text shows the missing locale as "-".
    GridSubject<MovieGenreViewModel> all(world, "all", "movieLibrary", [] {
        return std::make_shared<MovieGenreViewModel>(MovieGenreLibraryList::allAlphabetical, std::nullopt, 30);
    });
    GridSubject<ShowGenreViewModel> binge(world, "binge", "showLibrary", [] {
        return std::make_shared<ShowGenreViewModel>(ShowGenreLibraryList::mostBingeWatched, "fr");
    });
    GridSubject<ShowGenreViewModel> sciFi(world, "sci-fi", "showGenre",
                                          [] { return std::make_shared<ShowGenreViewModel>("Sci-Fi & Fantasy", "fr"); });
    for (Subject* subject : std::initializer_list<Subject*>{&movies, &shows, &top, &all, &binge, &sciFi}) {
        // Each runner is a temporary that drains at the end of this statement, so one model's
        // requests are over before the next model starts. The expected list depends on that order.
        // One item on one page leaves nothing more to load.
        SequenceRunner(world, *subject).run("load page 1 1");
    }
    const std::vector<std::string> expected{
        "latest page=1 per=20 locale=en",
        "status",
        "recentShows page=1 per=10 locale=en episodes=3",
        "status",
        "movieLibrary top page=1 per=20 locale=de",
        "movieLibrary all page=1 per=30 locale=-",
        "showLibrary most-binge-watched page=1 per=20 locale=fr",
        "showGenre Sci-Fi & Fantasy page=1 per=20 locale=fr",
    };
    EXPECT_EQ(world.catalog->texts(), expected);
}

TEST(MoviesTab, RefreshesReleasesThenStatusAndAppearsOnlyWhileEmpty)
{
    BrowseWorld world;
    MoviesSubject movies(world);
    auto load = movies.load();
    ASSERT_TRUE(world.settleWith(1));
    // The counts are asked for only once the first page has ended.
    EXPECT_EQ(world.catalog->texts(), (std::vector<std::string>{"latest page=1 per=20 locale=en"}));
    // Call 0 is the page; it gets no items and a pageCount of 1. The rail stays empty, which the
    // second half of the test needs.
    world.catalog->answer(0, 0, 1);
    ASSERT_TRUE(world.settleWith(1));
    EXPECT_EQ(world.catalog->calls[1].text, "status");
    world.catalog->fail(1, "status down");
    ASSERT_TRUE(world.until([&] { return load.isFinished(); }));
    // A failed count is logged, never shown.
    EXPECT_EQ(*movies.model->errorMessage, std::nullopt);
    EXPECT_EQ(*movies.model->libraryStatus(), std::nullopt);
    EXPECT_EQ(world.logger->lines(), (std::vector<std::string>{"ERROR Failed loading library status: status down"}));

    // Both still empty: appear refreshes; once the counts are in, it does not.
    auto appear = movies.appear();
    ASSERT_TRUE(world.settleWith(1));
    world.catalog->answer(2, 0, 1);
    ASSERT_TRUE(world.settleWith(1));
    world.catalog->answer(3, 0, 0);
    ASSERT_TRUE(world.until([&] { return appear.isFinished(); }));
    EXPECT_EQ(*movies.model->libraryStatus(), BrowseTesting::libraryStatusOf(3));
    auto again = movies.appear();
    ASSERT_TRUE(world.until([&] { return again.isFinished(); }));
    // The rail is still empty, yet nothing new is sent: for movies, either part being filled is
    // enough to keep appear from refreshing.
    EXPECT_EQ(world.catalog->calls.size(), 4u);
}

TEST(ShowsTab, RefreshesRecentShowsAndStatusTogetherAndAppearsUntilBothLoaded)
{
    BrowseWorld world;
    ShowsSubject shows(world);
    auto load = shows.load();
    ASSERT_TRUE(world.settleWith(2));
    // Both requested before either answers.
    EXPECT_EQ(world.catalog->texts(),
              (std::vector<std::string>{"recentShows page=1 per=10 locale=en episodes=3", "status"}));
    // The status, call 1, is ended before the page to show that the failure of one half neither
    // ends the refresh nor stops the other half.
    world.catalog->fail(1, "status down");
    ASSERT_TRUE(world.settleWith(1));
    EXPECT_FALSE(load.isFinished()); // the refresh waits for its page too
    world.catalog->answer(0, 0, 1);  // an empty page counts as loaded
    ASSERT_TRUE(world.until([&] { return load.isFinished(); }));
    EXPECT_TRUE(shows.model->hasCompletedRecentShowsLoad());
    // Only an answer completes a load. The empty page counts as one, the failed status does not,
    // and this flag is what lets the next appear refresh.
    EXPECT_FALSE(shows.model->hasCompletedLibraryStatusLoad());
    EXPECT_EQ(*shows.model->errorMessage, std::nullopt);

    // The failed count makes the next appear refresh both again.
    auto appear = shows.appear();
    ASSERT_TRUE(world.settleWith(2));
    world.catalog->answer(2, 0, 1);
    world.catalog->answer(3, 0, 0);
    ASSERT_TRUE(world.until([&] { return appear.isFinished(); }));
    EXPECT_TRUE(shows.model->hasCompletedLibraryStatusLoad());
    auto again = shows.appear();
    ASSERT_TRUE(world.until([&] { return again.isFinished(); }));
    // Two refreshes of two requests each; the third appear added none, although the rail has no
    // items.
    EXPECT_EQ(world.catalog->calls.size(), 4u);
    // `load` always refreshes.
    auto reload = shows.load();
    ASSERT_TRUE(world.settleWith(2));
    world.catalog->answer(4, 0, 1);
    world.catalog->answer(5, 0, 0);
    ASSERT_TRUE(world.until([&] { return reload.isFinished(); }));
}

TEST(BrowseRefresh, ARefreshAskedOnceARunHasAppliedItsAnswersLoadsAgain)
{
    // The refresh is asked as the run shows its last answer (its loading flags all turning
    // false), before the run's end has travelled back through the flight, which still holds it.
    for (const auto& make : everyModel()) {
        BrowseWorld world;
        const std::unique_ptr<Subject> subject = make(world);
        SCOPED_TRACE(subject->name());
        // Arms the observers only once the refresh's last answer is about to be given. On the
        // movies tab the flags could otherwise all be false between the page and the status
        // request, and the second refresh would start too early.
        bool lastAnswerGiven = false;
        std::optional<TaskHandle<void>> second;
        // Declared after the variables that the callbacks refer to, so the subscriptions are
        // destroyed before them.
        std::vector<Architecture::Subscription> watches;
        for (const Architecture::Observable<bool>* flag : subject->loadingFlags()) {
            watches.push_back(flag->observe([&](const bool&) {
                // Holds once, when the last of the flags turns false. Starting the refresh may
                // raise a flag and call this observer again before `second` is set; the flags then
                // are no longer all false, so it does not start another.
                if (lastAnswerGiven && !second && !subject->isListLoading() && !subject->isStatusLoading()) {
                    // Started at once and not through the loop: by the loop's next turn the first
                    // run might have left the flight, and the moment to be tested would be gone.
                    second = subject->refreshAtOnce();
                }
            }));
        }
        // Answers one refresh's requests as they come.
        const auto answerRefresh = [&](bool armLast) {
            for (std::size_t answered = 1; answered <= subject->requestsPerRefresh(); ++answered) {
                // Waits before each answer because the movies tab sends its second request only
                // after the first has been answered.
                ASSERT_TRUE(world.until([&] { return world.catalog->waitingCount() > 0; }));
                // For a tab this turns true at the second answer, for a grid at its only one.
                lastAnswerGiven = armLast && answered == subject->requestsPerRefresh();
                world.catalog->answer(*world.catalog->oldestWaiting(), 20, 3);
            }
        };
        TaskHandle<void> first = subject->load();
        answerRefresh(true);
        ASSERT_TRUE(world.until([&] { return second.has_value(); }));
        lastAnswerGiven = false;
        // Accepts either outcome: a new request, or both actions ended without one. The wrong
        // outcome then fails with its own message below and not as a wait that ran out.
        ASSERT_TRUE(world.until([&] {
            return world.catalog->waitingCount() > 0 || (first.isFinished() && second->isFinished());
        }));
        if (world.catalog->waitingCount() == 0) {
            ADD_FAILURE() << "the second refresh joined the ended run and sent nothing";
            continue;
        }
        answerRefresh(false);
        ASSERT_TRUE(world.until([&] { return first.isFinished() && second->isFinished(); }));
        world.main.loop.runUntilIdle();
        // Four calls for a tab and two for a grid: the second refresh asks for everything again
        // and nothing more.
        EXPECT_EQ(world.catalog->calls.size(), 2 * subject->requestsPerRefresh());
        EXPECT_EQ(world.catalog->waitingCount(), 0u);
        // 20 and not 40, because a refresh replaces the items and does not append to them.
        EXPECT_EQ(subject->itemCount(), 20u);
    }
}

TEST(BrowseRefresh, AGridAsksForItsNextPageAsSoonAsItsFirstPageIsShown)
{
    // The next-page action is sent as the first page is shown and runs once the refresh has
    // returned, before the run's end has travelled back through the flight, which still holds it.
    for (const auto& make : everyModel()) {
        BrowseWorld world;
        const std::unique_ptr<Subject> subject = make(world);
        // Left out because a rail asks its trigger before it sends the next-page action; this test
        // is about the grid's action, which is sent without asking.
        if (subject->isRail()) {
            continue;
        }
        SCOPED_TRACE(subject->name());
        // The outer optional says whether the scroll has been sent, the inner one whether the
        // subject gave a handle for it.
        std::optional<std::optional<TaskHandle<void>>> next;
        std::vector<Architecture::Subscription> watches;
        for (const Architecture::Observable<bool>* flag : subject->loadingFlags()) {
            watches.push_back(flag->observe([&](const bool&) {
                // Waits for the items as well as the flags, since a flag may change while the grid
                // is still empty.
                if (!next && subject->itemCount() == 20 && !subject->isListLoading()) {
                    // Index 19 is the last of 20 items, well within the four that qualify.
                    next = subject->scroll(19);
                }
            }));
        }
        TaskHandle<void> first = subject->load();
        ASSERT_TRUE(world.until([&] { return world.catalog->waitingCount() > 0; }));
        world.catalog->answer(*world.catalog->oldestWaiting(), 20, 3);
        ASSERT_TRUE(world.until([&] { return next.has_value(); }));
        ASSERT_TRUE(next->has_value());
        // Both outcomes end the wait: page 2 is requested, or both actions finish without a
        // request and the failure below says so.
        ASSERT_TRUE(world.until([&] {
            return world.catalog->waitingCount() > 0 || (first.isFinished() && (*next)->isFinished());
        }));
        if (world.catalog->waitingCount() == 0) {
            ADD_FAILURE() << "the next-page action took the ended run for a refresh and asked for nothing";
            continue;
        }
        // Page 2, so the action led to paging and not to a second load of page 1.
        EXPECT_EQ(world.catalog->calls.back().page, 2);
        world.catalog->answer(*world.catalog->oldestWaiting(), 20, 3);
        ASSERT_TRUE(world.until([&] { return subject->itemCount() == 40; }));
        // The second page shows before either action has ended: the refresh still waits for the
        // flight to hand its outcome back through the pool and the flight's actor. The world goes
        // only once both have ended and the loop is idle, so no resumption of theirs (whose frames
        // hold the model, which holds the flight, which holds them) is left in a dropped queue.
        ASSERT_TRUE(world.until([&] { return first.isFinished() && (*next)->isFinished(); }));
        world.main.loop.runUntilIdle();
    }
}

TEST(BrowseTabs, CancellationsAreLoggedAtInfoAndNeverShown)
{
    BrowseWorld world;
    MoviesSubject movies(world);
    ShowsSubject shows(world);
    // The script answers its last request, so the runner has nothing to cancel when it goes and
    // adds no line to the log.
    SequenceRunner(world, movies).run("load page 20 3 scroll 16 cancel");
    // With 10 items index 6 asks for page 2, which is cancelled. That frees the page, so index 7
    // asks for it again, and this time it fails.
    SequenceRunner(world, shows).run("load page 10 3 scroll 6 cancel scroll 7 fail");
    EXPECT_EQ(world.logger->lines(), (std::vector<std::string>{"INFO Latest release movies request cancelled",
                                                               "INFO Recent shows request cancelled",
                                                               "ERROR Failed loading recent shows: offline"}));
    EXPECT_EQ(*movies.model->errorMessage, std::nullopt);
    EXPECT_EQ(*shows.model->errorMessage, "offline");
}

TEST(BrowseTabs, SelectionsBecomeRoutesAndARepeatedOneLeavesOneEvent)
{
    BrowseWorld world;
    MoviesSubject movies(world);
    ShowsSubject shows(world);
    const boost::uuids::uuid poster = BrowseTesting::itemID(9, 9, 9);
    std::vector<TaskHandle<void>> sent;
    // Seven actions leave four routes. The second poster, the differently cased "Top-Movies" and
    // the shows' "top-shows" add none.
    for (const MoviesAction& action :
         {MoviesAction::movieSelected(poster), MoviesAction::movieSelected(poster), MoviesAction::genreSelected("Drama"),
          MoviesAction::libraryListSelected(MovieGenreLibraryList::byRuntime),
          MoviesAction::featuredCollectionSelected("top-movies"), MoviesAction::featuredCollectionSelected("Top-Movies"),
          MoviesAction::featuredCollectionSelected("top-shows")}) {
        sent.push_back(sendDirectly(world, movies.model, action));
    }
    // Seven actions leave five routes here; the repeated show and the differently cased collection
    // add none.
    for (const ShowsAction& action :
         {ShowsAction::showSelected(poster), ShowsAction::showSelected(poster), ShowsAction::liveTVSelected(),
          ShowsAction::featuredCollectionSelected("most-binge-watched-shows"),
          ShowsAction::featuredCollectionSelected("Most-Binge-Watched-Shows"),
          ShowsAction::libraryListSelected(ShowGenreLibraryList::allAlphabetical), ShowsAction::genreSelected("Kids")}) {
        sent.push_back(sendDirectly(world, shows.model, action));
    }
    ASSERT_TRUE(world.until([&] {
        return std::all_of(sent.begin(), sent.end(), [](const auto& handle) { return handle.isFinished(); });
    }));
    // Only the routes are compared, in the order in which their actions were sent.
    std::vector<MoviesNavigationRoute> movieRoutes;
    for (const auto& event : movies.model->pendingNavigationEvents()) {
        movieRoutes.push_back(event.route());
    }
    EXPECT_EQ(movieRoutes, (std::vector<MoviesNavigationRoute>{
                               MoviesNavigationRoute::movie(poster, false), MoviesNavigationRoute::genre("Drama"),
                               MoviesNavigationRoute::library("longest-movies"), MoviesNavigationRoute::library("top-movies")}));
    std::vector<ShowsNavigationRoute> showRoutes;
    for (const auto& event : shows.model->pendingNavigationEvents()) {
        showRoutes.push_back(event.route());
    }
    EXPECT_EQ(showRoutes,
              (std::vector<ShowsNavigationRoute>{ShowsNavigationRoute::show(poster, false), ShowsNavigationRoute::liveTV(),
                                                 ShowsNavigationRoute::library("most-binge-watched-shows"),
                                                 ShowsNavigationRoute::library("all-shows-a-z"),
                                                 ShowsNavigationRoute::genre("Kids")}));
    // Navigation alone asks the catalog for nothing; the poster's id goes into the route as it is.
    EXPECT_TRUE(world.catalog->calls.empty());
}

TEST(GenreGrids, NameThemselvesAndLogFailuresWithTheirSource)
{
    BrowseWorld world;
    // These models are only asked for their names and never loaded, so they can be made here
    // without a subject or a runner.
    world.dependencies().scope([&] {
        const auto sciFi = std::make_shared<MovieGenreViewModel>("Science Fiction", std::nullopt);
        EXPECT_EQ(sciFi->titleKey(), "Science Fiction");
        // The identifier is the genre in lower case behind "genre.", with what lies between words
        // turned into a single hyphen: "Sci-Fi & Fantasy" gives "sci-fi-fantasy". A library list
        // has its own identifier without that prefix.
        EXPECT_EQ(sciFi->accessibilityIdentifier(), "genre.science-fiction");
        const auto top = std::make_shared<MovieGenreViewModel>(MovieGenreLibraryList::top, std::nullopt);
        EXPECT_EQ(top->titleKey(), "Top Movies");
        EXPECT_EQ(top->accessibilityIdentifier(), "top-movies");
        const auto fantasy = std::make_shared<ShowGenreViewModel>("Sci-Fi & Fantasy", std::nullopt);
        EXPECT_EQ(fantasy->titleKey(), "Sci-Fi & Fantasy");
        EXPECT_EQ(fantasy->accessibilityIdentifier(), "genre.sci-fi-fantasy");
        const auto voted = std::make_shared<ShowGenreViewModel>(ShowGenreLibraryList::mostVoted, std::nullopt);
        EXPECT_EQ(voted->titleKey(), "Most Voted Shows");
        EXPECT_EQ(voted->accessibilityIdentifier(), "most-voted-shows");
    });
    GridSubject<MovieGenreViewModel> drama(world, "drama", "movieGenre",
                                           [] { return std::make_shared<MovieGenreViewModel>("Drama", std::nullopt); });
    GridSubject<ShowGenreViewModel> longest(world, "longest", "showLibrary", [] {
        return std::make_shared<ShowGenreViewModel>(ShowGenreLibraryList::byRuntime, std::nullopt);
    });
    // One grid fails on its first page and the other on its second, so both kinds of load are seen
    // to log the same form of message, naming the genre or the list.
    SequenceRunner(world, drama).run("load fail");
    SequenceRunner(world, longest).run("load page 20 2 scroll 16 fail");
    EXPECT_EQ(world.logger->lines(), (std::vector<std::string>{"ERROR Failed loading movies for genre Drama: offline",
                                                               "ERROR Failed loading shows for longest shows: offline"}));
    EXPECT_EQ(*drama.model->errorMessage, "offline");
    // The failed page 2 leaves the metadata of page 1 in place.
    EXPECT_EQ(*longest.model->metadata, PageMetadata(1, 20, 0, 2));
}

TEST(GenreGrids, LoadOnceAndAgainOnlyAfterACancelledFirstPage)
{
    BrowseWorld world;
    GridSubject<MovieGenreViewModel> grid(world, "grid", "movieGenre",
                                          [] { return std::make_shared<MovieGenreViewModel>("Drama", std::nullopt); });
    SequenceRunner runner(world, grid);
    // The cancelled page 1 does not count as loaded, so appear asks for it again. Once its 20
    // items are in, the second appear and the load find the grid loaded and send nothing, which
    // leaves two requests in all.
    runner.run("load cancel appear page 20 2 appear load");
    EXPECT_EQ(runner.pagesRequested(), (std::vector<std::string>{"p1", "p1"}));
    EXPECT_TRUE(grid.model->didInitialLoad());
    EXPECT_EQ(grid.itemCount(), 20u);
    EXPECT_TRUE(world.logger->lines().empty()); // a cancelled page is logged nowhere
}

TEST(GenreGrids, ScrollingWhileARefreshRunsRequestsNothing)
{
    BrowseWorld world;
    GridSubject<ShowGenreViewModel> grid(world, "grid", "showGenre",
                                         [] { return std::make_shared<ShowGenreViewModel>("Kids", std::nullopt); });
    SequenceRunner runner(world, grid);
    // The second page 1 is the refresh. Indices 19 and 16 would qualify, but their actions end
    // without a request while it waits. When it has been answered, index 17 asks for page 2, which
    // is left waiting for the checks below.
    runner.run("load page 20 3 refresh scroll 19 scroll 16 page 20 3 scroll 17");
    EXPECT_EQ(runner.pagesRequested(), (std::vector<std::string>{"p1", "p1", "p2"}));
    // Exactly one, so the two scrolls during the refresh were dropped and not kept for later.
    EXPECT_EQ(world.catalog->waitingCount(), 1u);
    world.catalog->answer(*world.catalog->oldestWaiting(), 20, 3);
    // Page 2 is answered by hand, outside the script, so the loop has to be driven here until its
    // items are appended to the 20 of the refresh.
    world.main.loop.runUntil([&] { return grid.itemCount() == 40; });
    EXPECT_EQ(grid.itemCount(), 40u);
}

} // namespace
} // namespace Vantrel
