/*
 * Tests the adapter that puts a view model in front of QML: model changes become property signals,
 * and property writes and method calls become actions sent to the model. Actions are handled
 * later, not inside the call, so the tests wait for a result or run pending events before claiming
 * that nothing happened. Much of the rest is about lifetime: who retires the model, when the
 * adapter lets go of it, and how pages keep a retired adapter alive. The model's `handled` list
 * records the actions in order and is the main evidence.
 */
#include "SampleScreen.h"

#include "TestHosts.h"
#include "support/quick/QuickHarness.h"

#include "shell/window/MacFeatureStore.h"

#include <QtCore/QPointer>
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
    // Four writes give two signals: the first "Films" and "Séries". The repeated set and the
    // assign leave the shown text as it was.
    EXPECT_EQ(titleChanged.count(), 2);
    EXPECT_EQ(screen.property("title").toString(), QStringLiteral("Séries"));
}

// The written value travels to the model as an action and comes back as a change, so right after
// the write the property still reads its old value. Code that reads it back at once must expect
// that.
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
    // Both actions arrive under their own names and in the order they were made.
    EXPECT_THAT(model->handled, ElementsAre("setQuery", "increment"));
}

// Tries each way in after retirement: a property write, a method call, a page appearing and a
// change in the model. None may have an effect, and the adapter no longer gives out its model.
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
    // Actions are handled on a later turn, so without this the checks below would pass even if one
    // had been submitted.
    QuickTest::pumpEvents();

    EXPECT_TRUE(model->handled.empty());
    EXPECT_EQ(titleChanged.count(), 0);
    EXPECT_EQ(screen.model(), nullptr);
}

TEST(ScreenAdapter, ReleasesItsModelAndBindingsWhenDestroyed)
{
    auto model = std::make_shared<SampleViewModel>();
    const std::weak_ptr<SampleViewModel> weak = model;
    // The move leaves the test with only a weak pointer, so anything that still holds the model
    // after the reset comes from the adapter or its bindings.
    auto screen = std::make_unique<SampleScreen>(std::move(model));
    QQuickItem page;
    screen->appeared(&page);
    // Waits until both actions of an appearing page are handled, so that none is still on its way
    // when the adapter is destroyed. The adapter keeps the model alive here, which is what makes
    // the unchecked lock() valid.
    ASSERT_TRUE(QuickTest::waitFor([&] { return weak.lock()->handled.size() == 2; }));

    screen.reset();
    QuickTest::pumpEvents();
    EXPECT_TRUE(weak.expired());
}

TEST(ScreenAdapter, RetiredAfterItsPagesItStopsOnTheNextTurnAndGoesWithItsLastPage)
{
    auto model = std::make_shared<SampleViewModel>();
    const std::weak_ptr<SampleViewModel> weak = model;
    // Made with a bare `new` because the adapter deletes itself once retired and without pages;
    // the QPointer turns null when that happens. A smart pointer here would delete it a second
    // time.
    QPointer<SampleScreen> screen = new SampleScreen(std::move(model));
    auto first = std::make_unique<QQuickItem>();
    auto second = std::make_unique<QQuickItem>();
    screen->attach(first.get());
    screen->attach(second.get());
    screen->attach(first.get()); // counts once

    screen->retireAfterPages();
    EXPECT_FALSE(screen->isRetired()); // the pages' last reports run first
    QuickTest::pumpEvents();
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen->isRetired());
    // The model goes as soon as the adapter is retired, although two pages still keep the adapter
    // itself.
    ASSERT_TRUE(QuickTest::waitFor([&] { return weak.expired(); }));

    first.reset();
    QuickTest::pumpEvents();
    EXPECT_FALSE(screen.isNull()); // a page still reads it
    second.reset();
    ASSERT_TRUE(QuickTest::waitFor([&] { return screen.isNull(); }));

    // Without a page it goes on the next turns.
    QPointer<SampleScreen> alone = new SampleScreen(std::make_shared<SampleViewModel>());
    alone->retireAfterPages();
    ASSERT_TRUE(QuickTest::waitFor([&] { return alone.isNull(); }));
}

} // namespace

namespace {

using sample::SampleAction;
using Vantrel::Desktop::ModelOwnership;

using TestHosts::stackHost;

// Calls a function of the QML host, with the adapter as its argument if one is given and with none
// otherwise. Argument and result are QVariant because that is how functions written in QML take
// and return values; the returned page is not used.
void callPage(QQuickItem* host, const char* function, SampleScreen* screen = nullptr)
{
    QVariant page;
    if (screen) {
        QMetaObject::invokeMethod(host, function, Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, QVariant::fromValue<QObject*>(screen)));
    } else {
        QMetaObject::invokeMethod(host, function, Q_RETURN_ARG(QVariant, page));
    }
}

