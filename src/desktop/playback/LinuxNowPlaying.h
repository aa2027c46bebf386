#pragma once

// "Now playing" for the desktop: an MPRIS2 media player on the session bus
// (org.mpris.MediaPlayer2.vantrel) while the playback coordinator has a request, so the
// desktop's media keys and its media panel show the title and pause, play and stop it.

#include "desktop/playback/MacPlaybackWindowSource.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

/// What the media panel shows of the coordinator (no Qt): none while it has no request.
struct NowPlayingValues {
    std::string title;
    /// "Playing", "Paused" or "Stopped".
    std::string playbackStatus;
    /// Whether Play and Pause reach a player (`MacPlaybackWindowSource::transportPlayer`).
    bool canPlayPause = false;
    double rate = 1.0;

    static std::optional<NowPlayingValues> make(const MacPlaybackWindowSource& source);
    friend bool operator==(const NowPlayingValues&, const NowPlayingValues&) = default;
};

/// Publishes the source on a D-Bus connection (the session bus in the application) while it has
/// a request and withdraws the name and object once it has none. PlayPause, Play and Pause go
/// to the session's player while it plays or is paused, as the window's play button does; Stop
/// goes to the coordinator.
/// Seeking, track changes, quitting and raising are not offered. Main thread only.
class LinuxNowPlaying final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* preferredServiceName = "org.mpris.MediaPlayer2.vantrel";

    LinuxNowPlaying(std::shared_ptr<MacPlaybackWindowSource> source, QDBusConnection bus, QObject* parent = nullptr);
    /// On the session bus; without one, nothing is published.
    explicit LinuxNowPlaying(std::shared_ptr<MacPlaybackWindowSource> source, QObject* parent = nullptr);
    ~LinuxNowPlaying() override;

    /// The bus name held now; empty while nothing is published.
    QString serviceName() const { return serviceName_; }
    const std::optional<NowPlayingValues>& values() const noexcept { return values_; }
    /// The current track's object path (a new one for every request).
    QString trackPath() const;

    void playPause();
    void play();
    void pause();
    void stop();
    /// The player's position in microseconds (0 without a player).
    qlonglong position() const;

private:
    void refresh();
    void publish();
    void withdraw();
    void announce(const NowPlayingValues& before, const NowPlayingValues& now, bool newTrack);

    std::shared_ptr<MacPlaybackWindowSource> source_;
    QDBusConnection bus_;
    QObject* exported_ = nullptr; // carries the two interfaces' adaptors
    QString serviceName_;
    std::optional<NowPlayingValues> values_;
    std::optional<MacPlaybackRequest> request_;
    quint64 trackNumber_ = 0;
    std::vector<Architecture::Subscription> subscriptions_;
};

} // namespace Vantrel::Desktop
