// The release feed and one release offscreen, over the real feed model and the admin use case
// on a scripted repository: the rows and their facts, "Load more" by the paging, the list's
// states, the release's metadata, description, links and its four acquisition states; and the
// one link opener, which hands the desktop only http, https and magnet links.

#include "support/quick/QuickHarness.h"

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "client/account_test_support.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/usecases/AdminUseCase.h"
#include "desktop/admin/library/AdminAcquisition.h"
#include "desktop/admin/library/AdminReleasesScreen.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AdminAcquisitionReleasePagesTests {

using namespace Vantrel;
using namespace std::chrono_literals;
using Vantrel::Desktop::AdminReleaseScreen;
using Vantrel::Desktop::AdminReleasesScreen;
using Vantrel::Desktop::ModelOwnership;

const QUrl releasesPageUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminReleasesPage.qml"));
const QUrl releasePageUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminReleaseDetailPage.qml"));

/// Answers feed reads with `answer(page)`, acquisitions with a queued job (or a failure while
/// `failAcquisitions`); a call waits on `gate` while `hold` is set.
class FeedRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    // Called only after the hold and the failure flag have been passed; it has to be set before a
    // read gets that far.
    std::function<RorAravItemsPage(std::int64_t)> answer;
    bool failReads = false;
    bool failAcquisitions = false;
    // Looked at when a call starts: setting it later doesn't stop a call already past that point,
    // and clearing it doesn't wake one that is waiting. `release` does both parts.
    bool hold = false;
    std::shared_ptr<Architecture::ManualClock> gate = std::make_shared<Architecture::ManualClock>();

    // Matches by the start of the recorded text, so "fetchRorAravItems" counts the reads of all
    // pages and "fetchRorAravItems 2" those of page 2. A one-digit page would also match 20 and
    // the like, which these tests don't reach.
    std::size_t count(const std::string& prefix) const
    {
        return static_cast<std::size_t>(std::ranges::count_if(calls, [&](const std::string& call) { return call.starts_with(prefix); }));
    }
    // The flag is cleared before the gate's clock moves, so a call started by the code that wakes
    // up doesn't wait again. With nothing waiting, it merely moves the clock.
    void release()
    {
        hold = false;
        gate->advance(1s);
    }

    Architecture::Task<RorAravItemsPage> fetchRorAravItems(std::int64_t page, std::int64_t per) override
    {
        // Recorded before the wait, so a test can see that a read has been sent while it is still
        // held.
        record("fetchRorAravItems " + std::to_string(page));
        if (hold) {
            co_await gate->sleep(1s);
        }
        // Checked after the wait, so the outcome of a held read is decided by the flag's value at
        // the moment of release.
        if (failReads) {
            throw Architecture::AppError::network("Feed <b>down</b>");
        }
        co_return answer(page);
    }
    // Follows the same order as the feed read: record, wait, fail or answer. The job always has id
    // 40, which a test can recognise later, and it carries the id of the item it was asked for.
    Architecture::Task<TorrentDownload> createRorAravDownload(UUID itemID) override
    {
        record("createRorAravDownload " + text(itemID));
        if (hold) {
            co_await gate->sleep(1s);
        }
        if (failAcquisitions) {
            throw Architecture::AppError::network("Tracker <i>refused</i>");
        }
        co_return TorrentDownload{.id = AdminTesting::idOf(40), .rorAravFeedItemID = itemID, .status = TorrentDownload::Status::queued};
    }
};

// Keeps an absent title apart from an empty one; the feed is expected to replace the first and
// keep the second.
RorAravItem release(unsigned char n, std::optional<std::string> title)
{
    return RorAravItem{.id = AdminTesting::idOf(n), .title = std::move(title)};
}

// Holds one feed model and shows either the feed or a single release over it. Items and jobs
// opened from a page end up in `opened` and `jobsOpened` through callbacks that capture `this`, so
// the fixture must stay where it was built.
struct FeedFixture {
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    std::shared_ptr<FeedRepository> repository = std::make_shared<FeedRepository>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<RorAravItemsViewModel> model;
    std::vector<std::string> opened;
    std::vector<TorrentDownload> jobsOpened;
    QuickTest::QuickHarness harness;
    // Kept as a QObject so that either kind of screen fits. Assigning a new one destroys the one
    // before, so a fixture calls just one of the two show methods, once.
    std::unique_ptr<QObject> screen;
    QQuickItem* page = nullptr;

