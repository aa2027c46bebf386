// The admin request page offscreen over the requests model in its fixture mode: the request and
// requesters forms, the newer listed copy, the linked downloads, the requesters, the model's
// error with Retry, and the polling on a manual clock (one refresh per activation, one every
// interval while the request is being acquired, none while inactive or after the page is gone).

#include "support/quick/QuickHarness.h"
#include "architecture/core/ManualClock.h"
#include "architecture/di/Dependencies.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "client/presentation/admin/operations/AdminRequestsViewModel.h"
#include "desktop/admin/requests/AdminRequestDetailScreen.h"
#include "shell/admin/MacAdminContentDestination.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {
namespace {

// The host page is given the URL of the page under test and its screen, and `open()` then sets its
// `ready` property.
const QUrl requestDetailHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

// Throws on malformed text, so a mistyped constant fails the test at once. Upper and lower case
// give the same id.
boost::uuids::uuid requestDetailUUID(const char* text)
{
    return boost::uuids::string_generator()(text);
}

// Holds one page with everything around it: the model, a clock that the test moves by hand, the
// recorded navigation and the window. The order of the members matters, because they are built
// from top to bottom and destroyed in reverse.
struct RequestDetailPageFixture {
    // Comes first so that the variable is set before the model is created and stays set until all
    // the other members are gone.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    // Composed values without an admin repository: every server call is refused, so the
    // model's refreshes fail while its UI-test rows stay listed.
    std::shared_ptr<AdminRequestsViewModel> model = Architecture::Dependencies::withValues(
        [](Architecture::DependencyValues& values) { values.markComposed(); },
        [] { return std::make_shared<AdminRequestsViewModel>(std::string("en-US"), true, [] { return 0.0; }); });
    // Shared with the screen, whose waits end only when a test calls `advance()`, so a 15 second
    // interval costs no real time.
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    // Each navigation is appended, so the tests can check the number and the order of them as well
    // as the last one.
    std::vector<AdminNavigationRoute> routes;
    std::vector<MacAdminContentDestination> opened;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminRequestDetailScreen> screen;
    // Owned by the fixture although it is a raw pointer; `close()` deletes it.
    QQuickItem* host = nullptr;

    // Returns once the two fixture rows are listed, as the tests pick their request from them. The
    // wait's result is not checked here: a missing row shows up as the exception in `listed()`.
    RequestDetailPageFixture()
    {
        model->submitAction(AdminRequestsAction::load());
        QuickTest::waitFor([&] { return model->requests.get().size() == 2; });
    }
    ~RequestDetailPageFixture() { close(); }

    // Returns a reference to the model's row and not a copy, so a test that wants to change the
    // request takes its own copy first.
    const MediaRequestSummary& listed(MediaRequestMediaType type) const
    {
        for (const auto& request : model->requests.get()) {
            if (request.mediaType == type) {
                return request;
            }
        }
        throw std::logic_error("no fixture request of that type");
    }

    // Builds the screen, loads the page over it and sets the activation last, because
    // `applicationActive` is a property of the page and cannot be set before the page exists.
    // Passing `active` as false gives a test the time to look at the page before the first poll.
    void open(MediaRequestSummary request, bool showsRequesters = false, bool active = true, int width = 900)
    {
        AdminRequestDetailScreen::Inputs inputs;
        inputs.request = std::move(request);
        inputs.showsRequesters = showsRequesters;
        inputs.navigate = [this](const AdminNavigationRoute& route) { routes.push_back(route); };
        inputs.openContent = [this](const MacAdminContentDestination& destination) { opened.push_back(destination); };
        inputs.clock = clock;
        // The model is shared with the fixture, which goes on reading its error and its rows while
        // the page is open.
        screen = std::make_unique<AdminRequestDetailScreen>(model, ModelOwnership::shared, std::move(inputs));
        harness.view().resize(width, 1400);
        host = harness.load(requestDetailHost, {{QStringLiteral("pageUrl"), adminRequestDetailPageURL},
                                                {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(width, 1400));
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return harness.findItem("mac.admin.requestDetail") != nullptr; });
        setActive(active);
        QuickTest::pumpEvents();
    }
    // Sets the page's property directly, so polling does not depend on whether the offscreen
    // window is really active. It does nothing when the page has not been loaded.
    void setActive(bool active)
    {
        if (QQuickItem* page = harness.findItem("mac.admin.requestDetail")) {
            page->setProperty("applicationActive", active);
        }
    }
    // Deletes the page before the screen, since the page was given a raw pointer to it. Events are
    // pumped in between, so that work queued by the deletion runs while the screen is still there.
    // A second call finds both pointers empty and does nothing.
    void close()
    {
        if (host) {
            delete host;
            host = nullptr;
            QuickTest::pumpEvents();
        }
        screen.reset();
    }

