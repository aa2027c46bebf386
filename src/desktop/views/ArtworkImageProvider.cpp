/*
 * Answers Qt Quick's picture requests from the artwork pipeline. A request's id is parsed into
 * variant, URL, scaling and reload flag, and a response is handed back to Qt while a detached task
 * loads the picture. The response and its task meet in one shared, mutex-guarded state: the first
 * outcome stored there wins, whether it comes from the load, a refusal or Qt's cancel, and
 * `finished()` is emitted once for it. Writing and parsing an id are kept as inverses here, and
 * process-wide records hold the response counts and the ids whose load was cancelled underneath
 * them.
 */
#include "ArtworkImageProvider.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"
#include "client/artwork/ArtworkImagePipeline.h"
#include "desktop/imaging/QtArtworkImageCodec.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaObject>
#include <QtQuick/QQuickTextureFactory>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <set>
#include <utility>

namespace Vantrel::Desktop {

namespace {

// Why a picture did not load; off unless asked for (QT_LOGGING_RULES="vantrel.artwork.debug=true").
Q_LOGGING_CATEGORY(artworkLog, "vantrel.artwork", QtInfoMsg)

std::atomic<std::int64_t> createdCount{0};
std::atomic<std::int64_t> finishedCount{0};
std::atomic<std::int64_t> destroyedCount{0};

class ArtworkImageResponse;

/// Ids whose latest response ended with its load cancelled underneath it.
struct CancelledIDs {
    std::mutex mutex;
    std::set<QString> ids;

    static CancelledIDs& shared()
    {
        // Never deleted, so a load that ends while the process is exiting can still record its id.
        static auto* cancelled = new CancelledIDs;
        return *cancelled;
    }
    void record(const QString& id, bool cancelled)
    {
        std::lock_guard lock(mutex);
        // Any other ending of a later load for the same id takes the mark away again.
        if (!cancelled) {
            ids.erase(id);
            return;
        }
        // Keeps the set bounded by starting over: with 1,024 ids held, the next cancelled one
        // empties the set and is then its sole entry.
        if (ids.size() >= 1'024) {
            ids.clear();
        }
        ids.insert(id);
    }
    bool contains(const QString& id)
    {
        std::lock_guard lock(mutex);
        return ids.contains(id);
    }
};

/// What a response shares with its loading task. The response clears `response` as it goes, so
/// the task posts its outcome only to a response that still exists.
struct ResponseState {
    // Guards every field below; the loading task and the response's owner reach them from
    // different threads.
    std::mutex mutex;
    ArtworkImageResponse* response = nullptr;
    // A null `image` with an empty `error` means that no outcome is stored yet; `deliver` and
    // `cancel` both test for exactly that.
    QImage image;
    QString error;
    Architecture::TaskHandle<void> task;
};

class ArtworkImageResponse final : public QQuickImageResponse {
public:
    ArtworkImageResponse() : state_(std::make_shared<ResponseState>())
    {
        state_->response = this;
        createdCount.fetch_add(1, std::memory_order_relaxed);
    }
    ~ArtworkImageResponse() override
    {
        // The handle is copied under the lock but cancelled after it is released: should
        // cancelling resume the load on this thread, `deliver` would lock the same non-recursive
        // mutex. A refused request never got a task, so its handle is still the default one.
        Architecture::TaskHandle<void> task;
        {
            std::lock_guard lock(state_->mutex);
            state_->response = nullptr;
            task = state_->task;
        }
        task.cancel(); // nobody waits for its picture any more
        destroyedCount.fetch_add(1, std::memory_order_relaxed);
    }

    const std::shared_ptr<ResponseState>& state() const { return state_; }

    QQuickTextureFactory* textureFactory() const override
    {
        std::lock_guard lock(state_->mutex);
        return QQuickTextureFactory::textureFactoryForImage(state_->image);
    }
    /// Always empty: a failure is an empty picture (see the header), so Qt prints nothing.
    QString errorString() const override { return {}; }
    // Finishes at once instead of waiting for the load to notice. Storing the cancelled text first
    // makes `deliver` discard a picture that arrives late; an outcome already stored is kept.
    void cancel() override
    {
        Architecture::TaskHandle<void> task;
        {
            std::lock_guard lock(state_->mutex);
            task = state_->task;
            if (state_->image.isNull() && state_->error.isEmpty()) {
                state_->error = QString::fromLatin1(ArtworkImageProvider::cancelledError);
            }
        }
        task.cancel();
        finishOnce();
    }

