// A job's route and page offscreen, over the real loader and job models and the admin use case
// on a scripted repository: the loading page, its error and Retry; the groups the job calls for;
// the controls while an action runs; one retry for a double click; and the confirmation, which
// tells the model once however it closes.

#include "support/quick/QuickHarness.h"

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "client/account_test_support.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/usecases/AdminUseCase.h"
#include "desktop/admin/library/AdminDownloadDetailScreen.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace AdminAcquisitionJobPageTests {

using namespace Vantrel;
using namespace std::chrono_literals;
using Vantrel::Desktop::AdminDownloadDestinationScreen;
using Vantrel::Desktop::AdminDownloadDetailScreen;
using Vantrel::Desktop::ModelOwnership;
using Status = TorrentDownload::Status;

const QUrl destinationPageUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminDownloadDestinationPage.qml"));

/// Answers job reads with `job` (or fails while `failReads`), retries with the job queued; a
/// read or pipeline call waits on `gate` while `hold` is set, until the test advances it.
class JobRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    // Reads return this as it is when they finish. A test changes it to play a newer state on the
    // server, and the pipeline calls below change its status, so a later read agrees with them.
    TorrentDownload job;
    bool failReads = false;
    bool hold = false;
    // Time on this clock moves when the test advances it. Clearing hold does not release a call
    // that is already waiting, because wait() looks at hold once; the tests clear hold first, so
    // that later calls pass, and then advance 1 s to release the waiting one.
    std::shared_ptr<Architecture::ManualClock> gate = std::make_shared<Architecture::ManualClock>();

    // Matches the start of the recorded call, so the id after the name does not matter.
    // "retryTorrentDownload" does not count "forceRetryTorrentDownload", but
    // "fetchTorrentDownload" would also count a list read, "fetchTorrentDownloads".
    std::size_t count(const std::string& prefix) const
    {
        return static_cast<std::size_t>(std::ranges::count_if(calls, [&](const std::string& call) { return call.starts_with(prefix); }));
    }

    Architecture::Task<TorrentDownload> fetchTorrentDownload(UUID id) override
    {
        // Recorded before the wait, so a test can see that the read was sent while it is still
        // held.
        record("fetchTorrentDownload " + text(id));
        co_await wait();
        // Looked at after the wait, so the outcome of a held read depends on failReads at its
        // release. The markup in the message lets a test check that it arrives unchanged.
        if (failReads) {
            throw Architecture::AppError::network("Job <b>unreachable</b>");
        }
        co_return job;
    }
    Architecture::Task<TorrentDownload> retryTorrentDownload(UUID id) override
    {
        record("retryTorrentDownload " + text(id));
        co_await wait();
        job.status = Status::queued;
        co_return job;
    }
    Architecture::Task<TorrentDownload> forceRetryTorrentDownload(UUID id) override
    {
        record("forceRetryTorrentDownload " + text(id));
        co_await wait();
        job.status = Status::queued;
        co_return job;
    }
    Architecture::Task<void> deleteTorrentDownload(UUID id) override
    {
        record("deleteTorrentDownload " + text(id));
        co_await wait();
        // The job is marked as cancelled rather than removed, so a read after the cancellation
        // still returns it.
        job.status = Status::cancelled;
    }

private:
    Architecture::Task<void> wait()
    {
        if (hold) {
            co_await gate->sleep(1s);
        }
    }
};

// The markup in the title shows whether the page treats server texts as plain. The info hash and
// the last error are present but blank, which is not the same as absent: the page tests expect a
// place for both.
TorrentDownload failedTorrentJob()
{
    TorrentDownload job{.id = AdminTesting::idOf(7), .status = Status::failed, .mediaType = TorrentDownload::MediaType::movie};
    job.title = "Heat <i>1995</i>";
    job.torrentName = "Heat.1995.1080p";
    job.infoHash = "";
    job.torrentPath = "xtream-vod";
    job.lastError = "";
    job.hlsStatus = TorrentDownload::HLSStatus::failed;
    return job;
}

