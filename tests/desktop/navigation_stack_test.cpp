/*
 * Runs navigation coordinators against real QML pages and checks the binding in both directions: a
 * path set on a coordinator reaches the window as pages, and Back or a model's event reaches the
 * coordinator as a new path. The host tests make a coordinator, bind a host to it with a page
 * builder, load the QML that shows the host, and then compare the pages' objectNames with the
 * path. Changes arrive through the event loop, so a test waits or pumps events before it checks.
 * The guard's time comes from a ManualClock, which moves only when a test advances it.
 */
#include "SampleScreen.h"
#include "support/quick/QuickHarness.h"

#include "architecture/core/ManualClock.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "desktop/views/NavigationHostBinding.h"
#include "desktop/views/PageRegistry.h"
#include "desktop/views/ViewState.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Architecture;
using namespace std::chrono_literals;
using Vantrel::Desktop::NavigationHost;
using Vantrel::Desktop::NavigationPage;
using Path = std::vector<std::string>;

// The routed host keeps its own navigation.rootPage below the route pages, so an empty path still
// shows one page. The selection host shows the page of the selected route alone.
const QUrl routedHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/RoutedHost.qml"));
const QUrl selectionHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/SelectionHost.qml"));

// The route goes in as an initial property, and the tests find the page by "route." plus that
// text: route "a" gives route.a.
NavigationPage routePage(const std::string& route)
{
    return {QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/RoutePage.qml")), {{QStringLiteral("route"), QString::fromStdString(route)}}};
}

/// A graph whose jobs run on the GUI thread's main executor, so every hop of a path change ends
/// in events the test pumps: nothing is left on the pool to come back after the test (or the
/// application and its executor) has gone.
std::shared_ptr<NavigationGraph<std::string>> mainGraph(Path initial)
{
    return std::make_shared<NavigationGraph<std::string>>(std::move(initial), &mainExecutor());
}

struct BrowseModel final : NavigationEventHandling<BrowseModel, std::string> {
    static constexpr std::string_view typeName = "BrowseModel";
    // Enqueue keeps events that are not yet delivered side by side, in order: "person" and then
    // "cast" leave two pending.
    void send(const std::string& route) { emitNavigationEvent(route, NavigationEventQueuePolicy::enqueue); }
};

/// The pages of the routed stack, by objectName, root first.
struct StackProbe {
    // Held by reference, so the harness must outlive the probe.
    QuickTest::QuickHarness& harness;

    QObject* stack() const { return harness.find(QStringLiteral("navigation.pages")); }
    // Reads the stack from the bottom up through its depth: with path [a, b] the depth is 3 and
    // the names are navigation.rootPage, route.a, route.b. While there is no stack yet the list is
    // empty, so a wait on it simply goes on.
    QStringList pages() const
    {
        QStringList names;
        QObject* view = stack();
        const int depth = view ? view->property("depth").toInt() : 0;
        for (int i = 0; i < depth; ++i) {
            QQuickItem* page = nullptr;
            // Called by name through the meta-object. If no page comes back, an empty name is
            // added, so the list keeps the stack's length and the gap shows in a comparison.
            QMetaObject::invokeMethod(view, "get", Q_RETURN_ARG(QQuickItem*, page), Q_ARG(int, i));
            names.append(page ? page->objectName() : QString());
        }
        return names;
    }
    // Compares the whole list, so an extra page or a wrong order counts as a mismatch. False means
    // the wait ran out.
    bool shows(const QStringList& expected) const
    {
        return QuickTest::waitFor([&] { return pages() == expected; });
    }
};

TEST(NavigationStack, ShowsThePathRootFirstAndBackWritesThroughTheGuard)
{
    auto clock = std::make_shared<ManualClock>();
    auto coordinator = NavigationCoordinator<std::string>::create(mainGraph(Path{"a"}), clock, 350ms);
    NavigationHost host; // outlives the window that shows it
    Subscription following = Vantrel::Desktop::bindNavigationHost<std::string>(host, coordinator, routePage);
    // Locals are destroyed in reverse order: the window goes first, then the subscription, the
    // host and the coordinator, so nothing on screen reads a host that has gone.
    QuickTest::QuickHarness harness;
    ASSERT_NE(harness.load(routedHost, {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}), nullptr);
    StackProbe probe{harness};
    ASSERT_TRUE(probe.shows({QStringLiteral("navigation.rootPage"), QStringLiteral("route.a")})) << probe.pages().join(',').toStdString();

    // The push is started here, not awaited; it runs while the probe waits.
    spawn(coordinator->push("b"), &mainExecutor());
    ASSERT_TRUE(probe.shows({QStringLiteral("navigation.rootPage"), QStringLiteral("route.a"), QStringLiteral("route.b")}));
    harness.grab(QStringLiteral("navigation_stack"));

    // Back at once would undo the push just made: the guard ignores it.
    QQuickItem* back = harness.findItem(QStringLiteral("navigation.back"));
    ASSERT_NE(back, nullptr);
    harness.click(back);
    // Gives a pop that got past the guard the chance to reach the path and the stack, where the
    // next checks would see it. The clock has not moved since the push: 0 of the 350 ms have gone.
    QuickTest::pumpEvents();
    EXPECT_EQ(coordinator->path().get(), (Path{"a", "b"}));
    EXPECT_EQ(probe.pages().size(), 3);

    // Once the window has passed, Back pops; twice reaches the root page.
    clock->advance(500ms);
    harness.click(back);
    ASSERT_TRUE(probe.shows({QStringLiteral("navigation.rootPage"), QStringLiteral("route.a")}));
    // The clock stands still between the two pops and the second still goes through: [a] to [] is
    // a further step back, not a return to the path just left.
    harness.click(back);
    ASSERT_TRUE(probe.shows({QStringLiteral("navigation.rootPage")}));
    EXPECT_TRUE(coordinator->path().get().empty());
    EXPECT_FALSE(back->isVisible());
}

TEST(NavigationStack, DeliversTheScreenModelsEventsOnlyWhileShown)
{
    auto model = std::make_shared<BrowseModel>();
    std::weak_ptr<BrowseModel> weakModel = model;
    auto coordinator = NavigationCoordinator<std::string>::create(mainGraph(Path{}), std::make_shared<ManualClock>(), 350ms);
    // On the heap so that the test can destroy the host itself and then look at what it kept
    // alive.
    auto host = std::make_unique<NavigationHost>();
    Subscription following = Vantrel::Desktop::bindNavigationHost<std::string>(*host, coordinator, routePage);
    Vantrel::Desktop::bindNavigationEvents(*host, model, coordinator);
    {
        // The inner scope closes the window before the host is reset below.
        QuickTest::QuickHarness harness;
        QQuickItem* window = harness.load(routedHost, {{QStringLiteral("host"), QVariant::fromValue<QObject*>(host.get())}});
        ASSERT_NE(window, nullptr);
        StackProbe probe{harness};
        ASSERT_TRUE(QuickTest::waitFor([&] { return host->isShown(); }));

        model->send("movie");
        ASSERT_TRUE(probe.shows({QStringLiteral("navigation.rootPage"), QStringLiteral("route.movie")}));

        // An event handed out as the stack is covered is not carried out; it stays pending,
        // and comes first when the stack shows again.
        QuickTest::pumpEvents(); // the delivery waits for the next event
        model->send("person");
        QMetaObject::invokeMethod(window, "cover");
        // Checked without pumping events: covering must take effect within the call, before the
        // delivery of "person" gets its turn.
        EXPECT_FALSE(host->isShown());
        model->send("cast");
        QuickTest::pumpEvents();
        EXPECT_EQ(coordinator->path().get(), (Path{"movie"}));
        // Both wait: "person", sent just before the cover, and "cast", sent after it.
        EXPECT_EQ(model->pendingNavigationEvents().size(), 2u);

        QMetaObject::invokeMethod(window, "uncover");
        ASSERT_TRUE(QuickTest::waitFor([&] { return coordinator->path().get() == Path{"movie", "person", "cast"}; }));
        EXPECT_TRUE(model->pendingNavigationEvents().empty());
    }
    // The delivery held the model only through the host.
    model.reset();
    host.reset();
    QuickTest::pumpEvents();
    // The coordinator is still alive here, so the expired pointer also shows that it does not hold
    // the model.
    EXPECT_TRUE(weakModel.expired());
}

TEST(NavigationStack, TheChangeFormDeliversOnlyNewEventsAndConsumesTheirIds)
{
    auto coordinator = NavigationCoordinator<std::string>::create(mainGraph(Path{}), std::make_shared<ManualClock>(), 350ms);
    const NavigationEvent<std::string> initial("movie");
    Observable<std::optional<NavigationEvent<std::string>>> event{initial};
    std::vector<boost::uuids::uuid> consumed;
    // The id is taken by value, so the coroutine has its own copy in its frame and does not depend
    // on the caller's.
    Subscription delivering = Vantrel::Desktop::bindNavigationEventValue<std::string>(event, coordinator, [&](boost::uuids::uuid id) -> Task<void> {
        consumed.push_back(id);
        co_return;
    });
    QuickTest::pumpEvents();
    EXPECT_TRUE(coordinator->path().get().empty()); // already there at the start: not delivered

    const NavigationEvent<std::string> next("person");
    event.set(next);
    ASSERT_TRUE(QuickTest::waitFor([&] { return consumed.size() == 1; }));
    EXPECT_EQ(consumed.front(), next.id());
    // Read with no further wait: the route must already be on the path when its id is consumed.
    EXPECT_EQ(coordinator->path().get(), (Path{"person"}));

    // The same event carries the same id, and an empty value carries none, so neither may add a
    // delivery.
    event.set(next);
    event.set(std::nullopt);
    QuickTest::pumpEvents();
    EXPECT_EQ(consumed.size(), 1u);
}

TEST(NavigationStack, BuildsOnlyTheRoutesNewToThePathAndKeepsThePagesThatStay)
{
    auto clock = std::make_shared<ManualClock>();
    // With a window of 0 ms the guard does not hold back the steps below, which follow each other
    // while the clock stands still.
    auto coordinator = NavigationCoordinator<std::string>::create(mainGraph(Path{"a", "b"}), clock, 0ms);
    std::vector<std::string> built;
    NavigationHost host;
    Subscription following = Vantrel::Desktop::bindNavigationHost<std::string>(host, coordinator, [&](const std::string& route) {
        built.push_back(route);
        return routePage(route);
    });
    QuickTest::QuickHarness harness;
    ASSERT_NE(harness.load(routedHost, {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}), nullptr);
    StackProbe probe{harness};
    ASSERT_TRUE(probe.shows({QStringLiteral("navigation.rootPage"), QStringLiteral("route.a"), QStringLiteral("route.b")}));
    // Kept to compare identity only. A later step takes route a off the path, after which this
    // pointer must not be followed.
    QQuickItem* pageA = harness.findItem(QStringLiteral("route.a"));

    // The last field lists the routes the builder must be asked for in that step, in order.
    struct Step {
        const char* name;
        Path path;
        std::vector<std::string> built;
    };
    // Each step starts from the path the one before left, so their order matters. From [a] to [a,
    // x, y] the shared start [a] stays and only x and y are built; from there to [p, q] nothing is
    // shared and both are built.
    const std::vector<Step> steps{
        {"push c on [a, b]", {"a", "b", "c"}, {"c"}},
        {"pop to [a]", {"a"}, {}},
        {"replace after a", {"a", "x", "y"}, {"x", "y"}},
        {"replace all", {"p", "q"}, {"p", "q"}},
        {"same path again", {"p", "q"}, {}},
    };
    for (const Step& step : steps) {
        // Drops what earlier steps built, and before the first step the a and b of the initial
        // path.
        built.clear();
        coordinator->navigationBinding().set(step.path);
        QStringList expected{QStringLiteral("navigation.rootPage")};
        for (const std::string& route : step.path) {
            expected.append(QStringLiteral("route.") + QString::fromStdString(route));
        }
        ASSERT_TRUE(probe.shows(expected)) << step.name << ": " << probe.pages().join(',').toStdString();
        EXPECT_EQ(built, step.built) << step.name;
        if (std::string(step.name) == "replace after a") {
            EXPECT_EQ(harness.findItem(QStringLiteral("route.a")), pageA) << "a keeps its page item";
        }
    }
}

TEST(PageRegistry, MakesEachRoutesPageAndAdapterThePlaceholderOtherwiseAndTheHostOwnsTheAdapters)
{
    auto coordinator = NavigationCoordinator<std::string>::create(mainGraph(Path{}), std::make_shared<ManualClock>(), 0ms);
    std::vector<std::weak_ptr<sample::SampleViewModel>> models;
    // The key is the text before the colon: "person:7" gives "person". Without a colon, find
    // returns npos and substr keeps the whole route.
    Vantrel::Desktop::PageRegistry<std::string> registry([](const std::string& route) { return route.substr(0, route.find(':')); });
    registry.add("sample", QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/SamplePage.qml")), [&](const std::string& route) {
        auto model = std::make_shared<sample::SampleViewModel>();
        model->title.set(route);
        // The test keeps a weak pointer only and moves the strong one into the adapter, so the
        // model's end shows that its owner has gone.
        models.push_back(model);
        return std::make_unique<SampleScreen>(std::move(model));
    });
    NavigationHost host;
    Subscription following = Vantrel::Desktop::bindNavigationHost<std::string>(host, coordinator, registry.builder());
    QuickTest::QuickHarness harness;
    ASSERT_NE(harness.load(routedHost, {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}), nullptr);
    StackProbe probe{harness};

    coordinator->navigationBinding().set(Path{"person:7", "sample:one"});
    ASSERT_TRUE(probe.shows({QStringLiteral("navigation.rootPage"), QStringLiteral("placeholder.person"), QStringLiteral("sample.page")}));
    // Adapters are counted along the path, without the root page: sample:one is at 1 here, though
    // its page is at 2 in the stack.
    auto* screen = qobject_cast<SampleScreen*>(host.adapterAt(1));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->parent(), &host);
    // "person" was never registered, so it gets the placeholder, which has no adapter.
    EXPECT_EQ(host.adapterAt(0), nullptr);
    EXPECT_EQ(harness.findItem(QStringLiteral("sample.title"))->property("text").toString(), QStringLiteral("sample:one"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return models.front().lock()->handled.size() >= 2; })); // load, appear
    harness.grab(QStringLiteral("page_registry"));

    // The page leaves the path: its adapter outlives the page (a page taken out of the view
    // reads it until destroyed), then goes, and with it the model it owned.
    QPointer<SampleScreen> adapter(screen);
    auto adapterOutlivedPage = std::make_shared<bool>(false);
    // The adapter is the connection's context object: were it destroyed before the page, Qt would
    // drop the connection and the flag would stay false. The flag is shared with the lambda, so it
    // stays valid even if the page is destroyed after the test has returned early.
    QObject::connect(harness.findItem(QStringLiteral("sample.page")), &QObject::destroyed, screen,
                     [adapterOutlivedPage] { *adapterOutlivedPage = true; });
    coordinator->navigationBinding().set(Path{});
    ASSERT_TRUE(probe.shows({QStringLiteral("navigation.rootPage")}));
    ASSERT_TRUE(QuickTest::waitFor([&] { return adapter.isNull(); }));
    EXPECT_TRUE(*adapterOutlivedPage);
    ASSERT_TRUE(QuickTest::waitFor([&] { return models.front().expired(); }));
}

