/*
 * Tests the live-TV page as a loaded QML page driven by clicks, keys and scrolling, over a real
 * view model whose repository is a scripted switchboard, and tests the page's rules as plain
 * functions. A test's script gives the switchboard its answers before the model exists; the
 * fixture then builds the model, the screen and the page in that order. Results arrive through the
 * event loop, so a test waits for a row count, a shown item, a repository call or a logged action
 * before it compares anything. The channels `news`, `sports` and `movies` and the answers of
 * `answerEverything` are the common data, and other scripts replace single answers of it. Layout
 * and colours are checked as numbers, read from the items or from grabbed pixels.
 */
#include "support/quick/QuickHarness.h"
#include "desktop/DrawnContrast.h"
#include "desktop/MenuWalk.h"

// The live-TV model's `slots` member meets Qt's keyword macro: the adapter's header undefines
// it, and must come before the model's header.
#include "desktop/screens/LiveTVScreen.h"

#include "DetailPageHarness.h"
#include "client/livetv/livetv_screen_test_support.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/lifecycle/ActionObserverScope.h"
#include "desktop/components/MacComponents.h"
#include "desktop/screens/LiveTVPageRoute.h"
#include "desktop/screens/LiveTVPageRules.h"
#include "desktop/views/UtilityScreenStyle.h"
#include "desktop/window/FocusedWindowValues.h"
#include "shell/window/MacBrowseSelections.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExpression>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace LiveTVPageTests {

using namespace Vantrel;
using namespace Vantrel::LiveTVScreenTesting;
using Vantrel::Desktop::IdListModelBase;
using Vantrel::Desktop::LiveTVScreen;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::ViewEnvironment;
using Vantrel::MacPageRefreshTarget;
namespace Rules = Vantrel::Desktop::LiveTVPage;

// The host stands in for the window around the page. It receives the page's address and the screen
// as properties, and it is also the `ViewEnvironment` that the fixture and several tests cast it
// to.
const QUrl liveTVPageHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/DetailPageHost.qml"));

// One call of the screen's `onPlay`. `channel` is empty when the slot already shows what is to be
// played, so no switch is needed; otherwise it holds the id of the channel to switch to. The
// defaulted comparison lets a test compare a whole list of plays at once.
struct PlayedSlot {
    std::int64_t slot;
    std::string title;
    std::optional<UUID> channel;
    bool operator==(const PlayedSlot&) const = default;
};

// The two flags give three cases: no controller, so the slot is open to the user; a controller who
// is someone else; and a controller who is the user. Passing `mine` as true only makes sense
// together with `hasController`.
LiveTVSlot controlledSlot(std::int64_t number, std::optional<LiveTVChannel> current, bool hasController, bool mine)
{
    LiveTVSlot value = slot(number, std::move(current));
    value.hasController = hasController;
    value.currentUserIsController = mine;
    return value;
}

/// The live-TV page over a real model whose repository is the switchboard, the window's slot
/// selection, the model's actions and the plays it hands on. The snapshot variable is set to
/// `snapshotValue` (unset for none) and read as the window's route reads it.
struct LiveTVPageFixture {
    // Declared first, so it is built before the other members and destroyed after them. The
    // variable therefore has its value before the constructor's body reads it and keeps it while
    // the page is torn down.
    Testing::ScopedEnvironmentVariable snapshot;
    std::shared_ptr<DetailPageTesting::DetailPageActionLog> actions = std::make_shared<DetailPageTesting::DetailPageActionLog>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    // No test here moves this clock on, so work that the model puts off by it stays pending. A
    // test that types in the search field can therefore count repository calls without a delayed
    // refresh among them.
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>(HomeTesting::homeNow());
    // The repository below answers from this board, and the tests script it, hold requests on it
    // and count calls on it.
    std::shared_ptr<HomeTesting::Switchboard> board = std::make_shared<HomeTesting::Switchboard>();
    std::shared_ptr<SwitchboardLiveTV> repository = std::make_shared<SwitchboardLiveTV>(board);
    std::shared_ptr<MacLiveTVBrowseSelection> selection = std::make_shared<MacLiveTVBrowseSelection>();
    std::shared_ptr<LiveTVViewModel> model;
    // Filled by the `onPlay` callback in the order of the calls. Tests clear it between steps when
    // they want to see only the plays of the next step.
    std::vector<PlayedSlot> played;
    QuickTest::QuickHarness harness;
    std::unique_ptr<LiveTVScreen> screen;
    // A plain pointer that the destructor deletes itself, because the page has to go while the
    // screen it reads still exists.
    QQuickItem* host = nullptr;

    // The script runs before the model is built, so the first load already meets the test's
    // answers, errors and holds. A hold set after construction catches only later requests.
    explicit LiveTVPageFixture(std::function<void(HomeTesting::Switchboard&)> script, QSize size = {1000, 1600},
                               std::optional<std::string> snapshotValue = "1")
        : snapshot("ARCHITECTURE_SNAPSHOT_TESTING", std::move(snapshotValue))
    {
        script(*board);
        // The model is made inside `scope`, so its dependencies resolve to the values overridden
        // here. The three use cases share one repository, which puts their calls on the same
        // board, where `count` can find them.
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setLiveTVRepository(values, repository);
                        setLiveTVCatalogUseCase(values, LiveTVCatalogUseCase(repository, logger));
                        setLiveTVSlotsUseCase(values, LiveTVSlotsUseCase(repository, logger));
                        setLiveTVFavoritesUseCase(values, LiveTVFavoritesUseCase(repository, logger));
                        values.set<Architecture::LoggerKey>(logger);
                        values.set<Architecture::ClockKey>(clock);
                    })
                    .scope([] {
                        LiveTVViewModelSettings settings;
                        // Expected texts such as "1,234" and "9:00 PM" depend on this locale. Left
                        // to the machine's own, grouping and times could come out differently.
                        settings.locale = "en-US";
                        return std::make_shared<LiveTVViewModel>(std::move(settings));
                    });
        LiveTVScreen::Inputs inputs;
        inputs.selection = selection;
        // Read from the environment after the `snapshot` member has set the variable, so the page
        // sees the value that the test passed in.
        inputs.snapshotTesting = Desktop::MacComponents::snapshotTesting();
        // The callback keeps the fixture's address, so a fixture has to stay where it was built
        // while its screen can still play something.
        inputs.onPlay = [this](std::int64_t number, const std::string& title, std::optional<UUID> channel) {
            played.push_back({number, title, channel});
        };
        screen = std::make_unique<LiveTVScreen>(model, ModelOwnership::owned, std::move(inputs));
        // The view is resized before loading and the host is given the same size after it, so that
        // the page is created and laid out at the size the test asks for.
        harness.view().resize(size);
        host = harness.load(liveTVPageHost, {{QStringLiteral("page"), Desktop::liveTVPageURL},
                                             {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(size));
        // The observer goes in before `ready` lets the page appear. Set afterwards, the log would
        // miss `load`, with which the lifecycle tests expect the list of actions to begin.
        qobject_cast<Desktop::ActionObserverScope*>(harness.find(QStringLiteral("observerScope")))->setObserver(actions);
        // The starting number of the window's refresh sequence. Tests that want a refresh from the
        // window later set 2, and it is the change that asks for it.
        qobject_cast<ViewEnvironment*>(host)->setRefreshSequence(1);
        // The window's activation arrives before the page, so the page's first state is active.
        QuickTest::waitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
        host->setProperty("ready", true);
        // The page is created only after `ready`, so its root is awaited by name before the
        // constructor returns control to the test.
        QuickTest::waitFor([&] { return item("mac.liveTV.root") != nullptr; });
        settle();
    }
    // Takes things down from the outside in: the page first, since its bindings read the screen,
    // then the screen, then the requests still held on the board, and the model last. The events
    // pumped between the steps let deletions and resumed work run while the objects behind them
    // are still there.
    ~LiveTVPageFixture()
    {
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        // Cancelling a held request resumes the work that waited for it, and that work may ask for
        // something else which is held in turn. So the loop cancels in rounds until nothing is
        // held, with 50 rounds as the limit that keeps it from running on.
        for (int round = 0; round < 50 && board->heldCount() > 0; ++round) {
            board->cancelAllHeld();
            QuickTest::pumpEvents();
        }
        model.reset();
        QuickTest::pumpEvents();
    }

    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    // Gives an empty string both for a missing item and for an item with no text. A test that
    // expects an empty text must also check that the item is shown, as the programme sheet's test
    // does.
    QString text(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    // The condition is never true, so the wait runs the event loop for its full 40 ms. It serves
    // where there is no single state to wait for, above all before a check that something did not
    // happen.
    void settle()
    {
        QuickTest::pumpEvents();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(40));
    }
    // Counts the calls recorded under `name`. Tests take a count before an action and compare it
    // afterwards, so calls of the first load do not disturb them.
    std::size_t count(const std::string& name) const { return board->calls(name).size(); }
};

/// A time on 4 October 2024 (UTC).
LiveTVDate onDay20000(int hours, int minutes = 0)
{
    // Counts hours from the epoch: 24 * 20000 hours lead to midnight of that day, and the
    // arguments are added to it. So (21) is 21:00 and (22, 30) is 22:30, which the page writes as
    // 10:30 PM.
    return LiveTVDate(std::chrono::hours(24 * 20000 + hours) + std::chrono::minutes(minutes));
}

/// Airs the evening news now, a talk show (an empty subtitle, a category) next.
LiveTVChannel news = with(channel(1, "News 24"), [](LiveTVChannel& value) {
    // The current programme ends at 22:30, the minute at which the next one begins. Tests read the
    // two ranges as 9:00 PM - 10:30 PM and 10:30 PM - 11:30 PM.
    value.currentProgram = program("Evening News");
    value.currentProgram->startsAt = onDay20000(21);
    value.currentProgram->endsAt = onDay20000(22, 30);
    value.nextProgram = program("Late Show", "");
    value.nextProgram->categoryName = "Talk";
    value.nextProgram->startsAt = onDay20000(22, 30);
    value.nextProgram->endsAt = onDay20000(23, 30);
    // An empty reason takes no line in the row. The reason of `sports` is made of blanks instead,
    // and that one does show as a line, so the two channels cover both sides of the rule.
    value.availabilityReason = "";
});
/// An event channel: no programme, an event title with blanks around it, its dates and the
/// server's reason for its availability.
LiveTVChannel sports = with(channel(2, "Sports <b>x</b><img src=\"y\">"), [](LiveTVChannel& value) {
    // The tags in the name and in this title let tests see that server texts are not drawn as
    // markup. The blanks and the newline around the title separate two rules: the row trims them,
    // while the programme sheet shows the title as it came.
    value.eventTitle = "  Cup <i>Final</i> \n";
    value.eventStartsAt = onDay20000(20);
    value.eventEndsAt = onDay20000(22);
    value.availabilityReason = "   ";
});
// Has no programme, no event and no reason, so its row has the fewest lines of the three and its
// programme sheet falls back to a single text.
LiveTVChannel movies = channel(3, "Movies");

// A script that needs something else calls this first and then answers or holds the same name
// again, which replaces the answer given here. Slot 1 shows News and is steered by someone else,
// slot 2 is empty and free, slot 3 shows Movies and is the user's, and slot 4 has failed.
void answerEverything(HomeTesting::Switchboard& board)
{
    LiveTVChannel showing = news;
    LiveTVSlot failed = controlledSlot(4, std::nullopt, false, false);
    failed.state = LiveTVSlotState::failed;
    failed.failureReason = "The stream stopped.";
    LiveTVSlot watched = controlledSlot(1, showing, true, false);
    // Above 999, so that the card has to group the digits: the strip's test expects "1,234" here.
    watched.viewerCount = 1234;
    board.answerWith("slots", std::vector<LiveTVSlot>{watched,
                                                      controlledSlot(2, std::nullopt, false, false),
                                                      controlledSlot(3, movies, true, true), failed});
    // The second country has no code, so its row must leave the place of the flag empty.
    board.answerWith("countries", page(std::vector<LiveTVCountry>{country(11, "Argentina", 1, "ar"),
                                                                  country(12, "Nowhere", 2, std::nullopt)}));
    // Both categories have the same name and differ only in their ids, so the name alone cannot
    // identify one.
    board.answerWith("categories", std::vector<LiveTVCategory>{category(21, "News"), category(22, "News")});
    board.answerWith("channels", std::vector<LiveTVChannel>{news, sports, movies});
    board.answerWith("events", std::vector<LiveTVChannel>{});
    board.answerWith("favorites", std::vector<LiveTVFavoriteChannel>{favorite(news), favorite(sports), favorite(movies)});
    // Answers a request for one channel by comparing id texts. An id other than those of the three
    // common channels gets a 404.
    board.answer("channel", [](const std::string& id) {
        for (const LiveTVChannel& known : {news, sports, movies}) {
            if (idText(known.id) == id) {
                return HomeTesting::Switchboard::Reply(std::any(known));
            }
        }
        return HomeTesting::Switchboard::Reply(serverError(404));
    });
    // The answer is the same whatever order is asked for: sports, news, movies, which is what the
    // list becomes when sports moves up one step. Tests that need another outcome hold the call
    // and release it themselves.
    board.answerWith("reorderFavorites",
                     std::vector<LiveTVFavoriteChannel>{favorite(sports), favorite(news), favorite(movies)});
}

// The page's object names carry the id in upper case. Recorded repository calls are compared with
// `idText` as it is, so the two forms are not interchangeable in a test.
QString rowName(const LiveTVChannel& value)
{
    return QStringLiteral("mac.liveTV.channel.") + QString::fromStdString(idText(value.id)).toUpper();
}

/// The page's blocks from the top, and the rows of its browse controls.
constexpr std::array pageBlocks{
    "mac.liveTV.refresh",        "mac.liveTV.error",      "mac.liveTV.loading",        "mac.liveTV.slotArea",
    "mac.liveTV.selectSlotPrompt", "mac.liveTV.selectedSlot", "mac.liveTV.browseControls", "mac.liveTV.countryBrowserError",
    "mac.liveTV.breadcrumb",     "mac.liveTV.countries",  "mac.liveTV.buckets",        "mac.liveTV.channels",
    "mac.liveTV.browserLoading", "mac.liveTV.browserEmpty", "mac.liveTV.snapshot.bottom"};
// Like `pageBlocks`, this list must stay in the order from top to bottom, because
// `expectShownApart` measures each shown entry against the shown entry before it in the list.
constexpr std::array browseControlRows{"mac.liveTV.section", "mac.liveTV.searchRow", "mac.liveTV.filters", "mac.liveTV.slotHint"};

/// Of `names`, the blocks (or rows) that take a place on the page are `expected`, each `gap`
/// below the one above it; the top of the first, in the page's coordinates.
double expectShownApart(const LiveTVPageFixture& page, const auto& names, const std::vector<std::string>& expected, double gap)
{
    // Places are mapped into the root's coordinates, so blocks with different parents can be
    // compared. The gap runs from the bottom of the last shown block to the top of the next: a
    // block that ends at 40 and one that starts at 60 are 20 apart.
    QQuickItem* root = page.item("mac.liveTV.root");
    std::vector<std::string> shown;
    std::optional<QRectF> above;
    // Stays -1 when nothing is shown, which cannot be mistaken for the first block's expected
    // place.
    double top = -1;
    for (const char* name : names) {
        QQuickItem* block = page.item(QString::fromLatin1(name));
        // A block that is missing, hidden or of no height is passed over without touching `above`.
        // The gap is then measured across it, which is how the check shows that an absent block
        // leaves no double space behind.
        if (!block || !block->isVisible() || block->height() <= 0) {
            continue;
        }
        const QRectF place = block->mapRectToItem(root, QRectF(0, 0, block->width(), block->height()));
        if (above) {
            EXPECT_DOUBLE_EQ(place.top() - above->bottom(), gap) << shown.back() << " to " << name;
        } else {
            top = place.top();
        }
        shown.emplace_back(name);
        above = place;
    }
    // Comparing the names as well catches a block that is missing or should not be there, even
    // when the gaps between the shown ones are right.
    EXPECT_EQ(shown, expected);
    return top;
}

/// The page's blocks shown are `expected`, 20 apart, the first 24 below the page's top.
void expectBlocksApart(const LiveTVPageFixture& page, const std::vector<std::string>& expected)
{
    EXPECT_DOUBLE_EQ(expectShownApart(page, pageBlocks, expected, 20), 24) << "the first block";
}

/// The browse controls' rows shown are `expected`, 12 apart.
void expectBrowseControlRows(const LiveTVPageFixture& page, const std::vector<std::string>& expected)
{
    expectShownApart(page, browseControlRows, expected, 12);
}