/// The route's page over a loader (with or without a kept copy) and the job model it leads to.
struct JobPageFixture {
    // Declared first, so the variable is set before the other members are made and stays set until
    // they are gone.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    std::shared_ptr<JobRepository> repository = std::make_shared<JobRepository>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    // The initialiser uses repository and logger, so both must be declared above this member.
    // Models have to be made inside context.scope to get these values.
    Architecture::DependencyContext context = Architecture::DependencyContext().overriding([this](Architecture::DependencyValues& values) {
        values.setLogger(logger);
        setAdminUseCase(values, AdminUseCase(repository, logger));
        // A clock apart from the repository's gate: nothing here advances it, so releasing a held
        // call does not move time for code that takes its clock from the dependencies.
        values.set<Architecture::ClockKey>(std::make_shared<Architecture::ManualClock>());
    });
    std::shared_ptr<AdminDownloadLoaderViewModel> loader;
    std::shared_ptr<TorrentDownloadDetailViewModel> detail;
    std::vector<TorrentDownload> updates;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminDownloadDestinationScreen> screen;
    QQuickItem* page = nullptr;

    // The repository is set up before the screen is made, so the first read already meets
    // failReads and holdReads. With kept the loader starts with a copy of the job; without it the
    // loader has just the id and must read.
    JobPageFixture(TorrentDownload job, bool kept, bool failReads = false, bool holdReads = false)
    {
        repository->job = job;
        repository->failReads = failReads;
        repository->hold = holdReads;
        loader = context.scope([&] {
            return std::make_shared<AdminDownloadLoaderViewModel>(job.id, kept ? std::optional<TorrentDownload>(job) : std::nullopt);
        });
        // Makes the job model at the first call and hands out the same one afterwards, so the
        // tests and the page look at one model. The update callback writes into this fixture,
        // which must therefore outlive the model's work.
        auto makeDetail = [this](const TorrentDownload& known) {
            if (!detail) {
                detail = context.scope([&] {
                    return std::make_shared<TorrentDownloadDetailViewModel>(
                        known, [this](const TorrentDownload& updated) { updates.push_back(updated); });
                });
            }
            return detail;
        };
        screen = std::make_unique<AdminDownloadDestinationScreen>(loader, ModelOwnership::shared, makeDetail);
        harness.view().resize(760, 1100);
        page = harness.load(destinationPageUrl, {{"screen", QVariant::fromValue(screen.get())}});
        page->setSize(QSizeF(760, 1100));
    }
    // The order matters. Held calls are released first, so that no action stays suspended on the
    // gate; the page is unloaded before the screen it reads is destroyed; then the models are shut
    // down. Actions that are still ending may hold a model, so the wait gives them up to 2 s to
    // let go while the repository and the context still exist.
    ~JobPageFixture()
    {
        repository->hold = false;
        repository->gate->advance(1s);
        harness.view().setSource(QUrl());
        QuickTest::pumpEvents();
        screen.reset();
        loader->shutdownActionRuntime();
        if (detail) {
            detail->shutdownActionRuntime();
        }
        QuickTest::waitFor([&] { return loader.use_count() == 1 && (!detail || detail.use_count() == 1); }, 2s);
        QuickTest::pumpEvents();
    }
    bool waitFor(const std::function<bool()>& condition) { return QuickTest::waitFor(condition, std::chrono::seconds(10)); }
    // Null while the loading page has no job to lead to, so tests check it before they use it.
    AdminDownloadDetailScreen* job() const { return screen->detail(); }
    bool shown(const QString& name) const { return harness.findItem(name) && harness.findItem(name)->isVisible(); }
    bool enabled(const QString& name) const { return harness.find(name)->property("enabled").toBool(); }
    // Emits the button's signal directly, without a mouse event. A disabled button would emit it
    // too, so the tests check enabled() separately, and two presses in a row reach the screen with
    // no event handling between them.
    void press(const QString& name) { QMetaObject::invokeMethod(harness.find(name), "clicked"); }
};

