/*
 * Mirrors the playback source onto D-Bus as an MPRIS player. A change of request, state, player or
 * rate runs refresh(), which takes a new snapshot, signals what differs if an object is already
 * exported, and exports one if not; without a request it withdraws instead. The two adaptors sit
 * on one plain QObject: they answer from the owner's snapshot, except for the position, which
 * comes from the player on demand, and they pass transport calls back through the owner to the
 * source.
 */
#include "desktop/playback/LinuxNowPlaying.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusAbstractAdaptor>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

#include <cmath>

namespace Vantrel::Desktop {

namespace {

using Kind = MacPlaybackCoordinator::State::Kind;

// A request still preparing or ready reads as Paused, while a failed or completed one reads as
// Stopped even if the source still has its request.
const char* statusText(Kind kind)
{
    switch (kind) {
    case Kind::playing:
        return "Playing";
    case Kind::preparing:
    case Kind::ready:
    case Kind::paused:
        return "Paused";
    case Kind::idle:
    case Kind::failed:
    case Kind::completed:
        break;
    }
    return "Stopped";
}

// Must equal the interface name in the player adaptor's class info, because PropertiesChanged
// names the interface whose values changed.
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

/// org.mpris.MediaPlayer2: who we are; nothing to raise, quit or open.
class NowPlayingRootAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ no)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)

public:
    explicit NowPlayingRootAdaptor(QObject* exported) : QDBusAbstractAdaptor(exported) {}

    bool no() const { return false; }
    QString identity() const { return QStringLiteral("Vantrel"); }
    QStringList none() const { return {}; }

public Q_SLOTS:
    void Raise() {}
    void Quit() {}
};

/// org.mpris.MediaPlayer2.Player over the now-playing values.
class NowPlayingPlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ one)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ no)
    Q_PROPERTY(bool CanGoPrevious READ no)
    Q_PROPERTY(bool CanPlay READ canPlayPause)
    Q_PROPERTY(bool CanPause READ canPlayPause)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)

public:
    NowPlayingPlayerAdaptor(QObject* exported, LinuxNowPlaying& owner) : QDBusAbstractAdaptor(exported), owner_(owner) {}

    QString playbackStatus() const
    {
        return owner_.values() ? QString::fromStdString(owner_.values()->playbackStatus) : QStringLiteral("Stopped");
    }
    double rate() const { return owner_.values() ? owner_.values()->rate : 1.0; }
    QVariantMap metadata() const
    {
        QVariantMap map;
        if (owner_.values()) {
            // MPRIS types the track id as an object path; a plain QString would go out as a
            // string.
            map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(owner_.trackPath())));
            map.insert(QStringLiteral("xesam:title"), QString::fromStdString(owner_.values()->title));
        }
        return map;
    }
    // Read live, since position changes are not announced through PropertiesChanged.
    qlonglong position() const { return owner_.position(); }
    bool canPlayPause() const { return owner_.values() && owner_.values()->canPlayPause; }
    double one() const { return 1.0; }
    // The window's speed menu: 0.5× to 2×.
    double minimumRate() const { return 0.5; }
    double maximumRate() const { return 2.0; }
    bool no() const { return false; }
    bool yes() const { return true; }

public Q_SLOTS:
    void PlayPause() { owner_.playPause(); }
    void Play() { owner_.play(); }
    void Pause() { owner_.pause(); }
    void Stop() { owner_.stop(); }
    void Next() {}
    void Previous() {}
    // Seeking is not offered (CanSeek is false): both do nothing, as the interface asks.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    // Stays valid while the bus can call in: the exported object is a child of the owner, whose
    // destructor unregisters it.
    LinuxNowPlaying& owner_;
};

} // namespace

// A rate that is not finite or not above zero, such as NaN or 0, becomes 1.0, while 1.5 passes
// unchanged. That also keeps NaN, which differs from itself, out of the comparison in announce().
std::optional<NowPlayingValues> NowPlayingValues::make(const MacPlaybackWindowSource& source)
{
    const auto& request = source.request().get();
    if (!request) {
        return std::nullopt;
    }
    const float rate = source.playbackRate().get();
    return NowPlayingValues{request->title, statusText(source.state().get().kind), source.transportPlayer() != nullptr,
                            std::isfinite(rate) && rate > 0 ? static_cast<double>(rate) : 1.0};
}

LinuxNowPlaying::LinuxNowPlaying(std::shared_ptr<MacPlaybackWindowSource> source, QObject* parent)
    : LinuxNowPlaying(std::move(source), QDBusConnection::sessionBus(), parent)
{
}

LinuxNowPlaying::LinuxNowPlaying(std::shared_ptr<MacPlaybackWindowSource> source, QDBusConnection bus, QObject* parent)
    : QObject(parent), source_(std::move(source)), bus_(std::move(bus))
{
    // Ignores the value it is handed and rebuilds the snapshot from the source, so one callback
    // fits observables of different types.
    const auto changed = [this](const auto&) { refresh(); };
    const MacPlaybackWindowSource& s = *source_;
    subscriptions_.push_back(s.request().observe(changed));
    subscriptions_.push_back(s.state().observe(changed));
    subscriptions_.push_back(s.player().observe(changed));
    subscriptions_.push_back(s.playbackRate().observe(changed));
    // Picks up a request that is already there at construction, whether or not observe() reports
    // current values.
    refresh();
}

LinuxNowPlaying::~LinuxNowPlaying()
{
    // Dropped before withdraw(), so that no change can reach refresh() and publish again during
    // destruction.
    subscriptions_.clear();
    withdraw();
}

