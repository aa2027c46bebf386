// The Issues page and the error report offscreen over their screen models, whose summary, pages
// and reports are served by scripted loaders that a test can hold back.

#include "support/quick/QuickHarness.h"

#include "admin_analytics_insights_support.h"

#include "client/account_test_support.h"
#include "desktop/admin/analytics/AdminAnalyticsErrorScreens.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QQuickWindow>
#include <QtTest/QAbstractItemModelTester>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AdminAnalyticsInsightsIssuesTests {

using namespace Vantrel;
using namespace Vantrel::Desktop;

// Every page in these tests is shown inside this host, which receives the page's URL and its
// screen as properties.
const QUrl issuesBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

// The number fills the last group with leading zeros: `issuesID(3)` is
// 0000000e-0000-0000-0000-000000000003. The 36 characters and the terminator fit the buffer; a
// negative number would give text that is not a UUID.
boost::uuids::uuid issuesID(int number)
{
    char text[40];
    std::snprintf(text, sizeof text, "0000000e-0000-0000-0000-%012d", number);
    return boost::uuids::string_generator()(text);
}

// Used to complete the object names of rows, which end in the report's UUID.
QString issuesIDText(int number) { return QString::fromStdString(boost::uuids::to_string(issuesID(number))); }

// Times are whole minutes after one fixed base, so `issuesDate(3)` is 180 seconds later than
// `issuesDate(0)`. Being fixed, they do not depend on when the tests run.
Architecture::Date issuesDate(int minutes) { return Architecture::Date{std::chrono::seconds(1704467040 + minutes * 60)}; }

using IssuesSource = AdminAnalyticsInsightsSupport::ScriptedSource;

// Taken from the scripted source itself, so the expected text cannot drift from the one its
// failures carry.
QString issuesFailureText() { return QString::fromStdString(IssuesSource::failureText()); }

/// Counts the items below `root` whose objectName starts with `prefix` and that are visible.
int issuesCountNamed(QQuickItem* root, const QString& prefix)
{
    // A container that was not found counts as holding nothing, so callers can pass the result of
    // `item` directly.
    if (!root) {
        return 0;
    }
    // `isVisible` takes the parents into account, so items inside a closed group are not counted
    // even if they exist. The root itself is counted when its name matches.
    int count = root->objectName().startsWith(prefix) && root->isVisible() ? 1 : 0;
    // The walk follows visual children and goes on below a match, so a prefix should not also fit
    // the names of parts inside a matching item, or those would be counted as well.
    for (QQuickItem* child : root->childItems()) {
        count += issuesCountNamed(child, prefix);
    }
    return count;
}

/// A page shown in a browse host, eagerly laid out (snapshot mode), and its teardown.
struct IssuesHost {
    // The first member, so that the variable is set before the harness is built and stays set
    // until the other members are gone.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::vector<AdminNavigationRoute> routes;
    QuickTest::QuickHarness harness;
    QQuickItem* host = nullptr;