TEST(ScreenAdapter, AStoreKeptModelTakesTheActionsOfEachNewPageUntilTheStoreRetiresIt)
{
    Vantrel::MacFeatureStore store(Architecture::DependencyContext(), 12);
    // Asking again under the same key gives the same model until the store is invalidated, which
    // is why the counts and the action list run on from one page to the next.
    auto kept = [&] { return store.model<SampleViewModel>("sample", [] { return std::make_shared<SampleViewModel>(); }); };
    QuickTest::QuickHarness harness;
    QQuickItem* host = harness.load(stackHost);
    ASSERT_NE(host, nullptr);

    for (int shown = 1; shown <= 2; ++shown) {
        // Shared ownership means that destroying this adapter leaves the model working for the
        // next page.
        auto screen = std::make_unique<SampleScreen>(kept(), ModelOwnership::shared);
        callPage(host, "pushPage", screen.get());
        QMetaObject::invokeMethod(screen.get(), "increment");
        // The count goes on from the page before, 1 and then 2, which proves that the second
        // adapter reached the same model.
        ASSERT_TRUE(QuickTest::waitFor([&] { return screen->count() == shown; })) << "page " << shown;
        callPage(host, "popPage");
        screen.reset();
        QuickTest::pumpEvents();
    }
    EXPECT_THAT(kept()->handled, ElementsAre("load", "appear", "increment", "disappear", "load", "appear", "increment", "disappear"));

    // The store retires its models; an adapter over one then submits nothing.
    const std::shared_ptr<SampleViewModel> model = kept();
    // The model was fetched just above, while the store still kept it, so the test holds it past
    // this call.
    store.invalidate();
    SampleScreen late(model, ModelOwnership::shared);
    QMetaObject::invokeMethod(&late, "increment");
    QuickTest::pumpEvents();
    // Two pages with four actions each make 8; the late increment adds none.
    EXPECT_EQ(model->handled.size(), 8u);
}

// The test keeps its own pointer, so the model outlives the adapter and can be asked directly. It
// must then refuse the action, because an adapter that owns its model retires it on the way out.
TEST(ScreenAdapter, AModelThePageOwnsIsRetiredWithItsAdapter)
{
    auto model = std::make_shared<SampleViewModel>();
    {
        SampleScreen screen(model); // owned by default
        QMetaObject::invokeMethod(&screen, "increment");
        ASSERT_TRUE(QuickTest::waitFor([&] { return *model->count == 1; }));
    }
    model->submitAction(SampleAction::increment());
    QuickTest::pumpEvents();
    EXPECT_EQ(*model->count, 1);
    EXPECT_THAT(model->handled, ElementsAre("increment"));
}

/// Collects the warnings logged while it lives.
struct Warnings {
    // Qt's message handler is a plain function without an object, so it finds the collector
    // through this pointer. Only one collector may live at a time: the destructor sets the pointer
    // to null.
    static inline QStringList* current = nullptr;
    QStringList messages;
    QtMessageHandler previous;
    // The former handler is kept so that the destructor can put it back.
    Warnings() : previous(qInstallMessageHandler(&record)) { current = &messages; }
    ~Warnings()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    // Keeps warnings only and drops other kinds; while a collector lives, nothing is passed on to
    // the former handler.
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (current && type == QtWarningMsg) {
            current->append(message);
        }
    }
};

TEST(ScreenAdapter, FieldsFromAccessorsAndActionArgumentsConvertedAndChecked)
{
    auto model = std::make_shared<SampleViewModel>();
    SampleScreen screen(model);
    QSignalSpy focusChanged(&screen, &SampleScreen::focusSequenceChanged);
    // The adapter must report each raise separately: two raises give two signals and a sequence of
    // 2.
    model->raiseFocus();
    model->raiseFocus();
    EXPECT_EQ(focusChanged.count(), 2);
    EXPECT_EQ(screen.property("focusSequence").metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(screen.property("focusSequence").toLongLong(), 2);

    const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    struct Call {
        const char* name;
        const char* method;
        QVariantList arguments;
        bool accepted;
    };
    // The same method is tried with fitting and unfitting arguments. Stars take a double if it is
    // whole, so 4.0 passes, while 2.5 and a text do not; 1e12 is whole but above what an int
    // holds.
    const std::vector<Call> calls{
        {"a number for a UUID", "select", {42}, false},
        {"a malformed UUID", "select", {QStringLiteral("0f8fad5b")}, false},
        {"a UUID text", "select", {id}, true},
        {"null for an optional UUID", "select", {QVariant::fromValue(nullptr)}, true},
        {"a fraction for stars", "rate", {id, 2.5}, false},
        {"a text for stars", "rate", {id, QStringLiteral("3")}, false},
        {"stars beyond int", "rate", {id, 1e12}, false},
        {"a whole double for stars", "rate", {id, 4.0}, true},
    };
    // The number of actions the model should have handled so far. It grows only with accepted
    // calls and ends at 3.
    std::size_t submitted = 0;
    for (const Call& call : calls) {
        // A new collector for each call, so the warnings counted below belong to that call alone.
        Warnings warnings;
        const QVariantList& a = call.arguments;
        if (a.size() == 1) {
            QMetaObject::invokeMethod(&screen, call.method, Q_ARG(QVariant, a[0]));
        } else {
            QMetaObject::invokeMethod(&screen, call.method, Q_ARG(QVariant, a[0]), Q_ARG(QVariant, a[1]));
        }
        submitted += call.accepted ? 1 : 0;
        ASSERT_TRUE(QuickTest::waitFor([&] { return model->handled.size() == submitted; })) << call.name;
        // A refusal must be told exactly once, and an accepted call must stay silent. The warning
        // also has to name the method, so that the faulty QML call can be found.
        EXPECT_EQ(warnings.messages.size(), call.accepted ? 0 : 1) << call.name;
        if (!call.accepted && !warnings.messages.isEmpty()) {
            EXPECT_TRUE(warnings.messages.front().contains(QString::fromUtf8(call.method))) << call.name;
        }
    }
    // Of the four `rate` calls only the last was accepted, so the stars are its 4.
    EXPECT_EQ(screen.stars(), 4);
    EXPECT_EQ(screen.selected().toString(), id);
}

} // namespace
