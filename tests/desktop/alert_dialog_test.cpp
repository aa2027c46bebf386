/*
 * Checks how an alert held in an observable is presented and answered, first through the presenter
 * alone and then through the dialog drawn in a window. AlertFixture joins both ends: writing the
 * observable raises the alert, and an answer comes back as an action name in `sent` and as the
 * observable being emptied. The window tests give the presenter to a host page and find the dialog
 * and its buttons by object name, where the ids of the alert and its buttons serve as names. Sizes
 * and focus are read after the alert is open and drawn, which openAlert() waits for.
 */
#include "SampleScreen.h"
#include "support/quick/QuickHarness.h"

#include "desktop/views/AlertPresenter.h"

#include <QtGui/QColor>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Architecture;
using sample::SampleAction;
using testing::ElementsAre;
using Alert = AlertState<SampleAction>;
using Button = AlertButtonState<SampleAction>;

const QUrl alertHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/AlertHost.qml"));

// The shared sample alert. Its three ways out can be told apart: the destructive button sends
// increment, the cancel button has no action, and closing without a choice sends setQuery. The
// tags in the title let a test check that markup is shown literally.
Alert deleteAlert()
{
    return Alert("library.delete", LocalizedStringResource("alert.delete.title", "Delete <i>Dune</i>?"),
                 LocalizedStringResource("It leaves every device."),
                 {Button("library.delete.confirm", "Delete", AlertButtonRole::destructive, SampleAction::increment()),
                  Button("library.delete.cancel", "Cancel", AlertButtonRole::cancel)},
                 SampleAction::setQuery("dismissed"));
}

// The lambdas in `binding` capture `this`, so a fixture must stay where it was constructed. The
// subscription is declared last and therefore goes first, while the observable, the list and the
// presenter it refers to still exist.
struct AlertFixture {
    Observable<std::optional<Alert>> alert;
    std::vector<std::string> sent;
    Vantrel::Desktop::AlertPresenter presenter;
    // The coordinator reads and clears the alert through the two-way binding and sends actions to
    // the last lambda. That lambda records the case name without its payload, so
    // setQuery("dismissed") appears in `sent` as "setQuery".
    Subscription binding = presenter.bind(
        alert, AlertPresentationCoordinator<SampleAction>(
                   Binding<std::optional<Alert>>([this] { return alert.get(); }, [this](std::optional<Alert> value) { alert.set(std::move(value)); }),
                   [this](SampleAction action) { sent.emplace_back(action.actionCase().name); }));
};

TEST(AlertPresenter, SendsOneAnswerPerAlertWhateverTheReportsAre)
{
    struct Case {
        const char* name;
        std::vector<std::string> reports; // "choose:<id>" or "closed"
        std::vector<std::string> sent;
    };
    // The first report settles the alert. In the last row cancel is chosen first and has no
    // action, so the later click on confirm and the close add nothing and the expected list is
    // empty.
    const std::vector<Case> cases{
        {"button, then close", {"choose:library.delete.confirm", "closed", "closed"}, {"increment"}},
        {"close without a button", {"closed", "choose:library.delete.confirm", "closed"}, {"setQuery"}},
        {"button without an action", {"choose:library.delete.cancel", "closed"}, {}},
        {"two clicks before the close", {"choose:library.delete.cancel", "choose:library.delete.confirm", "closed"}, {}},
    };
    for (const Case& c : cases) {
        AlertFixture fixture;
        fixture.alert.set(deleteAlert());
        for (const std::string& report : c.reports) {
            if (report == "closed") {
                fixture.presenter.closed();
            } else {
                // "choose:" is seven characters long, so "choose:library.delete.confirm" passes on
                // "library.delete.confirm".
                fixture.presenter.choose(QString::fromStdString(report.substr(7)));
            }
        }
        EXPECT_EQ(fixture.sent, c.sent) << c.name;
        EXPECT_FALSE(fixture.alert->has_value()) << c.name;
        EXPECT_FALSE(fixture.presenter.presented()) << c.name;
    }
}

