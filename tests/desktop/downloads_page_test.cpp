/*
 * Tests the downloads page in two ways: the adapter tests read card values and list models
 * straight from DownloadsScreen, while the page tests click, type and grab pictures in a loaded
 * window. Rows placed in PageCatalog reach a DownloadsViewModel through DownloadsUseCase, and the
 * screen turns them into sections, groups and cards. Plays, reloads, status checks and deletions
 * come back as counters and id lists that the tests compare. PageFixture first loads the host and
 * waits for a catalog read to finish. After that, tests often write the model's observables
 * directly, which leaves the catalog untouched.
 */
#include "support/quick/QuickHarness.h"
#include "desktop/DrawnContrast.h"
#include "desktop/LocalArtwork.h"
#include "desktop/MenuWalk.h"

#include "architecture/core/ManualClock.h"
#include "client/account_test_support.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/domain/repositories/StatusRepository.h"
#include "client/downloads/download_fixtures.h"
#include "client/presentation/downloads/DownloadStatePresentation.h"
#include "client/usecases/DownloadsUseCase.h"
#include "client/usecases/StatusUseCase.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/downloads/DownloadsPageRoutes.h"
#include "desktop/downloads/DownloadsScreen.h"
#include "shell/window/MacBrowseSelections.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScratchFolder.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <boost/uuid/name_generator_sha1.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace DownloadsPageTests {

using namespace Vantrel;
using Desktop::DownloadsScreen;
using Desktop::ModelOwnership;
using State = MediaDownloadState;

// The host item that PageFixture loads. It receives the page's address and the screen as
// properties and is itself the ViewEnvironment, which is why the fixture can cast it to one.
const QUrl downloadsBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

/// The local catalog as the page's model reads it: rows the test sets, reads and deletions counted.
class PageCatalog final : public DownloadsCatalogRepository {
public:
    using DownloadsCatalogRepository::upsert;

    // Set this before the page loads if the first read is to return it; a later change reaches the
    // model with the next read.
    std::vector<MediaDownload> rows;
    // Goes up when a read begins, not when it ends, so a count above zero does not yet mean that
    // the model has the rows.
    int reads = 0;
    // The ids in the order the deletions arrived, including an id that matches no row.
    std::vector<std::string> deleted;

    Architecture::Task<std::vector<MediaDownload>> downloads() override
    {
        ++reads;
        // Copies the member into the result, so later changes to the rows do not alter a list that
        // was already handed out.
        co_return rows;
    }
    // The id comes by value so that the coroutine frame owns it; a reference could outlive the
    // caller's string once the body is suspended.
    Architecture::Task<std::optional<MediaDownload>> download(std::string id) override
    {
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const MediaDownload& row) { return row.id == id; });
        // An unknown id gives an empty optional rather than an error. The second arm spells out
        // the optional type because a bare record and nullopt have no common type for the
        // conditional.
        co_return found == rows.end() ? std::nullopt : std::optional<MediaDownload>(*found);
    }
    Architecture::Task<void> upsert(MediaDownload download) override
    {
        // Replaces by removing and appending, so an updated row moves to the end: upserting a into
        // a, b leaves b, a. The removal must come first, as the next line moves the record and its
        // id away.
        std::erase_if(rows, [&](const MediaDownload& row) { return row.id == download.id; });
        rows.push_back(std::move(download));
        co_return;
    }
    Architecture::Task<void> deleteDownload(std::string id) override
    {
        // Noted before the row is erased, so a test can tell a request to delete from a row that
        // is merely absent.
        deleted.push_back(id);
        std::erase_if(rows, [&](const MediaDownload& row) { return row.id == id; });
        co_return;
    }
};

// A server check that succeeds at once, since it returns without throwing, and counts how often it
// was asked.
class PageStatus final : public StatusRepository {
public:
    int checks = 0;
    Architecture::Task<void> checkServerStatus() override
    {
        ++checks;
        co_return;
    }
};

// Derives the UUID from the name by SHA-1, so the same name gives the same id in every run and in
// every record built from it. Different names keep the records' assets apart.
boost::uuids::uuid pageNamedID(const std::string& name)
{
    return boost::uuids::name_generator_sha1(boost::uuids::ns::oid())(name);
}

MediaDownload movie(std::string id, State state, std::string title)
{
    // Computed before the next line moves the id away. Two movies made with the same id therefore
    // share their asset as well, and stand for one download in different states.
    const boost::uuids::uuid movieID = pageNamedID(id);
    MediaDownload download = DownloadTesting::record(std::move(id), MediaDownloadAsset::movie(movieID), state, DownloadTesting::at(100));
    download.metadata = DownloadTesting::metadata(MediaDownloadAssetType::movie, std::move(title));
    return download;
}

/// A downloaded movie "Heat" whose file is in `folder`.
MediaDownload savedMovie(const Testing::ScratchFolder& folder, std::string id)
{
    // The file name is fixed, so two saved movies made in one folder would share this file. The
    // folder must outlive the record, whose path points into it.
    const std::filesystem::path file = folder.path() / "heat.mp4";
    // The unnamed stream is closed at the end of this statement, so the contents are written out
    // before the path is put in the record.
    std::ofstream(file) << "video";
    MediaDownload saved = movie(std::move(id), State::downloaded, "Heat");
    saved.localFilePath = file.string();
    return saved;
}

// A downloaded episode of season 1 of the shared test show. Episodes made here differ in id,
// number, title and time but carry the same show and season, so they fall into one group.
MediaDownload episode(std::string id, std::int64_t number)
{
    // The id is used again below, so it is copied here and not moved. The time grows with the
    // number: episode 1 is at 101 and episode 2 at 102.
    MediaDownload download = DownloadTesting::record(id, MediaDownloadAsset::episode(DownloadTesting::showID, pageNamedID(id)),
                                                     State::downloaded, DownloadTesting::at(100 + number));
    download.metadata = DownloadTesting::metadata(MediaDownloadAssetType::episode, "Part " + std::to_string(number));
    // The title holds a tag, so a picture of the group shows whether it is drawn as plain text or
    // read as markup.
    download.metadata->showTitle = "Dark <i>";
    download.metadata->seasonNumber = 1;
    download.metadata->episodeNumber = number;
    // No file is written at this path. The tests that play a download use savedMovie instead,
    // which does write one.
    download.localFilePath = "/nowhere/" + id + ".mp4";
    download.fileSize = 2'000'000;
    return download;
}

