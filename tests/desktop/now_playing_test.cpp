// "Now playing" on the session bus: the MPRIS2 player exists exactly while the coordinator has a
// request, shows its title and status, and its PlayPause, Play, Pause and Stop reach the player
// and the coordinator. The bus test runs its executable again under dbus-run-session and looks
// at the player through a second connection, as the desktop's media panel would.

#include "FakePlaybackSource.h"
#include "client/playback/recording_driver.h"
#include "desktop/playback/LinuxNowPlaying.h"
#include "support/PrivateSessionBus.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVariant>
#include <QtTest/QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace NowPlayingTests {

using namespace Vantrel;
using namespace Vantrel::Desktop;
using Vantrel::Desktop::Testing::FakePlaybackSource;
using Vantrel::Testing::RecordingDriver;
using ::testing::ElementsAre;
using Kind = MacPlaybackWindowSource::State::Kind;

constexpr const char* busMarker = "VANTREL_NOW_PLAYING_BUS";
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

TEST(NowPlayingValues, FollowTheRequestAndTheCoordinatorsState)
{
    FakePlaybackSource source;
    EXPECT_EQ(NowPlayingValues::make(source), std::nullopt) << "no request, nothing to show";

    source.requestValue.set(FakePlaybackSource::episode("Pilot"));
    struct Case {
        Kind kind;
        const char* status;
    };
    const Case cases[] = {
        {Kind::preparing, "Paused"}, {Kind::ready, "Paused"},   {Kind::playing, "Playing"}, {Kind::paused, "Paused"},
        {Kind::completed, "Stopped"}, {Kind::idle, "Stopped"},
    };
    for (const Case& c : cases) {
        source.stateValue.set(MacPlaybackWindowSource::State::of(c.kind));
        EXPECT_EQ(NowPlayingValues::make(source)->playbackStatus, c.status) << static_cast<int>(c.kind);
    }
    source.stateValue.set(MacPlaybackWindowSource::State::failed(MacPlaybackIssue::timedOut()));
    EXPECT_EQ(NowPlayingValues::make(source)->playbackStatus, "Stopped");

    source.stateValue.set(MacPlaybackWindowSource::State::of(Kind::playing));
    EXPECT_FALSE(NowPlayingValues::make(source)->canPlayPause) << "no player";
    source.playerValue.set(std::make_shared<RecordingDriver>());
    source.rateValue.set(1.5F);
    const auto values = NowPlayingValues::make(source);
    EXPECT_EQ(values->title, "Pilot");
    EXPECT_TRUE(values->canPlayPause);
    EXPECT_EQ(values->rate, 1.5);
}

// The media panel's PlayPause, Play and Pause follow the window's rule: they reach the player
// only while it plays or is paused, never before the start (the resume seek would be overtaken)
// nor after a failure or the end.
TEST(NowPlayingValues, PlayAndPauseActOnlyWhilePlayingOrPaused)
{
    auto source = std::make_shared<FakePlaybackSource>();
    source->requestValue.set(FakePlaybackSource::episode("Pilot"));
    const auto driver = std::make_shared<RecordingDriver>();
    source->playerValue.set(driver);
    LinuxNowPlaying nowPlaying(source, QDBusConnection(QStringLiteral("no bus")));
    struct Case {
        MacPlaybackWindowSource::State state;
        std::vector<std::string> calls; // of PlayPause, Play, Pause
    };
    using State = MacPlaybackWindowSource::State;
    const Case cases[] = {
        {State::of(Kind::playing), {"pause", "play 1.00", "pause"}},
        {State::of(Kind::paused), {"play 1.00", "play 1.00", "pause"}},
        {State::of(Kind::preparing), {}},
        {State::of(Kind::ready), {}},
        {State::of(Kind::completed), {}},
        {State::failed(MacPlaybackIssue::resumeFailed()), {}},
    };
    for (const Case& c : cases) {
        source->stateValue.set(c.state);
        driver->calls.clear();
        nowPlaying.playPause();
        nowPlaying.play();
        nowPlaying.pause();
        EXPECT_EQ(driver->calls, c.calls) << static_cast<int>(c.state.kind);
        EXPECT_EQ(nowPlaying.values()->canPlayPause, !c.calls.empty()) << static_cast<int>(c.state.kind);
    }
}

