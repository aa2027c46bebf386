#pragma once

#include "client/domain/entities/movie/VideoItem.h"

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace Vantrel {
struct MacPlaybackRequest;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The trailers of a title for `MacTrailerRail.qml`, in the order given (the same video twice
/// is two cards). Each card is {name (the video's name, else "Trailer"; an empty name stays
/// empty), hasKey, thumbnailPath (the video site's thumbnail of the key, or empty), watchURL
/// (the video site's watch page of the key, unchanged but encoded, or empty without a key),
/// video (the `VideoItem`, opaque to QML)}.
/// `play(index)` builds the video's playback request and hands it to the page's play callback.
class TrailerRailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a detail page's adapter.")
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY cardsChanged FINAL)

public:
    using PlayCallback = std::function<void(const MacPlaybackRequest&)>;

    explicit TrailerRailModel(QObject* parent = nullptr);
    ~TrailerRailModel() override;

    void setVideos(std::vector<VideoItem> videos);
    void setOnPlay(PlayCallback onPlay) { onPlay_ = std::move(onPlay); }

    const QVariantList& cards() const noexcept { return cards_; }
    int count() const noexcept { return static_cast<int>(videos_.size()); }

    /// Plays the card's trailer; false (and nothing handed on) when the video cannot be played
    /// or the index is out of range.
    Q_INVOKABLE bool play(int index);

    Q_SIGNAL void cardsChanged();

private:
    std::vector<VideoItem> videos_;
    QVariantList cards_;
    PlayCallback onPlay_;
};

} // namespace Vantrel::Desktop