    explicit FeedFixture(std::function<RorAravItemsPage(std::int64_t)> answer)
    {
        repository->answer = std::move(answer);
        // The model is created inside the scope of the overrides, so it takes the scripted
        // repository and the recording logger from there.
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        values.setLogger(logger);
                        setAdminUseCase(values, AdminUseCase(repository, logger));
                    })
                    .scope([] { return std::make_shared<RorAravItemsViewModel>(environmentLookup({})); });
        harness.view().resize(760, 1000);
    }
    ~FeedFixture()
    {
        // Lets any held call run to its end first. A call left waiting on the gate could keep the
        // model referenced, and the wait for the last reference below would run out.
        repository->release();
        // The page goes before the screen it has a bare pointer to, and the screen before the
        // model is shut down.
        harness.view().setSource(QUrl());
        QuickTest::pumpEvents();
        screen.reset();
        model->shutdownActionRuntime();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, 2s);
        QuickTest::pumpEvents();
    }
    AdminReleasesScreen& showFeed()
    {
        auto made = std::make_unique<AdminReleasesScreen>(
            model, ModelOwnership::shared, [this](const RorAravItem& item) { opened.push_back(item.title.value_or("-")); });
        // The reference is taken before ownership moves to `screen`; `made` is null after that. It
        // stays valid as long as the fixture keeps this screen.
        AdminReleasesScreen& feed = *made;
        screen = std::move(made);
        page = harness.load(releasesPageUrl, {{"screen", QVariant::fromValue(&feed)}});
        page->setSize(QSizeF(760, 1000));
        return feed;
    }
    AdminReleaseScreen& showRelease(RorAravItem item)
    {
        auto made = std::make_unique<AdminReleaseScreen>(model, ModelOwnership::shared, std::move(item),
                                                         [this](const TorrentDownload& job) { jobsOpened.push_back(job); });
        AdminReleaseScreen& shown = *made;
        screen = std::move(made);
        page = harness.load(releasePageUrl, {{"screen", QVariant::fromValue(&shown)}});
        // Taller than the window's 1000, to give the long release page room for its sections.
        page->setSize(QSizeF(760, 1400));
        return shown;
    }
    bool waitFor(const std::function<bool()>& condition) { return QuickTest::waitFor(condition, std::chrono::seconds(10)); }
    // Returns false both for an item that was never built and for one that is hidden, so tests
    // using it needn't know which way the page leaves something out.
    bool shown(const QString& name) const { return harness.findItem(name) && harness.findItem(name)->isVisible(); }
    bool enabled(const QString& name) const { return harness.find(name)->property("enabled").toBool(); }
    // Emits the button's signal directly, without the mouse. It therefore works for a button that
    // is out of view, and it would also fire on a disabled one.
    void press(const QString& name) { QMetaObject::invokeMethod(harness.find(name), "clicked"); }
};