// The fixture starts without a kept copy and with a read that is both held and failing, so the
// loading state can be checked before the error appears.
TEST(AdminAcquisitionJobRoute, WithoutAKeptCopyTheLoadingPageShowsTheErrorAndRetryThenTheJob)
{
    JobPageFixture f(failedTorrentJob(), false, true, true);
    ASSERT_TRUE(f.waitFor([&] { return f.repository->count("fetchTorrentDownload") == 1; }));
    EXPECT_TRUE(f.shown(QStringLiteral("mac.admin.downloadLoader")));
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.downloadDetail")));
    ASSERT_TRUE(f.waitFor([&] { return f.screen->isLoading(); }));
    f.harness.grab(QStringLiteral("admin-acquisition-job-loading"));

    f.repository->hold = false;
    // Releases the read while failReads is still set, which turns the loading page into the error.
    f.repository->gate->advance(1s);
    ASSERT_TRUE(f.waitFor([&] { return f.screen->errorMessage().isValid(); }));
    const QString error = f.screen->errorMessage().toString();
    EXPECT_TRUE(error.contains(QStringLiteral("<b>unreachable</b>"))) << error.toStdString();
    QObject* status = f.harness.find(QStringLiteral("mac.admin.downloadLoader.status"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->property("hasError").toBool());
    f.harness.grab(QStringLiteral("admin-acquisition-job-failed"));

    // Retry reads again; the job page replaces the loading page for good.
    f.repository->failReads = false;
    // Emits the status item's retry signal, as its button would. With failReads cleared beforehand
    // and hold off, this read succeeds at once and leads to the job page.
    QMetaObject::invokeMethod(status, "retry");
    ASSERT_TRUE(f.waitFor([&] { return f.job() != nullptr && f.shown(QStringLiteral("mac.admin.downloadDetail")); }));
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.downloadLoader")));
    EXPECT_EQ(f.job()->titleText(), QStringLiteral("Heat <i>1995</i>"));
}

// Both models read through the same repository call, so the single fetch has to be told apart: the
// job model's own load accounts for it, and the loader is not loading.
TEST(AdminAcquisitionJobRoute, AKeptCopyShowsTheJobPageWithoutTheLoadersRead)
{
    JobPageFixture f(failedTorrentJob(), true);
    ASSERT_NE(f.job(), nullptr) << "the page is there before anything was read";
    ASSERT_TRUE(f.waitFor([&] { return f.shown(QStringLiteral("mac.admin.downloadDetail")); }));
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.downloadLoader")));
    // The job model loads its job once itself; the loader never reads.
    ASSERT_TRUE(f.waitFor([&] { return f.repository->count("fetchTorrentDownload") == 1 && !f.job()->isLoading(); }));
    EXPECT_FALSE(*f.loader->isLoading);
}

// Works on the store without a page. The callback from adminJobUpdates must change two places, the
// kept copy and the row in the list, and must change neither once the store has retired.
TEST(AdminAcquisitionJobRoute, NewerCopiesReachTheKeptCopyAndTheJobListUntilTheStoreRetires)
{
    auto repository = std::make_shared<AdminTesting::ScriptedAdminRepository>();
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    const Architecture::DependencyContext context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
        values.setLogger(logger);
        setAdminRepository(values, repository);
        setAdminUseCase(values, AdminUseCase(repository, logger));
    });
    auto store = std::make_shared<MacAdminPresentationStore>("en", context);
    const auto updates = Vantrel::Desktop::adminJobUpdates(store);
    // The list has to be loaded first, since the test needs an existing row for the newer copy to
    // replace.
    store->downloads->submitAction(DownloaderStatusAction::load());
    ASSERT_TRUE(QuickTest::waitFor([&] { return !store->downloads->downloads->empty(); }, 10s));

    const auto listReads = [&] {
        return std::ranges::count_if(repository->calls, [](const std::string& call) { return call.starts_with("fetchTorrentDownloads"); });
    };
    // Counted before the update, so the later comparison shows that the row changed from the copy
    // passed in and not from a new list read.
    const auto readsBefore = listReads();
    TorrentDownload newer = AdminTesting::ScriptedAdminRepository::job();
    newer.title = "Heat";
    updates(newer);
    ASSERT_TRUE(store->selectedDownloads->contains(newer.id));
    EXPECT_EQ(store->selectedDownloads->at(newer.id).title, std::optional<std::string>("Heat"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return store->downloads->downloads->front().title == std::optional<std::string>("Heat"); }, 10s))
        << "the list's row is replaced";
    EXPECT_EQ(listReads(), readsBefore) << "without a list read";

    // A copy taken before retire(), while the title is "Heat". If the "Ronin" update still got
    // through, the list would differ from it.
    const std::vector<TorrentDownload> listed = *store->downloads->downloads;
    store->retire();
    newer.title = "Ronin";
    updates(newer);
    // The condition is never true, so this runs the event loop for the full 100 ms and gives a
    // late update time to show itself before the checks.
    QuickTest::waitFor([] { return false; }, 100ms);
    EXPECT_TRUE(store->selectedDownloads->empty());
    EXPECT_EQ(*store->downloads->downloads, listed);
}

