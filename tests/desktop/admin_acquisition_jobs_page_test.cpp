// The acquisition jobs page and the download history page offscreen: the cards with their
// transfer bars and packaging lines, the filter menus that send the complete new sets and show
// the model's selection, "Clear", the category heading, the paging, and the history's rows.

#include "support/quick/QuickHarness.h"

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"
#include "client/usecases/AdminUseCase.h"
#include "desktop/admin/library/AdminDownloadsScreen.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QPointer>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace AdminAcquisitionJobsPageTests {

using namespace Vantrel;
using Vantrel::Desktop::AdminDownloadsScreen;
using Vantrel::Desktop::ModelOwnership;
using Status = TorrentDownload::Status;
using MediaType = TorrentDownload::MediaType;

// Both addresses point into the Qt resource system, so the pages load from the QML compiled into
// the test binary and not from a folder on disk.
const QUrl jobsPageUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminDownloadsPage.qml"));
const QUrl historyPageUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminDownloadHistoryPage.qml"));

// Turns the two filter sets into one line that tests can compare as a whole. A std::set is walked
// in its sorted order, so the text doesn't depend on the order in which filters were picked. Each
// value leaves its comma behind: {failed} and {show} give "statuses=failed, media=show,", and two
// empty sets give "statuses= media=".
std::string jobsSetText(const std::set<Status>& statuses, const std::set<MediaType>& types)
{
    std::string text = "statuses=";
    for (const Status status : statuses) {
        text += std::string(rawValue(status)) + ",";
    }
    text += " media=";
    for (const MediaType type : types) {
        text += std::string(rawValue(type)) + ",";
    }
    return text;
}

/// Answers every job-list read with `answer(page)` and records "page=<n> statuses=… media=…".
class JobsRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    using ScriptedAdminRepository::fetchTorrentDownloads;
    // Has to be set before the first read, since calling an empty std::function throws. It may
    // throw on purpose: the exception leaves through the coroutine and plays the part of a failed
    // request.
    std::function<TorrentDownloadsPage(std::int64_t)> answer;
    // One entry per call in call order. The entry is added before `answer` runs, so a read that
    // fails is recorded as well.
    std::vector<std::string> reads;

    // Only the page number and the two filter sets reach the record. The page size, the id, the
    // packaging status, the search text and the flag are dropped, so a test can't notice a change
    // in those.
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t, std::set<Status> statuses,
                                                                   std::set<MediaType> mediaTypes, std::optional<UUID>,
                                                                   std::optional<HLSStatus>, std::optional<std::string>,
                                                                   bool) override
    {
        reads.push_back("page=" + std::to_string(page) + " " + jobsSetText(statuses, mediaTypes));
        co_return answer(page);
    }
};

// Builds a job whose id and title both come from `n`, so the same `n` in a later answer means the
// same job to the list. The three transfer values are stored as given, without clamping, which
// lets a test feed in 1.7, NaN or a total of 0. The status is completed; a test that wants polling
// sets it to downloading.
TorrentDownload vodJob(unsigned char n, std::optional<double> fraction, std::optional<std::int64_t> done,
                       std::optional<std::int64_t> total)
{
    TorrentDownload job{.id = AdminTesting::idOf(n), .status = Status::completed, .mediaType = MediaType::movie};
    job.transportKind = TorrentDownload::TransportKind::xtreamVOD;
    job.title = "VOD " + std::to_string(n);
    job.transferProgress = fraction;
    job.transferDownloadedBytes = done;
    job.transferTotalBytes = total;
    return job;
}

// Runs the jobs page over its view model, with the repository scripted and time under the test's
// control. A read goes from the model to `repository`, the result reaches the page through
// `screen`, and the page's callbacks end in `opened` and `historyOpens`. The members refer to each
// other by raw pointer and by captured `this`, so the order of building and of teardown matters
// and the fixture must stay where it was built.
struct JobsPageFixture {
    // Declared first, so the variable is set before any other member is built and restored only
    // after the others are gone.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    std::shared_ptr<JobsRepository> repository = std::make_shared<JobsRepository>();
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    std::shared_ptr<DownloaderStatusViewModel> model;
    std::vector<std::string> opened;
    int historyOpens = 0;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminDownloadsScreen> screen;
    // Belongs to the harness's view; it dangles once the destructor has cleared the view's source.
    QQuickItem* page = nullptr;