TEST(AdminAcquisitionReleasesPage, RowsShowTheirFactsAndLoadMoreFollowsThePaging)
{
    // The four items cover the choices for a row: a title with markup, a name in place of an
    // absent title, neither of them, and an empty title. The second item's size is only spaces and
    // has to be treated as absent.
    RorAravItem first = release(1, "Heat <b>1995</b>");
    first.resolution = "1080p";
    first.size = "2.1 GB";
    first.category = "Movies";
    RorAravItem second = release(2, std::nullopt);
    second.name = "Ronin";
    second.resolution = "720p";
    second.size = "  ";
    RorAravItem third = release(3, std::nullopt);
    RorAravItem fourth = release(4, "");
    // The paging says page 1 or 2, three per page, four in total, two pages. So there is one more
    // page after the first and none after the second.
    FeedFixture f([&](std::int64_t page) {
        return page == 1 ? RorAravItemsPage{{first, second, third}, {1, 3, 4, 2}} : RorAravItemsPage{{fourth}, {2, 3, 4, 2}};
    });
    // Set before the page is shown, because the first read starts with it; otherwise the loading
    // state could be over before it is checked.
    f.repository->hold = true;
    AdminReleasesScreen& feed = f.showFeed();
    ASSERT_TRUE(f.waitFor([&] { return f.repository->count("fetchRorAravItems 1") == 1 && feed.isLoadingInitial(); }));
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.releases.loadMore"))) << "no paging known yet";
    f.harness.grab(QStringLiteral("admin-acquisition-releases-loading"));
    f.repository->release();
    ASSERT_TRUE(f.waitFor([&] { return feed.items()->rowCount() == 3; }));

    const QAbstractItemModel* rows = feed.items();
    const auto role = [&](int row, const char* name) { return rows->data(rows->index(row, 0), rows->roleNames().key(name)); };
    EXPECT_EQ(role(0, "releaseTitle").toString(), QStringLiteral("Heat <b>1995</b>"));
    // Resolution and size are joined by a dot when both are there. The second row's blank size
    // leaves "720p" without a separator, and the third row, with neither, has no badge value at
    // all.
    EXPECT_EQ(role(0, "badge").toString(), QStringLiteral("1080p \u00B7 2.1 GB"));
    EXPECT_EQ(role(0, "subtitle").toString(), QStringLiteral("Movies"));
    EXPECT_EQ(role(1, "releaseTitle").toString(), QStringLiteral("Ronin"));
    EXPECT_EQ(role(1, "badge").toString(), QStringLiteral("720p"));
    EXPECT_EQ(role(2, "releaseTitle").toString(), QStringLiteral("Untitled"));
    EXPECT_FALSE(role(2, "badge").isValid());
    EXPECT_FALSE(role(2, "subtitle").isValid());
    ASSERT_TRUE(f.waitFor([&] { return f.shown(QStringLiteral("mac.admin.releases.loadMore")); }));
    EXPECT_TRUE(f.enabled(QStringLiteral("mac.admin.releases.loadMore")));
    f.harness.grab(QStringLiteral("admin-acquisition-releases"));

    // While page 2 loads "Load more" stays, disabled, under the paging status's "Loading…".
    f.repository->hold = true;
    f.press(QStringLiteral("mac.admin.releases.loadMore"));
    ASSERT_TRUE(f.waitFor([&] { return feed.isLoadingMore(); }));
    EXPECT_TRUE(f.shown(QStringLiteral("mac.admin.releases.loadMore")));
    EXPECT_FALSE(f.enabled(QStringLiteral("mac.admin.releases.loadMore")));
    f.repository->release();
    ASSERT_TRUE(f.waitFor([&] { return feed.items()->rowCount() == 4; }));
    EXPECT_EQ(role(3, "releaseTitle").toString(), QString()) << "an empty title is kept";
    EXPECT_TRUE(f.waitFor([&] { return !f.shown(QStringLiteral("mac.admin.releases.loadMore")); })) << "page 2 of 2";
    // Exactly one read of page 2 shows that a single press didn't ask for it twice.
    EXPECT_EQ(f.repository->count("fetchRorAravItems 2"), 1u);

    // A row opens its release, by the mouse and from the keyboard.
    f.harness.click(f.harness.findItem(QStringLiteral("mac.admin.releases.row")));
    ASSERT_TRUE(f.waitFor([&] { return !f.opened.empty(); }));
    EXPECT_EQ(f.opened.front(), "Heat <b>1995</b>");
    // Keys go to the item with active focus, and there is none in a window that isn't active.
    f.harness.view().requestActivate();
    bool onRow = false;
    // How many controls come before the rows isn't fixed here, so the loop tabs on until a row has
    // the focus. The limit of 20 ends it if the rows can't be reached.
    for (int step = 0; step < 20 && !onRow; ++step) {
        f.harness.pressKey(Qt::Key_Tab);
        QQuickItem* focused = f.harness.view().activeFocusItem();
        onRow = focused && focused->objectName() == QLatin1String("mac.admin.releases.row");
    }
    ASSERT_TRUE(onRow) << "Tab reaches the rows";
    f.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(f.waitFor([&] { return f.opened.size() == 2; }));
}

TEST(AdminAcquisitionReleasesPage, AFailedFeedShowsItsErrorWithRetryAndAnEmptyOneNoResults)
{
    FeedFixture f([](std::int64_t page) { return RorAravItemsPage{{}, {page, 20, 0, 1}}; });
    // Set before the page is shown, so already the first read fails.
    f.repository->failReads = true;
    AdminReleasesScreen& feed = f.showFeed();
    ASSERT_TRUE(f.waitFor([&] { return feed.errorMessage().isValid(); }));
    QObject* status = f.harness.find(QStringLiteral("mac.admin.releases.listStatus"));
    EXPECT_TRUE(status->property("hasError").toBool());
    EXPECT_TRUE(feed.errorMessage().toString().contains(QStringLiteral("<b>down</b>")));
    f.harness.grab(QStringLiteral("admin-acquisition-releases-failed"));

    f.repository->failReads = false;
    const std::size_t readsBefore = f.repository->count("fetchRorAravItems");
    QMetaObject::invokeMethod(status, "retry");
    // All three conditions are needed. Right after the retry the error may be gone while the read
    // is still under way, and without the count the state before the retry could be mistaken for
    // the result.
    ASSERT_TRUE(f.waitFor([&] {
        return f.repository->count("fetchRorAravItems") > readsBefore && !feed.errorMessage().isValid() && !feed.isLoadingInitial();
    }));
    EXPECT_TRUE(f.waitFor([&] { return status->property("parts").toStringList().contains(QStringLiteral("empty")); }))
        << status->property("parts").toStringList().join(',').toStdString();
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.releases.loadMore")));
    f.harness.grab(QStringLiteral("admin-acquisition-releases-empty"));
}

