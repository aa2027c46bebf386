// Opening a row of a console list: each selection remembers the row in the store under the
// identity its detail route carries before it opens that route, so the detail page resolves to
// its page (not the unavailable one) the moment it is pushed; the last copy wins; the person and
// history links remember nothing; nothing happens once the store is retired.

#include "admin_console_test_context.h"

#include "client/presentation/admin/analytics/AdminAnalyticsTitleInsightsViewModel.h"
#include "desktop/admin/AdminConsoleSelections.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AdminConsoleSelectionsTests {

using namespace Vantrel;
using Vantrel::Desktop::AdminConsoleSelection;
using Page = MacAdminPageKind;
using R = AdminNavigationRoute;

// Each test calls the selection functions directly, with no QML, over a real presentation store
// and a navigator that only records. The navigator resolves each route against the store inside
// the call, so the recorded page shows what the store held at that moment and not what it held
// afterwards. That is how the order of remembering first and opening second is checked. The
// store's maps are then read to see under which id a row was kept and which copy remained.
boost::uuids::uuid selectionID(unsigned char n) { return AdminConsoleTesting::consoleTestID(0x5E, n); }

/// A console store over a scripted repository and a navigator that records each route it is
/// asked to open with the page the route resolves to at that moment.
struct SelectionScene {
    std::shared_ptr<AdminTesting::ScriptedAdminRepository> repository =
        std::make_shared<AdminTesting::ScriptedAdminRepository>();
    Architecture::DependencyContext context = AdminConsoleTesting::scriptedConsoleContext(repository);
    // The members are built in this order and depend on it: the context needs the repository, the
    // store needs the context, and the selection below needs the store.
    std::shared_ptr<MacAdminPresentationStore> store = std::make_shared<MacAdminPresentationStore>("en", context);
    std::vector<AdminNavigationRoute> opened;
    std::vector<Page> pagesWhenOpened;
    // The callback captures this, so a scene must stay where it was built; a copy's selection
    // would still record into the first scene.
    AdminConsoleSelection selection{store, [this](const AdminNavigationRoute& route) {
                                        opened.push_back(route);
                                        pagesWhenOpened.push_back(resolveAdminRoute(route, *store).page);
                                    }};

    // The store is retired while the context and the repository are still alive. One test retires
    // it earlier itself, so retire has to bear a second call.
    ~SelectionScene() { store->retire(); }
};

AdminContentEpisodeListItem episodeRow(unsigned char n, std::optional<std::string> title)
{
    // The row gets two different ids, so a lookup under the wrong one misses: episodeRow(10)
    // carries 10 and 110. The sum is cut to a byte, so n above 155 wraps round and could meet a
    // small id used elsewhere.
    return AdminContentEpisodeListItem(selectionID(n), selectionID(n + 100), std::move(title), 1, 2, 3, std::nullopt,
                                       std::nullopt);
}

AdminUserSessionTimelineEvent timelineEvent(unsigned char n)
{
    // The second id is n + 1, so events made with neighbouring numbers share an id; the tests here
    // keep their numbers apart within a scene.
    return AdminUserSessionTimelineEvent(selectionID(n), selectionID(n + 1), 1, 0,
                                         AdminUserSessionTimelineEventKind(AdminUserSessionTimelineEventKindCase::unknown),
                                         "playback.start", std::nullopt, std::nullopt, std::nullopt,
                                         VantrelNetwork::Date{}, VantrelNetwork::Date{}, std::nullopt, std::nullopt);
}