/// The desktop's side of the bus: a connection of its own that calls the player and hears its
/// property changes. Calls are asynchronous, since the player answers on this thread.
class MediaPanel : public QObject {
    Q_OBJECT

public:
    MediaPanel() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("media-panel"))) {}
    ~MediaPanel() override { QDBusConnection::disconnectFromBus(QStringLiteral("media-panel")); }

    bool isConnected() const { return bus_.isConnected(); }

    bool hasName(const QString& name)
    {
        const QDBusMessage reply = call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("NameHasOwner")) << name);
        return !reply.arguments().isEmpty() && reply.arguments().first().toBool();
    }

    QVariant property(const QString& service, const QString& interface, const QString& name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(service, QString::fromLatin1(LinuxNowPlaying::objectPath),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << interface << name;
        const QDBusMessage reply = call(get);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return {};
        }
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    QVariantMap metadata(const QString& service)
    {
        QVariantMap map;
        property(service, playerInterface, QStringLiteral("Metadata")).value<QDBusArgument>() >> map;
        return map;
    }

    QDBusMessage invoke(const QString& service, const QString& method)
    {
        return call(QDBusMessage::createMethodCall(service, QString::fromLatin1(LinuxNowPlaying::objectPath), playerInterface, method));
    }

    void listen()
    {
        bus_.connect(QString(), QString::fromLatin1(LinuxNowPlaying::objectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    }

    /// The properties named by each change signal heard, in order.
    std::vector<QStringList> changes;

public Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        if (interface == playerInterface) {
            QStringList names = changed.keys();
            names.sort();
            changes.push_back(names);
        }
    }

private:
    QDBusMessage call(const QDBusMessage& message)
    {
        QDBusPendingCall pending = bus_.asyncCall(message);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 5000)) << "no answer on the bus";
        return pending.reply();
    }

    QDBusConnection bus_;
};

TEST(LinuxNowPlaying, IsOnTheSessionBusWhileARequestExistsAndControlsThePlayback)
{
    if (!Vantrel::Testing::onPrivateSessionBus(busMarker)) {
        Vantrel::Testing::runCurrentTestOnPrivateSessionBus(busMarker);
        return;
    }
    const QString name = QString::fromLatin1(LinuxNowPlaying::preferredServiceName);
    MediaPanel panel;
    ASSERT_TRUE(panel.isConnected());
    panel.listen();

    auto source = std::make_shared<FakePlaybackSource>();
    LinuxNowPlaying nowPlaying(source);
    EXPECT_TRUE(nowPlaying.serviceName().isEmpty());
    EXPECT_FALSE(panel.hasName(name)) << "no request: no player on the bus";

    auto driver = std::make_shared<RecordingDriver>();
    source->requestValue.set(FakePlaybackSource::episode("The Long Night Shift"));
    source->stateValue.set(MacPlaybackWindowSource::State::of(Kind::preparing));
    EXPECT_EQ(nowPlaying.serviceName(), name);
    ASSERT_TRUE(panel.hasName(name));

    EXPECT_EQ(panel.property(name, QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")).toString(), "Vantrel");
    const QVariantMap metadata = panel.metadata(name);
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), "The Long Night Shift");
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(), nowPlaying.trackPath());
    EXPECT_EQ(panel.property(name, playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Paused");
    EXPECT_EQ(panel.property(name, playerInterface, QStringLiteral("CanSeek")), QVariant(false));
    EXPECT_EQ(panel.property(name, playerInterface, QStringLiteral("CanPlay")), QVariant(false)) << "nothing loaded yet";

    // Only what changes is announced: the status, and play and pause, which become possible
    // once the player plays (not when it is loaded).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.changes.empty(); }, 5000)) << "preparing: Stopped became Paused";
    panel.changes.clear();
    source->playerValue.set(driver);
    source->stateValue.set(MacPlaybackWindowSource::State::of(Kind::playing));
    EXPECT_EQ(panel.property(name, playerInterface, QStringLiteral("PlaybackStatus")).toString(), "Playing");
    EXPECT_EQ(panel.property(name, playerInterface, QStringLiteral("CanPause")), QVariant(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.changes.empty(); }, 5000));
    EXPECT_THAT(panel.changes, ElementsAre(QStringList{"CanPause", "CanPlay", "PlaybackStatus"}));

    // The panel's buttons: PlayPause pauses while playing and plays while paused, at the
    // session's rate; Stop ends the session through the coordinator.
    panel.invoke(name, QStringLiteral("PlayPause"));
    source->stateValue.set(MacPlaybackWindowSource::State::of(Kind::paused));
    source->rateValue.set(1.5F);
    panel.invoke(name, QStringLiteral("PlayPause"));
    panel.invoke(name, QStringLiteral("Play"));
    panel.invoke(name, QStringLiteral("Pause"));
    EXPECT_THAT(driver->calls, ElementsAre("pause", "play 1.50", "play 1.50", "pause"));
    // Another title is another track.
    const QString firstTrack = nowPlaying.trackPath();
    source->requestValue.set(FakePlaybackSource::episode("Morning Rounds"));
    EXPECT_NE(nowPlaying.trackPath(), firstTrack);
    EXPECT_EQ(panel.metadata(name).value(QStringLiteral("xesam:title")).toString(), "Morning Rounds");

    // Stop ends the request inside the call, as the coordinator does: the player leaves the bus.
    source->onStop = [&] { source->requestValue.set(std::nullopt); };
    EXPECT_EQ(panel.invoke(name, QStringLiteral("Stop")).type(), QDBusMessage::ReplyMessage);
    EXPECT_THAT(source->calls, ElementsAre("stop"));
    EXPECT_TRUE(nowPlaying.serviceName().isEmpty());
    EXPECT_FALSE(panel.hasName(name)) << "no request left: the player leaves the bus";
    source->requestValue.set(FakePlaybackSource::episode("Pilot"));
    EXPECT_TRUE(panel.hasName(name)) << "and comes back with the next request";
}

