// The live-TV page end to end: the library window over the loopback server with the real live-TV
// model, application model, playback coordinator, preparation and libmpv (no outputs) on a live
// HLS stream, on the application's manual clock. The playback window is the coordinator's own,
// presented by the test as the application presents it.

// The live-TV model's `slots` member meets Qt's keyword macro: the adapter's header undefines
// it, and must come before the model's header.
#include "desktop/screens/LiveTVScreen.h"

#include "PlayedLiveTV.h"

#include "architecture/presentation/ViewModelActionObserving.h"
#include "desktop/lifecycle/ActionObserverScope.h"
#include "desktop/playback/MacPlaybackWindowController.h"
#include "desktop/playback/MacPlaybackWindowSource.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace LiveTVEndToEndTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

/// The live-TV model's actions by name, in order; every observation goes on to the window's own
/// observer.
class LiveTVActionLog final : public Architecture::ViewModelActionObserving {
public:
    explicit LiveTVActionLog(std::shared_ptr<Architecture::ViewModelActionObserving> next) : next_(std::move(next)) {}
    void submit(const Architecture::ViewModelActionObservation& observation) override
    {
        if (observation.viewModelName() == "LiveTVViewModel") {
            actions.push_back(observation.actionName());
        }
        if (next_) {
            next_->submit(observation);
        }
    }
    /// The lifecycle actions from `from` on.
    std::vector<std::string> lifecycle(std::size_t from = 0) const
    {
        std::vector<std::string> found;
        for (std::size_t i = from; i < actions.size(); ++i) {
            if (actions[i] == "load" || actions[i] == "appear" || actions[i] == "refresh" || actions[i] == "disappear" ||
                actions[i] == "selectSection") {
                found.push_back(actions[i]);
            }
        }
        return found;
    }
    std::vector<std::string> actions;

private:
    std::shared_ptr<Architecture::ViewModelActionObserving> next_;
};

Desktop::ActionObserverScope* observerScope(QQuickItem* item)
{
    if (auto* scope = qobject_cast<Desktop::ActionObserverScope*>(item)) {
        return scope;
    }
    for (QQuickItem* child : item->childItems()) {
        if (Desktop::ActionObserverScope* found = observerScope(child)) {
            return found;
        }
    }
    return nullptr;
}

QString channelRow(int n) { return QStringLiteral("mac.liveTV.channel.") + QString::fromStdString(upperText(liveChannelID(n))); }
std::string channelPath(int n) { return "/api/live-tv/channels/" + upperText(liveChannelID(n)); }

/// The favourites' channel numbers in the model's order.
std::vector<int> favoriteNumbers(const std::vector<LiveTVFavoriteChannel>& favorites)
{
    std::vector<int> numbers;
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        numbers.push_back(static_cast<int>(favorite.channelID.data[15]));
    }
    return numbers;
}

/// Whether the coordinator plays slot `slot` and its position moves on.
bool playsSlot(PlayedApplication& app, std::int64_t slot)
{
    const auto& coordinator = app.coordinator;
    const auto playing = [&] {
        const auto& request = coordinator->request.get();
        return request && request->media.asLiveTV() && request->media.asLiveTV()->slotNumber == slot &&
               coordinator->state.get().kind == MacPlaybackCoordinator::State::Kind::playing;
    };
    if (!QuickTest::waitFor(playing, std::chrono::seconds(30))) {
        return false;
    }
    const double first = coordinator->statistics.get().elapsed;
    return QuickTest::waitFor([&] { return playing() && coordinator->statistics.get().elapsed > first; },
                              std::chrono::seconds(20));
}

