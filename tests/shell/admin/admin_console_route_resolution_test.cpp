// The console's route-to-page table: every route's page, model source and key, and the routes
// that turn into the unavailable page while their item is nowhere and back once it is there.

#include "shell/admin/admin_console_test_support.h"

#include "architecture/logging/NoopLogger.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/app/AdminDependencyKeys.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include <gtest/gtest.h>

namespace Vantrel::AdminConsoleTesting {
namespace {

using Page = MacAdminPageKind;
using Source = MacAdminModelSource;

// Resolves routes against a store over a scripted repository and a silent logger, so the answers
// depend on what a test writes into that store. The store is made, written to and retired through
// onMain, while resolve is called directly.
struct ResolutionScene : ConsoleLoop {
    // Members are initialised in declaration order, and the override below reads repository
    // through this, so repository has to stay declared before context.
    std::shared_ptr<AdminTesting::ScriptedAdminRepository> repository =
        std::make_shared<AdminTesting::ScriptedAdminRepository>();
    Architecture::DependencyContext context = Architecture::DependencyContext().overriding(
        [this](Architecture::DependencyValues& values) {
            const auto quiet = std::make_shared<Architecture::NoopLogger>();
            values.setLogger(quiet);
            setAdminRepository(values, repository);
            setAdminUseCase(values, AdminUseCase(repository, quiet));
        });
    std::shared_ptr<MacAdminPresentationStore> store;

