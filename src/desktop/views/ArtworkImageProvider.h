#pragma once

// The "artwork" image provider: every poster, backdrop, portrait and logo that QML shows comes
// through it from the artwork pipeline. An image's id names the variant, the artwork URL and
// whether to force a reload; its pixel size is the `Image`'s `sourceSize`.

#include "client/artwork/ArtworkImageRequest.h"

#include <QtQuick/QQuickImageProvider>

#include <cstdint>
#include <memory>
#include <optional>

namespace Vantrel {
class ArtworkImagePipeline;
}

namespace Vantrel::Desktop {

/// How many responses the providers of the process made, finished and destroyed (diagnostics:
/// every response made must finish once and go away).
struct ArtworkResponseCounts {
    std::int64_t created = 0;
    std::int64_t finished = 0;
    std::int64_t destroyed = 0;
};

/// One request as an image id carries it.
struct ArtworkImageID {
    QString url;
    ArtworkImageVariant variant = ArtworkImageVariant::standard;
    bool forceReload = false;
    /// How the picture's decoded size follows the `Image`'s `sourceSize`.
    ArtworkImageScaling scaling = ArtworkImageScaling::longestSide;
};

/// Each response loads on a task of its own and finishes exactly once: with the picture, with
/// the load's error, with "cancelled" when Qt cancels it (the pipeline's load is left as a
/// cancelled waiter), or, for an id or size it cannot serve, with an error at once.
///
/// A response that ends without its picture gives Qt no error text and no picture: the `Image`
/// becomes ready with an empty picture (no size) and Qt prints nothing, where an error text would
/// print a QML warning for every picture that cannot load. The views read a ready image without
/// a picture as a failure, their placeholder's state. Why a load failed is logged in the
/// "vantrel.artwork" category at debug level.
class ArtworkImageProvider final : public QQuickAsyncImageProvider {
public:
    static constexpr const char* providerName = "artwork";
    /// The error text of a response whose load was cancelled.
    static constexpr const char* cancelledError = "cancelled";

    explicit ArtworkImageProvider(std::shared_ptr<ArtworkImagePipeline> pipeline);
    ~ArtworkImageProvider() override;

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    /// "<variant raw value>/<URL as hexadecimal UTF-8>", then "/fit" or "/cover" for those
    /// scalings and "/reload" for a forced reload: no character of the URL can be read as part
    /// of the image URL around it.
    static QString imageID(const ArtworkImageID& id);
    static std::optional<ArtworkImageID> parseImageID(const QString& id);

    static ArtworkResponseCounts responseCounts();
    /// Whether the latest response for the id ended because its load was cancelled underneath
    /// it (not by Qt's own cancel); the last 1,024 such ids are remembered.
    static bool endedCancelled(const QString& id);

private:
    std::shared_ptr<ArtworkImagePipeline> pipeline_;
};

} // namespace Vantrel::Desktop