TEST(RootSelection, ShowsTheSelectedRoutesPageAndFollowsTheSelection)
{
    auto coordinator = std::make_shared<RootSelectionCoordinator<std::string>>("movies");
    Vantrel::Desktop::RootSelectionHost host;
    Subscription following = Vantrel::Desktop::bindRootSelectionHost<std::string>(host, coordinator, routePage);
    QuickTest::QuickHarness harness;
    ASSERT_NE(harness.load(selectionHost, {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}), nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return harness.findItem(QStringLiteral("route.movies")) != nullptr; }));

    coordinator->select("shows");
    ASSERT_TRUE(QuickTest::waitFor([&] { return harness.findItem(QStringLiteral("route.shows")) != nullptr; }));
    // The new page can be there before the old one has gone, so events are pumped again before
    // looking for the old one.
    QuickTest::pumpEvents();
    EXPECT_EQ(harness.findItem(QStringLiteral("route.movies")), nullptr);
}

TEST(StateNavigationCoordinator, OneCoordinatorPerViewMadeFromTheFirstInitialPath)
{
    QObject view;
    QObject otherView;
    auto first = Vantrel::Desktop::stateNavigationCoordinator<std::string>(view, {"a", "b"});
    // The view already has a coordinator, so this call returns it and the path {"c"} is not used.
    auto again = Vantrel::Desktop::stateNavigationCoordinator<std::string>(view, {"c"});
    auto other = Vantrel::Desktop::stateNavigationCoordinator<std::string>(otherView, {});
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(first->path().get(), (Path{"a", "b"}));
    EXPECT_TRUE(other->path().get().empty());
}

