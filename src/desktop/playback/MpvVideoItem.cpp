#include "desktop/playback/MpvVideoItem.h"

#include "desktop/playback/MacPlaybackWindowScreen.h"
#include "platform/playback/MacAVPlayerDriver.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGRectangleNode>
#include <QtQuick/QSGRendererInterface>

#include <mpv/render_gl.h>

#include <clocale>

namespace Vantrel::Desktop {

namespace {

void* glProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

/// Runs `body` with the item on the main thread, unless the item is gone by then. Callable from
/// any thread.
template <class Body>
void onMainThread(const QPointer<MpvVideoItem>& item, Body body)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [item, body = std::move(body)] {
            if (item) {
                body(*item);
            }
        },
        Qt::QueuedConnection);
}

/// Lives on the scene graph's render thread with the OpenGL context current: makes the render
/// context for the item's player, draws its frames and tells the item which load a new frame
/// belonged to.
class MpvRenderer final : public QQuickFramebufferObject::Renderer {
public:
    explicit MpvRenderer(const MpvVideoItem* item) : item_(const_cast<MpvVideoItem*>(item)) {}
    ~MpvRenderer() override { release(); }
    MpvRenderer(const MpvRenderer&) = delete;
    MpvRenderer& operator=(const MpvRenderer&) = delete;

    void synchronize(QQuickFramebufferObject* item) override
    {
        MpvVideoItem::Frame frame = static_cast<MpvVideoItem*>(item)->nextFrame();
        if (frame.core != core_) {
            release();
            if (frame.core) {
                attach(std::move(frame.core));
            }
        }
        player_ = frame.player;
        load_ = frame.load;
        generation_ = frame.generation;
    }