TEST(AdminAcquisitionJobPage, GroupsFollowTheJobAndServerTextsArePlain)
{
    JobPageFixture f(failedTorrentJob(), true);
    // The page is there from the kept copy, but the model still loads the job once. Waiting for
    // that load keeps it from replacing the job in the middle of the checks, or after the test has
    // changed the repository's copy.
    ASSERT_TRUE(f.waitFor([&] { return f.job() != nullptr && f.repository->count("fetchTorrentDownload") == 1 && !f.job()->isLoading(); }));
    AdminDownloadDetailScreen& job = *f.job();

    // A torrent job: the torrent group with an empty info hash and no "Path" for the provider
    // placeholder; no transfer group; the packaging status alone; an empty last error shown.
    EXPECT_TRUE(f.shown(QStringLiteral("mac.admin.download.torrent")));
    QStringList labels;
    for (const QVariant& row : job.torrentRows()) {
        labels << row.toMap().value("label").toString();
    }
    EXPECT_EQ(labels, (QStringList{"Name", "Info hash"}));
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.download.transfer")));
    EXPECT_TRUE(f.shown(QStringLiteral("mac.admin.download.packagingStatus")));
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.download.packagingSummary")));
    EXPECT_TRUE(f.shown(QStringLiteral("mac.admin.download.lastError")));
    EXPECT_EQ(f.harness.find(QStringLiteral("mac.admin.download.lastErrorText"))->property("text").toString(), QString());
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.download.toast")));
    // A failed job without a severity and an empty error is an error, in the text colour.
    EXPECT_EQ(job.statusTitle(), QStringLiteral("Failed"));
    EXPECT_FALSE(job.statusIsWarning());
    for (const char* name : {"mac.admin.download.title", "mac.admin.download.subtitle", "mac.admin.download.toast",
                             "mac.admin.download.statusValue", "mac.admin.download.lastErrorText",
                             "mac.admin.download.confirmationMessage"}) {
        QObject* text = f.harness.find(QString::fromLatin1(name));
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText) << name;
    }
    f.harness.grab(QStringLiteral("admin-acquisition-job"));

    // A video-on-demand job with the no-seeders text: the transfer group, no torrent group, no
    // subtitle, and the status in orange as "Warning".
    f.repository->job.transportKind = TorrentDownload::TransportKind::xtreamVOD;
    // With 50 of 200 bytes the progress is 50 / 200 = 0.25, which is checked below.
    f.repository->job.transferDownloadedBytes = 50;
    f.repository->job.transferTotalBytes = 200;
    f.repository->job.lastError = std::string(TorrentDownload::noSeedersText);
    // An absent packaging status, unlike the failed one above, takes the whole packaging group off
    // the page.
    f.repository->job.hlsStatus.reset();
    // The changes above are in the repository alone; the page learns of them through the read that
    // Refresh starts.
    f.press(QStringLiteral("mac.admin.download.refresh"));
    ASSERT_TRUE(f.waitFor([&] { return job.hasTransferDetails(); }));
    EXPECT_TRUE(f.waitFor([&] { return f.shown(QStringLiteral("mac.admin.download.transfer")); }));
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.download.torrent")));
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.download.subtitle")));
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.download.packaging")));
    EXPECT_DOUBLE_EQ(job.transferProgress().toDouble(), 0.25);
    EXPECT_EQ(job.statusTitle(), QStringLiteral("Warning"));
    EXPECT_TRUE(job.statusIsWarning());
    EXPECT_FALSE(f.updates.empty()) << "every newer copy goes to the update callback";
    f.harness.grab(QStringLiteral("admin-acquisition-job-vod"));
}