    // Call this only when no host is shown, since `host` is overwritten. The screen is passed as a
    // plain pointer and remains owned by the derived fixture, which has to keep it alive until
    // `hide`.
    void show(const char* file, QObject* screen, const char* identifier)
    {
        harness.view().resize(900, 1800);
        const QUrl url(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/") + QLatin1String(file));
        host = harness.load(issuesBrowseHost, {{QStringLiteral("pageUrl"), url},
                                               {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen)}});
        host->setSize(QSizeF(900, 1800));
        // Set after the size, so the page starts from its final dimensions.
        host->setProperty("ready", true);
        // `identifier` is the object name of the page's root item. The result of the wait is not
        // checked, so a page that fails to appear is reported by the first expectation that needs
        // it.
        QuickTest::waitFor([&] { return item(QString::fromLatin1(identifier)) != nullptr; });
        QuickTest::pumpEvents();
    }
    // Must run before the screen is destroyed, because the QML items use it. Clearing the pointer
    // makes a second call harmless and tells `ReportPageFixture::open` that nothing is shown.
    void hide()
    {
        delete host;
        host = nullptr;
        QuickTest::pumpEvents();
    }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    // Labels are read through "text", while tiles and rows expose their content under other
    // properties such as "value", "title" or "subtitle". A missing item gives an empty string, the
    // same as an empty property.
    QString text(const QString& name, const char* property = "text") const
    {
        QObject* found = harness.find(name);
        return found ? found->property(property).toString() : QString();
    }
    // The view lists what it currently shows, for instance "loading" or "empty". An empty list can
    // also mean that there is no such view.
    QStringList statusParts(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("parts").toStringList() : QStringList();
    }
    /// The error text and Retry of the status view `name`.
    QQuickItem* statusChild(const QString& name, const QString& child) const
    {
        // A `std::function` because the lambda has to call itself by name. The search is depth
        // first and returns the first match, or null.
        std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* root) -> QQuickItem* {
            if (root->objectName() == child) {
                return root;
            }
            for (QQuickItem* next : root->childItems()) {
                if (QQuickItem* found = walk(next)) {
                    return found;
                }
            }
            return nullptr;
        };
        QQuickItem* status = item(name);
        return status ? walk(status) : nullptr;
    }
    void press(const QString& name)
    {
        QObject* found = harness.find(name);
        ASSERT_NE(found, nullptr) << name.toStdString();
        // Invokes `clicked` by name, so the item's position and size do not matter. No mouse event
        // is involved, so this does not prove that a user could press the item; tests check
        // visibility and the enabled state separately.
        QMetaObject::invokeMethod(found, "clicked");
        QuickTest::pumpEvents();
    }
};

// Only the parts that the list row displays can vary. Type "playback", code "E1" and status 500
// are the same for every report, and the remaining fields stay empty.
AdminErrorEvent issuesEvent(int number, std::optional<std::string> message, std::optional<std::string> platform,
                            std::optional<std::string> device, std::optional<Architecture::Date> occurredAt)
{
    return AdminErrorEvent(issuesID(number), std::nullopt, std::string("playback"), std::string("E1"), std::move(message),
                           500, occurredAt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::move(platform), std::move(device), std::nullopt);
}

/// The Issues page: a summary with two "playback" type buckets, and recent reports in pages of
/// three (two pages).
struct IssuesPageFixture : IssuesHost {
    // One source per request kind, so the summary and the list can be held, failed and counted
    // independently.
    IssuesSource summaries;
    IssuesSource pages;
    bool emptyServer = false;
    std::shared_ptr<AdminAnalyticsErrorsViewModel> model;
    std::unique_ptr<AdminAnalyticsIssuesScreen> screen;