TEST(LiveTVPageTest, FirstVisitLoadsSlotsThenTheCatalogAndTheStripSelectsAndWatches)
{
    LiveTVPageFixture page(answerEverything);
    // The testers watch the two list models from here on and check their indexes and signals at
    // each change. In this mode a breach is logged as a warning and does not end the test.
    QAbstractItemModelTester cards(page.screen->slotCards(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester rows(page.screen->channels(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; });
    QuickTest::waitFor([&] { return *page.selection->hasAppeared; });
    EXPECT_TRUE(*page.selection->hasAppeared);
    EXPECT_EQ(page.count("favorites"), 1u);
    // Taken after the first visit has loaded. The last check of the test compares against it, so
    // the clicks on three slots in between must not have asked for the slots again.
    const std::size_t slotLoads = page.count("slots");
    for (const char* name : {"mac.liveTV.slot.1", "mac.liveTV.slot.2", "mac.liveTV.slot.3", "mac.liveTV.slot.4"}) {
        EXPECT_TRUE(page.shows(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(page.shows("mac.liveTV.selectSlotPrompt"));
    EXPECT_FALSE(page.shows("mac.liveTV.selectedSlot"));
    EXPECT_FALSE(page.shows("mac.liveTV.slotHint"));
    EXPECT_FALSE(page.shows("mac.liveTV.noSlots"));
    // The cards: the lock opens for a slot the user may steer (nobody's, or theirs), the
    // viewers are counted as the locale groups them, the channel line falls back to its text.
    struct Card {
        const char* slot;
        const char* lock;
        const char* channel;
        const char* viewers;
    };
    // Slot 1 is steered by someone else, so its lock is closed; slot 2 is nobody's and slot 3 is
    // the user's, so theirs are open. The channel line shows the programme's title for News, the
    // channel's name for Movies, which airs no programme, and a set text for the slot without a
    // channel.
    for (const Card& card : {Card{"mac.liveTV.slot.1", "lock", "Evening News", "1,234"},
                             Card{"mac.liveTV.slot.2", "lock.open", "No channel selected yet", "1"},
                             Card{"mac.liveTV.slot.3", "lock.open", "Movies", "1"}}) {
        const QString name = QString::fromLatin1(card.slot);
        EXPECT_EQ(page.harness.find(name + ".lock")->property("name").toString(), card.lock) << card.slot;
        EXPECT_EQ(page.text(name + ".channel"), card.channel) << card.slot;
        EXPECT_EQ(page.text(name + ".viewers"), card.viewers) << card.slot;
        EXPECT_EQ(page.text(name + ".state"), "Playing") << card.slot;
    }
    EXPECT_EQ(page.text("mac.liveTV.slot.4.state"), "Failed");
    EXPECT_EQ(page.harness.find(QStringLiteral("mac.liveTV.slot.1.channel"))->property("maximumLineCount").toInt(), 2);
    // The page ends with its bottom marker, below the lists.
    QQuickItem* bottom = page.item("mac.liveTV.snapshot.bottom");
    ASSERT_NE(bottom, nullptr);
    QQuickItem* list = page.item("mac.liveTV.channels");
    EXPECT_GE(bottom->mapToScene({0, 0}).y(), list->mapToScene({0, list->height()}).y());
    EXPECT_EQ(bottom->height(), 1);
    // Server texts are plain text.
    EXPECT_EQ(page.text(rowName(sports) + ".title"), QString::fromStdString(sports.displayName));
    // The text property returns the raw string whether or not it is drawn as markup, so comparing
    // texts is not enough. The format decides whether the tags in the name appear as characters.
    EXPECT_EQ(page.harness.find(rowName(sports) + ".title")->property("textFormat").toInt(), Qt::PlainText);
    // No slot: nothing plays.
    EXPECT_FALSE(page.item(rowName(news) + ".play")->isEnabled());
    page.harness.grab(QStringLiteral("livetv-full-no-selection"));

    // Slot 1 is controlled by someone else and shows News: News may play, the others not.
    page.harness.click(page.item("mac.liveTV.slot.1"));
    page.settle();
    EXPECT_EQ(*page.selection->selectedSlotNumber, std::optional<std::int64_t>(1));
    EXPECT_FALSE(page.shows("mac.liveTV.selectSlotPrompt"));
    EXPECT_TRUE(page.shows("mac.liveTV.selectedSlot.controlNotice"));
    EXPECT_EQ(page.text("mac.liveTV.selectedSlot.title"), "Evening News");
    // The space before PM is U+202F, a narrow no-break space. A plain space in the expected text
    // would not compare equal, although it looks much the same.
    EXPECT_EQ(page.text("mac.liveTV.selectedSlot.range"), QString::fromUtf8("9:00\u202FPM - 10:30\u202FPM"));
    EXPECT_EQ(page.text("mac.liveTV.slotHint.text"), "Channels will open in Slot 1");
    EXPECT_TRUE(page.item("mac.liveTV.slot.1")->property("isSelected").toBool());
    EXPECT_TRUE(page.item(rowName(news) + ".play")->isEnabled());
    EXPECT_FALSE(page.item(rowName(movies) + ".play")->isEnabled());
    page.harness.grab(QStringLiteral("livetv-full-slot-selected"));
    page.harness.click(page.item("mac.liveTV.watchSelectedSlot"));
    page.harness.click(page.item(rowName(news) + ".play"));
    // Watch and the row's Play lead to the same call. Slot 1 already shows News, so neither names
    // a channel to switch to.
    EXPECT_EQ(page.played, (std::vector<PlayedSlot>{{1, "News 24", std::nullopt}, {1, "News 24", std::nullopt}}));

    // Slot 2: nobody controls it, so any channel plays and switches to itself.
    page.played.clear();
    page.harness.click(page.item("mac.liveTV.slot.2"));
    page.settle();
    EXPECT_FALSE(page.shows("mac.liveTV.watchSelectedSlot")) << "no channel, no Watch";
    page.harness.click(page.item(rowName(movies) + ".play"));
    // Slot 2 shows nothing, so the play carries the id of Movies and the slot has to switch to it
    // first.
    EXPECT_EQ(page.played, (std::vector<PlayedSlot>{{2, "Movies", movies.id}}));

    // Slot 4 failed: its reason in red.
    page.harness.click(page.item("mac.liveTV.slot.4"));
    page.settle();
    EXPECT_EQ(page.text("mac.liveTV.selectedSlot.failure"), "The stream stopped.");
    EXPECT_EQ(page.count("slots"), slotLoads) << "selecting a slot sends the model nothing";
}

TEST(LiveTVPageTest, LoadingAndErrorStatesStandAboveTheStrip)
{
    {
        // The request for the slots gets no answer during this block, which keeps the page in its
        // loading state. The fixture's destructor cancels the held request at the end of the
        // block, before the next fixture is built.
        LiveTVPageFixture page([](HomeTesting::Switchboard& board) {
            answerEverything(board);
            board.hold("slots");
        });
        EXPECT_TRUE(page.shows("mac.liveTV.loading"));
        EXPECT_FALSE(page.shows("mac.liveTV.noSlots"));
        EXPECT_FALSE(page.shows("mac.liveTV.selectSlotPrompt"));
        EXPECT_FALSE(page.item("mac.liveTV.refresh")->property("refreshEnabled").toBool());
        page.harness.grab(QStringLiteral("livetv-loading"));
    }
    {
        LiveTVPageFixture page([](HomeTesting::Switchboard& board) {
            answerEverything(board);
            // Only the channels fail. The slots have their normal answer, so the strip must stay
            // on the page together with the error.
            board.answerWithError("channels", serverError());
        });
        QuickTest::waitFor([&] { return page.shows("mac.liveTV.retry"); });
        EXPECT_TRUE(page.shows("mac.liveTV.error"));
        EXPECT_TRUE(page.shows("mac.liveTV.slot.1")) << "the error stands above the strip, which stays";
        EXPECT_LT(page.item("mac.liveTV.retry")->mapToScene({0, 0}).y(), page.item("mac.liveTV.slot.1")->mapToScene({0, 0}).y());
        page.harness.grab(QStringLiteral("livetv-error"));
        // Return presses the focused Retry.
        const std::size_t before = page.count("channels");
        page.item("mac.liveTV.retry")->forceActiveFocus(Qt::TabFocusReason);
        page.harness.pressKey(Qt::Key_Return);
        QuickTest::waitFor([&] { return page.count("channels") > before; });
        EXPECT_GT(page.count("channels"), before);
    }
}

TEST(LiveTVPageTest, TheTextsOfThePageInEachStateAndItsBottomMarkerLast)
{
    // The page's own texts by state: "" for every state. A row a text: the item, the property
    // read, the text.
    struct PageText {
        const char* state;
        const char* name;
        const char* property;
        const char* text;
    };
    const std::vector<PageText> table{
        {"", "mac.liveTV.root", "title", "Live TV"},
        {"", "mac.liveTV.section", "label", "Live TV"},
        {"", "mac.liveTV.refresh", "title", "Refresh"},
        {"loading", "mac.liveTV.loading.text", "text", "Loading live TV"},
        {"error", "mac.liveTV.retry", "text", "Retry"},
        {"empty", "mac.liveTV.noSlots", "text", "No live TV slots are available right now."},
        {"empty", "mac.liveTV.browserEmpty", "text", "No live TV channels match the current filters."},
    };
    struct State {
        const char* name;
        std::function<void(HomeTesting::Switchboard&)> script;
        std::function<bool(LiveTVPageFixture&)> reached;
        std::vector<std::string> blocks; // those shown, 20 apart; a block with nothing to show takes no place
    };
    // Each state lists the blocks that take a place, in order. While the slots load, the browse
    // controls already stand but the strip and its prompt do not. With no slots at all, the slot
    // area stays to hold its text and the prompt goes, since there is nothing to choose.
    const std::vector<State> states{
        {"loading",
         [](HomeTesting::Switchboard& board) {
             answerEverything(board);
             board.hold("slots");
         },
         [](LiveTVPageFixture& page) { return page.board->heldCount("slots") == 1; },
         {"mac.liveTV.refresh", "mac.liveTV.loading", "mac.liveTV.browseControls", "mac.liveTV.snapshot.bottom"}},
        {"error",
         [](HomeTesting::Switchboard& board) {
             answerEverything(board);
             board.answerWithError("channels", serverError());
         },
         [](LiveTVPageFixture& page) { return page.shows("mac.liveTV.retry"); },
         {"mac.liveTV.refresh", "mac.liveTV.error", "mac.liveTV.slotArea", "mac.liveTV.selectSlotPrompt",
          "mac.liveTV.browseControls", "mac.liveTV.channels", "mac.liveTV.snapshot.bottom"}},
        {"empty",
         [](HomeTesting::Switchboard& board) {
             answerEverything(board);
             board.answerWith("slots", std::vector<LiveTVSlot>{});
             board.answerWith("channels", std::vector<LiveTVChannel>{});
             board.answerWith("favorites", std::vector<LiveTVFavoriteChannel>{});
         },
         [](LiveTVPageFixture& page) { return *page.selection->hasAppeared && page.shows("mac.liveTV.browserEmpty"); },
         {"mac.liveTV.refresh", "mac.liveTV.slotArea", "mac.liveTV.browseControls", "mac.liveTV.browserEmpty",
          "mac.liveTV.snapshot.bottom"}},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        LiveTVPageFixture page(state.script);
        // The texts are compared only once the state is reached. Otherwise a row could be checked
        // against the state that the page passes through on the way.
        ASSERT_TRUE(QuickTest::waitFor([&] { return state.reached(page); }));
        page.settle();
        for (const PageText& row : table) {
            // A row with an empty state is checked in each of the three runs; the others only in
            // the run of their own state.
            if (*row.state && std::string_view(row.state) != state.name) {
                continue;
            }
            QObject* shown = page.harness.find(QString::fromLatin1(row.name));
            ASSERT_NE(shown, nullptr) << row.name;
            // Visibility is asked only of the rows that belong to one state. For the rows that
            // hold in each state, the item has to exist and carry the text, whether or not it
            // counts as shown.
            EXPECT_TRUE(*row.state == 0 || page.shows(QString::fromLatin1(row.name))) << row.name;
            EXPECT_EQ(shown->property(row.property).toString(), QString::fromUtf8(row.text)) << row.name;
        }
        expectBlocksApart(page, state.blocks);
        // The bottom marker: 1 high, below every other block of the page's column.
        QQuickItem* bottom = page.item("mac.liveTV.snapshot.bottom");
        ASSERT_NE(bottom, nullptr);
        EXPECT_TRUE(bottom->isVisible());
        EXPECT_EQ(bottom->height(), 1);
        const double top = bottom->mapToScene({0, 0}).y();
        // Walks the marker's siblings and not the list of known blocks, so a block that is missing
        // from `pageBlocks` is also caught when it reaches below the marker.
        for (QQuickItem* block : bottom->parentItem()->childItems()) {
            if (block != bottom && block->isVisible() && block->height() > 0) {
                EXPECT_LE(block->mapToScene({0, block->height()}).y(), top) << block->objectName().toStdString();
            }
        }
    }
}

TEST(LiveTVPageTest, SearchFieldKeepsWhatWasTypedAndTheFavouritesMoveOneStep)
{
    LiveTVPageFixture page(answerEverything);
    QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; });
    // Favourites: the first moves only down, the last only up.
    EXPECT_FALSE(page.shows(rowName(news) + ".moveUp"));
    EXPECT_TRUE(page.shows(rowName(news) + ".moveDown"));
    EXPECT_TRUE(page.shows(rowName(sports) + ".moveUp"));
    EXPECT_FALSE(page.shows(rowName(movies) + ".moveDown"));
    page.harness.click(page.item(rowName(sports) + ".moveUp"));
    QuickTest::waitFor([&] { return page.count("reorderFavorites") == 1; });
    // The call carries the whole new order and not the single move. From news, sports, movies,
    // moving sports up one step gives sports, news, movies.
    EXPECT_EQ(page.board->calls("reorderFavorites"),
              (std::vector<std::string>{"reorderFavorites " + idText(sports.id) + "," + idText(news.id) + "," + idText(movies.id)}));

    QQuickItem* field = page.item("mac.liveTV.search");
    field->forceActiveFocus();
    // Sends the letters straight to the window one after another, with no wait for the model
    // between them. The key code is counted from Key_A, so 'n' becomes Key_A + 13; this holds for
    // lower-case letters a to z only. The text has to be given as well, since it is what the field
    // inserts.
    for (const char character : std::string("news")) {
        const QString text(QChar::fromLatin1(character));
        const int key = Qt::Key_A + (character - 'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&page.harness.view(), &press);
        QCoreApplication::sendEvent(&page.harness.view(), &release);
    }
    // Checked before the events settle: the field shows the typed text at once and does not wait
    // for the model to accept it. The same check after `settle` shows that the model's own value
    // coming back leaves text and cursor alone.
    EXPECT_EQ(field->property("text").toString(), "news");
    page.settle();
    EXPECT_EQ(page.model->filter->query, "news");
    EXPECT_EQ(field->property("text").toString(), "news");
    EXPECT_EQ(field->property("cursorPosition").toInt(), 4);
    EXPECT_TRUE(page.shows("mac.liveTV.clearSearch"));
    page.harness.pressKey(Qt::Key_Return);
    page.settle();
    EXPECT_EQ(page.model->filter->query, "news") << "Return submits nothing";
    page.item("mac.liveTV.clearSearch")->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_Return);
    // The button acts through the model, so the test waits for the filter to become empty before
    // it reads the field.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->filter->query.empty(); }));
    EXPECT_EQ(page.model->filter->query, "");
    EXPECT_EQ(field->property("text").toString(), "");
}

TEST(LiveTVPageTest, CountryBrowserLevelsShowFlagsCountsAndTheirEmptyTexts)
{
    LiveTVPageFixture page([](HomeTesting::Switchboard& board) {
        answerEverything(board);
        // One bucket with 1234 channels, so that its row has to show the number grouped as
        // "1,234". The channels of that category are answered as an empty page, which leads to the
        // empty text at the last level.
        board.answerWith("countryCategories",
                         bucketPage(std::vector<LiveTVCountryCategoryBucket>{bucket("news", "News", std::nullopt, 1234)}));
        board.answerWith("countryCategoryChannels", channelPage(std::vector<LiveTVChannel>{}));
    });
    QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; });
    page.screen->selectSection(QStringLiteral("countries"));
    // The level and the rows are awaited together, since the level can change before the list has
    // its countries.
    QuickTest::waitFor([&] { return page.screen->browserLevel() == "countries" && page.screen->countries()->rowCount() == 2; });
    const QString argentina = QStringLiteral("mac.liveTV.country.") + QString::fromStdString(idText(uuidNumber(11))).toUpper();
    QuickTest::waitFor([&] { return page.item(argentina) != nullptr; });
    page.harness.grab(QStringLiteral("livetv-countries"));
    ASSERT_NE(page.item(argentina), nullptr);
    // The two characters are the regional indicators for A (U+1F1E6) and R (U+1F1F7), made from
    // the country code "ar".
    EXPECT_EQ(page.item(argentina)->property("leading").toString(), QString::fromUtf8("\U0001F1E6\U0001F1F7"));
    // The flag draws in colour: without a colour emoji font the pair is two empty boxes, grey
    // on the row's white like its text.
    const QImage frame = page.harness.view().grabWindow();
    const QPoint corner = page.item(argentina)->mapToScene(QPointF(0, 0)).toPoint();
    // Counts pixels in the first 48 columns of the row, where the flag stands. Black, white and
    // the greys between them have almost no saturation, so a pixel above 80 of 255 must come from
    // a coloured glyph. More than 20 are asked for, so a few stray pixels do not pass as a flag.
    int coloured = 0;
    for (int y = 0; y < int(page.item(argentina)->height()); ++y) {
        for (int x = 0; x < 48; ++x) {
            coloured += frame.pixelColor(corner + QPoint(x, y)).hsvSaturation() > 80 ? 1 : 0;
        }
    }
    EXPECT_GT(coloured, 20) << "no colour where the flag is drawn: is fonts-noto-color-emoji installed (scripts/bootstrap)?";
    const QString nowhere = QStringLiteral("mac.liveTV.country.") + QString::fromStdString(idText(uuidNumber(12))).toUpper();
    ASSERT_NE(page.item(nowhere), nullptr);
    // Without a country code the row still exists, with nothing in the place of the flag.
    EXPECT_EQ(page.item(nowhere)->property("leading").toString(), "");
    EXPECT_EQ(page.item(argentina + ".chevron")->property("color").value<QColor>(),
              page.item(argentina + ".name")->property("color").value<QColor>());
    EXPECT_DOUBLE_EQ(page.item(argentina + ".chevron")->opacity(), 1);
    EXPECT_FALSE(page.shows("mac.liveTV.browserEmpty"));

    page.harness.click(page.item(argentina));
    QuickTest::waitFor([&] { return page.screen->browserLevel() == "categories" && page.screen->buckets()->rowCount() == 1; });
    QuickTest::waitFor([&] { return page.item("mac.liveTV.bucket.news") != nullptr; });
    ASSERT_NE(page.item("mac.liveTV.bucket.news"), nullptr);
    EXPECT_EQ(page.item("mac.liveTV.bucket.news")->property("trailing").toString(), "1,234");
    EXPECT_EQ(page.text("mac.liveTV.breadcrumb.country"), "Argentina");
    page.settle();
    page.harness.grab(QStringLiteral("livetv-categories"));
    // The rows' parts in their text's colour; the breadcrumb's two buttons of the default style,
    // at the default spacing, its chevrons in the colour of the page's secondary texts.
    const auto colour = [&](const QString& name) { return page.item(name)->property("color").value<QColor>(); };
    const auto opacity = [&](const QString& name) { return page.item(name)->opacity(); };
    struct Part {
        QString name;
        QString like; // the part whose colour and opacity it has
    };
    const QString bucketRow = QStringLiteral("mac.liveTV.bucket.news");
    const QString secondary = QStringLiteral("mac.liveTV.browserEmpty");
    const std::vector<Part> parts{
        {bucketRow + ".trailing", bucketRow + ".name"},
        {bucketRow + ".chevron", bucketRow + ".name"},
        {QStringLiteral("mac.liveTV.breadcrumb.countryChevron"), secondary},
    };
    // The empty text is not shown at this level, but its item exists and serves as the sample of
    // the secondary style. Its colour and opacity are checked first, because the chevrons are then
    // compared with it.
    ASSERT_NE(page.item(secondary), nullptr);
    EXPECT_EQ(colour(secondary), Desktop::UtilityScreenStyle::secondaryText()) << "the page's secondary texts";
    EXPECT_DOUBLE_EQ(opacity(secondary), 1) << "opaque: the secondary style is a colour of its own";
    EXPECT_DOUBLE_EQ(opacity(bucketRow + ".name"), 1);
    for (const Part& part : parts) {
        ASSERT_NE(page.item(part.name), nullptr) << part.name.toStdString();
        EXPECT_EQ(colour(part.name), colour(part.like)) << part.name.toStdString();
        // Opacity is compared as well as colour, because a part could have the right colour and
        // still look fainter than the text beside it.
        EXPECT_DOUBLE_EQ(opacity(part.name), opacity(part.like)) << part.name.toStdString();
    }
    const auto place = [&](const char* name) {
        QQuickItem* item = page.item(QString::fromLatin1(name));
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    // The panel of the page's other default buttons (Clear, shown while searching).
    const auto panel = [&](const char* name) { return page.item(QString::fromLatin1(name))->property("background").value<QQuickItem*>(); };
    // Clear is hidden while nothing is searched for, yet its panel can be read and gives the
    // colour that the breadcrumb's buttons must share.
    ASSERT_NE(panel("mac.liveTV.clearSearch"), nullptr);
    for (const char* name : {"mac.liveTV.breadcrumb.countries", "mac.liveTV.breadcrumb.country"}) {
        EXPECT_FALSE(page.item(QString::fromLatin1(name))->property("flat").toBool()) << name;
        ASSERT_NE(panel(name), nullptr) << name;
        EXPECT_TRUE(panel(name)->isVisible()) << name << ": a bordered button draws its panel";
        EXPECT_EQ(panel(name)->property("color").value<QColor>(), panel("mac.liveTV.clearSearch")->property("color").value<QColor>())
            << name;
    }
    // Measured from the right edge of one part to the left edge of the next, on both sides of the
    // chevron, so a chevron that leans to one side fails.
    EXPECT_DOUBLE_EQ(place("mac.liveTV.breadcrumb.countryChevron").left() - place("mac.liveTV.breadcrumb.countries").right(), 8);
    EXPECT_DOUBLE_EQ(place("mac.liveTV.breadcrumb.country").left() - place("mac.liveTV.breadcrumb.countryChevron").right(), 8);
    // One level below the countries, the breadcrumb and the buckets stand where the countries
    // were. The country list must give up its place, or the gap check would find an extra block.
    expectBlocksApart(page, {"mac.liveTV.refresh", "mac.liveTV.slotArea", "mac.liveTV.selectSlotPrompt",
                             "mac.liveTV.browseControls", "mac.liveTV.breadcrumb", "mac.liveTV.buckets",
                             "mac.liveTV.snapshot.bottom"});

    page.harness.click(page.item("mac.liveTV.bucket.news"));
    // The level changes as soon as the category is chosen, while its channels are still being
    // asked for. Waiting for the loading flag too keeps the test from reading the page before it
    // knows that the list is empty.
    QuickTest::waitFor([&] { return page.screen->browserLevel() == "channels" && !page.screen->isLoadingCountryCategoryChannels(); });
    page.settle();
    EXPECT_EQ(page.text("mac.liveTV.browserEmpty"), "No live TV channels are available for this category right now.");
    EXPECT_EQ(page.text("mac.liveTV.breadcrumb.category"), "News");
    EXPECT_EQ(colour("mac.liveTV.breadcrumb.categoryChevron"), colour(secondary));
    EXPECT_DOUBLE_EQ(opacity("mac.liveTV.breadcrumb.categoryChevron"), opacity(secondary));
    EXPECT_DOUBLE_EQ(place("mac.liveTV.breadcrumb.categoryChevron").left() - place("mac.liveTV.breadcrumb.country").right(), 8);
    EXPECT_DOUBLE_EQ(place("mac.liveTV.breadcrumb.category").left() - place("mac.liveTV.breadcrumb.categoryChevron").right(), 8);
    page.harness.grab(QStringLiteral("livetv-category-channels-empty"));
    // Return on the breadcrumb's buttons goes back a level each.
    page.item("mac.liveTV.breadcrumb.country")->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->browserLevel() == "categories"; }));
    page.item("mac.liveTV.breadcrumb.countries")->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_Return);
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.screen->browserLevel() == "countries"; }));
}