QString LinuxNowPlaying::trackPath() const
{
    return QStringLiteral("/org/vantrel/Vantrel/track/%1").arg(trackNumber_);
}

void LinuxNowPlaying::playPause()
{
    // Every kind but playing leads to play(), which does nothing without a transport player.
    if (source_->state().get().kind == Kind::playing) {
        pause();
    } else {
        play();
    }
}

void LinuxNowPlaying::play()
{
    if (source_->transportPlayer()) {
        const auto source = source_; // held for the call, as for Stop
        source->resume();
    }
}

void LinuxNowPlaying::pause()
{
    if (source_->transportPlayer()) {
        const auto source = source_;
        source->pause();
    }
}

void LinuxNowPlaying::stop()
{
    // Asks for a request, not for a transport player as play() and pause() do, so a request that
    // has no player yet can be stopped too.
    if (source_->request().get()) {
        const auto source = source_;
        source->stop();
    }
}

qlonglong LinuxNowPlaying::position() const
{
    const auto& player = source_->player().get();
    if (!player) {
        return 0;
    }
    // Seconds to microseconds, rounded to the nearest: 12.5 s gives 12500000.
    return static_cast<qlonglong>(std::llround(player->currentTime() * 1e6));
}

void LinuxNowPlaying::refresh()
{
    std::optional<NowPlayingValues> now = NowPlayingValues::make(*source_);
    if (!now) {
        values_.reset();
        // With the request forgotten, the next one counts as a new track even if it equals this
        // one.
        request_.reset();
        withdraw();
        return;
    }
    // Stored before announce(), because the adaptor it asks for the metadata reads values_; the
    // track number below must be raised first for the same reason.
    const std::optional<NowPlayingValues> before = std::exchange(values_, now);
    const bool newTrack = request_ != source_->request().get();
    if (newTrack) {
        request_ = source_->request().get();
        ++trackNumber_;
    }
    // The first snapshot has nothing to be compared with; clients read its values from the object
    // once it is published.
    if (before) {
        announce(*before, *now, newTrack);
    }
    // Also the retry: after a failed publish() exported_ is null again, so the next change makes
    // another attempt.
    if (!exported_) {
        publish();
    }
}

void LinuxNowPlaying::publish()
{
    if (!bus_.isConnected()) {
        return;
    }
    exported_ = new QObject(this);
    // ExportAdaptors exports the adaptors found among the object's children, so both are attached
    // before the registration; deleting exported_ deletes them too.
    new NowPlayingRootAdaptor(exported_);
    new NowPlayingPlayerAdaptor(exported_, *this);
    // The object is registered before the name, so a client that sees the name appear finds the
    // object in place.
    if (!bus_.registerObject(QString::fromLatin1(objectPath), exported_, QDBusConnection::ExportAdaptors)) {
        delete std::exchange(exported_, nullptr);
        return;
    }
    // A second running copy (another user's session bus is another bus) takes a name of its own.
    for (const QString& name : {QString::fromLatin1(preferredServiceName),
                                QStringLiteral("%1.instance%2").arg(QString::fromLatin1(preferredServiceName)).arg(QCoreApplication::applicationPid())}) {
        // For process 4711 the second name ends in ".instance4711". The granted name is kept
        // because withdraw() has to release exactly that one.
        if (bus_.registerService(name)) {
            serviceName_ = name;
            return;
        }
    }
    // Both names refused: nobody can find the object, so it goes too; the next change tries again.
    withdraw();
}

// Takes back as much as publish() achieved: the name and the object are checked separately, and
// each is cleared as it goes, so a second call does nothing.
void LinuxNowPlaying::withdraw()
{
    if (!serviceName_.isEmpty()) {
        bus_.unregisterService(std::exchange(serviceName_, QString()));
    }
    if (exported_) {
        bus_.unregisterObject(QString::fromLatin1(objectPath));
        // Later: a Stop from the bus ends the request inside the adaptor's own call.
        std::exchange(exported_, nullptr)->deleteLater();
    }
}

void LinuxNowPlaying::announce(const NowPlayingValues& before, const NowPlayingValues& now, bool newTrack)
{
    if (!exported_) {
        return;
    }
    const auto* adaptor = exported_->findChild<NowPlayingPlayerAdaptor*>();
    QVariantMap changed;
    // A new request with the same title still needs new metadata, since its track id has changed.
    if (newTrack || before.title != now.title) {
        changed.insert(QStringLiteral("Metadata"), adaptor->metadata());
    }
    if (before.playbackStatus != now.playbackStatus) {
        changed.insert(QStringLiteral("PlaybackStatus"), adaptor->playbackStatus());
    }
    if (before.canPlayPause != now.canPlayPause) {
        changed.insert(QStringLiteral("CanPlay"), now.canPlayPause);
        changed.insert(QStringLiteral("CanPause"), now.canPlayPause);
    }
    if (before.rate != now.rate) {
        changed.insert(QStringLiteral("Rate"), now.rate);
    }
    // A step from preparing to ready, for example, leaves the status at Paused and may change
    // nothing a client can see.
    if (changed.isEmpty()) {
        return;
    }
    // Built by hand, as Qt's adaptors do not emit PropertiesChanged for their properties. The
    // empty list at the end means that no property is invalidated without its new value.
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(objectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << playerInterface << changed << QStringList();
    bus_.send(signal);
}

} // namespace Vantrel::Desktop

#include "LinuxNowPlaying.moc"
