/*
 * Tests the person detail view model by scripting a catalog's answers and checking the state, log
 * lines and navigation events that result. In most tests a fetch parks in a catalog double until
 * the test releases it by label, so the test decides the order in which answers arrive. A harness
 * ties the double, a recording logger and a run loop to the model, and drains the loop after each
 * step so that results can be read at once. Pages, failures and names are looked up when a fetch
 * is released, so they must be set before the release. The last tests leave the double aside for
 * built-in fixtures and for a real repository talking to a local server.
 */
#include "client/presentation/detail/PersonDetailViewModel.h"
#include "client/detail/detail_test_support.h"

#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/account_test_support.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/networking/NetworkFactory.h"
#include "client/networking/loopback_application_session.h"
#include "client/presentation/shared/DetailUITestFixtures.h"
#include "network/core/NetworkError.h"
#include "support/FakeServer.h"

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::Continuation;
using Architecture::Task;
using Page = PersonFilmographyPage;

const boost::uuids::uuid libraryID = boost::uuids::string_generator()("00000000-0000-0000-0000-00000000A001");

// The number feeds the credit's key, its TMDB id and its title, so 42 gives "c42" and "Title 42",
// and two calls with the same arguments build credits with the same content. Both the library id
// and the availability are absent unless passed.
PersonCreditReference credit(std::int64_t tmdbID, PersonCreditMediaType type = PersonCreditMediaType::movie,
                             std::optional<boost::uuids::uuid> resourceID = std::nullopt,
                             std::optional<bool> available = std::nullopt)
{
    return PersonCreditReference("c" + std::to_string(tmdbID), type, tmdbID, resourceID, available,
                                 "Title " + std::to_string(tmdbID), std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// The page size is fixed at 20 and the total at 0 whatever the number of ids, so the metadata need
// not fit the items. Tests that use this steer paging through the page number and page count
// alone.
Page page(std::vector<std::int64_t> ids, std::int64_t number, std::int64_t pageCount)
{
    std::vector<PersonCreditReference> items;
    for (const std::int64_t id : ids) {
        items.push_back(credit(id));
    }
    return Page(std::move(items), PageMetadata(number, 20, 0, pageCount));
}

// The id is fixed at 287, the harness's default person, and the double answers with it whatever id
// was asked for. Tests tell one person from another by name.
PersonDetail personNamed(std::string name)
{
    return PersonDetail(std::nullopt, 287, std::move(name), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, std::nullopt);
}

/// People answers the test releases one by one ("person", "movies <page>", "shows <page>").
/// A call whose task is cancelled while it waits ends with `CancellationError`.
class HeldPeopleCatalog final : public CatalogRepository {
public:
    // Written before a fetch parks, so a call is listed even if it is later cancelled or never
    // released. Credit calls also carry page size and locale, as in "movies 1 per 20 en-US", while
    // the person call is just "person".
    std::vector<std::string> calls;
    // Keyed by the short label without page size or locale, such as "movies 1". A label can hold
    // one parked fetch at a time, so a test must release or cancel it before the same page is
    // asked for again.
    std::map<std::string, Continuation<void>> waiting;
    // Read after the fetch is let go, so a failing fetch still has to be released. An entry stays
    // in force for later calls with that label until the test removes it.
    std::map<std::string, std::exception_ptr> failures;
    std::map<std::string, Page> pages;
    // Used up from the front, but the last name stays and repeats: {"Ada", "Bob"} would answer
    // Ada, Bob, Bob. The list must never be empty, since the front is read without a check.
    std::vector<std::string> names{"Ada"};

    void release(const std::string& label)
    {
        // The entry leaves the map before it is resumed, because the resumed code may ask for the
        // same label again and needs the key free. An unknown label records a failure and returns
        // from here, so the empty node is never touched, but the calling test goes on.
        auto node = waiting.extract(label);
        ASSERT_FALSE(node.empty()) << label;
        node.mapped().resume();
    }

    Task<PersonDetail> fetchPerson(std::int64_t, Locale) override
    {
        co_await hold("person");
        // Reached after the hold has ended without an error, so a failed or cancelled fetch does
        // not use up a name.
        const std::string name = names.front();
        if (names.size() > 1) {
            names.erase(names.begin());
        }
        co_return personNamed(name);
    }
    Task<Page> fetchPersonMovieCredits(std::int64_t, std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return co_await creditPage("movies " + std::to_string(page), per, locale);
    }
    Task<Page> fetchPersonShowCredits(std::int64_t, std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return co_await creditPage("shows " + std::to_string(page), per, locale);
    }

    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale, MovieLibrarySort) override { throw unused(); }
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        throw unused();
    }
    Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<Movie> fetchMovie(boost::uuids::uuid, Locale) override { throw unused(); }
    Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { throw unused(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale, ShowLibrarySort) override { throw unused(); }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 Locale) override
    {
        throw unused();
    }
    Task<Show> fetchShow(boost::uuids::uuid, Locale) override { throw unused(); }
    Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale, std::vector<SearchMediaType>) override
    {
        throw unused();
    }
    Task<LibraryStatus> fetchLibraryStatus() override { throw unused(); }