TEST(LiveTVPageTest, CountryNamesInTheFilterAndTheBreadcrumbArePlainText)
{
    const std::string marked = "Argentina <b>AR</b>";
    LiveTVPageFixture page([&](HomeTesting::Switchboard& board) {
        answerEverything(board);
        // The function is named in full because the fixture being declared is also called `page`
        // and hides it inside this lambda.
        board.answerWith("countries", LiveTVScreenTesting::page(std::vector<LiveTVCountry>{country(11, marked, 1, "ar")}));
        board.answerWith("countryCategories",
                         bucketPage(std::vector<LiveTVCountryCategoryBucket>{bucket("news", "News", std::nullopt, 3)}));
    });
    // The filter has one option more than there are countries. The single country is therefore
    // entry 1, the second one, and not entry 0.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->countryOptions().size() == 2; }));
    const auto expectPlain = [&](QObject* control, const char* what) {
        ASSERT_NE(control, nullptr) << what;
        // A control's text is drawn by its content item, so the text and its format are read there
        // and not from the control.
        auto* shown = control->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(shown, nullptr) << what;
        EXPECT_EQ(shown->property("text").toString(), QString::fromStdString(marked)) << what;
        // The style's own label has no text format and shows markup as rich text.
        const QVariant format = shown->property("textFormat");
        // A content item without a `textFormat` property gives an invalid variant. That fails here
        // with the name of its class, since reading it as a number would only give 0.
        ASSERT_TRUE(format.isValid()) << what << ": " << shown->metaObject()->className();
        EXPECT_EQ(format.toInt(), Qt::PlainText) << what;
    };
    QObject* popup = page.harness.find("mac.liveTV.countryFilter.box")->property("popup").value<QObject*>();
    QMetaObject::invokeMethod(popup, "open");
    ASSERT_TRUE(QuickTest::waitFor([&] { return popup->property("opened").toBool(); }));
    // The entries are built with the popup, so the one with the country is looked for only after
    // the popup has opened.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.find("mac.liveTV.countryFilter.entry.1") != nullptr; }));
    expectPlain(page.harness.find("mac.liveTV.countryFilter.entry.1"), "filter entry");
    QMetaObject::invokeMethod(popup, "close");
    // The popup is closed and gone before the section changes, so it cannot cover the breadcrumb
    // in the picture.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !popup->property("visible").toBool(); }));

    page.screen->selectSection(QStringLiteral("countries"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->countries()->rowCount() == 1; }));
    // Called on the screen and not clicked, since this test is about the text that the breadcrumb
    // gets and not about the row that leads there.
    page.screen->selectCountry(QString::fromStdString(idText(uuidNumber(11))));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.liveTV.breadcrumb.country"); }));
    expectPlain(page.harness.find("mac.liveTV.breadcrumb.country"), "breadcrumb");
    page.harness.grab(QStringLiteral("livetv-breadcrumb-plain"));
}

TEST(LiveTVPageTest, ProgramSheetShowsNowNextAndTheEventsDatesAndClosesWithEscape)
{
    LiveTVPageFixture page(answerEverything);
    QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; });
    // A popup is `opened` once its opening has finished, and stops being `visible` once its
    // closing has. Waiting for these two ends keeps the checks out of the transitions.
    const auto sheetOpen = [&] { return page.harness.find("mac.liveTV.program.root")->property("opened").toBool(); };
    const auto sheetClosed = [&] { return !page.harness.find("mac.liveTV.program.root")->property("visible").toBool(); };
    QQuickItem* info = page.item(rowName(news) + ".program");
    ASSERT_NE(info, nullptr);
    info->forceActiveFocus();
    page.harness.click(info);
    ASSERT_TRUE(QuickTest::waitFor(sheetOpen));
    page.settle();
    EXPECT_EQ(page.text("mac.liveTV.program.channel"), "News 24");
    // What is shown, by name: its text, or absent for a line the sheet leaves out.
    using Lines = std::vector<std::pair<const char*, std::optional<QString>>>;
    // Each entry asks two things: a missing value means that the line must not be shown, and a
    // value means that it is shown with that text as plain text. An empty string is therefore not
    // the same as no value; the next programme's subtitle must be shown and empty.
    const auto expectLines = [&](const Lines& lines) {
        for (const auto& [name, text] : lines) {
            const QString full = QString::fromLatin1(name);
            EXPECT_EQ(page.shows(full), text.has_value()) << name;
            if (text) {
                EXPECT_EQ(page.text(full), *text) << name;
                EXPECT_EQ(page.harness.find(full)->property("textFormat").toInt(), Qt::PlainText) << name;
            }
        }
    };
    expectLines({{"mac.liveTV.program.done", "Done"},
                 {"mac.liveTV.program.now.heading", "Now"},
                 {"mac.liveTV.program.now.title", "Evening News"},
                 {"mac.liveTV.program.now.range", QString::fromUtf8("9:00\u202FPM - 10:30\u202FPM")},
                 {"mac.liveTV.program.now.subtitle", std::nullopt},
                 {"mac.liveTV.program.now.summary", std::nullopt},
                 {"mac.liveTV.program.now.category", std::nullopt},
                 {"mac.liveTV.program.none", std::nullopt},
                 {"mac.liveTV.program.next.heading", "Next"},
                 {"mac.liveTV.program.next.title", "Late Show"},
                 {"mac.liveTV.program.next.range", QString::fromUtf8("10:30\u202FPM - 11:30\u202FPM")},
                 // An empty subtitle still takes its row.
                 {"mac.liveTV.program.next.subtitle", ""},
                 {"mac.liveTV.program.next.category", "Talk"},
                 {"mac.liveTV.program.starts", std::nullopt},
                 {"mac.liveTV.program.ends", std::nullopt}});
    // In the light scheme the headings are the accent blue.
    EXPECT_EQ(page.harness.find("mac.liveTV.program.now.heading")->property("color").value<QColor>(),
              QColor(0x19, 0x3D, 0x8F));
    QQuickItem* sheetBottom = page.item("mac.liveTV.program.snapshot.bottom");
    ASSERT_NE(sheetBottom, nullptr);
    QQuickItem* next = page.item("mac.liveTV.program.next");
    // The sheet has a marker of its own at its end. It must stand below the next programme, the
    // last part with contents here.
    EXPECT_GE(sheetBottom->mapToScene({0, 0}).y(), next->mapToScene({0, next->height()}).y());
    QObject* sheet = page.harness.find("mac.liveTV.program.root");
    EXPECT_DOUBLE_EQ(sheet->property("width").toDouble(), 600);
    EXPECT_DOUBLE_EQ(sheet->property("height").toDouble(), 520);
    page.harness.grab(QStringLiteral("livetv-program-sheet"));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor(sheetClosed));

    // An event channel without a programme: its title as the server gives it, and its dates.
    page.harness.click(page.item(rowName(sports) + ".program"));
    ASSERT_TRUE(QuickTest::waitFor(sheetOpen));
    page.settle();
    // Unlike the row, which trims the event's title, the sheet shows it with its blanks and
    // newline. With no programme there is neither a now nor a next part, and the two dates take
    // their place.
    expectLines({{"mac.liveTV.program.now", std::nullopt},
                 {"mac.liveTV.program.none", QString::fromStdString(*sports.eventTitle)},
                 {"mac.liveTV.program.next", std::nullopt},
                 {"mac.liveTV.program.starts.label", "Starts"},
                 {"mac.liveTV.program.starts.value", QString::fromUtf8("10/4/2024, 8:00\u202FPM")},
                 {"mac.liveTV.program.ends.label", "Ends"},
                 {"mac.liveTV.program.ends.value", QString::fromUtf8("10/4/2024, 10:00\u202FPM")}});
    page.harness.grab(QStringLiteral("livetv-program-sheet-event"));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor(sheetClosed));

    // A channel airing nothing known: the one text, then the marker.
    page.harness.click(page.item(rowName(movies) + ".program"));
    ASSERT_TRUE(QuickTest::waitFor(sheetOpen));
    page.settle();
    // The absent lines matter as much as the text: a part left over from the event shown just
    // before would fail here.
    expectLines({{"mac.liveTV.program.none", "No program information"},
                 {"mac.liveTV.program.now", std::nullopt},
                 {"mac.liveTV.program.next", std::nullopt},
                 {"mac.liveTV.program.starts", std::nullopt},
                 {"mac.liveTV.program.ends", std::nullopt}});
    // The sheet gives Done the focus when it opens, so Return closes it with no Tab before.
    EXPECT_TRUE(page.item("mac.liveTV.program.done")->hasActiveFocus());
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor(sheetClosed));
}

/// A favourite with a long name, long programmes and a long availability reason.
LiveTVChannel talkative = with(channel(5, "The International Twenty-Four Hour Rolling News and Current Affairs Channel"),
                               [](LiveTVChannel& value) {
    const std::string summary = "A summary long enough to wrap over several lines of the card: the news of the day, "
                                "the weather, the results and a long interview, going on for a while yet.";
    // The summary is used three times, so that the programmes together are taller than the sheet's
    // 520. The scrolling test depends on this and checks it before it presses a key.
    value.currentProgram = program("The Evening News with a Long Title", "Part two", summary + " " + summary + " " + summary);
    value.currentProgram->startsAt = onDay20000(21);
    value.currentProgram->endsAt = onDay20000(22, 30);
    value.nextProgram = program("The Late Show", "Guests", summary);
    value.nextProgram->categoryName = "Talk";
    value.nextProgram->startsAt = onDay20000(22, 30);
    value.nextProgram->endsAt = onDay20000(23, 30);
    // The reason below has to be too long for the row at a width of 720, which the tooltip's test
    // waits for before it goes on.
    value.availabilityState = LiveTVAvailabilityState::temporarilyUnavailable;
    value.availabilityReason = "The provider has paused this stream for maintenance until later tonight, try another channel "
                               "or come back once the evening news has ended";
});