TEST(AdminAcquisitionJobPage, ARunningRetryDisablesThePipelineButNotRefreshAndADoubleClickRetriesOnce)
{
    JobPageFixture f(failedTorrentJob(), true);
    ASSERT_TRUE(f.waitFor([&] { return f.job() != nullptr && f.repository->count("fetchTorrentDownload") == 1 && !f.job()->isLoading(); }));
    ASSERT_TRUE(f.enabled(QStringLiteral("mac.admin.download.retry")));
    // Set after the first load has ended, so the retry is the call that is held and the disabled
    // buttons can be checked while it runs.
    f.repository->hold = true;

    // Two clicks before the model starts the first: one retry request.
    f.press(QStringLiteral("mac.admin.download.retry"));
    f.press(QStringLiteral("mac.admin.download.retry"));
    ASSERT_TRUE(f.waitFor([&] { return *f.detail->isRetrying; }));
    EXPECT_FALSE(f.enabled(QStringLiteral("mac.admin.download.retry")));
    EXPECT_FALSE(f.enabled(QStringLiteral("mac.admin.download.forceRetry")));
    EXPECT_FALSE(f.enabled(QStringLiteral("mac.admin.download.cancelPipeline")));
    EXPECT_TRUE(f.enabled(QStringLiteral("mac.admin.download.refresh")));

    f.repository->hold = false;
    // Releases the held retry, which sets the job to queued when it goes on.
    f.repository->gate->advance(1s);
    ASSERT_TRUE(f.waitFor([&] { return !*f.detail->isRetrying && !f.job()->pipelineBusy(); }));
    // Runs the event loop for 200 ms, so that a second request from the double click would be
    // recorded before the count is checked.
    QuickTest::waitFor([] { return false; }, 200ms);
    EXPECT_EQ(f.repository->count("retryTorrentDownload"), 1u);
    // The job is queued now, so Retry may be pressed again: it sends again.
    ASSERT_TRUE(f.enabled(QStringLiteral("mac.admin.download.retry")));
    f.press(QStringLiteral("mac.admin.download.retry"));
    EXPECT_TRUE(f.waitFor([&] { return f.repository->count("retryTorrentDownload") == 2; }));
}

