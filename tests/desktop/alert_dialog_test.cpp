#include "SampleScreen.h"
#include "support/quick/QuickHarness.h"

#include "desktop/views/AlertPresenter.h"

#include <QtGui/QColor>
#include <QtQuick/QQuickItem>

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

Alert deleteAlert()
{
    return Alert("library.delete", LocalizedStringResource("alert.delete.title", "Delete <i>Dune</i>?"),
                 LocalizedStringResource("It leaves every device."),
                 {Button("library.delete.confirm", "Delete", AlertButtonRole::destructive, SampleAction::increment()),
                  Button("library.delete.cancel", "Cancel", AlertButtonRole::cancel)},
                 SampleAction::setQuery("dismissed"));
}

struct AlertFixture {
    Observable<std::optional<Alert>> alert;
    std::vector<std::string> sent;
    Vantrel::Desktop::AlertPresenter presenter;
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
    QuickTest::pumpEvents();
    EXPECT_THAT(fixture.sent, ElementsAre("increment"));
}

TEST(AlertDialog, EscapeSendsTheDismissalOnceAndNoButtonsMeansNoButtons)
{
    AlertFixture fixture; // outlives the window that shows it
    QuickTest::QuickHarness harness;
    ASSERT_NE(harness.load(alertHost, {{QStringLiteral("presenter"), QVariant::fromValue<QObject*>(&fixture.presenter)}}), nullptr);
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
    harness.pressKey(Qt::Key_Escape);
    QuickTest::pumpEvents();
    EXPECT_THAT(fixture.sent, ElementsAre("setQuery"));
}

} // namespace