// The group id as the model forms it: a prefix, the show's id and the season number. It has to
// change together with the season set in episode(), or the lookups by this id find nothing.
const std::string pageGroupID = "episodes:" + boost::uuids::to_string(DownloadTesting::showID) + ":1";

/// The model over the page's catalog and status fakes, a manual clock and a fixed jitter.
struct PageModel {
    std::shared_ptr<PageCatalog> catalog = std::make_shared<PageCatalog>();
    std::shared_ptr<PageStatus> status = std::make_shared<PageStatus>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    // After the screen has gone this should be the last reference to the model, and the fixture's
    // destructor waits for that.
    std::shared_ptr<DownloadsViewModel> model;

    explicit PageModel(bool offline = false)
    {
        // Just the catalog and the logger are filled in; the other dependencies keep their default
        // values, so nothing here provides a working transfer.
        DownloadsUseCase::Dependencies dependencies;
        dependencies.catalogRepository = catalog;
        dependencies.logger = logger;
        // The fakes are registered as overrides of one dependency context, so they apply to this
        // model and do not leak into other tests through shared state.
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setDownloadsUseCase(values, std::make_shared<DownloadsUseCase>(dependencies));
                        setStatusUseCase(values, StatusUseCase(status, logger));
                        values.set<Architecture::ClockKey>(clock);
                        values.set<Architecture::LoggerKey>(logger);
                    })
                    .scope([offline] { return std::make_shared<DownloadsViewModel>(offline, [] { return 0.5; }); });
    }
};

/// The downloads page in a view environment over a `PageModel`, with the play and reload
/// hand-offs recorded and the window's memory of folded groups.
struct PageFixture {
    PageModel made;
    // A reference into made, not a second owner. Resetting it in the destructor empties
    // made.model, and it adds nothing to the use count checked there. It must stay declared after
    // made.
    std::shared_ptr<DownloadsViewModel>& model = made.model;
    // Shared with the screen, so a test can plant folded groups here or read back what the page
    // stored when it was hidden.
    std::shared_ptr<MacDownloadBrowseSelection> selection = std::make_shared<MacDownloadBrowseSelection>();
    std::vector<std::string> played;
    int reloads = 0;
    QuickTest::QuickHarness harness;
    std::unique_ptr<DownloadsScreen> screen;
    // Deleted by the destructor, ahead of the screen that the page's bindings read.
    QQuickItem* host = nullptr;

    /// With `artworkFolder`, pictures load from local files inside it (no session, no disk cache).
    PageFixture(std::vector<MediaDownload> rows, bool offline = false, bool withReloadHandler = false,
                std::optional<std::filesystem::path> artworkFolder = std::nullopt)
        : made(offline)
    {
        if (artworkFolder) {
            // Installed before the page is loaded, so that the first picture it asks for is
            // already looked up in the folder.
            DesktopTesting::installLocalArtwork(harness.engine(), *artworkFolder);
        }
        // Filled before the host is loaded, so the first read by the page finds the rows.
        made.catalog->rows = std::move(rows);
        DownloadsScreen::Inputs inputs;
        // Captures the fixture itself, so the screen must be gone before the fixture's fields are.
        // The id alone is recorded, which is enough to count plays and tell downloads apart.
        inputs.onPlay = [this](const MediaDownload& download) { played.push_back(download.id); };
        if (withReloadHandler) {
            // Left unset otherwise; an empty handler is what sends the page's reload button to the
            // model's own online retry.
            inputs.onOnlineReloaded = [this] { ++reloads; };
        }
        inputs.browseSelection = selection;
        screen = std::make_unique<DownloadsScreen>(model, ModelOwnership::owned, std::move(inputs));
        // The view and the host get the same fixed size, because several tests depend on geometry:
        // what is centred, what fits, and which rows lie below the fold.
        harness.view().resize(900, 900);
        host = harness.load(downloadsBrowseHost, {{QStringLiteral("pageUrl"), Desktop::downloadsPageURL},
                                                  {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(900, 900));
        qobject_cast<Desktop::ViewEnvironment*>(host)->setRefreshSequence(1);
        // Set after the size and the refresh sequence, so both are in place when the host is told
        // that it is ready.
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return item("mac.downloads.root") != nullptr; });
        // Both conditions are needed: the model is also not loading before its first read, and the
        // read is counted when it starts rather than when it ends. The waits are not asserted, so
        // a page that fails to load shows up in the test's own first expectations.
        QuickTest::waitFor([&] { return made.catalog->reads > 0 && !model->isLoading.get(); });
        settle();
    }
    // Takes things down from the outside in: the page, then the screen it reads, then the model.
    // Doing it here, while the harness still exists, gives work that is queued by each step an
    // event loop to run in.
    ~PageFixture()
    {
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        // A task that is still running may hold the model for a moment. The one remaining
        // reference is made.model; the wait gives up after two seconds so that a stuck task cannot
        // hang the test.
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }

    // Null when the item has not been built, as with a list row far below the visible part.
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    QString text(const QString& name) const
    {
        // A missing item reads as empty text, so comparing with a non-empty string also proves
        // that the item exists, while comparing with an empty one does not.
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    void settle()
    {
        QuickTest::pumpEvents();
        // The condition never holds, so this keeps the event loop running for the full 40 ms. It
        // suits checks that something did not happen, where there is no condition to wait for.
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(40));
    }
    /// The alert the page shows (its title), empty when none.
    QString alertTitle() const
    {
        // The alert may be absent or present without being shown; both count as no alert.
        auto* alert = screen->alert();
        return alert && alert->presented() ? alert->title() : QString();
    }
};

QVariantMap cardOf(const MediaDownload& download) { return Desktop::downloadCardValues(download); }