private:
    static std::logic_error unused() { return std::logic_error("not used by the person page"); }

    Task<Page> creditPage(std::string label, std::int64_t per, Locale locale)
    {
        // Two texts are passed on: the label that the test releases by, and the longer one for the
        // call list. A missing locale is written as "-".
        co_await hold(label, label + " per " + std::to_string(per) + " " + locale.value_or("-"));
        const auto found = pages.find(label);
        // Without a scripted page the answer is an empty page 1 of 1, even when another page was
        // asked for. A test that needs a longer list must therefore script it.
        co_return found != pages.end() ? found->second : Page({}, PageMetadata(1, per, 0, 1));
    }

    Task<void> hold(std::string label, std::optional<std::string> call = std::nullopt)
    {
        calls.push_back(call.value_or(label));
        // Release and cancellation both take the continuation by extracting its entry, so
        // whichever comes first resumes it and the other finds nothing. A continuation must not be
        // resumed twice. The handler keeps its own copy of the label.
        co_await Architecture::withTaskCancellationHandler(wait(label), [this, label] {
            auto node = waiting.extract(label);
            if (!node.empty()) {
                node.mapped().resumeThrowing(Architecture::CancellationError());
            }
        });
        // A cancelled wait throws at the await above and never gets here, so cancellation wins
        // over a scripted failure for the same label.
        if (const auto failure = failures.find(label); failure != failures.end()) {
            std::rethrow_exception(failure->second);
        }
    }
    Task<void> wait(std::string label)
    {
        co_await Architecture::withContinuation<void>([&](Continuation<void> continuation) {
            // A task cancelled before this point may already have had its handler run, with no
            // entry to find. Storing the continuation then would leave it parked with nobody to
            // wake it, so it is ended here instead.
            if (Architecture::isCurrentTaskCancelled()) {
                continuation.resumeThrowing(Architecture::CancellationError());
            } else {
                waiting.emplace(label, std::move(continuation));
            }
        });
    }
};

/// The model over the held catalog on a drivable loop, made inside a dependency context.
struct PersonHarness {
    // Declared before the executor that refers to it, so it is built first and destroyed last.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<HeldPeopleCatalog> catalog = std::make_shared<HeldPeopleCatalog>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<PersonDetailViewModel> model;
    // One entry per notification, in the order they come. List entries carry the new size, so
    // "movies 2" means the movie list now holds two credits.
    std::vector<std::string> changes;
    std::vector<Architecture::Subscription> subscriptions;