// The item mixes present, blank and absent fields. A count of 0 and an empty raw description are
// values and are shown, while the link made of spaces is left out.
TEST(AdminAcquisitionReleasePage, ShowsThePresentFieldsInOrderAndLinksOnlyForWebAndMagnet)
{
    RorAravItem item = release(5, std::nullopt);
    item.name = "Heat.1995";
    item.size = "2.1 GB";
    item.seeders = 12345;
    item.leechers = 0;
    // One key has an empty value and must still get its row. The rows are expected as "A", "a",
    // "b", which is also the order in which the map holds its keys.
    item.descriptionFields = std::map<std::string, std::string>{{"b", "2"}, {"A", "<i>1</i>"}, {"a", ""}};
    item.link = "HTTPS://example.org/heat";
    item.enclosureURL = "ftp://example.org/heat.torrent";
    item.imdbLink = "   ";
    item.tvdbLink = "magnet:?xt=urn:btih:abc";
    item.guid = "guid-5";
    item.rawDescription = "";
    FeedFixture f([](std::int64_t page) { return RorAravItemsPage{{}, {page, 20, 0, 1}}; });
    AdminReleaseScreen& shown = f.showRelease(item);
    QuickTest::pumpEvents();

    EXPECT_EQ(shown.heading(), QStringLiteral("Heat.1995"));
    QStringList metadata;
    for (const QVariant& row : shown.metadataRows()) {
        metadata << row.toMap().value("label").toString() + "=" + row.toMap().value("value").toString();
    }
    // 12345 is shown with a thousands separator. Fields that aren't set, such as the resolution,
    // leave no row behind.
    EXPECT_EQ(metadata, (QStringList{"Size=2.1 GB", "Seeders=12,345", "Leechers=0"}));
    QStringList keys;
    for (const QVariant& row : shown.descriptionRows()) {
        keys << row.toMap().value("key").toString();
    }
    EXPECT_EQ(keys, (QStringList{"A", "a", "b"}));
    QStringList links;
    for (const QVariant& block : shown.links()) {
        const QVariantMap map = block.toMap();
        links << map.value("label").toString() + (map.value("opens").toBool() ? " opens " : " plain ") + map.value("value").toString();
    }
    // Whether a link opens depends on its scheme and not on the field it came from: the magnet
    // address under "TVDB" opens, while the ftp enclosure is plain text. The upper-case "HTTPS" is
    // accepted and displayed unchanged.
    EXPECT_EQ(links, (QStringList{"Download Link opens HTTPS://example.org/heat", "Enclosure URL plain ftp://example.org/heat.torrent",
                                  "TVDB opens magnet:?xt=urn:btih:abc"}));
    EXPECT_TRUE(f.shown(QStringLiteral("mac.admin.release.guid")));
    EXPECT_TRUE(f.shown(QStringLiteral("mac.admin.release.rawDescription"))) << "an empty raw description is present";
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.release.rawDescriptionText"))) << "closed at first";
    f.press(QStringLiteral("mac.admin.release.descriptionFields.disclosure"));
    ASSERT_TRUE(f.waitFor([&] { return f.shown(QStringLiteral("mac.admin.release.descriptionRow")); }));
    // These texts can hold content from the feed, so markup in them must be shown as characters.
    // The raw description's text is checked while still closed, since `find` doesn't ask for
    // visibility.
    for (const char* name : {"mac.admin.release.heading", "mac.admin.release.linkValue", "mac.admin.release.linkLabel",
                             "mac.admin.release.rawDescriptionText"}) {
        QObject* text = f.harness.find(QString::fromLatin1(name));
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText) << name;
    }
    f.harness.grab(QStringLiteral("admin-acquisition-release"));
}