    // A category goes to both the model, as its starting status filter, and the screen. Without
    // one the page is the general jobs page with a way to the history.
    explicit JobsPageFixture(std::function<TorrentDownloadsPage(std::int64_t)> answer,
                             std::optional<Status> category = std::nullopt)
    {
        // Comes before the model is made, so no read can find the repository without an answer.
        repository->answer = std::move(answer);
        // The model is created inside `scope`, where the overrides apply; made outside, it would
        // pick up other dependencies. With the manual clock in place, anything the model times by
        // its clock moves on only when a test advances it.
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setAdminUseCase(values, AdminUseCase(repository, nullptr));
                        values.set<Architecture::ClockKey>(clock);
                    })
                    .scope([&] { return std::make_shared<DownloaderStatusViewModel>(false, category); });
        // The history callback is left empty when there is a category; the category test expects
        // the history button to be hidden in that case. A job without a title is recorded as an
        // empty string.
        AdminDownloadsScreen::Inputs inputs{
            [this](const TorrentDownload& job) { opened.push_back(job.title.value_or("")); },
            category ? std::function<void()>() : std::function<void()>([this] { ++historyOpens; }), category};
        screen = std::make_unique<AdminDownloadsScreen>(model, ModelOwnership::shared, std::move(inputs));
        // QML receives a bare pointer to the screen, so the screen has to outlive the loaded page.
        page = harness.load(jobsPageUrl, {{"screen", QVariant::fromValue(screen.get())}});
    }
    // Takes things down from the outside in: first the page, whose bindings read the screen, then
    // the screen, then the model. Changing the order would leave QML or a running action with a
    // pointer to something already destroyed.
    ~JobsPageFixture()
    {
        harness.view().setSource(QUrl());
        QuickTest::pumpEvents();
        screen.reset();
        model->shutdownActionRuntime();
        // Once the fixture holds the last reference, no action still keeps the model alive. The
        // result isn't checked, so after two seconds the teardown goes on regardless.
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }
    bool waitFor(const std::function<bool()>& condition) { return QuickTest::waitFor(condition, std::chrono::seconds(10)); }
    // Expects an object of that name to exist on the page. An object without a `text` property
    // gives an empty string.
    QString text(const QString& name) const { return harness.find(name)->property("text").toString(); }
    // Counts the rows of the list model, not the card items; after it changes, the page may still
    // need events pumped before its cards exist.
    int cards() const { return screen->downloads()->rowCount(); }
    /// Closes both menus and waits until they are gone.
    void closeMenus()
    {
        // The menus are looked up as QObjects below the page because a popup is not a QQuickItem.
        // `close` is called by name, as it belongs to a type known only to QML here.
        for (const char* menu : {"mac.admin.downloads.statusMenu.menu", "mac.admin.downloads.typeMenu.menu"}) {
            if (QObject* popup = page->findChild<QObject*>(QLatin1String(menu))) {
                QMetaObject::invokeMethod(popup, "close");
            }
        }
        // The wait ends early only when both menus are found and neither is visible. Waiting
        // matters before a mouse click, which an open popup could otherwise take.
        waitFor([&] {
            QObject* status = page->findChild<QObject*>(QStringLiteral("mac.admin.downloads.statusMenu.menu"));
            QObject* type = page->findChild<QObject*>(QStringLiteral("mac.admin.downloads.typeMenu.menu"));
            return status && type && !status->property("visible").toBool() && !type->property("visible").toBool();
        });
    }
    /// Opens the menu of `button` unless it is open and switches its row `row` as a click does
    /// (the row toggles, then reports the trigger), without letting events run in between.
    QQuickItem* choose(const QString& button, const QString& row)
    {
        // Looks the row up afresh on each call, since it may not exist until its menu has opened.
        // A row without height doesn't count as shown, because it hasn't been laid out yet.
        const auto shown = [&] {
            QQuickItem* item = harness.findItem(row);
            return item != nullptr && item->isVisible() && item->height() > 0 ? item : nullptr;
        };
        // A row already on show means its menu is open, and it is used as it is. Otherwise both
        // menus are closed first, so that the one opened next is the only one.
        if (shown() == nullptr) {
            closeMenus();
            QMetaObject::invokeMethod(page->findChild<QObject*>(button + QStringLiteral(".menu")), "open");
            waitFor([&] { return shown() != nullptr; });
        }
        QQuickItem* item = shown();
        if (item != nullptr) {
            // Both calls run directly, so on return the page has handled the trigger while queued
            // work hasn't run. That gap lets a caller check what the row shows before the model
            // has answered. If the row never appeared, nothing is sent and null is returned.
            QMetaObject::invokeMethod(item, "toggle");
            QMetaObject::invokeMethod(item, "triggered");
        }
        return item;
    }
};