    explicit PersonHarness(std::int64_t personID = 287, std::int64_t pageSize = 20, bool uiTestMode = false,
                           std::shared_ptr<CatalogRepository> repository = nullptr)
    {
        // A repository passed in replaces the double as the model's source. The double still
        // exists then, but its call list stays empty.
        std::shared_ptr<CatalogRepository> source = repository ? repository : catalog;
        // The model is constructed inside the scope so that it is made while the overridden use
        // case and logger are in force.
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setPeopleUseCase(values, PeopleUseCase(source, logger));
                        values.set<Architecture::LoggerKey>(logger);
                    })
                    .scope([&] {
                        return std::make_shared<PersonDetailViewModel>(personID, std::string("en-US"), pageSize,
                                                                       uiTestMode);
                    });
        subscriptions.push_back(model->person.observe([this](const auto&) { changes.push_back("person"); }));
        subscriptions.push_back(model->movieCredits.observe([this](const auto& v) {
            changes.push_back("movies " + std::to_string(v.size()));
        }));
        subscriptions.push_back(model->showCredits.observe([this](const auto& v) {
            changes.push_back("shows " + std::to_string(v.size()));
        }));
    }
    ~PersonHarness()
    {
        // The observers go first because they write into this object. The model goes next, and the
        // final drain lets work that is still queued finish while the catalog, the logger and the
        // loop are alive.
        subscriptions.clear();
        model.reset();
        loop.runUntilIdle();
    }

    void start(PersonDetailAction action)
    {
        // Submits without waiting for the action to end, so this returns with the fetches parked
        // and the state in between open to checks.
        model->submitAction(std::move(action));
        loop.runUntilIdle();
    }
    void release(const std::string& label)
    {
        // Resuming alone may just queue the follow-up work, so the loop is drained to make the
        // effects visible on return.
        catalog->release(label);
        loop.runUntilIdle();
    }
    void send(PersonDetailAction action)
    {
        // Waits for the action itself to end. It suits actions that do not park in the double,
        // since nothing could release the fetch while this call is waiting.
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)));
        loop.runUntilIdle();
    }
    /// A full load answered at once.
    void loadAnswered()
    {
        start(PersonDetailAction::load());
        for (const char* label : {"person", "movies 1", "shows 1"}) {
            // A failed fetch can cancel the ones still parked, which removes their labels.
            // Releasing a missing label would fail the test, so those are skipped.
            if (catalog->waiting.count(label)) {
                release(label);
            }
        }
    }
    /// The error lines starting with `prefix` (the use case writes its own lines beside them).
    std::vector<std::string> linesStartingWith(const std::string& prefix) const
    {
        return DetailTesting::linesStartingWith(logger->lines(), prefix);
    }
};

std::exception_ptr serverError()
{
    return std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(500, std::nullopt));
}

TEST(PersonDetailViewModelTest, AFullLoadStartsThreeFetchesAndAppliesThemInOrder)
{
    PersonHarness harness;
    harness.catalog->pages.insert_or_assign("movies 1", page({1, 2}, 1, 1));
    harness.catalog->pages.insert_or_assign("shows 1", page({3}, 1, 1));
    harness.start(PersonDetailAction::load());
    EXPECT_TRUE(*harness.model->isLoading);
    EXPECT_EQ(harness.catalog->calls,
              (std::vector<std::string>{"person", "movies 1 per 20 en-US", "shows 1 per 20 en-US"}));

    // Drops what was observed while the load started, leaving just the changes caused by the
    // answers.
    harness.changes.clear();
    // The answers arrive in the reverse of the order in which they must be applied. The two pages
    // are held back until the person is in, then follow as movies and shows.
    harness.release("shows 1");
    harness.release("movies 1");
    EXPECT_TRUE(harness.changes.empty()); // nothing before the person
    harness.release("person");
    EXPECT_EQ(harness.changes, (std::vector<std::string>{"person", "movies 2", "shows 1"}));
    EXPECT_FALSE(*harness.model->isLoading);
    EXPECT_EQ(harness.model->errorMessage.get(), std::nullopt);

    // A load while one runs does nothing.
    harness.start(PersonDetailAction::load());
    // Spawned directly to get a handle on this one action. It finishes while the first three
    // fetches are still parked, which shows that the second load returned at once instead of
    // waiting for the running one.
    const auto second = Architecture::spawn(harness.model->handleAction(PersonDetailAction::load()), &harness.loop);
    harness.loop.runUntilIdle();
    EXPECT_TRUE(*harness.model->isLoading);
    EXPECT_TRUE(second.isFinished()) << harness.catalog->calls.size();
    // Three calls from the first load and three from the reload. The refused load adds none, and
    // the same count after the releases shows that it was not queued for later either.
    EXPECT_EQ(harness.catalog->calls.size(), 6u);
    EXPECT_TRUE(harness.model->movieCredits->empty()); // emptied at once
    EXPECT_EQ((*harness.model->person)->name, "Ada");  // kept until the new person comes
    harness.release("person");
    harness.release("movies 1");
    harness.release("shows 1");
    EXPECT_EQ(harness.catalog->calls.size(), 6u);
    EXPECT_EQ(harness.model->movieCredits->size(), 2u);
}