// Replaces only the channels and the favourites. Slots, countries and categories stay as
// `answerEverything` gives them, so slot 1 still shows News although no row has it.
void answerTalkative(HomeTesting::Switchboard& board)
{
    answerEverything(board);
    board.answerWith("channels", std::vector<LiveTVChannel>{talkative, movies});
    board.answerWith("favorites", std::vector<LiveTVFavoriteChannel>{favorite(talkative), favorite(movies)});
}

TEST(LiveTVPageTest, ProgramSheetShowsTheWholeNameAndTheKeyboardScrollsWhatIsBelowTheFold)
{
    LiveTVPageFixture page(answerTalkative);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.item(rowName(talkative) + ".program") != nullptr; }));
    QQuickItem* info = page.item(rowName(talkative) + ".program");
    info->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.find("mac.liveTV.program.root")->property("opened").toBool(); }));

    // The name is not shortened: it wraps.
    QQuickItem* name = page.item("mac.liveTV.program.channel");
    EXPECT_EQ(name->property("text").toString(), QString::fromStdString(talkative.displayName));
    // The number of lines is known only after the layout, so it is awaited. More than one line and
    // no truncation together mean that the name wraps and is shown whole.
    EXPECT_TRUE(QuickTest::waitFor([&] { return name->property("lineCount").toInt() > 1; }));
    EXPECT_FALSE(name->property("truncated").toBool());

    // The programmes are taller than the sheet: the scroll bar shows, and the keys reach the end.
    auto* scroller = page.item("mac.liveTV.program.scroll");
    ASSERT_NE(scroller, nullptr);
    // How far the contents can scroll: their height less the height of the view. It is above 0
    // only when they do not fit, and it is the offset that the End key must reach.
    const auto maximum = [&] { return scroller->property("contentHeight").toDouble() - scroller->height(); };
    ASSERT_TRUE(QuickTest::waitFor([&] { return maximum() > 0; }));
    QQuickItem* bar = nullptr;
    // The scroll bar is found by its class among the scroller's direct children, and the check
    // after the loop fails if there is none.
    for (QQuickItem* child : scroller->childItems()) {
        if (child->inherits("QQuickScrollBar")) {
            bar = child;
        }
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->opacity(), 0);
    const auto offset = [&] { return scroller->property("contentY").toDouble(); };
    // Both edges are compared, so an item that is only partly visible counts as out of view.
    const auto inView = [&](QQuickItem* item) {
        const double top = item->mapToItem(scroller, QPointF(0, 0)).y();
        return top >= 0 && top + item->height() <= scroller->height();
    };
    QQuickItem* bottom = page.item("mac.liveTV.program.snapshot.bottom");
    EXPECT_FALSE(inView(bottom));
    // The focus is on the Done button and not on the scroller, so the keys that follow show that
    // the sheet scrolls from where the keyboard starts.
    ASSERT_TRUE(page.item("mac.liveTV.program.done")->hasActiveFocus());
    page.harness.pressKey(Qt::Key_End);
    ASSERT_TRUE(QuickTest::waitFor([&] { return offset() == maximum(); })) << offset();
    EXPECT_TRUE(inView(bottom));
    page.harness.pressKey(Qt::Key_Home);
    ASSERT_TRUE(QuickTest::waitFor([&] { return offset() == 0; })) << offset();
    // Only a move down is asked for here, since the size of a page step depends on the view. Home
    // then returns to the top, so that the Tab check below starts with the summary out of view.
    page.harness.pressKey(Qt::Key_PageDown);
    ASSERT_TRUE(QuickTest::waitFor([&] { return offset() > 0; }));
    page.harness.pressKey(Qt::Key_Home);
    ASSERT_TRUE(QuickTest::waitFor([&] { return offset() == 0; }));
    // Tab into the next programme's summary brings it into view.
    QQuickItem* nextSummary = page.item("mac.liveTV.program.next.summary");
    ASSERT_FALSE(inView(nextSummary));
    // Stops as soon as the summary has the focus and gives up after four presses. A summary that
    // Tab does not reach fails at the next check and does not loop on.
    for (int press = 0; press < 4 && !nextSummary->hasActiveFocus(); ++press) {
        page.harness.pressKey(Qt::Key_Tab);
    }
    ASSERT_TRUE(nextSummary->hasActiveFocus());
    EXPECT_TRUE(QuickTest::waitFor([&] { return inView(nextSummary); })) << offset();
    page.harness.grab(QStringLiteral("livetv-program-sheet-long"));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.harness.find("mac.liveTV.program.root")->property("visible").toBool(); }));
    // The sheet was opened by keyboard from this button, and after it closes the focus must be
    // back there.
    EXPECT_TRUE(QuickTest::waitFor([&] { return info->hasActiveFocus(); }));
}

TEST(LiveTVPageTest, LinesARowCutsShortShowWholeAndPlainInATooltipOverItsTexts)
{
    // Narrower than the fixture's usual 1000, so that the long reason does not fit its line and is
    // cut short.
    LiveTVPageFixture page(answerTalkative, {720, 1600});
    const QString row = rowName(talkative);
    const QString whole = rowName(movies);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.item(row + ".availabilityReason") && page.item(whole + ".title"); }));
    QQuickItem* reason = page.item(row + ".availabilityReason");
    ASSERT_TRUE(QuickTest::waitFor([&] { return reason->property("truncated").toBool(); }))
        << "the fixture's reason must not fit the row";
    // Moves the pointer twice, 2 pixels apart, so that the second event is a movement over the
    // item itself. The spot is 10 from its left edge, where even a short text is under the
    // pointer.
    const auto hover = [&](QQuickItem* target) {
        const QPoint at = target->mapToScene(QPointF(10, target->height() / 2)).toPoint();
        QTest::mouseMove(&page.harness.view(), at - QPoint(2, 0));
        QTest::mouseMove(&page.harness.view(), at);
    };
    // Made on the first hover that needs it, as a child of its row.
    const auto tooltip = [&](const QString& name) { return page.item(name)->findChild<QObject*>(name + ".fullTexts"); };
    // A row whose lines all fit shows none (looked at once the next row's has opened).
    hover(page.item(whole + ".title"));
    // The tooltip of this row has its opening awaited next. By then a tooltip of the row hovered
    // just before would have had its chance, which makes its absence below worth checking.
    hover(page.item(row + ".title"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return tooltip(row) && tooltip(row)->property("opened").toBool(); }));
    // The lines cut short, whole, one a line; the time and availability fit and are left out.
    const QString expected = QString::fromStdString(talkative.displayName) + QLatin1Char('\n') +
                             QString::fromStdString(*talkative.availabilityReason);
    // Two lines are expected, the name and the reason. A third one would mean that a text which
    // fits had been added.
    EXPECT_EQ(tooltip(row)->property("text").toString(), expected);
    auto* content = tooltip(row)->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->property("textFormat").toInt(), Qt::PlainText);
    page.harness.grab(QStringLiteral("livetv-row-full-texts"));
    // The tooltip is made on demand, so for the row whose lines fit, no object at all and an
    // object that is not visible are both right.
    EXPECT_TRUE(tooltip(whole) == nullptr || !tooltip(whole)->property("visible").toBool());
    // The logo is in the same row but outside its texts, so moving there must close the tooltip.
    hover(page.item(row + ".logo"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return !tooltip(row)->property("visible").toBool(); }));
}

TEST(LiveTVPageTest, AChannelRowShowsItsProgrammeItsAvailabilityAndWhyItCannotPlay)
{
    LiveTVPageFixture page(answerEverything);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; }));
    page.settle();
    // The row's own line of each name: its text, or absent.
    struct Row {
        const LiveTVChannel* channel;
        std::optional<QString> program;
        std::optional<QString> range;
        std::optional<QString> reason;
    };
    // The lines of a channel stay the same while its reason for not playing changes with the slot.
    // That is why the reasons come as a second list, matched by position: it needs one entry for
    // each row.
    const auto expectRows = [&](const std::vector<Row>& rows, const std::vector<std::optional<QString>>& playReasons) {
        for (std::size_t index = 0; index < rows.size(); ++index) {
            const Row& row = rows[index];
            QQuickItem* shown = page.item(rowName(*row.channel));
            ASSERT_NE(shown, nullptr) << row.channel->displayName;
            // Looks inside the row and not in the whole page. The play reason has the same name in
            // each row, so a search of the page could return another channel's.
            const auto line = [&](const QString& name) { return shown->findChild<QQuickItem*>(name); };
            const auto expectLine = [&](QQuickItem* item, const std::optional<QString>& text, const char* what) {
                ASSERT_NE(item, nullptr) << what;
                EXPECT_EQ(item->isVisible(), text.has_value()) << row.channel->displayName << " " << what;
                if (text) {
                    EXPECT_EQ(item->property("text").toString(), *text) << row.channel->displayName << " " << what;
                    EXPECT_EQ(item->property("textFormat").toInt(), Qt::PlainText) << what;
                }
            };
            expectLine(line(rowName(*row.channel) + ".programTitle"), row.program, "programme");
            expectLine(line(rowName(*row.channel) + ".programRange"), row.range, "time");
            // None of the three channels sets an availability state of its own, so the same text
            // is expected in each.
            expectLine(line(rowName(*row.channel) + ".availability"), QStringLiteral("Available"), "availability");
            expectLine(line(rowName(*row.channel) + ".availabilityReason"), row.reason, "reason");
            expectLine(line(QStringLiteral("mac.liveTV.channel.playReason")), playReasons[index], "play reason");
        }
    };
    const std::vector<Row> rows{
        {&news, "Evening News", QString::fromUtf8("9:00\u202FPM - 10:30\u202FPM"), std::nullopt},
        // The event's title, trimmed; no time line without a programme; a reason of blanks shows.
        {&sports, "Cup <i>Final</i>", std::nullopt, "   "},
        {&movies, std::nullopt, std::nullopt, std::nullopt}};
    const QString chooseSlot = QStringLiteral("Choose a slot to watch this channel.");
    expectRows(rows, {chooseSlot, chooseSlot, chooseSlot});
    page.harness.grab(QStringLiteral("livetv-rows-no-slot"));

    // Slot 1 shows News and is steered by someone else: News plays, the others say why not.
    page.harness.click(page.item("mac.liveTV.slot.1"));
    page.settle();
    const QString controllerOnly = QStringLiteral("Only the slot controller can switch channels.");
    // The user does not steer slot 1, but playing what it already shows switches nothing. So News
    // has no reason, and the other two have the controller's.
    expectRows(rows, {std::nullopt, controllerOnly, controllerOnly});
    EXPECT_TRUE(page.item(rowName(news) + ".play")->isEnabled());
    page.harness.grab(QStringLiteral("livetv-rows-slot-selected"));

    // The menu: Play, the programme information and the favourite, then only the moves that
    // can be made (the first favourite moves only down, the last only up).
    const auto menuTexts = [&](const LiveTVChannel& channel) {
        QQuickItem* row = page.item(rowName(channel));
        QMetaObject::invokeMethod(row, "openMenu", Q_ARG(double, 10.0), Q_ARG(double, 10.0));
        QObject* menu = row->findChild<QObject*>(rowName(channel) + ".menu");
        std::vector<QString> texts;
        // An empty list is returned when the menu is missing or does not open, which then fails
        // against the expected entries.
        if (!menu || !QuickTest::waitFor([&] { return menu->property("opened").toBool(); })) {
            return texts;
        }
        const int count = menu->property("count").toInt();
        for (int index = 0; index < count; ++index) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
            // Counts an entry only when it is visible and has a height, so an entry that is in the
            // menu but not offered is left out of the texts.
            if (entry && entry->isVisible() && entry->height() > 0) {
                texts.push_back(entry->property("text").toString());
            }
        }
        // Closed again before returning, so that a second call starts with no menu open.
        page.harness.pressKey(Qt::Key_Escape);
        QuickTest::waitFor([&] { return !menu->property("visible").toBool(); });
        return texts;
    };
    EXPECT_EQ(menuTexts(news), (std::vector<QString>{"Play", "Program information", "Remove favorite", "Move down"}));
    EXPECT_EQ(menuTexts(movies), (std::vector<QString>{"Play", "Program information", "Remove favorite", "Move up"}));
}

TEST(LiveTVPageTest, TheKeyboardReachesAndRunsOnlyTheEntriesARowsMenuHolds)
{
    // The favourites' changes wait for the test, which answers them so that nothing changes.
    LiveTVPageFixture page([](HomeTesting::Switchboard& board) {
        answerEverything(board);
        board.hold("removeFavorite");
        board.hold("reorderFavorites");
    });
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; }));
    page.settle();
    // Gives the walk a menu that has just been asked to open, or null when the row is not there.
    // The walk is handed this as a function, so it can open the menu whenever it needs it.
    const auto open = [&](const LiveTVChannel& channel) -> QObject* {
        QQuickItem* row = page.item(rowName(channel));
        if (!row) {
            return nullptr;
        }
        QMetaObject::invokeMethod(row, "openMenu", Q_ARG(double, 10.0), Q_ARG(double, 10.0));
        return row->findChild<QObject*>(rowName(channel) + ".menu");
    };
    using Texts = std::vector<std::string>;
    // What the last Return did: the programme sheet, a play, the favourite's removal or a move.
    std::size_t removals = 0;
    std::size_t reorders = 0;
    // Looks for four possible effects at once and returns the ones it finds. That shows that the
    // right entry ran and also that no other did. It puts things back as it goes, so the next step
    // of the walk starts from the same page.
    const auto ran = [&] {
        QObject* sheet = page.harness.find(QStringLiteral("mac.liveTV.program.root"));
        const auto done = [&] {
            return (sheet && sheet->property("opened").toBool()) || !page.played.empty() ||
                page.count("removeFavorite") > removals || page.count("reorderFavorites") > reorders;
        };
        // Waits half a second at most. When nothing ran the wait simply ends, and the list
        // returned is empty.
        QuickTest::waitFor(done, std::chrono::milliseconds(500));
        Texts what;
        if (sheet && sheet->property("opened").toBool()) {
            what.emplace_back("program");
            page.harness.pressKey(Qt::Key_Escape);
            QuickTest::waitFor([&] { return !sheet->property("visible").toBool(); });
        }
        if (!page.played.empty()) {
            what.emplace_back("play");
            page.played.clear();
        }
        // The removal is answered with an error, so the channel stays a favourite and the next
        // menu has the same entries. The recorded call is added with its argument, which shows
        // whose favourite was to go.
        if (page.board->releaseWithError("removeFavorite", serverError())) {
            what.push_back(page.board->calls("removeFavorite").back());
        }
        // The answer is the order that the page started with, whatever was asked for, so the
        // favourites are back in their places and the moves on offer do not change.
        if (page.board->releaseWith("reorderFavorites",
                                    std::vector<LiveTVFavoriteChannel>{favorite(news), favorite(sports), favorite(movies)})) {
            what.push_back(page.board->calls("reorderFavorites").back());
        }
        // The counts are taken again after the answers, so the next call looks only for requests
        // made after this one.
        removals = page.count("removeFavorite");
        reorders = page.count("reorderFavorites");
        page.settle();
        return what;
    };
    // `stops` are the entries that the keys reach, in order, and `runs` is what each of them does,
    // at the same position. Both lists must have the same length.
    struct Case {
        const char* state;
        const LiveTVChannel* channel;
        Texts stops;
        Texts runs;
    };
    const auto walk = [&](const Case& c) {
        DesktopTesting::expectMenuWalk(page.harness, [&] { return open(*c.channel); }, c.stops, c.runs, ran, c.state);
    };
    const auto removal = [](const LiveTVChannel& channel) { return "removeFavorite " + idText(channel.id); };
    // Builds the text of a recorded call: the name, a blank and the ids joined by commas, with no
    // comma before the first.
    const auto order = [](std::initializer_list<const LiveTVChannel*> channels) {
        std::string ids;
        for (const LiveTVChannel* channel : channels) {
            ids += (ids.empty() ? "" : ",") + idText(channel->id);
        }
        return "reorderFavorites " + ids;
    };
    // Among the favourites, with no slot chosen: Play is shown disabled (the Down key passes it
    // by), and only the moves the order allows are there.
    for (const Case& c : {
             Case{"first favourite", &news, {"Program information", "Remove favorite", "Move down"},
                  {"program", removal(news), order({&sports, &news, &movies})}},
             Case{"middle favourite", &sports, {"Program information", "Remove favorite", "Move up", "Move down"},
                  {"program", removal(sports), order({&sports, &news, &movies}), order({&news, &movies, &sports})}},
             Case{"last favourite", &movies, {"Program information", "Remove favorite", "Move up"},
                  {"program", removal(movies), order({&news, &movies, &sports})}},
         }) {
        walk(c);
    }
    // Slot 1 shows News and may be steered: News plays.
    page.harness.click(page.item("mac.liveTV.slot.1"));
    page.settle();
    walk({"a favourite that can play", &news, {"Play", "Program information", "Remove favorite", "Move down"},
          {"play", "program", removal(news), order({&sports, &news, &movies})}});
    // Among all channels nothing moves.
    page.screen->selectSection(QStringLiteral("channels"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->selectedSection() == "channels"; }));
    page.settle();
    // The menu is shorter here: the moves belong to the favourites, so neither is a stop although
    // sports is the middle favourite. Removing it is still possible.
    walk({"a channel of the list", &sports, {"Program information", "Remove favorite"}, {"program", removal(sports)}});
}

