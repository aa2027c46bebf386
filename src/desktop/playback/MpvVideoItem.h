#pragma once

#include "desktop/playback/MacPlaybackWindowScreen.h"
#include "desktop/views/TrailerPreviewScreen.h"

#include <QtCore/QPointer>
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
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Vantrel::Desktop::MacPlaybackWindowScreen* screen READ screen WRITE setScreen NOTIFY screenChanged FINAL)
    Q_PROPERTY(Vantrel::Desktop::TrailerPreviewScreen* preview READ preview WRITE setPreview NOTIFY previewChanged FINAL)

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

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

private:
    void playerChanged();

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
};

} // namespace Vantrel::Desktop
