#include "support/quick/QuickHarness.h"

// The live-TV model's `slots` member meets Qt's keyword macro: the adapter's header undefines
// it, and must come before the model's header.
#include "desktop/screens/LiveTVScreen.h"

#include "client/livetv/livetv_screen_test_support.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/screens/LiveTVPageRoute.h"
#include "desktop/screens/LiveTVPageRules.h"
#include "shell/window/MacBrowseSelections.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace LiveTVPageTests {

using namespace Vantrel;
using namespace Vantrel::LiveTVScreenTesting;
using Vantrel::Desktop::LiveTVScreen;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::ViewEnvironment;
namespace Rules = Vantrel::Desktop::LiveTVPage;

const QUrl liveTVBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

struct PlayedSlot {
    std::int64_t slot;
    std::string title;
    std::optional<UUID> channel;
    bool operator==(const PlayedSlot&) const = default;
};

LiveTVSlot controlledSlot(std::int64_t number, std::optional<LiveTVChannel> current, bool hasController, bool mine)
{
    LiveTVSlot value = slot(number, std::move(current));
    value.hasController = hasController;
    value.currentUserIsController = mine;
    return value;
}

/// The live-TV page over a real model whose repository is the switchboard, the window's slot
/// selection, and the plays it hands on.
struct LiveTVPageFixture {
    Testing::ScopedEnvironmentVariable snapshot;
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>(HomeTesting::homeNow());
    std::shared_ptr<HomeTesting::Switchboard> board = std::make_shared<HomeTesting::Switchboard>();
    std::shared_ptr<SwitchboardLiveTV> repository = std::make_shared<SwitchboardLiveTV>(board);
    std::shared_ptr<MacLiveTVBrowseSelection> selection = std::make_shared<MacLiveTVBrowseSelection>();
    std::shared_ptr<LiveTVViewModel> model;
    std::vector<PlayedSlot> played;
    QuickTest::QuickHarness harness;
    std::unique_ptr<LiveTVScreen> screen;
    QQuickItem* host = nullptr;

    explicit LiveTVPageFixture(std::function<void(HomeTesting::Switchboard&)> script, QSize size = {1000, 1600},
                               bool snapshotRun = true)
        : snapshot("ARCHITECTURE_SNAPSHOT_TESTING", snapshotRun ? std::optional<std::string>("1") : std::nullopt)
    {
        script(*board);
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
                        settings.locale = "en-US";
                        return std::make_shared<LiveTVViewModel>(std::move(settings));
                    });
        LiveTVScreen::Inputs inputs;
        inputs.selection = selection;
        inputs.snapshotTesting = snapshotRun;
        inputs.onPlay = [this](std::int64_t number, const std::string& title, std::optional<UUID> channel) {
            played.push_back({number, title, channel});
        };
        screen = std::make_unique<LiveTVScreen>(model, ModelOwnership::owned, std::move(inputs));
        harness.view().resize(size);
        host = harness.load(liveTVBrowseHost, {{QStringLiteral("pageUrl"), Desktop::liveTVPageURL},
                                               {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(size));
        qobject_cast<ViewEnvironment*>(host)->setRefreshSequence(1);
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return item("mac.liveTV.root") != nullptr; });
        settle();
    }
    ~LiveTVPageFixture()
    {
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        for (int round = 0; round < 50 && board->heldCount() > 0; ++round) {
            board->cancelAllHeld();
            QuickTest::pumpEvents();
        }
        model.reset();
        QuickTest::pumpEvents();
    }

    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    QString text(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    void settle()
    {
        QuickTest::pumpEvents();
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(40));
    }
    std::size_t count(const std::string& name) const { return board->calls(name).size(); }
};

LiveTVChannel news = channel(1, "News 24");
LiveTVChannel sports = channel(2, "Sports <b>x</b><img src=\"y\">");
LiveTVChannel movies = channel(3, "Movies");