// Goes through two ways to close the dialog, Escape and the confirming button. After both, the
// dialog must be gone and pendingConfirmation empty, as a confirmation left in the model would no
// longer match the page.
TEST(AdminAcquisitionJobPage, TheConfirmationConfirmsFirstAndTellsTheModelOnceHoweverItCloses)
{
    JobPageFixture f(failedTorrentJob(), true);
    ASSERT_TRUE(f.waitFor([&] { return f.job() != nullptr && f.repository->count("fetchTorrentDownload") == 1 && !f.job()->isLoading(); }));
    QObject* dialog = f.harness.find(QStringLiteral("mac.admin.download.confirmation"));
    ASSERT_NE(dialog, nullptr);
    const auto open = [&] { return dialog->property("opened").toBool(); };
    // Asks for visible to be false rather than for opened to be false, so a dialog that is still
    // on its way out does not count as closed.
    const auto closed = [&] { return !dialog->property("visible").toBool(); };

    // Escape: the dialog closes and the model's confirmation is cleared, nothing is sent.
    f.press(QStringLiteral("mac.admin.download.forceRetry"));
    ASSERT_TRUE(f.waitFor(open));
    EXPECT_EQ(f.job()->pendingConfirmation(), QStringLiteral("forceRetry"));
    EXPECT_TRUE(f.job()->confirmationMessage().startsWith(QStringLiteral("Force retry Heat <i>1995</i>?")));
    f.harness.grab(QStringLiteral("admin-acquisition-job-confirmation"));
    f.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(f.waitFor([&] { return closed() && f.job()->pendingConfirmation().isEmpty(); }));
    EXPECT_EQ(f.repository->count("forceRetryTorrentDownload"), 0u);

    // Cancel pipeline, then its confirming button: the cancellation goes out, then the dialog
    // closes with nothing left pending, and the notice shows.
    f.press(QStringLiteral("mac.admin.download.cancelPipeline"));
    ASSERT_TRUE(f.waitFor(open));
    EXPECT_EQ(f.harness.find(QStringLiteral("mac.admin.download.confirm"))->property("text").toString(),
              QStringLiteral("Cancel pipeline"));
    f.press(QStringLiteral("mac.admin.download.confirm"));
    // Waits for the request before looking at the dialog. A confirmation that was cleared without
    // being carried out would fail here.
    ASSERT_TRUE(f.waitFor([&] { return f.repository->count("deleteTorrentDownload") == 1; }));
    ASSERT_TRUE(f.waitFor([&] { return closed() && f.job()->pendingConfirmation().isEmpty(); }));
    ASSERT_TRUE(f.waitFor([&] { return f.shown(QStringLiteral("mac.admin.download.toast")); }));
    EXPECT_EQ(f.job()->toastMessage().toString(), QStringLiteral("Download cancelled. The job remains in history."));
    // The repository left the job cancelled, and a cancelled job can be neither retried nor
    // cancelled again.
    EXPECT_FALSE(f.enabled(QStringLiteral("mac.admin.download.retry")));
    EXPECT_FALSE(f.enabled(QStringLiteral("mac.admin.download.cancelPipeline")));
    f.harness.grab(QStringLiteral("admin-acquisition-job-cancelled"));
}

TEST(AdminAcquisitionJobPage, TheKeyboardReachesThePipelineAndTheDialog)
{
    JobPageFixture f(failedTorrentJob(), true);
    ASSERT_TRUE(f.waitFor([&] { return f.job() != nullptr && f.repository->count("fetchTorrentDownload") == 1 && !f.job()->isLoading(); }));
    f.harness.view().requestActivate();
    // Looks at the focused item before it presses Tab, so an item that already has the focus needs
    // no key, and one two steps away is found at step 2. The limit of 30 ends the search when the
    // item cannot be reached, for example because it is disabled.
    const auto focusOn = [&](const char* name) {
        for (int step = 0; step < 30; ++step) {
            QQuickItem* focused = f.harness.view().activeFocusItem();
            if (focused && focused->objectName() == QLatin1String(name)) {
                return true;
            }
            f.harness.pressKey(Qt::Key_Tab);
        }
        return false;
    };
    ASSERT_TRUE(focusOn("mac.admin.download.forceRetry"));
    f.harness.pressKey(Qt::Key_Space);
    ASSERT_TRUE(f.waitFor([&] { return f.job()->pendingConfirmation() == QStringLiteral("forceRetry"); }));
    // Return goes to whatever has the focus, so it must not be pressed until the focus has moved
    // from the page's button into the dialog.
    ASSERT_TRUE(f.waitFor([&] {
        QQuickItem* focused = f.harness.view().activeFocusItem();
        return focused && focused->objectName() == QLatin1String("mac.admin.download.confirm");
    })) << "the dialog takes the keyboard on its confirming button";
    f.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(f.waitFor([&] { return f.repository->count("forceRetryTorrentDownload") == 1; }));
    // The pipeline buttons are disabled while an action runs, and Tab passes over disabled
    // controls. Without this wait the search for Retry could fail although the page is right.
    ASSERT_TRUE(f.waitFor([&] { return f.job()->pendingConfirmation().isEmpty() && !f.job()->pipelineBusy(); }));
    ASSERT_TRUE(focusOn("mac.admin.download.retry"));
    f.harness.pressKey(Qt::Key_Space);
    // Counts the plain retry alone: the force retry sent earlier is recorded under a name with
    // another beginning.
    EXPECT_TRUE(f.waitFor([&] { return f.repository->count("retryTorrentDownload") == 1; }));
}

} // namespace AdminAcquisitionJobPageTests