// Runs one record per case through the card values the page binds to, without loading any QML.
// Each case fixes the optional fields of the record and the values expected from them.
TEST(DownloadsScreenAdapter, CardsShowTheBarFailureSizeAndActionsOfTheirRecord)
{
    struct Case {
        const char* name;
        State state;
        std::optional<double> progress;
        std::optional<std::string> error;
        std::optional<std::int64_t> size;
        QVariant bar;
        QVariant failure;
        QVariant sizeText;
        QString symbol;
    };
    // An invalid QVariant stands for a value the card does not have. It differs from 0 and from an
    // empty string, so a bar at zero or a blank failure line would not pass for a missing one.
    const QVariant none;
    // The expected text comes from the same mapping, given the plain phrase. The case hands the
    // card "write: NO SPACE LEFT ON DEVICE", so the mapping has to recognise the phrase inside a
    // longer message and in capitals.
    const QString full = QString::fromStdString(DownloadFailureMessage::displayMessage("No space left on device").value_or(""));
    // The edges of each value: progress 1.7 is cut to 1.0, a progress that is not a number gives
    // no bar, and 0.5 is ignored once the file is ready to download. An error made of blanks shows
    // no failure, a size of 0 is still a size, and 1,500,000 bytes read as 1.5 MB because the
    // units are decimal.
    const std::vector<Case> cases{
        {"downloading", State::downloading, 0.42, std::nullopt, std::nullopt, 0.42, none, none, "arrow.down.circle"},
        {"beyond full", State::preparing, 1.7, std::nullopt, std::nullopt, 1.0, none, none, "arrow.down.circle"},
        {"not a number", State::queued, std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt, none, none, none,
         "arrow.down.circle"},
        {"ready has no bar", State::readyToDownload, 0.5, std::nullopt, std::nullopt, none, none, none, "arrow.down.circle"},
        {"disk full", State::failed, std::nullopt, "write: NO SPACE LEFT ON DEVICE", std::nullopt, none, full, none,
         "arrow.down.circle"},
        {"blank error", State::failed, std::nullopt, "   ", std::nullopt, none, none, none, "arrow.down.circle"},
        {"zero bytes", State::downloaded, std::nullopt, std::nullopt, 0, none, none, QStringLiteral("0 bytes"),
         "checkmark.circle.fill"},
        {"SI units", State::downloaded, std::nullopt, std::nullopt, 1'500'000, none, none, QStringLiteral("1.5 MB"),
         "checkmark.circle.fill"},
    };
    for (const Case& c : cases) {
        // A fresh record per case, so no field carries over from the case before.
        MediaDownload download = movie("m", c.state, "Heat");
        download.progress = c.progress;
        download.lastErrorMessage = c.error;
        download.fileSize = c.size;
        const QVariantMap card = cardOf(download);
        EXPECT_EQ(card.value("progress"), c.bar) << c.name;
        EXPECT_EQ(card.value("failureText"), c.failure) << c.name;
        EXPECT_EQ(card.value("sizeText"), c.sizeText) << c.name;
        EXPECT_EQ(card.value("stateSymbol").toString(), c.symbol) << c.name;
        EXPECT_EQ(card.value("failed").toBool(), c.state == State::failed) << c.name;
    }
    // Nothing allowed but deleting: neither play nor retry.
    const QVariantMap queued = cardOf(movie("q", State::queued, "Heat"));
    EXPECT_FALSE(queued.value("canPlay").toBool());
    EXPECT_FALSE(queued.value("canRetry").toBool());

    // The state reads once: a subtitle with no facts of its own (the state text again) is left
    // out; one with facts stays.
    MediaDownload saved = movie("s", State::downloaded, "Heat");
    EXPECT_EQ(cardOf(saved).value("stateText").toString(), QStringLiteral("Downloaded"));
    EXPECT_EQ(cardOf(saved).value("subtitle").toString(), QString());
    // The year is a fact beyond the state, so the subtitle returns, as 1995 alone and without
    // repeating the state.
    saved.metadata->year = 1995;
    EXPECT_EQ(cardOf(saved).value("subtitle").toString(), QStringLiteral("1995"));
}

