/*
 * Holds a snapshot of what the window shows and replaces it whenever the source publishes a
 * change, then compares old and new by group and signals the groups that differ. Commands run the
 * other way: they go to the source or its player and leave the snapshot alone, so the window shows
 * a choice once the source has published it. Volume, mute and full screen are kept here instead,
 * because they outlast a player and have to be handed to the next one. The statistics are a
 * separate list with its own refresh, as they are built from other values than the snapshot.
 */
#include "desktop/playback/MacPlaybackWindowScreen.h"

#include "desktop/components/MacComponents.h"
#include "desktop/playback/MacPlaybackStatisticsText.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <cmath>

namespace Vantrel::Desktop {

namespace {

using Presentation = MacPlaybackWindowPresentation;

QString text(const std::string& value) { return QString::fromStdString(value); }

// Covers the properties that notify through layersChanged. A new property of that group has to be
// compared here too, or QML keeps its old value; the same holds for the comparisons below and
// their signals.
bool sameLayers(const Presentation& a, const Presentation& b)
{
    return a.showsPlayer == b.showsPlayer && a.overlay == b.overlay && a.failureMessage == b.failureMessage &&
           a.showsTryAgain == b.showsTryAgain && a.showsStartFromBeginning == b.showsStartFromBeginning &&
           a.providerURL == b.providerURL;
}

bool sameControls(const Presentation& a, const Presentation& b)
{
    return a.showsTransport == b.showsTransport && a.canSeek == b.canSeek && a.showsNextEpisode == b.showsNextEpisode &&
           a.isPlaying == b.isPlaying && a.canScrub == b.canScrub;
}

// The two clock texts are made from these numbers, so they need no comparison of their own.
// Position is a group apart so that a tick of playback does not make QML read the menus again.
bool samePosition(const Presentation& a, const Presentation& b)
{
    return a.elapsed == b.elapsed && a.duration == b.duration;
}

// Rows are compared with their marks, so a mark that moves to another row counts as a change even
// when ids and titles stay the same.
bool sameMenus(const Presentation& a, const Presentation& b)
{
    return a.audio == b.audio && a.subtitles == b.subtitles && a.speeds == b.speeds && a.qualityMenu == b.qualityMenu &&
           a.qualities == b.qualities && a.qualitySymbol == b.qualitySymbol;
}

} // namespace

MacPlaybackWindowScreen::MacPlaybackWindowScreen(std::shared_ptr<MacPlaybackWindowSource> source, QObject* parent)
    : QObject(parent), source_(std::move(source))
{
    // Filled before the first observer is added, so refresh() has a real snapshot to compare with
    // from the start.
    shown_ = Presentation::make(*source_);
    const auto changed = [this](const auto&) { refresh(); };
    const MacPlaybackWindowSource& s = *source_;
    subscriptions_.push_back(s.request().observe(changed));
    subscriptions_.push_back(s.state().observe(changed));
    // The order matters: the new player first gets the window's volume, mute and full screen, then
    // the snapshot is renewed, and playerChanged comes last, so its listeners already read the
    // right showsPlayer.
    subscriptions_.push_back(s.player().observe([this](const std::shared_ptr<MacPlaybackDriving>& player) {
        playerChangedTo(player);
        refresh();
        Q_EMIT playerChanged();
    }));
    subscriptions_.push_back(s.statistics().observe([this](const auto&) {
        refresh(); // the position decides whether seeking is possible
        refreshStatistics();
    }));
    // Affects the statistics rows and nothing in the snapshot, so refresh() is not needed.
    subscriptions_.push_back(s.isLocalPlayback().observe([this](const auto&) { refreshStatistics(); }));
    subscriptions_.push_back(s.audioTracks().observe(changed));
    subscriptions_.push_back(s.subtitleTracks().observe(changed));
    subscriptions_.push_back(s.selection().observe(changed));
    subscriptions_.push_back(s.playbackRate().observe(changed));
    subscriptions_.push_back(s.videoQualities().observe(changed));
    subscriptions_.push_back(s.selectedVideoQuality().observe(changed));
    subscriptions_.push_back(s.providerQualities().observe(changed));
    subscriptions_.push_back(s.selectedProviderQualityID().observe(changed));
    subscriptions_.push_back(s.showsStatistics().observe([this](const auto&) {
        refreshStatistics();
        Q_EMIT showsStatisticsChanged();
    }));
    // Fills the sections when the source already shows statistics as the screen is made.
    refreshStatistics();
}

// Members are destroyed in reverse order of declaration, so the subscriptions, declared last, go
// while the source and the snapshot that their callbacks use still exist. Keep them last.
MacPlaybackWindowScreen::~MacPlaybackWindowScreen() = default;

void MacPlaybackWindowScreen::refresh()
{
    Presentation next = Presentation::make(*source_);
    // The new snapshot is in place before the first signal, so a slot that reads a property of
    // another group gets the new value too, not a mix of old and new.
    const Presentation previous = std::exchange(shown_, std::move(next));
    if (previous.title != shown_.title) {
        Q_EMIT titleChanged();
    }
    if (!sameLayers(previous, shown_)) {
        Q_EMIT layersChanged();
    }
    if (!sameControls(previous, shown_)) {
        Q_EMIT controlsChanged();
    }
    if (!sameMenus(previous, shown_)) {
        Q_EMIT menusChanged();
    }
    if (!samePosition(previous, shown_)) {
        Q_EMIT positionChanged();
    }
}

// Gives a new player the settings made before it existed, such as a volume chosen during an
// earlier session. Without a player there is nothing to do, and the settings stay for the next
// one.
void MacPlaybackWindowScreen::playerChangedTo(const std::shared_ptr<MacPlaybackDriving>& player)
{
    if (player) {
        player->setVolume(volume_);
        player->setMuted(muted_);
        // The coordinator starts every session out of full screen and ignores what it hears
        // before the session has a player: a window in full screen tells the new player so.
        if (fullScreen_) {
            source_->fullScreenChanged(player.get(), true);
        }
    }
}

void MacPlaybackWindowScreen::refreshStatistics()
{
    // Stays empty while the statistics are hidden, so hiding them clears the old sections through
    // the comparison below, and further updates while hidden signal nothing.
    QVariantList sections;
    if (source_->showsStatistics().get()) {
        const MacPlaybackStatistics& statistics = source_->statistics().get();
        const bool isLocal = source_->isLocalPlayback().get();
        for (const auto section : MacPlaybackStatisticsSections::all) {
            QVariantList rows;
            for (const auto& row : MacPlaybackStatisticsSections::rows(section, statistics, isLocal)) {
                rows.push_back(QVariantMap{{QStringLiteral("id"), text(row.id)},
                                           {QStringLiteral("label"), text(row.label)},
                                           {QStringLiteral("value"), text(row.value)}});
            }
            sections.push_back(QVariantMap{{QStringLiteral("id"), text(std::string(MacPlaybackStatisticsSections::id(section)))},
                                           {QStringLiteral("title"), text(MacPlaybackStatisticsSections::title(section))},
                                           {QStringLiteral("rows"), rows}});
        }
    }
    if (sections != statistics_) {
        statistics_ = std::move(sections);
        Q_EMIT statisticsChanged();
    }
}

QVariantList MacPlaybackWindowScreen::rows(const std::vector<MacPlaybackMenuRow>& rows)
{
    QVariantList list;
    list.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& row : rows) {
        list.push_back(QVariantMap{{QStringLiteral("id"), text(row.id)},
                                   {QStringLiteral("title"), text(row.title)},
                                   {QStringLiteral("selected"), row.isSelected}});
    }
    return list;
}