/// A part of a row by its name's ending, looked up inside the row.
QQuickItem* rowPart(const LiveTVPageFixture& page, const LiveTVChannel& channel, const QString& ending)
{
    // Returns null for a missing row as well as for a missing part. Tests that expect a part to be
    // absent use this directly; those that go on to read it must know that it is there.
    QQuickItem* row = page.item(rowName(channel));
    return row ? QuickTest::findInside(row, rowName(channel) + ending) : nullptr;
}

/// The accessible name of `item`, as a screen reader is told it.
QString accessibleName(QQuickItem* item)
{
    // An item that offers no accessible interface gives an empty name, which does not match any of
    // the names the tests expect.
    QAccessibleInterface* accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

/// Not a favourite; airs a programme whose title is blank, so the event's trimmed title stands in.
LiveTVChannel derby = with(channel(6, "Derby TV"), [](LiveTVChannel& value) {
    value.currentProgram = program(" \n ");
    value.currentProgram->startsAt = onDay20000(21);
    value.currentProgram->endsAt = onDay20000(22, 30);
    value.eventTitle = "  The Derby  ";
});
/// Not a favourite; a programme with a blank title and no event: the time line only.
LiveTVChannel untitled = with(channel(7, "Untitled TV"), [](LiveTVChannel& value) {
    value.currentProgram = program("   ");
    value.currentProgram->startsAt = onDay20000(21);
    value.currentProgram->endsAt = onDay20000(22, 30);
});

// Five channels but still the three favourites. The page opens on the favourites with 3 rows, and
// the two strangers appear only in the section with all channels.
void answerWithStrangers(HomeTesting::Switchboard& board)
{
    answerEverything(board);
    board.answerWith("channels", std::vector<LiveTVChannel>{news, sports, movies, derby, untitled});
}

TEST(LiveTVPageTest, TheTextsOfAChannelRow)
{
    LiveTVPageFixture page(answerWithStrangers);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; }));
    page.settle();
    // What each row shows and names, in the favourites (with the moves), then in all channels.
    enum class Read { text, accessibleName, symbol };
    struct RowText {
        const char* section;
        const LiveTVChannel* channel;
        const char* part;
        Read read;
        std::optional<QString> expected; // none: the part is not shown
    };
    const QString evening = QString::fromUtf8("9:00\u202FPM - 10:30\u202FPM");
    // Many of the parts are looked at in more than one way. A button with only a symbol has no
    // text to read, so its symbol and its accessible name are checked instead. A row without an
    // expected value means that the part must not be shown.
    const std::vector<RowText> table{
        {"favorites", &news, ".play", Read::text, "Play"},
        {"favorites", &news, ".play", Read::accessibleName, "Play"},
        {"favorites", &news, ".program", Read::accessibleName, "Program information"},
        {"favorites", &news, ".favorite", Read::symbol, "star.fill"},
        {"favorites", &news, ".favorite", Read::accessibleName, "Remove favorite"},
        {"favorites", &news, ".moveUp", Read::text, std::nullopt},
        {"favorites", &news, ".moveDown", Read::accessibleName, "Move News 24 down"},
        {"favorites", &sports, ".moveUp", Read::accessibleName, QString::fromStdString("Move " + sports.displayName + " up")},
        {"favorites", &sports, ".moveUp", Read::symbol, "arrow.up"},
        {"favorites", &sports, ".moveDown", Read::accessibleName,
         QString::fromStdString("Move " + sports.displayName + " down")},
        {"favorites", &movies, ".moveDown", Read::text, std::nullopt},
        {"channels", &news, ".moveDown", Read::text, std::nullopt},
        {"channels", &derby, ".favorite", Read::symbol, "star"},
        {"channels", &derby, ".favorite", Read::accessibleName, "Add favorite"},
        // A blank programme title: the event's title, trimmed; the programme's time stays.
        {"channels", &derby, ".programTitle", Read::text, "The Derby"},
        {"channels", &derby, ".programRange", Read::text, evening},
        // A blank programme title and no event: the time line only.
        {"channels", &untitled, ".programTitle", Read::text, std::nullopt},
        {"channels", &untitled, ".programRange", Read::text, evening},
    };
    for (const char* section : {"favorites", "channels"}) {
        page.screen->selectSection(QString::fromLatin1(section));
        // Movies is in both lists, so its row can be awaited in either section.
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->selectedSection() == section && page.item(rowName(movies)); }));
        page.settle();
        for (const RowText& row : table) {
            if (std::string_view(row.section) != section) {
                continue;
            }
            const std::string label = std::string(section) + " " + row.channel->displayName + row.part;
            QQuickItem* part = rowPart(page, *row.channel, QString::fromLatin1(row.part));
            // A part that was not made and a part that is hidden both count as not shown.
            EXPECT_EQ(part != nullptr && part->isVisible(), row.expected.has_value()) << label;
            if (!part || !row.expected) {
                continue;
            }
            // Picks the source of the value by the kind of check: what a screen reader is told,
            // the name of the symbol, or the text drawn.
            const QString shown = row.read == Read::accessibleName ? accessibleName(part)
                                  : row.read == Read::symbol       ? part->property("iconName").toString()
                                                                   : part->property("text").toString();
            EXPECT_EQ(shown, *row.expected) << label;
        }
    }
}

/// The row's lines and buttons at their places: the logo framed at the top, the lines beside it
/// 6 apart, the buttons' line under them with Play and the programme information at the leading
/// side and the star at the trailing one, the row as tall as its lines, 10 above the next.
void expectRowsLaidOut(const LiveTVPageFixture& page, const std::vector<const LiveTVChannel*>& channels)
{
    // Kept from row to row: the previous row's place for the gap of 10, and the left edge of the
    // programme button, which must be the same in each row. The channels must therefore be given
    // in the order in which the list shows them.
    std::optional<QRectF> above;
    std::optional<double> programX;
    for (const LiveTVChannel* channel : channels) {
        const std::string label = channel->displayName;
        QQuickItem* row = page.item(rowName(*channel));
        ASSERT_NE(row, nullptr) << label;
        // Measures a part in the coordinates of its row, so the same numbers hold wherever the row
        // stands in the list. A missing part gives an empty rectangle, which fails the
        // comparisons.
        const auto place = [&](const char* ending) {
            QQuickItem* part = QuickTest::findInside(row, rowName(*channel) + QString::fromLatin1(ending));
            return part ? part->mapRectToItem(row, QRectF(0, 0, part->width(), part->height())) : QRectF();
        };
        EXPECT_DOUBLE_EQ(row->height(), row->implicitHeight()) << label << ": the list gives the row its lines' height";
        EXPECT_DOUBLE_EQ(row->property("radius").toDouble(), 12) << label;
        EXPECT_EQ(place(".logo"), QRectF(16, 16, 72, 72)) << label;
        // The logo starts at 16 and is 72 wide; with another 16 beside it the lines begin at 16 +
        // 72 + 16 = 104.
        EXPECT_EQ(place(".title").topLeft(), QPointF(104, 16)) << label;
        // No logo: the "tv" symbol in the middle of the logo's frame, at the large titles' size
        // and in the colour of the row's texts.
        QQuickItem* placeholder = QuickTest::findInside(row, rowName(*channel) + QStringLiteral(".placeholder"));
        ASSERT_NE(placeholder, nullptr) << label;
        EXPECT_TRUE(placeholder->isVisible()) << label;
        EXPECT_EQ(placeholder->property("name").toString(), "tv") << label;
        // The symbol is 40 wide in a frame of 72, so it begins 16 + (72 - 40) / 2 = 32 from the
        // row's edge, both across and down.
        EXPECT_EQ(place(".placeholder"), QRectF(32, 32, 40, 40)) << label;
        EXPECT_EQ(placeholder->property("color").value<QColor>(),
                  QuickTest::findInside(row, rowName(*channel) + QStringLiteral(".title"))->property("color").value<QColor>())
            << label;
        const QRectF play = place(".play");
        const QRectF program = place(".program");
        const QRectF star = place(".favorite");
        EXPECT_DOUBLE_EQ(play.left(), 104) << label;
        // The star ends 16 before the row's right edge and 16 above its bottom, the same margin as
        // the logo has at the top left. The other buttons are lined up with the star by their
        // centres, so they may differ in height.
        EXPECT_DOUBLE_EQ(star.right(), row->width() - 16) << label;
        EXPECT_DOUBLE_EQ(star.bottom(), row->height() - 16) << label;
        EXPECT_DOUBLE_EQ(play.center().y(), star.center().y()) << label;
        EXPECT_DOUBLE_EQ(program.center().y(), star.center().y()) << label;
        if (programX) {
            EXPECT_DOUBLE_EQ(program.left(), *programX) << label << ": the programme button moved";
        }
        programX = program.left();
        // Every line shown stands above the buttons, 6 apart from the next.
        double lineBottom = 0;
        for (const char* ending : {".title", ".programTitle", ".programRange", ".availability", ".availabilityReason"}) {
            QQuickItem* line = QuickTest::findInside(row, rowName(*channel) + QString::fromLatin1(ending));
            if (line && line->isVisible()) {
                const QRectF at = line->mapRectToItem(row, QRectF(0, 0, line->width(), line->height()));
                // A bottom of 0 means that no line has been seen yet, so the first one is not
                // measured against anything. Hidden lines are passed over, and the next shown line
                // must close up to 6 below the last one.
                if (lineBottom > 0) {
                    EXPECT_DOUBLE_EQ(at.top(), lineBottom + 6) << label << ending;
                }
                lineBottom = at.bottom();
            }
        }
        // At least 6 and not exactly 6: the buttons may stand lower when the lines are shorter
        // than the logo beside them.
        EXPECT_LE(lineBottom + 6, play.top()) << label;
        for (const char* ending : {".moveUp", ".moveDown"}) {
            // The moves are not in each row. Where they are shown, they stand between the
            // programme button and the star.
            QQuickItem* move = QuickTest::findInside(row, rowName(*channel) + QString::fromLatin1(ending));
            if (move && move->isVisible()) {
                const QRectF at = place(ending);
                EXPECT_GT(at.left(), program.right()) << label << ending;
                EXPECT_LE(at.right(), star.left()) << label << ending;
                EXPECT_DOUBLE_EQ(at.center().y(), star.center().y()) << label << ending;
            }
        }
        const QRectF inScene = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        if (above) {
            // Uses scene coordinates, since two rows have to be compared with each other here.
            EXPECT_DOUBLE_EQ(inScene.top(), above->bottom() + 10) << label;
            EXPECT_DOUBLE_EQ(inScene.left(), above->left()) << label;
        }
        above = inScene;
    }
}

TEST(LiveTVPageTest, ARowStandsItsButtonsUnderItsLinesAndIsAsTallAsTheyAre)
{
    // Runs at a narrow and at a usual width, because texts that wrap or are cut short change the
    // height of a row, and the spacing rules must hold in both.
    for (const int width : {720, 1000}) {
        SCOPED_TRACE(width);
        LiveTVPageFixture page(answerWithStrangers, {width, 1600});
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3 && page.item(rowName(movies)); }));
        // Slot 1 shows News: News plays, the others say why they cannot.
        page.harness.click(page.item("mac.liveTV.slot.1"));
        // Selecting the slot changes the reasons below the names, and with them the heights. The
        // enabled Play shows that the selection has reached the rows before they are measured.
        ASSERT_TRUE(QuickTest::waitFor([&] { return rowPart(page, news, ".play")->isEnabled(); }));
        page.settle();
        // The favourites: the first moves down, the second both ways, the last up.
        expectRowsLaidOut(page, {&news, &sports, &movies});
        EXPECT_FALSE(rowPart(page, sports, ".play")->isEnabled());
        page.harness.grab(QStringLiteral("livetv-rows-favorites-%1").arg(width));
        // All channels: no moves; a row without a reason, programme or time is shorter.
        page.screen->selectSection(QStringLiteral("channels"));
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 5 && page.item(rowName(untitled)); }));
        page.settle();
        // In the order of their names.
        expectRowsLaidOut(page, {&derby, &movies, &news, &sports, &untitled});
        // Movies has neither a programme nor a time, so its row must be the lower one. Rows of one
        // common height would fail here.
        EXPECT_LT(page.item(rowName(movies))->height(), page.item(rowName(news))->height());
        page.harness.grab(QStringLiteral("livetv-rows-channels-%1").arg(width));
    }
}

TEST(LiveTVPageTest, ThePageIsOneColumnAtMost1200WideInTheMiddleItsBlocks20Apart)
{
    struct Case {
        int width;
        bool libraryWindow; // whose toolbar has Refresh: the page shows no button of its own
    };
    for (const Case& shown : {Case{720, false}, Case{1600, false}, Case{1600, true}}) {
        const int width = shown.width;
        SCOPED_TRACE(testing::Message() << width << (shown.libraryWindow ? " in the library window" : ""));
        // The column and its side margins are checked at three settings, with a new page for each,
        // so that nothing carries over from one width to the next.
        LiveTVPageFixture page(answerEverything, {width, 1400});
        auto* environment = qobject_cast<ViewEnvironment*>(page.host);
        environment->setHasLibraryToolbar(shown.libraryWindow);
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3 && page.item(rowName(movies)); }));
        page.settle();
        // The column is centred once the page is wider than 1200, with a margin of at least 24. At
        // 720 the formula gives max(24, -240) = 24; at 1600 it gives (1600 - 1200) / 2 = 200, so
        // the column runs from 200 to 1400.
        const double left = std::max(24.0, (width - 1200) / 2.0);
        const double right = width - left;
        QQuickItem* root = page.item("mac.liveTV.root");
        ASSERT_DOUBLE_EQ(root->width(), width);
        const auto sceneRect = [&](QQuickItem* item) { return item->mapRectToItem(root, QRectF(0, 0, item->width(), item->height())); };
        for (const char* name : {"mac.liveTV.slots", "mac.liveTV.selectSlotPrompt", "mac.liveTV.search", "mac.liveTV.filters",
                                 "mac.liveTV.channels"}) {
            QQuickItem* block = page.item(QString::fromLatin1(name));
            ASSERT_NE(block, nullptr) << name;
            EXPECT_DOUBLE_EQ(sceneRect(block).left(), left) << name;
        }
        // Only the blocks that fill the column are checked at its right edge as well. The strip of
        // slots and the search field are checked at their left edge alone.
        for (const char* name : {"mac.liveTV.selectSlotPrompt", "mac.liveTV.filters", "mac.liveTV.channels"}) {
            EXPECT_DOUBLE_EQ(sceneRect(page.item(QString::fromLatin1(name))).right(), right) << name;
        }
        for (const LiveTVChannel* channel : {&news, &movies}) {
            const QRectF row = sceneRect(page.item(rowName(*channel)));
            EXPECT_DOUBLE_EQ(row.left(), left) << channel->displayName;
            EXPECT_DOUBLE_EQ(row.right(), right) << channel->displayName;
        }
        EXPECT_DOUBLE_EQ(sceneRect(page.item("mac.liveTV.section")).center().x(), width / 2.0);
        EXPECT_DOUBLE_EQ(sceneRect(page.item("mac.liveTV.header")).top(), 24);

        // The blocks 20 apart, the browse controls' rows 12. In the library window the refresh
        // control shows no button and takes no place, and the window's Refresh still reaches
        // the page through the target it publishes.
        QQuickItem* button = page.item("mac.page.refresh");
        // The button exists in both kinds of window and only its visibility differs, so it is
        // looked up before it is judged.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), !shown.libraryWindow);
        Desktop::FocusedWindowValues* values = Desktop::FocusedWindowValues::find(&page.harness.view());
        // The page's refresh target must be there in both cases, since the window's own Refresh
        // acts through it and not through the button.
        ASSERT_TRUE(values && values->pageRefresh().has_value());
        EXPECT_EQ(values->pageRefresh()->kind(), MacPageRefreshTarget::Kind::liveTV);
        std::vector<std::string> blocks{"mac.liveTV.slotArea", "mac.liveTV.selectSlotPrompt", "mac.liveTV.browseControls",
                                        "mac.liveTV.channels", "mac.liveTV.snapshot.bottom"};
        if (!shown.libraryWindow) {
            // Outside the library window the page has its own refresh control, which is then the
            // first block. The expected list starts without it because that part is common to
            // both.
            blocks.insert(blocks.begin(), "mac.liveTV.refresh");
        }
        expectBlocksApart(page, blocks);
        expectBrowseControlRows(page, {"mac.liveTV.section", "mac.liveTV.searchRow", "mac.liveTV.filters"});
        page.harness.grab(QStringLiteral("livetv-page-%1%2").arg(width).arg(shown.libraryWindow ? "-library-window" : ""));
        if (shown.libraryWindow) {
            // Running the target must return true and lead to one `refresh` action of the model,
            // which shows that the target reaches this page.
            EXPECT_TRUE(values->pageRefresh()->perform());
            EXPECT_TRUE(QuickTest::waitFor([&] { return page.actions->count("refresh") == 1; }));
        }

        // A slot selected: its controls in the prompt's place, the hint under the filters.
        page.harness.click(page.item("mac.liveTV.slot.1"));
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.liveTV.selectedSlot"); }));
        page.settle();
        // Counted from the end: marker, channels, browse controls and then the prompt, the fourth
        // from last. This finds the prompt whether or not the refresh control was put at the
        // front.
        blocks[blocks.size() - 4] = "mac.liveTV.selectedSlot";
        expectBlocksApart(page, blocks);
        expectBrowseControlRows(page, {"mac.liveTV.section", "mac.liveTV.searchRow", "mac.liveTV.filters", "mac.liveTV.slotHint"});
    }
}

/// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b)
{
    // Undoes the sRGB encoding of each channel and then adds the channels by their weights, which
    // sum to 1. Black therefore comes out as 0 and white as 1.
    const auto luminance = [](const QColor& color) {
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const double x = luminance(a);
    const double y = luminance(b);
    // The lighter colour is put on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, and two equal colours give 1. The tests ask for at least 4.5.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

/// `colour` drawn at its own opacity over the opaque `background`.
QColor over(const QColor& colour, const QColor& background)
{
    // Mixes each channel by the colour's own alpha and returns an opaque result. With an alpha of
    // 0.12, a channel of 0 over a channel of 1 gives 0 * 0.12 + 1 * 0.88 = 0.88.
    const double a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a + background.redF() * (1 - a)), float(colour.greenF() * a + background.greenF() * (1 - a)),
                            float(colour.blueF() * a + background.blueF() * (1 - a)));
}

/// What is drawn of one colour over a background: inside `area` of `frame`, the pixels that are
/// not a mix of `background` and `accent` (a second colour beside them), and how far towards
/// `accent` the most strongly drawn pixel goes (1: the accent itself).
struct OneAccent {
    int otherPixels = 0;
    // Place and colour of the first pixel that did not fit, kept only for the failure's message.
    QString firstOther;
    double strongest = 0;
};
// Treats colours as points in space. Blending the accent over the background gives points on the
// straight line between the two, so the distance of a pixel from that line tells whether another
// colour is involved, and its position along the line tells how much of the accent it has.
OneAccent drawnIn(const QImage& frame, const QRect& area, const QColor& background, const QColor& accent)
{
    OneAccent found;
    const double d[3] = {accent.red() - double(background.red()), accent.green() - double(background.green()),
                         accent.blue() - double(background.blue())};
    // The squared length of the way from background to accent, by which the position is divided
    // below. The two colours must differ, or there is no line to measure along.
    const double length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // The last row and column belong to the area, because the `bottom` and `right` of a QRect are
    // the last pixels inside it.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = frame.pixelColor(x, y);
            const double p[3] = {pixel.red() - double(background.red()), pixel.green() - double(background.green()),
                                 pixel.blue() - double(background.blue())};
            // The pixel's position along the line, 0 at the background and 1 at the accent. From
            // (200, 200, 200) to (0, 0, 200), the pixel (100, 100, 200) gives 40000 / 80000 = 0.5.
            // The clamp holds pixels beyond either end to that end.
            const double t = std::clamp((p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / length2, 0.0, 1.0);
            const double distance = std::hypot(p[0] - t * d[0], p[1] - t * d[1], p[2] - t * d[2]);
            // Up to 8 levels off the line are allowed for rounding in the blending. On the line
            // from (200, 200, 200) to (0, 0, 200), the pixel (200, 100, 200) has position 0.25 and
            // is about 71 away, so it counts as another colour.
            if (distance > 8) {
                if (found.otherPixels++ == 0) {
                    found.firstOther = QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(pixel.name());
                }
            } else {
                // Only pixels on the line count towards the strength, so a dark pixel of another
                // colour cannot pass for strongly drawn accent.
                found.strongest = std::max(found.strongest, t);
            }
        }
    }
    return found;
}

TEST(LiveTVPageTest, ThePromptAndTheSlotHintAreDrawnInOneAccentThatReadsOnTheirBackgrounds)
{
    LiveTVPageFixture page(answerEverything, {1000, 1400});
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.liveTV.selectSlotPrompt") && page.item("mac.liveTV.slot.1"); }));
    page.settle();
    const QColor accent = Desktop::UtilityScreenStyle::accentBlue();
    const QColor background = Desktop::UtilityScreenStyle::pageBackground();
    const auto sceneRect = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    };

    // The prompt: its tint, outline, symbol and both lines in the accent blue, nothing else drawn.
    QQuickItem* prompt = page.item("mac.liveTV.selectSlotPrompt");
    const QColor fill = prompt->property("color").value<QColor>();
    EXPECT_EQ(fill.rgb(), accent.rgb());
    EXPECT_NEAR(fill.alphaF(), 0.12, 0.005);
    // The prompt's fill is mostly transparent, so its texts stand on the mix of fill and page.
    // Their contrast has to be measured against that mix and not against the fill's own colour.
    const QColor tint = over(fill, background);
    const QImage frame = page.harness.view().grabWindow();
    page.harness.grab(QStringLiteral("livetv-prompt"));
    const QRect box = sceneRect(prompt);
    // The first pixel of the box still shows the page, which confirms that the background used in
    // the calculations is the one really drawn.
    EXPECT_EQ(frame.pixelColor(box.topLeft()).name(), background.name()) << "the page's grey around the box";
    // Taken in the middle and 6 below the top edge, past the outline and above the symbol and the
    // texts, where only the tint is drawn.
    const QColor drawnTint = frame.pixelColor(box.center().x(), box.top() + 6);
    // Allows one level of difference in each channel, since the computed mix and the drawn one may
    // round differently.
    EXPECT_LE(std::max({std::abs(drawnTint.red() - tint.red()), std::abs(drawnTint.green() - tint.green()),
                        std::abs(drawnTint.blue() - tint.blue())}),
              1)
        << "the box's tint is " << drawnTint.name().toStdString() << ", not " << tint.name().toStdString();
    const OneAccent inPrompt = drawnIn(frame, box, background, accent);
    EXPECT_EQ(inPrompt.otherPixels, 0) << "a second colour in the prompt: " << inPrompt.firstOther.toStdString();
    for (const char* part : {"mac.liveTV.selectSlotPrompt.symbol", "mac.liveTV.selectSlotPrompt.title", "mac.liveTV.selectSlotPrompt.detail"}) {
        QQuickItem* item = page.item(QString::fromLatin1(part));
        ASSERT_NE(item, nullptr) << part;
        const QColor colour = item->property("color").value<QColor>();
        EXPECT_EQ(colour.rgb(), accent.rgb()) << part;
        // The part's own opacity is worked in first: a text in the accent colour that is partly
        // transparent reads worse than its plain colour suggests.
        EXPECT_GE(contrast(over(colour, tint), tint), 4.5) << part << " on the tint " << tint.name().toStdString();
        // Drawn, not only set: its strongest pixels reach the colour it has over the tint.
        EXPECT_GT(drawnIn(frame, sceneRect(item), background, accent).strongest, colour.alphaF() - 0.1) << part;
    }

    // The hint under the browse controls, once a slot is selected: its symbol and text in the
    // accent blue on the page's grey.
    page.harness.click(page.item("mac.liveTV.slot.1"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.liveTV.slotHint"); }));
    page.settle();
    // Grabbed anew, because the frame taken before the click shows neither the hint nor the
    // selection.
    const QImage selected = page.harness.view().grabWindow();
    page.harness.grab(QStringLiteral("livetv-slot-hint"));
    EXPECT_EQ(page.text("mac.liveTV.slotHint.text"), "Channels will open in Slot 1");
    const OneAccent inHint = drawnIn(selected, sceneRect(page.item("mac.liveTV.slotHint")), background, accent);
    EXPECT_EQ(inHint.otherPixels, 0) << "a second colour in the hint: " << inHint.firstOther.toStdString();
    for (const char* part : {"mac.liveTV.slotHint.symbol", "mac.liveTV.slotHint.text"}) {
        QQuickItem* item = page.item(QString::fromLatin1(part));
        ASSERT_NE(item, nullptr) << part;
        EXPECT_EQ(item->property("color").value<QColor>(), accent) << part;
        // Thin strokes are softened at their edges and may not reach the full colour, so 0.9 of
        // the way to the accent is enough.
        EXPECT_GT(drawnIn(selected, sceneRect(item), background, accent).strongest, 0.9) << part;
    }
    EXPECT_GE(contrast(accent, background), 4.5);

    // The slot card's lock in the title's colour; its status row (state, people symbol, viewers)
    // and a row's secondary lines in the secondary style, which reads 4.5:1 on the selected
    // card's tint and on a row's card, read from the window's pixels.
    QQuickItem* lock = page.item("mac.liveTV.slot.1.lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->property("color").value<QColor>(), page.item("mac.liveTV.slot.1.title")->property("color").value<QColor>());
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.item(rowName(news) + ".programRange") != nullptr; }));
    page.settle();
    const QImage lines = page.harness.view().grabWindow();
    page.harness.grab(QStringLiteral("livetv-slot-selected"));
    // Declared outside the loop because the last measurement, that of the viewers' text, is used
    // again below as the colour for the symbol.
    DrawnContrast::Drawn state;
    for (const char* part : {"mac.liveTV.slot.1.state", "mac.liveTV.slot.1.viewers"}) {
        QQuickItem* item = page.item(QString::fromLatin1(part));
        ASSERT_NE(item, nullptr) << part;
        state = DrawnContrast::drawn(lines, item);
        DrawnContrast::report(std::string("live TV, selected slot card, ") + part, state);
        // If the measured background were plain white, the text would not have been measured on
        // the selected card, and the contrast found would say nothing about it.
        EXPECT_NE(state.background.rgb(), QColor(Qt::white).rgb()) << part << " stands on the selection's tint";
        EXPECT_GE(state.contrast, 4.5) << part << " " << state.describe();
    }
    // The people symbol at the texts' level: as the symbol drawn in their colour reads.
    QQuickItem* people = page.item("mac.liveTV.slot.1.viewersSymbol");
    ASSERT_NE(people, nullptr);
    const DrawnContrast::Drawn symbol = DrawnContrast::drawn(lines, people);
    // Draws the same symbol at the same width in the texts' colour over the same background, and
    // measures it in the same way. A symbol has thinner strokes than its colour suggests, so it is
    // compared with itself and not held to the texts' 4.5.
    const DrawnContrast::Drawn atTheTextsLevel =
        DrawnContrast::symbolOver(QStringLiteral("person.2"), int(people->width()), state.strongest, symbol.background);
    DrawnContrast::report("live TV, selected slot card, people symbol", symbol);
    DrawnContrast::report("live TV, selected slot card, people symbol drawn in the texts' colour", atTheTextsLevel);
    // The drawn symbol may differ from that sample by a tenth of its contrast, in either
    // direction.
    EXPECT_NEAR(symbol.contrast, atTheTextsLevel.contrast, 0.1 * atTheTextsLevel.contrast)
        << symbol.describe() << " against " << atTheTextsLevel.describe();
    const DrawnContrast::Drawn range = DrawnContrast::drawn(lines, page.item(rowName(news) + ".programRange"));
    DrawnContrast::report("live TV, a channel row's programme range", range);
    EXPECT_GE(range.contrast, 4.5) << range.describe();
}

TEST(LiveTVPageTest, TheAvailabilityColoursReadOnTheCardInLightAndDark)
{
    std::vector<LiveTVChannel> states;
    for (const LiveTVAvailabilityState state :
         {LiveTVAvailabilityState::available, LiveTVAvailabilityState::startingSoon, LiveTVAvailabilityState::temporarilyUnavailable,
          LiveTVAvailabilityState::offline, LiveTVAvailabilityState::ended, LiveTVAvailabilityState::unknown}) {
        // Each channel is named after the title of its own state, so the name is also the text
        // expected on its availability line. The ids run from 40 to 45 and are taken from the
        // number of channels made so far.
        states.push_back(with(channel(40 + static_cast<int>(states.size()), std::string(Rules::availabilityTitle(state))),
                              [state](LiveTVChannel& value) { value.availabilityState = state; }));
    }
    LiveTVPageFixture page([&](HomeTesting::Switchboard& board) {
        answerEverything(board);
        board.answerWith("channels", states);
    });
    page.screen->selectSection(QStringLiteral("channels"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 6 && page.item(rowName(states.back())); }));
    const QPalette light = QGuiApplication::palette();
    // Starts as a copy of the light palette and replaces three colours: a dark window, light text
    // on it and a slightly lighter base.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(45, 45, 45));
    for (const auto& [scheme, palette] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
        QGuiApplication::setPalette(palette);
        // The palette belongs to the application, and the page takes the change in through events.
        // The colours are read only after those have run.
        page.settle();
        for (const LiveTVChannel& shown : states) {
            QQuickItem* row = page.item(rowName(shown));
            QQuickItem* line = rowPart(page, shown, ".availability");
            ASSERT_NE(line, nullptr) << shown.displayName;
            EXPECT_EQ(line->property("text").toString(), QString::fromStdString(shown.displayName));
            const QColor text = line->property("color").value<QColor>();
            const QColor card = row->property("color").value<QColor>();
            // Uses the colours of the items and not grabbed pixels, so each state is checked in
            // its full colour, without softened edges.
            EXPECT_GE(contrast(text, card), 4.5) << scheme << " " << shown.displayName << ": " << text.name().toStdString()
                                                 << " on " << card.name().toStdString();
        }
        page.harness.grab(QStringLiteral("livetv-availability-%1").arg(QString::fromLatin1(scheme)));
    }
    // The palette holds for the whole process, so it is put back for the tests that run after this
    // one.
    QGuiApplication::setPalette(light);
}

TEST(LiveTVPageTest, AChannelListBuildsOnlyTheRowsOnScreenEachWhereItsLinesPutIt)
{
    // Every third channel airs a programme (two lines more), every fifth has a reason (one).
    std::vector<LiveTVChannel> many;
    // Makes 870 channels, numbered 100 to 969. The numbers all have three digits, so the order by
    // name is the same as the order by number, and an index in `many` is also an index in the
    // list.
    for (int n = 100; n < 970; ++n) {
        many.push_back(with(channel(n, "Channel " + std::to_string(n)), [n](LiveTVChannel& value) {
            if (n % 3 == 0) {
                value.currentProgram = program("Programme " + std::to_string(n));
                value.currentProgram->startsAt = onDay20000(21);
                value.currentProgram->endsAt = onDay20000(22);
            }
            if (n % 5 == 0) {
                value.availabilityReason = "Reason " + std::to_string(n);
            }
        }));
    }
    // Unlike most tests here, this one leaves the snapshot variable unset, and its view is only
    // 1000 high. The list has to be far longer than the view for the count of built rows to mean
    // anything.
    LiveTVPageFixture page(
        [&](HomeTesting::Switchboard& board) {
            answerEverything(board);
            board.answerWith("channels", many);
        },
        {1000, 1000}, std::nullopt);
    page.screen->selectSection(QStringLiteral("channels"));
    QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 870; });
    ASSERT_EQ(page.screen->channels()->rowCount(), 870);
    page.settle();
    QQuickItem* list = page.item("mac.liveTV.channels");
    auto* view = list->property("view").value<QQuickItem*>();
    ASSERT_NE(view, nullptr);
    auto* content = view->property("contentItem").value<QQuickItem*>();
    // A limit well above what fits on the screen and far below 870, so it separates a list that
    // builds rows on demand from one that builds them all.
    EXPECT_LT(content->childItems().size(), 40);

    // Where each row begins: its kind's height and 10 after each row above it, wherever the
    // page jumps to (the rows there are built only then).
    QList<qreal> heights;
    for (const QVariant& height : list->property("kindHeights").toList()) {
        heights.push_back(height.toDouble());
    }
    // The kind of a row is a number of four bits, which makes 16 possible heights.
    ASSERT_EQ(heights.size(), 16);
    std::vector<double> tops;
    double top = 0;
    for (const LiveTVChannel& shown : many) {
        tops.push_back(top);
        // The kind has 3 for the two lines of a programme, 4 for a reason, and 8 in each row of
        // this test. Channel 101 has kind 8, channel 102 airs a programme and has 11, channel 100
        // has a reason and has 12, and channel 105 has both and gets 15.
        const int kind = (shown.currentProgram ? 3 : 0) | (shown.availabilityReason ? 4 : 0) | 8;
        top += heights[kind] + 10;
    }
    // The sum adds 10 after each row, the last one included, but the list ends with its last row.
    // So one gap is taken off again.
    EXPECT_DOUBLE_EQ(list->height(), top - 10);
    auto* scroller = list->property("scroller").value<QQuickItem*>();
    ASSERT_NE(scroller, nullptr);
    // The list starts some way down the page, below the slots and the browse controls, so its own
    // top is added to a row's place to get the scroll offset.
    const double listTop = list->mapToItem(scroller->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
    // Jumps to the middle, to the end, back up and to the start. A row must stand at the
    // calculated place even though the rows between were passed over and may not have been built.
    for (const std::size_t index : {std::size_t{500}, std::size_t{869}, std::size_t{123}, std::size_t{0}}) {
        const double end = scroller->property("contentHeight").toDouble() - scroller->height();
        // The last rows cannot be brought to the top of the view, since the page ends before that.
        // The offset is held to the furthest one possible, where they are still in view.
        scroller->setProperty("contentY", std::min(end, listTop + tops[index]));
        page.settle();
        QQuickItem* row = page.item(rowName(many[index]));
        ASSERT_NE(row, nullptr) << index;
        EXPECT_DOUBLE_EQ(row->mapToItem(list, QPointF(0, 0)).y(), tops[index]) << index;
        EXPECT_DOUBLE_EQ(row->height(), row->implicitHeight()) << index;
        // Asked again after each jump, so rows that were left behind must not pile up.
        EXPECT_LT(content->childItems().size(), 40) << index;
        if (index + 1 == many.size()) {
            EXPECT_DOUBLE_EQ(row->mapToItem(list, QPointF(0, row->height())).y(), list->height()) << "the last row ends the list";
        }
    }
}

