// The acquisition pages in the real library window, over a signed-in administrator's console,
// the real models, the admin use case and the remote admin repository on the loopback admin API:
// Library → Downloads → the download history → a category → a job's page from the kept copy,
// Retry pressed twice at once, the cancellation behind its confirmation; and the release feed →
// a release → Download → View download, which opens the new job without loading it. And a
// moving job's page polling on the application's manual clock.

#include "DetailPageHarness.h"
#include "PlayedApplication.h"

#include "architecture/core/ManualClock.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/acquisition/AdminDownloadLoaderViewModel.h"
#include "client/presentation/admin/acquisition/TorrentDownloadDetailViewModel.h"
#include "desktop/admin/AdminConsoleModel.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRouteResolution.h"
#include "support/AdminAPIServer.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace AdminAcquisitionWindowTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

bool acquisitionShown(PlayedApplication& app, const QString& name)
{
    return QuickTest::waitFor([&] { return app.item(name) != nullptr && app.item(name)->isVisible(); },
                              std::chrono::seconds(20));
}

/// The visible item named `name` (pages covered in the console's stack keep theirs).
QQuickItem* acquisitionVisible(PlayedApplication& app, const QString& name)
{
    QQuickItem* found = nullptr;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (found || !item->isVisible()) {
            return;
        }
        if (item->objectName() == name) {
            found = item;
            return;
        }
        for (QQuickItem* child : item->childItems()) {
            walk(child);
        }
    };
    walk(app.window()->contentItem());
    return found;
}

bool acquisitionAppears(PlayedApplication& app, const QString& name)
{
    return QuickTest::waitFor([&] { return acquisitionVisible(app, name) != nullptr; }, std::chrono::seconds(20));
}

std::size_t acquisitionRequests(const Testing::FakeServer& server, const std::string& method, const std::string& prefix)
{
    const std::vector<Testing::RecordedRequest> all = server.requests();
    return static_cast<std::size_t>(std::ranges::count_if(all, [&](const Testing::RecordedRequest& request) {
        return request.method == method && request.path.starts_with(prefix);
    }));
}