// Guards against rebuilding the list on each progress tick. It writes successive lists to the
// model and counts the signals of the section list and of one group's rows; the counts run on
// through the whole test.
TEST(DownloadsScreenAdapter, SectionsAndGroupRowsAreKeyedListsThatSignalOnlyWhatChanged)
{
    PageModel made;
    MediaDownload running = movie("running", State::downloading, "Heat");
    running.progress = 0.2;
    std::vector<MediaDownload> rows{running, episode("e1", 1), episode("e2", 2), movie("gone", State::failed, "Lost")};
    made.model->downloads.set(rows);
    DownloadsScreen screen(made.model, ModelOwnership::owned, {});
    QAbstractItemModel* sections = screen.sections();
    QAbstractItemModel* group = screen.groupRows(QString::fromStdString(pageGroupID));
    ASSERT_NE(group, nullptr);
    // The testers check the models' signals and indexes against Qt's rules from here on and end
    // the run at the first breach, so they are attached before any change is made.
    QAbstractItemModelTester sectionsTester(sections, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester groupTester(group, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Four rows make three sections: the running movie, one group for both episodes, and the
    // failed movie.
    ASSERT_EQ(sections->rowCount(), 3);
    const auto idAt = [](QAbstractItemModel* list, int row) {
        return list->data(list->index(row, 0), Desktop::IdListModelBase::itemIdRole).toString().toStdString();
    };
    EXPECT_EQ(idAt(sections, 0), "download:running");
    EXPECT_EQ(idAt(sections, 1), pageGroupID);
    EXPECT_EQ(idAt(group, 0), "e1");
    EXPECT_EQ(idAt(group, 1), "e2");
    // The two downloaded episodes are the saved ones and the running movie is in progress; the
    // failed movie counts as neither.
    EXPECT_EQ(screen.summaryText(), QStringLiteral("2 saved \u00B7 1 in progress"));

    // The spies start after the first fill, so their counts begin at zero and hold just the
    // updates below.
    QSignalSpy sectionChanges(sections, &QAbstractItemModel::dataChanged);
    QSignalSpy groupChanges(group, &QAbstractItemModel::dataChanged);
    QSignalSpy sectionResets(sections, &QAbstractItemModel::modelReset);
    QSignalSpy sectionInserts(sections, &QAbstractItemModel::rowsInserted);
    QSignalSpy sectionRemovals(sections, &QAbstractItemModel::rowsRemoved);
    QSignalSpy groupInserts(group, &QAbstractItemModel::rowsInserted);
    QSignalSpy groupRemovals(group, &QAbstractItemModel::rowsRemoved);

    // A tick that moves one episode's size: one change on that row of the group, none above.
    rows[2].fileSize = 3'000'000;
    made.model->downloads.set(rows);
    // Asserted rather than expected, because the next lines index into the recorded signal.
    ASSERT_EQ(groupChanges.count(), 1);
    // The first two arguments of dataChanged are the corners of the changed range. Both on row 1
    // means that e2 alone was announced, not the whole group.
    EXPECT_EQ(groupChanges[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(groupChanges[0][1].value<QModelIndex>().row(), 1);
    EXPECT_EQ(sectionChanges.count(), 0);

    // A tick that moves the movie's progress: one change on its section.
    rows[0].progress = 0.6;
    made.model->downloads.set(rows);
    ASSERT_EQ(sectionChanges.count(), 1);
    EXPECT_EQ(sectionChanges[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(sectionChanges[0][1].value<QModelIndex>().row(), 0);
    // Still the one change from the step before: a movie's progress does not touch the group's
    // rows.
    EXPECT_EQ(groupChanges.count(), 1);

    // An unchanged tick that still announces itself: nothing at all.
    made.model->downloads.assign(rows);
    // The counts are totals since the spies were made, so an unchanged number means that this step
    // added no signal.
    EXPECT_EQ(sectionChanges.count(), 1);
    EXPECT_EQ(groupChanges.count(), 1);
    // Covers all steps so far: updates reached existing rows in place. A reset, or a removal
    // followed by an insertion, would make a view rebuild its items and lose their state.
    EXPECT_EQ(sectionResets.count() + sectionInserts.count() + sectionRemovals.count() + groupInserts.count() +
                  groupRemovals.count(),
              0);

    // Folding the group changes only its own section.
    made.model->collapsedEpisodeGroupIDs.set({pageGroupID});
    // The second recorded change, at index 1, must name row 1, where the group sits between the
    // two movies.
    ASSERT_EQ(sectionChanges.count(), 2);
    EXPECT_EQ(sectionChanges[1][0].value<QModelIndex>().row(), 1);
}

// Puts the page into each of its states and checks that the matching part is shown and the
// competing ones are not. With rows present the list wins even while a load is running.
TEST(DownloadsPageTest, StatesSummaryAndTheEmptyColumn)
{
    struct Case {
        const char* name;
        bool offline;
        bool hasRows;
        bool loading;
        std::optional<std::string> error;
        const char* shown;
    };
    const std::vector<Case> cases{
        {"empty online", false, false, false, std::nullopt, "mac.downloads.emptyState"},
        {"empty offline", true, false, false, std::nullopt, "mac.downloads.emptyState"},
        {"loading", false, false, true, std::nullopt, "mac.downloads.loading"},
        {"error", false, false, false, "Network error: <b>down</b>", "mac.downloads.error"},
        {"list while loading", false, true, true, std::nullopt, "mac.downloads.summary"},
    };
    for (const Case& c : cases) {
        std::vector<MediaDownload> rows;
        if (c.hasRows) {
            MediaDownload deleting = movie("d", State::deleting, "Gone");
            // Four states with different weight in the summary: one saved, one ready, one failed
            // and one being deleted.
            rows = {movie("a", State::downloaded, "Heat"), movie("b", State::readyToDownload, "Ronin"),
                    movie("c", State::failed, "Lost"), deleting};
        }
        PageFixture page(rows, c.offline);
        // Written after the fixture has waited out the page's own load, so the end of that load
        // does not overwrite the state under test.
        page.model->isLoading.set(c.loading);
        page.model->errorMessage.set(c.error);
        page.settle();
        EXPECT_TRUE(page.shows(QString::fromLatin1(c.shown))) << c.name;
        // The part expected by the case is skipped. For the list case that part is the summary, so
        // all three placeholders are checked to be absent.
        for (const char* other : {"mac.downloads.emptyState", "mac.downloads.loading", "mac.downloads.error"}) {
            if (std::string(other) != c.shown) {
                EXPECT_FALSE(page.shows(QString::fromLatin1(other))) << c.name << " " << other;
            }
        }
        EXPECT_EQ(page.shows("mac.downloads.summary"), c.hasRows) << c.name;
        EXPECT_EQ(page.shows("mac.downloads.offlineBanner"), c.offline) << c.name;
        // An empty page has nothing to scroll, so no scroll bar.
        if (!c.hasRows) {
            EXPECT_FALSE(page.shows("mac.downloads.scrollBar")) << c.name;
        }
        QQuickItem* body = page.item("mac.downloads.body");
        ASSERT_NE(body, nullptr);
        // The horizontal centre of a part in the body's coordinates. A missing part gives -1,
        // which cannot pass for the middle of the page.
        const auto centreOf = [&](const char* name) {
            QQuickItem* part = page.item(QString::fromLatin1(name));
            return part ? part->mapToItem(body, QPointF(part->width() / 2, 0)).x() : -1.0;
        };
        if (c.error) {
            EXPECT_EQ(page.text("mac.downloads.error.text").toStdString(), *c.error) << "plain text, verbatim";
            EXPECT_TRUE(page.shows("mac.downloads.retry"));
            EXPECT_FALSE(page.shows("mac.downloads.row.a"));
            // Centred as the loading and empty states are: the symbol and text together, and Retry.
            QQuickItem* text = page.item("mac.downloads.error.text");
            // The symbol's left edge is taken as 24 to the left of the text, so that symbol and
            // text are centred as one piece. With text from 324 to 600, the pair runs from 300 to
            // 600 and its middle is 450.
            const double symbolLeft = text->mapToItem(body, QPointF(-24, 0)).x();
            const double textRight = text->mapToItem(body, QPointF(text->width(), 0)).x();
            EXPECT_NEAR((symbolLeft + textRight) / 2, body->width() / 2, 1) << c.name;
            EXPECT_NEAR(centreOf("mac.downloads.retry"), body->width() / 2, 1) << c.name;
            EXPECT_LT(text->width(), body->width() / 2) << "a short error is not stretched";
        }
        if (c.hasRows) {
            // readyToDownload and failed are not in progress; deleting is.
            EXPECT_EQ(page.text("mac.downloads.summary.counts"), QStringLiteral("1 saved \u00B7 1 in progress"));
            EXPECT_TRUE(page.shows("mac.downloads.row.a"));
        }
        QQuickItem* column = page.item("mac.downloads.column");
        ASSERT_NE(column, nullptr);
        const double pageHeight = body->height();
        const double top = column->mapToItem(body, QPointF(0, 0)).y();
        if (std::string(c.name) == "empty online") {
            // A lower bound with 2 of slack: for a body 900 high and a column of 251, (900 - 49 -
            // 251) / 2 - 2 gives 298, and the column must start below that.
            EXPECT_GT(top, (pageHeight - 49 - column->height()) / 2 - 2) << "centred in the page less 49";
        } else if (std::string(c.name) == "empty offline") {
            EXPECT_LT(top, 60) << "no minimum height offline";
        }
        // The case name becomes part of the picture's name, with hyphens for spaces: "empty
        // online" is stored as downloads-empty-online.
        page.harness.grab(QStringLiteral("downloads-") + QString::fromLatin1(c.name).replace(' ', '-'));
    }
}

// Follows a poster from a path with awkward characters to the pixels on the screen. Checking the
// address alone would not show that the loader can turn it back into the same path.
TEST(DownloadsPageTest, APosterStoredUnderATitleWithASpaceAnAccentAndAHashShows)
{
    Testing::ScratchFolder folder;
    const std::string title = "Am\u00E9lie #2 Director's Cut";
    const std::filesystem::path posterFolder = folder.path() / title;
    // Saving a picture does not create missing folders, so the folder has to exist first.
    std::filesystem::create_directories(posterFolder);
    QImage picture(200, 300, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the fill is what gives the test a known colour to
    // look for.
    picture.fill(QColor(0xE0, 0x30, 0x30));
    ASSERT_TRUE(picture.save(QString::fromStdString((posterFolder / "poster 1.png").string()), "PNG"));
    MediaDownload download = movie("a", State::downloaded, title);
    download.metadata->localPosterPath = (posterFolder / "poster 1.png").string();
    const QString address = Desktop::downloadCardValues(download).value(QStringLiteral("artwork")).toString();
    EXPECT_TRUE(address.contains(QStringLiteral("%20"))) << address.toStdString();
    // An unescaped hash would start the fragment of the URL and cut the path off after "Amélie ".
    EXPECT_TRUE(address.contains(QStringLiteral("%23"))) << address.toStdString();

    // The scratch folder is passed as the artwork folder because pictures are served from inside
    // it, and the poster lies in one of its subfolders.
    PageFixture page({download}, false, false, folder.path());
    QObject* artwork = page.harness.find(QStringLiteral("mac.downloads.artwork.a"));
    ASSERT_NE(artwork, nullptr);
    // Pictures may arrive after the page is built, so the test waits for the load to report
    // success before looking at pixels.
    ASSERT_TRUE(QuickTest::waitFor([&] { return artwork->property("phase").toString() == QStringLiteral("success"); }))
        << artwork->property("phase").toString().toStdString();
    page.settle();
    const QImage shown = page.harness.view().grabWindow();
    auto* item = qobject_cast<QQuickItem*>(artwork);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // A scene position is used as a pixel position, which matches at a device pixel ratio of 1.
    const QColor colour = shown.pixelColor(centre.toPoint());
    // The poster was filled with red 224 and green 48. The limits of 180 and 90 leave room for
    // scaling and blending, yet still tell the poster from a grey or white placeholder.
    EXPECT_GT(colour.red(), 180) << "the poster's red in the middle of its frame";
    EXPECT_LT(colour.green(), 90);
    page.harness.grab(QStringLiteral("downloads-poster-named-with-space-accent-hash"));
}

// Folds and unfolds a season, then goes through the delete confirmation by Escape, by Cancel and
// by consent. The order matters: the catalog must still be untouched before the one deletion that
// is confirmed.
TEST(DownloadsPageTest, GroupsFoldAndDeletionsAskFirst)
{
    std::vector<MediaDownload> rows{movie("job/1 x", State::downloaded, "Heat"), episode("e1", 1), episode("e2", 2)};
    PageFixture page(rows);
    // Identifiers append the id as it stands.
    ASSERT_TRUE(page.shows("mac.downloads.row.job/1 x"));
    const QString group = QString::fromStdString(pageGroupID);
    ASSERT_TRUE(page.shows("mac.downloads.row.e1"));
    EXPECT_EQ(page.text("mac.downloads.group.count." + group), "2");
    EXPECT_EQ(page.item("mac.downloads.group.chevron." + group)->property("name").toString(), "chevron.down");
    page.harness.grab(QStringLiteral("downloads-group-open"));

    page.harness.click(page.item("mac.downloads.group.toggle." + group));
    // Waits for the row to go instead of checking at once, since the click is handled through the
    // event loop.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.shows("mac.downloads.row.e1"); }));
    EXPECT_EQ(page.item("mac.downloads.group.chevron." + group)->property("name").toString(), "chevron.right");
    EXPECT_TRUE(page.shows("mac.downloads.group.count." + group)) << "a folded group keeps its count";
    page.harness.grab(QStringLiteral("downloads-group-folded"));
    page.harness.click(page.item("mac.downloads.group.toggle." + group));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.downloads.row.e2"); }));

    // A row inside the group asks about that download; Cancel and Escape send nothing.
    page.harness.click(page.item("mac.downloads.delete.e2"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.alertTitle() == "Delete download"; }));
    page.harness.grab(QStringLiteral("downloads-delete-confirmation"));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.alertTitle().isEmpty(); }));
    page.harness.click(page.item("mac.downloads.delete.e2"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.alertTitle() == "Delete download"; }));
    QObject* cancel = nullptr;
    ASSERT_TRUE(QuickTest::waitFor([&] {
        cancel = page.item("downloads.delete.cancel");
        return cancel && qobject_cast<QQuickItem*>(cancel)->isVisible();
    }));
    // Lets the alert come to rest, so the click lands where the button finally is.
    page.settle();
    page.harness.click(qobject_cast<QQuickItem*>(cancel));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.alertTitle().isEmpty(); }));
    // Gives a deletion sent by mistake time to reach the catalog; without the pause the next check
    // could pass too early.
    page.settle();
    EXPECT_TRUE(page.made.catalog->deleted.empty());

    page.harness.click(page.item("mac.downloads.delete.e2"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.alertTitle() == "Delete download"; }));
    QQuickItem* confirm = nullptr;
    ASSERT_TRUE(QuickTest::waitFor([&] {
        confirm = page.item("downloads.delete.confirm");
        // The button must also belong to a window, as the click is sent to a position in one.
        return confirm && confirm->isVisible() && confirm->window();
    }));
    page.settle();
    page.harness.click(confirm);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.made.catalog->deleted.empty(); }));
    // Had the row's button acted on its group, e1 would be listed as well.
    EXPECT_EQ(page.made.catalog->deleted, std::vector<std::string>{"e2"}) << "the download, not its group";

    // The group's own delete asks about the season.
    page.harness.click(page.item("mac.downloads.group.delete." + group));
    // Episode e1 is still there after e2 was deleted, so the group and its own delete button
    // remain.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.alertTitle() == "Delete season downloads"; }));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.alertTitle().isEmpty(); }));
}

