#pragma once

// What an artwork view asks the artwork pipeline for, and what it gets back. Plain values; the
// picture itself is behind `ArtworkPicture`, so nothing here depends on an imaging library.

#include "network/core/URL.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace Vantrel {

/// How a decoded image is finished. The raw value is part of the disk cache's file names: a new
/// raw value gives the variant a fresh set of cache files.
/// - `standard`: as decoded.
/// - `trimmedLogo`: cut to its visible pixels.
/// - `logoShadow`: the trimmed logo's shadow, a blurred black silhouette on a transparent margin
///   (see `ArtworkImageLoader::logoShadowGeometry`); made from the `trimmedLogo` value of the same URL
///   and size.
enum class ArtworkImageVariant { standard, trimmedLogo, logoShadow };

/// How the decoded picture's size follows the requested box; the aspect ratio is always kept and
/// a picture is never enlarged.
/// - `longestSide`: the longest side at most the box's longer side.
/// - `fit`: within the box (each side at most the box's), for a view that shows it whole.
/// - `cover`: just covering the box (each side at least the box's), for a view that fills its
///   frame and crops what lies beyond.
enum class ArtworkImageScaling { longestSide, fit, cover };

/// A width and height in pixels.
struct ArtworkPixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const ArtworkPixelSize&, const ArtworkPixelSize&) = default;
};

/// The box a picture is decoded against.
struct ArtworkDecodeBox {
    std::int64_t width = 1;
    std::int64_t height = 1;
    ArtworkImageScaling scaling = ArtworkImageScaling::longestSide;

    /// The size a picture of `sourceWidth` × `sourceHeight` pixels (each at least 1) decodes to:
    /// scaled down by the scaling's rule, each side rounded to the nearest pixel and at least 1;
    /// the source's own size when the rule would enlarge it or the box is empty.
    ArtworkPixelSize decodedSize(std::int64_t sourceWidth, std::int64_t sourceHeight) const noexcept;
};

/// "standard-v1", "trimmed-logo-v3" or "logo-shadow-v1".
std::string_view rawValue(ArtworkImageVariant variant) noexcept;
/// The variant of exactly one of the raw values; none for any other text.
std::optional<ArtworkImageVariant> artworkImageVariant(std::string_view raw) noexcept;

/// One artwork load: where from, at what pixel size (each side at least 1), in which variant and
/// how the decoded size follows that box. The key of the memory cache and of load sharing.
struct ArtworkImageRequest {
    VantrelNetwork::URL url;
    std::int64_t targetPixelWidth = 1;
    std::int64_t targetPixelHeight = 1;
    ArtworkImageVariant variant = ArtworkImageVariant::standard;
    ArtworkImageScaling scaling = ArtworkImageScaling::longestSide;

    /// Each side rounded up to a whole number of pixels, at least 1 (359.2 × 0.4 gives 360 × 1).
    /// A side that is not finite, or beyond what 64 bits hold, counts as 1.
    static ArtworkImageRequest make(VantrelNetwork::URL url, double pixelWidth, double pixelHeight,
                                    ArtworkImageVariant variant,
                                    ArtworkImageScaling scaling = ArtworkImageScaling::longestSide);

    /// The box the picture is decoded against.
    ArtworkDecodeBox decodeBox() const noexcept { return {targetPixelWidth, targetPixelHeight, scaling}; }

    friend bool operator==(const ArtworkImageRequest&, const ArtworkImageRequest&) = default;
};

/// A decoded picture, as the image codec made it. Immutable once made; shared by the caches and
/// every caller.
class ArtworkPicture {
public:
    virtual ~ArtworkPicture() = default;
    virtual std::int64_t pixelWidth() const noexcept = 0;
    virtual std::int64_t pixelHeight() const noexcept = 0;
    /// The bytes of its bitmap (bytes per row × height); 0 when it has none.
    virtual std::int64_t bitmapByteCount() const noexcept = 0;
    /// Whether something besides this object still holds its bitmap (a picture on screen shares
    /// it); false when that cannot be told. Callable from any thread.
    virtual bool isHeldElsewhere() const noexcept { return false; }
};

/// A loaded, downsampled picture with its weight in the memory cache. One object is shared by
/// the memory cache and every caller that receives it; nobody changes it.
class ArtworkImageValue {
public:
    /// The cost is the bitmap's byte count, else width × height × 4, and at least 1.
    explicit ArtworkImageValue(std::shared_ptr<const ArtworkPicture> picture);

    const std::shared_ptr<const ArtworkPicture>& picture() const noexcept { return picture_; }
    std::int64_t byteCost() const noexcept { return byteCost_; }

private:
    std::shared_ptr<const ArtworkPicture> picture_;
    std::int64_t byteCost_;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::ArtworkImageRequest> {
    std::size_t operator()(const Vantrel::ArtworkImageRequest& request) const noexcept;
};