    explicit IssuesPageFixture(bool holdSummary = false, bool failBoth = false, bool empty = false) : emptyServer(empty)
    {
        // These flags are set before the page is shown because showing it starts the loading; set
        // later, they would miss the first request. Only the next request is affected, so a retry
        // after `failBoth` succeeds.
        summaries.holdNext = holdSummary;
        summaries.failNext = failBoth;
        pages.failNext = failBoth;
        model = Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) { values.setLogger(logger); },
            [&] {
                return std::make_shared<AdminAnalyticsErrorsViewModel>(
                    [this]() -> Architecture::Task<AdminErrorSummary> {
                        // The summary has no pages, so a constant 0 is recorded; tests look only
                        // at how many times it was asked for.
                        co_await summaries.arrive(0);
                        if (emptyServer) {
                            co_return AdminErrorSummary(0, {}, {}, {}, {});
                        }
                        // The key "playback" occurs twice on purpose: a view that identified
                        // buckets by key would merge or lose one of them. The key with markup
                        // checks that server text is handled as text.
                        co_return AdminErrorSummary(
                            1'234, {AdminErrorBucket("playback", 3), AdminErrorBucket("playback", 2)},
                            {AdminErrorBucket("auth.invalid_credentials", 4), AdminErrorBucket("<i>x</i>", 1)},
                            {AdminErrorBucket("500", 5)}, {});
                    },
                    [this](std::int64_t page, std::int64_t per) -> Architecture::Task<AdminErrorEventsPage> {
                        // Waiting comes before the answer is built, so a held request keeps the
                        // list in its loading state, and a failing one leaves before any event is
                        // made.
                        co_await pages.arrive(page);
                        std::vector<AdminErrorEvent> events;
                        if (emptyServer) {
                            // Both the total and the page count are 0 here, which leaves nothing
                            // for "Load more" to offer.
                            co_return AdminErrorEventsPage({}, AdminAnalyticsPageMetadata(1, per, 0, std::optional<std::int64_t>(0), 1));
                        }
                        // The three reports separate the cases of a message: none at all, present
                        // but empty, and containing markup. The third also has no time. Any page
                        // other than the first gives the single report 4.
                        if (page == 1) {
                            events = {issuesEvent(1, std::nullopt, std::string("macOS"), std::string("Desk"), issuesDate(3)),
                                      issuesEvent(2, std::string(), std::nullopt, std::nullopt, issuesDate(2)),
                                      issuesEvent(3, std::string("<i>x</i>"), std::nullopt, std::nullopt, std::nullopt)};
                        } else {
                            events = {issuesEvent(4, std::string("Later"), std::nullopt, std::nullopt, issuesDate(1))};
                        }
                        // Three reports and one more make the total of 4 over two pages.
                        co_return AdminErrorEventsPage(std::move(events),
                                                       AdminAnalyticsPageMetadata(page, per, 4, std::optional<std::int64_t>(2), 1));
                    },
                    environmentLookup({}));
            });
        screen = std::make_unique<AdminAnalyticsIssuesScreen>(
            model, ModelOwnership::shared, [this](const AdminNavigationRoute& route) { routes.push_back(route); });
        show("MacAdminIssuesPage.qml", screen.get(), "mac.admin.analytics.errors");
    }
    // Held requests are released first; a loader still waiting would keep its hold on the model,
    // and the wait below would run its full two seconds. After that the page, the screen and the
    // model go in this order, each one before what it uses.
    ~IssuesPageFixture()
    {
        summaries.release();
        pages.release();
        hide();
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }
    // Covers the summary, the first page and further pages, so it is true only when nothing is
    // being loaded.
    bool idle() const
    {
        return !*model->isLoadingSummary && !*model->recent.isLoading && !*model->recent.isLoadingMore;
    }
    // `pagesAsked` is the total number of list requests since the start, not the number of new
    // ones. Being idle is not enough on its own, because the model is also idle before a request
    // begins. The count is a lower bound, so tests that care about extra requests compare `asked`
    // themselves.
    bool settle(std::size_t pagesAsked)
    {
        const bool reached = QuickTest::waitFor([&] { return pages.asked.size() >= pagesAsked && idle(); });
        // Gives the QML side a chance to take in the model's last changes before a test reads its
        // items.
        QuickTest::pumpEvents();
        return reached;
    }
};

// The two status views are addressed by these names; `issuesRow` ends in a dot and is completed
// with the UUID text of a report.
const QString issuesSummaryStatus = QStringLiteral("mac.admin.analytics.errors.summaryStatus");
const QString issuesRecentStatus = QStringLiteral("mac.admin.analytics.errors.recentStatus");
const QString issuesRow = QStringLiteral("mac.admin.analytics.errors.row.");