TEST(AdminConsoleSelections, EachRowIsRememberedUnderItsRoutesIdentityBeforeItsDetailPageOpens)
{
    SelectionScene s;
    MediaRequestSummary request;
    // The id becomes part of the request's key: with the media type left at its default, 603 is
    // expected under "movie-603" in both the route and the store.
    request.tmdbID = 603;
    request.title = "Chosen";
    RorAravItem release;
    release.id = selectionID(2);
    AdminMissingReleasedEpisodesShow show;
    show.showID = selectionID(3);
    AdminMissingReleasedEpisode episode;
    episode.episodeID = selectionID(4);
    TorrentDownload job{.id = selectionID(5)};
    const AdminActivityItem activity(selectionID(6), AdminActivityType::movieProgress, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt);
    const AdminClientAppSessionSummary run(selectionID(7), 1, std::nullopt, std::nullopt, std::nullopt,
                                           VantrelNetwork::Date{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                           false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                           std::nullopt);
    const AdminUserSessionTimelineEvent event = timelineEvent(8);
    // No title is set on this model, which gives the case of an episode chosen before its show has
    // loaded; the checks at the end of the test rely on it.
    const AdminAnalyticsShowDetailViewModel insights(selectionID(9));
    const AdminContentEpisodeListItem contentEpisode = episodeRow(10, "Pilot");

    // One case joins the selection to call, the route it must open, the page that route must
    // resolve to, and a check of what the store kept.
    struct Case {
        std::function<void()> select;
        AdminNavigationRoute route;
        Page page;
        std::function<bool()> remembered;
    };
    // The lambdas capture the rows above by reference, so those rows must outlive the loop. Where
    // a check uses at, a missing row throws and fails the test instead of returning false.
    const std::vector<Case> cases = {
        {[&] { Desktop::selectRequest(s.selection, request); }, R::requestDetail("movie-603"), Page::requestDetail,
         [&] { return s.store->requestsByID->at("movie-603").title == "Chosen"; }},
        {[&] { Desktop::selectRelease(s.selection, release); }, R::rorAravItemDetail(release.id), Page::releaseDetail,
         [&] { return s.store->releases->contains(release.id); }},
        {[&] { Desktop::selectMissingShow(s.selection, show); }, R::missingShow(show.showID), Page::missingShow,
         [&] { return s.store->missingShows->contains(show.showID); }},
        {[&] { Desktop::selectMissingEpisode(s.selection, show, episode); }, R::missingEpisode(episode.episodeID),
         Page::missingEpisode, [&] { return s.store->missingEpisodePairs->at(episode.episodeID).first == show; }},
        {[&] { Desktop::selectDownload(s.selection, job); }, R::downloaderDetail(job.id), Page::downloadDestination,
         [&] { return s.store->selectedDownloads->contains(job.id); }},
        {[&] { Desktop::selectContentEpisode(s.selection, insights, contentEpisode); },
         R::analyticsEpisodeDetail(contentEpisode.id), Page::episodeInsights,
         [&] { return s.store->episodes->contains(contentEpisode.id) && !s.store->episodes->contains(*contentEpisode.episodeID); }},
        {[&] { Desktop::selectActivity(s.selection, activity); }, R::analyticsActivityDetail(activity.id),
         Page::activityDetail, [&] { return s.store->activities->contains(activity.id); }},
        {[&] { Desktop::selectRun(s.selection, run); }, R::analyticsSessionRunDetail(run.id), Page::sessionRun,
         [&] { return s.store->runs->contains(run.id); }},
        {[&] { Desktop::selectEvent(s.selection, event); }, R::analyticsSessionEventDetail(event.id), Page::sessionEvent,
         [&] { return s.store->events->contains(event.id); }},
    };
    for (const Case& c : cases) {
        if (c.route.kind() != R::Kind::downloaderDetail) { // a job's page waits for its job
            // Without its row the route has no page. This check makes the later one meaningful,
            // since the page can then come only from the selection.
            EXPECT_EQ(resolveAdminRoute(c.route, *s.store).page, Page::unavailable) << "before: " << c.route.id();
        }
        c.select();
        // back on an empty vector is undefined, so a selection that opened nothing must end the
        // test before the next two lines.
        ASSERT_FALSE(s.opened.empty()) << c.route.id();
        EXPECT_EQ(s.opened.back(), c.route);
        // Had the selection opened the route before storing the row, the navigator would have
        // recorded the unavailable page here, even though the store looks right by now. The
        // download case is the exception, as its page does not depend on the row.
        EXPECT_EQ(s.pagesWhenOpened.back(), c.page) << "the row is there when its route opens: " << c.route.id();
        EXPECT_TRUE(c.remembered()) << c.route.id();
    }
    // The nine selections must have made nine calls in all; checking only the last route each time
    // would not reveal a second call that opened the same one.
    EXPECT_EQ(s.opened.size(), cases.size()) << "one route per selection";
    EXPECT_TRUE(s.store->missingShows->size() == 1) << "an episode's show is remembered with the episode only";

    // The show's insights had loaded no show: the episode's context has the show's id, no title.
    const MacAdminEpisodeContext context = s.store->episodeContexts->at(contentEpisode.id);
    EXPECT_EQ(context.showID, insights.titleID());
    EXPECT_FALSE(context.title.has_value());
}

TEST(AdminConsoleSelections, TheLastCopyWinsAndAnEpisodeTakesTheShowTitleLoadedWhenChosen)
{
    SelectionScene s;
    TorrentDownload fromList{.id = selectionID(1)};
    fromList.title = "From the list";
    // The copy keeps the id and changes only the title, so the two selections compete for one
    // entry in the store.
    TorrentDownload fromRelease = fromList;
    fromRelease.title = "From a release";
    Desktop::selectDownload(s.selection, fromList);
    Desktop::selectDownload(s.selection, fromRelease);
    EXPECT_EQ(s.store->selectedDownloads->size(), 1u);
    EXPECT_EQ(s.store->selectedDownloads->at(fromList.id).title, "From a release");
    // Choosing the same download again still navigates: one remembered row, but two opened routes.
    // Merging repeated routes is not the selection's job.
    EXPECT_EQ(s.opened, (std::vector<AdminNavigationRoute>{R::downloaderDetail(fromList.id), R::downloaderDetail(fromList.id)}));

    AdminAnalyticsShowDetailViewModel insights(selectionID(2));
    // The title is set before the episode is chosen, because the selection reads it at that moment
    // and stores it with the show's id.
    insights.title.set(AdminContentShowListItem(selectionID(2), "Loaded show", std::nullopt, std::nullopt));
    Desktop::selectContentEpisode(s.selection, insights, episodeRow(3, "Pilot"));
    EXPECT_EQ(s.store->episodeContexts->at(selectionID(3)),
              (MacAdminEpisodeContext{selectionID(2), std::string("Loaded show")}));
}

TEST(AdminConsoleSelections, ThePersonAndHistoryLinksRememberNothingAndARetiredStoreOpensNothing)
{
    SelectionScene s;
    // The counter is declared before the subscriptions, so it outlives the callbacks that hold a
    // reference to it.
    int changes = 0;
    std::vector<Architecture::Subscription> watching;
    // A final count of 0 also needs observe to stay silent on subscribing; a first call with the
    // current value would be counted as a change.
    watching.push_back(s.store->requestsByID.observe([&](const auto&) { ++changes; }));
    watching.push_back(s.store->selectedDownloads.observe([&](const auto&) { ++changes; }));
    watching.push_back(s.store->events.observe([&](const auto&) { ++changes; }));
    Desktop::selectPerson(s.selection, selectionID(1));
    Desktop::showDownloadHistory(s.selection);
    EXPECT_EQ(s.opened, (std::vector<AdminNavigationRoute>{R::analyticsUserDetail(selectionID(1)), R::downloadHistory()}));
    EXPECT_EQ(changes, 0);

    // The scene still holds the store, so the selections below can reach it. They must stop
    // because it is retired, not because it is gone.
    s.store->retire();
    watching.clear();
    Desktop::selectEvent(s.selection, timelineEvent(2));
    // A person's link stores nothing, yet it must stop as well, so the retired state is checked
    // for links that only navigate too.
    Desktop::selectPerson(s.selection, selectionID(3));
    EXPECT_EQ(s.opened.size(), 2u) << "a retired store's pages open nothing";
    EXPECT_TRUE(s.store->events->empty());

    // Here the store pointer is empty from the start while the navigator still works. An unchanged
    // count of 2 therefore shows that the selection itself stopped at the missing store.
    AdminConsoleSelection gone{std::weak_ptr<MacAdminPresentationStore>(), s.selection.navigate};
    Desktop::selectEvent(gone, timelineEvent(4));
    EXPECT_EQ(s.opened.size(), 2u);
}

} // namespace AdminConsoleSelectionsTests