QString MacPlaybackWindowScreen::title() const { return text(shown_.title); }
QString MacPlaybackWindowScreen::failureMessage() const { return text(shown_.failureMessage); }
QString MacPlaybackWindowScreen::providerURL() const { return text(shown_.providerURL); }

QString MacPlaybackWindowScreen::overlay() const
{
    switch (shown_.overlay) {
    case Presentation::Overlay::preparing:
        return QStringLiteral("preparing");
    case Presentation::Overlay::failure:
        return QStringLiteral("failure");
    case Presentation::Overlay::none:
        break;
    }
    return QStringLiteral("none");
}

QString MacPlaybackWindowScreen::qualityMenu() const
{
    switch (shown_.qualityMenu) {
    case Presentation::QualityMenu::provider:
        return QStringLiteral("provider");
    case Presentation::QualityMenu::cap:
        return QStringLiteral("cap");
    case Presentation::QualityMenu::none:
        break;
    }
    return QStringLiteral("none");
}

bool MacPlaybackWindowScreen::showsStatistics() const { return source_->showsStatistics().get(); }
// Emits nothing itself: the signal comes from the observer set up in the constructor, once the
// source's value changes.
void MacPlaybackWindowScreen::setShowsStatistics(bool shows) { source_->setShowsStatistics(shows); }

void MacPlaybackWindowScreen::stop() { source_->stop(); }
void MacPlaybackWindowScreen::retry() { source_->retry(); }
void MacPlaybackWindowScreen::startFromBeginning() { source_->startFromBeginning(); }
void MacPlaybackWindowScreen::reportFailure() { source_->reportCurrentFailure(); }