void answerEverything(HomeTesting::Switchboard& board)
{
    LiveTVChannel showing = with(news, [](LiveTVChannel& value) {
        value.currentProgram = program("Evening News");
        value.currentProgram->startsAt = LiveTVDate(std::chrono::hours(24 * 20000 + 21));
        value.currentProgram->endsAt = LiveTVDate(std::chrono::hours(24 * 20000 + 22) + std::chrono::minutes(30));
    });
    LiveTVSlot failed = controlledSlot(4, std::nullopt, false, false);
    failed.state = LiveTVSlotState::failed;
    failed.failureReason = "The stream stopped.";
    board.answerWith("slots", std::vector<LiveTVSlot>{controlledSlot(1, showing, true, false),
                                                      controlledSlot(2, std::nullopt, false, false),
                                                      controlledSlot(3, movies, true, true), failed});
    board.answerWith("countries", page(std::vector<LiveTVCountry>{country(11, "Argentina", 1, "ar"),
                                                                  country(12, "Nowhere", 2, std::nullopt)}));
    board.answerWith("categories", std::vector<LiveTVCategory>{category(21, "News"), category(22, "News")});
    board.answerWith("channels", std::vector<LiveTVChannel>{news, sports, movies});
    board.answerWith("events", std::vector<LiveTVChannel>{});
    board.answerWith("favorites", std::vector<LiveTVFavoriteChannel>{favorite(news), favorite(sports), favorite(movies)});
    board.answer("channel", [](const std::string& id) {
        for (const LiveTVChannel& known : {news, sports, movies}) {
            if (idText(known.id) == id) {
                return HomeTesting::Switchboard::Reply(std::any(known));
            }
        }
        return HomeTesting::Switchboard::Reply(serverError(404));
    });
    board.answerWith("reorderFavorites",
                     std::vector<LiveTVFavoriteChannel>{favorite(sports), favorite(news), favorite(movies)});
}

QString rowName(const LiveTVChannel& value)
{
    return QStringLiteral("mac.liveTV.channel.") + QString::fromStdString(idText(value.id)).toUpper();
}

