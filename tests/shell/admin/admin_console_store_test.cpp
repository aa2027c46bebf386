/*
 * Checks how the console's store bounds what it keeps and how it lets go of it. A page model is
 * looked up by a text key and made on a miss; retaining routes protects the keys they stand for,
 * and unprotected models compete for twelve places by recency. Retaining also trims browse states
 * and selection maps. Retiring shuts the models down and clears the selections. The last test
 * drives these rules through the navigation model, which swaps in a new store when the context
 * changes.
 */
#include "shell/admin/admin_console_test_support.h"

#include "client/domain/entities/account/AccountCoding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Vantrel::AdminConsoleTesting {
namespace {

using Store = MacAdminPresentationStore;

struct StoreScene : ConsoleLoop {
    std::shared_ptr<Store> store;
    StoreScene()
    {
        onMain([&] { store = std::make_shared<Store>("en", Architecture::DependencyContext()); });
    }
    // Makes a model only on a miss or when the key holds another type. Each call also counts as a
    // use, so the order of calls sets the eviction order. The strong reference it returns keeps a
    // model readable after the cache has dropped it.
    template <class Model = ConsolePageModel>
    std::shared_ptr<Model> page(const std::string& key)
    {
        std::shared_ptr<Model> model;
        onMain([&] { model = store->cached<Model>(key, [] { return std::make_shared<Model>(); }); });
        return model;
    }
    void retain(std::vector<Route> routes)
    {
        onMain([&] { store->retain(routes); });
    }
};

std::string key(int n) { return "page:" + std::to_string(n); }

// Each case fills the twelve unprotected places with keys 0 to 11, touches something, then adds
// key 12, so exactly one model has to go. A hit on key 0 makes key 1 the oldest, while a look
// through existing leaves key 0 the oldest.
TEST(AdminConsoleStore, EvictionKeepsTheProtectedAndTheTwelveMostRecentlyUsed)
{
    struct Case {
        const char* name;
        int protectedCount;
        std::function<void(StoreScene&)> touches;
        std::vector<std::string> evicted;
    };
    const std::vector<Case> cases = {
        {"a 13th model evicts the least recently touched", 0, [](StoreScene&) {}, {key(0)}},
        {"a cache hit counts as use", 0, [](StoreScene& s) { s.page(key(0)); }, {key(1)}},
        {"existing changes no order", 0,
         [](StoreScene& s) { s.onMain([&] { EXPECT_TRUE(s.store->existing<ConsolePageModel>(key(0))); }); }, {key(0)}},
        {"protected keys are never counted", 20, [](StoreScene&) {}, {key(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreScene s;
        std::vector<Route> routes;
        for (int i = 0; i < c.protectedCount; ++i) {
            routes.push_back(Route::analyticsMovieDetail(consoleID(static_cast<unsigned char>(i))));
        }
        // Protection has to stand before the models are made; otherwise the thirteenth of the
        // twenty would already push out the first.
        s.retain(routes);
        std::map<std::string, std::weak_ptr<ConsolePageModel>> made;
        std::map<std::string, std::shared_ptr<ConsolePageModel>> held;
        for (const Route& route : routes) {
            held[route.id()] = s.page(route.id());
        }
        for (int i = 0; i < 12; ++i) {
            held[key(i)] = s.page(key(i));
        }
        EXPECT_EQ(s.store->cachedModelCount(), routes.size() + 12) << "nothing evicted yet";
        c.touches(s);
        held[key(12)] = s.page(key(12));
        std::vector<std::string> evicted;
        for (const auto& [name, model] : held) {
            s.onMain([&] {
                // existing makes no model and does not count as use, so this scan disturbs
                // nothing. It covers the protected names too, so a protected model that was
                // evicted would show up in the list.
                if (!s.store->existing<ConsolePageModel>(name)) {
                    evicted.push_back(name);
                    EXPECT_TRUE(model->isShutDown()) << name;
                }
            });
        }
        EXPECT_EQ(evicted, c.evicted);
    }
}

TEST(AdminConsoleStore, AModelOfAnotherTypeUnderAKeyReplacesAndRetiresIt)
{
    StoreScene s;
    const auto polling = s.page<PollingPageModel>("removeShow");
    const auto plain = s.page<ConsolePageModel>("removeShow");
    EXPECT_NE(static_cast<const void*>(polling.get()), static_cast<const void*>(plain.get()));
    // The old model's disappearance can come after the replacement, so the loop is run until it
    // has happened or five seconds have passed.
    EXPECT_TRUE(s.loop.runUntil([&] { return polling->disappeared == 1; }, std::chrono::seconds(5)));
    EXPECT_TRUE(polling->isShutDown());
    EXPECT_FALSE(plain->isShutDown());
    EXPECT_EQ(s.page<ConsolePageModel>("removeShow"), plain);
}

// Entries the routes name stay whatever their age, with at most twelve others beside them. The
// second part retains no routes, which turns the entries protected before into ordinary ones.
TEST(AdminConsoleStore, RetainProtectsWhatTheRoutesNameAndTrimsTheRest)
{
    StoreScene s;
    const boost::uuids::uuid job = consoleID(100);
    const boost::uuids::uuid user = consoleID(101);
    const boost::uuids::uuid run = consoleID(102);
    const std::string jobText = AccountCoding::uuidText(job);
    const std::vector<Route> routes = {Route::downloaderDetail(job), Route::system(),
                                       Route::analyticsPlaybacks(user, std::nullopt, run), Route::requesters("movie-2")};
    s.retain(routes);
    s.page("download-loader:" + jobText);
    s.page("download-detail:" + jobText);
    s.page("removeShow");
    // With the twelve keys below this makes thirteen unprotected models. It is the oldest of them,
    // so the last key pushes it out.
    s.page(Store::personKey(user));
    for (int i = 0; i < 12; ++i) {
        s.page(key(i));
    }
    s.onMain([&] {
        std::map<boost::uuids::uuid, TorrentDownload> downloads;
        // Thirteen entries that no route names, plus the job that one does, make 14. The second
        // retain brings them to 12 + 1 = 13.
        for (unsigned char i = 1; i <= 13; ++i) {
            downloads.emplace(consoleID(i), TorrentDownload{});
        }
        downloads.emplace(job, TorrentDownload{});
        s.store->selectedDownloads.set(downloads);
        std::map<std::string, MediaRequestSummary> requests;
        for (const char* id : {"movie-1", "movie-2", "show-3"}) {
            requests.emplace(id, MediaRequestSummary{});
        }
        s.store->requestsByID.set(requests);
    });
    s.retain(routes);
    s.onMain([&] {
        EXPECT_TRUE(s.store->existing<ConsolePageModel>("download-loader:" + jobText));
        EXPECT_TRUE(s.store->existing<ConsolePageModel>("download-detail:" + jobText));
        EXPECT_TRUE(s.store->existing<ConsolePageModel>("removeShow"));
        // A playback list protects no person page: its ids keep selections only.
        EXPECT_FALSE(s.store->existing<ConsolePageModel>(Store::personKey(user)));
        const auto& downloads = s.store->selectedDownloads.get();
        EXPECT_TRUE(downloads.contains(job));
        EXPECT_FALSE(downloads.contains(consoleID(1))) << "of 13 unreferenced entries, the first by text goes";
        EXPECT_EQ(downloads.size(), 13u);
        EXPECT_EQ(s.store->requestsByID->size(), 3u) << "three entries are no more than twelve extra ones";
    });

    // Nothing reached: 12 of each remain, the selections at most 12 extra entries.
    s.onMain([&] {
        for (int i = 0; i < 14; ++i) {
            s.store->browseState(Route::analyticsMovieDetail(consoleID(static_cast<unsigned char>(150 + i))));
        }
    });
    s.retain({});
    EXPECT_EQ(s.store->cachedModelCount(), 12u);
    EXPECT_EQ(s.store->browseStateCount(), 12u);
    // One more of the 13 goes. Entry 1 went before, so entry 2 is now first by text; the job is no
    // longer protected and stays because its text sorts later.
    EXPECT_EQ(s.store->selectedDownloads->size(), 12u);
    EXPECT_FALSE(s.store->selectedDownloads->contains(consoleID(2))) << "the first by text goes";
    EXPECT_TRUE(s.store->selectedDownloads->contains(job));
}

TEST(AdminConsoleStore, BrowseStatesAreKeptPerRoute)
{
    using Section = MacAdminBrowseState::PersonSection;
    for (const Section section : MacAdminBrowseState::allPersonSections) {
        EXPECT_EQ(MacAdminBrowseState::personSectionNamed(MacAdminBrowseState::rawValue(section)), section);
    }
    EXPECT_EQ(MacAdminBrowseState::rawValue(Section::collections), "collections");
    EXPECT_EQ(MacAdminBrowseState::personSectionNamed("Account"), std::nullopt);
    StoreScene s;
    s.onMain([&] {
        const auto watchlist = s.store->browseState(Route::analyticsUserWatchlist(consoleID(1)));
        EXPECT_EQ(*watchlist->personSection, MacAdminBrowseState::PersonSection::account);
        watchlist->shows.set(true);
        EXPECT_EQ(s.store->browseState(Route::analyticsUserWatchlist(consoleID(1))), watchlist);
        EXPECT_NE(s.store->browseState(Route::analyticsUserWatchlist(consoleID(2))), watchlist);
        // The starting collection follows from the kind of route: the watchlist begins with its
        // movies, progress with movie progress.
        EXPECT_EQ(*watchlist->collection, AdminPersonCollection::watchlistMovies);
        EXPECT_EQ(*s.store->browseState(Route::analyticsUserProgress(consoleID(1)))->collection,
                  AdminPersonCollection::movieProgress);
        // The requests page's state starts with the search of the moment and keeps its own.
        s.store->requests->query.set("dune");
        const auto requests = s.store->browseState(Route::requests());
        EXPECT_EQ(*requests->requestQuery, "dune");
        s.store->requests->query.set("arrival");
        EXPECT_EQ(*s.store->browseState(Route::requests())->requestQuery, "dune");
        EXPECT_EQ(*s.store->browseState(Route::analytics())->requestQuery, "");
        EXPECT_EQ(s.store->overviewBrowseState(), s.store->overviewBrowseState());
        EXPECT_EQ(s.store->overviewBrowseState()->scrollPositions.capacity(), 128u);
    });
}

TEST(AdminConsoleStore, RetireRunsEveryRetirementOnceAndLeavesNothingBehind)
{
    StoreScene s;
    const auto page = s.page(key(1));
    const auto polling = s.page<PollingPageModel>(key(2));
    std::shared_ptr<ConsolePageModel> made;
    int notified = 0;
    Architecture::Subscription watch;
    s.onMain([&] {
        // make takes no key, so this model cannot be found by a cache lookup, yet the store still
        // has to shut it down when it retires.
        made = s.store->make<ConsolePageModel>([] { return std::make_shared<ConsolePageModel>(); });
        s.store->episodes.set({{consoleID(1), AdminContentEpisodeListItem(consoleID(1), std::nullopt, std::nullopt,
                                                                           std::nullopt, std::nullopt, std::nullopt,
                                                                           std::nullopt, std::nullopt)}});
        // Nothing is written to runs, so a notification here comes from retire itself; a count of
        // one after two calls shows that the second adds none.
        watch = s.store->runs.observe([&](const auto&) { ++notified; });
        s.store->retire();
        s.store->retire();
    });
    EXPECT_TRUE(s.loop.runUntil([&] { return polling->disappeared > 0; }, std::chrono::seconds(5)));
    // Lets anything still queued run first, so a second disappearance would be counted by the next
    // check.
    s.loop.runUntilIdle();
    EXPECT_EQ(polling->disappeared, 1);
    EXPECT_TRUE(page->isShutDown());
    EXPECT_TRUE(made->isShutDown());
    EXPECT_TRUE(*s.store->isRetired);
    EXPECT_TRUE(s.store->episodes->empty());
    EXPECT_EQ(notified, 1) << "each selection notifies, even when empty";
    EXPECT_EQ(s.store->cachedModelCount(), 0u);
    // Later lookups give shut-down models that are not kept.
    const auto later = s.page(key(1));
    EXPECT_TRUE(later->isShutDown());
    // later is still held, so a new model cannot land at its address and the comparison is
    // reliable.
    EXPECT_NE(s.page(key(1)), later);
    s.onMain([&] { EXPECT_NE(s.store->browseState(Route::analytics()), s.store->browseState(Route::analytics())); });
}

TEST(AdminConsoleStore, WalkingManyPersonPagesKeepsAtMostTwelveAndFreesTheRest)
{
    ConsoleLoop loop;
    std::shared_ptr<MacAdminNavigationViewModel> console;
    loop.onMain([&] {
        console = std::make_shared<MacAdminNavigationViewModel>(administrator(), "en", Architecture::DependencyContext());
    });
    // Weak references, so the list keeps no model alive and expired tells whether one was freed.
    std::vector<std::weak_ptr<ConsolePageModel>> models;
    for (int i = 0; i < 200; ++i) {
        const boost::uuids::uuid person = consoleID(static_cast<unsigned char>(i)); // 200 distinct
        // Going back to the overview takes the previous person off the path, so recency alone
        // decides whether that model stays.
        loop.run(console->submitActionAndWait(MacAdminNavigationAction::overview()));
        loop.run(console->submitActionAndWait(
            MacAdminNavigationAction::select(Route::analyticsUserDetail(person), console->contextID())));
        loop.onMain([&] {
            models.push_back((*console->store)->cached<ConsolePageModel>(Store::personKey(person), [] {
                return std::make_shared<ConsolePageModel>();
            }));
        });
    }
    loop.run(console->submitActionAndWait(MacAdminNavigationAction::overview()));
    loop.loop.runUntilIdle();
    EXPECT_LE((*console->store)->cachedModelCount(), 12u);
    std::size_t alive = 0;
    for (const auto& model : models) {
        alive += model.expired() ? 0 : 1;
    }
    // Of the 200 models made, 188 must be gone, not merely dropped from the cache: a reference
    // left anywhere would raise this count.
    EXPECT_EQ(alive, 12u) << "every evicted person model is freed";

    // A new context reaches nothing of the old one, and every old model is shut down.
    const std::shared_ptr<Store> old = *console->store;
    // Strong references to the twelve survivors, so they can still be asked about their shutdown
    // once the old store has let them go.
    std::vector<std::shared_ptr<ConsolePageModel>> kept;
    for (const auto& model : models) {
        if (auto strong = model.lock()) {
            kept.push_back(strong);
        }
    }
    loop.onMain([&] { console->reconcile(administrator(2), "en"); });
    EXPECT_NE(*console->store, old);
    for (const auto& model : kept) {
        EXPECT_TRUE(model->isShutDown());
    }
    loop.onMain([&] {
        EXPECT_EQ((*console->store)->existing<ConsolePageModel>(Store::personKey(consoleID(199))), nullptr);
    });
}

} // namespace
} // namespace Vantrel::AdminConsoleTesting