TEST(AdminAnalyticsIssuesPage, TheListWaitsForTheSummaryThenShowsBucketsByPositionAndReportsAsReceived)
{
    // The first summary request is held, which freezes the page in its opening state until the
    // release further down.
    IssuesPageFixture page(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.statusParts(issuesSummaryStatus).contains(QStringLiteral("loading")); }));
    EXPECT_EQ(page.statusParts(issuesRecentStatus), QStringList{QStringLiteral("empty")}) << "the list waits for the summary";
    // The empty status by itself could also come from a finished request, so this checks that none
    // was made.
    EXPECT_TRUE(page.pages.asked.empty());
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errors.summary")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errors.loadMore")));
    // Refresh stays available even while the summary is still on its way.
    ASSERT_TRUE(page.item(QStringLiteral("mac.admin.analytics.errors.refresh"))->isEnabled());
    page.harness.grab(QStringLiteral("admin-analytics-issues-loading"));

    page.summaries.release();
    ASSERT_TRUE(page.settle(1));
    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.errors.summary")));
    // The expected text comes from the page's own number formatting, so the test does not fix a
    // particular grouping style.
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errors.total"), "value"),
              QString::fromStdString(AdminAnalyticsPageRules::count(1'234)));
    // Two buckets under one key: two tiles and two bars, each with its count.
    QQuickItem* types = page.item(QStringLiteral("mac.admin.analytics.errors.types"));
    // Both tiles carry the same name because it is derived from the key, hence a count of matches
    // instead of a lookup.
    EXPECT_EQ(issuesCountNamed(types, QStringLiteral("mac.admin.metric.playback")), 2);
    EXPECT_EQ(issuesCountNamed(page.item(QStringLiteral("mac.admin.analytics.errors.typeBars")),
                               QStringLiteral("mac.admin.chart.row.")), 2);
    const QVariantList bars = page.screen->summaryParts()[QStringLiteral("typeBars")].toList();
    ASSERT_EQ(bars.size(), 2);
    // The second bar has the second bucket's 2. A merge of the two would give 5 and a lookup by
    // key could give 3 again.
    EXPECT_EQ(bars[1].toMap()[QStringLiteral("value")].toDouble(), 2.0);
    // Codes and status codes start closed; opened, their keys show as received.
    QQuickItem* statusBars = page.item(QStringLiteral("mac.admin.analytics.errors.statusCodes.bars"));
    ASSERT_NE(statusBars, nullptr);
    EXPECT_FALSE(statusBars->isVisible());
    EXPECT_EQ(issuesCountNamed(statusBars, QStringLiteral("mac.admin.chart.row.")), 0) << "made only while open";
    page.press(QStringLiteral("mac.admin.analytics.errors.statusCodes"));
    EXPECT_TRUE(statusBars->isVisible());
    EXPECT_EQ(page.screen->summaryParts()[QStringLiteral("statusBars")].toList()[0].toMap()[QStringLiteral("label")].toString(),
              QStringLiteral("500"));
    // The rows: "Unknown error" for none, an empty message stays empty, markup stays text.
    QAbstractItemModelTester tester(page.screen->recent(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.text(issuesRow + issuesIDText(1), "title"), QStringLiteral("Unknown error"));
    EXPECT_EQ(page.text(issuesRow + issuesIDText(1), "subtitle"),
              QStringLiteral("macOS \u00B7 Desk \u00B7 ") + QString::fromStdString(AdminAnalyticsPageRules::dateTime(issuesDate(3))));
    // An empty title alone would also be the result of a missing row; the subtitle check that
    // follows shows that the row is there.
    EXPECT_EQ(page.text(issuesRow + issuesIDText(2), "title"), QString());
    EXPECT_EQ(page.text(issuesRow + issuesIDText(2), "subtitle"),
              QString::fromStdString(AdminAnalyticsPageRules::dateTime(issuesDate(2))))
        << "only a time: no separator";
    EXPECT_EQ(page.text(issuesRow + issuesIDText(3), "title"), QStringLiteral("<i>x</i>"));
    page.harness.grab(QStringLiteral("admin-analytics-issues-full"));

    page.press(issuesRow + issuesIDText(3));
    ASSERT_EQ(page.routes.size(), 1u);
    EXPECT_EQ(page.routes[0], AdminNavigationRoute::analyticsErrorDetail(issuesID(3)));

    // Page 1 of 2: "Load more", disabled while page 2 loads; page 2 is asked for once.
    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.errors.loadMore")));
    // Set just before the press, so it is the request for page 2 that waits and the disabled
    // button can be observed.
    page.pages.holdNext = true;
    page.press(QStringLiteral("mac.admin.analytics.errors.loadMore"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return *page.model->recent.isLoadingMore; }));
    QuickTest::pumpEvents();
    EXPECT_FALSE(page.item(QStringLiteral("mac.admin.analytics.errors.loadMore"))->isEnabled());
    page.pages.release();
    ASSERT_TRUE(page.settle(2));
    // The exact list shows that page 2 was asked for once and that page 1 was not fetched again.
    EXPECT_EQ(page.pages.asked, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(page.screen->recent()->rowCount(), 4);
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errors.loadMore")));
}

TEST(AdminAnalyticsIssuesPage, FailuresShowPlainTextAndEachRetryAsksAgainForItsPart)
{
    IssuesPageFixture page(false, true);
    // This also shows that the list is requested after a failed summary: it waits for the summary
    // to end, not for it to succeed.
    ASSERT_TRUE(page.settle(1));
    QQuickItem* summaryError = page.statusChild(issuesSummaryStatus, QStringLiteral("mac.admin.status.errorText"));
    QQuickItem* recentError = page.statusChild(issuesRecentStatus, QStringLiteral("mac.admin.status.errorText"));
    ASSERT_NE(summaryError, nullptr);
    ASSERT_NE(recentError, nullptr);
    EXPECT_EQ(summaryError->property("text").toString(), issuesFailureText());
    // With plain text format any markup in an error would be displayed literally instead of being
    // interpreted.
    EXPECT_EQ(summaryError->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(recentError->property("text").toString(), issuesFailureText());
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errors.summary")));
    page.harness.grab(QStringLiteral("admin-analytics-issues-failed"));

    // `press` searches the whole page by name, and both status views have a retry of this name, so
    // the right one is picked through `statusChild`.
    QMetaObject::invokeMethod(page.statusChild(issuesSummaryStatus, QStringLiteral("mac.admin.status.retry")), "clicked");
    // `settle` counts list requests only, so the second summary request needs a wait of its own.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.summaries.asked.size() == 2 && page.idle(); }));
    QuickTest::pumpEvents();
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.errors.summary")));
    EXPECT_EQ(page.pages.asked.size(), 1u) << "the summary's retry asks for the summary only";
    QMetaObject::invokeMethod(page.statusChild(issuesRecentStatus, QStringLiteral("mac.admin.status.retry")), "clicked");
    ASSERT_TRUE(page.settle(2));
    // The failed request counts as asked, so the retry shows up as page 1 a second time.
    EXPECT_EQ(page.pages.asked, (std::vector<std::int64_t>{1, 1}));
    EXPECT_EQ(page.screen->recent()->rowCount(), 3);
}

TEST(AdminAnalyticsIssuesPage, AServerWithoutReportsShowsZeroAndTheEmptyList)
{
    IssuesPageFixture page(false, false, true);
    ASSERT_TRUE(page.settle(1));
    // Zero is a real total and is displayed, not hidden like a missing value.
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errors.total"), "value"), QStringLiteral("0"));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errors.types"))) << "an empty grid takes no space";
    // The grid of types vanishes when it has no buckets, while the groups section remains.
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.errors.groups")));
    EXPECT_EQ(page.statusParts(issuesRecentStatus), QStringList{QStringLiteral("empty")});
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errors.loadMore")));
    page.harness.grab(QStringLiteral("admin-analytics-issues-empty"));
}

