#include "SampleScreen.h"

#include "TestHosts.h"
#include "support/quick/QuickHarness.h"

#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/RoutedNavigationEvents.h"
#include "desktop/window/FocusedWindowValues.h"
#include "shell/window/MacWindowControls.h"

#include <QtGui/QWindow>
#include <QtQuick/QQuickView>
#include <QtTest/QSignalSpy>

#include <QtQuick/QQuickItem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using sample::SampleAction;
using sample::SampleViewModel;
using testing::ElementsAre;
using Vantrel::MacPageRefreshTarget;
using Vantrel::Desktop::FocusedWindowValues;
using Vantrel::Desktop::ViewEnvironment;

using TestHosts::stackHost;

/// Pushes a page showing `screen` without running events (the page is activated at once).
void pushNow(QQuickItem* host, SampleScreen& screen)
{
    QVariant page;
    QMetaObject::invokeMethod(host, "pushPage", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, QVariant::fromValue<QObject*>(&screen)));
}

void popNow(QQuickItem* host)
{
    QVariant page;
    QMetaObject::invokeMethod(host, "popPage", Q_RETURN_ARG(QVariant, page));
}

long refreshes(const SampleViewModel& model)
{
    return std::ranges::count(model.handled, std::string("refresh"));
}

std::vector<std::string> pendingRoutes(SampleViewModel& model)
{
    std::vector<std::string> routes;
    for (const auto& event : model.pendingNavigationEvents()) {
        routes.push_back(event.route());
    }
    return routes;
}

struct Stack {
    QuickTest::QuickHarness harness;
    QQuickItem* host = harness.load(stackHost);
    ViewEnvironment* environment = qobject_cast<ViewEnvironment*>(harness.find(QStringLiteral("windowEnvironment")));
};

TEST(PageWindowRefresh, EachLaterChangeOfTheSequenceRefreshesEveryPagePresentOnce)
{
    Stack stack;
    ASSERT_TRUE(stack.host && stack.environment);
    auto lower = std::make_shared<SampleViewModel>();
    auto upper = std::make_shared<SampleViewModel>();
    auto silent = std::make_shared<SampleViewModel>();
    SampleScreen lowerScreen(lower);
    SampleScreen upperScreen(upper);
    SampleScreen silentScreen(silent); // declares no window refresh
    lowerScreen.setWindowRefresh(SampleAction::refresh());
    upperScreen.setWindowRefresh(SampleAction::refresh());

    stack.environment->setRefreshSequence(5);
    pushNow(stack.host, lowerScreen);
    ASSERT_TRUE(QuickTest::waitFor([&] { return lower->handled.size() == 2; }));
    stack.environment->setRefreshSequence(5); // the value it attached with, written again
    QuickTest::pumpEvents();
    EXPECT_EQ(refreshes(*lower), 0);

    stack.environment->setRefreshSequence(6);
    stack.environment->setRefreshSequence(7); // two changes in a row: two refreshes
    ASSERT_TRUE(QuickTest::waitFor([&] { return refreshes(*lower) == 2; }));

    // A page covered by another is still in the window; the new page starts from 7.
    pushNow(stack.host, upperScreen);
    ASSERT_TRUE(QuickTest::waitFor([&] { return upper->handled.size() == 2; }));
    EXPECT_EQ(refreshes(*upper), 0);
    stack.environment->setRefreshSequence(8);
    ASSERT_TRUE(QuickTest::waitFor([&] { return refreshes(*lower) == 3 && refreshes(*upper) == 1; }));

    // A page gone from the window hears no more, and does not catch up when shown again.
    popNow(stack.host);
    QuickTest::pumpEvents();
    stack.environment->setRefreshSequence(9);
    ASSERT_TRUE(QuickTest::waitFor([&] { return refreshes(*lower) == 4; }));
    pushNow(stack.host, upperScreen);
    pushNow(stack.host, silentScreen);
    ASSERT_TRUE(QuickTest::waitFor([&] { return silent->handled.size() == 2; }));
    stack.environment->setRefreshSequence(10);
    ASSERT_TRUE(QuickTest::waitFor([&] { return refreshes(*lower) == 5 && refreshes(*upper) == 2; }));
    EXPECT_EQ(refreshes(*silent), 0);

    // A retired adapter's pages submit nothing.
    lowerScreen.retire();
    stack.environment->setRefreshSequence(11);
    ASSERT_TRUE(QuickTest::waitFor([&] { return refreshes(*upper) == 3; }));
    EXPECT_EQ(refreshes(*lower), 5);
}