TEST(AlertDialog, ShowsTheAlertAndAClickSendsOnlyThatButtonsAction)
{
    AlertFixture fixture; // outlives the window that shows it
    QuickTest::QuickHarness harness;
    ASSERT_NE(harness.load(alertHost, {{QStringLiteral("presenter"), QVariant::fromValue<QObject*>(&fixture.presenter)}}), nullptr);
    fixture.alert.set(deleteAlert());

    QQuickItem* confirm = nullptr;
    // The button can be found before it is laid out, so its width is awaited as well; the position
    // check and the click depend on it.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        confirm = harness.findItem(QStringLiteral("library.delete.confirm"));
        return confirm && confirm->isVisible() && confirm->width() > 0;
    }));
    QQuickItem* cancel = harness.findItem(QStringLiteral("library.delete.cancel"));
    ASSERT_NE(cancel, nullptr);
    // In the alert's order, once the row is laid out.
    EXPECT_TRUE(QuickTest::waitFor([&] { return confirm->mapToScene({}).x() + confirm->width() <= cancel->mapToScene({}).x(); }));
    EXPECT_EQ(confirm->property("text").toString(), QStringLiteral("Delete"));
    // Only the destructive button is drawn in red.
    auto textColour = [](QQuickItem* button) {
        return button->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>();
    };
    EXPECT_EQ(textColour(confirm), QColor(QStringLiteral("#b3261e")));
    EXPECT_NE(textColour(cancel), QColor(QStringLiteral("#b3261e")));
    QObject* dialog = harness.find(QStringLiteral("library.delete"));
    ASSERT_NE(dialog, nullptr);
    QQuickItem* title = harness.findItem(QStringLiteral("alert.title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Delete <i>Dune</i>?"));
    EXPECT_EQ(title->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(harness.findItem(QStringLiteral("alert.message"))->property("text").toString(), QStringLiteral("It leaves every device."));
    EXPECT_FALSE(harness.grab(QStringLiteral("alert_dialog")).isEmpty());

    harness.click(confirm);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !dialog->property("visible").toBool() && !fixture.sent.empty(); }));
    // Closing the dialog reports to the presenter too. Pumping once more gives a second, unwanted
    // answer the chance to be recorded before the list is compared.
    QuickTest::pumpEvents();
    EXPECT_THAT(fixture.sent, ElementsAre("increment"));
}

TEST(AlertDialog, EscapeSendsTheDismissalOnceAndNoButtonsMeansNoButtons)
{
    AlertFixture fixture; // outlives the window that shows it
    QuickTest::QuickHarness harness;
    ASSERT_NE(harness.load(alertHost, {{QStringLiteral("presenter"), QVariant::fromValue<QObject*>(&fixture.presenter)}}), nullptr);
    // With neither message nor buttons, Escape is the way to answer that this test uses.
    fixture.alert.set(Alert("library.offline", "You are offline", std::nullopt, {}, SampleAction::setQuery("dismissed")));

    QObject* dialog = nullptr;
    ASSERT_TRUE(QuickTest::waitFor([&] {
        dialog = harness.find(QStringLiteral("library.offline"));
        return dialog && dialog->property("opened").toBool();
    }));
    QObject* buttons = harness.find(QStringLiteral("alert.buttons"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->property("count").toInt(), 0);
    EXPECT_FALSE(harness.findItem(QStringLiteral("alert.message"))->isVisible());

    harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !fixture.sent.empty(); }));
    // Pressed again after the alert was answered: the dismissal must not be sent a second time.
    harness.pressKey(Qt::Key_Escape);
    QuickTest::pumpEvents();
    EXPECT_THAT(fixture.sent, ElementsAre("setQuery"));
}