TEST(AdminAnalyticsIssuesPage, TabReachesRefreshRowsAndLoadMoreAndSpacePressesThem)
{
    IssuesPageFixture page;
    ASSERT_TRUE(page.settle(1));
    page.harness.view().requestActivate();
    page.item(QStringLiteral("mac.admin.analytics.errors.refresh"))->forceActiveFocus();
    std::vector<QString> reached;
    // Sixteen steps bound the walk in case Tab never arrives at "Load more". The name is recorded
    // before the check, so the last item reached is in the list too.
    for (int step = 0; step < 16; ++step) {
        QQuickItem* focused = page.harness.view().activeFocusItem();
        reached.push_back(focused ? focused->objectName() : QString());
        if (focused && focused->objectName() == QLatin1String("mac.admin.analytics.errors.loadMore")) {
            break;
        }
        page.harness.pressKey(Qt::Key_Tab);
    }
    const auto reachedName = [&](const QString& name) { return std::ranges::find(reached, name) != reached.end(); };
    EXPECT_TRUE(reachedName(QStringLiteral("mac.admin.analytics.errors.refresh")));
    EXPECT_TRUE(reachedName(issuesRow + issuesIDText(1)));
    EXPECT_TRUE(reachedName(issuesRow + issuesIDText(3)));
    ASSERT_TRUE(reachedName(QStringLiteral("mac.admin.analytics.errors.loadMore")));
    // The walk stopped on "Load more" without another Tab, so focus is still there and Space
    // presses it.
    page.harness.pressKey(Qt::Key_Space);
    ASSERT_TRUE(page.settle(2));
    EXPECT_EQ(page.pages.asked, (std::vector<std::int64_t>{1, 2}));
}

