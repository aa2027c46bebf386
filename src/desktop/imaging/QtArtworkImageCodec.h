#pragma once

// The artwork pipeline's image codec over QtGui: decoding with `QImageReader` (scaled while it
// decodes, the picture's EXIF orientation applied), PNG encoding, transparent-border trimming and
// blurred silhouettes on `QImage`. Its own library, without Qt Quick.

#include "client/artwork/ArtworkImagePipelineTypes.h"

#include <QtGui/QImage>

namespace Vantrel {

/// A decoded picture.
class QtArtworkPicture final : public ArtworkPicture {
public:
    explicit QtArtworkPicture(QImage image) : image_(std::move(image)) {}
    const QImage& image() const noexcept { return image_; }
    std::int64_t pixelWidth() const noexcept override { return image_.width(); }
    std::int64_t pixelHeight() const noexcept override { return image_.height(); }
    std::int64_t bitmapByteCount() const noexcept override { return static_cast<std::int64_t>(image_.sizeInBytes()); }
    /// A copy of the image (the one a shown `Image` keeps in its texture factory) shares the
    /// bitmap until either side writes to it.
    bool isHeldElsewhere() const noexcept override { return !image_.isNull() && !image_.isDetached(); }

private:
    QImage image_;
};

class QtArtworkImageCodec final : public ArtworkImageCodec {
public:
    std::shared_ptr<const ArtworkPicture> downsampledImage(std::string_view bytes, const ArtworkDecodeBox& box,
                                                           std::int64_t maximumSourcePixelCount) const override;
    std::optional<std::string> pngData(const ArtworkPicture& picture) const override;
    std::shared_ptr<const ArtworkPicture> trimmingTransparentPadding(const std::shared_ptr<const ArtworkPicture>& picture,
                                                                     std::uint8_t alphaThreshold) const override;
    std::shared_ptr<const ArtworkPicture> blurredSilhouette(const ArtworkPicture& picture,
                                                            const ArtworkSilhouetteGeometry& geometry) const override;

    /// The cut of `image` to the pixels whose alpha (premultiplied RGBA, 8 bits) is above the
    /// threshold: the same image when nothing is cut off, a null image when nothing is visible.
    static QImage trimmed(const QImage& image, std::uint8_t alphaThreshold);
    /// The blurred black silhouette of `image` (premultiplied ARGB32, every colour channel 0);
    /// a null image when nothing is visible or the geometry is unusable. Three box blurs on each
    /// axis stand in for the Gaussian, so the cost follows the canvas's pixel count, whatever
    /// the sigma.
    static QImage silhouette(const QImage& image, const ArtworkSilhouetteGeometry& geometry);
};

} // namespace Vantrel