// The page hands a play on through an observable request that has to be emptied after each use,
// whether or not the download could be found.
TEST(DownloadsPageTest, PlayHandsOnListedDownloadsAndAlwaysClearsTheRequest)
{
    Testing::ScratchFolder folder;
    MediaDownload saved = savedMovie(folder, "saved");
    PageFixture page({saved});
    ASSERT_TRUE(page.shows("mac.downloads.play.saved"));
    EXPECT_FALSE(page.shows("mac.downloads.retry.saved"));
    page.harness.click(page.item("mac.downloads.play.saved"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.played.size() == 1; }));
    EXPECT_FALSE(page.model->activePlaybackRequest.get().has_value());
    // The same play again is a new request, not an equal value that announces nothing.
    page.harness.click(page.item("mac.downloads.play.saved"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.played.size() == 2; }));

    // A request whose download left the list: cleared, nothing played.
    DownloadsPlaybackRequest stale = *DownloadsViewModel::playbackRequest(saved);
    // The rest of the request stays valid, so the id missing from the list is the one reason not
    // to play it.
    stale.id = "elsewhere";
    page.model->activePlaybackRequest.set(stale);
    // Checked with no wait in between: the request is cleared while it is being set.
    EXPECT_FALSE(page.model->activePlaybackRequest.get().has_value());
    EXPECT_EQ(page.played.size(), 2U);
}

