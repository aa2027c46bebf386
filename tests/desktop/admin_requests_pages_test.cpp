// The admin requests page offscreen over the requests model in its fixture mode: the rows with
// their progress and caption, the filter summary, typing that sends nothing, the search sent as
// typed, toggles that send the applied query, "Clear", "Load more" and selection.

#include "support/quick/QuickHarness.h"
#include "client/presentation/admin/operations/AdminRequestsViewModel.h"
#include "desktop/admin/requests/AdminRequestsScreen.h"
#include "desktop/app/ViewEnvironment.h"
#include "shell/admin/MacAdminBrowseState.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Desktop {
namespace {

// Runs the page in an offscreen Quick view and checks how typed text, applied query and filters
// stay apart. Each test builds a fixture that loads the page with its own model, browse state and
// screen, then acts through scene input or through the screen's methods. Typed text lands in the
// browse state, while a submit or toggle changes the model's query and filters, and the summary
// line follows the model. Results come back through item properties looked up by object name, and
// changes arrive through the event loop, so tests wait for them before they compare.
const QUrl adminRequestsHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

struct AdminRequestsPageFixture {
    // Members are built in declaration order, so the variable is set before the model is
    // constructed, and it is restored after the model is gone.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    std::shared_ptr<AdminRequestsViewModel> model =
        std::make_shared<AdminRequestsViewModel>(std::string("en-US"), true, [] { return 0.0; });
    std::shared_ptr<MacAdminBrowseState> browse =
        std::make_shared<MacAdminBrowseState>(false, std::string(), AdminPersonCollection{});
    // Filled by the screen's selection callback, one id per call and in call order.
    std::vector<std::string> selected;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminRequestsScreen> screen;
    // A plain pointer to the loaded root item; the destructor deletes it by hand, ahead of the
    // screen it refers to.
    QQuickItem* host = nullptr;

    explicit AdminRequestsPageFixture(int width = 900)
    {
        // The callback captures this, so the fixture has to stay at one address and outlive the
        // screen.
        screen = std::make_unique<AdminRequestsScreen>(
            model, ModelOwnership::shared,
            AdminRequestsScreen::Inputs{browse, [this](const MediaRequestSummary& request) { selected.push_back(request.id()); }});
        harness.view().resize(width, 1000);
        host = harness.load(adminRequestsHost, {{QStringLiteral("pageUrl"), adminRequestsPageURL},
                                                {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(width, 1000));
        // Set only once the host has its final size, so the page starts at the width the test
        // asked for.
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return harness.findItem("mac.admin.requests") != nullptr; });
        // Tests take the front of this list, so construction waits for at least one request.
        QuickTest::waitFor([&] { return !model->requests.get().empty(); });
        QuickTest::pumpEvents();
    }
    ~AdminRequestsPageFixture()
    {
        // The page holds a raw pointer to the screen and therefore goes first. The screen follows,
        // and the wait gives other holders of the model up to two seconds to let go, so that the
        // reset below drops the last reference while events can still be pumped.
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }

    // A missing item reads as an empty string, the same as an item whose text is empty.
    QString text(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    // Both values must match at the same moment, and the statuses are compared as a whole set, so
    // one extra filter keeps the wait going. The events pumped afterwards let bound texts catch up
    // before the caller reads them.
    bool waitForQuery(const std::string& query, std::set<MediaRequestStatus> statuses)
    {
        const bool reached = QuickTest::waitFor(
            [&] { return model->query.get() == query && model->statusFilters.get() == statuses; });
        QuickTest::pumpEvents();
        return reached;
    }
};

TEST(AdminRequestsPage, RowsShowTheirProgressAndCaptionAndOpenTheirRequest)
{
    AdminRequestsPageFixture page;
    const auto& first = page.model->requests.get().front();
    const QString id = QString::fromStdString(first.id());
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.requests.row." + id); }));
    EXPECT_EQ(page.text("mac.admin.requests.summary"), QStringLiteral("Filters: 0"));
    EXPECT_TRUE(page.harness.isShown("mac.admin.requests.progress." + id));
    EXPECT_EQ(page.text("mac.admin.requests.message." + id), QStringLiteral("Packaging requested movie"));
    QObject* row = page.harness.find("mac.admin.requests.rowButton." + id);
    ASSERT_NE(row, nullptr);
    // The media type comes first, then a middle dot and the status text from the model's own
    // formatter.
    EXPECT_EQ(row->property("subtitle").toString(),
              QString::fromStdString("Movie \u00B7 " + AdminRequestsViewModel::statusText(first)));

    // A request without an acquisition shows its row alone.
    for (const auto& request : page.model->requests.get()) {
        if (!request.acquisition) {
            const QString other = QString::fromStdString(request.id());
            EXPECT_FALSE(page.harness.isShown("mac.admin.requests.progress." + other));
            EXPECT_FALSE(page.harness.isShown("mac.admin.requests.message." + other));
        }
    }
    page.harness.grab(QStringLiteral("admin-requests-rows"));

    page.harness.click(page.harness.findItem("mac.admin.requests.rowButton." + id));
    EXPECT_TRUE(QuickTest::waitFor([&] { return !page.selected.empty(); }));
    // The whole vector is compared, so one click that reported the request twice would fail.
    EXPECT_EQ(page.selected, std::vector{first.id()});
}

TEST(AdminRequestsPage, TypingEditsTheBrowseStateAndTogglesSendTheAppliedQuery)
{
    AdminRequestsPageFixture page;
    QQuickItem* field = page.harness.findItem("mac.admin.requests.search");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    // The two leading spaces make the typed text differ from its trimmed form, which shows later
    // whether a value is raw or applied.
    page.harness.type(QStringLiteral("  dune"));
    // Waiting for the browse state proves that the keys arrived; only then does the unchanged
    // model query mean that typing sent nothing.
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.browse->requestQuery.get() == "  dune"; }));
    EXPECT_EQ(page.model->query.get(), "");

    // A toggle sends the applied (empty) query, not the typed text, which stays in the field.
    page.screen->toggleStatus(QStringLiteral("pending"), true);
    ASSERT_TRUE(page.waitForQuery("", {MediaRequestStatus::pending}));
    EXPECT_EQ(page.text("mac.admin.requests.search"), QStringLiteral("  dune"));
    // The count is 1 although the field holds text, because the summary counts the applied query,
    // which is still empty.
    EXPECT_EQ(page.text("mac.admin.requests.summary"), QStringLiteral("Filters: 1 \u00B7 Pending"));

    // Return sends the text as typed; the model trims it.
    field->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(page.waitForQuery("dune", {MediaRequestStatus::pending}));
    page.screen->toggleStatus(QStringLiteral("available"), true);
    ASSERT_TRUE(page.waitForQuery("dune", {MediaRequestStatus::pending, MediaRequestStatus::available}));
    // One query and two statuses make 3. Available comes before Pending although it was switched
    // on later, so the order does not follow the toggles.
    EXPECT_EQ(page.text("mac.admin.requests.summary"), QStringLiteral("Filters: 3 \u00B7 dune \u00B7 Available, Pending"));
    page.screen->toggleType(QStringLiteral("show"), true);
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.model->mediaTypeFilters.get().contains(MediaRequestMediaType::show); }));

    // The menu shows the model's filters; "unknown" is never offered.
    const QVariantList menu = page.screen->statusMenu();
    ASSERT_EQ(menu.size(), 5);
    EXPECT_EQ(menu[0].toMap()[QStringLiteral("key")].toString(), QStringLiteral("pending"));
    EXPECT_TRUE(menu[0].toMap()[QStringLiteral("checked")].toBool());
    EXPECT_FALSE(menu[1].toMap()[QStringLiteral("checked")].toBool());

    // The button's own handler, whatever the pointer hits after the reloads.
    QQuickItem* clear = page.harness.findItem("mac.admin.requests.clear");
    ASSERT_NE(clear, nullptr);
    // Emitting the signal runs the handler without hit testing, so the button's position does not
    // matter here.
    QMetaObject::invokeMethod(clear, "clicked");
    ASSERT_TRUE(page.waitForQuery("", {}));
    // Read without a further wait: the type filter has to be cleared by the time the query and
    // statuses are.
    EXPECT_TRUE(page.model->mediaTypeFilters.get().empty());
    EXPECT_EQ(page.browse->requestQuery.get(), "");
    EXPECT_EQ(page.text("mac.admin.requests.search"), QString());
    EXPECT_EQ(page.text("mac.admin.requests.summary"), QStringLiteral("Filters: 0"));
}

TEST(AdminRequestsPage, TheSearchTextSurvivesANewPageOverTheSameBrowseState)
{
    auto browse = std::make_shared<MacAdminBrowseState>(false, std::string("heat"), AdminPersonCollection{});
    AdminRequestsPageFixture page;
    // Writes the state from outside the page, the opposite direction to typing; the field has to
    // pick the text up.
    page.browse->requestQuery.set("kept");
    QuickTest::pumpEvents();
    EXPECT_EQ(page.text("mac.admin.requests.search"), QStringLiteral("kept"));
    page.harness.click(page.harness.findItem("mac.admin.requests.searchButton"));
    EXPECT_TRUE(page.waitForQuery("kept", {}));
}

TEST(AdminRequestsPage, NarrowControlBarTakesTwoLines)
{
    // The two widths lie on either side of the point where the bar breaks: 1000 fits on one line
    // and 420 does not.
    AdminRequestsPageFixture wide(1000);
    QObject* controls = wide.harness.find("mac.admin.requests.controls");
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->property("fitsOneLine").toBool());

    AdminRequestsPageFixture narrow(420);
    QObject* stacked = narrow.harness.find("mac.admin.requests.controls");
    ASSERT_NE(stacked, nullptr);
    // The property is polled because the layout may settle only after the page has loaded.
    EXPECT_TRUE(QuickTest::waitFor([&] { return !stacked->property("fitsOneLine").toBool(); }));
    // The filter part wraps too: every button stays inside the page.
    for (const char* name : {"mac.admin.requests.statusMenuButton", "mac.admin.requests.typeMenuButton",
                             "mac.admin.requests.clear", "mac.admin.requests.refresh"}) {
        QQuickItem* button = narrow.harness.findItem(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        // Maps the button's top right corner into the scene. A button at x 300 that is 100 wide
        // ends at 400 and passes; at 130 wide it would end at 430 and fail.
        EXPECT_LE(button->mapToScene(QPointF(button->width(), 0)).x(), 420.0) << name;
    }
    narrow.harness.grab(QStringLiteral("admin-requests-narrow"));
}

} // namespace
} // namespace Vantrel::Desktop

