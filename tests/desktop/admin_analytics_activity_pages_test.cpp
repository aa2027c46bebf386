// The activity feed, the activity entry and the playback history pages offscreen, over their
// screen models reading a loopback server: day sections with "Unknown date" last, the error
// breakdown, the filter menu that sends the complete new set and shows the model's, "Load more"
// by the model's next page, failures with Retry, the entry's rows and links, and the playback
// cards with their scope, summaries and buttons.

#include "admin_analytics_activity_records.h"
#include "support/quick/QuickHarness.h"

#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "desktop/admin/analytics/AdminActivityEntryScreen.h"
#include "desktop/admin/analytics/AdminActivityFeedScreen.h"
#include "desktop/admin/analytics/AdminActivityPageRules.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/analytics/AdminPlaybackHistoryScreen.h"
#include "network/coding/JSONCoder.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace AdminActivityPagesTests {

using namespace Vantrel;
using namespace AdminActivityTestRecords;
using Vantrel::Desktop::AdminActivityEntryScreen;
using Vantrel::Desktop::AdminActivityFeedScreen;
using Vantrel::Desktop::AdminPlaybackHistoryScreen;
using Vantrel::Desktop::ModelOwnership;

// BrowseHost.qml is the wrapper that LoopbackPage loads; it gets one of the page addresses below
// as `pageUrl`. The entry page is the exception: EntryPage loads it straight into the view, as it
// needs neither a server nor hiding and showing.
const QUrl activityHostURL(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));
const QUrl activityFeedURL(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminActivityPage.qml"));
const QUrl activityEntryURL(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminActivityDetailPage.qml"));
const QUrl playbackHistoryURL(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminPlaybackHistoryPage.qml"));

// Each path serves twice: LoopbackPage registers its handler under it and `reads()` counts the
// requests recorded for it, so both sides must use the same text.
constexpr const char* activityPath = "/api/admin/analytics/activity";
constexpr const char* playbacksPath = "/api/admin/analytics/playbacks";

/// A page of the server's feed: `items` (JSON objects), the page and page count, and groups.
std::string activityFeedBody(const std::vector<std::string>& items, int page, int pageCount,
                             const std::string& groups = "[]")
{
    // Items and groups are pasted in as raw JSON, so each string must already be a valid object or
    // array. The total is derived from the arguments: four items and a page count of 2 give a
    // total of 8, and an empty list with a page count of 0 gives 0.
    std::string body = R"({"items":[)";
    for (std::size_t i = 0; i < items.size(); ++i) {
        body += (i ? "," : "") + items[i];
    }
    return body + R"(],"metadata":{"page":)" + std::to_string(page) + R"(,"per":100,"total":)" +
           std::to_string(items.size() * static_cast<std::size_t>(pageCount)) + R"(,"pageCount":)" +
           std::to_string(pageCount) + R"(},"errorGroups":)" + groups + "}";
}

std::string activityItemJSON(std::uint32_t id, const std::string& type, const std::string& members)
{
    // `members` goes in unchanged after a comma, and the comma is left out when it is empty. A
    // caller that gives no `occurredAt` gets an entry without a date, which is how the "Unknown
    // date" section is reached.
    return R"({"id":")" + AccountCoding::uuidText(activityID(id)) + R"(","type":")" + type + "\"" +
           (members.empty() ? "" : "," + members) + "}";
}

/// A page over its screen model, which reads one path of a loopback server whose replies the
/// test writes (`answer`) and can hold back (`held`).
template <class Screen, class Model>
struct LoopbackPage {
    // Declared first so that the variable is set before any other member is built and put back
    // only after all of them are gone.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    AccountTesting::LoopbackAPI api;
    // Guards `held` and everything that `answer` reads. The tests take it too when they change a
    // reply status, because a request is answered while the test's own thread goes on.
    std::mutex lock;
    std::condition_variable released;
    bool held = false;
    // Called with `lock` held, so two requests are never answered at once. A reply function must
    // not call `hold()` or `release()`: the mutex is not recursive.
    std::function<Testing::ScriptedReply(const Testing::RecordedRequest&)> answer;
    std::string path;
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Model> model;
    QuickTest::QuickHarness harness;
    std::unique_ptr<Screen> screen;
    // A raw pointer, but the destructor below deletes it, since the host has to go before the
    // screen it refers to.
    QQuickItem* host = nullptr;

    // `holdFirst` has to be a constructor argument: opening the page starts a load, and a test
    // that wants to see the loading state needs the gate closed before that. The handler captures
    // `this`, so the object must stay where it was built.
    LoopbackPage(std::string servedPath, std::function<Testing::ScriptedReply(const Testing::RecordedRequest&)> reply,
                 bool holdFirst = false)
        : held(holdFirst), answer(std::move(reply)), path(std::move(servedPath))
    {
        api.server.onHandler("GET", path, [this](const Testing::RecordedRequest& request) {
            std::unique_lock guard(lock);
            // The wait gives up the lock while it sleeps, so the test can still call `release()`.
            // It is bounded: after ten seconds the reply goes out even if the gate is still
            // closed, so a forgotten release ends in a failed check and not in a hang.
            released.wait_for(guard, std::chrono::seconds(10), [&] { return !held; });
            return answer(request);
        });
    }

    // Builds from the bottom up: repository, model, screen, then the QML host. The factories let
    // each test choose the model's arguments and the screen's callbacks, while the wiring to the
    // loopback server stays the same.
    template <class MakeModel, class MakeScreen>
    void open(const QUrl& url, MakeModel makeModel, MakeScreen makeScreen)
    {
        auto repository = std::make_shared<RemoteAdminRepository>(
            api.authenticatedClient(),
            VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                               VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
            AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [] { return true; });
        // The model has to be made inside this call, because the logger and the use case are in
        // force only for `makeModel`. A model built outside it would not get the repository that
        // talks to the loopback server.
        model = Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) {
                values.setLogger(logger);
                setAdminUseCase(values, AdminUseCase(repository, logger));
            },
            makeModel);
        screen = makeScreen(model);
        harness.view().resize(900, 1400);
        // The screen is handed over as a plain QObject pointer, so QML does not keep it alive;
        // `screen` must exist for as long as the host does.
        host = harness.load(activityHostURL, {{QStringLiteral("pageUrl"), url},
                                              {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(900, 1400));
        // Set last, when the host already has its address, its screen and its size; the events run
        // right after so that the work this starts is under way when `open` returns.
        host->setProperty("ready", true);
        QuickTest::pumpEvents();
    }
    // The order matters. A held request is let go first so that no handler is left waiting, then
    // the QML items are deleted while the screen they point to still exists, and only then do the
    // screen and the model go.
    ~LoopbackPage()
    {
        release();
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        if (model) {
            model->shutdownActionRuntime();
        }
        // Work still running may own the model for a moment, so up to two seconds are given until
        // this pointer is the last one. A test that never called `open` has a null model with a
        // count of 0 and passes at once.
        QuickTest::waitFor([&] { return model.use_count() <= 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }

    void release()
    {
        {
            const std::lock_guard guard(lock);
            held = false;
        }
        // Wakes all waiters, since more than one request can be held. It is done after the lock is
        // dropped, so a woken handler does not run straight into a lock that is still taken.
        released.notify_all();
    }
    // Closes the gate for requests that reach the handler from now on; one that has already been
    // answered is not affected. Call it before the click whose loading state is to be seen.
    void hold()
    {
        const std::lock_guard guard(lock);
        held = true;
    }
    // A request counts as soon as it has arrived, even while its reply is held: the first feed
    // test sees a size of 1 before it calls `release()`.
    std::vector<Testing::RecordedRequest> reads() const { return api.server.requests("GET", path); }
    // The condition is evaluated again and again, so it must have no side effects. After it holds,
    // events run once more to let the page catch up with the model; the result returned is the one
    // from before that last run.
    bool waitFor(const std::function<bool()>& condition)
    {
        const bool reached = QuickTest::waitFor(condition, std::chrono::seconds(10));
        QuickTest::pumpEvents();
        return reached;
    }
    bool shows(const QString& name) const { return harness.isShown(name); }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    QString text(const QString& name) const
    {
        // A missing object gives an empty string, the same as an object with empty text. Check
        // with `shows` first where that difference matters.
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    /// The page stops being shown and is shown again.
    void hideAndShow()
    {
        // Events run after each change, so whatever the page queues on being hidden is finished
        // before it is shown again, and the two changes count as a real disappearance and
        // appearance.
        QObject* loader = host->findChild<QObject*>(QStringLiteral("browseLoader"));
        loader->setProperty("visible", false);
        QuickTest::pumpEvents();
        loader->setProperty("visible", true);
        QuickTest::pumpEvents();
    }
    /// Every item named `name`, in the window's item order.
    std::vector<QQuickItem*> all(const QString& name) const
    {
        std::vector<QQuickItem*> found;
        // Starts at the host and keeps only items whose `isVisible()` is true, which in Qt Quick
        // also requires visible parents. Items scrolled out of the window still count, so the
        // lists built from this cover the whole page.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* node) {
            if (node->objectName() == name && node->isVisible()) {
                found.push_back(node);
            }
            for (QQuickItem* child : node->childItems()) {
                walk(child);
            }
        };
        walk(host);
        // Child order need not be the order on screen, so the items are sorted by their vertical
        // place in the scene. That lets the tests compare whole lists from top to bottom. Items at
        // the same height have no defined order between them.
        std::ranges::sort(found, [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return found;
    }
    // An item without a `value` property adds an empty string, so the list has one element per
    // visible item and its length can be relied on.
    QStringList values(const QString& name) const
    {
        QStringList list;
        for (QQuickItem* found : all(name)) {
            list << found->property("value").toString();
        }
        return list;
    }
    QStringList texts(const QString& name) const
    {
        QStringList list;
        for (QQuickItem* found : all(name)) {
            list << found->property("text").toString();
        }
        return list;
    }
};

using FeedPage = LoopbackPage<AdminActivityFeedScreen, AdminAnalyticsActivityViewModel>;

// With a null `selected` the callback drops the opened entry, for tests that only look at the
// list. The ownership is shared because LoopbackPage keeps its own pointer to the model and shuts
// it down itself.
void openFeed(FeedPage& page, std::vector<AdminActivityItem>* selected = nullptr)
{
    page.open(
        activityFeedURL, [] { return std::make_shared<AdminAnalyticsActivityViewModel>(); },
        [selected](const std::shared_ptr<AdminAnalyticsActivityViewModel>& model) {
            return std::make_unique<AdminActivityFeedScreen>(model, ModelOwnership::shared,
                                                             [selected](const AdminActivityItem& item) {
                                                                 if (selected) {
                                                                     selected->push_back(item);
                                                                 }
                                                             });
        });
}

// Deliberately out of order: the undated error comes second, and the older day stands between two
// entries of 5 January. Shown correctly, the ids run 1, 4, 3, 2. The values test formatting as
// well: 150 percent is cut to 100 in a row, and 3723 seconds are 1 hour, 2 minutes and 3 seconds,
// so 1:02:03.
const std::vector<std::string> activityDays{
    activityItemJSON(1, "movie_progress", R"("occurredAt":"2024-01-05T10:00:00Z","movieTitle":"<b>Up</b>",)"
                                          R"("userDisplayName":"Ada","watchedPercentage":150,"runtimeMinute":96)"),
    activityItemJSON(2, "error", R"("errorGroupKey":"auth.invalid_credentials","userEmail":"bo@example.test")"),
    activityItemJSON(3, "live_tv_watch", R"("occurredAt":"2024-01-04T20:00:00Z","channelName":"News",)"
                                         R"("watchDurationSeconds":3723)"),
    activityItemJSON(4, "episode_progress", R"("occurredAt":"2024-01-05T09:00:00Z","showTitle":"Dark",)"
                                            R"("seasonNumber":2,"episodeNumber":5,"episodeTitle":"The Return")"),
};
// The first key is one the page has its own wording for, so "Bad login" must not appear. The
// second keeps the server's title with the spaces trimmed. Counts of 1 and 0 check both the
// singular and the plural text.
const std::string activityGroups =
    R"([{"key":"auth.invalid_credentials","title":"Bad login","severity":"warning","count":1},)"
    R"({"key":"disk.full","title":" Disk full ","severity":"error","count":0}])";

// Starts with the first reply held, so the loading state can be checked without a race, and then
// follows one feed through both of its pages to the opening of an entry.
TEST(AdminActivityFeedPage, DaySectionsErrorBreakdownAndLoadMoreAfterTheFirstPage)
{
    FeedPage page(activityPath, [](const Testing::RecordedRequest& request) {
        // `std::stoi` throws on text that is not a number, so this reply function relies on each
        // request carrying a page number.
        const int number = std::stoi(activityQueryValue(request, "page"));
        if (number == 1) {
            return Testing::ScriptedReply::json(activityFeedBody(activityDays, 1, 2, activityGroups));
        }
        return Testing::ScriptedReply::json(activityFeedBody(
            {activityItemJSON(5, "movie_download", R"("occurredAt":"2024-01-03T08:00:00Z")")}, 2, 2));
    }, true);
    std::vector<AdminActivityItem> selected;
    openFeed(page, &selected);
    // Waits for both the request and the loading indicator. The gate is still closed, so what is
    // checked next cannot be overtaken by the reply.
    ASSERT_TRUE(page.waitFor([&] { return page.reads().size() == 1 && page.shows("mac.admin.status.loading"); }));
    EXPECT_FALSE(page.shows("mac.admin.activity.loadMore")) << "no Load more before the first page";
    EXPECT_FALSE(page.shows("mac.admin.activity.errorBreakdown"));
    EXPECT_EQ(page.text("mac.admin.activity.filters"), QStringLiteral("All activity"));
    page.harness.grab(QStringLiteral("admin-activity-feed-loading"));
    page.release();
    // The row count and the loading flag are separate values, so both are awaited; with the rows
    // alone, the checks on "Load more" could run while the load is still finishing.
    ASSERT_TRUE(page.waitFor([&] { return page.screen->entries()->rowCount() == 4 && !*page.model->isLoading; }));

    // Newest day first, the entries of one day together, "Unknown date" last.
    EXPECT_EQ(page.texts(QStringLiteral("mac.admin.activity.day")),
              (QStringList{QString::fromStdString(AdminActivityPageRules::dayHeading(activityAt(1704412800))),
                           QString::fromStdString(AdminActivityPageRules::dayHeading(activityAt(1704326400))),
                           QStringLiteral("Unknown date")}));
    EXPECT_EQ(page.texts(QStringLiteral("mac.admin.activity.row.title")),
              (QStringList{"<b>Up</b>", "Dark", "News", "Incorrect email or password attempt"}));
    // `value(i)` gives an empty string for an index out of range, so a missing row fails the
    // comparison and does not crash. Index 2 is the News entry, which has neither a name nor an
    // email and so reads "Unknown User".
    const QStringList metadata = page.texts(QStringLiteral("mac.admin.activity.row.metadata"));
    EXPECT_EQ(metadata.value(0), QStringLiteral("Ada \u00B7 Watched 100% \u00B7 96 min"));
    EXPECT_EQ(metadata.value(2), QStringLiteral("Unknown User \u00B7 Watched for 1:02:03"));
    EXPECT_EQ(page.texts(QStringLiteral("mac.admin.activity.row.episode")).value(0),
              QStringLiteral("S2 \u00B7 E5 \u00B7 The Return"));
    // One title contains markup. As plain text its tags are shown as letters; any other format
    // could let a title from the server style the page.
    for (QQuickItem* title : page.all(QStringLiteral("mac.admin.activity.row.title"))) {
        EXPECT_EQ(title->property("textFormat").toInt(), Qt::PlainText);
    }

    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.activity.errorBreakdown")));
    EXPECT_EQ(page.texts(QStringLiteral("mac.admin.activity.errorGroup.title")),
              (QStringList{"Incorrect email or password attempt", "Disk full"}));
    EXPECT_EQ(page.texts(QStringLiteral("mac.admin.activity.errorGroup.count")),
              (QStringList{"1 captured event", "0 captured events"}));
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.chart.row.1"))) << "the counts as bars";
    page.harness.grab(QStringLiteral("admin-activity-feed-full"));

    // "Load more" asks for page 2 once; at the end it is gone.
    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.activity.loadMore")));
    QQuickItem* more = page.item(QStringLiteral("mac.admin.activity.loadMore"));
    // Both signals are sent before the event loop runs again, as in a fast double click. The model
    // has to refuse the second by its own state, because the button has had no chance to change.
    QMetaObject::invokeMethod(more, "clicked");
    QMetaObject::invokeMethod(more, "clicked");
    ASSERT_TRUE(page.waitFor([&] { return page.screen->entries()->rowCount() == 5 && !*page.model->isLoadingMore; }));
    EXPECT_EQ(std::ranges::count_if(page.reads(), [](const auto& r) { return activityQueryValue(r, "page") == "2"; }), 1);
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.activity.loadMore"))) << "no page after the last";

    // An entry opens with its values, from the keyboard too (a row takes the focus, Return presses it).
    for (QQuickItem* row : page.all(QStringLiteral("mac.admin.activity.row"))) {
        if (row->property("text").toString() == QStringLiteral("<b>Up</b>")) {
            row->forceActiveFocus(Qt::TabFocusReason);
            page.harness.pressKey(Qt::Key_Return);
        }
    }
    ASSERT_TRUE(page.waitFor([&] { return !selected.empty(); }));
    EXPECT_EQ(selected.front().id, activityID(1));
}

// The server sends the same single entry whatever it is asked, so the test rests on the queries
// and on the menu's state. The number of reads goes from 1 to 4, one for each change of the set,
// and must stay there for clicks that change nothing.
TEST(AdminActivityFeedPage, FilterRowsSendTheCompleteSetAndShowTheModelsOnceApplied)
{
    FeedPage page(activityPath, [](const Testing::RecordedRequest&) {
        return Testing::ScriptedReply::json(activityFeedBody({activityDays[0]}, 1, 1));
    });
    openFeed(page);
    ASSERT_TRUE(page.waitFor([&] { return page.screen->entries()->rowCount() == 1 && !*page.model->isLoading; }));
    // A Qt Quick Controls menu is a popup and not an item, so it is looked up as a QObject. The
    // rows inside it are items, and the pointers taken below are used again each time the menu is
    // reopened.
    QObject* menu = page.host->findChild<QObject*>(QStringLiteral("mac.admin.activity.filtersMenu.menu"));
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(page.waitFor([&] { return page.shows(QStringLiteral("mac.admin.activity.filter.errors")); }));
    QQuickItem* all = page.item(QStringLiteral("mac.admin.activity.filter.all"));
    QQuickItem* errors = page.item(QStringLiteral("mac.admin.activity.filter.errors"));
    QQuickItem* live = page.item(QStringLiteral("mac.admin.activity.filter.liveTV"));
    EXPECT_TRUE(all->property("checked").toBool()) << "All shows checked while no filter is set";
    EXPECT_FALSE(errors->property("checked").toBool());
    page.harness.grab(QStringLiteral("admin-activity-feed-filters"));

    // The click (a toggle, then the trigger, with no events between): the row keeps the old state
    // until the model has applied the new set.
    page.hold();
    QMetaObject::invokeMethod(errors, "toggle");
    QMetaObject::invokeMethod(errors, "triggered");
    EXPECT_FALSE(errors->property("checked").toBool()) << "the row waits for the model";
    ASSERT_TRUE(page.waitFor([&] { return errors->property("checked").toBool(); }));
    EXPECT_FALSE(all->property("checked").toBool());
    EXPECT_EQ(page.text("mac.admin.activity.filters"), QStringLiteral("Active filters: Errors"));
    page.release();
    ASSERT_TRUE(page.waitFor([&] { return page.reads().size() == 2 && !*page.model->isLoading; }));
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(page.waitFor([&] { return live->isVisible(); }));
    QMetaObject::invokeMethod(live, "toggle");
    QMetaObject::invokeMethod(live, "triggered");
    ASSERT_TRUE(page.waitFor([&] { return live->property("checked").toBool() && page.reads().size() == 3; }));
    // Errors was chosen first, yet Live TV is named first: the label has a fixed order and not the
    // order of the clicks. The query is compared in both orders below, since only the set matters
    // there.
    EXPECT_EQ(page.text("mac.admin.activity.filters"), QStringLiteral("Active filters: Live TV \u00B7 Errors"));
    ASSERT_TRUE(page.waitFor([&] { return !*page.model->isLoading; }));
    const std::string types = activityQueryValue(page.reads().back(), "types");
    EXPECT_TRUE(types == "live_tv,error" || types == "error,live_tv") << types;

    // "All" clears the selection; pressed again while nothing is set, it sends nothing.
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(page.waitFor([&] { return all->isVisible(); }));
    QMetaObject::invokeMethod(all, "toggle");
    QMetaObject::invokeMethod(all, "triggered");
    ASSERT_TRUE(page.waitFor([&] { return all->property("checked").toBool() && page.model->selectedFilters->empty(); }));
    ASSERT_TRUE(page.waitFor([&] { return page.reads().size() == 4 && !*page.model->isLoading; }));
    // After "All" the request must carry no list of types; "-" is what the helper reads in that
    // case.
    EXPECT_EQ(activityQueryValue(page.reads().back(), "types"), "-");
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(page.waitFor([&] { return all->isVisible(); }));
    QMetaObject::invokeMethod(all, "toggle");
    QMetaObject::invokeMethod(all, "triggered");
    // The condition is never true, so this simply runs events for 200 milliseconds. An unwanted
    // request gets time to arrive; counting at once would pass even if one were on its way.
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(all->property("checked").toBool()) << "unchecking All changes nothing";
    EXPECT_EQ(page.reads().size(), 4u);

    // Escape closes the menu; "Clear" with nothing selected asks for nothing.
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(page.waitFor([&] { return !menu->property("visible").toBool(); }));
    QMetaObject::invokeMethod(page.item(QStringLiteral("mac.admin.activity.clear")), "clicked");
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(page.reads().size(), 4u);
}

// One page goes from a failed first load to a successful one by being shown again, which separates
// "asks while it has nothing" from "keeps what it has".
TEST(AdminActivityFeedPage, AFailureShowsThePlainErrorWithoutLoadMoreAndEachAppearanceAsksToLoad)
{
    // Declared before the page so that it outlives the handler that refers to it. Once the page is
    // open it is changed only under `page.lock`, which the handler holds while reading it.
    int status = 500;
    FeedPage page(activityPath, [&status](const Testing::RecordedRequest&) {
        if (status != 200) {
            return Testing::ScriptedReply::json(R"({"error":true,"reason":"Feed <b>down</b>"})", status);
        }
        // A page count of 3 leaves pages to fetch, so "Load more" must appear after this reply;
        // its absence before can then only come from the failure.
        return Testing::ScriptedReply::json(activityFeedBody({activityDays[0]}, 1, 3));
    });
    openFeed(page);
    ASSERT_TRUE(page.waitFor([&] { return page.shows(QStringLiteral("mac.admin.status.error")) && !*page.model->isLoading; }));
    EXPECT_EQ(page.harness.find(QStringLiteral("mac.admin.status.errorText"))->property("textFormat").toInt(),
              Qt::PlainText);
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.activity.loadMore"))) << "no Load more after a failure";
    page.harness.grab(QStringLiteral("admin-activity-feed-failed"));

    // A page that comes on screen again asks the model to load; it had none, so it asks the server.
    {
        const std::lock_guard guard(page.lock);
        status = 200;
    }
    page.hideAndShow();
    ASSERT_TRUE(page.waitFor([&] { return page.reads().size() == 2 && page.screen->entries()->rowCount() == 1; }));
    ASSERT_TRUE(page.waitFor([&] { return page.shows(QStringLiteral("mac.admin.activity.loadMore")); }));
    // Loaded once: another appearance asks the model, which keeps what it has.
    page.hideAndShow();
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(page.reads().size(), 2u);

    // Retry is Refresh: it asks again.
    QMetaObject::invokeMethod(page.item(QStringLiteral("mac.admin.activity.refresh")), "clicked");
    EXPECT_TRUE(page.waitFor([&] { return page.reads().size() == 3; }));
}

// Zero pages and no items is a successful answer, so the page must show the empty state and not
// the error, with nothing more to load.
TEST(AdminActivityFeedPage, AnEmptyFeedShowsNoResultsAndTheKeyboardReachesTheControls)
{
    FeedPage page(activityPath, [](const Testing::RecordedRequest&) {
        return Testing::ScriptedReply::json(activityFeedBody({}, 1, 0));
    });
    openFeed(page);
    ASSERT_TRUE(page.waitFor([&] { return page.shows(QStringLiteral("mac.admin.status.empty")) && !*page.model->isLoading; }));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.activity.loadMore")));
    page.harness.grab(QStringLiteral("admin-activity-feed-empty"));

    // Tab reaches the menu button; Space opens the menu, Escape closes it.
    QQuickItem* button = page.item(QStringLiteral("mac.admin.activity.filtersMenu"));
    QObject* menu = page.host->findChild<QObject*>(QStringLiteral("mac.admin.activity.filtersMenu.menu"));
    // Focus is tested before each Tab, so the loop stops on the button wherever it stands among
    // the first stops. The limit of six turns a control that cannot be reached into a failed check
    // and not an endless loop.
    for (int i = 0; i < 6 && !button->hasActiveFocus(); ++i) {
        page.harness.pressKey(Qt::Key_Tab);
    }
    ASSERT_TRUE(button->hasActiveFocus());
    page.harness.pressKey(Qt::Key_Space);
    ASSERT_TRUE(page.waitFor([&] { return menu->property("visible").toBool(); }));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(page.waitFor([&] { return !menu->property("visible").toBool(); }));
    QQuickItem* clear = page.item(QStringLiteral("mac.admin.activity.clear"));
    for (int i = 0; i < 6 && !clear->hasActiveFocus(); ++i) {
        page.harness.pressKey(Qt::Key_Tab);
    }
    EXPECT_TRUE(clear->hasActiveFocus());
}

// The activity entry.

struct EntryPage {
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    // Declared before the screen, whose callback appends to it, so the list is still there for as
    // long as the screen can call it.
    std::vector<AdminNavigationRoute> routes;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminActivityEntryScreen> screen;
    QQuickItem* page = nullptr;

    explicit EntryPage(AdminActivityItem item)
    {
        // The entry is handed straight to the screen, so these tests need no server, model or
        // waiting for a load. The callback records the routes in the order in which the links are
        // pressed.
        screen = std::make_unique<AdminActivityEntryScreen>(
            std::move(item), [this](const AdminNavigationRoute& route) { routes.push_back(route); });
        harness.view().resize(900, 1000);
        page = harness.load(activityEntryURL, {{QStringLiteral("screen"), QVariant::fromValue(screen.get())}});
    }
    ~EntryPage()
    {
        // The view is emptied here because members are destroyed in reverse order: the screen
        // would go before the harness, leaving the QML page with a pointer to a screen that is
        // gone.
        harness.view().setSource(QUrl());
        QuickTest::pumpEvents();
    }
    QString value(const QString& row) const
    {
        QObject* found = harness.find(QStringLiteral("mac.admin.activityDetail.row.") + row);
        return found ? found->property("value").toString() : QStringLiteral("<none>");
    }
};

// Edge values must come through as they were sent: the empty name is not replaced by the email, a
// runtime of 0 is still shown, and 150 percent stays 150 here although a feed row cuts it to 100.
TEST(AdminActivityEntryPage, AnEpisodeLinksItsPersonAndShowWithUnclampedValues)
{
    AdminActivityItem item = activityEntry(1, AdminActivityType::episodeProgress, activityAt(1704448800));
    item.userID = activityID(7);
    item.userDisplayName = "";
    item.userEmail = "ada@example.test";
    item.showID = activityID(8);
    item.episodeID = activityID(9);
    item.showTitle = "<i>Dark</i>";
    item.runtimeMinute = 0;
    item.watchedPercentage = 150;
    EntryPage entry(std::move(item));
    ASSERT_NE(entry.page, nullptr);
    EXPECT_EQ(entry.harness.find("mac.admin.activityDetail.title")->property("text").toString(), "<i>Dark</i>");
    EXPECT_EQ(entry.harness.find("mac.admin.activityDetail.title")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(entry.value("user"), QString()) << "an empty display name is shown empty";
    EXPECT_EQ(entry.value("runtime"), QStringLiteral("0 min"));
    EXPECT_EQ(entry.value("progress"), QStringLiteral("150%"));
    EXPECT_EQ(entry.value("show"), QStringLiteral("<i>Dark</i>"));
    EXPECT_TRUE(entry.harness.isShown("mac.admin.activityDetail.link.person"));
    EXPECT_TRUE(entry.harness.isShown("mac.admin.activityDetail.link.show"));
    // No movie or error id was set, so these links must not exist at all. `isShown` would also be
    // false for a link that exists but is hidden.
    EXPECT_EQ(entry.harness.findItem("mac.admin.activityDetail.link.movie"), nullptr);
    EXPECT_EQ(entry.harness.findItem("mac.admin.activityDetail.link.error"), nullptr);
    EXPECT_FALSE(entry.harness.isShown("mac.admin.activityDetail.telemetry")) << "no telemetry without diagnostics";
    EXPECT_TRUE(entry.harness.isShown("mac.admin.activityDetail.technical"));
    entry.harness.grab("admin-activity-entry-episode");
    // Show is pressed before person, and the routes are compared in that same order, so swapped
    // targets would be noticed.
    entry.harness.click(entry.harness.findItem("mac.admin.activityDetail.link.show"));
    entry.harness.click(entry.harness.findItem("mac.admin.activityDetail.link.person"));
    EXPECT_EQ(entry.routes, (std::vector<AdminNavigationRoute>{AdminNavigationRoute::analyticsShowDetail(activityID(8)),
                                                               AdminNavigationRoute::analyticsUserDetail(activityID(7))}));
}

TEST(AdminActivityEntryPage, AnErrorShowsItsTitleMessageAndReportAndLiveTVHasNoLinks)
{
    AdminActivityItem error = activityEntry(2, AdminActivityType::error);
    error.errorGroupKey = "disk.full";
    error.errorTitle = " Disk full ";
    error.errorMessage = "No space <left>";
    error.errorID = activityID(11);
    // An empty diagnostics value is enough: the telemetry section depends on whether diagnostics
    // are present, not on what they contain.
    error.diagnostics = SessionTelemetryDiagnostics{};
    {
        // Gets a copy inside its own block, so the first page and its view are fully taken down
        // before the second entry is opened.
        EntryPage entry(error);
        ASSERT_NE(entry.page, nullptr);
        EXPECT_EQ(entry.harness.find("mac.admin.activityDetail.title")->property("text").toString(), "Disk full");
        EXPECT_TRUE(entry.harness.isShown("mac.admin.activityDetail.type"));
        EXPECT_EQ(entry.harness.find("mac.admin.activityDetail.type")->property("text").toString(), "Error");
        QObject* message = entry.harness.find("mac.admin.activityDetail.message");
        EXPECT_EQ(message->property("text").toString(), QStringLiteral("No space <left>"));
        EXPECT_TRUE(message->property("readOnly").toBool());
        EXPECT_TRUE(entry.harness.isShown("mac.admin.activityDetail.telemetry"));
        entry.harness.grab("admin-activity-entry-error");
        QQuickItem* report = entry.harness.findItem("mac.admin.activityDetail.link.error");
        ASSERT_NE(report, nullptr);
        // Tab reaches the button and Space presses it.
        for (int i = 0; i < 8 && !report->hasActiveFocus(); ++i) {
            entry.harness.pressKey(Qt::Key_Tab);
        }
        ASSERT_TRUE(report->hasActiveFocus());
        entry.harness.pressKey(Qt::Key_Space);
        // The route is awaited because a key press reaches the button through the event loop. The
        // wait also guards `front()` below, which must not be called on an empty list.
        ASSERT_TRUE(QuickTest::waitFor([&] { return !entry.routes.empty(); }));
        EXPECT_EQ(entry.routes.front(), AdminNavigationRoute::analyticsErrorDetail(activityID(11)));
    }
    AdminActivityItem live = activityEntry(3, AdminActivityType::liveTVWatch);
    live.channelID = activityID(12);
    // 330 seconds are 5 minutes and 30 seconds, so 0:05:30: the hour is written even when it is 0.
    // The channel id is set to show that it alone does not produce a link.
    live.watchDurationSeconds = 330;
    EntryPage entry(std::move(live));
    EXPECT_FALSE(entry.harness.isShown("mac.admin.activityDetail.related")) << "no link to a channel";
    EXPECT_EQ(entry.value("watchDuration"), QStringLiteral("0:05:30"));
    EXPECT_EQ(entry.value("user"), QStringLiteral("<none>"));
}

// The playback history.

using PlaybackPage = LoopbackPage<AdminPlaybackHistoryScreen, AdminPlaybackHistoryViewModel>;

// `display` is pasted in as a JSON object, and an empty string leaves `targetDisplay` out
// altogether. That differs from an object with a blank title, and the playback test uses both.
std::string playbackEventJSON(std::uint32_t id, const std::string& display)
{
    return R"({"id":")" + AccountCoding::uuidText(activityID(id)) + R"(","appSessionID":")" +
           AccountCoding::uuidText(activityID(0xC)) +
           R"(","sequence":1,"monotonicOffsetMilliseconds":0,"kind":"action","name":"player_stats_updated",)"
           R"("occurredAt":"2024-01-05T10:00:00Z","receivedAt":"2024-01-05T10:00:01Z")" +
           (display.empty() ? "" : R"(,"targetDisplay":)" + display) + "}";
}

// `latest` is always written and must be a valid event; `playing` and `members` are left out when
// empty. The attempt id is the item id plus 0x100, which keeps the two apart, while the person,
// session and run are the same for all items.
std::string playbackItemJSON(std::uint32_t id, const std::string& members, const std::string& latest,
                             const std::string& playing = {})
{
    return R"({"id":")" + AccountCoding::uuidText(activityID(id)) + R"(","playbackAttemptID":")" +
           AccountCoding::uuidText(activityID(0x100 + id)) + R"(","userID":")" + AccountCoding::uuidText(activityID(0xA)) +
           R"(","userEmail":"viewer@example.test","sessionID":")" + AccountCoding::uuidText(activityID(0xB)) +
           R"(","appSessionID":")" + AccountCoding::uuidText(activityID(0xC)) +
           R"(","firstObservedAt":"2024-01-05T10:00:00Z","lastObservedAt":"2024-01-05T10:30:00Z","sampleCount":12345,)"
           R"("hasStartReport":true,"hasEndReport":false,"latestEvent":)" +
           latest + (playing.empty() ? "" : R"(,"lastPlayingEvent":)" + playing) +
           (members.empty() ? "" : "," + members) + "}";
}

// Only the items, the page number and the page count follow the arguments. The total stays 40 even
// for an empty page, so the tests built on this steer "Load more" through the page count.
std::string playbackPageBody(const std::vector<std::string>& items, int page, int pageCount)
{
    std::string body = R"({"items":[)";
    for (std::size_t i = 0; i < items.size(); ++i) {
        body += (i ? "," : "") + items[i];
    }
    return body + R"(],"metadata":{"page":)" + std::to_string(page) + R"(,"per":20,"total":40,"pageCount":)" +
           std::to_string(pageCount) + "}}";
}

// Follows one list through loading, the first page, a failed second page and its retry. The two
// cards differ on purpose: the first has a blank title and an empty name, the second has a
// platform and a separate playing report.
TEST(AdminPlaybackHistoryPage, CardsScopeButtonsAndLoadMoreByTheModelsState)
{
    int status = 200;
    PlaybackPage page(playbacksPath, [&status](const Testing::RecordedRequest& request) {
        if (status != 200) {
            return Testing::ScriptedReply::json(R"({"error":true})", status);
        }
        const int number = std::stoi(activityQueryValue(request, "page"));
        // The ids come from the page number, 11 and 12 on page 1, 21 and 22 on page 2. No id
        // repeats, so after the second page the list must hold exactly four cards.
        return Testing::ScriptedReply::json(playbackPageBody(
            {playbackItemJSON(static_cast<std::uint32_t>(number * 10 + 1), R"("userDisplayName":"")",
                              playbackEventJSON(0xE1, R"({"title":"  "})")),
             playbackItemJSON(static_cast<std::uint32_t>(number * 10 + 2), R"("platform":"Linux")",
                              playbackEventJSON(0xE2, R"({"title":"Arrival"})"), playbackEventJSON(0xF2, ""))},
            number, 2));
    }, true);
    std::vector<AdminUserSessionTimelineEvent> events;
    std::vector<AdminNavigationRoute> routes;
    page.open(
        playbackHistoryURL,
        [] { return std::make_shared<AdminPlaybackHistoryViewModel>(activityID(0xA), activityID(0xB), std::nullopt); },
        [&](const std::shared_ptr<AdminPlaybackHistoryViewModel>& model) {
            return std::make_unique<AdminPlaybackHistoryScreen>(
                model, ModelOwnership::shared,
                [&](const AdminUserSessionTimelineEvent& event) { events.push_back(event); },
                [&](const AdminNavigationRoute& route) { routes.push_back(route); });
        });
    ASSERT_TRUE(page.waitFor([&] { return page.shows(QStringLiteral("mac.admin.status.loading")); }));
    // Refresh stays usable during a load, here and again for the second page, unlike "Load more".
    EXPECT_TRUE(page.item(QStringLiteral("mac.admin.playbacks.refresh"))->isEnabled());
    EXPECT_EQ(page.values(QStringLiteral("mac.admin.playbacks.scope.person")),
              (QStringList{"00000000-0000-0000-0000-00000000000A"}));
    EXPECT_EQ(page.values(QStringLiteral("mac.admin.playbacks.scope.session")),
              (QStringList{"00000000-0000-0000-0000-00000000000B"}));
    EXPECT_TRUE(page.values(QStringLiteral("mac.admin.playbacks.scope.run")).isEmpty());
    page.harness.grab(QStringLiteral("admin-playbacks-loading"));
    page.release();
    ASSERT_TRUE(page.waitFor([&] { return page.screen->items()->rowCount() == 2 && !*page.model->list.isLoading; }));
    EXPECT_EQ(activityQueryValue(page.reads().front(), "userID"), "00000000-0000-0000-0000-00000000000A");

    EXPECT_EQ(page.texts(QStringLiteral("mac.admin.row.title")), (QStringList{"Unknown title", "Arrival"}));
    EXPECT_EQ(page.texts(QStringLiteral("mac.admin.playbacks.facts")), (QStringList{"Linux"})) << "an empty line takes no space";
    const QStringList subtitles = page.texts(QStringLiteral("mac.admin.row.subtitle"));
    EXPECT_EQ(subtitles, (QStringList{"viewer@example.test"})) << "the empty display name is kept (and hides the line)";
    // Only the second card has a playing report besides its latest one, so only there does a
    // second button have something different to open.
    EXPECT_EQ(page.all(QStringLiteral("mac.admin.playbacks.latestReport")).size(), 1u);
    EXPECT_EQ(page.values(QStringLiteral("mac.admin.telemetry.video")), (QStringList{"Not reported", "Not reported"}))
        << "no diagnostics";
    EXPECT_EQ(page.values(QStringLiteral("mac.admin.telemetry.audio")), (QStringList{"Not reported", "Not reported"}));
    EXPECT_EQ(page.texts(QStringLiteral("mac.admin.playbacks.end")).value(0), QStringLiteral("No final report"));
    // The expected text comes from the page's own number rule, so the check does not depend on how
    // thousands are separated.
    EXPECT_EQ(page.harness.find(QStringLiteral("mac.admin.playbacks.samples"))->property("value").toString(),
              QString::fromStdString(AdminAnalyticsPageRules::count(12345)));
    page.harness.grab(QStringLiteral("admin-playbacks-full"));

    // The second card's row opens the last playing report, "Latest report" the latest one.
    page.harness.click(page.all(QStringLiteral("mac.admin.playbacks.row"))[1]);
    // Index 0 is the second card's button here, because the first card has none. The person and
    // session buttons exist on both cards and lead to the same ids, so it does not matter which is
    // pressed.
    QMetaObject::invokeMethod(page.all(QStringLiteral("mac.admin.playbacks.latestReport"))[0], "clicked");
    QMetaObject::invokeMethod(page.all(QStringLiteral("mac.admin.playbacks.person"))[0], "clicked");
    QMetaObject::invokeMethod(page.all(QStringLiteral("mac.admin.playbacks.session"))[0], "clicked");
    // Checked without waiting, so the callbacks must run within the click itself. It is an ASSERT
    // because the next two lines index into the list.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, activityID(0xF2));
    EXPECT_EQ(events[1].id, activityID(0xE2));
    EXPECT_EQ(routes, (std::vector<AdminNavigationRoute>{AdminNavigationRoute::analyticsUserDetail(activityID(0xA)),
                                                         AdminNavigationRoute::analyticsUserSessionDetail(activityID(0xB))}));

    // "Load more": disabled while a page loads, hidden while an error shows.
    QQuickItem* more = page.item(QStringLiteral("mac.admin.playbacks.loadMore"));
    ASSERT_TRUE(page.shows(QStringLiteral("mac.admin.playbacks.loadMore")));
    // The gate is closed before the status changes and before the click, so the disabled button
    // can be seen while the request waits. `hold()` has returned, and so given up the lock, before
    // the guard below takes it.
    page.hold();
    {
        const std::lock_guard guard(page.lock);
        status = 500;
    }
    QMetaObject::invokeMethod(more, "clicked");
    ASSERT_TRUE(page.waitFor([&] { return *page.model->list.isLoading; }));
    EXPECT_FALSE(more->isEnabled());
    EXPECT_TRUE(page.item(QStringLiteral("mac.admin.playbacks.refresh"))->isEnabled());
    page.release();
    ASSERT_TRUE(page.waitFor([&] { return page.shows(QStringLiteral("mac.admin.status.error")) && !*page.model->list.isLoading; }));
    // The model still knows of another page, which shows that the button is hidden because of the
    // error and not because the list has ended.
    EXPECT_TRUE(*page.model->hasMore);
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.playbacks.loadMore"))) << "hidden while the error shows";
    EXPECT_EQ(page.screen->items()->rowCount(), 2) << "loaded cards stay";
    page.harness.grab(QStringLiteral("admin-playbacks-failed"));
    {
        const std::lock_guard guard(page.lock);
        status = 200;
    }
    // Retry must ask for the page that failed and not start over: the two loaded cards stay, two
    // more join them, and the last request is for page 2.
    QMetaObject::invokeMethod(page.item(QStringLiteral("mac.admin.status.retry")), "clicked");
    ASSERT_TRUE(page.waitFor([&] { return page.screen->items()->rowCount() == 4; }));
    EXPECT_EQ(activityQueryValue(page.reads().back(), "page"), "2");
}

// No person, session or run narrows the list, so the scope shrinks to the single row "All people".
TEST(AdminPlaybackHistoryPage, EverybodysHistoryHasOneScopeRowAndAnEmptyListShowsNoResults)
{
    PlaybackPage page(playbacksPath, [](const Testing::RecordedRequest&) {
        return Testing::ScriptedReply::json(playbackPageBody({}, 1, 0));
    });
    page.open(
        playbackHistoryURL,
        [] { return std::make_shared<AdminPlaybackHistoryViewModel>(std::nullopt, std::nullopt, std::nullopt); },
        [](const std::shared_ptr<AdminPlaybackHistoryViewModel>& model) {
            // Null callbacks are enough here: the list is empty, so there is no card whose buttons
            // the test could press.
            return std::make_unique<AdminPlaybackHistoryScreen>(model, ModelOwnership::shared, nullptr, nullptr);
        });
    ASSERT_TRUE(page.waitFor([&] { return page.shows(QStringLiteral("mac.admin.status.empty")) && !*page.model->list.isLoading; }));
    EXPECT_EQ(page.values(QStringLiteral("mac.admin.playbacks.scope.all")), (QStringList{"All people"}));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.playbacks.loadMore")));
    page.harness.grab(QStringLiteral("admin-playbacks-empty"));
}

} // namespace AdminActivityPagesTests