TEST(LiveTVPageTest, FirstVisitLoadsSlotsThenTheCatalogAndTheStripSelectsAndWatches)
{
    LiveTVPageFixture page(answerEverything);
    QAbstractItemModelTester cards(page.screen->slotCards(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester rows(page.screen->channels(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; });
    QuickTest::waitFor([&] { return page.selection->hasAppeared; });
    EXPECT_TRUE(page.selection->hasAppeared);
    EXPECT_EQ(page.count("favorites"), 1u);
    const std::size_t slotLoads = page.count("slots");
    for (const char* name : {"mac.liveTV.slot.1", "mac.liveTV.slot.2", "mac.liveTV.slot.3", "mac.liveTV.slot.4"}) {
        EXPECT_TRUE(page.shows(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(page.shows("mac.liveTV.selectSlotPrompt"));
    EXPECT_FALSE(page.shows("mac.liveTV.selectedSlot"));
    EXPECT_FALSE(page.shows("mac.liveTV.slotHint"));
    EXPECT_FALSE(page.shows("mac.liveTV.noSlots"));
    // Server texts are plain text.
    EXPECT_EQ(page.text(rowName(sports) + ".title"), QString::fromStdString(sports.displayName));
    EXPECT_EQ(page.harness.find(rowName(sports) + ".title")->property("textFormat").toInt(), Qt::PlainText);
    // No slot: nothing plays.
    EXPECT_FALSE(page.item(rowName(news) + ".play")->isEnabled());
    page.harness.grab(QStringLiteral("livetv-full-no-selection"));

    // Slot 1 is controlled by someone else and shows News: News may play, the others not.
    page.harness.click(page.item("mac.liveTV.slot.1"));
    page.settle();
    EXPECT_EQ(page.selection->selectedSlotID, std::optional<std::string>("1"));
    EXPECT_FALSE(page.shows("mac.liveTV.selectSlotPrompt"));
    EXPECT_TRUE(page.shows("mac.liveTV.selectedSlot.controlNotice"));
    EXPECT_EQ(page.text("mac.liveTV.selectedSlot.title"), "Evening News");
    EXPECT_EQ(page.text("mac.liveTV.selectedSlot.range"), QString::fromUtf8("9:00\u202FPM - 10:30\u202FPM"));
    EXPECT_EQ(page.text("mac.liveTV.slotHint.text"), "Channels will open in Slot 1");
    EXPECT_TRUE(page.item("mac.liveTV.slot.1")->property("isSelected").toBool());
    EXPECT_TRUE(page.item(rowName(news) + ".play")->isEnabled());
    EXPECT_FALSE(page.item(rowName(movies) + ".play")->isEnabled());
    page.harness.grab(QStringLiteral("livetv-full-slot-selected"));
    page.harness.click(page.item("mac.liveTV.watchSelectedSlot"));
    page.harness.click(page.item(rowName(news) + ".play"));
    EXPECT_EQ(page.played, (std::vector<PlayedSlot>{{1, "News 24", std::nullopt}, {1, "News 24", std::nullopt}}));

    // Slot 2: nobody controls it, so any channel plays and switches to itself.
    page.played.clear();
    page.harness.click(page.item("mac.liveTV.slot.2"));
    page.settle();
    EXPECT_FALSE(page.shows("mac.liveTV.watchSelectedSlot")) << "no channel, no Watch";
    page.harness.click(page.item(rowName(movies) + ".play"));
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
            board.answerWithError("channels", serverError());
        });
        QuickTest::waitFor([&] { return page.shows("mac.liveTV.retry"); });
        EXPECT_TRUE(page.shows("mac.liveTV.error"));
        EXPECT_TRUE(page.shows("mac.liveTV.slot.1")) << "the error stands above the strip, which stays";
        EXPECT_LT(page.item("mac.liveTV.retry")->mapToScene({0, 0}).y(), page.item("mac.liveTV.slot.1")->mapToScene({0, 0}).y());
        page.harness.grab(QStringLiteral("livetv-error"));
        const std::size_t before = page.count("channels");
        page.harness.click(page.item("mac.liveTV.retry"));
        QuickTest::waitFor([&] { return page.count("channels") > before; });
        EXPECT_GT(page.count("channels"), before);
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
    EXPECT_EQ(page.board->calls("reorderFavorites"),
              (std::vector<std::string>{"reorderFavorites " + idText(sports.id) + "," + idText(news.id) + "," + idText(movies.id)}));

    QQuickItem* field = page.item("mac.liveTV.search");
    field->forceActiveFocus();
    for (const char character : std::string("news")) {
        const QString text(QChar::fromLatin1(character));
        const int key = Qt::Key_A + (character - 'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&page.harness.view(), &press);
        QCoreApplication::sendEvent(&page.harness.view(), &release);
    }
    EXPECT_EQ(field->property("text").toString(), "news");
    page.settle();
    EXPECT_EQ(page.model->filter->query, "news");
    EXPECT_EQ(field->property("text").toString(), "news");
    EXPECT_EQ(field->property("cursorPosition").toInt(), 4);
    EXPECT_TRUE(page.shows("mac.liveTV.clearSearch"));
    page.harness.pressKey(Qt::Key_Return);
    page.settle();
    EXPECT_EQ(page.model->filter->query, "news") << "Return submits nothing";
    page.harness.click(page.item("mac.liveTV.clearSearch"));
    page.settle();
    EXPECT_EQ(page.model->filter->query, "");
    EXPECT_EQ(field->property("text").toString(), "");
}

TEST(LiveTVPageTest, CountryBrowserLevelsShowFlagsCountsAndTheirEmptyTexts)
{
    LiveTVPageFixture page([](HomeTesting::Switchboard& board) {
        answerEverything(board);
        board.answerWith("countryCategories",
                         bucketPage(std::vector<LiveTVCountryCategoryBucket>{bucket("news", "News", std::nullopt, 1234)}));
        board.answerWith("countryCategoryChannels", channelPage(std::vector<LiveTVChannel>{}));
    });
    QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; });
    page.screen->selectSection(QStringLiteral("countries"));
    QuickTest::waitFor([&] { return page.screen->browserLevel() == "countries" && page.screen->countries()->rowCount() == 2; });
    const QString argentina = QStringLiteral("mac.liveTV.country.") + QString::fromStdString(idText(uuidNumber(11))).toUpper();
    QuickTest::waitFor([&] { return page.item(argentina) != nullptr; });
    page.harness.grab(QStringLiteral("livetv-countries"));
    ASSERT_NE(page.item(argentina), nullptr);
    EXPECT_EQ(page.item(argentina)->property("leading").toString(), QString::fromUtf8("\U0001F1E6\U0001F1F7"));
    const QString nowhere = QStringLiteral("mac.liveTV.country.") + QString::fromStdString(idText(uuidNumber(12))).toUpper();
    ASSERT_NE(page.item(nowhere), nullptr);
    EXPECT_EQ(page.item(nowhere)->property("leading").toString(), "");
    EXPECT_FALSE(page.shows("mac.liveTV.browserEmpty"));

    page.harness.click(page.item(argentina));
    QuickTest::waitFor([&] { return page.screen->browserLevel() == "categories" && page.screen->buckets()->rowCount() == 1; });
    QuickTest::waitFor([&] { return page.item("mac.liveTV.bucket.news") != nullptr; });
    ASSERT_NE(page.item("mac.liveTV.bucket.news"), nullptr);
    EXPECT_EQ(page.item("mac.liveTV.bucket.news")->property("trailing").toString(), "1,234");
    EXPECT_EQ(page.text("mac.liveTV.breadcrumb.country"), "Argentina");
    page.harness.grab(QStringLiteral("livetv-categories"));

    page.harness.click(page.item("mac.liveTV.bucket.news"));
    QuickTest::waitFor([&] { return page.screen->browserLevel() == "channels" && !page.screen->isLoadingCountryCategoryChannels(); });
    page.settle();
    EXPECT_EQ(page.text("mac.liveTV.browserEmpty"), "No live TV channels are available for this category right now.");
    EXPECT_EQ(page.text("mac.liveTV.breadcrumb.category"), "News");
    page.harness.grab(QStringLiteral("livetv-category-channels-empty"));
    page.harness.click(page.item("mac.liveTV.breadcrumb.countries"));
    QuickTest::waitFor([&] { return page.screen->browserLevel() == "countries"; });
}

TEST(LiveTVPageTest, ProgramSheetShowsTheChannelsProgramAndClosesWithEscape)
{
    LiveTVPageFixture page(answerEverything);
    QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 3; });
    QQuickItem* info = page.item(rowName(news) + ".program");
    ASSERT_NE(info, nullptr);
    info->forceActiveFocus();
    page.harness.click(info);
    QuickTest::waitFor([&] { return page.shows("mac.liveTV.program.title"); });
    EXPECT_EQ(page.text("mac.liveTV.program.title"), "Evening News");
    EXPECT_EQ(page.text("mac.liveTV.program.channel"), "News 24");
    EXPECT_FALSE(page.shows("mac.liveTV.program.subtitle")) << "absent lines take no row";
    EXPECT_GE(page.harness.find("mac.liveTV.program")->property("width").toDouble(), 440);
    EXPECT_GE(page.harness.find("mac.liveTV.program")->property("height").toDouble(), 300);
    page.harness.grab(QStringLiteral("livetv-program-sheet"));
    page.harness.pressKey(Qt::Key_Escape);
    QuickTest::waitFor([&] { return !page.harness.find("mac.liveTV.program")->property("visible").toBool(); });
    EXPECT_FALSE(page.harness.find("mac.liveTV.program")->property("visible").toBool());

    // A channel airing nothing known.
    page.harness.click(page.item(rowName(movies) + ".program"));
    QuickTest::waitFor([&] { return page.shows("mac.liveTV.program.title"); });
    EXPECT_EQ(page.text("mac.liveTV.program.title"), "No program information");
    page.harness.click(page.item("mac.liveTV.program.done"));
    QuickTest::waitFor([&] { return !page.harness.find("mac.liveTV.program")->property("visible").toBool(); });
}