TEST(PersonDetailViewModelTest, FailuresAreShownInTheirTurnAndKeepWhatWasApplied)
{
    {
        SCOPED_TRACE("a show page failing at once is reported after the others applied");
        PersonHarness harness;
        harness.catalog->pages.insert_or_assign("movies 1", page({1}, 1, 1));
        harness.catalog->failures["shows 1"] = serverError();
        harness.start(PersonDetailAction::load());
        // The failure is known first but stays unreported until the person and the movies have
        // been applied, since the results are taken in turn.
        harness.release("shows 1");
        EXPECT_EQ(harness.model->errorMessage.get(), std::nullopt);
        harness.release("person");
        EXPECT_EQ(harness.model->errorMessage.get(), std::nullopt);
        harness.release("movies 1");
        ASSERT_TRUE(harness.model->errorMessage->has_value());
        EXPECT_TRUE(harness.model->person->has_value());
        EXPECT_EQ(harness.model->movieCredits->size(), 1u);
        EXPECT_FALSE(*harness.model->isLoading);
        const auto lines = harness.linesStartingWith("ERROR Failed fetching person detail: ");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "ERROR Failed fetching person detail: " + **harness.model->errorMessage);
    }
    {
        SCOPED_TRACE("a reload whose person fails keeps the old person and cancels the pages");
        PersonHarness harness;
        harness.loadAnswered();
        // Set after the first load has succeeded, so it hits the reload alone. Just the person is
        // released below; the two parked pages must disappear through cancellation.
        harness.catalog->failures["person"] = serverError();
        harness.start(PersonDetailAction::load());
        harness.release("person");
        EXPECT_TRUE(harness.catalog->waiting.empty()); // the page fetches were cancelled
        EXPECT_EQ((*harness.model->person)->name, "Ada");
        EXPECT_TRUE(harness.model->movieCredits->empty());
        EXPECT_TRUE(harness.model->errorMessage->has_value());
        EXPECT_FALSE(*harness.model->isLoading);
    }
    {
        SCOPED_TRACE("a cancelled load shows the cancellation's text");
        PersonHarness harness;
        // The error is thrown as a scripted answer, without cancelling the task. It must still end
        // the load, clear the busy flag and leave a message.
        harness.catalog->failures["person"] = std::make_exception_ptr(Architecture::CancellationError());
        harness.start(PersonDetailAction::load());
        harness.release("person");
        ASSERT_TRUE(harness.model->errorMessage->has_value());
        // A search from the end limited to position 0 matches only at the start, so this checks
        // the prefix and leaves the rest of the text open.
        EXPECT_EQ(harness.model->errorMessage->value().rfind("Operation cancelled: ", 0), 0u);
        EXPECT_FALSE(*harness.model->isLoading);
    }
}