TEST(LinuxNowPlaying, ASecondCopyTakesANameOfItsOwnAndNoBusPublishesNothing)
{
    if (!Vantrel::Testing::onPrivateSessionBus(busMarker)) {
        Vantrel::Testing::runCurrentTestOnPrivateSessionBus(busMarker);
        // The process's own environment may have no session bus at all: nothing is published.
        auto source = std::make_shared<FakePlaybackSource>();
        source->requestValue.set(FakePlaybackSource::episode("Pilot"));
        LinuxNowPlaying offBus(source, QDBusConnection(QStringLiteral("no bus")));
        EXPECT_TRUE(offBus.serviceName().isEmpty());
        return;
    }
    MediaPanel panel;
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("first copy"));
    ASSERT_TRUE(other.registerService(QString::fromLatin1(LinuxNowPlaying::preferredServiceName)));

    auto source = std::make_shared<FakePlaybackSource>();
    source->requestValue.set(FakePlaybackSource::episode("Pilot"));
    LinuxNowPlaying nowPlaying(source);
    EXPECT_EQ(nowPlaying.serviceName(),
              QStringLiteral("org.mpris.MediaPlayer2.vantrel.instance%1").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(panel.hasName(nowPlaying.serviceName()));

    // A third copy of this process (its own connection) finds both names taken: nothing of it
    // stays on the bus, and a later change tries again.
    const QString preferred = QString::fromLatin1(LinuxNowPlaying::preferredServiceName);
    const QString path = QString::fromLatin1(LinuxNowPlaying::objectPath);
    {
        QDBusConnection third = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("third copy"));
        auto thirdSource = std::make_shared<FakePlaybackSource>();
        thirdSource->requestValue.set(FakePlaybackSource::episode("Pilot"));
        LinuxNowPlaying refused(thirdSource, third);
        EXPECT_TRUE(refused.serviceName().isEmpty());
        EXPECT_EQ(third.objectRegisteredAt(path), nullptr) << "an object no name leads to is not left registered";
        ASSERT_TRUE(other.unregisterService(preferred));
        thirdSource->stateValue.set(MacPlaybackWindowSource::State::of(Kind::preparing));
        EXPECT_EQ(refused.serviceName(), preferred);
        EXPECT_NE(third.objectRegisteredAt(path), nullptr);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("third copy"));
    QDBusConnection::disconnectFromBus(QStringLiteral("first copy"));
}

} // namespace NowPlayingTests

#include "now_playing_test.moc"