// Goes by the snapshot, which has an address only during a failure and only for a web page; at
// other times the call does nothing.
void MacPlaybackWindowScreen::openProviderPage()
{
    if (!shown_.providerURL.empty()) {
        MacComponents::openLink(providerURL());
    }
}

void MacPlaybackWindowScreen::skipBackward() { source_->seekBy(-10); }
void MacPlaybackWindowScreen::skipForward() { source_->seekBy(10); }
void MacPlaybackWindowScreen::chooseAudio(const QString& id) { source_->selectAudio(id.toStdString()); }

void MacPlaybackWindowScreen::chooseSubtitle(const QString& id)
{
    source_->selectSubtitle(id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString()));
}

void MacPlaybackWindowScreen::chooseSpeed(const QString& id)
{
    // An id that is not one of the offered rates is ignored, and the current speed stays.
    if (const auto rate = Presentation::rateFromID(id.toStdString())) {
        source_->setPlaybackRate(*rate);
    }
}

// The menu shown decides how the id is read. A provider id is passed on as it is, while a cap's id
// has to be turned back into the quality it stands for.
void MacPlaybackWindowScreen::chooseQuality(const QString& id)
{
    const std::string chosen = id.toStdString();
    if (shown_.qualityMenu == Presentation::QualityMenu::provider) {
        source_->selectProviderQuality(chosen);
        return;
    }
    if (chosen.empty()) {
        source_->selectVideoQuality(std::nullopt);
        return;
    }
    // Looks in the source's current list, so an id from a menu whose cap has since gone matches
    // nothing and leaves the choice as it was.
    for (const auto& quality : source_->videoQualities().get()) {
        if (quality.id() == chosen) {
            source_->selectVideoQuality(quality);
            return;
        }
    }
}

void MacPlaybackWindowScreen::nextEpisode() { source_->nextEpisode(); }

QString MacPlaybackWindowScreen::elapsedText() const { return text(shown_.elapsedText); }
QString MacPlaybackWindowScreen::durationText() const { return text(shown_.durationText); }

void MacPlaybackWindowScreen::setVolume(double volume)
{
    // 1.7 becomes 1, -0.2 becomes 0, and a value that is not finite becomes full volume. The
    // comparison comes after this, so asking for 1.7 at full volume signals nothing.
    const double level = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1;
    if (level == volume_) {
        return;
    }
    // Kept even without a player, since playerChangedTo passes it to the next one.
    volume_ = level;
    if (const auto& player = source_->player().get()) {
        player->setVolume(volume_);
    }
    Q_EMIT volumeChanged();
}

void MacPlaybackWindowScreen::setMuted(bool muted)
{
    if (muted == muted_) {
        return;
    }
    muted_ = muted;
    if (const auto& player = source_->player().get()) {
        player->setMuted(muted_);
    }
    Q_EMIT mutedChanged();
}

void MacPlaybackWindowScreen::togglePlayPause()
{
    if (!source_->transportPlayer()) {
        return;
    }
    // Held for the call: the coordinator's answer may close the window that owns this screen.
    const auto source = source_;
    // Reads the source's state at this moment, not the snapshot. Any state other than playing
    // leads to resume.
    if (source->state().get().kind == MacPlaybackWindowSource::State::Kind::playing) {
        source->pause();
    } else {
        source->resume();
    }
}

// Does nothing unless scrubbing is possible, which also means a duration above 0. With 120 seconds
// shown, 130 seeks to 120 and -5 to 0; NaN is refused first because clamp would let it through.
void MacPlaybackWindowScreen::seekTo(double seconds)
{
    if (shown_.canScrub && std::isfinite(seconds)) {
        source_->seekTo(std::clamp(seconds, 0.0, shown_.duration));
    }
}

// Speaks to the player directly, without the source. Live media and a missing request have no
// transport, so they are not stepped.
void MacPlaybackWindowScreen::stepFrame(bool forward)
{
    if (const auto& player = source_->player().get(); player && shown_.showsTransport) {
        player->stepFrame(forward);
    }
}

void MacPlaybackWindowScreen::reportFullScreen(bool fullScreen)
{
    if (fullScreen == fullScreen_) {
        return;
    }
    // Remembered even when there is no player and the source gets a null pointer: playerChangedTo
    // reads the flag to tell a player that appears later.
    fullScreen_ = fullScreen;
    source_->fullScreenChanged(source_->player().get().get(), fullScreen);
}

// Takes the values from the source and not from the sections list, so copying also works while the
// statistics are hidden.
bool MacPlaybackWindowScreen::copyDiagnostics()
{
    const std::string diagnostics =
        MacPlaybackDiagnosticsText::make(source_->statistics().get(), source_->isLocalPlayback().get());
    return MacComponents::copyText(text(diagnostics));
}

} // namespace Vantrel::Desktop