/// The lifecycle and refresh actions the model took, in order.
std::vector<std::string> lifecycleActions(const DetailPageTesting::DetailPageActionLog& log)
{
    // Leaves out actions such as those from typing or choosing a slot, so a test can compare the
    // rest as an exact list.
    std::vector<std::string> shown;
    for (const std::string& name : log.names) {
        if (name == "load" || name == "appear" || name == "selectSection" || name == "refresh" || name == "disappear") {
            shown.push_back(name);
        }
    }
    return shown;
}

TEST(LiveTVPageTest, LeavingSendsDisappearUnlessSnapshotRunsAndReturningOnlyRefreshes)
{
    struct Case {
        std::optional<std::string> snapshot;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> withDisappear{"load", "selectSection", "disappear", "refresh"};
    // Only the value "1" makes a snapshot run. "true" and "yes" count as little as an unset
    // variable, and `disappear` is sent with all three.
    for (const Case& row : std::vector<Case>{{"1", {"load", "selectSection", "refresh"}},
                                             {"true", withDisappear},
                                             {"yes", withDisappear},
                                             {std::nullopt, withDisappear}}) {
        const std::string label = row.snapshot.value_or("(unset)");
        LiveTVPageFixture page(answerEverything, {1000, 1600}, row.snapshot);
        ASSERT_TRUE(QuickTest::waitFor([&] { return *page.selection->hasAppeared; })) << label;
        // Leaving runs its task before the page returns (a return first would cancel it).
        page.host->setProperty("visible", false);
        QuickTest::pumpEvents();
        // The longer list has four entries and contains `disappear`; the shorter has three and
        // does not.
        const bool disappears = row.expected.size() == 4;
        // For a snapshot run the count is already 0 and the wait ends at once. A `disappear` sent
        // later would still show in the comparison at the end of the round.
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.actions->count("disappear") == (disappears ? 1u : 0u); })) << label;
        page.host->setProperty("visible", true);
        // The refresh is the last action expected, so the list is compared only once it has
        // arrived.
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.actions->count("refresh") == 1; })) << label;
        EXPECT_EQ(lifecycleActions(*page.actions), row.expected) << label;
    }
}

TEST(LiveTVPageTest, AnActivationWhileShownAndTheWindowsRefreshBothRefresh)
{
    LiveTVPageFixture page(answerEverything);
    ASSERT_TRUE(QuickTest::waitFor([&] { return *page.selection->hasAppeared; }));
    QQuickItem* root = page.item("mac.liveTV.root");
    EXPECT_EQ(page.actions->count("refresh"), 0u) << "the first state sends nothing";
    // The page reacts to the change from inactive to active. The property is therefore set to
    // false first, since setting true on an active page would change nothing.
    root->setProperty("applicationActive", false);
    root->setProperty("applicationActive", true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.actions->count("refresh") == 1; }));

    // The second of the two ways to ask: the window raises its sequence number from the fixture's
    // 1 to 2, with the page still shown.
    qobject_cast<ViewEnvironment*>(page.host)->setRefreshSequence(2);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.actions->count("refresh") == 2; }));

    // Hidden, an activation refreshes nothing; showing the page again refreshes once.
    page.host->setProperty("visible", false);
    // The same change as above, made while the page is hidden. It must add nothing of its own, so
    // the single refresh that follows belongs to showing the page again.
    root->setProperty("applicationActive", false);
    root->setProperty("applicationActive", true);
    page.host->setProperty("visible", true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.actions->count("refresh") == 3; }));
    // Events are given time to run before the count is read again. A refresh from the hidden
    // activation that came late would make it 4.
    page.settle();
    EXPECT_EQ(page.actions->count("refresh"), 3u);
    EXPECT_EQ(page.actions->count("appear"), 0u);
}

TEST(LiveTVPageTest, KeyboardReachesTheStripTheBrowseControlsAndTheRowsAndPressesThem)
{
    LiveTVPageFixture page([](HomeTesting::Switchboard& board) {
        answerEverything(board);
        board.answerWith("removeFavorite", 0);
    });
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; }));
    // This section has no moves, which keeps the first walk with Tab to the three common buttons
    // of a row.
    page.screen->selectSection(QStringLiteral("channels"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->selectedSection() == "channels"; }));

    // Return on a card selects it.
    page.item("mac.liveTV.slot.1")->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.liveTV.watchSelectedSlot"); }));
    EXPECT_EQ(*page.selection->selectedSlotNumber, std::optional<std::int64_t>(1));

    // Tab from the first card: the other cards, the slot's controls, the browse controls, then
    // each row's buttons.
    std::vector<QString> reached;
    // More presses than there are expected stops, because the page may have other stops between
    // them.
    for (int press = 0; press < 40; ++press) {
        page.harness.pressKey(Qt::Key_Tab);
        QQuickItem* focused = page.harness.view().activeFocusItem();
        // The focus can lie on an inner item without a name, so the walk climbs to the nearest
        // named parent, which is the control the test knows.
        while (focused && focused->objectName().isEmpty()) {
            focused = focused->parentItem();
        }
        reached.push_back(focused ? focused->objectName() : QString());
    }
    const std::vector<QString> expectedOrder{"mac.liveTV.slot.2",
                                             "mac.liveTV.slot.4",
                                             "mac.liveTV.watchSelectedSlot",
                                             "mac.liveTV.selectedSlot.program",
                                             "mac.liveTV.section.favorites",
                                             "mac.liveTV.search",
                                             "mac.liveTV.countryFilter.box",
                                             "mac.liveTV.categoryFilter.box",
                                             rowName(news) + ".play",
                                             rowName(news) + ".program",
                                             rowName(news) + ".favorite",
                                             rowName(sports) + ".program",
                                             rowName(sports) + ".favorite"};
    // Each search starts where the last one ended, so the names must come in this order while
    // other stops may lie between them. A name reached too early is not found again further on,
    // and fails unless Tab comes round to it once more.
    auto at = reached.begin();
    for (const QString& name : expectedOrder) {
        at = std::find(at, reached.end(), name);
        ASSERT_NE(at, reached.end()) << name.toStdString() << " not reached in order; reached: "
                                     << QStringList(reached.begin(), reached.end()).join(", ").toStdString();
    }

    // Among the favourites Tab reaches every button of a row in its line's order, the moves
    // included, then the next row's.
    page.screen->selectSection(QStringLiteral("favorites"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->selectedSection() == "favorites" && page.item(rowName(movies) + ".moveUp"); }));
    page.settle();
    page.item(rowName(news) + ".play")->forceActiveFocus(Qt::TabFocusReason);
    // Here the list is compared whole, unlike the one above: 3 stops for News, 4 for sports and 3
    // for movies make the 10 presses. An extra stop or a missing one shifts the rest and fails.
    std::vector<QString> rowOrder;
    for (int press = 0; press < 10; ++press) {
        page.harness.pressKey(Qt::Key_Tab);
        QQuickItem* focused = page.harness.view().activeFocusItem();
        while (focused && focused->objectName().isEmpty()) {
            focused = focused->parentItem();
        }
        rowOrder.push_back(focused ? focused->objectName() : QString());
    }
    // News plays on slot 1; the others' Play is disabled and passed by.
    EXPECT_EQ(rowOrder, (std::vector<QString>{rowName(news) + ".program", rowName(news) + ".moveDown", rowName(news) + ".favorite",
                                              rowName(sports) + ".program", rowName(sports) + ".moveUp",
                                              rowName(sports) + ".moveDown", rowName(sports) + ".favorite",
                                              rowName(movies) + ".program", rowName(movies) + ".moveUp",
                                              rowName(movies) + ".favorite"}));
    page.screen->selectSection(QStringLiteral("channels"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->selectedSection() == "channels" && !page.item(rowName(news) + ".moveDown"); }));
    page.settle();

    // The menu opens from a row's button by the Menu key and by Shift+F10 (it is made when it
    // first opens).
    const auto rowMenu = [&] { return page.item(rowName(news))->findChild<QObject*>(rowName(news) + ".menu"); };
    // Without this check, the next step could find a menu that had been there all along and would
    // not show that the key makes it.
    EXPECT_EQ(rowMenu(), nullptr);
    page.item(rowName(news) + ".program")->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_Menu);
    ASSERT_TRUE(QuickTest::waitFor([&] { return rowMenu() && rowMenu()->property("opened").toBool(); }));
    // The pointer is kept because the same menu object is expected to open again with the second
    // key, from another button of the row.
    QObject* menu = rowMenu();
    page.harness.grab(QStringLiteral("livetv-row-menu"));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !menu->property("visible").toBool(); }));
    page.item(rowName(news) + ".favorite")->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return menu->property("opened").toBool(); }));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !menu->property("visible").toBool(); }));

    // Space on a star: the favourite mark the synchronisation changes is one change of that row.
    IdListModelBase* rows = page.screen->channels();
    // The spies are set only now, after the section changes, so they count just what the press on
    // the star causes.
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    page.item(rowName(sports) + ".favorite")->forceActiveFocus(Qt::TabFocusReason);
    page.harness.pressKey(Qt::Key_Space);
    // The call alone is not the end of the change. The test also waits for the model to finish its
    // work on the favourites and then for the row to lose its mark.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.count("removeFavorite") == 1 && !page.model->isReorderingFavorites.get(); }));
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return !page.item(rowName(sports))->property("isFavorite").toBool();
    }));
    page.settle();
    // One signal in all: a list that was filled anew, or told of a second change of the same row,
    // would give more.
    ASSERT_EQ(changed.count(), 1);
    const QModelIndex first = changed.at(0).at(0).value<QModelIndex>();
    const QModelIndex last = changed.at(0).at(1).value<QModelIndex>();
    const int itemRole = rows->roleNames().key("itemId");
    EXPECT_EQ(first.data(itemRole).toString().toUpper(), QString::fromStdString(idText(sports.id)).toUpper());
    // The range of the signal begins and ends in the same row, so the other rows are not told to
    // update.
    EXPECT_EQ(last.row(), first.row());
    // The three counts cannot be negative, so a sum of 0 means that no row was added or removed
    // and that the model was not reset. A reset would rebuild the rows, and with them the button
    // that has the focus.
    EXPECT_EQ(reset.count() + removed.count() + inserted.count(), 0);
}

TEST(LiveTVPageTest, ARowsIconButtonsNameThemselvesShowTheirTextWhenHoveredAndPressWithReturn)
{
    LiveTVPageFixture page(answerEverything);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; }));
    const QString row = rowName(news);

    // What a screen reader is told: each button's text, as a button; Play, disabled with no slot
    // chosen, its reason.
    struct Named {
        const char* suffix;
        const char* name;
        bool enabled;
    };
    // The name for moving contains the channel's name, so that buttons of different rows can be
    // told apart when they are read aloud. Play keeps its name while it is disabled.
    for (const Named& named : {Named{".favorite", "Remove favorite", true},
                               Named{".program", "Program information", true},
                               Named{".play", "Play", false},
                               Named{".moveDown", "Move News 24 down", true}}) {
        QQuickItem* button = page.item(row + QString::fromLatin1(named.suffix));
        ASSERT_NE(button, nullptr) << named.suffix;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr) << named.suffix;
        EXPECT_EQ(accessible->role(), QAccessible::Button) << named.suffix;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(named.name)) << named.suffix;
        EXPECT_EQ(button->isEnabled(), named.enabled) << named.suffix;
    }

    // The tooltip follows the pointer from button to button and closes when it leaves them.
    const auto hover = [&](QQuickItem* target) {
        QTest::mouseMove(&page.harness.view(), target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    };
    const auto toolTip = [&](QQuickItem* button, const char* expression) {
        // The attached tooltip can only be reached from QML, so the expression is evaluated in the
        // context of the button and with the button as its scope.
        QQmlExpression evaluation(qmlContext(button), button, QString::fromLatin1(expression));
        return evaluation.evaluate();
    };
    QQuickItem* program = page.item(row + ".program");
    QQuickItem* favorite = page.item(row + ".favorite");
    hover(program);
    ASSERT_TRUE(QuickTest::waitFor([&] { return toolTip(program, "ToolTip.toolTip.opened").toBool(); }));
    EXPECT_EQ(toolTip(program, "ToolTip.toolTip.text").toString(), QStringLiteral("Program information"));
    EXPECT_EQ(toolTip(program, "ToolTip.toolTip.delay").toInt(), 700);
    page.harness.grab(QStringLiteral("livetv-row-tooltip"));
    QQuickItem* moveDown = page.item(row + ".moveDown");
    hover(moveDown);
    // The tooltip is shared between buttons, so `opened` can still be true from the one before.
    // Asking for the text as well shows that it now belongs to this button.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return toolTip(moveDown, "ToolTip.toolTip.opened").toBool()
               && toolTip(moveDown, "ToolTip.toolTip.text").toString() == QStringLiteral("Move down");
    }));
    hover(page.item(row + ".logo"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return !toolTip(moveDown, "ToolTip.toolTip.visible").toBool(); }));
    // The star names itself and has no tooltip.
    hover(favorite);
    // Nothing is expected to happen here, so there is no state to wait for, only time for a
    // tooltip to be asked for.
    page.settle();
    EXPECT_FALSE(favorite->property("tooltipInUse").toBool());

    // Keyboard focus shows: the focused button's edge is drawn in the accent colour, an
    // unfocused one's is not.
    const auto edge = [&](QQuickItem* button) {
        // Reads one pixel half a pixel in from the left edge and halfway down, where a button's
        // outline runs and its contents do not reach.
        const QImage frame = page.harness.view().grabWindow();
        return frame.pixelColor(button->mapToScene(QPointF(0.5, button->height() / 2)).toPoint());
    };
    program->forceActiveFocus(Qt::TabFocusReason);
    page.settle();
    page.harness.grab(QStringLiteral("livetv-row-focused-button"));
    const QColor focusedEdge = edge(program);
    const QColor unfocusedEdge = edge(favorite);
    EXPECT_NE(focusedEdge, unfocusedEdge);
    // The two edges must differ, and the focused one must also be clearly blue: its blue is more
    // than 40 levels above its red, which no grey outline can give.
    EXPECT_GT(focusedEdge.blue() - focusedEdge.red(), 40) << focusedEdge.name().toStdString();

    // Return and Enter press the focused button; the disabled Play does nothing when clicked.
    // Escape closes the sheet and the keyboard is back on the button that opened it.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        program->forceActiveFocus(Qt::TabFocusReason);
        page.harness.pressKey(key);
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.liveTV.program.now.title"); })) << key;
        page.harness.pressKey(Qt::Key_Escape);
        ASSERT_TRUE(QuickTest::waitFor([&] { return !page.harness.find("mac.liveTV.program.root")->property("visible").toBool(); }));
        EXPECT_TRUE(QuickTest::waitFor([&] { return program->hasActiveFocus(); })) << key;
    }
    // The click does land on the button, but with no slot chosen it is disabled, so nothing may
    // reach the list of plays.
    page.harness.click(page.item(row + ".play"));
    page.settle();
    EXPECT_TRUE(page.played.empty());
}