// Measures readability from the drawn picture and not from colour properties, so backgrounds and
// transparency count as the user sees them.
TEST(DownloadsPageTest, OfflineTheBannerAndARowsSizeReadInTheSecondaryStyle)
{
    MediaDownload saved = movie("sized", State::downloaded, "Heat");
    saved.fileSize = 203'800;
    PageFixture page({saved}, true, true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.downloads.offlineBanner") && page.shows("mac.downloads.size.sized"); }));
    page.settle();
    // One picture serves both measurements, taken after the page has settled so that no half-drawn
    // state is judged.
    const QImage frame = page.harness.view().grabWindow();
    page.harness.grab(QStringLiteral("downloads-offline-secondary"));
    // Looked up inside the banner, so text elsewhere on the page cannot be measured in its place.
    QQuickItem* banner = QuickTest::findInside(page.item("mac.downloads.offlineBanner"), QStringLiteral("mac.downloads.offlineBanner.text"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->property("text").toString(), QStringLiteral("Only downloaded movies and episodes are available right now."));
    const DrawnContrast::Drawn onBanner = DrawnContrast::drawn(frame, banner);
    const DrawnContrast::Drawn size = DrawnContrast::drawn(frame, page.item("mac.downloads.size.sized"));
    DrawnContrast::report("downloads offline, banner text", onBanner);
    DrawnContrast::report("downloads offline, a row's size", size);
    EXPECT_GE(onBanner.contrast, 4.5) << onBanner.describe();
    EXPECT_GE(size.contrast, 4.5) << size.describe();
}

// The same button has two outcomes, depending on whether the window supplied a handler. The first
// page lives in its own block, so it is fully taken down before the second is built.
TEST(DownloadsPageTest, ReloadAppContentUsesTheWindowsHandlerElseTheOnlineRetry)
{
    {
        PageFixture page({}, true, true);
        ASSERT_TRUE(page.shows("mac.downloads.reloadAppContent"));
        page.harness.click(page.item("mac.downloads.reloadAppContent"));
        page.settle();
        EXPECT_EQ(page.reloads, 1);
        // With a handler present the model's own server check must stay out of it; otherwise one
        // click would reload twice.
        EXPECT_EQ(page.made.status->checks, 0);
        page.harness.grab(QStringLiteral("downloads-offline"));
    }
    PageFixture page({}, true, false);
    page.harness.click(page.item("mac.downloads.reloadAppContent"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.made.status->checks == 1; }));
    // Set by hand, so the disabled button can be seen without depending on how long a real retry
    // lasts.
    page.model->isRetryingOnlineMode.set(true);
    page.settle();
    EXPECT_FALSE(page.item("mac.downloads.reloadAppContent")->isEnabled());
}

// Opens one card's menu by right click, by the Menu key and by Shift+F10. The queued download
// allows nothing but deletion, so the menu must hold that single entry.
TEST(DownloadsPageTest, ContextMenuOpensByPointerAndKeyboardWithOnlyWhatIsAllowed)
{
    PageFixture page({movie("q", State::queued, "Heat")});
    QQuickItem* card = page.item("mac.downloads.row.q");
    ASSERT_NE(card, nullptr);
    QObject* menu = card->property("contextMenu").value<QObject*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(page.shows("mac.downloads.play.q"));
    EXPECT_FALSE(page.shows("mac.downloads.retry.q"));
    EXPECT_TRUE(page.shows("mac.downloads.delete.q"));

    const auto closeMenu = [&] {
        QMetaObject::invokeMethod(menu, "close");
        // Waits until the menu has really closed; otherwise the next wait for an open menu could
        // be met by the old one.
        QuickTest::waitFor([&] { return !menu->property("visible").toBool(); });
    };
    // On the artwork, which takes no pointer events of its own.
    QTest::mouseClick(&page.harness.view(), Qt::RightButton, Qt::NoModifier, card->mapToScene(QPointF(52, 70)).toPoint());
    ASSERT_TRUE(QuickTest::waitFor([&] { return menu->property("visible").toBool(); })) << "right click";
    EXPECT_EQ(DesktopTesting::menuEntries(menu), std::vector<std::string>{"Delete download"});
    page.harness.grab(QStringLiteral("downloads-context-menu"));
    closeMenu();

    // A focused card is outlined in the controls' accent (the focus ring of its Delete button).
    card->forceActiveFocus();
    ASSERT_TRUE(QuickTest::waitFor([&] { return card->hasActiveFocus(); }));
    QQuickItem* outline = page.item("mac.downloads.row.q.outline");
    ASSERT_NE(outline, nullptr);
    // The colour is taken from the Delete button's own palette, so the card is compared with what
    // the controls use and not just with a constant.
    const QColor accent = page.item("mac.downloads.delete.q")->property("palette").value<QObject*>()->property("highlight").value<QColor>();
    EXPECT_EQ(accent.name(), QStringLiteral("#0066ff"));
    EXPECT_EQ(outline->property("border").value<QObject*>()->property("color").value<QColor>(), accent);
    const QImage frame = page.harness.view().grabWindow();
    // The middle of the top edge, just inside the outline. Reading the pixel proves that the
    // border is painted and not covered, which its colour property cannot show.
    const QPoint top = outline->mapToScene(QPointF(outline->width() / 2, 0.5)).toPoint();
    EXPECT_EQ(frame.pixelColor(top).name(), accent.name()) << "the outline's top edge";
    page.harness.grab(QStringLiteral("downloads-card-focused"));
    page.harness.pressKey(Qt::Key_Menu);
    ASSERT_TRUE(QuickTest::waitFor([&] { return menu->property("visible").toBool(); })) << "Menu key";
    closeMenu();
    // Key presses go to the item with focus, and the menu had it in between, so the card takes it
    // back first.
    card->forceActiveFocus();
    page.harness.pressKey(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return menu->property("visible").toBool(); })) << "Shift+F10";
    closeMenu();
}