TEST(AdminAcquisitionWindow, JobsHistoryAJobsPageAndAReleaseAcquisitionWorkInTheLibraryWindow)
{
    PlayedApplication app;
    app.signInAsAdministrator = true;
    Testing::AdminAPIServer admin(app.server);
    admin.allowAdministratorToken("played-access-token");
    const std::string failedJob = admin.addJob("failed", "Tracker offline");
    admin.setJobFields(failedJob, R"("title":"Heat <b>1995</b>")");
    admin.addJob("processing");
    const std::string feedItem = admin.addFeedItem("Ronin 1998");
    ASSERT_TRUE(app.signIn());
    ASSERT_TRUE(acquisitionShown(app, QStringLiteral("mac.sidebar.admin")));
    app.click(app.item(QStringLiteral("mac.sidebar.admin")));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.section.library")));
    std::shared_ptr<MacAdminNavigationViewModel> console = Desktop::existingAdminConsoleModel(*app.state().window());
    ASSERT_NE(console, nullptr);

    // Library → Downloads: the jobs, then the history and its Failed category.
    app.click(acquisitionVisible(app, QStringLiteral("mac.admin.section.library")));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.directory.row.downloads")));
    app.click(acquisitionVisible(app, QStringLiteral("mac.admin.directory.row.downloads")));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.downloads.row")));
    QuickTest::grab(*app.window(), QStringLiteral("admin-acquisition-window-jobs"));
    app.click(acquisitionVisible(app, QStringLiteral("mac.admin.downloads.history")));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.downloadHistory.row.failed")));
    app.click(acquisitionVisible(app, QStringLiteral("mac.admin.downloadHistory.row.failed")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().back() == AdminNavigationRoute::downloadHistoryCategory("failed"); }));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.downloads.heading")));
    EXPECT_EQ(acquisitionVisible(app, QStringLiteral("mac.admin.downloads.heading"))->property("text").toString(),
              QStringLiteral("Failed"));
    EXPECT_TRUE(QuickTest::waitFor([&] {
        const std::vector<Testing::RecordedRequest> lists = app.server.requests("GET", "/api/admin/torrent-downloads");
        return std::ranges::any_of(lists, [](const Testing::RecordedRequest& request) {
            return request.rawQuery.find("failed") != std::string::npos;
        });
    })) << "the category's first page asks for its status";
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.downloads.row")));
    QuickTest::grab(*app.window(), QStringLiteral("admin-acquisition-window-category"));

    // The job: its page at once from the kept copy; the loading page never shows.
    app.click(acquisitionVisible(app, QStringLiteral("mac.admin.downloads.row")));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.downloadDetail")));
    EXPECT_EQ(acquisitionVisible(app, QStringLiteral("mac.admin.downloadLoader")), nullptr);
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.download.retry")));
    QQuickItem* retry = acquisitionVisible(app, QStringLiteral("mac.admin.download.retry"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return retry->property("enabled").toBool(); }));
    app.window()->grabWindow();
    QuickTest::grab(*app.window(), QStringLiteral("admin-acquisition-window-job"));

    // Retry pressed twice at once: one request; the list is not read again for it.
    const std::size_t listReads = app.server.requests("GET", "/api/admin/torrent-downloads").size();
    const QPoint center = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint();
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, center);
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, center);
    ASSERT_TRUE(QuickTest::waitFor([&] { return acquisitionRequests(app.server, "POST", "/api/admin/torrent-downloads/") >= 1; }));
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(acquisitionRequests(app.server, "POST", "/api/admin/torrent-downloads/"), 1u);
    EXPECT_EQ(app.server.requests("GET", "/api/admin/torrent-downloads").size(), listReads);

    // Cancel pipeline…, then its confirming button: the cancellation, the notice, the job read again.
    QQuickItem* cancel = acquisitionVisible(app, QStringLiteral("mac.admin.download.cancelPipeline"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return cancel->property("enabled").toBool(); }));
    app.click(cancel);
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.download.confirm")));
    const std::size_t jobReads = acquisitionRequests(app.server, "GET", "/api/admin/torrent-downloads/");
    app.click(acquisitionVisible(app, QStringLiteral("mac.admin.download.confirm")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return acquisitionRequests(app.server, "DELETE", "/api/admin/torrent-downloads/") == 1; }));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.download.toast")));
    EXPECT_EQ(acquisitionVisible(app, QStringLiteral("mac.admin.download.toast"))->property("text").toString(),
              QStringLiteral("Download cancelled. The job remains in history."));
    EXPECT_TRUE(QuickTest::waitFor([&] { return acquisitionRequests(app.server, "GET", "/api/admin/torrent-downloads/") > jobReads; }));
    QuickTest::grab(*app.window(), QStringLiteral("admin-acquisition-window-cancelled"));

    // The release feed → a release → Download → View download: the new job's page, not loaded.
    console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::rorAravItems(), console->contextID()));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.releases.row")));
    QuickTest::grab(*app.window(), QStringLiteral("admin-acquisition-window-releases"));
    app.click(acquisitionVisible(app, QStringLiteral("mac.admin.releases.row")));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.release.download")));
    app.click(acquisitionVisible(app, QStringLiteral("mac.admin.release.download")));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.release.viewDownload")));
    EXPECT_EQ(app.server.requests("POST", "/api/rorarav/items/" + feedItem + "/download").size(), 1u);
    app.click(acquisitionVisible(app, QStringLiteral("mac.admin.release.viewDownload")));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.downloadDetail")));
    EXPECT_EQ(acquisitionVisible(app, QStringLiteral("mac.admin.downloadLoader")), nullptr);
    EXPECT_EQ(console->path().back().kind(), AdminNavigationRoute::Kind::downloaderDetail);
    QuickTest::grab(*app.window(), QStringLiteral("admin-acquisition-window-release-job"));

    // The same job's route again (from the jobs page): the same loader and job model.
    const std::shared_ptr<MacAdminPresentationStore> store = *console->store;
    const boost::uuids::uuid jobID = *console->path().back().uuid();
    const std::string detailKey = "download-detail:" + AccountCoding::uuidText(jobID);
    const auto loader = store->existing<AdminDownloadLoaderViewModel>(adminDownloadLoaderKey(jobID));
    const auto detail = store->existing<TorrentDownloadDetailViewModel>(detailKey);
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(store->selectedDownloads->contains(jobID));
    console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::downloads(), console->contextID()));
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().back() == AdminNavigationRoute::downloads(); }));
    console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::downloaderDetail(jobID), console->contextID()));
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().back() == AdminNavigationRoute::downloaderDetail(jobID); }));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.downloadDetail")));
    EXPECT_EQ(store->existing<AdminDownloadLoaderViewModel>(adminDownloadLoaderKey(jobID)), loader);
    EXPECT_EQ(store->existing<TorrentDownloadDetailViewModel>(detailKey), detail);

    console.reset();
    Architecture::spawn(app.model->signOut(), &Architecture::mainExecutor());
    ASSERT_TRUE(QuickTest::waitFor([&] { return !app.model->isAuthenticated(); }, std::chrono::seconds(20)));
}