TEST(LiveTVPageTest, TwentyKeysTypedWhileTheModelIsBusyAreAllShownAndAllSentInOrder)
{
    LiveTVPageFixture page(answerEverything);
    ASSERT_TRUE(QuickTest::waitFor([&] { return *page.selection->hasAppeared; }));
    // A refresh waiting for its slots keeps the model's queue busy.
    page.board->hold("slots");
    // Asks for a refresh whose first request is held. The test goes on only when that request has
    // arrived, so that the typing certainly falls into the busy time.
    qobject_cast<ViewEnvironment*>(page.host)->setRefreshSequence(2);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.board->heldCount("slots") == 1; }));

    QQuickItem* field = page.item("mac.liveTV.search");
    field->forceActiveFocus();
    const QString typed = QStringLiteral("abcdefghijklmnopqrst");
    page.harness.type(typed);
    // The field already shows all twenty letters while the model's filter is still empty, so what
    // is shown cannot be coming back from the model.
    EXPECT_EQ(field->property("text").toString(), typed);
    EXPECT_EQ(page.model->filter->query, "") << "the model has handled none yet";

    // Ends the busy time. The answer has no slots, which does not matter here, since the search
    // does not depend on them.
    ASSERT_TRUE(page.board->releaseWith("slots", std::vector<LiveTVSlot>{}));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->filter->query == typed.toStdString(); }));
    page.settle();
    // One action for each key: the letters are neither gathered into fewer actions nor sent twice.
    // The filter's final value shows that they were handled in order.
    EXPECT_EQ(page.actions->count("updateSearchQuery"), 20u);
    EXPECT_EQ(field->property("text").toString(), typed);
    // The twenty late answers must not have moved the cursor from the end of the text.
    EXPECT_EQ(field->property("cursorPosition").toInt(), 20);

    // Ending the search empties the field (and cancels the refresh the typing scheduled, which
    // waits on the test's clock).
    page.harness.click(page.item("mac.liveTV.clearSearch"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->filter->query.empty(); }));
    EXPECT_EQ(field->property("text").toString(), "");
}

TEST(LiveTVPageTest, ScrollingABucketToItsEndAsksForEachOfItsEighteenPagesOnce)
{
    LiveTVPageFixture page(
        [](HomeTesting::Switchboard& board) {
            answerEverything(board);
            board.answerWith("countryCategories",
                             bucketPage(std::vector<LiveTVCountryCategoryBucket>{bucket("news", "News", std::nullopt, 870)}));
            // Plays the server for the pages of a category. The page's number is read from the
            // text of the call, and the channels are made from it, so pages may be asked for in
            // any order.
            board.answer("countryCategoryChannels", [](const std::string& arguments) {
                const std::size_t at = arguments.find("page=");
                const int number = std::stoi(arguments.substr(at + 5));
                std::vector<LiveTVChannel> items;
                // Pages hold 50 channels: page 1 has 0 to 49, and page 18 starts at 850 and is cut
                // off at 870, which leaves 20. The numbers are raised by 1000 so that all names
                // have four digits.
                for (int n = (number - 1) * 50; n < std::min(870, number * 50); ++n) {
                    items.push_back(channel(1000 + n, "Channel " + std::to_string(1000 + n)));
                }
                // The last argument says whether more pages follow. It is true up to page 17 and
                // false for page 18, and that is what must stop the list from asking on.
                return HomeTesting::Switchboard::Reply(std::any(channelPage(std::move(items), number, number < 18)));
            });
        },
        {1000, 1000}, std::nullopt);
    ASSERT_TRUE(QuickTest::waitFor([&] { return *page.selection->hasAppeared; }));
    page.screen->selectSection(QStringLiteral("countries"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->countries()->rowCount() == 2; }));
    page.screen->selectCountry(QString::fromStdString(idText(uuidNumber(11))));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->buckets()->rowCount() == 1; }));
    page.screen->selectCategory(QStringLiteral("news"));
    IdListModelBase* rows = page.screen->channels();
    ASSERT_TRUE(QuickTest::waitFor([&] { return rows->rowCount() == 50; }));

    // From here on every page is one insertion at the end.
    std::vector<std::pair<int, int>> insertions;
    // Connected after the first 50 rows are in, so the first page is not among the insertions. The
    // list of pairs is captured by reference and belongs to the test.
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, rows,
                     [&](const QModelIndex&, int first, int last) { insertions.emplace_back(first, last); });
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    auto* scroller = page.item("mac.liveTV.channels")->property("scroller").value<QQuickItem*>();
    ASSERT_NE(scroller, nullptr);
    // One page for each round is expected, which takes 17 rounds. The limit of 40 ends the loop if
    // the list stops growing, and the count after it then fails.
    for (int round = 0; round < 40 && rows->rowCount() < 870; ++round) {
        const int before = rows->rowCount();
        QuickTest::waitFor([&] { return scroller->property("contentHeight").toDouble() > 0; });
        // Scrolls to the present end of the contents. These grow with each page, so the offset is
        // worked out anew in each round, and max keeps it at 0 when everything fits.
        scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toDouble() -
                                                            scroller->property("height").toDouble()));
        QuickTest::waitFor([&] { return rows->rowCount() > before; });
    }
    ASSERT_EQ(rows->rowCount(), 870);
    page.settle();
    // Goes one past the last page: pages 1 to 18 must each have been asked for once, and page 19
    // not at all.
    for (int number = 1; number <= 19; ++number) {
        // The blanks on both sides make the number match as a whole. Without the one at the end, a
        // search for page 1 would also count pages 10 to 18.
        const std::string pageArgument = " page=" + std::to_string(number) + " ";
        const auto calls = page.board->calls("countryCategoryChannels");
        const auto asked = std::count_if(calls.begin(), calls.end(),
                                         [&](const std::string& call) { return call.find(pageArgument) != std::string::npos; });
        EXPECT_EQ(asked, number <= 18 ? 1 : 0) << "page " << number;
    }
    // Eighteen pages less the first, which was there before the connection.
    ASSERT_EQ(insertions.size(), 17u);
    for (std::size_t index = 0; index < insertions.size(); ++index) {
        const int first = static_cast<int>(50 * (index + 1));
        // The expected range follows from the index: index 0 is page 2 with rows 50 to 99, and
        // index 16 is page 18 with rows 850 to 869, where the minimum cuts off the last page.
        EXPECT_EQ(insertions[index], std::make_pair(first, std::min(870, first + 50) - 1)) << "page " << index + 2;
    }
    EXPECT_EQ(reset.count() + removed.count(), 0);
}

TEST(LiveTVPageRulesTest, PlayPermissionMovesFlagsAndTheStripGeometry)
{
    const LiveTVChannel a = channel(1, "A");
    const LiveTVChannel b = channel(2, "B");
    // The four slots cover the cases that decide about playing: someone else's slot that shows a
    // channel, nobody's slot, someone else's empty slot and the user's own.
    const LiveTVSlot theirsShowingA = controlledSlot(1, a, true, false);
    const LiveTVSlot nobodys = controlledSlot(2, a, false, false);
    const LiveTVSlot theirsEmpty = controlledSlot(3, std::nullopt, true, false);
    const LiveTVSlot mineShowingA = controlledSlot(4, a, true, true);
    struct PlayCase {
        const LiveTVSlot* slot;
        const LiveTVChannel* channel;
        bool canPlay;
        std::string_view reason;
    };
    // A null slot stands for no selection. In someone else's slot only the channel already showing
    // can play; an empty one therefore allows none. In a free slot or the user's own, another
    // channel may be chosen. Where playing is allowed, the reason must be empty.
    for (const PlayCase& row : std::vector<PlayCase>{{nullptr, &a, false, "Choose a slot to watch this channel."},
                                                     {&theirsShowingA, &a, true, ""},
                                                     {&theirsShowingA, &b, false, "Only the slot controller can switch channels."},
                                                     {&nobodys, &b, true, ""},
                                                     {&theirsEmpty, &a, false, "Only the slot controller can switch channels."},
                                                     {&mineShowingA, &b, true, ""}}) {
        EXPECT_EQ(Rules::canPlay(row.slot, *row.channel), row.canPlay) << row.channel->displayName;
        EXPECT_EQ(Rules::playDisabledReason(row.slot, *row.channel), row.reason);
    }
    // Slot 4 already shows A, so no switch is needed even though the user could make one. Slot 2
    // shows A and B is wanted, so B's id is returned.
    EXPECT_EQ(Rules::channelToSwitch(mineShowingA, a), std::nullopt);
    EXPECT_EQ(Rules::channelToSwitch(nobodys, b), std::optional(b.id));

    const std::vector<UUID> abc{uuidNumber(1), uuidNumber(2), uuidNumber(3)};
    // The arguments are the ids, a position and a step. A move that would leave the list gives no
    // order at all: the first one up, the last one down, position 1 by two steps in a list of
    // three, or a list with a single entry. Otherwise the two neighbours change places.
    EXPECT_EQ(Rules::reorderedFavorites(abc, 0, -1), std::nullopt);
    EXPECT_EQ(Rules::reorderedFavorites(abc, 0, 1), (std::vector<UUID>{uuidNumber(2), uuidNumber(1), uuidNumber(3)}));
    EXPECT_EQ(Rules::reorderedFavorites(abc, 1, 1), (std::vector<UUID>{uuidNumber(1), uuidNumber(3), uuidNumber(2)}));
    EXPECT_EQ(Rules::reorderedFavorites(abc, 2, 1), std::nullopt);
    EXPECT_EQ(Rules::reorderedFavorites(abc, 1, 2), std::nullopt);
    EXPECT_EQ(Rules::reorderedFavorites({uuidNumber(1)}, 0, 1), std::nullopt);

    // A flag needs exactly two letters. Blanks around them are trimmed and lower case is accepted,
    // while one letter, three letters, a digit or a sign gives no flag.
    for (const auto& [code, flag] : std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>{
             {"de", "\U0001F1E9\U0001F1EA"}, {" us ", "\U0001F1FA\U0001F1F8"}, {std::nullopt, std::nullopt},
             {"", std::nullopt}, {"D", std::nullopt}, {"DEU", std::nullopt}, {"1A", std::nullopt}, {"D-", std::nullopt}}) {
        EXPECT_EQ(Rules::emojiFlag(code), flag) << code.value_or("(none)");
    }

    // Seven slots at a width of 900 go into four columns. Four cards of 216 take 864, and the 36
    // left over are 12 for each of the three gaps. A single card is not stretched over the full
    // width but stays at 360.
    EXPECT_EQ(Rules::slotColumns(900, 7), 4);
    EXPECT_DOUBLE_EQ(Rules::slotCardWidth(900, 4), 216);
    EXPECT_EQ(Rules::slotColumns(900, 1), 1);
    EXPECT_DOUBLE_EQ(Rules::slotCardWidth(900, 1), 360);

    // The times lie on the epoch's first day. The rule is given its locale and time zone directly,
    // so the result does not depend on the machine's settings.
    LiveTVProgram evening = program("Evening");
    evening.startsAt = LiveTVDate(std::chrono::hours(21));
    evening.endsAt = LiveTVDate(std::chrono::hours(22) + std::chrono::minutes(30));
    // ICU's English puts a narrow no-break space before the day period.
    EXPECT_EQ(Rules::formattedProgramRange(evening, "en-US", "UTC"), "9:00\u202FPM - 10:30\u202FPM");
}

TEST(LiveTVPageRulesTest, LogoAddressesChannelTitlesAndSlotBrandingTitles)
{
    struct LogoCase {
        std::vector<std::optional<std::string>> texts; // resolved, override, guide, stream
        std::optional<std::string> expected;
    };
    const std::optional<std::string> none;
    // The first of the four texts that can be loaded wins, trimmed of blanks. For loopback,
    // link-local and private hosts and for local names, https becomes http, while port, path and
    // the host's spelling stay. The neighbours just outside the private ranges keep https, which
    // checks where those ranges end.
    for (const LogoCase& row : std::vector<LogoCase>{
             {{" ", " https://192.168.1.20/logo.png \n"}, "http://192.168.1.20/logo.png"},
             {{"https://cdn.example.com/a.png"}, "https://cdn.example.com/a.png"},
             {{"https://8.8.8.8/a.png"}, "https://8.8.8.8/a.png"},
             {{"HTTPS://TV.LOCAL/a.png"}, "http://TV.LOCAL/a.png"},
             {{"http://10.0.0.5/a.png"}, "http://10.0.0.5/a.png"},
             {{"https://172.32.0.1/a.png"}, "https://172.32.0.1/a.png"},
             {{"https://192.169.0.1/a.png"}, "https://192.169.0.1/a.png"},
             {{"https://172.16.0.1/a.png"}, "http://172.16.0.1/a.png"},
             {{"https://169.254.3.4/a.png"}, "http://169.254.3.4/a.png"},
             {{"https://127.0.0.1:8443/a.png"}, "http://127.0.0.1:8443/a.png"},
             {{"https://localhost/a.png"}, "http://localhost/a.png"},
             {{"https://[::1]/a.png"}, "http://[::1]/a.png"},
             {{none, "", "not a logo address", "  "}, none},
             // An address the artwork pipeline cannot load does not hide the next one.
             {{"file:///tmp/logo.png", "data:image/png;base64,AAAA", none, "https://cdn.example.com/s.png"},
              "https://cdn.example.com/s.png"},
             {{"/relative/logo.png", "https:///no-host.png", "http://cdn.example.com/h.png"}, "http://cdn.example.com/h.png"}}) {
        LiveTVChannel value = channel(1, "News");
        std::vector<std::optional<std::string>> texts = row.texts;
        // A case lists only the texts it needs. The rest are filled up with none, so that the four
        // assignments below can always read their entry.
        texts.resize(4);
        value.resolvedLogoURL = texts[0];
        value.logoOverrideURL = texts[1];
        value.xmltvChannelIconURL = texts[2];
        value.streamIconURL = texts[3];
        EXPECT_EQ(Rules::preferredLogoURL(value), row.expected) << texts[0].value_or("(none)") << " " << texts[1].value_or("(none)");
    }
    // Accepts exactly four numbers, none above 255. Too few or too many parts, an empty part or a
    // letter give no result, so such a host is not taken for a numeric address.
    for (const auto& [host, octets] : std::vector<std::pair<std::string, std::optional<std::array<int, 4>>>>{
             {"10.0.0.1", std::array<int, 4>{10, 0, 0, 1}}, {"10.0.0", std::nullopt}, {"10..0.1", std::nullopt},
             {"10.0.0.256", std::nullopt}, {"10.0.0.x", std::nullopt}, {"1.2.3.4.5", std::nullopt}}) {
        EXPECT_EQ(Rules::ipv4Octets(host), octets) << host;
    }

    struct TitleCase {
        std::string displayName;
        std::optional<LiveTVCountry> country;
        std::string expected;
    };
    const LiveTVCountry unitedStates = country(1, "United States", 1, "US");
    const LiveTVCountry argentina = country(2, "Argentina", 1, std::nullopt);
    const LiveTVCountry kingdom = country(3, "United Kingdom", 1, "GB");
    const LiveTVCountry mexico = country(4, "México", 1, "MX");
    // A prefix is dropped only when it stands for the channel's own country and a separator
    // follows it. Argentina has no code here, so "ARG" is recognised and "AR" is not. "ARG:"
    // stays, because nothing would be left of it, and without a country nothing is dropped. A
    // blank display name gives the raw name, with its trailing blank kept.
    for (const TitleCase& row : std::vector<TitleCase>{{"US: News 24", unitedStates, "News 24"},
                                                       {"USA | News 24", unitedStates, "News 24"},
                                                       {" U.S. - News 24 ", unitedStates, "News 24"},
                                                       {"News - Live", unitedStates, "News - Live"},
                                                       {"ARG - Canal 7", argentina, "Canal 7"},
                                                       {"AR - Canal 7", argentina, "AR - Canal 7"},
                                                       {"ARG:", argentina, "ARG:"},
                                                       {":Sports", argentina, ":Sports"},
                                                       {"UK | BBC One", kingdom, "BBC One"},
                                                       {"MEX - Canal 5", mexico, "Canal 5"},
                                                       {"US: News 24", std::nullopt, "US: News 24"},
                                                       {"  ", unitedStates, "raw name "}}) {
        LiveTVChannel value = channel(1, row.displayName);
        // The raw name is given in each case, but it may show only where the display name is
        // blank.
        value.name = "raw name ";
        value.country = row.country;
        EXPECT_EQ(Rules::displayTitle(value), row.expected) << row.displayName;
    }

    LiveTVChannel shortened = channel(1, "US: News 24");
    shortened.country = unitedStates;
    // A slot without a channel has no title. With a channel, a programme's title is used, trimmed;
    // a title of blanks counts as none, and the channel's name without its country prefix takes
    // its place.
    EXPECT_EQ(Rules::slotBrandingTitle(slot(1)), std::nullopt);
    shortened.currentProgram = program(" \n");
    EXPECT_EQ(Rules::slotBrandingTitle(slot(1, shortened)), std::optional<std::string>("News 24"));
    shortened.currentProgram = program("  Evening News ");
    EXPECT_EQ(Rules::slotBrandingTitle(slot(1, shortened)), std::optional<std::string>("Evening News"));
}

} // namespace LiveTVPageTests