TEST(PersonDetailViewModelTest, FurtherPagesFollowTheAnswersPageNumbers)
{
    PersonHarness harness;
    harness.start(PersonDetailAction::loadNextMovieCredits()); // no person yet: nothing
    EXPECT_TRUE(harness.catalog->calls.empty());

    harness.catalog->pages.insert_or_assign("movies 1", page({1, 2}, 1, 3));
    harness.loadAnswered();
    // Page 1 of 3 was applied, so more can be loaded and the next page is 1 + 1 = 2.
    EXPECT_TRUE(*harness.model->canLoadMoreMovieCredits);
    EXPECT_EQ(harness.model->nextMoviePage(), 2);

    // The answer carries page 3 of 3, not the page asked for; its credits repeat and append.
    harness.catalog->pages.insert_or_assign("movies 2", page({2, 5}, 3, 3));
    harness.start(PersonDetailAction::loadNextMovieCredits());
    EXPECT_TRUE(*harness.model->isLoadingMovieCredits);
    harness.start(PersonDetailAction::loadNextMovieCredits()); // busy: nothing
    harness.release("movies 2");
    // Two credits from page 1 plus two from the answer make four. Id 2 is now in the list twice,
    // as further pages are appended without removing repeats.
    EXPECT_EQ(harness.model->movieCredits->size(), 4u);
    // Counted from the page number in the answer, 3 + 1 = 4, and not from the requested page 2.
    // That is past the last page, 3, so loading stops.
    EXPECT_EQ(harness.model->nextMoviePage(), 4);
    EXPECT_FALSE(*harness.model->canLoadMoreMovieCredits);
    const std::size_t calls = harness.catalog->calls.size();
    harness.send(PersonDetailAction::loadNextMovieCredits()); // the last page was applied
    EXPECT_EQ(harness.catalog->calls.size(), calls);

    // The show side: a failing further page keeps the list, its counter and its flag.
    harness.catalog->pages.insert_or_assign("shows 1", page({7}, 1, 2));
    // A second full load starts the show list afresh with page 1 of 2, which leaves page 2 to be
    // asked for.
    harness.loadAnswered();
    harness.catalog->failures["shows 2"] = serverError();
    harness.start(PersonDetailAction::loadNextShowCredits());
    harness.release("shows 2");
    EXPECT_EQ(harness.model->showCredits->size(), 1u);
    EXPECT_EQ(harness.model->nextShowPage(), 2);
    EXPECT_TRUE(*harness.model->canLoadMoreShowCredits);
    EXPECT_FALSE(*harness.model->isLoadingShowCredits);
    EXPECT_TRUE(harness.model->errorMessage->has_value());
    // One failed page leaves two lines with this prefix, since the use case logs beside the model.
    // The full load's own prefix is expected once.
    EXPECT_EQ(harness.linesStartingWith("ERROR Failed fetching person show credits: ").size(), 2u);
}

TEST(PersonDetailViewModelTest, AFailedFirstMoviePageIsAskedForAgainAsAFirstPage)
{
    PersonHarness harness;
    harness.catalog->failures["movies 1"] = serverError();
    harness.loadAnswered();
    EXPECT_TRUE(harness.model->person->has_value());
    EXPECT_EQ(harness.model->nextMoviePage(), 1);
    // Without this the old entry would make the retry fail too.
    harness.catalog->failures.clear();
    harness.catalog->pages.insert_or_assign("movies 1", page({4}, 1, 1));
    harness.start(PersonDetailAction::loadNextMovieCredits());
    // The label proves the point: the release succeeds only if the retry asked for page 1 again
    // and not for page 2.
    harness.release("movies 1");
    EXPECT_EQ(harness.model->movieCredits->size(), 1u);
}

TEST(PersonDetailViewModelTest, TheLargestPageNumberEndsTheList)
{
    PersonHarness harness;
    const std::int64_t last = std::numeric_limits<std::int64_t>::max();
    // With the largest 64-bit number as the current page, adding one would overflow. The counter
    // is expected to stay at that value and the list to count as finished, so the next request
    // adds no call.
    harness.catalog->pages.insert_or_assign("movies 1", page({1}, last, last));
    harness.loadAnswered();
    EXPECT_FALSE(*harness.model->canLoadMoreMovieCredits);
    EXPECT_EQ(harness.model->nextMoviePage(), last);
    const std::size_t calls = harness.catalog->calls.size();
    harness.send(PersonDetailAction::loadNextMovieCredits());
    EXPECT_EQ(harness.catalog->calls.size(), calls);
}