TEST(LiveTVEndToEnd, TheSidebarOpensLiveTVWhoseSlotsAndChannelsPlayThroughTheRealPlayer)
{
    const fs::path stream = liveSlotStream();
    ASSERT_FALSE(stream.empty()) << "ffmpeg could not make the stream";
    // Leaving the page is reported only outside snapshot runs.
    Testing::ScopedEnvironmentVariable notSnapshot("ARCHITECTURE_SNAPSHOT_TESTING", std::nullopt);
    const auto clock = std::make_shared<Architecture::ManualClock>(Architecture::Date(std::chrono::seconds(1'760'000'000LL)));
    PlayedApplication app({}, ServerCheck::alwaysReachable, clock);
    LiveTVServer live;
    live.serve(app.server, stream);
    ASSERT_TRUE(app.signIn());
    ASSERT_NE(app.coordinator, nullptr);
    Desktop::ActionObserverScope* scope = observerScope(app.window()->contentItem());
    ASSERT_NE(scope, nullptr);
    const auto log = std::make_shared<LiveTVActionLog>(scope->observer());
    scope->setObserver(log);
    Desktop::MacPlaybackWindowController playback(app.engine, Desktop::makeCoordinatorWindowSource(app.coordinator));
    ASSERT_NE(playback.window(), nullptr);

    // Live TV from the sidebar by keyboard: the slots first, then the five catalog requests at once.
    live.catalog->close();
    app.item(QStringLiteral("mac.sidebar.movies"))->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem* liveTVRow = app.item(QStringLiteral("mac.sidebar.liveTV"));
    ASSERT_NE(liveTVRow, nullptr);
    for (int tab = 0; tab < 10 && !liveTVRow->hasActiveFocus(); ++tab) {
        QTest::keyClick(app.window(), Qt::Key_Tab);
    }
    ASSERT_TRUE(liveTVRow->hasActiveFocus());
    QTest::keyClick(app.window(), Qt::Key_Space);
    EXPECT_TRUE(QuickTest::waitFor([&] { return live.catalog->waiting() == 5; }, std::chrono::seconds(20))) << live.catalog->waiting();
    live.catalog->open();
    // The list builds the rows in view: the page scrolls to its end until the last one is built.
    const auto showRow = [&](int n) {
        return QuickTest::waitFor(
            [&] {
                if (app.item(channelRow(n)) != nullptr) {
                    return true;
                }
                auto* page = app.item(QStringLiteral("mac.liveTV.root"))->property("flickable").value<QQuickItem*>();
                page->setProperty("contentY", std::max(0.0, page->property("contentHeight").toDouble() -
                                                                 page->property("height").toDouble()));
                return false;
            },
            std::chrono::seconds(20));
    };
    ASSERT_TRUE(showRow(LiveTVServer::movies));
    const auto slotsAsked = app.server.requests("GET", "/api/live-tv/slots");
    ASSERT_EQ(slotsAsked.size(), 1u);
    for (const char* path : {"/api/live-tv/countries", "/api/live-tv/categories", "/api/live-tv/channels", "/api/live-tv/events",
                             "/api/live-tv/favorites"}) {
        const auto asked = app.server.requests("GET", path);
        ASSERT_EQ(asked.size(), 1u) << path;
        EXPECT_LE(slotsAsked[0].receivedAt, asked[0].receivedAt) << path;
    }
    EXPECT_EQ(log->lifecycle(), (std::vector<std::string>{"load", "selectSection"}));
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_NE(app.item(QStringLiteral("mac.liveTV.slot.%1").arg(slot)), nullptr) << slot;
    }
    const std::shared_ptr<LiveTVViewModel> model = app.state().window()->features().get()->existing<LiveTVViewModel>("liveTV");
    ASSERT_NE(model, nullptr);
    QuickTest::grab(*app.window(), QStringLiteral("livetv-end-to-end"));

    // Slot 1 (another user's, showing News): Watch. While the join is held the playback window
    // shows that the slot is starting; then the player plays it, and closing leaves once.
    app.clickOnPage(QStringLiteral("mac.liveTV.root"), app.item(QStringLiteral("mac.liveTV.slot.1")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.liveTV.watchSelectedSlot")) != nullptr; }));
    live.join->close();
    app.clickOnPage(QStringLiteral("mac.liveTV.root"), app.item(QStringLiteral("mac.liveTV.watchSelectedSlot")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return live.join->waiting() == 1; }, std::chrono::seconds(20)));
    EXPECT_EQ(app.coordinator->state.get().kind, MacPlaybackCoordinator::State::Kind::preparing);
    playback.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(playback.window()));
    const auto preparingShown = [&] {
        QObject* layer = QuickTest::find(*playback.window(), QStringLiteral("mac.playback.preparing"));
        return layer && layer->property("visible").toBool();
    };
    EXPECT_TRUE(QuickTest::waitFor(preparingShown));
    QuickTest::grab(*playback.window(), QStringLiteral("livetv-playback-preparing"));
    live.join->open();
    ASSERT_TRUE(playsSlot(app, 1));
    ASSERT_TRUE(app.coordinator->request.get().has_value());
    EXPECT_EQ(app.coordinator->request.get()->title, "News 24");
    EXPECT_EQ(app.coordinator->request.get()->media.asLiveTV()->channelID, std::nullopt) << "Watch plays what the slot shows";
    EXPECT_EQ(app.server.count("POST", "/api/live-tv/slots/1/switch-channel"), 0u);
    const std::size_t streamReads = app.server.count("GET", "/api/live-tv/slots/1/stream");
    EXPECT_GE(streamReads, 1u);
    playback.window()->close();
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.server.count("POST", "/api/live-tv/slots/1/leave") == 1; }, std::chrono::seconds(10)));
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(app.server.count("POST", "/api/live-tv/slots/1/leave"), 1u);
    EXPECT_EQ(app.server.count("POST", "/api/live-tv/slots/1/join"), 1u);

    // Slot 2 (nobody controls it): a channel row's Play joins, switches the slot to that
    // channel by its upper-case id and plays; the membership beats while it plays.
    app.clickOnPage(QStringLiteral("mac.liveTV.root"), app.item(QStringLiteral("mac.liveTV.slot.2")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(channelRow(LiveTVServer::sports) + ".play")->isEnabled(); }));
    app.clickOnPage(QStringLiteral("mac.liveTV.root"), app.item(channelRow(LiveTVServer::sports) + ".play"));
    ASSERT_TRUE(playsSlot(app, 2));
    const auto joins = app.server.requests("POST", "/api/live-tv/slots/2/join");
    const auto switches = app.server.requests("POST", "/api/live-tv/slots/2/switch-channel");
    ASSERT_EQ(joins.size(), 1u);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_LE(joins[0].receivedAt, switches[0].receivedAt);
    EXPECT_EQ(switches[0].body, R"({"channelID":")" + upperText(liveChannelID(LiveTVServer::sports)) + R"("})");
    EXPECT_EQ(app.coordinator->request.get()->title, "Sports");
    // The membership's heartbeat follows the continuous clock, 10 s apart.
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.server.count("POST", "/api/live-tv/slots/2/heartbeat") >= 1; },
                                   std::chrono::seconds(25)));
    app.coordinator->stop();
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.server.count("POST", "/api/live-tv/slots/2/leave") >= 1; }, std::chrono::seconds(10)));

    // A favourite moved up: the server refuses the order, so the old order comes back, then
    // the server's own, then the error.
    std::vector<std::string> favouriteSteps;
    const auto orders = model->favorites.observe([&](const std::vector<LiveTVFavoriteChannel>& favorites) {
        std::string step;
        for (const int n : favoriteNumbers(favorites)) {
            step += std::to_string(n);
        }
        favouriteSteps.push_back(step);
    });
    const auto errors = model->errorMessage.observe([&](const std::optional<std::string>& message) {
        if (message) {
            favouriteSteps.push_back("error");
        }
    });
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(channelRow(LiveTVServer::sports) + ".moveUp") != nullptr; }));
    app.clickOnPage(QStringLiteral("mac.liveTV.root"), app.item(channelRow(LiveTVServer::sports) + ".moveUp"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.liveTV.error.message")) &&
                                                app.item(QStringLiteral("mac.liveTV.error.message"))->isVisible(); },
                                   std::chrono::seconds(10)));
    const auto reorders = app.server.requests("PUT", "/api/live-tv/favorites/order");
    ASSERT_EQ(reorders.size(), 1u);
    const auto at = [&](int n) { return reorders[0].body.find(upperText(liveChannelID(n))); };
    EXPECT_TRUE(at(LiveTVServer::sports) < at(LiveTVServer::news) && at(LiveTVServer::news) < at(LiveTVServer::movies) &&
                at(LiveTVServer::movies) != std::string::npos)
        << reorders[0].body;
    EXPECT_EQ(favouriteSteps, (std::vector<std::string>{"213", "123", "132", "error"}));
    EXPECT_EQ(app.item(QStringLiteral("mac.liveTV.error.message"))->property("text").toString().toStdString(),
              model->errorMessage.get().value_or(""));
    QuickTest::grab(*app.window(), QStringLiteral("livetv-end-to-end-refused-order"));

    // A star toggled off: the favourite goes, on the server and from the list.
    ASSERT_TRUE(showRow(LiveTVServer::movies));
    app.clickOnPage(QStringLiteral("mac.liveTV.root"), app.item(channelRow(LiveTVServer::movies) + ".favorite"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.server.count("DELETE", channelPath(LiveTVServer::movies) + "/favorite") == 1; },
                                   std::chrono::seconds(10)));
    EXPECT_TRUE(QuickTest::waitFor([&] { return favoriteNumbers(model->favorites.get()) == std::vector<int>{1, 2}; }));

    // Leaving and coming back: `disappear`, then `refresh` alone.
    const std::size_t before = log->actions.size();
    const std::size_t slotLoads = app.server.count("GET", "/api/live-tv/slots");
    app.click(app.item(QStringLiteral("mac.sidebar.movies")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return log->lifecycle(before) == std::vector<std::string>{"disappear"}; }));
    app.click(app.item(QStringLiteral("mac.sidebar.liveTV")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.server.count("GET", "/api/live-tv/slots") > slotLoads; }, std::chrono::seconds(10)));
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(log->lifecycle(before), (std::vector<std::string>{"disappear", "refresh"}));
}

} // namespace LiveTVEndToEndTests
