/*
 * Drives sample pages in a page stack and on their own, and checks which lifecycle actions their
 * view models handle and what reaches an action observer. The push and pop helpers call functions
 * of the QML host and pump the event loop; the models handle their actions later, so a test first
 * waits for the length of `handled` and only then compares its contents. The page, its screen and
 * its model are checked together: input goes in at the page, and the result is read from the model
 * and back from the page's items.
 */
#include "SampleScreen.h"

#include "TestHosts.h"
#include "support/quick/QuickHarness.h"

#include "desktop/lifecycle/ActionObserverScope.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using sample::RecordingObserver;
using sample::SampleViewModel;
using testing::ElementsAre;

using TestHosts::stackHost;
using TestHosts::samplePage;

// The screen goes in by address, wrapped as a QObject pointer in a QVariant, so it must live as
// long as the pushed page uses it. The result is null when the host returns something that is not
// an item.
QQuickItem* push(QQuickItem* host, SampleScreen& screen)
{
    QVariant page;
    QMetaObject::invokeMethod(host, "pushPage", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, QVariant::fromValue<QObject*>(&screen)));
    QuickTest::pumpEvents();
    return qvariant_cast<QQuickItem*>(page);
}

void pop(QQuickItem* host)
{
    QVariant page;
    QMetaObject::invokeMethod(host, "popPage", Q_RETURN_ARG(QVariant, page));
    QuickTest::pumpEvents();
}

TEST(ViewLifecycle, StackActivationLoadsAppearsAndDisappearsPerPageInstance)
{
    QuickTest::QuickHarness harness;
    auto first = std::make_shared<SampleViewModel>();
    auto second = std::make_shared<SampleViewModel>();
    SampleScreen firstScreen(first);
    SampleScreen secondScreen(second);
    QQuickItem* host = harness.load(stackHost);
    ASSERT_NE(host, nullptr);
    auto observer = std::make_shared<RecordingObserver>();
    auto* scope = qobject_cast<Vantrel::Desktop::ActionObserverScope*>(harness.find(QStringLiteral("observerScope")));
    ASSERT_NE(scope, nullptr);
    // Set before the first push, so that the first `load` is recorded too; the check of `front()`
    // at the end depends on it.
    scope->setObserver(observer);

    push(host, secondScreen);
    push(host, firstScreen);
    // The second page is pushed first and then covered, so its model has one action more:
    // `disappear`.
    ASSERT_TRUE(QuickTest::waitFor([&] { return first->handled.size() == 2 && second->handled.size() == 3; }));
    EXPECT_THAT(first->handled, ElementsAre("load", "appear"));
    EXPECT_THAT(second->handled, ElementsAre("load", "appear", "disappear"));

    pop(host);
    // The uncovered page only appears again. Its instance stayed in the stack, so it does not load
    // a second time.
    ASSERT_TRUE(QuickTest::waitFor([&] { return first->handled.size() == 3 && second->handled.size() == 4; }));
    EXPECT_THAT(first->handled, ElementsAre("load", "appear", "disappear"));
    EXPECT_THAT(second->handled, ElementsAre("load", "appear", "disappear", "appear"));

    // A new instance of the same page is a new view identity: it loads again.
    push(host, firstScreen);
    // Three actions from the first instance and two from the new one make five.
    ASSERT_TRUE(QuickTest::waitFor([&] { return first->handled.size() == 5; }));
    EXPECT_THAT(first->handled, ElementsAre("load", "appear", "disappear", "load", "appear"));
    EXPECT_FALSE(observer->actions.empty());
    EXPECT_EQ(observer->actions.front(), "load");

    harness.grab(QStringLiteral("sample_page_in_stack"));
}

TEST(ViewLifecycle, APageUnderNoObserverBindsTheNoOpObserver)
{
    QuickTest::QuickHarness harness;
    auto model = std::make_shared<SampleViewModel>();
    auto previous = std::make_shared<RecordingObserver>();
    // The model arrives with an observer already bound, so the test can tell a replaced observer
    // from one that was left in place.
    model->bindActionObserver(previous);
    SampleScreen screen(model);
    QQuickItem* host = harness.load(stackHost);
    ASSERT_NE(host, nullptr);

    push(host, screen);
    ASSERT_TRUE(QuickTest::waitFor([&] { return model->handled.size() == 2; }));
    EXPECT_TRUE(previous->actions.empty());
    EXPECT_NE(std::dynamic_pointer_cast<Architecture::NoopViewModelActionObserver>(model->resolvedViewModelRuntime().actionObserver()),
              nullptr);
}

TEST(SamplePage, TypingClickingAndShowingGoThroughTheModel)
{
    QuickTest::QuickHarness harness;
    auto model = std::make_shared<SampleViewModel>();
    SampleScreen screen(model);
    ASSERT_NE(harness.load(samplePage, {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(&screen)}}), nullptr);

    QQuickItem* field = harness.findItem(QStringLiteral("sample.query"));
    ASSERT_NE(field, nullptr);
    harness.click(field);
    harness.type(QStringLiteral("dune"));
    harness.click(harness.findItem(QStringLiteral("sample.increment")));
    // Both values are awaited together, since the typing and the click reach the model as separate
    // actions.
    ASSERT_TRUE(QuickTest::waitFor([&] { return *model->count == 1 && *model->query == "dune"; }));
    EXPECT_EQ(harness.findItem(QStringLiteral("sample.count"))->property("text").toString(), QStringLiteral("1"));
    EXPECT_EQ(harness.findItem(QStringLiteral("sample.query"))->property("text").toString(), QStringLiteral("dune"));

    model->title.set("<b>Not bold</b>");
    QuickTest::pumpEvents();
    EXPECT_EQ(harness.findItem(QStringLiteral("sample.title"))->property("text").toString(), QStringLiteral("<b>Not bold</b>"));
    EXPECT_FALSE(harness.grab(QStringLiteral("sample_page")).isEmpty());
}

} // namespace