TEST(PlaceholderPage, NamesARouteOfAnyLengthWithinThePageAsPlainText)
{
    // A route of 104 characters without a space (8 of markup, then 4 times 24), so the label can
    // wrap only by breaking inside a word.
    const QString route = QStringLiteral("<b>x</b>") + QString(QStringLiteral("personCreditsAndEpisodes")).repeated(4);
    QuickTest::QuickHarness harness;
    QQuickItem* page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/PlaceholderPage.qml")),
                                    {{QStringLiteral("route"), route}});
    ASSERT_NE(page, nullptr);
    QQuickItem* label = harness.findItem(QStringLiteral("placeholder.route"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("text").toString(), route);
    // The text property returns the string as it was set whatever the format, so the format is
    // checked too: as rich text the tags would not be shown.
    EXPECT_EQ(label->property("textFormat").toInt(), Qt::PlainText);
    const QRectF shown(label->mapToScene({}), label->size());
    EXPECT_TRUE(QRectF(0, 0, page->width(), page->height()).contains(shown));
    EXPECT_GT(label->property("lineCount").toInt(), 1);
    // The label's box can lie within the page while its text runs past the box, so the painted
    // width is checked as well.
    EXPECT_LE(label->property("contentWidth").toDouble(), label->width());
    harness.grab(QStringLiteral("placeholder_page"));
}

} // namespace