    ResolutionScene()
    {
        onMain([&] { store = std::make_shared<MacAdminPresentationStore>("en", context); });
    }
    ~ResolutionScene()
    {
        // The destructor body runs before the members and the loop base are destroyed, so the loop
        // can still carry out the retirement here.
        onMain([&] { store->retire(); });
    }
    MacAdminRouteResolution resolve(const AdminNavigationRoute& route) const { return resolveAdminRoute(route, *store); }
};

// Gives the id's text as routes write it, by cutting a route id after its first colon: "x:AB"
// gives "AB". The function changes no case itself. Without a colon, find gives npos and npos + 1
// wraps to 0, so the whole text would come back.
std::string upper(const boost::uuids::uuid& id)
{
    std::string text = AdminNavigationRoute::analyticsUserDetail(id).id();
    return text.substr(text.find(':') + 1);
}

TEST(AdminConsoleRouteResolution, EveryRouteHasItsPageModelSourceAndKey)
{
    ResolutionScene s;
    const boost::uuids::uuid id = consoleID(7);
    using R = AdminNavigationRoute;
    struct Case {
        AdminNavigationRoute route;
        Page page;
        Source source;
        std::string key;
    };
    // Detail, progress and watchlist of one person share this key, so their pages work on one
    // model; the history route is cached under its own id instead.
    const std::string person = "person:" + upper(id);
    // A row without a model source has an empty key. Long-lived sources go by a fixed name, cached
    // ones mostly by the route's own id. Error detail and diagnostics are an exception: both give
    // "error:" and the id, so they open the same page on the same model.
    const std::vector<Case> cases = {
        {R::library(), Page::directory, Source::none, ""},
        {R::activity(), Page::directory, Source::none, ""},
        {R::system(), Page::system, Source::longLived, "system"},
        {R::downloads(), Page::downloads, Source::longLived, "downloads"},
        {R::downloaderDetail(id), Page::downloadDestination, Source::cached, "download-loader:" + upper(id)},
        {R::downloadHistory(), Page::downloadHistory, Source::none, ""},
        {R::requests(), Page::requests, Source::longLived, "requests"},
        {R::rorAravItems(), Page::releases, Source::longLived, "rorArav"},
        {R::autoDownloads(), Page::managedShows, Source::longLived, "managedShows"},
        {R::missingReleasedEpisodes(), Page::missingEpisodes, Source::longLived, "missingEpisodes"},
        {R::analytics(), Page::usageOverview, Source::cached, R::analytics().id()},
        {R::analyticsContent(), Page::catalogInsights, Source::cached, R::analyticsContent().id()},
        {R::analyticsMovieDetail(id), Page::movieInsights, Source::cached, R::analyticsMovieDetail(id).id()},
        {R::analyticsShowDetail(id), Page::showInsights, Source::cached, R::analyticsShowDetail(id).id()},
        {R::analyticsActivity(), Page::activity, Source::cached, R::analyticsActivity().id()},
        {R::analyticsErrors(), Page::errors, Source::cached, R::analyticsErrors().id()},
        {R::analyticsErrorDetail(id), Page::errorDetail, Source::cached, "error:" + upper(id)},
        {R::analyticsErrorDiagnostics(id), Page::errorDetail, Source::cached, "error:" + upper(id)},
        {R::analyticsUsers(), Page::people, Source::cached, R::analyticsUsers().id()},
        {R::analyticsUserDetail(id), Page::person, Source::person, person},
        {R::analyticsUserProgress(id), Page::personCollection, Source::person, person},
        {R::analyticsUserWatchlist(id), Page::personCollection, Source::person, person},
        {R::analyticsUserHistory(id), Page::sessions, Source::cached, R::analyticsUserHistory(id).id()},
        {R::analyticsUserSessions(), Page::sessions, Source::cached, R::analyticsUserSessions().id()},
        {R::analyticsUserSessionDetail(id), Page::sessionDetail, Source::cached, R::analyticsUserSessionDetail(id).id()},
        {R::analyticsPlaybacks(id, std::nullopt, id), Page::playbackHistory, Source::cached,
         R::analyticsPlaybacks(id, std::nullopt, id).id()},
    };
    for (const Case& c : cases) {
        const MacAdminRouteResolution got = s.resolve(c.route);
        EXPECT_EQ(got.page, c.page) << c.route.id();
        EXPECT_EQ(got.source, c.source) << c.route.id();
        EXPECT_EQ(got.modelKey, c.key) << c.route.id();
    }
    // Resolving names a key and leaves making the model to a later lookup, so the count is still
    // zero after the whole table.
    EXPECT_EQ(s.store->cachedModelCount(), 0u) << "resolving makes no model";

    // A job list of one status: the exact raw value only.
    EXPECT_EQ(s.resolve(R::downloadHistoryCategory("failed")).status, TorrentDownload::Status::failed);
    EXPECT_EQ(s.resolve(R::downloadHistoryCategory("failed")).source, Source::history);
    EXPECT_EQ(s.resolve(R::downloadHistoryCategory("Failed")).page, Page::unavailable);
    EXPECT_EQ(s.resolve(R::downloadHistoryCategory("")).page, Page::unavailable);
}

// These routes name an item by id, and their page depends on whether the store knows it at the
// moment of resolving. The same routes are resolved before and after the store is filled, then one
// map is emptied to show that no earlier answer is remembered.
TEST(AdminConsoleRouteResolution, RememberedItemRoutesTurnUnavailableAndBack)
{
    ResolutionScene s;
    const boost::uuids::uuid id = consoleID(9);
    using R = AdminNavigationRoute;
    const std::vector<AdminNavigationRoute> routes = {
        R::rorAravItemDetail(id),       R::missingShow(id),         R::missingEpisode(id),
        R::analyticsEpisodeDetail(id),  R::analyticsActivityDetail(id), R::analyticsSessionRunDetail(id),
        R::analyticsSessionEventDetail(id), R::requestDetail("req-1"), R::requestTitle("req-1"), R::requesters("req-1"),
    };
    for (const AdminNavigationRoute& route : routes) {
        EXPECT_EQ(s.resolve(route).page, Page::unavailable) << route.id();
        EXPECT_EQ(s.resolve(route).source, Source::none) << route.id();
    }
    s.onMain([&] {
        RorAravItem release;
        release.id = id;
        s.store->releases.set({{id, release}});
        AdminMissingReleasedEpisodesShow show;
        show.showID = id;
        s.store->missingShows.set({{id, show}});
        s.store->missingEpisodePairs.set({{id, {show, AdminMissingReleasedEpisode{}}}});
        s.store->episodes.set({{id, AdminContentEpisodeListItem(id, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                                std::nullopt, std::nullopt, std::nullopt)}});
        MediaRequestSummary request;
        request.title = "Remembered";
        // The request is found by its map key, the same text the route carries; the summary itself
        // is given no id here.
        s.store->requestsByID.set({{"req-1", request}});
    });
    // Matched to routes by index, so both lists need the same order and length. Entries 4 to 6,
    // counted from zero, stay unavailable because no activity, run or event is written above.
    const std::vector<Page> pages = {Page::releaseDetail, Page::missingShow,    Page::missingEpisode, Page::episodeInsights,
                                     Page::unavailable,    Page::unavailable,    Page::unavailable,    Page::requestDetail,
                                     Page::requestDetail,  Page::requestDetail};
    for (std::size_t i = 0; i < routes.size(); ++i) {
        EXPECT_EQ(s.resolve(routes[i]).page, pages[i]) << routes[i].id();
    }
    EXPECT_EQ(s.resolve(R::requesters("req-1")).source, Source::longLived);
    EXPECT_EQ(s.resolve(R::analyticsEpisodeDetail(id)).modelKey, R::analyticsEpisodeDetail(id).id());
    s.onMain([&] { s.store->episodes.set({}); });
    EXPECT_EQ(s.resolve(R::analyticsEpisodeDetail(id)).page, Page::unavailable) << "back to unavailable";
}

TEST(AdminConsoleRouteResolution, TheRequestLookupTakesTheLoadedListBeforeTheRememberedCopy)
{
    ResolutionScene s;
    MediaRequestSummary loaded;
    loaded.requestID = consoleID(3);
    loaded.title = "Loaded";
    // The map key has to be the summary's own id, since the loaded list has no keys and both
    // places must answer to the same text.
    const std::string id = loaded.id();
    MediaRequestSummary remembered = loaded;
    remembered.title = "Remembered";
    s.onMain([&] { s.store->requestsByID.set({{id, remembered}}); });
    EXPECT_EQ(adminRequest(*s.store, id)->title, "Remembered");
    s.onMain([&] { s.store->requests->requests.set({loaded}); });
    EXPECT_EQ(adminRequest(*s.store, id)->title, "Loaded");
    EXPECT_FALSE(adminRequest(*s.store, "other").has_value());
}

// Counts callbacks while writing to one lookup source after another. A source missing from
// observeAdminRouteLookups would leave a page unchanged after its item came or went, so a new
// lookup in the resolution needs an entry here as well.
TEST(AdminConsoleRouteResolution, EveryLookupTheResolutionReadsIsObserved)
{
    ResolutionScene s;
    int changes = 0;
    std::vector<Architecture::Subscription> watching;
    s.onMain([&] { watching = observeAdminRouteLookups(*s.store, [&] { ++changes; }); });
    const boost::uuids::uuid id = consoleID(4);
    // Each entry must cause exactly one callback, though several write an empty value over an
    // empty one. assign reports even then, as the activities entry shows; in the runs entry set
    // and assign together count once, so a set to an equal value is silent. The last three entries
    // write into the long-lived models, not into the store's own maps.
    const std::vector<std::function<void()>> writes = {
        [&] { s.store->requestsByID.set({{"movie-1", MediaRequestSummary{}}}); },
        [&] { s.store->missingShows.set({{id, AdminMissingReleasedEpisodesShow{}}}); },
        [&] { s.store->missingEpisodePairs.set({{id, {AdminMissingReleasedEpisodesShow{}, AdminMissingReleasedEpisode{}}}}); },
        [&] { s.store->releases.set({{id, RorAravItem{}}}); },
        [&] { s.store->runs.set({}); s.store->runs.assign({}); },
        [&] { s.store->activities.assign({}); },
        [&] { s.store->events.assign({}); },
        [&] { s.store->episodes.assign({}); },
        [&] { s.store->requests->requests.set({MediaRequestSummary{}}); },
        [&] { s.store->rorArav->items.set({RorAravItem{}}); },
        [&] { s.store->missingEpisodes->report.set(AdminMissingReleasedEpisodesReport{}); },
    };
    for (std::size_t i = 0; i < writes.size(); ++i) {
        s.onMain(writes[i]);
        // The count is cumulative: after the third write, index 2, it must be 3. A missed or
        // doubled callback fails here and shifts the count for the writes after it.
        EXPECT_EQ(changes, static_cast<int>(i) + 1) << "write " << i;
    }
    // Ends the subscriptions through onMain, as they were made, while the store and the counter
    // they refer to still exist.
    s.onMain([&] { watching.clear(); });
}

} // namespace
} // namespace Vantrel::AdminConsoleTesting