// Shows one row in three states in turn and walks its menu with the keyboard, comparing both where
// the Down key stops and what Return does there.
TEST(DownloadsPageTest, TheKeyboardReachesAndRunsOnlyTheMenuEntriesTheDownloadAllows)
{
    Testing::ScratchFolder folder;
    MediaDownload saved = savedMovie(folder, "d");
    // All three records carry the id "d", so exchanging them updates the same row, and the card
    // and menu found below stay valid.
    MediaDownload failed = movie("d", State::failed, "Heat");
    // A failed download whose job is finished and which has an address to fetch from; the table
    // below expects Retry to be offered for it.
    failed.stage = DownloadJobStage::ready;
    failed.downloadURL = VantrelNetwork::URL::make("https://media.example.test/heat.mp4");
    const MediaDownload queued = movie("d", State::queued, "Heat");
    PageFixture page({queued});
    QQuickItem* card = page.item("mac.downloads.row.d");
    ASSERT_NE(card, nullptr);
    QObject* menu = card->property("contextMenu").value<QObject*>();
    ASSERT_NE(menu, nullptr);
    const auto open = [&]() -> QObject* {
        QMetaObject::invokeMethod(card, "openMenu");
        return menu;
    };
    // The record shown, once the row shows its card: the menu's entries follow the card.
    const auto show = [&](const MediaDownload& download) {
        page.model->downloads.set({download});
        const QVariantMap expected = cardOf(download);
        // The state text and the two permissions are enough to tell the three records apart and
        // decide which entries the menu has. Waiting for them avoids opening the menu on the
        // previous card.
        const QStringList keys{QStringLiteral("stateText"), QStringLiteral("canPlay"), QStringLiteral("canRetry")};
        EXPECT_TRUE(QuickTest::waitFor([&] {
            const QVariantMap shown = card->property("card").toMap();
            return std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return shown.value(key) == expected.value(key); });
        })) << download.id;
        page.settle();
    };
    // A retry shows the download as downloading at once; its transfer then fails here.
    bool retried = false;
    // Latches the passing downloading state: the transfer may fail again before a polling check
    // could see it. The subscription is kept in a variable for the rest of the test.
    const auto watching = page.model->downloads.observe([&](const std::vector<MediaDownload>& rows) {
        retried = retried || std::any_of(rows.begin(), rows.end(), [](const MediaDownload& row) { return row.state == State::downloading; });
    });
    // What the last Return did: played, retried or asked to delete.
    const auto ran = [&] {
        // Ends at whichever effect comes first. If nothing happens it times out and the result is
        // an empty list, which then fails the comparison.
        QuickTest::waitFor([&] { return !page.played.empty() || retried || !page.alertTitle().isEmpty(); });
        std::vector<std::string> done;
        if (!page.played.empty()) {
            done.emplace_back("play");
            page.played.clear();
        }
        // Reads the flag and clears it in one step, so the next case starts without it.
        if (std::exchange(retried, false)) {
            done.emplace_back("retry");
            // Until the retried transfer has failed, so that its news cannot land on the next case.
            QuickTest::waitFor([&] {
                const std::vector<MediaDownload> rows = page.model->downloads.get();
                return !rows.empty() && rows.front().state == State::failed;
            });
        }
        if (!page.alertTitle().isEmpty()) {
            done.emplace_back("delete");
            // Escape closes the question without deleting, so the download is still there for the
            // next case.
            page.harness.pressKey(Qt::Key_Escape);
            QuickTest::waitFor([&] { return page.alertTitle().isEmpty(); });
        }
        return done;
    };
    using Texts = std::vector<std::string>;
    // The entries the Down key stops at, and in the same order what Return does on each: for the
    // failed download, "Retry download" goes with "retry" and "Delete download" with "delete".
    struct Case {
        const char* name;
        const MediaDownload* download;
        Texts stops;
        Texts runs;
    };
    const Case cases[] = {
        {"queued", &queued, {"Delete download"}, {"delete"}},
        {"failed", &failed, {"Retry download", "Delete download"}, {"retry", "delete"}},
        {"downloaded", &saved, {"Play download", "Delete download"}, {"play", "delete"}},
    };
    for (const Case& c : cases) {
        // Shown afresh before each opening: a retry changes the download.
        const auto openAsShown = [&]() -> QObject* {
            show(*c.download);
            return open();
        };
        DesktopTesting::expectMenuWalk(page.harness, openAsShown, c.stops, c.runs, ran, c.name);
    }

    // The download changes while its menu is open: the entries follow, and the keys with them.
    show(queued);
    // Opened once for the checks below. The records change underneath while the menu stays open,
    // which the walks above do not cover, as they show the record before opening.
    ASSERT_TRUE(DesktopTesting::openMenu(open));
    show(failed);
    EXPECT_EQ(DesktopTesting::menuEntries(menu), (Texts{"Retry download", "Delete download"}));
    show(saved);
    EXPECT_EQ(DesktopTesting::menuEntries(menu), (Texts{"Play download", "Delete download"}));
    show(queued);
    // Play and Retry were both offered a moment ago; the Down key must no longer stop where they
    // stood.
    EXPECT_EQ(DesktopTesting::downStops(page.harness, menu), Texts{"Delete download"});
    page.harness.pressKey(Qt::Key_Return);
    EXPECT_EQ(ran(), Texts{"delete"});
}

