#include "ArtworkImages.h"

#include "ArtworkImageProvider.h"
#include "ArtworkSnapshot.h"
#include "client/artwork/ArtworkImagePipeline.h"
#include "client/artwork/FailedImageReloadCenter.h"
#include "client/config/ProcessEnvironment.h"
#include "client/networking/ApplicationURLSession.h"
#include "desktop/imaging/QtArtworkImageCodec.h"
#include "platform/XDGDirectories.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace Vantrel::Desktop {

namespace {

struct EvictionHandlerSlot {
    std::mutex lock;
    std::function<void()> handler;
};

EvictionHandlerSlot& evictionHandlerSlot()
{
    static auto* slot = new EvictionHandlerSlot;
    return *slot;
}

} // namespace

// May be called before or after the pipeline is made, since the pipeline looks the handler up at
// each eviction. An empty function turns the notice off.
void setSharedArtworkEvictionHandler(std::function<void()> handler)
{
    EvictionHandlerSlot& slot = evictionHandlerSlot();
    const std::lock_guard lock(slot.lock);
    slot.handler = std::move(handler);
}

std::shared_ptr<ArtworkImagePipeline> sharedArtworkImagePipeline()
{
    // The leaked `shared_ptr` keeps one reference for good, so the pipeline outlives its users
    // even during exit.
    static auto* pipeline = new std::shared_ptr<ArtworkImagePipeline>([] {
        ArtworkImagePipeline::Settings settings;
        settings.session = ApplicationURLSession::shared();
        if (const auto caches = XDGUserDirectories(processEnvironment()).cachesDirectory()) {
            settings.cacheDirectory = *caches / "Vantrel2" / "ArtworkPipeline-v1";
        }
        settings.codec = std::make_shared<QtArtworkImageCodec>();
        settings.localFileRoots = artworkLocalFileRoots();
        settings.memoryEvicted = [] {
            EvictionHandlerSlot& slot = evictionHandlerSlot();
            // Copied under the lock and called outside it, so a handler may itself replace the
            // handler without deadlock. A handler just replaced may therefore still be running.
            std::function<void()> handler;
            {
                const std::lock_guard lock(slot.lock);
                handler = slot.handler;
            }
            if (handler) {
                handler();
            }
        };
        return ArtworkImagePipeline::make(std::move(settings));
    }());
    return *pipeline;
}

ArtworkImages::ArtworkImages(QObject* parent) : QObject(parent) {}

FailedImageReloadCenter& ArtworkImages::sharedReloadCenter()
{
    static auto* center = new FailedImageReloadCenter();
    return *center;
}

QString ArtworkImages::source(const QString& url, const QString& variant, bool forceReload, const QString& scaling) const
{
    // No URL gives an empty source, so no request reaches the provider.
    if (url.isEmpty()) {
        return {};
    }
    // An unrecognised variant name falls back to `standard`, and an unrecognised scaling to
    // `longestSide`.
    ArtworkImageVariant chosen = ArtworkImageVariant::standard;
    if (variant == QStringLiteral("trimmedLogo")) {
        chosen = ArtworkImageVariant::trimmedLogo;
    } else if (variant == QStringLiteral("logoShadow")) {
        chosen = ArtworkImageVariant::logoShadow;
    }
    ArtworkImageScaling chosenScaling = ArtworkImageScaling::longestSide;
    if (scaling == QStringLiteral("fit")) {
        chosenScaling = ArtworkImageScaling::fit;
    } else if (scaling == QStringLiteral("cover")) {
        chosenScaling = ArtworkImageScaling::cover;
    }
    return QStringLiteral("image://") + QString::fromLatin1(ArtworkImageProvider::providerName) + QLatin1Char('/') +
           ArtworkImageProvider::imageID(ArtworkImageID{url, chosen, forceReload, chosenScaling});
}

// `target` is already in device pixels, while `drawn` is multiplied by the ratio. Sizes move in
// steps of the square root of two so that small layout changes keep asking for the same picture.
// With a target of 400 by 600, drawn 100 by 150 at ratio 2, the longer side is 300, the step about
// 362, and the result 242 by 363.
QSize ArtworkImages::drawnPixelSize(const QSizeF& target, const QSizeF& drawn, double devicePixelRatio)
{
    // The small slack keeps rounding noise from adding a pixel: 128.0000001 gives 128, not 129.
    const auto side = [](double value) { return std::max(1, static_cast<int>(std::ceil(value - 1e-6))); };
    const double targetWidth = std::isfinite(target.width()) ? std::max(1.0, target.width()) : 1.0;
    const double targetHeight = std::isfinite(target.height()) ? std::max(1.0, target.height()) : 1.0;
    const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const double width = drawn.width() * ratio;
    const double height = drawn.height() * ratio;
    // An item without a usable drawn size asks for the full target.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) {
        return QSize(side(targetWidth), side(targetHeight));
    }
    const double longer = std::max(width, height);
    double step = 64;
    while (step < longer - 1e-6) {
        step *= std::numbers::sqrt2;
    }
    // The target's sides cap the scale: drawn at 1000 by 1500, a 400 by 600 target stays 400 by
    // 600.
    const double scale = std::min({step / longer, targetWidth / width, targetHeight / height});
    return QSize(std::min(side(width * scale), side(targetWidth)), std::min(side(height * scale), side(targetHeight)));
}

QString ArtworkImages::snapshotSource(const QString& url) const
{
    const auto parsed = VantrelNetwork::URL::make(url.toStdString());
    if (!parsed) {
        return {};
    }
    const auto file = snapshotArtworkFile(*parsed);
    return file ? QUrl::fromLocalFile(QString::fromStdString(file->string())).toString(QUrl::FullyEncoded) : QString();
}

QString ArtworkImages::retryURL(const QString& url) const
{
    // A text that does not parse as a URL comes back unchanged.
    const auto parsed = VantrelNetwork::URL::make(url.toStdString());
    if (!parsed) {
        return url;
    }
    return QString::fromStdString(sharedReloadCenter().retryURL(*parsed).absoluteString());
}

void ArtworkImages::markFailed(const QString& url)
{
    if (const auto parsed = VantrelNetwork::URL::make(url.toStdString())) {
        sharedReloadCenter().markFailed(*parsed);
    }
    // The revision moves and the signal goes out even for a URL that did not parse.
    ++failureRevision_;
    Q_EMIT failuresChanged();
}

void ArtworkImages::markSucceeded(const QString& url)
{
    if (const auto parsed = VantrelNetwork::URL::make(url.toStdString())) {
        sharedReloadCenter().markSucceeded(*parsed);
    }
    ++failureRevision_;
    Q_EMIT failuresChanged();
}

bool ArtworkImages::endedCancelled(const QUrl& source) const
{
    // What follows the prefix must equal the recorded id exactly, so a forced reload and a plain
    // load of one URL are told apart.
    const QString prefix = QStringLiteral("image://") + QString::fromLatin1(ArtworkImageProvider::providerName) + QLatin1Char('/');
    const QString text = source.toString();
    return text.startsWith(prefix) && ArtworkImageProvider::endedCancelled(text.mid(prefix.size()));
}

bool ArtworkImages::hasPicture(const QObject* image)
{
    // Ready is not enough: the provider reports a failed load as a ready image without a size.
    constexpr int ready = 1; // Image.Ready
    return image && image->property("status").toInt() == ready && image->property("implicitWidth").toReal() > 0 &&
           image->property("implicitHeight").toReal() > 0;
}

} // namespace Vantrel::Desktop
