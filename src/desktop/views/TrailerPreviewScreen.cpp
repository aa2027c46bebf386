/*
 * Joins one QML preview to its MacTrailerPreviewModel. The video and active setters store their
 * value, signal it and call configure(), which returns early until componentComplete() has made
 * the model; after that each call hands over video, server and active flag together. News travels
 * back through subscriptions that turn the model's observables into playerChanged and
 * stateChanged, upon which the getters read the model afresh. The context supplies the factory and
 * the server, and mirrors whether the main player is in use.
 */
#include "desktop/views/TrailerPreviewScreen.h"

#include "shell/model/MacPlaybackCoordinating.h"

#include <QtCore/QVariantMap>

namespace Vantrel::Desktop {

TrailerPreviewContext::TrailerPreviewContext(TrailerPreviewInputs inputs, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs))
{
    if (const std::shared_ptr<MacPlaybackCoordinating> primary = inputs_.primaryPlayback.lock()) {
        // Read before observing, so the property is right even if no change follows; the callback
        // then signals only a value that differs from the one held.
        primaryPlaybackActive_ = primary->isActive().get();
        primaryWatch_ = primary->isActive().observe([this](bool active) {
            if (primaryPlaybackActive_ != active) {
                primaryPlaybackActive_ = active;
                Q_EMIT primaryPlaybackActiveChanged();
            }
        });
    }
}

TrailerPreviewContext::~TrailerPreviewContext() = default;

std::shared_ptr<MacTrailerPreviewModel> TrailerPreviewContext::makeModel() const
{
    return inputs_.makeModel ? inputs_.makeModel() : nullptr;
}

TrailerPreviewScreen::TrailerPreviewScreen(QObject* parent) : QObject(parent) {}

TrailerPreviewScreen::~TrailerPreviewScreen()
{
    // The subscriptions go first, so nothing stop() publishes can emit a signal from a screen
    // being destroyed.
    watches_.clear();
    if (model_) {
        model_->stop();
    }
}

void TrailerPreviewScreen::setContext(TrailerPreviewContext* context)
{
    if (context_ == context) {
        return;
    }
    // The model is made once, with the first context the screen completes with.
    context_ = context;
    Q_EMIT contextChanged();
}

void TrailerPreviewScreen::setVideo(const QVariant& video)
{
    if (video_ == video) {
        return;
    }
    video_ = video;
    Q_EMIT videoChanged();
    configure();
}

void TrailerPreviewScreen::setActive(bool active)
{
    if (active_ == active) {
        return;
    }
    active_ = active;
    Q_EMIT activeChanged();
    configure();
}

bool TrailerPreviewScreen::hasPlayer() const { return model_ && model_->player.get().has_value(); }
bool TrailerPreviewScreen::isReadyToDisplay() const { return model_ && model_->isReadyToDisplay.get(); }
bool TrailerPreviewScreen::hasAudioTrack() const { return model_ && model_->hasAudioTrack.get(); }
// Without a model the answer is muted, while the other three getters fall back to false.
bool TrailerPreviewScreen::isMuted() const { return !model_ || model_->isMuted.get(); }

void TrailerPreviewScreen::toggleMuted()
{
    if (model_) {
        model_->setMuted(!model_->isMuted.get());
    }
}

std::optional<MacTrailerPreviewPlayer> TrailerPreviewScreen::currentPlayer() const
{
    return model_ ? model_->player.get() : std::nullopt;
}

MacTrailerPreviewModel::UUID TrailerPreviewScreen::displayGeneration() const
{
    return model_ ? model_->displayGeneration.get() : MacTrailerPreviewModel::UUID{};
}

void TrailerPreviewScreen::displayBecameReady(const MacTrailerPreviewPlayer& shown, const MacTrailerPreviewModel::UUID& generation)
{
    if (model_) {
        model_->displayBecameReady(shown, generation);
    }
}

std::optional<VideoItem> TrailerPreviewScreen::videoOf(const QVariant& value)
{
    // A video has no empty value, so it is read in place rather than through `value<T>()`.
    const auto held = [](const QVariant& candidate) -> std::optional<VideoItem> {
        // constData() is untyped, so the cast below is valid only after this exact type check.
        if (candidate.metaType() != QMetaType::fromType<VideoItem>()) {
            return std::nullopt;
        }
        return *static_cast<const VideoItem*>(candidate.constData());
    };
    if (std::optional<VideoItem> video = held(value)) {
        return video;
    }
    // A card is a map with its video under this key. A plain number converts to an empty map,
    // whose missing entry is an invalid variant, so the result is nullopt.
    return held(value.toMap().value(QStringLiteral("video")));
}

void TrailerPreviewScreen::componentComplete()
{
    completed_ = true;
    if (!context_ || !(model_ = context_->makeModel())) {
        return;
    }
    const auto changed = [this](const auto&) { Q_EMIT stateChanged(); };
    watches_.push_back(model_->isReadyToDisplay.observe(changed));
    watches_.push_back(model_->hasAudioTrack.observe(changed));
    watches_.push_back(model_->isMuted.observe(changed));
    watches_.push_back(model_->player.observe([this](const auto&) { Q_EMIT playerChanged(); }));
    // A new player comes with a new generation, published after it: the view reads both again.
    watches_.push_back(model_->displayGeneration.observe([this](const auto&) { Q_EMIT playerChanged(); }));
    // Bindings evaluated during creation read the getters' fallbacks; this makes them read the
    // model.
    Q_EMIT stateChanged();
    configure();
}

void TrailerPreviewScreen::configure()
{
    // context_ clears itself when the context is destroyed; the model then keeps what it was last
    // given.
    if (!completed_ || !model_ || !context_ || !context_->configuration()) {
        return;
    }
    model_->configure(videoOf(video_), *context_->configuration(), active_);
}

} // namespace Vantrel::Desktop