// With `bare` the type, code, message, status, time and path are left out, as are metadata and
// context; version and platform stay. The user id, name and e-mail are passed separately, so each
// combination of them can be tried with either form.
AdminErrorDetail reportDetail(std::optional<boost::uuids::uuid> user, std::optional<std::string> name,
                              std::optional<std::string> email, bool bare)
{
    AdminErrorEvent event(issuesID(70), std::nullopt, bare ? std::nullopt : std::optional<std::string>("playback"),
                          bare ? std::nullopt : std::optional<std::string>("E42"),
                          bare ? std::nullopt : std::optional<std::string>("<b>Stalled</b>"),
                          bare ? std::nullopt : std::optional<std::int64_t>(503), bare ? std::nullopt : std::optional(issuesDate(0)),
                          user, std::move(email), std::move(name), std::nullopt,
                          bare ? std::nullopt : std::optional<std::string>("/api/v1/<x>"), std::string("2.4"),
                          std::string("Linux"), std::nullopt, std::nullopt);
    // Left without a value for a bare report, which is how the tests reach a page that has no
    // metadata or context viewer.
    std::optional<AnyCodable> metadata;
    std::optional<AnyCodable> context;
    if (!bare) {
        metadata = AnyCodable(AnyCodable::Object{{"build", AnyCodable("17")}});
        context = AnyCodable(AnyCodable::Object{{"screen", AnyCodable("player")}});
    }
    return AdminErrorDetail(std::move(event), std::move(metadata), std::move(context));
}

/// The error report over one model that both of its pages share.
struct ReportPageFixture : IssuesHost {
    IssuesSource loads;
    // Sent by the loader each time it is asked. A test that assigns a new value changes what the
    // next load returns, not what the page shows already.
    AdminErrorDetail detail = reportDetail(issuesID(71), std::string("Ivy"), std::string("ivy@example.test"), false);
    std::shared_ptr<AdminAnalyticsErrorDetailViewModel> model;
    std::unique_ptr<AdminAnalyticsErrorReportScreen> screen;

