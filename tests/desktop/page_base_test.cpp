/*
 * Loads pages into real QML hosts (a stack, a loader and a modal sheet) and checks what reaches
 * the model, the observer and the bindings as pages come and go. A test drives its host either by
 * calling a QML function through call() or by presenting on a ModalCoordinator that bindModalHost
 * ties to a ModalHost. The effects are then read from the model's handled list, from properties of
 * items found by object name, or from the host's own reports. Since actions can arrive after the
 * triggering call returns, the lifecycle checks wait for an exact sequence instead of comparing at
 * once.
 */
#include "SampleScreen.h"

#include "TestHosts.h"
#include "support/quick/QuickHarness.h"

#include "desktop/app/ViewEnvironment.h"
#include "desktop/lifecycle/ActionObserverScope.h"
#include "desktop/views/ModalHostBinding.h"

#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Architecture;
using sample::SampleAction;
using sample::RecordingObserver;
using sample::SampleViewModel;
using testing::ElementsAre;
using Vantrel::Desktop::ActionObserverScope;
using Vantrel::Desktop::ModalHost;
using Vantrel::Desktop::NavigationPage;
using Vantrel::Desktop::ViewEnvironment;

using TestHosts::stackHost;
const QUrl loaderHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/LoaderHost.qml"));
using TestHosts::sheetHost;
using TestHosts::samplePage;

