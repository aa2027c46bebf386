#pragma once

// The muted trailer preview behind a hero, in Qt Quick. `TrailerPreviewContext` is what a page's
// previews are made with (the model factory, the window's server, whether the main player is in
// use); `TrailerPreviewScreen` (QML) is one preview: it makes its model once, configures it with
// its video and whether it may play, and shows the model's state to `TrailerPreview.qml`.

#include "architecture/presentation/Observable.h"
#include "client/config/APIConfiguration.h"
#include "client/domain/entities/movie/VideoItem.h"
#include "client/trailers/MacTrailerPreviewModel.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Vantrel {
class MacPlaybackCoordinating;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// What a page's trailer previews are made with. Without `makeModel` and `configuration` no
/// preview plays.
struct TrailerPreviewInputs {
    std::function<std::shared_ptr<MacTrailerPreviewModel>()> makeModel;
    /// The window's server.
    std::optional<APIConfiguration> configuration;
    /// The application's main player; none: never in use.
    std::weak_ptr<MacPlaybackCoordinating> primaryPlayback;
};

/// A hero's `context`: made by the page's adapter from its inputs.
class TrailerPreviewContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the pages' adapters.")
    /// Whether the application's main player is in use (a preview never plays over it).
    Q_PROPERTY(bool primaryPlaybackActive READ primaryPlaybackActive NOTIFY primaryPlaybackActiveChanged FINAL)

public:
    explicit TrailerPreviewContext(TrailerPreviewInputs inputs, QObject* parent = nullptr);
    ~TrailerPreviewContext() override;

    bool primaryPlaybackActive() const noexcept { return primaryPlaybackActive_; }
    /// A new model; null without a factory.
    std::shared_ptr<MacTrailerPreviewModel> makeModel() const;
    const std::optional<APIConfiguration>& configuration() const noexcept { return inputs_.configuration; }

    Q_SIGNAL void primaryPlaybackActiveChanged();

private:
    TrailerPreviewInputs inputs_;
    bool primaryPlaybackActive_ = false;
    Architecture::Subscription primaryWatch_;
};

/// One preview. `video` is a trailer card of `TrailerRailModel` (or the video itself); `active`
/// is the view's decision that it may play now. The model is made at the end of the component's
/// creation and stopped when the screen goes.
class TrailerPreviewScreen : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Vantrel::Desktop::TrailerPreviewContext* context READ context WRITE setContext NOTIFY contextChanged FINAL)
    Q_PROPERTY(QVariant video READ video WRITE setVideo NOTIFY videoChanged FINAL)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(bool hasPlayer READ hasPlayer NOTIFY playerChanged FINAL)
    Q_PROPERTY(bool isReadyToDisplay READ isReadyToDisplay NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasAudioTrack READ hasAudioTrack NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY stateChanged FINAL)

public:
    explicit TrailerPreviewScreen(QObject* parent = nullptr);
    ~TrailerPreviewScreen() override;

    TrailerPreviewContext* context() const noexcept { return context_; }
    void setContext(TrailerPreviewContext* context);
    const QVariant& video() const noexcept { return video_; }
    void setVideo(const QVariant& video);
    bool active() const noexcept { return active_; }
    void setActive(bool active);

    bool hasPlayer() const;
    bool isReadyToDisplay() const;
    bool hasAudioTrack() const;
    bool isMuted() const;

    /// Flips the shared sound choice (every preview of every window follows).
    Q_INVOKABLE void toggleMuted();

    /// The model's player now, and the generation it was published with.
    std::optional<MacTrailerPreviewPlayer> currentPlayer() const;
    MacTrailerPreviewModel::UUID displayGeneration() const;
    /// The view drew the first frame of `shown` while `generation` was published.
    void displayBecameReady(const MacTrailerPreviewPlayer& shown, const MacTrailerPreviewModel::UUID& generation);
    /// The model (null before the component completed or without a factory), for tests.
    const std::shared_ptr<MacTrailerPreviewModel>& model() const noexcept { return model_; }

    /// The video a card (or a bare video value) names.
    static std::optional<VideoItem> videoOf(const QVariant& value);

    void classBegin() override {}
    void componentComplete() override;

    Q_SIGNAL void contextChanged();
    Q_SIGNAL void videoChanged();
    Q_SIGNAL void activeChanged();
    Q_SIGNAL void playerChanged();
    Q_SIGNAL void stateChanged();

private:
    void configure();

    QPointer<TrailerPreviewContext> context_;
    QVariant video_;
    bool active_ = false;
    bool completed_ = false;
    std::shared_ptr<MacTrailerPreviewModel> model_;
    std::vector<Architecture::Subscription> watches_;
};

} // namespace Vantrel::Desktop