TEST(PersonDetailViewModelTest, CreditsRouteToTheLibraryOnlyWhenHeldWithAnId)
{
    using Type = PersonCreditMediaType;
    using R = DetailNavigationRoute;
    // Covers the eight combinations of availability, library id and media type. A library route
    // needs both the id and availability; with either one missing, the route falls back to the
    // TMDB number 42 for the same media type.
    const struct {
        bool available;
        bool hasID;
        Type type;
        R route;
    } cases[] = {
        {true, true, Type::movie, {R::Movie{libraryID, false}}}, {true, true, Type::show, {R::Show{libraryID, false}}},
        {true, false, Type::movie, {R::TMDBMovie{42}}},          {true, false, Type::show, {R::TMDBShow{42}}},
        {false, true, Type::movie, {R::TMDBMovie{42}}},          {false, true, Type::show, {R::TMDBShow{42}}},
        {false, false, Type::movie, {R::TMDBMovie{42}}},         {false, false, Type::show, {R::TMDBShow{42}}},
    };
    for (const auto& c : cases) {
        const PersonCreditReference reference =
            credit(42, c.type, c.hasID ? std::optional(libraryID) : std::nullopt, c.available);
        EXPECT_EQ(PersonDetailViewModel::route(reference), c.route)
            << c.available << c.hasID << static_cast<int>(c.type);
    }

    PersonHarness harness;
    // This credit has neither availability nor a library id, as opposed to an explicit false, and
    // still goes to the TMDB route. Selecting it twice leaves one pending event.
    harness.send(PersonDetailAction::creditSelected(credit(42)));
    harness.send(PersonDetailAction::creditSelected(credit(42)));
    ASSERT_EQ(harness.model->pendingNavigationEvents().size(), 1u);
    EXPECT_EQ(harness.model->pendingNavigationEvents()[0].route(), (R{R::TMDBMovie{42}}));
}

TEST(PersonDetailViewModelTest, FixturesArePagedLikeTheServer)
{
    std::vector<PersonCreditReference> items;
    for (int i = 0; i < 25; ++i) {
        items.push_back(credit(i));
    }
    // The source describes itself as one page of up to 100. Cutting it into pages of 20 must give
    // new metadata: 25 items make two pages, the first with 20 items and the second with 5.
    const Page whole(items, PageMetadata(1, 100, 25, 1));
    const Page first = PersonDetailViewModel::fixturePage(whole, 1, 20);
    EXPECT_EQ(first.items.size(), 20u);
    EXPECT_EQ(first.metadata, PageMetadata(1, 20, 25, 2));
    EXPECT_EQ(PersonDetailViewModel::fixturePage(whole, 2, 20).items.size(), 5u);
    // Page 0 is treated as page 1. A page past the end is empty but keeps the number asked for,
    // here 3.
    EXPECT_EQ(PersonDetailViewModel::fixturePage(whole, 0, 20).items, first.items);
    EXPECT_EQ(PersonDetailViewModel::fixturePage(whole, 3, 20).items.size(), 0u);
    EXPECT_EQ(PersonDetailViewModel::fixturePage(whole, 3, 20).metadata.page, 3);
    // An empty list still counts as one page, where rounding 0 / 20 up would give 0.
    EXPECT_EQ(PersonDetailViewModel::fixturePage(Page({}, PageMetadata(1, 20, 0, 1)), 1, 20).metadata.pageCount, 1);

    {
        SCOPED_TRACE("5001: six movie credits in pages of 5");
        // UI test mode with a known id answers from the fixtures, so the double sees no calls and
        // the actions can be waited for. Six movies in pages of 5 give 5, then 6 after the second
        // page.
        PersonHarness harness(5001, 5, true);
        harness.send(PersonDetailAction::load());
        EXPECT_TRUE(harness.catalog->calls.empty());
        EXPECT_EQ((*harness.model->person)->name, "Alpha Fixture");
        EXPECT_EQ(harness.model->movieCredits->size(), 5u);
        EXPECT_TRUE(*harness.model->canLoadMoreMovieCredits);
        harness.send(PersonDetailAction::loadNextMovieCredits());
        EXPECT_EQ(harness.model->movieCredits->size(), 6u);
        EXPECT_FALSE(*harness.model->canLoadMoreMovieCredits);
        EXPECT_EQ(harness.model->showCredits->size(), 1u);
    }
    {
        SCOPED_TRACE("5004: empty filmographies");
        PersonHarness harness(5004, 20, true);
        harness.send(PersonDetailAction::load());
        EXPECT_TRUE(harness.model->movieCredits->empty());
        EXPECT_FALSE(*harness.model->canLoadMoreMovieCredits);
        EXPECT_FALSE(*harness.model->canLoadMoreShowCredits);
    }
    {
        SCOPED_TRACE("5003: no fixture, so the server is asked");
        // UI test mode alone is not enough: for this id the three fetches reach the double. They
        // park there, so the load is started without waiting and then released.
        PersonHarness harness(5003, 20, true);
        harness.start(PersonDetailAction::load());
        EXPECT_EQ(harness.catalog->calls.size(), 3u);
        harness.release("person");
        harness.release("movies 1");
        harness.release("shows 1");
    }
}