    explicit ReportPageFixture(bool holdFirst = false, bool failFirst = false)
    {
        // Has to happen before `open`, because showing the page starts the first load.
        loads.holdNext = holdFirst;
        loads.failNext = failFirst;
        model = Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) { values.setLogger(logger); },
            [&] {
                return std::make_shared<AdminAnalyticsErrorDetailViewModel>(
                    issuesID(70), [this](boost::uuids::uuid) -> Architecture::Task<AdminErrorDetail> {
                        // The id passed in is ignored and a constant 1 is recorded, so only the
                        // number of requests says anything.
                        co_await loads.arrive(1);
                        // The member is copied, not moved from, so a later load can return the
                        // same report again.
                        co_return detail;
                    });
            });
        open(false);
    }
    // Replaces the current page by another one over the same model. `diagnosticsOnly` selects
    // between the full report and its diagnostics.
    void open(bool diagnosticsOnly)
    {
        // On the first call nothing is shown yet. Later the old page must go before its screen
        // does, since its items use that screen; the report survives because the fixture holds the
        // model itself.
        if (host) {
            hide();
            screen.reset();
        }
        screen = std::make_unique<AdminAnalyticsErrorReportScreen>(
            model, ModelOwnership::shared, diagnosticsOnly, [this](const AdminNavigationRoute& route) { routes.push_back(route); });
        show("MacAdminErrorReportPage.qml", screen.get(), "mac.admin.analytics.errorDetail");
    }
    ~ReportPageFixture()
    {
        // A load that is still held has to be let go first, or its task would keep the model in
        // use until the wait below times out.
        loads.release();
        hide();
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }
    // `asked` is the total number of loads so far. Checking it together with the loading flag
    // keeps the wait from ending before a new load has begun.
    bool settle(std::size_t asked)
    {
        const bool reached = QuickTest::waitFor([&] { return loads.asked.size() >= asked && !*model->isLoading; });
        QuickTest::pumpEvents();
        return reached;
    }
    // Needs an open page, as the item is used without a null check.
    QString pageTitle() const { return item(QStringLiteral("mac.admin.analytics.errorDetail"))->property("title").toString(); }
    // `viewer` is the last part of the object name: "metadata", "context" or "payload".
    bool expanded(const char* viewer) const
    {
        return item(QStringLiteral("mac.admin.analytics.errorDetail.") + QLatin1String(viewer))->property("expanded").toBool();
    }
};

TEST(AdminAnalyticsErrorReportPage, TheReportShowsItsCardsAndItsDiagnosticsPageOpensTheSameReportExpanded)
{
    // The first load is held so that the loading state can be seen before the report arrives.
    ReportPageFixture page(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.loads.asked.size() == 1 && page.shows("mac.admin.status.loading"); }));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.report")));
    page.harness.grab(QStringLiteral("admin-analytics-error-loading"));
    page.loads.release();
    ASSERT_TRUE(page.settle(1));
    EXPECT_EQ(page.pageTitle(), QStringLiteral("Report"));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.title")), QStringLiteral("<b>Stalled</b>"));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.subtitle")),
              QStringLiteral("playback \u00B7 ") + QString::fromStdString(AdminAnalyticsPageRules::dateTime(issuesDate(0))));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.report.code"), "value"), QStringLiteral("E42"));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.report.status"), "value"), QStringLiteral("503"));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.path")), QStringLiteral("/api/v1/<x>"));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.app.appVersion"), "value"), QStringLiteral("2.4"));
    // The report has a version but no device. A row without a value is not created at all, so the
    // item itself is looked up here, not its visibility.
    EXPECT_EQ(page.item(QStringLiteral("mac.admin.analytics.errorDetail.app.device")), nullptr);
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.person")), QStringLiteral("Ivy"));
    for (const char* viewer : {"metadata", "context", "payload"}) {
        EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.") + QLatin1String(viewer))) << viewer;
        // On the full report the viewers are present but closed; the diagnostics page below must
        // open all three.
        EXPECT_FALSE(page.expanded(viewer)) << viewer;
    }
    page.harness.grab(QStringLiteral("admin-analytics-error-report"));

    page.press(QStringLiteral("mac.admin.analytics.errorDetail.person"));
    page.press(QStringLiteral("mac.admin.analytics.errorDetail.technicalDetails"));
    ASSERT_EQ(page.routes.size(), 2u);
    // The person button leads to the user's id 71, the technical details to the id of the report
    // itself, 70.
    EXPECT_EQ(page.routes[0], AdminNavigationRoute::analyticsUserDetail(issuesID(71)));
    EXPECT_EQ(page.routes[1], AdminNavigationRoute::analyticsErrorDiagnostics(issuesID(70)));

    // The diagnostics page over the same model: no cards, viewers open, nothing fetched again.
    page.open(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(QStringLiteral("mac.admin.analytics.errorDetail.title")); }));
    EXPECT_EQ(page.pageTitle(), QStringLiteral("Diagnostics"));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.report")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.related")));
    for (const char* viewer : {"metadata", "context", "payload"}) {
        EXPECT_TRUE(page.expanded(viewer)) << viewer;
    }
    page.harness.grab(QStringLiteral("admin-analytics-error-diagnostics"));
    // The count is still 1 after the second page has opened, which shows that the loaded report
    // was reused.
    EXPECT_EQ(page.loads.asked.size(), 1u);
}

