#include "SampleScreen.h"
#include "support/quick/QuickHarness.h"

#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using sample::SampleViewModel;
using testing::ElementsAre;

TEST(ScreenAdapter, NotifiesOncePerChangeAndNeverForAnEqualValue)
{
    auto model = std::make_shared<SampleViewModel>();
    SampleScreen screen(model);
    QSignalSpy titleChanged(&screen, &SampleScreen::titleChanged);
    EXPECT_EQ(screen.title(), QStringLiteral("Library"));

    model->title.set("Films");
    model->title.set("Films");
    model->title.assign("Films"); // told, but the shown value is the same
    model->title.set("Séries");
    EXPECT_EQ(titleChanged.count(), 2);
    EXPECT_EQ(screen.property("title").toString(), QStringLiteral("Séries"));
}

TEST(ScreenAdapter, AWriteSubmitsTheActionAndShowsTheValueOnlyOnceTheModelTookIt)
{
    auto model = std::make_shared<SampleViewModel>();
    SampleScreen screen(model);
    QSignalSpy queryChanged(&screen, &SampleScreen::queryChanged);

    screen.setProperty("query", QStringLiteral("dune"));
    EXPECT_EQ(screen.query(), QString()); // nothing changes before the model handles it
    ASSERT_TRUE(QuickTest::waitFor([&] { return screen.query() == QStringLiteral("dune"); }));
    EXPECT_EQ(queryChanged.count(), 1);

    QMetaObject::invokeMethod(&screen, "increment");
    ASSERT_TRUE(QuickTest::waitFor([&] { return screen.count() == 1; }));
    EXPECT_THAT(model->handled, ElementsAre("setQuery", "increment"));
}

TEST(ScreenAdapter, DoesNothingOnceRetired)
{
    auto model = std::make_shared<SampleViewModel>();
    SampleScreen screen(model);
    QSignalSpy titleChanged(&screen, &SampleScreen::titleChanged);
    QQuickItem page;

    screen.retire();
    screen.setProperty("query", QStringLiteral("late"));
    QMetaObject::invokeMethod(&screen, "increment");
    screen.appeared(&page);
    model->title.set("Changed");
    QuickTest::pumpEvents();

    EXPECT_TRUE(model->handled.empty());
    EXPECT_EQ(titleChanged.count(), 0);
    EXPECT_EQ(screen.model(), nullptr);
}

TEST(ScreenAdapter, ReleasesItsModelAndBindingsWhenDestroyed)
{
    auto model = std::make_shared<SampleViewModel>();
    const std::weak_ptr<SampleViewModel> weak = model;
    auto screen = std::make_unique<SampleScreen>(std::move(model));
    QQuickItem page;
    screen->appeared(&page);
    ASSERT_TRUE(QuickTest::waitFor([&] { return weak.lock()->handled.size() == 2; }));

    screen.reset();
    QuickTest::pumpEvents();
    EXPECT_TRUE(weak.expired());
}

} // namespace