// An invalid argument, the default, selects the form without parameters, so a QML function that
// takes none is called with none. Events are pumped before returning, so a caller that must look
// at the state before queued work runs has to invoke the function itself.
void call(QQuickItem* host, const char* function, QVariant argument = {})
{
    // Untyped QML functions return a QVariant, so the call needs this slot to match their
    // signature even though the value is dropped.
    QVariant result;
    if (argument.isValid()) {
        QMetaObject::invokeMethod(host, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
    } else {
        QMetaObject::invokeMethod(host, function, Q_RETURN_ARG(QVariant, result));
    }
    QuickTest::pumpEvents();
}

// Waits for the whole list to match, order included. A surplus or misplaced action therefore makes
// the wait run out and return false instead of passing on a matching prefix.
bool handledBecomes(const SampleViewModel& model, const std::vector<std::string>& expected)
{
    return QuickTest::waitFor([&] { return model.handled == expected; });
}

/// The page base reports the page's lifecycle wherever the page is: each host is driven
/// through show, hide, show again and removal.
TEST(ScreenPage, ReportsItsLifecycleInAStackALoaderAndASheet)
{
    // One way of hosting a page, as four steps run in the order show, hide, showAgain, remove. The
    // steps receive both harness and host because some act through QML functions, one through a
    // key press and others through the coordinator alone.
    struct Host {
        const char* name;
        QUrl url;
        std::function<void(QuickTest::QuickHarness&, QQuickItem*, SampleScreen*)> show;
        std::function<void(QuickTest::QuickHarness&, QQuickItem*)> hide;
        std::function<void(QuickTest::QuickHarness&, QQuickItem*)> showAgain;
        std::function<void(QuickTest::QuickHarness&, QQuickItem*)> remove;
    };
    // The covering page has a model of its own, so its load and appear do not mix with the list
    // under test. These objects are declared before the table because its lambdas hold them by
    // reference.
    auto coverModel = std::make_shared<SampleViewModel>();
    SampleScreen cover(coverModel);
    auto sheetCoordinator = std::make_shared<ModalCoordinator<int>>();
    ModalHost modalHost;
    SampleScreen* sheetScreen = nullptr;
    // In the stack, hiding means pushing the cover, so the first popPage uncovers the page and the
    // second removes it. The sheet is closed by both routes: Escape from the view, then dismiss()
    // from the coordinator.
    const std::vector<Host> hosts{
        {"stack", stackHost, [](auto&, QQuickItem* host, SampleScreen* screen) { call(host, "pushPage", QVariant::fromValue<QObject*>(screen)); },
         [&](auto&, QQuickItem* host) { call(host, "pushPage", QVariant::fromValue<QObject*>(&cover)); },
         [](auto&, QQuickItem* host) { call(host, "popPage"); }, [](auto&, QQuickItem* host) { call(host, "popPage"); }},
        {"loader", loaderHost, [](auto&, QQuickItem* host, SampleScreen* screen) { call(host, "showPage", QVariant::fromValue<QObject*>(screen)); },
         [](auto&, QQuickItem* host) { call(host, "setShown", false); }, [](auto&, QQuickItem* host) { call(host, "setShown", true); },
         [](auto&, QQuickItem* host) { call(host, "clear"); }},
        {"sheet", sheetHost, [&](auto&, QQuickItem*, SampleScreen* screen) { sheetScreen = screen; sheetCoordinator->present(1); },
         [](auto& harness, QQuickItem*) { harness.pressKey(Qt::Key_Escape); }, [&](auto&, QQuickItem*) { sheetCoordinator->present(2); },
         [&](auto&, QQuickItem*) { sheetCoordinator->dismiss(); }},
    };
    for (const Host& h : hosts) {
        SCOPED_TRACE(h.name);
        // A fresh model for each host starts with an empty handled list, so the expected sequences
        // can be written from the beginning.
        auto model = std::make_shared<SampleViewModel>();
        std::weak_ptr<SampleViewModel> weak = model;
        // The sheet's host makes an adapter per presentation and owns it; the others show one.
        auto screen = std::make_unique<SampleScreen>(model, Vantrel::Desktop::ModelOwnership::shared);
        // The factory ignores the presented number and builds a new adapter over the same model
        // each time. The sheet's actions thus land in the list that is checked, although the
        // screen passed to show is not the one displayed.
        Subscription binding = bindModalHost<int>(modalHost, sheetCoordinator, ModalContainer(ModalContainer::Style::sheet, [] {}), [&](const int&) {
            return NavigationPage(samplePage, {}, std::make_unique<SampleScreen>(weak.lock(), Vantrel::Desktop::ModelOwnership::shared));
        });
        // Declared after the adapter and the binding, so it is destroyed before them and the view
        // is gone while what its page points to still exists.
        QuickTest::QuickHarness harness;
        QVariantMap properties;
        if (h.url == sheetHost) {
            properties.insert(QStringLiteral("host"), QVariant::fromValue<QObject*>(&modalHost));
        }
        QQuickItem* host = harness.load(h.url, properties);
        ASSERT_NE(host, nullptr);

        h.show(harness, host, screen.get());
        ASSERT_TRUE(handledBecomes(*model, {"load", "appear"}));
        if (std::string(h.name) == "sheet") {
            harness.grab(QStringLiteral("sample_page_in_sheet"));
        }
        h.hide(harness, host);
        ASSERT_TRUE(handledBecomes(*model, {"load", "appear", "disappear"}));
        h.showAgain(harness, host);
        // A sheet presented again is a new page: it loads again.
        const bool newPage = std::string(h.name) == "sheet";
        // For the stack and the loader the list grows to load, appear, disappear, appear; for the
        // sheet it is load, appear, disappear, load, appear. Removal then adds one disappear to
        // either.
        std::vector<std::string> again{"load", "appear", "disappear"};
        if (newPage) {
            again.push_back("load");
        }
        again.push_back("appear");
        ASSERT_TRUE(handledBecomes(*model, again));
        h.remove(harness, host);
        again.push_back("disappear");
        ASSERT_TRUE(handledBecomes(*model, again));
        // The wait above returns as soon as the list matches. Pumping once more and comparing
        // again catches an extra action that arrives late.
        QuickTest::pumpEvents();
        EXPECT_EQ(model->handled, again);
    }
}

/// What a page's `shown` says, wherever the page is: false until the page is complete, then
/// each showing once, ended by one hiding, also when the page is let go while shown (a stack
/// cleared, its loader emptied): what follows `shown` (a load, a poll) hears it end before the
/// page goes. (A stack shows the page pushed before it hides the one covered.)
TEST(ScreenPage, EachShowingIsReportedOnceAndEndsWithAHidingAlsoWhenThePageIsLetGo)
{
    const QUrl reportsHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/ShownReportsHost.qml"));
    struct Step {
        const char* call;
        const char* name; // the argument, if any
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> reports;
    };
    // In the second case unloadRoot adds no report, because R was already hidden when A covered
    // it. In the third, loading T over S hides S first, and T has no hiding since the steps end
    // while it is shown.
    const std::vector<Case> cases{
        {"pushed, covered, uncovered and popped",
         {{"pushPage", "A"}, {"pushPage", "B"}, {"popPage", nullptr}, {"clearStack", nullptr}},
         {"A shown", "B shown", "A hidden", "B hidden", "A shown", "A hidden"}},
        {"the root's page covered, then let go under the cover",
         {{"loadRoot", "R"}, {"pushPage", "A"}, {"unloadRoot", nullptr}, {"clearStack", nullptr}},
         {"R shown", "A shown", "R hidden", "A hidden"}},
        {"the root's page let go while shown, and a new one loaded",
         {{"loadRoot", "R"}, {"unloadRoot", nullptr}, {"loadRoot", "S"}, {"loadRoot", "T"}},
         {"R shown", "R hidden", "S shown", "S hidden", "T shown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness and host per case keep the reports of one case out of the next.
        QuickTest::QuickHarness harness;
        QQuickItem* host = harness.load(reportsHost);
        ASSERT_NE(host, nullptr);
        for (const Step& step : c.steps) {
            // A step without a name passes an invalid QVariant, which makes call() use the form
            // without an argument.
            call(host, step.call, step.name ? QVariant(QString::fromLatin1(step.name)) : QVariant());
        }
        std::vector<std::string> reports;
        for (const QVariant& report : host->property("reports").toList()) {
            reports.push_back(report.toString().toStdString());
        }
        // Comparing the full list also fails on a showing or hiding reported twice.
        EXPECT_EQ(reports, c.reports);
    }
}

/// A page its view lets go loses its QML context at once and is deleted later: until then the
/// adapter's changes reach none of its bindings; a page shown later follows them again.
TEST(ScreenPage, APageLetGoHearsNoChangeUntilItIsDeletedAndANewPageDoes)
{
    auto model = std::make_shared<SampleViewModel>();
    SampleScreen screen(model, Vantrel::Desktop::ModelOwnership::shared);
    QuickTest::QuickHarness harness;
    QQuickItem* host = harness.load(loaderHost);
    ASSERT_NE(host, nullptr);
    call(host, "showPage", QVariant::fromValue<QObject*>(&screen));
    ASSERT_NE(harness.find(QStringLiteral("sample.title")), nullptr);

    QSignalSpy titleChanged(&screen, &SampleScreen::titleChanged);
    QVariant result;
    // Invoked directly because call() would pump events, and the page could then be deleted before
    // the title changes. The check needs the moment between letting go and deletion.
    QMetaObject::invokeMethod(host, "clear", Q_RETURN_ARG(QVariant, result));
    model->title.set("Films"); // before the page is deleted
    EXPECT_EQ(titleChanged.count(), 0);
    QuickTest::pumpEvents();

    call(host, "showPage", QVariant::fromValue<QObject*>(&screen));
    model->title.set("Séries");
    // The spy has counted since before the page was cleared, so a total of 1 also shows that
    // "Films" was not announced late, when the same adapter was shown again.
    EXPECT_EQ(titleChanged.count(), 1);
    EXPECT_EQ(harness.find(QStringLiteral("sample.title"))->property("text").toString(), QStringLiteral("Séries"));
}

TEST(ScreenPage, ASheetsPageReadsTheValuesAndObserverOfTheItemThatDeclaredTheSheet)
{
    auto coordinator = std::make_shared<ModalCoordinator<int>>();
    auto model = std::make_shared<SampleViewModel>();
    std::weak_ptr<SampleViewModel> weak = model;
    ModalHost host;
    Subscription binding = bindModalHost<int>(host, coordinator, ModalContainer(ModalContainer::Style::sheet, [] {}), [&](const int&) {
        return NavigationPage(samplePage, {}, std::make_unique<SampleScreen>(weak.lock(), Vantrel::Desktop::ModelOwnership::shared));
    });
    QuickTest::QuickHarness harness;
    ASSERT_NE(harness.load(sheetHost, {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}), nullptr);
    auto* environment = qobject_cast<ViewEnvironment*>(harness.find(QStringLiteral("windowEnvironment")));
    auto* scope = qobject_cast<ActionObserverScope*>(harness.find(QStringLiteral("observerScope")));
    ASSERT_TRUE(environment && scope);
    auto observer = std::make_shared<RecordingObserver>();
    // The observer and the sequence are set before presenting, so the page's very first load is
    // already observed and the value 3 is there when the page is made.
    scope->setObserver(observer);
    environment->setRefreshSequence(3);

    coordinator->present(1);
    ASSERT_TRUE(handledBecomes(*model, {"load", "appear"}));
    auto* page = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("sample.page")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("screen").value<QObject*>()->parent(), &host); // the host owns the adapter
    EXPECT_EQ(ActionObserverScope::observerAbove(page), observer);
    EXPECT_THAT(observer->actions, ElementsAre("load", "appear"));

    // The window values, read from QML inside the sheet, follow the writer above the sheet.
    QObject* toolbar = harness.find(QStringLiteral("sample.toolbar"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->property("text").toString(), QStringLiteral("On its own"));
    // Changed while the sheet is open: the toolbar text must switch through its binding, without
    // the page being made again.
    environment->setHasLibraryToolbar(true);
    EXPECT_EQ(toolbar->property("text").toString(), QStringLiteral("In the library window"));
    // Fetches the attached object that QML on this page reads, so the C++ checks below see the
    // same values as the page's bindings.
    auto* values = qobject_cast<Vantrel::Desktop::EnvironmentValues*>(qmlAttachedPropertiesObject<ViewEnvironment>(page));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->refreshSequence(), 3);
    environment->setRefreshSequence(4);
    EXPECT_EQ(values->refreshSequence(), 4);
    EXPECT_FALSE(values->canSignOut());
    int signedOut = 0;
    environment->setSignOutAction([&] { ++signedOut; });
    EXPECT_TRUE(values->canSignOut());
    // Invoked by name through the meta-object, the way QML reaches it, which also requires signOut
    // to stay invokable.
    QMetaObject::invokeMethod(values, "signOut");
    EXPECT_EQ(signedOut, 1);
    harness.grab(QStringLiteral("sheet_reads_window_values"));
}

TEST(ScreenPage, ShowsTheAlertItsAdapterDeclaredAndSendsTheAnswer)
{
    auto model = std::make_shared<SampleViewModel>();
    SampleScreen screen(model);
    QuickTest::QuickHarness harness;
    QQuickItem* host = harness.load(stackHost);
    ASSERT_NE(host, nullptr);
    call(host, "pushPage", QVariant::fromValue<QObject*>(&screen));
    QQuickItem* query = harness.findItem(QStringLiteral("sample.query"));
    ASSERT_NE(query, nullptr);
    // The field takes the focus first, so that the test can see it leave for the alert and come
    // back after the answer.
    query->forceActiveFocus();

    model->alert.set(AlertState<SampleAction>("sample.confirm", LocalizedStringResource("Add one?"), std::nullopt,
                                              {AlertButtonState<SampleAction>("sample.confirm.yes", "Add", std::nullopt, SampleAction::increment())},
                                              std::nullopt));
    QQuickItem* button = nullptr;
    // The button must be visible as well as found, since the click below needs it on screen. The
    // lambda leaves the item in button for that click.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        button = harness.findItem(QStringLiteral("sample.confirm.yes"));
        return button && button->isVisible();
    }));
    harness.grab(QStringLiteral("sample_page_alert"));
    EXPECT_FALSE(query->hasActiveFocus());
    harness.click(button);
    // The count goes from 0 to 1 only if the click sends the increment carried by the alert's
    // button. The alert state must be empty again by then.
    ASSERT_TRUE(QuickTest::waitFor([&] { return *model->count == 1; }));
    EXPECT_FALSE(model->alert->has_value());
    // The keyboard focus is back where it was on the page.
    EXPECT_TRUE(QuickTest::waitFor([&] { return query->hasActiveFocus(); }));
}

} // namespace