TEST(AdminAnalyticsErrorReportPage, ABareOrAnonymousReportShowsItsFallbacks)
{
    struct Case {
        const char* name;
        std::optional<boost::uuids::uuid> user;
        std::optional<std::string> displayName;
        std::optional<std::string> email;
        QString button; // empty: no person button
    };
    // The button's label falls back from the name to the e-mail and then to "Person". The last
    // case has a name but no user id: without an id there is no person to open, so the name must
    // not produce a button.
    const std::vector<Case> cases{
        {"e-mail only", issuesID(72), std::nullopt, std::string("jo@example.test"), QStringLiteral("jo@example.test")},
        {"no name", issuesID(73), std::nullopt, std::nullopt, QStringLiteral("Person")},
        {"anonymous", std::nullopt, std::string("Ghost"), std::nullopt, QString()},
    };
    // Opening the fixture loads the default report once, so the count for the cases starts at 1
    // and each case adds one load.
    ReportPageFixture page;
    ASSERT_TRUE(page.settle(1));
    std::size_t asked = 1;
    for (const Case& c : cases) {
        // Assigned before `load`, because the loader reads the member when it answers.
        page.detail = reportDetail(c.user, c.displayName, c.email, true);
        page.screen->load();
        ASSERT_TRUE(page.settle(++asked)) << c.name;
        EXPECT_EQ(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.person")), !c.button.isEmpty()) << c.name;
        if (!c.button.isEmpty()) {
            EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.person")), c.button) << c.name;
        }
        EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.technicalDetails"))) << c.name;
    }
    // The bare report: "Unknown error" over an empty line, "Unknown type" and no other row.
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.title")), QStringLiteral("Unknown error"));
    // Type and time are both missing, so nothing is left to fill the line. These checks read the
    // report of the last case, but the fields concerned are the same in all three.
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.subtitle")), QString());
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.analytics.errorDetail.report.type"), "value"), QStringLiteral("Unknown type"));
    EXPECT_EQ(page.item(QStringLiteral("mac.admin.analytics.errorDetail.report.code")), nullptr);
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.path")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.metadata")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.context")));
    // The payload viewer remains even when metadata and context have nothing to show.
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.payload")));
    page.harness.grab(QStringLiteral("admin-analytics-error-bare"));
}

TEST(AdminAnalyticsErrorReportPage, AFailedLoadShowsThePlainErrorAndRetryFetchesAgain)
{
    // Only the first load fails, so the retry below is answered with the default report.
    ReportPageFixture page(false, true);
    ASSERT_TRUE(page.settle(1));
    EXPECT_EQ(page.text(QStringLiteral("mac.admin.status.errorText")), issuesFailureText());
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.title")));
    page.harness.grab(QStringLiteral("admin-analytics-error-failed"));
    page.press(QStringLiteral("mac.admin.status.retry"));
    // The failed load counts as the first one, so the retry is number two.
    ASSERT_TRUE(page.settle(2));
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.analytics.errorDetail.title")));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.status.error")));
}

} // namespace AdminAnalyticsInsightsIssuesTests
