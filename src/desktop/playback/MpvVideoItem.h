#pragma once

#include "desktop/playback/MacPlaybackWindowScreen.h"
#include "desktop/views/TrailerPreviewScreen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickFramebufferObject>

#include <cstdint>
#include <memory>
#include <optional>

struct mpv_handle;

namespace Vantrel {
class MacAVPlayerDriver;
class MacPlaybackDriving;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The picture of the window's player (`screen`) or of a trailer preview's (`preview`): mpv's
/// render context (OpenGL) draws each frame into the item's framebuffer on the scene graph's
/// render thread, fitted to the item and letterboxed (or filling it, as the player's options
/// say). The first frame of each of the player's files is reported once: to the window's
/// source, or to the preview with the display generation published when it was drawn. Without
/// OpenGL (the offscreen platform) the item is a black area.
///
/// While `liftsSubtitles`, the player's cues stand at least `subtitleClearance` (from the item's
/// bottom edge) higher than their usual place: the height of what the view draws over the
/// picture's lower part. `subtitlesLifted` turns true once the player draws them there (or a
/// moment later at the most, `liftWait` milliseconds: what covers them never waits long for a
/// busy player) and false as soon as `liftsSubtitles` does; the cues come back down only after the
/// window has shown a frame without what covered them.
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Vantrel::Desktop::MacPlaybackWindowScreen* screen READ screen WRITE setScreen NOTIFY screenChanged FINAL)
    Q_PROPERTY(Vantrel::Desktop::TrailerPreviewScreen* preview READ preview WRITE setPreview NOTIFY previewChanged FINAL)
    Q_PROPERTY(bool liftsSubtitles READ liftsSubtitles WRITE setLiftsSubtitles NOTIFY liftsSubtitlesChanged FINAL)
    Q_PROPERTY(qreal subtitleClearance READ subtitleClearance WRITE setSubtitleClearance NOTIFY subtitleClearanceChanged FINAL)
    Q_PROPERTY(bool subtitlesLifted READ subtitlesLifted NOTIFY subtitlesLiftedChanged FINAL)
    Q_PROPERTY(int liftWait READ liftWait WRITE setLiftWait NOTIFY liftWaitChanged FINAL)

public:
    explicit MpvVideoItem(QQuickItem* parent = nullptr);
    ~MpvVideoItem() override;

    /// Once the application object exists, before the first window: numbers in the C locale for
    /// libmpv, and Qt Quick on OpenGL (except on the offscreen platform, which has none).
    static void prepareApplication();

    MacPlaybackWindowScreen* screen() const noexcept { return screen_; }
    void setScreen(MacPlaybackWindowScreen* screen);
    TrailerPreviewScreen* preview() const noexcept { return preview_; }
    void setPreview(TrailerPreviewScreen* preview);
    bool liftsSubtitles() const noexcept { return liftsSubtitles_; }
    void setLiftsSubtitles(bool lifts);
    qreal subtitleClearance() const noexcept { return subtitleClearance_; }
    void setSubtitleClearance(qreal clearance);
    bool subtitlesLifted() const noexcept { return subtitlesLifted_; }

    /// The longest `subtitlesLifted` waits for the player, in milliseconds: `liftWaitLimit` unless
    /// set (a test that must see the player's own answer waits longer).
    static constexpr int liftWaitLimit = 250;
    int liftWait() const { return liftWait_.interval(); }
    void setLiftWait(int milliseconds);

    Renderer* createRenderer() const override;

    /// What the render thread reads while the main thread waits (`synchronize`).
    struct Frame {
        std::shared_ptr<mpv_handle> core;
        const MacPlaybackDriving* player = nullptr;
        /// The player's load whose pictures the next frames are; none before they begin.
        std::optional<std::uint64_t> load;
        /// A preview's display generation at the same moment.
        MacTrailerPreviewModel::UUID generation{};
    };
    Frame nextFrame() const;

    /// From the render thread, through the event loop: a render context exists for `core`.
    void renderContextMade(const std::shared_ptr<mpv_handle>& core);
    /// From the render thread, through the event loop: the render context for `core` is gone.
    void renderContextReleased(const std::shared_ptr<mpv_handle>& core);
    /// From the render thread, through the event loop: a frame of `player`'s `load` was drawn.
    void frameDrawn(const MacPlaybackDriving* player, std::uint64_t load, const MacTrailerPreviewModel::UUID& generation);

    Q_SIGNAL void screenChanged();
    Q_SIGNAL void previewChanged();
    Q_SIGNAL void liftsSubtitlesChanged();
    Q_SIGNAL void subtitleClearanceChanged();
    Q_SIGNAL void subtitlesLiftedChanged();
    Q_SIGNAL void liftWaitChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void playerChanged();
    /// Sends the lift the clearance asks for to the player; with `awaited`, `subtitlesLifted`
    /// follows once the player draws it.
    void lift(bool awaited);
    void lifted(std::uint64_t request);
    /// Puts the cues back once the window has shown a frame drawn after this call.
    void lowerOnceShown();
    void setSubtitlesLifted(bool lifted);

    QPointer<MacPlaybackWindowScreen> screen_;
    QPointer<TrailerPreviewScreen> preview_;
    QMetaObject::Connection playerConnection_;
    std::shared_ptr<MacPlaybackDriving> player_;
    /// The preview's player (its driver and load of the model) while it is `player_`.
    std::optional<MacTrailerPreviewPlayer> previewPlayer_;
    /// The player when it draws into a view; null otherwise (nothing to show).
    MacAVPlayerDriver* driver_ = nullptr;
    /// The load whose first frame was reported.
    std::optional<std::uint64_t> reportedLoad_;

    bool liftsSubtitles_ = false;
    qreal subtitleClearance_ = 0;
    bool subtitlesLifted_ = false;
    /// The awaited lift `subtitlesLifted` follows; an answer to an earlier one is dropped.
    std::uint64_t liftRequest_ = 0;
    QTimer liftWait_;
    QMetaObject::Connection lowering_;
};

} // namespace Vantrel::Desktop