/// Shows `alert` in a fresh window and waits until it is open; the harness is the caller's.
QObject* openAlert(QuickTest::QuickHarness& harness, AlertFixture& fixture, const Alert& alert)
{
    if (!harness.load(alertHost, {{QStringLiteral("presenter"), QVariant::fromValue<QObject*>(&fixture.presenter)}})) {
        return nullptr;
    }
    fixture.alert.set(alert);
    QObject* dialog = nullptr;
    // The result of the wait is not checked here. A dialog that was not found stays null, which
    // callers assert; the pointer is looked up again at each poll.
    QuickTest::waitFor([&] {
        dialog = harness.find(QString::fromStdString(alert.id()));
        return dialog && dialog->property("opened").toBool();
    });
    // Its column is laid out when a frame is drawn.
    int frames = 0;
    // The connection captures a local counter by reference, so it has to be cut before the
    // function returns. Two swapped frames are awaited after the requested update, so that sizes
    // are read from a finished layout.
    const QMetaObject::Connection counting = QObject::connect(&harness.view(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    harness.view().update();
    QuickTest::waitFor([&] { return frames >= 2; });
    QObject::disconnect(counting);
    return dialog;
}

QString focusedName(QuickTest::QuickHarness& harness)
{
    QQuickItem* item = harness.view().activeFocusItem();
    return item ? item->objectName() : QString();
}

TEST(AlertDialog, WithoutAMessageItIsShorterThanWithOne)
{
    // Index 0 is the height with a message and index 1 the height without, following the order of
    // the loop.
    std::vector<double> heights;
    for (const bool withMessage : {true, false}) {
        AlertFixture fixture;
        QuickTest::QuickHarness harness;
        QObject* dialog = openAlert(harness, fixture,
                                    Alert("library.offline", LocalizedStringResource("You are offline"),
                                          withMessage ? std::optional(LocalizedStringResource("Check the connection.")) : std::nullopt,
                                          {Button("library.offline.ok", "OK", std::nullopt)}, std::nullopt));
        ASSERT_NE(dialog, nullptr);
        heights.push_back(dialog->property("height").toDouble());
        harness.grab(withMessage ? QStringLiteral("alert_with_message") : QStringLiteral("alert_without_message"));
    }
    // Only the message's line and its spacing may differ.
    EXPECT_LT(heights[1], heights[0]);
    EXPECT_LE(heights[0] - heights[1], 32);
}

TEST(AlertDialog, TabMovesBetweenTheButtonsReturnPressesTheDefaultAndEscapeDismisses)
{
    const auto tryAgain = [] {
        return Alert("library.failed", LocalizedStringResource("Could not load"), std::nullopt,
                     {Button("library.failed.retry", "Try Again", std::nullopt, SampleAction::increment()),
                      Button("library.failed.cancel", "Cancel", AlertButtonRole::cancel)},
                     SampleAction::setQuery("dismissed"));
    };
    struct Case {
        const char* name;
        Alert alert;
        QString focused; // the button holding the focus when the alert opens
        QString afterTab;
        Qt::Key key;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases{
        {"Return presses the first plain button", tryAgain(), "library.failed.retry", "library.failed.cancel", Qt::Key_Return, {"increment"}},
        {"Enter too", tryAgain(), "library.failed.retry", "library.failed.cancel", Qt::Key_Enter, {"increment"}},
        // Beside a destructive button the cancel button is the default: nothing is deleted.
        {"Return never deletes", deleteAlert(), "library.delete.cancel", "library.delete.confirm", Qt::Key_Return, {}},
        {"Escape sends the dismissal", deleteAlert(), "library.delete.cancel", "library.delete.confirm", Qt::Key_Escape, {"setQuery"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlertFixture fixture;
        QuickTest::QuickHarness harness;
        QObject* dialog = openAlert(harness, fixture, c.alert);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(focusedName(harness), c.focused);
        harness.pressKey(Qt::Key_Tab);
        EXPECT_EQ(focusedName(harness), c.afterTab);
        // There are two buttons, so a second Tab must come round to the one that had the focus at
        // the start. The key under test is therefore pressed on the default button.
        harness.pressKey(Qt::Key_Tab);
        EXPECT_EQ(focusedName(harness), c.focused);

        harness.pressKey(c.key);
        // Some rows expect nothing to be sent, so `sent` cannot serve as the signal to go on. The
        // hidden dialog and the emptied alert hold for all four rows.
        ASSERT_TRUE(QuickTest::waitFor([&] { return !dialog->property("visible").toBool() && !fixture.alert->has_value(); }));
        QuickTest::pumpEvents();
        EXPECT_EQ(fixture.sent, c.sent);
    }
}

TEST(AlertDialog, ShowsMarkupInTheTitleMessageAndButtonsLiterally)
{
    AlertFixture fixture;
    QuickTest::QuickHarness harness;
    ASSERT_NE(openAlert(harness, fixture,
                        Alert("library.markup", LocalizedStringResource("<b>x</b>"), LocalizedStringResource("<b>x</b>"),
                              {Button("library.markup.ok", "<b>x</b>", std::nullopt)}, std::nullopt)),
              nullptr);
    QQuickItem* button = harness.findItem(QStringLiteral("library.markup.ok"));
    ASSERT_NE(button, nullptr);
    // The button has no text item of its own name, so its label is reached through `contentItem`
    // and checked like the other two.
    const std::vector<QQuickItem*> labels{harness.findItem(QStringLiteral("alert.title")), harness.findItem(QStringLiteral("alert.message")),
                                          button->property("contentItem").value<QQuickItem*>()};
    for (QQuickItem* label : labels) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->property("text").toString(), QStringLiteral("<b>x</b>"));
        EXPECT_EQ(label->property("textFormat").toInt(), Qt::PlainText);
        // Drawn with its tags: wider than the one letter alone.
        EXPECT_GT(label->property("contentWidth").toDouble(), 40);
    }
    harness.grab(QStringLiteral("alert_markup"));
}

TEST(AlertDialog, ALongServerTextWrapsAndScrollsInsideTheWindow)
{
    AlertFixture fixture;
    QuickTest::QuickHarness harness;
    std::string text;
    // The sentence has 78 characters with its trailing space, so 40 of them make 3120. The title
    // takes the first 200, which is two sentences and part of a third, enough to need more than
    // one line.
    for (int sentence = 0; sentence < 40; ++sentence) {
        text += "The download queue is full and every slot is taken by a title being packaged. ";
    }
    QObject* dialog = openAlert(harness, fixture,
                                Alert("library.long", LocalizedStringResource(text.substr(0, 200)), LocalizedStringResource(text),
                                      {Button("library.long.ok", "OK", std::nullopt)}, std::nullopt));
    ASSERT_NE(dialog, nullptr);
    // The dialog's own position is compared with the window's rectangle. The title and the button
    // are mapped to the scene first, since their positions are relative to their parents.
    const QRectF window(0, 0, harness.view().width(), harness.view().height());
    const QRectF shown(dialog->property("x").toDouble(), dialog->property("y").toDouble(), dialog->property("width").toDouble(),
                       dialog->property("height").toDouble());
    EXPECT_TRUE(window.contains(shown)) << shown.width() << "x" << shown.height();
    for (const char* name : {"alert.title", "library.long.ok"}) {
        QQuickItem* item = harness.findItem(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(window.contains(QRectF(item->mapToScene({}), item->size()))) << name;
    }
    EXPECT_GT(harness.findItem(QStringLiteral("alert.title"))->property("lineCount").toInt(), 1);
    harness.grab(QStringLiteral("alert_long_text"));
}

} // namespace
