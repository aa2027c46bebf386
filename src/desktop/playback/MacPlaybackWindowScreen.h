#pragma once

#include "architecture/presentation/Observable.h"
#include "desktop/playback/MacPlaybackWindowPresentation.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace Vantrel::Desktop {

/// The playback window's bridge to its source (the application's coordinator): what the window
/// shows as properties, each group signalled only when it changed, and every button's call.
/// Menu rows are lists of {id, title, selected}; the statistics are computed only while shown.
class MacPlaybackWindowScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the playback window.")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged FINAL)
    Q_PROPERTY(bool showsPlayer READ showsPlayer NOTIFY layersChanged FINAL)
    /// "none", "preparing" or "failure".
    Q_PROPERTY(QString overlay READ overlay NOTIFY layersChanged FINAL)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY layersChanged FINAL)
    Q_PROPERTY(bool showsTryAgain READ showsTryAgain NOTIFY layersChanged FINAL)
    Q_PROPERTY(bool showsStartFromBeginning READ showsStartFromBeginning NOTIFY layersChanged FINAL)
    Q_PROPERTY(QString providerURL READ providerURL NOTIFY layersChanged FINAL)
    Q_PROPERTY(bool showsTransport READ showsTransport NOTIFY controlsChanged FINAL)
    Q_PROPERTY(bool canSeek READ canSeek NOTIFY controlsChanged FINAL)
    Q_PROPERTY(bool showsNextEpisode READ showsNextEpisode NOTIFY controlsChanged FINAL)
    Q_PROPERTY(QVariantList audioRows READ audioRows NOTIFY menusChanged FINAL)
    Q_PROPERTY(QVariantList subtitleRows READ subtitleRows NOTIFY menusChanged FINAL)
    Q_PROPERTY(QVariantList speedRows READ speedRows NOTIFY menusChanged FINAL)
    /// "none", "provider" (the video site's options) or "cap" ("Automatic" and the caps).
    Q_PROPERTY(QString qualityMenu READ qualityMenu NOTIFY menusChanged FINAL)
    Q_PROPERTY(QVariantList qualityRows READ qualityRows NOTIFY menusChanged FINAL)
    Q_PROPERTY(QString qualitySymbol READ qualitySymbol NOTIFY menusChanged FINAL)
    Q_PROPERTY(bool showsStatistics READ showsStatistics WRITE setShowsStatistics NOTIFY showsStatisticsChanged FINAL)
    /// While shown: [{id, title, rows: [{id, label, value}]}] per section in order; else empty.
    Q_PROPERTY(QVariantList statisticsSections READ statisticsSections NOTIFY statisticsChanged FINAL)
    // The picture's own controls.
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY controlsChanged FINAL)
    Q_PROPERTY(bool canScrub READ canScrub NOTIFY controlsChanged FINAL)
    /// Seconds.
    Q_PROPERTY(double elapsed READ elapsed NOTIFY positionChanged FINAL)
    Q_PROPERTY(double duration READ duration NOTIFY positionChanged FINAL)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY positionChanged FINAL)
    Q_PROPERTY(QString durationText READ durationText NOTIFY positionChanged FINAL)
    /// 0 to 1; kept by the window and given to every player it shows, like `muted`.
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged FINAL)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged FINAL)

public:
    explicit MacPlaybackWindowScreen(std::shared_ptr<MacPlaybackWindowSource> source, QObject* parent = nullptr);
    ~MacPlaybackWindowScreen() override;

    const MacPlaybackWindowSource& source() const noexcept { return *source_; }
    std::shared_ptr<MacPlaybackWindowSource> sharedSource() const noexcept { return source_; }

    QString title() const;
    bool showsPlayer() const noexcept { return shown_.showsPlayer; }
    QString overlay() const;
    QString failureMessage() const;
    bool showsTryAgain() const noexcept { return shown_.showsTryAgain; }
    bool showsStartFromBeginning() const noexcept { return shown_.showsStartFromBeginning; }
    QString providerURL() const;
    bool showsTransport() const noexcept { return shown_.showsTransport; }
    bool canSeek() const noexcept { return shown_.canSeek; }
    bool showsNextEpisode() const noexcept { return shown_.showsNextEpisode; }
    QVariantList audioRows() const { return rows(shown_.audio); }
    QVariantList subtitleRows() const { return rows(shown_.subtitles); }
    QVariantList speedRows() const { return rows(shown_.speeds); }
    QString qualityMenu() const;
    QVariantList qualityRows() const { return rows(shown_.qualities); }
    QString qualitySymbol() const { return QString::fromStdString(shown_.qualitySymbol); }
    bool showsStatistics() const;
    void setShowsStatistics(bool shows);
    const QVariantList& statisticsSections() const noexcept { return statistics_; }
    bool isPlaying() const noexcept { return shown_.isPlaying; }
    bool canScrub() const noexcept { return shown_.canScrub; }
    double elapsed() const noexcept { return shown_.elapsed; }
    double duration() const noexcept { return shown_.duration; }
    QString elapsedText() const;
    QString durationText() const;
    double volume() const noexcept { return volume_; }
    void setVolume(double volume);
    bool muted() const noexcept { return muted_; }
    void setMuted(bool muted);

    Q_INVOKABLE void stop();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void startFromBeginning();
    Q_INVOKABLE void reportFailure();
    /// Opens the request's page on the video site in the user's browser.
    Q_INVOKABLE void openProviderPage();
    Q_INVOKABLE void skipBackward();
    Q_INVOKABLE void skipForward();
    Q_INVOKABLE void chooseAudio(const QString& id);
    /// An empty id turns subtitles off.
    Q_INVOKABLE void chooseSubtitle(const QString& id);
    Q_INVOKABLE void chooseSpeed(const QString& id);
    /// A provider option's id, a cap's id, or empty for "Automatic".
    Q_INVOKABLE void chooseQuality(const QString& id);
    Q_INVOKABLE void nextEpisode();
    /// Writes the diagnostics text to the clipboard; whether reading it back gives that text.
    Q_INVOKABLE bool copyDiagnostics();
    /// Pauses a playing player, plays a paused one at the chosen rate; the coordinator hears of
    /// it from the player.
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void seekTo(double seconds);
    Q_INVOKABLE void stepFrame(bool forward);
    /// The window's full screen changed; told to the source once per change, and again to each
    /// new player that appears while the window is in full screen.
    Q_INVOKABLE void reportFullScreen(bool fullScreen);

    Q_SIGNAL void titleChanged();
    Q_SIGNAL void layersChanged();
    Q_SIGNAL void controlsChanged();
    Q_SIGNAL void menusChanged();
    Q_SIGNAL void showsStatisticsChanged();
    Q_SIGNAL void statisticsChanged();
    Q_SIGNAL void positionChanged();
    Q_SIGNAL void volumeChanged();
    Q_SIGNAL void mutedChanged();
    /// The source's player changed (a new session's driver, or none).
    Q_SIGNAL void playerChanged();

private:
    static QVariantList rows(const std::vector<MacPlaybackMenuRow>& rows);
    void refresh();
    void refreshStatistics();
    void playerChangedTo(const std::shared_ptr<MacPlaybackDriving>& player);

    std::shared_ptr<MacPlaybackWindowSource> source_;
    MacPlaybackWindowPresentation shown_;
    QVariantList statistics_;
    double volume_ = 1;
    bool muted_ = false;
    bool fullScreen_ = false;
    std::vector<Architecture::Subscription> subscriptions_;
};

} // namespace Vantrel::Desktop