// Wraps the jobs in an answer with a fixed page size of 20. The total is made to fit the page
// count: one job with a `pageCount` of 2 gives a total of 2.
TorrentDownloadsPage onePage(std::vector<TorrentDownload> jobs, std::int64_t page = 1, std::int64_t pageCount = 1)
{
    // Read before the vector is moved from in the next statement; afterwards its size couldn't be
    // relied on.
    const auto count = static_cast<std::int64_t>(jobs.size());
    return TorrentDownloadsPage{std::move(jobs), {page, 20, count * pageCount, pageCount}};
}

/// The job cards shown, by their row's id.
std::map<QString, QPointer<QQuickItem>> jobsCards(QQuickItem* root)
{
    // QPointer turns null when its item is destroyed, so a map taken earlier never holds a
    // dangling card. If two cards had the same id, the later one would replace the first and the
    // map would come out smaller than the list.
    std::map<QString, QPointer<QQuickItem>> cards;
    // Walks the visual children, because items made by a view's delegate needn't be QObject
    // children of the page. It is a std::function so that it can call itself by name. Hidden cards
    // are collected too.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("mac.admin.downloads.card")) {
            cards[item->property("itemId").toString()] = item;
        }
        for (QQuickItem* child : item->childItems()) {
            walk(child);
        }
    };
    walk(root);
    return cards;
}