TEST(PageNavigation, EventsGoToTheCallbackWhileShownAndAreConsumedOnlyAfterItReturned)
{
    Stack stack;
    ASSERT_TRUE(stack.host);
    auto model = std::make_shared<SampleViewModel>();
    auto coverModel = std::make_shared<SampleViewModel>();
    SampleScreen screen(model);
    SampleScreen cover(coverModel);
    std::vector<std::string> routes;
    std::vector<std::vector<std::string>> pendingInCallback;
    Vantrel::Desktop::setNavigationHandler(screen, [&](const std::string& route) {
        routes.push_back(route);
        pendingInCallback.push_back(pendingRoutes(*model));
        if (route == "cover") {
            pushNow(stack.host, cover); // hides the page from inside the callback
        }
    });
    auto send = [&](const char* route) { model->emitNavigationEvent(route, Architecture::NavigationEventQueuePolicy::enqueue); };

    pushNow(stack.host, screen);
    send("a");
    send("b");
    ASSERT_TRUE(QuickTest::waitFor([&] { return routes.size() == 2 && pendingRoutes(*model).empty(); }));
    EXPECT_THAT(routes, ElementsAre("a", "b"));
    // Each event was still pending while its callback ran; the next one was not read before.
    EXPECT_THAT(pendingInCallback, ElementsAre(ElementsAre("a", "b"), ElementsAre("b")));

    // The callback hides the page: what it handed on is consumed, the next event waits.
    send("cover");
    send("later");
    ASSERT_TRUE(QuickTest::waitFor([&] { return routes.size() == 3; }));
    QuickTest::pumpEvents();
    EXPECT_EQ(routes.back(), "cover");
    EXPECT_THAT(pendingRoutes(*model), ElementsAre("later"));

    // Shown and hidden again before its delivery ran: an event that arrived meanwhile is
    // neither handed on nor consumed.
    popNow(stack.host);
    send("meanwhile");
    pushNow(stack.host, cover);
    QuickTest::pumpEvents();
    EXPECT_EQ(routes.size(), 3u);
    EXPECT_THAT(pendingRoutes(*model), ElementsAre("later", "meanwhile"));

    // Shown again: the pending events arrive one at a time, in queue order.
    popNow(stack.host);
    ASSERT_TRUE(QuickTest::waitFor([&] { return routes.size() == 5 && pendingRoutes(*model).empty(); }));
    EXPECT_THAT(routes, ElementsAre("a", "b", "cover", "later", "meanwhile"));
    EXPECT_THAT(pendingInCallback.back(), ElementsAre("meanwhile"));
}