TEST(PersonDetailViewModelTest, LoadsThroughTheRemoteRepository)
{
    Testing::FakeServer api;
    api.on("GET", "/api/people/tmdb/287", Testing::ScriptedReply::json(R"({"tmdbPersonID":287,"name":"Brad"})"));
    // The reply carries one item but claims page 1 of 2. Further loading must follow the metadata
    // and not the number of items received.
    api.on("GET", "/api/people/tmdb/287/movies",
           Testing::ScriptedReply::json(
               R"({"items":[{"id":550,"title":"Fight Club","mediaType":"movie"}],"metadata":{"page":1,"per":20,"total":21,"pageCount":2}})"));
    api.on("GET", "/api/people/tmdb/287/shows",
           Testing::ScriptedReply::json(R"({"items":[],"metadata":{"page":1,"per":20,"total":0,"pageCount":1}})"));

    auto transport = std::make_shared<ApplicationURLSessionTransport>(
        std::make_shared<Testing::LoopbackSession>(), [] { return std::make_shared<Testing::LoopbackSession>(); },
        [] { return std::make_shared<Testing::LoopbackSession>(); });
    NetworkFactory::Dependencies dependencies;
    dependencies.applicationTransport = transport;
    dependencies.logger = std::make_shared<AccountTesting::RecordingLogger>();
    NetworkFactory factory(APIConfiguration(VantrelNetwork::URL(api.baseURL())), std::move(dependencies));
    auto repository = std::make_shared<RemoteCatalogRepository>(factory.makeUnauthenticatedClient(), nullptr,
                                                                 std::nullopt, AccountTesting::snakeCaseDecoder(),
                                                                 AccountTesting::plainDecoder());
    PersonHarness harness(287, 20, false, repository);
    // The replies come from the server and need no release, so the whole load can be waited for.
    harness.send(PersonDetailAction::load());
    EXPECT_EQ(harness.model->errorMessage.get(), std::nullopt);
    EXPECT_EQ((*harness.model->person)->name, "Brad");
    ASSERT_EQ(harness.model->movieCredits->size(), 1u);
    EXPECT_EQ(harness.model->movieCredits->front().tmdbID, 550);
    EXPECT_TRUE(*harness.model->canLoadMoreMovieCredits);
    EXPECT_TRUE(harness.model->showCredits->empty());
    // One request shows that the second page is not fetched ahead, although the model reports that
    // more can be loaded.
    EXPECT_EQ(api.count("GET", "/api/people/tmdb/287/movies"), 1u);
}

} // namespace
} // namespace Vantrel