TEST(LiveTVPageTest, AChannelListBuildsOnlyTheRowsOnScreen)
{
    LiveTVPageFixture page(
        [](HomeTesting::Switchboard& board) {
            answerEverything(board);
            std::vector<LiveTVChannel> many;
            for (int n = 100; n < 970; ++n) {
                many.push_back(channel(n, "Channel " + std::to_string(n)));
            }
            board.answerWith("channels", many);
        },
        {1000, 1000}, false);
    page.screen->selectSection(QStringLiteral("channels"));
    QuickTest::waitFor([&] { return page.screen->channels()->rowCount() == 870; });
    ASSERT_EQ(page.screen->channels()->rowCount(), 870);
    page.settle();
    auto* view = page.item("mac.liveTV.channels")->property("view").value<QQuickItem*>();
    ASSERT_NE(view, nullptr);
    auto* content = view->property("contentItem").value<QQuickItem*>();
    EXPECT_LT(content->childItems().size(), 40);
}

TEST(LiveTVPageRulesTest, PlayPermissionMovesFlagsAndTheStripGeometry)
{
    const LiveTVChannel a = channel(1, "A");
    const LiveTVChannel b = channel(2, "B");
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
    for (const PlayCase& row : std::vector<PlayCase>{{nullptr, &a, false, "Choose a slot to watch this channel."},
                                                     {&theirsShowingA, &a, true, ""},
                                                     {&theirsShowingA, &b, false, "Only the slot controller can switch channels."},
                                                     {&nobodys, &b, true, ""},
                                                     {&theirsEmpty, &a, false, "Only the slot controller can switch channels."},
                                                     {&mineShowingA, &b, true, ""}}) {
        EXPECT_EQ(Rules::canPlay(row.slot, *row.channel), row.canPlay) << row.channel->displayName;
        EXPECT_EQ(Rules::playDisabledReason(row.slot, *row.channel), row.reason);
    }
    EXPECT_EQ(Rules::channelToSwitch(mineShowingA, a), std::nullopt);
    EXPECT_EQ(Rules::channelToSwitch(nobodys, b), std::optional(b.id));

    const std::vector<UUID> abc{uuidNumber(1), uuidNumber(2), uuidNumber(3)};
    EXPECT_EQ(Rules::reorderedFavorites(abc, 0, -1), std::nullopt);
    EXPECT_EQ(Rules::reorderedFavorites(abc, 0, 1), (std::vector<UUID>{uuidNumber(2), uuidNumber(1), uuidNumber(3)}));
    EXPECT_EQ(Rules::reorderedFavorites(abc, 1, 1), (std::vector<UUID>{uuidNumber(1), uuidNumber(3), uuidNumber(2)}));
    EXPECT_EQ(Rules::reorderedFavorites(abc, 2, 1), std::nullopt);
    EXPECT_EQ(Rules::reorderedFavorites(abc, 1, 2), std::nullopt);
    EXPECT_EQ(Rules::reorderedFavorites({uuidNumber(1)}, 0, 1), std::nullopt);

    for (const auto& [code, flag] : std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>{
             {"de", "\U0001F1E9\U0001F1EA"}, {" us ", "\U0001F1FA\U0001F1F8"}, {std::nullopt, std::nullopt},
             {"", std::nullopt}, {"D", std::nullopt}, {"DEU", std::nullopt}, {"1A", std::nullopt}, {"D-", std::nullopt}}) {
        EXPECT_EQ(Rules::emojiFlag(code), flag) << code.value_or("(none)");
    }

    EXPECT_EQ(Rules::slotColumns(900, 7), 4);
    EXPECT_DOUBLE_EQ(Rules::slotCardWidth(900, 4), 216);
    EXPECT_EQ(Rules::slotColumns(900, 1), 1);
    EXPECT_DOUBLE_EQ(Rules::slotCardWidth(900, 1), 360);

    LiveTVProgram evening = program("Evening");
    evening.startsAt = LiveTVDate(std::chrono::hours(21));
    evening.endsAt = LiveTVDate(std::chrono::hours(22) + std::chrono::minutes(30));
    // ICU's English puts a narrow no-break space before the day period.
    EXPECT_EQ(Rules::formattedProgramRange(evening, "en-US", "UTC"), "9:00\u202FPM - 10:30\u202FPM");
}

} // namespace LiveTVPageTests