// Covers what the page does when it is hidden, shown again, and when the application comes to the
// front. Hiding stores the folds and empties the model's list; showing restores them and reads the
// catalog again.
TEST(DownloadsPageTest, VisitsRestoreAndKeepFoldedGroupsAndTheApplicationBecomingActiveReloads)
{
    PageFixture page({episode("e1", 1), episode("e2", 2)});
    page.selection->save({pageGroupID});
    // Shown again: the remembered fold comes back.
    page.host->setProperty("visible", false);
    page.settle();
    // Saved a second time because hiding the page wrote the model's own folds, none at this point,
    // over what was saved above.
    page.selection->save({pageGroupID});
    page.host->setProperty("visible", true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->collapsedEpisodeGroupIDs.get().contains(pageGroupID); }));
    // Hidden: kept in the window, and the model's context ends (its list is emptied).
    page.model->collapsedEpisodeGroupIDs.set({});
    // Plants a value that hiding must replace. Finding it empty afterwards proves that the page
    // wrote the model's state, and not merely that nothing had been stored.
    page.selection->save({pageGroupID});
    page.host->setProperty("visible", false);
    page.settle();
    EXPECT_TRUE(page.selection->collapsedIDs().empty());
    EXPECT_TRUE(page.model->downloads.get().empty());
    EXPECT_FALSE(page.model->isViewVisible());

    page.host->setProperty("visible", true);
    // The catalog kept both episodes while the model's list was empty, so their return shows that
    // the page read again.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->downloads.get().size() == 2; }));
    page.settle();
    // Taken after the page has settled, so a read still left over from showing it is not mistaken
    // for one caused by the signals below.
    const int reads = page.made.catalog->reads;
    // The signal is sent by hand, as the test cannot rely on the desktop to change the
    // application's focus. Going inactive must not cause a read.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    page.settle();
    EXPECT_EQ(page.made.catalog->reads, reads);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.made.catalog->reads > reads; }));
}

TEST(DownloadsPageTest, SnapshotRunsBuildEverySectionAndKeepTheModelWhenHidden)
{
    // Declared before the page, so the variable is set when the page is built and is put back
    // after the page has gone.
    Testing::ScopedEnvironmentVariable snapshot("ARCHITECTURE_SNAPSHOT_TESTING", std::string("1"));
    std::vector<MediaDownload> rows;
    // More cards than a view 900 high can show, so the last one is built only if the page does not
    // wait for it to come into view.
    for (int index = 0; index < 30; ++index) {
        rows.push_back(movie("m" + std::to_string(index), State::downloaded, "Movie " + std::to_string(index)));
    }
    PageFixture page(rows);
    EXPECT_NE(page.item("mac.downloads.row.m29"), nullptr) << "built although far below the fold";
    // A ListView creates its rows on demand, which would leave the rows below the fold out of a
    // picture of the whole page.
    EXPECT_FALSE(page.item("mac.downloads.list")->inherits("QQuickListView"));
    // An id that belongs to no group here; it serves as a mark that would turn up in the window's
    // memory if hiding the page saved the folds.
    page.model->collapsedEpisodeGroupIDs.set({"kept"});
    page.host->setProperty("visible", false);
    page.settle();
    EXPECT_TRUE(page.selection->collapsedIDs().empty()) << "nothing saved";
    EXPECT_EQ(page.model->downloads.get().size(), rows.size()) << "no invalidation";
}

// The counterpart of the snapshot run: the same number of rows in a list that builds and reuses
// cards while scrolling, followed by the refresh action.
TEST(DownloadsPageTest, TheListBuildsRowsAsTheyComeIntoViewAndRefreshesUnlessLoading)
{
    std::vector<MediaDownload> rows;
    for (int index = 0; index < 30; ++index) {
        rows.push_back(movie("a" + std::to_string(index), State::downloaded, "Movie " + std::to_string(index)));
    }
    PageFixture page(rows);
    EXPECT_TRUE(page.item("mac.downloads.list")->inherits("QQuickListView"));
    EXPECT_NE(page.item("mac.downloads.row.a0"), nullptr);
    EXPECT_EQ(page.item("mac.downloads.row.a29"), nullptr) << "not built before it comes into view";
    EXPECT_TRUE(page.shows("mac.downloads.scrollBar")) << "a long list can be scrolled";
    page.harness.grab(QStringLiteral("downloads-list"));

    // Cards scrolled out serve those scrolled in: each shows its own download, and a menu left
    // open on a card does not come back on another one. (The list keeps its current item, the
    // first, out of the pool.)
    QQuickItem* first = page.item("mac.downloads.row.a2");
    QMetaObject::invokeMethod(first, "openMenu");
    ASSERT_TRUE(QuickTest::waitFor([&] { return first->property("contextMenu").value<QObject*>()->property("visible").toBool(); }));
    QQuickItem* list = page.item("mac.downloads.list");
    // The largest scroll offset is the content's height less the visible height: 3000 of content
    // in a list 900 high would give 2100.
    list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height());
    page.settle();
    // Makes sure that the end of the list was reached, so the loop below has at least one card
    // that exists.
    ASSERT_NE(page.item("mac.downloads.row.a29"), nullptr);
    EXPECT_EQ(page.text("mac.downloads.title.a29"), QStringLiteral("Movie 29"));
    for (int index = 20; index < 30; ++index) {
        const QString id = QString::number(index);
        // Cards that are not built, or are built but hidden, are passed over; the ones on show
        // must carry their own title and have no open menu.
        if (QQuickItem* card = page.item("mac.downloads.row.a" + id); card && card->isVisible()) {
            EXPECT_EQ(page.text("mac.downloads.title.a" + id), "Movie " + id);
            EXPECT_FALSE(card->property("contextMenu").value<QObject*>()->property("visible").toBool()) << index;
        }
    }
    list->setProperty("contentY", 0.0);
    page.settle();

    QQuickItem* refresh = page.item("mac.downloads.refresh");
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->property("available").toBool());
    page.model->isLoading.set(true);
    page.settle();
    EXPECT_FALSE(refresh->property("available").toBool());
    EXPECT_FALSE(refresh->property("refreshEnabled").toBool());
    page.model->isLoading.set(false);
    // Read after loading was switched off and just before the action runs, so the increase can be
    // put down to the refresh.
    const int reads = page.made.catalog->reads;
    // Runs the action directly, without a key or button. The call has to succeed as well, which
    // shows that the item offers it by this name.
    EXPECT_TRUE(QMetaObject::invokeMethod(refresh, "perform"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.made.catalog->reads > reads; }));
}

} // namespace DownloadsPageTests
