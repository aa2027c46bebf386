// The console's route pages over its navigation host: a shown page turns into the unavailable
// page when its item goes from the store and back when it comes again, and is built again for
// nothing else; a covered page catches up when it is on top again; after a new context the pages
// are made over the new store.

#include "admin_console_test_context.h"
#include "support/quick/QuickHarness.h"

#include "desktop/admin/AdminHomeScreen.h"
#include "desktop/app/ViewEnvironment.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace AdminConsoleRoutePagesTests {

using namespace Vantrel;
using R = AdminNavigationRoute;

// Each test drives a real console screen by changing the presentation store or submitting
// navigation actions, then looks at what the navigation host holds. Two things are observed: the
// QML file name of a page, which tells the unavailable page from a route's own, and the address of
// its adapter, which changes when the page is built again. The host follows the store through the
// event loop, so expected changes are waited for, and expected stillness is checked after pumping
// events. The last test also loads the QML stack to see what each page finds in its view
// environment.
boost::uuids::uuid routePageID(unsigned char n) { return AdminConsoleTesting::consoleTestID(0x7A, n); }

/// The console's screen, with the files of the pages its host shows.
struct RoutePageScene : AdminConsoleTesting::ConsoleScreenScene {
    /// The file of the page shown (inside its route wrapper) at `index` of the path.
    QString pageFile(int index) const
    {
        const QVariantList pages = screen->host()->pages();
        // An empty path makes topFile ask for index -1, and a wait may ask before the page is
        // there; both get an empty name, which equals no page's file.
        if (index < 0 || index >= pages.size()) {
            return {};
        }
        // The route wrapper's own file is the same kind of entry for different routes, so the name
        // is taken from the page property handed to it. A missing key turns into an empty URL and
        // thus an empty name.
        const QUrl inner = pages[index].toMap().value(QStringLiteral("properties")).toMap().value(QStringLiteral("page")).toUrl();
        return inner.fileName();
    }
    QString topFile() const { return pageFile(screen->host()->depth() - 1); }
};

AdminMissingReleasedEpisodesShow missingShowRow(const boost::uuids::uuid& id)
{
    // Only the id is set, since these tests key the store by it and look at no other field.
    AdminMissingReleasedEpisodesShow show;
    show.showID = id;
    return show;
}

TEST(AdminConsoleRoutePages, AShownPageTurnsUnavailableWhenItsItemGoesAndBackWhenItComes)
{
    RoutePageScene s;
    const boost::uuids::uuid id = routePageID(1);
    ASSERT_TRUE(s.open(R::missingShow(id)));
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.topFile() == QStringLiteral("AdminUnavailablePage.qml"); }));
    // The adapter's address stands for this build of the page: a rebuild could show the same file
    // again, and only the address would tell.
    QObject* unavailable = s.screen->host()->adapterAt(0);

    // Another selection changes: the page is not built again.
    s.store().runs.set({});
    s.store().releases.modify([](auto& rows) {
        RorAravItem release;
        release.id = routePageID(9);
        rows.emplace(release.id, release);
    });
    // A rebuild caused by the two changes above would arrive through the event loop, so events are
    // run before the comparison; otherwise it could pass too early.
    QuickTest::pumpEvents();
    EXPECT_EQ(s.screen->host()->adapterAt(0), unavailable);
    EXPECT_EQ(s.topFile(), QStringLiteral("AdminUnavailablePage.qml"));

    // The show is remembered: the route's own page; forgotten: the unavailable page again.
    s.store().missingShows.set({{id, missingShowRow(id)}});
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.topFile() != QStringLiteral("AdminUnavailablePage.qml"); }));
    EXPECT_EQ(s.screen->host()->depth(), 1) << "the page is replaced, not pushed";
    s.store().missingShows.set({});
    EXPECT_TRUE(QuickTest::waitFor([&] { return s.topFile() == QStringLiteral("AdminUnavailablePage.qml"); }));
}

TEST(AdminConsoleRoutePages, ACoveredPageCatchesUpWhenItIsOnTopAgain)
{
    RoutePageScene s;
    const boost::uuids::uuid id = routePageID(2);
    // The row is stored before the route opens, so the page starts as the show's own and has
    // something to lose once it is covered.
    s.store().missingShows.set({{id, missingShowRow(id)}});
    ASSERT_TRUE(s.open(R::missingShow(id)));
    ASSERT_TRUE(s.open(R::library()));
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.screen->host()->depth() == 2; }));
    const QString shownFile = s.pageFile(0);
    EXPECT_NE(shownFile, QStringLiteral("AdminUnavailablePage.qml"));
    QObject* directory = s.screen->host()->adapterAt(1);

    // The covered page's item goes while the library directory is on top. Neither page may change
    // now; the loss shows only after the step back.
    s.store().missingShows.set({});
    QuickTest::pumpEvents();
    EXPECT_EQ(s.pageFile(0), shownFile) << "a covered page is not built while covered";
    EXPECT_EQ(s.screen->host()->adapterAt(1), directory) << "the top page is not built again";

    s.console->submitAction(MacAdminNavigationAction::back());
    EXPECT_TRUE(QuickTest::waitFor([&] {
        // Both conditions sit in one wait because the depth may drop before the uncovered page has
        // been replaced.
        return s.screen->host()->depth() == 1 && s.topFile() == QStringLiteral("AdminUnavailablePage.qml");
    }));
}