    void render() override
    {
        if (!context_) {
            QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        const std::uint64_t flags = mpv_render_context_update(context_);
        QOpenGLFramebufferObject* target = framebufferObject();
        mpv_opengl_fbo fbo{static_cast<int>(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(context_, params);
        // The load recorded with this frame, not the one current when the report arrives: a file
        // replaced in between never takes the old file's frame for its own.
        if ((flags & MPV_RENDER_UPDATE_FRAME) != 0 && load_ && load_ != reportedLoad_) {
            reportedLoad_ = load_;
            onMainThread(item_, [player = player_, load = *load_, generation = generation_](MpvVideoItem& item) {
                item.frameDrawn(player, load, generation);
            });
        }
    }

private:
    static void frameReady(void* context)
    {
        // mpv's thread: nothing but a request for the next frame.
        onMainThread(*static_cast<QPointer<MpvVideoItem>*>(context), [](MpvVideoItem& item) { item.update(); });
    }

    void attach(std::shared_ptr<mpv_handle> core)
    {
        mpv_opengl_init_params gl{glProcAddress, nullptr};
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&context_, core.get(), params) < 0) {
            context_ = nullptr;
            return;
        }
        core_ = std::move(core);
        mpv_render_context_set_update_callback(context_, &MpvRenderer::frameReady, &item_);
        onMainThread(item_, [core = core_](MpvVideoItem& item) { item.renderContextMade(core); });
    }

    /// The render context goes before the core it draws from; the player hears of it, so that its
    /// next load waits for a new one.
    void release()
    {
        if (context_) {
            mpv_render_context_free(std::exchange(context_, nullptr));
            onMainThread(item_, [core = core_](MpvVideoItem& item) { item.renderContextReleased(core); });
        }
        core_.reset();
        reportedLoad_.reset();
    }

    QPointer<MpvVideoItem> item_;
    std::shared_ptr<mpv_handle> core_;
    mpv_render_context* context_ = nullptr;
    const MacPlaybackDriving* player_ = nullptr;
    std::optional<std::uint64_t> load_;
    MacTrailerPreviewModel::UUID generation_{};
    std::optional<std::uint64_t> reportedLoad_;
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem* parent) : QQuickFramebufferObject(parent)
{
    liftWait_.setSingleShot(true);
    liftWait_.setInterval(liftWaitLimit);
    connect(&liftWait_, &QTimer::timeout, this, [this] { setSubtitlesLifted(liftsSubtitles_); });
}

void MpvVideoItem::prepareApplication()
{
    // Qt set the process's locale from the environment; libmpv refuses to start unless numbers
    // are read and written the C way.
    std::setlocale(LC_NUMERIC, "C");
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
}

MpvVideoItem::~MpvVideoItem() = default;

void MpvVideoItem::setScreen(MacPlaybackWindowScreen* screen)
{
    if (screen_ == screen) {
        return;
    }
    disconnect(playerConnection_);
    screen_ = screen;
    if (screen_) {
        playerConnection_ = connect(screen_, &MacPlaybackWindowScreen::playerChanged, this, &MpvVideoItem::playerChanged);
    }
    playerChanged();
    Q_EMIT screenChanged();
}

void MpvVideoItem::setPreview(TrailerPreviewScreen* preview)
{
    if (preview_ == preview) {
        return;
    }
    disconnect(playerConnection_);
    preview_ = preview;
    if (preview_) {
        playerConnection_ = connect(preview_, &TrailerPreviewScreen::playerChanged, this, &MpvVideoItem::playerChanged);
    }
    playerChanged();
    Q_EMIT previewChanged();
}

// Each synchronization reads the driver's core anew, but only a new player (or a frame of the
// current core) asks for one. A driver stopped and then loaded again makes a new core that no
// one would announce, so the picture would stay on the old core; that never happens here: the
// coordinator and the trailer preview drop a driver once they stop it, and each load of the
// preview publishes a new player.
void MpvVideoItem::playerChanged()
{
    if (preview_) {
        previewPlayer_ = preview_->currentPlayer();
        player_ = previewPlayer_ ? previewPlayer_->driver : nullptr;
    } else {
        previewPlayer_.reset();
        player_ = screen_ ? screen_->source().player().get() : nullptr;
    }
    driver_ = dynamic_cast<MacAVPlayerDriver*>(player_.get());
    reportedLoad_.reset();
    // A new player starts with its cues in their usual place.
    disconnect(lowering_);
    if (liftsSubtitles_) {
        lift(!subtitlesLifted_);
    }
    update();
}

void MpvVideoItem::setLiftsSubtitles(bool lifts)
{
    if (liftsSubtitles_ == lifts) {
        return;
    }
    liftsSubtitles_ = lifts;
    Q_EMIT liftsSubtitlesChanged();
    if (lifts) {
        disconnect(lowering_);
        lift(true);
        return;
    }
    ++liftRequest_;
    liftWait_.stop();
    setSubtitlesLifted(false);
    lowerOnceShown();
}

void MpvVideoItem::setSubtitleClearance(qreal clearance)
{
    if (qFuzzyCompare(subtitleClearance_, clearance)) {
        return;
    }
    subtitleClearance_ = clearance;
    Q_EMIT subtitleClearanceChanged();
    if (liftsSubtitles_) {
        lift(false);
    }
}

void MpvVideoItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickFramebufferObject::geometryChange(newGeometry, oldGeometry);
    if (liftsSubtitles_ && newGeometry.height() != oldGeometry.height()) {
        lift(false);
    }
}

void MpvVideoItem::lift(bool awaited)
{
    const std::uint64_t request = awaited ? ++liftRequest_ : liftRequest_;
    if (!driver_) {
        if (awaited) {
            setSubtitlesLifted(true);
        }
        return;
    }
    if (awaited) {
        liftWait_.start();
    }
    const double share = height() > 0 ? subtitleClearance_ / height() : 0;
    // The frame after the answer draws the cues where they now stand, paused or not.
    driver_->liftSubtitles(share, [item = QPointer<MpvVideoItem>(this), request, awaited] {
        if (item) {
            item->update();
            if (awaited) {
                item->lifted(request);
            }
        }
    });
}