    /// Emits `finished()` the first time only, on the response's thread.
    void finishOnce()
    {
        // A cancel and the call queued by `deliver` can both get here, and the atomic exchange
        // lets just one of them emit.
        if (finished_.exchange(true)) {
            return;
        }
        finishedCount.fetch_add(1, std::memory_order_relaxed);
        Q_EMIT finished();
    }

    /// Stores the outcome unless one is there, and finishes from the response's own thread
    /// (after `requestImageResponse` has returned and Qt listens). Any thread.
    static void deliver(const std::shared_ptr<ResponseState>& state, QImage image, QString error)
    {
        // Held through the post below: the destructor needs this mutex to clear `response`, so the
        // pointer cannot dangle in between.
        std::lock_guard lock(state->mutex);
        ArtworkImageResponse* response = state->response;
        if (!response) {
            return;
        }
        // After a cancel the error is already set, so a late outcome is dropped and the call
        // posted below finds the response finished.
        if (state->image.isNull() && state->error.isEmpty()) {
            if (!error.isEmpty() && error != QLatin1String(ArtworkImageProvider::cancelledError)) {
                qCDebug(artworkLog).noquote() << "a picture did not load:" << error;
            }
            state->image = std::move(image);
            state->error = std::move(error);
        }
        // Posted while the response exists; Qt drops it if the response goes first.
        QMetaObject::invokeMethod(response, [response] { response->finishOnce(); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<ResponseState> state_;
    std::atomic<bool> finished_{false};
};

// The arguments are taken by value because the coroutine outlives the `requestImageResponse` call
// that starts it; references to that call's id or request would dangle.
Architecture::Task<void> load(std::shared_ptr<ResponseState> state, std::shared_ptr<ArtworkImagePipeline> pipeline,
                              ArtworkImageRequest request, bool forceReload, QString id)
{
    QImage image;
    QString error;
    bool cancelled = false;
    try {
        const ArtworkImagePipeline::Value value = co_await pipeline->image(std::move(request), forceReload);
        // Only a picture decoded by the Qt codec carries a `QImage`; another codec's picture ends
        // as an error.
        if (const auto* picture = dynamic_cast<const QtArtworkPicture*>(value->picture().get())) {
            image = picture->image();
        } else {
            error = QStringLiteral("the picture cannot be shown");
        }
    } catch (const Architecture::CancellationError&) {
        error = QString::fromLatin1(ArtworkImageProvider::cancelledError);
        // Tells the two cancellations apart: if this task was itself cancelled, Qt cancelled or
        // dropped the response, which is not recorded. Otherwise the load was ended underneath a
        // response that still wanted it.
        cancelled = !Architecture::isCurrentTaskCancelled();
    } catch (const std::exception&) {
        const Architecture::ErrorInfo info = Architecture::errorInfo(std::current_exception());
        error = QString::fromStdString(info.description);
    }
    // A null image with no error would read as "no outcome yet" in the shared state, so it is
    // given an error here.
    if (image.isNull() && error.isEmpty()) {
        error = QStringLiteral("the picture is empty");
    }
    // Recorded before the delivery, so that a view reacting to the finished image already gets the
    // right answer from `endedCancelled`.
    CancelledIDs::shared().record(id, cancelled);
    ArtworkImageResponse::deliver(state, std::move(image), std::move(error));
}

} // namespace

ArtworkImageProvider::ArtworkImageProvider(std::shared_ptr<ArtworkImagePipeline> pipeline) : pipeline_(std::move(pipeline)) {}

ArtworkImageProvider::~ArtworkImageProvider() = default;

QQuickImageResponse* ArtworkImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    // Qt takes ownership of the returned response. Refusals below also go through `deliver`, so
    // they finish by a queued call like a load does.
    auto* response = new ArtworkImageResponse;
    const std::shared_ptr<ResponseState>& state = response->state();
    const std::optional<ArtworkImageID> parsed = parseImageID(id);
    std::optional<VantrelNetwork::URL> url;
    if (parsed) {
        url = VantrelNetwork::URL::make(parsed->url.toStdString());
    }
    if (!url || !pipeline_) {
        ArtworkImageResponse::deliver(state, {}, QStringLiteral("not an artwork image address"));
        return response;
    }
    // Both sides are required: a requested size of 300 by 0 is refused as well.
    if (requestedSize.width() < 1 || requestedSize.height() < 1) {
        ArtworkImageResponse::deliver(state, {}, QStringLiteral("an artwork image needs its pixel size (sourceSize)"));
        return response;
    }
    ArtworkImageRequest request =
        ArtworkImageRequest::make(std::move(*url), requestedSize.width(), requestedSize.height(), parsed->variant, parsed->scaling);
    // Held until the handle is stored: a load that finishes very quickly waits in `deliver`, and a
    // cancel cannot read a half-written handle.
    std::lock_guard lock(state->mutex);
    state->task = Architecture::spawnDetached(load(state, pipeline_, std::move(request), parsed->forceReload, id), nullptr,
                                              Architecture::TaskPriority::utility);
    return response;
}

namespace {

// Read by both `imageID` and `parseImageID`, so the two stay in step. `longestSide` has no entry:
// it is written as no suffix and is what parsing assumes without one.
constexpr std::pair<ArtworkImageScaling, const char*> scalingNames[] = {{ArtworkImageScaling::fit, "fit"},
                                                                       {ArtworkImageScaling::cover, "cover"}};

} // namespace

QString ArtworkImageProvider::imageID(const ArtworkImageID& id)
{
    // For the URL text "a/b" with cover scaling and a forced reload, the id is the variant's raw
    // value followed by "/612f62/cover/reload".
    QString text = QString::fromUtf8(rawValue(id.variant).data(), static_cast<qsizetype>(rawValue(id.variant).size()));
    text += QLatin1Char('/');
    text += QString::fromLatin1(id.url.toUtf8().toHex());
    for (const auto& [scaling, name] : scalingNames) {
        if (id.scaling == scaling) {
            text += QLatin1Char('/') + QLatin1String(name);
        }
    }
    if (id.forceReload) {
        text += QStringLiteral("/reload");
    }
    return text;
}

std::optional<ArtworkImageID> ArtworkImageProvider::parseImageID(const QString& id)
{
    // Optional parts are peeled off the back in the reverse of the order `imageID` adds them: four
    // parts ending in "cover" and "reload" shrink to three, then to the variant and the
    // hexadecimal URL.
    QStringList parts = id.split(QLatin1Char('/'));
    const bool forceReload = parts.size() > 2 && parts.back() == QStringLiteral("reload");
    if (forceReload) {
        parts.removeLast();
    }
    ArtworkImageScaling scaling = ArtworkImageScaling::longestSide;
    if (parts.size() == 3) {
        const auto named = std::find_if(std::begin(scalingNames), std::end(scalingNames),
                                        [&](const auto& entry) { return parts[2] == QLatin1String(entry.second); });
        // An unknown third part rejects the whole id instead of falling back to a default scaling.
        if (named == std::end(scalingNames)) {
            return std::nullopt;
        }
        scaling = named->first;
        parts.removeLast();
    }
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const auto variant = artworkImageVariant(parts[0].toStdString());
    const QByteArray hex = parts[1].toLatin1();
    // Checked by hand because `QByteArray::fromHex` skips invalid characters, which would turn a
    // damaged id into a different URL. The cast to `unsigned char` is needed since `isxdigit` is
    // undefined for negative values.
    if (!variant || hex.isEmpty() || hex.size() % 2 != 0 ||
        !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    return ArtworkImageID{QString::fromUtf8(QByteArray::fromHex(hex)), *variant, forceReload, scaling};
}

bool ArtworkImageProvider::endedCancelled(const QString& id)
{
    return CancelledIDs::shared().contains(id);
}

ArtworkResponseCounts ArtworkImageProvider::responseCounts()
{
    // The three counters are read one after another, so they may disagree slightly while responses
    // are in flight.
    return ArtworkResponseCounts{createdCount.load(), finishedCount.load(), destroyedCount.load()};
}

} // namespace Vantrel::Desktop