TEST(PageRefreshControl, PublishesItsTargetForTheWindowAndShowsItsButtonOnlyOutsideTheLibraryWindow)
{
    QuickTest::QuickHarness harness;
    auto model = std::make_shared<SampleViewModel>();
    SampleScreen screen(model);
    screen.setPageRefresh(SampleAction::refresh());
    QQuickItem* host = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/RefreshControlHost.qml")),
                                    {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(&screen)}});
    ASSERT_NE(host, nullptr);
    auto* environment = qobject_cast<ViewEnvironment*>(harness.find(QStringLiteral("pageEnvironment")));
    QQuickItem* control = harness.findItem(QStringLiteral("pageRefreshControl"));
    QQuickItem* button = harness.findItem(QStringLiteral("mac.page.refresh"));
    FocusedWindowValues* values = FocusedWindowValues::find(&harness.view());
    ASSERT_TRUE(environment && control && button && values);

    // Outside the library window: the target is published and the page has its own button.
    ASSERT_TRUE(values->pageRefresh().has_value());
    EXPECT_EQ(values->pageRefresh()->kind(), MacPageRefreshTarget::Kind::downloads);
    EXPECT_EQ(values->pageRefresh()->actionID(), "refresh");
    EXPECT_TRUE(values->pageRefresh()->isAvailable());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("\u21bb  Refresh downloads"));
    harness.click(button);
    ASSERT_TRUE(QuickTest::waitFor([&] { return refreshes(*model) == 1; }));
    EXPECT_TRUE(values->pageRefresh()->perform()); // what the window's Refresh command does
    ASSERT_TRUE(QuickTest::waitFor([&] { return refreshes(*model) == 2; }));
    EXPECT_FALSE(harness.grab(QStringLiteral("page_refresh_control")).isEmpty());

    // Loading: a different target is published, unavailable; the button is disabled.
    const MacPageRefreshTarget idle = *values->pageRefresh();
    host->setProperty("loading", true);
    ASSERT_TRUE(values->pageRefresh().has_value());
    EXPECT_NE(*values->pageRefresh(), idle);
    EXPECT_FALSE(values->pageRefresh()->perform());
    EXPECT_FALSE(button->isEnabled());
    host->setProperty("loading", false);

    // Inside the library window: no button, the target is still published.
    environment->setHasLibraryToolbar(true);
    EXPECT_FALSE(button->isVisible());
    ASSERT_TRUE(values->pageRefresh().has_value());
    EXPECT_EQ(*values->pageRefresh(), idle);
    EXPECT_FALSE(harness.grab(QStringLiteral("page_refresh_control_in_library_window")).isEmpty());

    // Off screen the target is withdrawn; a retired screen's target does nothing.
    control->setVisible(false);
    EXPECT_FALSE(values->pageRefresh().has_value());
    control->setVisible(true);
    ASSERT_TRUE(values->pageRefresh().has_value());
    const MacPageRefreshTarget kept = *values->pageRefresh();
    EXPECT_EQ(refreshes(*model), 2);
    model.reset();
    screen.retire(); // releases the last reference
    QuickTest::pumpEvents();
    EXPECT_FALSE(kept.isAvailable());
    EXPECT_FALSE(kept.perform());
    EXPECT_FALSE(values->pageRefresh().has_value());
    EXPECT_FALSE(button->isEnabled());
}

struct StaticAdminRefresh final : Vantrel::MacAdminRefreshing {
    bool isAvailable() const override { return true; }
    bool perform() override { return true; }
};

TEST(FocusedWindowValues, PublishingTheConsoleValuesNotifiesOnlyWhatChanges)
{
    QWindow window;
    FocusedWindowValues& values = *FocusedWindowValues::of(&window);
    QObject console;
    QObject otherConsole;
    const auto target = std::make_shared<StaticAdminRefresh>();
    const auto otherTarget = std::make_shared<StaticAdminRefresh>();
    QSignalSpy changed(&values, &FocusedWindowValues::changed);
    struct Step {
        const char* name;
        QObject* publisher; // null: `console` withdraws
        std::shared_ptr<Vantrel::MacAdminRefreshing> refresh;
        bool notifies;
    };
    const Step steps[] = {
        {"first publication", &console, target, true},
        {"the same again", &console, target, false},
        {"another target", &console, otherTarget, true},
        {"no target", &console, nullptr, true},
        {"no target again", &console, nullptr, false},
        {"another publisher, the same values", &otherConsole, nullptr, true},
        {"the first publisher withdraws", nullptr, nullptr, false},
        {"the first publisher again", &console, target, true},
        {"the first publisher withdraws", nullptr, nullptr, true},
    };
    for (const Step& step : steps) {
        changed.clear();
        if (step.publisher) {
            values.publishAdmin(step.publisher, {}, step.refresh);
        } else {
            values.withdrawAdmin(&console);
        }
        EXPECT_EQ(changed.count(), step.notifies ? 1 : 0) << step.name;
        EXPECT_EQ(values.adminRefresh(), step.publisher ? step.refresh : nullptr) << step.name;
    }
}

} // namespace