TEST(AdminAcquisitionReleasePage, TheAcquisitionGroupFollowsTheModelsStateForTheItem)
{
    FeedFixture f([](std::int64_t page) { return RorAravItemsPage{{}, {page, 20, 0, 1}}; });
    AdminReleaseScreen& shown = f.showRelease(release(6, "Ronin"));
    ASSERT_TRUE(f.waitFor([&] { return f.shown(QStringLiteral("mac.admin.release.download")); }));

    // Download → Downloading… → the failure with Retry → Downloading… → View download.
    f.repository->hold = true;
    // Both flags are set before the press, so the call stays in progress long enough to be
    // observed and then fails on release.
    f.repository->failAcquisitions = true;
    f.press(QStringLiteral("mac.admin.release.download"));
    ASSERT_TRUE(f.waitFor([&] { return f.shown(QStringLiteral("mac.admin.release.downloading")); }));
    EXPECT_FALSE(f.shown(QStringLiteral("mac.admin.release.download")));
    f.repository->release();
    ASSERT_TRUE(f.waitFor([&] { return shown.acquisition() == QStringLiteral("failure"); }));
    EXPECT_TRUE(shown.acquisitionError().contains(QStringLiteral("<i>refused</i>")));
    QObject* failure = f.harness.find(QStringLiteral("mac.admin.release.failure"));
    EXPECT_TRUE(f.waitFor([&] { return failure->property("hasError").toBool() && f.shown(QStringLiteral("mac.admin.release.failure")); }));
    f.harness.grab(QStringLiteral("admin-acquisition-release-failed"));

    // The second attempt is held in the same way. Without that, the step through "Downloading…"
    // could pass before it is seen.
    f.repository->hold = true;
    f.repository->failAcquisitions = false;
    QMetaObject::invokeMethod(failure, "retry");
    ASSERT_TRUE(f.waitFor([&] { return f.shown(QStringLiteral("mac.admin.release.downloading")); }));
    f.repository->release();
    ASSERT_TRUE(f.waitFor([&] { return f.shown(QStringLiteral("mac.admin.release.viewDownload")); }));
    // Two calls in all: the retry sent a new request, and nothing else did.
    EXPECT_EQ(f.repository->count("createRorAravDownload"), 2u);
    f.press(QStringLiteral("mac.admin.release.viewDownload"));
    // Checked without waiting, because the press runs the page's handler and the callback before
    // it returns.
    ASSERT_EQ(f.jobsOpened.size(), 1u);
    EXPECT_EQ(f.jobsOpened.front().id, AdminTesting::idOf(40));
    EXPECT_TRUE(f.shown(QStringLiteral("mac.admin.release.viewDownload"))) << "the button stays";
}

/// Records every address the desktop is asked to open, whatever its scheme.
class LinkCatcher : public QObject {
    Q_OBJECT

public:
    QStringList opened;
    Q_SLOT void open(const QUrl& url) { opened << url.toString(); }
};

TEST(AdminAcquisitionLinks, OnlyWebAndMagnetLinksReachTheDesktopAsWritten)
{
    LinkCatcher catcher;
    // Refused schemes get a handler as well. If one of them slipped through, the catcher would
    // record it and no program on the machine would be started.
    const QStringList schemes{"http", "https", "magnet", "ftp", "file", "javascript", "data", "mailto"};
    for (const QString& scheme : schemes) {
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    }
    // Ten values for three acceptances. The last two differ from the accepted ones only in form:
    // one has a space inside the address, the other has no scheme.
    const QStringList values{"https://example.org/a?b=1", "http://example.org/", "magnet:?xt=urn:btih:abc&dn=Heat",
                             "ftp://example.org/a", "file:///etc/passwd", "javascript:alert(1)", "data:text/html,x",
                             "mailto:a@example.org", "https://example.org/a b", "example.org/no-scheme"};
    QStringList accepted;
    for (const QString& value : values) {
        if (Vantrel::Desktop::AdminAcquisition::openLink(value)) {
            accepted << value;
        }
    }
    // The handlers are registered for the whole process, so they are removed while `catcher` still
    // exists; later tests would otherwise call into a destroyed object. The checks come after this
    // loop, so they can't cut it short.
    for (const QString& scheme : schemes) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
    const QStringList expected{"https://example.org/a?b=1", "http://example.org/", "magnet:?xt=urn:btih:abc&dn=Heat"};
    // The two comparisons cover both sides: what `openLink` reported as opened and what reached
    // the desktop. Both must give the same three addresses, in order and letter for letter.
    EXPECT_EQ(accepted, expected);
    EXPECT_EQ(catcher.opened, expected);
}

} // namespace AdminAcquisitionReleasePagesTests

#include "admin_acquisition_release_pages_test.moc"
