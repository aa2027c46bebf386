/*
 * Holds a title's trailers twice: as video items for building playback requests and as maps for
 * QML to draw. Both lists are rebuilt together in the same order, so a card's position is also the
 * index to play. Playing builds a request from the stored video and hands it to the callback.
 */
#include "desktop/components/TrailerRailModel.h"

#include "client/playback/MacPlaybackRequest.h"
#include "desktop/components/MacComponents.h"

#include <QtCore/QVariantMap>

namespace Vantrel::Desktop {

TrailerRailModel::TrailerRailModel(QObject* parent) : QObject(parent) {}
TrailerRailModel::~TrailerRailModel() = default;

void TrailerRailModel::setVideos(std::vector<VideoItem> videos)
{
    videos_ = std::move(videos);
    cards_.clear();
    for (const VideoItem& video : videos_) {
        QVariantMap card;
        // The translated fallback is used only for an absent name, not for an empty one.
        card.insert(QStringLiteral("name"), video.name ? QString::fromStdString(*video.name) : tr("Trailer"));
        card.insert(QStringLiteral("hasKey"), video.key.has_value());
        const QString key = video.key ? QString::fromStdString(*video.key) : QString();
        card.insert(QStringLiteral("thumbnailPath"), video.key ? MacComponents::videoThumbnailURL(key) : QString());
        card.insert(QStringLiteral("watchURL"), video.key ? MacComponents::videoWatchURL(key) : QString());
        // The video itself, opaque to QML, for the hero's preview.
        card.insert(QStringLiteral("video"), QVariant::fromValue(video));
        cards_ << card;
    }
    // Sent after both lists are complete, because the card list and the count share this signal
    // but read different members.
    Q_EMIT cardsChanged();
}

bool TrailerRailModel::play(int index)
{
    // Checked before the cast below, which would turn -1 into a huge unsigned index.
    if (index < 0 || index >= count()) {
        return false;
    }
    const std::optional<MacPlaybackRequest> request = MacPlaybackRequest::trailer(videos_[static_cast<std::size_t>(index)]);
    if (!request) {
        return false;
    }
    // Without a callback the request goes nowhere, yet the result is still true: it reports that a
    // request could be built.
    if (onPlay_) {
        onPlay_(*request);
    }
    return true;
}

} // namespace Vantrel::Desktop