TEST(AdminAcquisitionWindow, AMovingJobsPagePollsOnTheAdaptiveScheduleWhileShownUntilTheJobEnds)
{
    using namespace std::chrono_literals;
    const auto clock = std::make_shared<Architecture::ManualClock>(Architecture::Date(std::chrono::seconds(1'760'000'000LL)));
    PlayedApplication app({}, ServerCheck::alwaysReachable, clock);
    app.signInAsAdministrator = true;
    Testing::AdminAPIServer admin(app.server);
    admin.allowAdministratorToken("played-access-token");
    const std::string job = admin.addJob("processing");
    admin.setJobFields(job, R"("hls_status":"packaging","hls_progress":{"stage":"packaging","processed_items":1,"total_items":4})");
    ASSERT_TRUE(app.signIn());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(acquisitionShown(app, QStringLiteral("mac.sidebar.admin")));
    app.click(app.item(QStringLiteral("mac.sidebar.admin")));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.section.library")));
    std::shared_ptr<MacAdminNavigationViewModel> console = Desktop::existingAdminConsoleModel(*app.state().window());
    ASSERT_NE(console, nullptr);
    console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::downloads(), console->contextID()));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.downloads.row")));

    // The job's reads, whatever the case of its id in the path; the list's reads are not among them.
    const auto jobReads = [&] { return acquisitionRequests(app.server, "GET", "/api/admin/torrent-downloads/"); };
    // The tasks asleep on the clock while the page waits for its next poll.
    std::size_t asleep = 0;
    const auto settle = [&] {
        QuickTest::pumpEvents();
        asleep = clock->sleeperCount();
    };
    // Moves the clock in steps of 100 ms until the page's poll has read the job and the page
    // sleeps again: the time moved, or none within `limit`. A step that wakes anything waits
    // until everything sleeps again, so the next wait starts at the step that ended this one.
    const auto timeToNextRead = [&](std::chrono::milliseconds limit) -> std::optional<std::chrono::milliseconds> {
        const std::size_t reads = jobReads();
        for (std::chrono::milliseconds passed{0}; passed < limit;) {
            clock->advance(100ms);
            passed += 100ms;
            if (clock->sleeperCount() < asleep) {
                if (!QuickTest::waitFor([&] { return clock->sleeperCount() >= asleep; }, 20s)) {
                    return std::nullopt;
                }
                if (jobReads() > reads) {
                    return passed;
                }
            }
        }
        return std::nullopt;
    };
    const auto within = [](std::optional<std::chrono::milliseconds> waited, std::chrono::milliseconds low,
                           std::chrono::milliseconds high) { return waited && *waited >= low && *waited <= high; };

    // Opened from the list once it has read its page (the list reads page 1 again as it
    // appears); the schedule is timed from the page at rest: shown, polling, reading nothing.
    const std::shared_ptr<MacAdminPresentationStore> store = *console->store;
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return store->downloads->downloads->size() == 1 && !*store->downloads->isLoading && !*store->downloads->isRefreshing;
    }));
    app.click(acquisitionVisible(app, QStringLiteral("mac.admin.downloads.row")));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.downloadDetail")));
    const boost::uuids::uuid jobID = *console->path().back().uuid();
    const auto detail = store->existing<TorrentDownloadDetailViewModel>("download-detail:" + AccountCoding::uuidText(jobID));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return detail->isPolling() && !*detail->isLoading && !*detail->isRefreshing; }));
    settle();

    // The adaptive schedule: 5 s; after an unchanged poll 10 s, after two 20 s (each ±15%); a
    // moved job brings it back to 5 s.
    EXPECT_EQ(timeToNextRead(30s), std::optional(5000ms));
    EXPECT_TRUE(within(timeToNextRead(30s), 8500ms, 11500ms));
    admin.setJobFields(job, R"("hls_status":"packaging","hls_progress":{"stage":"packaging","processed_items":2,"total_items":4})");
    EXPECT_TRUE(within(timeToNextRead(30s), 17000ms, 23000ms));
    EXPECT_EQ(timeToNextRead(30s), std::optional(5000ms));

    // Leaving the page stops the polling.
    console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::downloads(), console->contextID()));
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().back() == AdminNavigationRoute::downloads(); }));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !detail->isPolling(); }));
    const std::size_t whenLeft = jobReads();
    clock->advance(120s);
    EXPECT_FALSE(QuickTest::waitFor([&] { return jobReads() > whenLeft; }, 300ms));

    // Back on the page, the job has completed: one poll reads it, and none follows.
    admin.setJobStatus(job, "completed");
    admin.setJobFields(job, R"("hls_status":"completed")");
    console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::downloaderDetail(jobID), console->contextID()));
    ASSERT_TRUE(acquisitionAppears(app, QStringLiteral("mac.admin.downloadDetail")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return detail->isPolling(); }));
    const std::size_t whenBack = jobReads();
    ASSERT_TRUE(app.passTimeUntil([&] { return jobReads() > whenBack; }, 6s, 250ms));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !detail->isPolling(); }));
    clock->advance(120s);
    EXPECT_FALSE(QuickTest::waitFor([&] { return jobReads() > whenBack + 1; }, 300ms));
    EXPECT_EQ(jobReads(), whenBack + 1);

    console.reset();
    Architecture::spawn(app.model->signOut(), &Architecture::mainExecutor());
    ASSERT_TRUE(QuickTest::waitFor([&] { return !app.model->isAuthenticated(); }, std::chrono::seconds(20)));
}

} // namespace AdminAcquisitionWindowTests