void MpvVideoItem::setLiftWait(int milliseconds)
{
    if (milliseconds != liftWait_.interval()) {
        liftWait_.setInterval(milliseconds);
        Q_EMIT liftWaitChanged();
    }
}

void MpvVideoItem::lifted(std::uint64_t request)
{
    if (request != liftRequest_ || !liftsSubtitles_) {
        return;
    }
    liftWait_.stop();
    setSubtitlesLifted(true);
}

void MpvVideoItem::lowerOnceShown()
{
    if (!driver_) {
        return;
    }
    QQuickWindow* shown = window();
    if (!shown) {
        driver_->liftSubtitles(0);
        return;
    }
    // The window shows its frames one at a time: a frame being drawn at this call, prepared
    // before it with what covered the cues, is shown before the next frame-swap signal, and
    // every frame after it was prepared after this call, without them. So the cues come down
    // once the window has shown a frame since.
    disconnect(lowering_);
    lowering_ = connect(
        shown, &QQuickWindow::frameSwapped, this,
        [this] {
            disconnect(lowering_);
            if (!liftsSubtitles_ && driver_) {
                driver_->liftSubtitles(0, [item = QPointer<MpvVideoItem>(this)] {
                    if (item) {
                        item->update();
                    }
                });
            }
        },
        Qt::QueuedConnection);
    shown->update();
}

void MpvVideoItem::setSubtitlesLifted(bool lifted)
{
    if (subtitlesLifted_ != lifted) {
        subtitlesLifted_ = lifted;
        Q_EMIT subtitlesLiftedChanged();
    }
}

QQuickFramebufferObject::Renderer* MpvVideoItem::createRenderer() const { return new MpvRenderer(this); }

MpvVideoItem::Frame MpvVideoItem::nextFrame() const
{
    Frame frame;
    if (driver_) {
        frame.core = driver_->videoCore();
        frame.player = player_.get();
        frame.load = driver_->loadShowingVideo();
        if (preview_) {
            frame.generation = preview_->displayGeneration();
        }
    }
    return frame;
}

void MpvVideoItem::renderContextMade(const std::shared_ptr<mpv_handle>& core)
{
    if (driver_ && driver_->videoCore() == core) {
        driver_->videoOutputAttached();
    }
}

void MpvVideoItem::renderContextReleased(const std::shared_ptr<mpv_handle>& core)
{
    if (driver_ && driver_->videoCore() == core) {
        driver_->videoOutputDetached();
    }
}

void MpvVideoItem::frameDrawn(const MacPlaybackDriving* player, std::uint64_t load,
                              const MacTrailerPreviewModel::UUID& generation)
{
    // A report for a replaced player, or for a file the player replaced, is dropped.
    if (!driver_ || player != player_.get() || driver_->loadShowingVideo() != load || reportedLoad_ == load) {
        return;
    }
    if (preview_) {
        reportedLoad_ = load;
        // The model drops a generation it no longer shows.
        if (previewPlayer_) {
            preview_->displayBecameReady(*previewPlayer_, generation);
        }
        return;
    }
    if (!screen_) {
        return;
    }
    reportedLoad_ = load;
    // With the picture going to this view, mpv draws nothing before the view exists.
    screen_->sharedSource()->rendererBecameReady(player, false);
}

QSGNode* MpvVideoItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData* data)
{
    const QQuickWindow* shown = window();
    if (shown && shown->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        // No OpenGL, no picture: the black area the picture would letterbox into.
        auto* area = static_cast<QSGRectangleNode*>(node);
        if (!area) {
            area = shown->createRectangleNode();
            area->setColor(Qt::black);
        }
        area->setRect(boundingRect());
        return area;
    }
    return QQuickFramebufferObject::updatePaintNode(node, data);
}

} // namespace Vantrel::Desktop