TEST(AdminAcquisitionJobsPage, CardsShowTheirTransferAndPackagingAndTheSummary)
{
    // The torrent is given a transfer value of 0.5 precisely because no bar may come from it. It
    // has no title, which brings out "Untitled", and its packaging is at 1 of 4 items. With this
    // error text the subtitle is expected to say "Warning", although the status is failed.
    TorrentDownload torrent{.id = AdminTesting::idOf(5), .status = Status::failed, .mediaType = MediaType::movie};
    torrent.lastError = "This torrent currently has no seeders.";
    torrent.transferProgress = 0.5;
    torrent.hlsProgress = TorrentDownload::Progress{.processedItems = 1, .totalItems = 4};
    // The lambda holds `torrent` by reference, so the job has to be declared before the fixture
    // and outlive it.
    JobsPageFixture f([&](std::int64_t) {
        // Each VOD job covers one source of the bar's value: a fraction above the range, a
        // fraction that is no number next to usable byte counts, and byte counts whose total of 0
        // can't be divided by.
        return onePage({vodJob(1, 1.7, std::nullopt, std::nullopt),
                        vodJob(2, std::numeric_limits<double>::quiet_NaN(), 50, 200),
                        vodJob(3, std::nullopt, 10, 0), torrent});
    });
    ASSERT_TRUE(f.waitFor([&] { return f.cards() == 4; }));
    // Checks the model's own consistency while the test goes on; in this mode a violation is
    // logged as a warning and doesn't stop the run.
    QAbstractItemModelTester tester(f.screen->downloads(), QAbstractItemModelTester::FailureReportingMode::Warning);

    std::vector<QVariant> progress;
    std::vector<QVariant> summaries;
    const QAbstractItemModel* rows = f.screen->downloads();
    // The role number is found by its name. `key` gives 0 for an unknown name, which is the
    // display role, so a renamed role shows up as wrong data and not as a lookup error.
    const int progressRole = rows->roleNames().key("progress");
    const int summaryRole = rows->roleNames().key("summary");
    const int subtitleRole = rows->roleNames().key("jobSubtitle");
    const int titleRole = rows->roleNames().key("jobTitle");
    for (int row = 0; row < 4; ++row) {
        progress.push_back(rows->data(rows->index(row, 0), progressRole));
        summaries.push_back(rows->data(rows->index(row, 0), summaryRole));
    }
    // 1.7 is limited to 1.0, NaN falls back to 50 / 200 = 0.25, and 10 of 0 bytes gives no value
    // at all.
    EXPECT_DOUBLE_EQ(progress[0].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(progress[1].toDouble(), 0.25);
    EXPECT_FALSE(progress[2].isValid());
    EXPECT_FALSE(progress[3].isValid()) << "a torrent job never shows a bar";
    EXPECT_EQ(summaries[3].toString(), QStringLiteral("Items 1/4"));
    EXPECT_FALSE(summaries[0].isValid());
    EXPECT_EQ(rows->data(rows->index(3, 0), titleRole).toString(), QStringLiteral("Untitled"));
    EXPECT_EQ(rows->data(rows->index(3, 0), subtitleRole).toString(), QStringLiteral("Warning \u00B7 Torrent"));

    // The bars on the page: built only for a transfer value, showing it; the packaging line
    // shown only for a job with a packaging summary, with its text.
    QuickTest::pumpEvents();
    const std::map<QString, QPointer<QQuickItem>> cards = jobsCards(f.page);
    ASSERT_EQ(cards.size(), 4u);
    struct Shown {
        std::optional<double> bar;
        QString packaging;
    };
    // Keyed by the title on the card, which differs for all four jobs. An empty `bar` means that
    // no bar item may exist, and an empty `packaging` means that the line exists but is hidden.
    const std::map<QString, Shown> shown{{QStringLiteral("VOD 1"), {1.0, {}}},
                                         {QStringLiteral("VOD 2"), {0.25, {}}},
                                         {QStringLiteral("VOD 3"), {std::nullopt, {}}},
                                         {QStringLiteral("Untitled"), {std::nullopt, QStringLiteral("Items 1/4")}}};
    for (const auto& [id, card] : cards) {
        ASSERT_TRUE(card);
        const QString title = card->property("jobTitle").toString();
        ASSERT_TRUE(shown.contains(title)) << title.toStdString();
        const QQuickItem* packaging = QuickTest::findInside(card.data(), QStringLiteral("mac.admin.downloads.packaging"));
        ASSERT_NE(packaging, nullptr) << title.toStdString();
        EXPECT_EQ(packaging->isVisible(), !shown.at(title).packaging.isEmpty()) << title.toStdString();
        EXPECT_EQ(packaging->property("text").toString(), shown.at(title).packaging) << title.toStdString();
        // A null result is a valid outcome here, unlike for the packaging line above, which every
        // card must have.
        const QQuickItem* bar = QuickTest::findInside(card.data(), QStringLiteral("mac.admin.downloads.transfer"));
        if (const std::optional<double> expected = shown.at(title).bar) {
            ASSERT_NE(bar, nullptr) << title.toStdString();
            EXPECT_TRUE(bar->isVisible()) << title.toStdString();
            EXPECT_GT(bar->width(), 0) << title.toStdString();
            EXPECT_DOUBLE_EQ(bar->property("value").toDouble(), *expected) << title.toStdString();
        } else {
            EXPECT_EQ(bar, nullptr) << title.toStdString() << " has no transfer value and builds no bar";
        }
    }

    EXPECT_EQ(f.text("mac.admin.downloads.summary"), QStringLiteral("All statuses \u00B7 Movies and shows"));
    EXPECT_FALSE(f.harness.find("mac.admin.downloads.clear")->property("enabled").toBool());
    EXPECT_FALSE(f.harness.isShown("mac.admin.downloads.heading")) << "no heading on the jobs page";
    EXPECT_TRUE(f.harness.isShown("mac.admin.downloads.history"));
    EXPECT_FALSE(f.harness.isShown("mac.admin.downloads.loadMore"));
    f.harness.grab("admin-acquisition-jobs");
}

TEST(AdminAcquisitionJobsPage, AnEmptyAndAFailedFirstPageShowTheirStatusAsPlainText)
{
    {
        // The inner block destroys the first fixture, with its view and its environment variable,
        // before the second is built.
        JobsPageFixture f([](std::int64_t) { return onePage({}); });
        ASSERT_TRUE(f.waitFor([&] { return f.harness.isShown(QStringLiteral("mac.admin.status.empty")); }));
        EXPECT_EQ(f.cards(), 0);
        f.harness.grab("admin-acquisition-jobs-empty");
    }
    // The return type has to be written out: a lambda that only throws would be deduced to return
    // void and wouldn't fit `answer`.
    JobsPageFixture f([](std::int64_t) -> TorrentDownloadsPage {
        throw Architecture::AppError::network("Jobs <b>unreachable</b>");
    });
    ASSERT_TRUE(f.waitFor([&] { return f.harness.isShown(QStringLiteral("mac.admin.status.errorText")); }));
    QObject* error = f.harness.find(QStringLiteral("mac.admin.status.errorText"));
    // The tags must still be in the text, and the format below must be plain; together they show
    // that markup in a server message is displayed as characters.
    EXPECT_TRUE(error->property("text").toString().contains(QStringLiteral("Jobs <b>unreachable</b>")));
    EXPECT_EQ(error->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(f.harness.isShown(QStringLiteral("mac.admin.status.retry")));
    f.harness.grab("admin-acquisition-jobs-failed");
}

TEST(AdminAcquisitionJobsPage, MenuRowsSendTheNewSetsAndFollowTheModel)
{
    JobsPageFixture f([](std::int64_t) { return onePage({vodJob(1, 0.5, std::nullopt, std::nullopt)}); });
    ASSERT_TRUE(f.waitFor([&] { return f.cards() == 1; }));
    // The first load has to be over before the reads are counted, or a late one would be taken for
    // the effect of a filter.
    ASSERT_TRUE(f.waitFor([&] { return !f.model->isLoading.get() && !f.model->isRefreshing.get(); }));
    const std::size_t initialReads = f.repository->reads.size();
    QQuickItem* failed = f.choose("mac.admin.downloads.statusMenu", "mac.admin.downloads.status.failed");
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->property("checked").toBool()) << "the row waits for the model";
    ASSERT_TRUE(f.waitFor([&] { return failed->property("checked").toBool(); }));
    EXPECT_EQ(f.model->selectedStatuses.get(), std::set<Status>{Status::failed});
    EXPECT_EQ(f.text("mac.admin.downloads.summary"), QStringLiteral("Failed \u00B7 Movies and shows"));
    EXPECT_TRUE(f.harness.find("mac.admin.downloads.clear")->property("enabled").toBool());

    // Choosing from the second menu closes the first. The request must carry the new media type
    // together with the status chosen before, since each request holds the complete filter.
    ASSERT_NE(f.choose("mac.admin.downloads.typeMenu", "mac.admin.downloads.type.show"), nullptr);
    ASSERT_TRUE(f.waitFor([&] { return f.model->selectedMediaTypes.get() == std::set<MediaType>{MediaType::show}; }));
    EXPECT_EQ(f.model->selectedStatuses.get(), std::set<Status>{Status::failed}) << "statuses sent unchanged";

    // Goes straight to the screen and past the menu, so the row can lose its check mark only by
    // following the model.
    f.screen->switchStatus(QStringLiteral("failed"), false);
    ASSERT_TRUE(f.waitFor([&] { return !failed->property("checked").toBool(); }));
    EXPECT_EQ(f.model->selectedMediaTypes.get(), std::set<MediaType>{MediaType::show});

    f.closeMenus();
    QQuickItem* clear = f.harness.findItem("mac.admin.downloads.clear");
    ASSERT_TRUE(f.waitFor([&] { return clear->isEnabled(); }));
    QMetaObject::invokeMethod(clear, "clicked");
    ASSERT_TRUE(f.waitFor([&] { return !f.model->hasActiveFilters(); }));
    ASSERT_TRUE(f.waitFor([&] { return f.cards() == 1; }));
    // Skips the reads of the first load, so only those caused by filter changes are compared.
    const std::vector<std::string> filtered(f.repository->reads.begin() + static_cast<std::ptrdiff_t>(initialReads),
                                            f.repository->reads.end());
    // Comparing the whole list proves more than the final filter: each of the four changes caused
    // exactly one read, each started at page 1, and no other read came in between.
    EXPECT_EQ(filtered, (std::vector<std::string>{"page=1 statuses=failed, media=",
                                                             "page=1 statuses=failed, media=show,",
                                                             "page=1 statuses= media=show,", "page=1 statuses= media="}));
}

// The heading names the status while exactly one is selected. Adding cancelled to failed makes
// two, and "Clear" leaves none; both give the general "Download history".
TEST(AdminAcquisitionJobsPage, CategoryHeadingFollowsTheSelection)
{
    JobsPageFixture f([](std::int64_t) { return onePage({}); }, Status::failed);
    ASSERT_TRUE(f.waitFor([&] { return f.harness.isShown("mac.admin.status.empty"); }));
    EXPECT_EQ(f.text("mac.admin.downloads.heading"), QStringLiteral("Failed"));
    EXPECT_FALSE(f.harness.isShown("mac.admin.downloads.history"));
    ASSERT_NE(f.choose("mac.admin.downloads.statusMenu", "mac.admin.downloads.status.cancelled"), nullptr);
    ASSERT_TRUE(f.waitFor([&] { return f.text("mac.admin.downloads.heading") == QStringLiteral("Download history"); }));
    f.closeMenus();
    // This is a mouse click on the item, so the menus had to be closed first.
    f.harness.click(f.harness.findItem("mac.admin.downloads.clear"));
    ASSERT_TRUE(f.waitFor([&] { return !f.model->hasActiveFilters(); }));
    EXPECT_EQ(f.text("mac.admin.downloads.heading"), QStringLiteral("Download history"));
    f.harness.grab("admin-acquisition-history-category");
}

TEST(AdminAcquisitionJobsPage, LoadMoreAsksForTheNextPageAndOpensAJob)
{
    // The page number serves as the job's number, so page 1 brings "VOD 1" and page 2 brings "VOD
    // 2". Two cards after the click therefore mean that the second page was added to the first and
    // didn't replace it.
    JobsPageFixture f([](std::int64_t page) {
        return onePage({vodJob(static_cast<unsigned char>(page), 0.5, std::nullopt, std::nullopt)}, page, 2);
    });
    ASSERT_TRUE(f.waitFor([&] { return f.harness.isShown("mac.admin.downloads.loadMore"); }));
    f.harness.click(f.harness.findItem("mac.admin.downloads.loadMore"));
    ASSERT_TRUE(f.waitFor([&] { return f.cards() == 2; }));
    EXPECT_EQ(std::ranges::count(f.repository->reads, std::string("page=2 statuses= media=")), 1);
    EXPECT_FALSE(f.harness.isShown("mac.admin.downloads.loadMore")) << "no page after the last";

    f.harness.click(f.harness.findItem("mac.admin.downloads.row"));
    ASSERT_TRUE(f.waitFor([&] { return !f.opened.empty(); }));
    EXPECT_EQ(f.opened.front(), "VOD 1");
    QMetaObject::invokeMethod(f.harness.findItem("mac.admin.downloads.history"), "clicked");
    EXPECT_TRUE(f.waitFor([&] { return f.historyOpens == 1; }));
}

TEST(AdminAcquisitionJobsPage, APollThatChangesOneJobChangesOnlyItsRowAndAnUnchangedPollNothing)
{
    // Repeats a job under the same id with the status downloading; the test then waits for the
    // model to report that it is polling.
    const auto moving = [](unsigned char n, double fraction, std::optional<TorrentDownload::Progress> packaging = {}) {
        TorrentDownload job = vodJob(n, fraction, std::nullopt, std::nullopt);
        job.status = Status::downloading;
        job.hlsProgress = packaging;
        return job;
    };
    // The answer reads these two variables by reference at each call, so changing them changes
    // what the next poll brings for the second job alone.
    double secondFraction = 0.2;
    std::optional<TorrentDownload::Progress> secondPackaging = TorrentDownload::Progress{.processedItems = 1, .totalItems = 4};
    JobsPageFixture f([&](std::int64_t) {
        return onePage({moving(1, 0.1), moving(2, secondFraction, secondPackaging), moving(3, 0.3)});
    });
    ASSERT_TRUE(f.waitFor([&] { return f.cards() == 3 && f.model->isPolling(); }));
    QAbstractItemModelTester tester(f.screen->downloads(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QuickTest::pumpEvents();
    const std::map<QString, QPointer<QQuickItem>> before = jobsCards(f.page);
    ASSERT_EQ(before.size(), 3u);

    QAbstractItemModel* rows = f.screen->downloads();
    // The spies are attached after the first load, so the rows inserted then aren't counted.
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    // Runs one poll on demand. The number of reads is taken before the clock moves, since the read
    // may start as soon as it does; the wait then asks for a new read and for the refresh to have
    // ended.
    const auto poll = [&] {
        const std::size_t reads = f.repository->reads.size();
        f.clock->advance(std::chrono::seconds(61));
        return f.waitFor([&] { return f.repository->reads.size() > reads && !*f.model->isRefreshing; });
    };

    // The same jobs again: nothing moves.
    ASSERT_TRUE(poll());
    QuickTest::pumpEvents();
    EXPECT_EQ(changed.count() + inserted.count() + removed.count() + moved.count() + reset.count(), 0);

    // One job moves on and its packaging summary goes: one change of its row alone, and no card
    // is made again; its card's packaging line is hidden and empty, not left with the old text.
    const auto packagingOf = [&](const QString& title) -> const QQuickItem* {
        for (const auto& [id, card] : jobsCards(f.page)) {
            if (card && card->property("jobTitle").toString() == title) {
                return QuickTest::findInside(card.data(), QStringLiteral("mac.admin.downloads.packaging"));
            }
        }
        return nullptr;
    };
    const QQuickItem* packaging = packagingOf(QStringLiteral("VOD 2"));
    ASSERT_NE(packaging, nullptr);
    EXPECT_TRUE(packaging->isVisible());
    EXPECT_EQ(packaging->property("text").toString(), QStringLiteral("Items 1/4"));
    secondFraction = 0.6;
    secondPackaging.reset();
    ASSERT_TRUE(poll());
    ASSERT_TRUE(f.waitFor([&] { return changed.count() > 0; }));
    // Events are pumped once more after the first change, so a second, unwanted signal would also
    // have arrived before the count is checked.
    QuickTest::pumpEvents();
    ASSERT_EQ(changed.count(), 1);
    // `dataChanged` carries the first and the last changed index. Both being row 1 limits the
    // change to the second job.
    const QModelIndex top = changed.front().at(0).value<QModelIndex>();
    const QModelIndex bottom = changed.front().at(1).value<QModelIndex>();
    EXPECT_EQ(top.row(), 1);
    EXPECT_EQ(bottom.row(), 1);
    EXPECT_DOUBLE_EQ(rows->data(rows->index(1, 0), rows->roleNames().key("progress")).toDouble(), 0.6);
    EXPECT_EQ(inserted.count() + removed.count() + moved.count() + reset.count(), 0);
    const std::map<QString, QPointer<QQuickItem>> after = jobsCards(f.page);
    // The same pointer under the same id means that the card was updated in place. A card that was
    // rebuilt would appear under its id with another address.
    for (const auto& [id, card] : before) {
        ASSERT_TRUE(after.contains(id));
        EXPECT_EQ(after.at(id).data(), card.data()) << "the card of " << id.toStdString() << " was made again";
    }
    ASSERT_EQ(packagingOf(QStringLiteral("VOD 2")), packaging);
    EXPECT_FALSE(packaging->isVisible());
    EXPECT_EQ(packaging->property("text").toString(), QString());
}

TEST(AdminAcquisitionHistoryPage, ThreeRowsTwoDividersAndRawRoutes)
{
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    QuickTest::QuickHarness harness;
    QQuickItem* page = harness.load(historyPageUrl);
    ASSERT_NE(page, nullptr);
    // The signal is declared in QML, so there is no C++ member to point to and the spy has to find
    // it by its signature text.
    QSignalSpy opened(page, SIGNAL(openCategory(QString)));
    QStringList titles;
    for (const char* value : {"failed", "cancelled", "completed"}) {
        QQuickItem* row = harness.findItem(QStringLiteral("mac.admin.downloadHistory.row.") + QLatin1String(value));
        ASSERT_NE(row, nullptr) << value;
        titles << row->property("title").toString();
        EXPECT_EQ(row->property("leading").toString(), QStringLiteral("symbol"));
        harness.click(row);
    }
    EXPECT_EQ(titles, (QStringList{"Failed", "Cancelled", "Completed"}));
    ASSERT_EQ(opened.count(), 3);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("failed"));
    EXPECT_EQ(opened.at(1).at(0).toString(), QStringLiteral("cancelled"));
    EXPECT_EQ(opened.at(2).at(0).toString(), QStringLiteral("completed"));
    // Three rows need a divider only between them, hence two. Only visible ones count, so a
    // divider that exists but is hidden doesn't disturb the result.
    int dividers = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == QStringLiteral("mac.admin.downloadHistory.divider") && item->isVisible()) {
            ++dividers;
        }
        for (QQuickItem* child : item->childItems()) {
            walk(child);
        }
    };
    walk(page);
    EXPECT_EQ(dividers, 2);
    harness.grab("admin-acquisition-history");
}

} // namespace AdminAcquisitionJobsPageTests