TEST(AdminConsoleRoutePages, APageWhoseModelWasTrimmedDeepInTheHistoryIsBuiltAgainWhenBackReachesIt)
{
    RoutePageScene s;
    const boost::uuids::uuid person = routePageID(4);
    const std::string key = MacAdminPresentationStore::personKey(person);
    ASSERT_TRUE(s.open(R::analyticsUserDetail(person)));
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.screen->host()->depth() == 1; }));
    QObject* shown = s.screen->host()->adapterAt(0);
    // This is kept only as an address to compare with later. The model may be freed by then, so it
    // must not be dereferenced.
    const void* model = s.store().cachedModelIdentity(key);
    ASSERT_NE(model, nullptr);

    // Deeper than the window the store keeps, and more recently used models than it keeps
    // besides: the person's model is trimmed while the page is covered.
    const std::size_t deeper = MacAdminNavigationViewModel::retainedHistoryRoutes;
    for (std::size_t n = 0; n < deeper; ++n) {
        // The two routes alternate because open returns as soon as the path ends with the wanted
        // route. Opening the same route twice running would satisfy that wait before the second
        // push had taken effect.
        ASSERT_TRUE(s.open(n % 2 == 0 ? R::library() : R::activity()));
    }
    // The bound is inclusive, so one model more than the unprotected limit is added. All of them
    // are used later than the person's model, which makes that one the first to go.
    for (std::size_t n = 0; n <= MacAdminPresentationStore::maximumUnprotected; ++n) {
        s.store().cached<AdminViewModel>("other:" + std::to_string(n), [] {
            return std::make_shared<AdminViewModel>(std::nullopt, std::nullopt);
        });
    }
    ASSERT_EQ(s.store().cachedModelIdentity(key), nullptr);
    EXPECT_EQ(s.screen->host()->adapterAt(0), shown) << "a covered page is not built while covered";

    // One step back for each route pushed above brings the person's page to the top again, at
    // depth 1.
    for (std::size_t n = 0; n < deeper; ++n) {
        s.console->submitAction(MacAdminNavigationAction::back());
    }
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.screen->host()->depth() == 1; }));
    EXPECT_NE(s.screen->host()->adapterAt(0), shown) << "built again, over a new model";
    // The rebuilt page has put a model back under the same key, and the next check tells it from
    // the trimmed one.
    EXPECT_NE(s.store().cachedModelIdentity(key), nullptr);
    EXPECT_NE(s.store().cachedModelIdentity(key), model);
}

TEST(AdminConsoleRoutePages, AfterANewContextThePagesAreMadeOverTheNewStore)
{
    RoutePageScene s;
    // A weak pointer keeps the test from holding the first store alive. The comparison below also
    // works once that store is freed, since lock then gives null.
    const std::weak_ptr<MacAdminPresentationStore> first = *s.console->store;
    // The administrator is the same and only the language changes from "en" to "de", which is
    // enough to give the console a new store.
    s.console->reconcile(AdminConsoleTesting::consoleAdministrator(), std::string("de"));
    ASSERT_NE(*s.console->store, first.lock());
    // The screen takes up the new context after the console does, so reading the home's properties
    // before the ids agree could still give the old page.
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.screen->pagesContextID() == s.console->contextID(); }));
    auto* home = qobject_cast<Desktop::AdminHomeScreen*>(
        s.screen->homeProperties().value(QStringLiteral("screen")).value<QObject*>());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->model(), s.store().system.get()) << "the home shows the retired store's server model";

    const boost::uuids::uuid id = routePageID(3);
    s.store().missingShows.set({{id, missingShowRow(id)}});
    ASSERT_TRUE(s.open(R::missingShow(id)));
    ASSERT_TRUE(QuickTest::waitFor([&] { return s.screen->host()->depth() == 1; }));
    EXPECT_NE(s.topFile(), QStringLiteral("AdminUnavailablePage.qml")) << "the page read the retired store";
}

TEST(AdminConsoleRoutePages, EachPageReadsTheConsolesContextAndItsRoutesScrollMemory)
{
    RoutePageScene s;
    QuickTest::QuickHarness harness;
    harness.view().resize(1000, 800);
    QQuickItem* stack = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminConsoleStack.qml")),
                                     {{QStringLiteral("consoleScreen"), QVariant::fromValue(s.screen.get())}});
    ASSERT_NE(stack, nullptr);
    stack->setSize(QSizeF(1000, 800));
    ASSERT_TRUE(QuickTest::waitFor([&] { return harness.findItem(QStringLiteral("mac.admin.overview")) != nullptr; }));
    ASSERT_TRUE(s.open(R::library()));
    ASSERT_TRUE(QuickTest::waitFor([&] { return harness.findItem(QStringLiteral("mac.admin.directory.library")) != nullptr; }));

    struct Case {
        const char* page;
        MacScrollPositionStore* memory;
    };
    // These are bare addresses into browse states, so the store has to keep those states for as
    // long as the pages are compared with them.
    const std::vector<Case> cases = {
        {"mac.admin.overview", &s.store().overviewBrowseState()->scrollPositions},
        {"mac.admin.directory.library", &s.store().browseState(R::library())->scrollPositions},
    };
    // The overview is looked up while the library directory covers it, so a covered page must stay
    // in the item tree with its environment intact.
    for (const Case& c : cases) {
        QQuickItem* page = harness.findItem(QString::fromLatin1(c.page));
        ASSERT_NE(page, nullptr) << c.page;
        const std::shared_ptr<const Architecture::DependencyContext> context = Desktop::ViewEnvironment::adminContext(page);
        ASSERT_NE(context, nullptr) << c.page;
        EXPECT_EQ(context->resolve<AdminRepositoryKey>(), s.repository) << "the console's context: " << c.page;
        EXPECT_EQ(Desktop::ViewEnvironment::scrollPositions(page).get(), c.memory) << c.page;
    }
    // The stack was given a bare pointer to the screen, so it is deleted while the scene still
    // lives, and the pump lets events left by its destruction run before the screen goes.
    delete stack;
    QuickTest::pumpEvents();
}

} // namespace AdminConsoleRoutePagesTests