    // A missing item reads as an empty string, so a comparison with the expected text fails
    // instead of crashing.
    QString text(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    // Gives the position in the scene, so that items with different parents can be compared. A
    // missing item gives -1 and therefore fails as the lower of two items.
    qreal top(const QString& name) const
    {
        QQuickItem* item = harness.findItem(name);
        return item ? item->mapToScene(QPointF(0, 0)).y() : -1;
    }
};

TEST(AdminRequestDetailPage, TheRequestFormShowsTheNewerListedCopyInItsSectionsAndTheModelsError)
{
    RequestDetailPageFixture page;
    MediaRequestSummary routed = page.listed(MediaRequestMediaType::movie);
    const std::string listedTitle = routed.title;
    routed.title = "An older title";
    routed.overview.reset();
    // Opened inactive, so no poll can fail and show an error before the check below that there is
    // none.
    page.open(routed, false, false);

    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.request.title"); }));
    // The title was changed only in the copy handed to the page, so seeing the original proves
    // that the page reads the model's row.
    EXPECT_EQ(page.text("mac.admin.request.title"), QString::fromStdString(listedTitle));
    EXPECT_EQ(page.harness.findItem("mac.admin.requestDetail")->property("title").toString(), QStringLiteral("Request"));
    EXPECT_TRUE(page.harness.isShown("mac.admin.request.acquisition"));
    EXPECT_FALSE(page.harness.isShown("mac.admin.request.compactHeader"));
    EXPECT_FALSE(page.harness.isShown("mac.admin.request.error"));
    // The sections in order: header, Status, Related, Requesters, Technical details, Refresh.
    const std::vector<QString> order{"mac.admin.request.header", "mac.admin.request.status",
                                     "mac.admin.request.related", "mac.admin.request.requesters",
                                     "mac.admin.request.diagnostics", "mac.admin.request.refresh"};
    // Comparing each section with the one before it is enough to fix the order of all six.
    for (std::size_t i = 1; i < order.size(); ++i) {
        EXPECT_LT(page.top(order[i - 1]), page.top(order[i])) << order[i].toStdString();
    }
    EXPECT_EQ(page.harness.find("mac.admin.request.type")->property("value").toString(), QStringLiteral("Movie"));

    // A failed refresh (the fixture mode still asks the server, which refuses) shows the model's
    // error, whoever asked; Retry asks again.
    page.harness.click(page.harness.findItem("mac.admin.request.refresh"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.request.error"); }));
    // Compared with the model's own message rather than with a fixed text, so its wording is free
    // to change.
    EXPECT_EQ(page.text("mac.admin.status.errorText"),
              QString::fromStdString(page.model->errorMessage.get().value_or("")));
    EXPECT_TRUE(page.harness.isShown("mac.admin.status.retry"));
    page.harness.grab(QStringLiteral("admin-request-detail"));

    page.harness.click(page.harness.findItem("mac.admin.request.openRequesters"));
    // Exactly one route also shows that the refresh did not navigate anywhere.
    ASSERT_EQ(page.routes.size(), 1u);
    EXPECT_EQ(page.routes.back(), AdminNavigationRoute::requesters(routed.id()));
}

// This request is built by hand and is not among the model's rows, so the page has only the copy
// it was given to show.
TEST(AdminRequestDetailPage, LinkedDownloadsAndRequestersOfARequestNoLongerListed)
{
    RequestDetailPageFixture page;
    const auto linked = requestDetailUUID("0A0A0A0A-0000-0000-0000-000000000001");
    const auto row = requestDetailUUID("0B0B0B0B-0000-0000-0000-000000000002");
    const auto requesterID = requestDetailUUID("0C0C0C0C-0000-0000-0000-000000000003");
    MediaRequestSummary request;
    request.mediaType = MediaRequestMediaType::show;
    request.tmdbID = 4321;
    request.title = "Not listed";
    request.status = MediaRequestStatus::available;
    // The same id is set in three places: here, in the acquisition and in the first of its
    // downloads. Only one button may come of it.
    request.linkedTorrentDownloadID = linked;
    MediaRequestAcquisitionProgress acquisition;
    using Stage = MediaRequestAcquisitionProgress::Stage;
    acquisition.stage = Stage::failed;
    acquisition.downloadID = linked;
    // The downloads hold the linked id, none and the row's id. With the two earlier mentions the
    // page meets linked, linked, linked, none, row, and keeps linked and row.
    for (const std::optional<boost::uuids::uuid>& id : {std::optional(linked), std::optional<boost::uuids::uuid>(), std::optional(row)}) {
        acquisition.downloads.emplace_back(Stage::failed, std::nullopt, std::nullopt, id, std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt);
    }
    request.acquisition = acquisition;
    // Deliberately different from the single requester listed below, so the count shown must come
    // from this field and not from the size of the list.
    request.requesterCount = 1234;
    // With no name given, the e-mail has to serve as both title and subtitle.
    request.requesters = {MediaRequestRequester{requesterID, std::nullopt, "viewer@example.org", std::nullopt}};
    page.open(request);

    const QString linkedText = QStringLiteral("0A0A0A0A-0000-0000-0000-000000000001");
    const QString rowText = QStringLiteral("0B0B0B0B-0000-0000-0000-000000000002");
    EXPECT_EQ(page.screen->downloadIDs(), (QStringList{linkedText, rowText})) << "first occurrences only";
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.request.download." + rowText); }));
    QObject* button = page.harness.find("mac.admin.request.download." + linkedText);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("View download"));
    EXPECT_EQ(page.harness.find("mac.admin.request.download." + rowText)->property("text").toString(),
              QStringLiteral("View download"));
    EXPECT_EQ(page.harness.find("mac.admin.request.requesterCount")->property("value").toString(),
              QStringLiteral("1,234"));
    EXPECT_FALSE(page.harness.isShown("mac.admin.request.overview"));

    // Requester rows are named with the id in lower case, while the download buttons above use
    // upper case.
    const QString requester = QStringLiteral("mac.admin.request.requester.0c0c0c0c-0000-0000-0000-000000000003");
    ASSERT_TRUE(page.harness.isShown(requester));
    EXPECT_EQ(page.harness.find(requester)->property("title").toString(), QStringLiteral("viewer@example.org"));
    EXPECT_EQ(page.harness.find(requester)->property("subtitle").toString(), QStringLiteral("viewer@example.org"));
    page.harness.grab(QStringLiteral("admin-request-detail-links"));

    page.harness.click(page.harness.findItem("mac.admin.request.download." + rowText));
    page.harness.click(page.harness.findItem(requester));
    page.harness.click(page.harness.findItem("mac.admin.request.openTitle"));
    // Three clicks but only two routes: the title goes out through `openContent` and is checked
    // separately below.
    EXPECT_EQ(page.routes, (std::vector{AdminNavigationRoute::downloaderDetail(row),
                                        AdminNavigationRoute::analyticsUserDetail(requesterID)}));
    ASSERT_EQ(page.opened.size(), 1u);
    EXPECT_EQ(page.opened.front(), MacAdminContentDestination::tmdbShow(4321));
}

// The same page in its second form, chosen by the `showsRequesters` flag: the compact header takes
// the place of the full one, and the status, related and diagnostics sections are gone.
TEST(AdminRequestDetailPage, TheRequestersFormHasTheCompactHeaderAndOpensTheTitle)
{
    RequestDetailPageFixture page;
    const MediaRequestSummary& show = page.listed(MediaRequestMediaType::show);
    page.open(show, true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.request.compactHeader"); }));
    EXPECT_EQ(page.harness.findItem("mac.admin.requestDetail")->property("title").toString(), QStringLiteral("Requesters"));
    for (const char* hidden : {"mac.admin.request.header", "mac.admin.request.status", "mac.admin.request.related",
                               "mac.admin.request.diagnostics"}) {
        EXPECT_FALSE(page.harness.isShown(QString::fromLatin1(hidden))) << hidden;
    }
    EXPECT_LT(page.top("mac.admin.request.requesters"), page.top("mac.admin.request.requestersOpenTitle"));
    EXPECT_LT(page.top("mac.admin.request.requestersOpenTitle"), page.top("mac.admin.request.refresh"));
    page.harness.grab(QStringLiteral("admin-request-requesters"));
    page.harness.click(page.harness.findItem("mac.admin.request.requestersOpenTitle"));
    ASSERT_EQ(page.opened.size(), 1u);
    EXPECT_EQ(page.opened.front(), MacAdminContentDestination::request(show));
}

// Uses an available request and then one still being acquired. Real waits only let queued events
// run; the intervals themselves pass on the manual clock.
TEST(AdminRequestDetailPage, PollingRefreshesOncePerActivationAndEveryIntervalWhileAcquiring)
{
    using namespace std::chrono_literals;
    // An available request: one refresh per activation, no wait after it.
    {
        RequestDetailPageFixture page;
        page.open(page.listed(MediaRequestMediaType::show), false, false);
        // The condition is never true, so this just runs the event loop for 100 ms and gives an
        // unwanted poll the chance to happen.
        QuickTest::waitFor([] { return false; }, 100ms);
        EXPECT_EQ(page.screen->pollCount(), 0) << "nothing while the application is inactive";
        page.setActive(true);
        // Waiting for the error as well means that the refresh has ended, not merely started,
        // before the clock is moved.
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->pollCount() == 1 && page.model->errorMessage.get(); }));
        // 60 seconds would cover four intervals, so a page that kept polling would be caught.
        page.clock->advance(60s);
        QuickTest::waitFor([] { return false; }, 100ms);
        EXPECT_EQ(page.screen->pollCount(), 1);
        EXPECT_EQ(page.clock->sleeperCount(), 0u);
    }
    // A request being acquired: a refresh at once, then one 15 s after the previous one ended.
    RequestDetailPageFixture page;
    const MediaRequestSummary movie = page.listed(MediaRequestMediaType::movie);
    // The rest of the test depends on this: a request that needs no polling would never start a
    // wait.
    ASSERT_TRUE(movie.requiresAcquisitionPolling());
    page.open(movie);
    // The clock may be moved only once the page is asleep on it; time advanced before that would
    // not count towards the wait.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->pollCount() == 1 && page.clock->sleeperCount() == 1; }));
    // One second short of the interval; the next advance completes it, 14 + 1 = 15.
    page.clock->advance(14s);
    QuickTest::waitFor([] { return false; }, 100ms);
    EXPECT_EQ(page.screen->pollCount(), 1);
    page.clock->advance(1s);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->pollCount() == 2 && page.clock->sleeperCount() == 1; }));

    // Inactive: the wait is cancelled and nothing more is sent; active again: a refresh at once.
    page.setActive(false);
    // No sleeper left means that the wait itself was cancelled, rather than left to run out and be
    // ignored.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.clock->sleeperCount() == 0; }));
    page.clock->advance(30s);
    QuickTest::waitFor([] { return false; }, 100ms);
    EXPECT_EQ(page.screen->pollCount(), 2);
    page.setActive(true);
    // The third refresh comes without the clock moving, so it was started by the activation and
    // not by an interval.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->pollCount() == 3 && page.clock->sleeperCount() == 1; }));

    // Leaving the page cancels the wait.
    page.host->setProperty("visible", false);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.clock->sleeperCount() == 0; }));
    page.clock->advance(30s);
    QuickTest::waitFor([] { return false; }, 100ms);
    EXPECT_EQ(page.screen->pollCount(), 3);
}

} // namespace
} // namespace Vantrel::Desktop
