/*
 * Turns encoded artwork bytes into upright decoded pictures, and derives a PNG encoding, a trimmed
 * copy or a black blurred shadow from them. Decoding wraps its image in a QtArtworkPicture, and
 * the public operations cast back to that type before handing its image to the two QImage helpers,
 * which do the pixel work. A null QImage from a helper means no result and becomes a null picture.
 * Decoding reports failure by throwing, whereas the other operations return an empty value.
 */
#include "QtArtworkImageCodec.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace Vantrel {

using Code = ArtworkImagePipelineError::Code;

namespace {

/// The radii of three box blurs that, run one after the other, come closest to a Gaussian of
/// `sigma` with odd widths: widths w and w + 2 mixed so that the summed variances
/// (w² − 1) / 12 match σ².
std::array<int, 3> boxRadii(double sigma)
{
    // For sigma 2 the variance term is 48, so the ideal width is the root of 17, about 4.1. This
    // floors to 4 and drops to the odd width 3. The count of narrow passes is -24 / -16 = 1.5,
    // rounded to 2, giving widths 3, 3, 5 and radii 1, 1, 2. Sigma 0 gives three zero radii.
    constexpr int passes = 3;
    const double variance = 12.0 * sigma * sigma;
    int lower = static_cast<int>(std::floor(std::sqrt(variance / passes + 1.0)));
    if (lower % 2 == 0) {
        --lower;
    }
    const long lowerCount = std::lround((variance - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
                                        (-4.0 * lower - 4.0));
    std::array<int, 3> radii{};
    for (int pass = 0; pass < passes; ++pass) {
        radii[static_cast<std::size_t>(pass)] = ((pass < lowerCount ? lower : lower + 2) - 1) / 2;
    }
    return radii;
}

/// One box blur of `radius` along every line of `values` (`count` lines of `length` values,
/// `step` apart within a line, `lineStep` apart between lines); values beyond the ends count
/// as 0.
void boxBlur(std::vector<float>& values, int count, int length, std::size_t step, std::size_t lineStep, int radius,
             std::vector<double>& sums)
{
    if (radius < 1) {
        return;
    }
    // The divisor stays the full width even where the window is cut off at an end, which is what
    // makes outside values count as 0 and lets edges fade.
    const double width = 2.0 * radius + 1.0;
    sums.assign(static_cast<std::size_t>(length) + 1, 0.0);
    for (int line = 0; line < count; ++line) {
        float* first = values.data() + static_cast<std::size_t>(line) * lineStep;
        for (int index = 0; index < length; ++index) {
            sums[static_cast<std::size_t>(index) + 1] = sums[static_cast<std::size_t>(index)] + first[index * step];
        }
        for (int index = 0; index < length; ++index) {
            const auto end = static_cast<std::size_t>(std::min(index + radius, length - 1)) + 1;
            const auto start = static_cast<std::size_t>(std::max(index - radius, 0));
            first[index * step] = static_cast<float>((sums[end] - sums[start]) / width);
        }
    }
}

} // namespace

std::shared_ptr<const ArtworkPicture> QtArtworkImageCodec::downsampledImage(std::string_view bytes, const ArtworkDecodeBox& box,
                                                                            std::int64_t maximumSourcePixelCount) const
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw ArtworkImagePipelineError(Code::decodingFailed);
    }
    // The array borrows the caller's bytes without copying, so they must stay alive until the read
    // below is done. Array, buffer and reader are declared in this order because each uses the one
    // before it and is destroyed first.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        throw ArtworkImagePipelineError(Code::decodingFailed);
    }
    // The size in the header, before the orientation is applied: the scaled size is given in
    // that frame, so a box meant for the turned picture is turned back first.
    const QSize source = reader.size();
    if (source.width() > 0 && source.height() > 0) {
        const std::int64_t width = source.width();
        const std::int64_t height = source.height();
        // Dividing first keeps the product from overflowing. The check comes before the read, so
        // an oversized picture is refused before its pixels are decoded.
        if (width > std::numeric_limits<std::int64_t>::max() / height || width * height > maximumSourcePixelCount) {
            throw ArtworkImagePipelineError(Code::sourceTooLarge);
        }
        ArtworkDecodeBox stored = box;
        // The flag is also part of the 270 degree and mirrored quarter turns, so all of them swap
        // the box. A box of 300 by 600 for the turned picture becomes 600 by 300 in the stored
        // frame.
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) {
            std::swap(stored.width, stored.height);
        }
        const ArtworkPixelSize scaled = stored.decodedSize(width, height);
        if (scaled.width != width || scaled.height != height) {
            reader.setScaledSize(QSize(static_cast<int>(scaled.width), static_cast<int>(scaled.height)));
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        throw ArtworkImagePipelineError(Code::decodingFailed);
    }
    return std::make_shared<QtArtworkPicture>(std::move(image));
}

std::optional<std::string> QtArtworkImageCodec::pngData(const ArtworkPicture& picture) const
{
    // A picture of another implementation has no QImage to encode, so it yields no data, just as a
    // failed write does.
    const auto* qtPicture = dynamic_cast<const QtArtworkPicture*>(&picture);
    if (!qtPicture || qtPicture->image().isNull()) {
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!qtPicture->image().save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QImage QtArtworkImageCodec::trimmed(const QImage& image, std::uint8_t alphaThreshold)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        return {};
    }
    // This format stores the bytes as red, green, blue, alpha on every platform, so the alpha of a
    // pixel is at offset 3. The converted copy is only scanned; the result is cut from the
    // original image and keeps its format.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull()) {
        return {};
    }
    const int width = pixels.width();
    const int height = pixels.height();
    // The bounds start inverted so that the first matching pixel sets all four.
    int left = width, top = height, right = 0, bottom = 0;
    bool found = false;
    for (int y = 0; y < height; ++y) {
        const uchar* row = pixels.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            // The comparison is strict: alpha equal to the threshold still counts as padding, and
            // a threshold of 255 therefore finds nothing and gives a null image.
            if (row[x * 4 + 3] > alphaThreshold) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
                found = true;
            }
        }
    }
    if (!found) {
        return {};
    }
    if (left == 0 && top == 0 && right == width - 1 && bottom == height - 1) {
        return image;
    }
    // The bounds are inclusive, hence the added 1: columns 2 to 6 make a width of 5.
    return image.copy(left, top, right - left + 1, bottom - top + 1);
}

QImage QtArtworkImageCodec::silhouette(const QImage& image, const ArtworkSilhouetteGeometry& geometry)
{
    constexpr std::int64_t largestSide = 4'096;
    const std::int64_t padding = geometry.paddingPixels;
    // Padding is bounded before it is doubled, so the subtraction cannot overflow. The limit
    // covers the padded result: with a padding of 100, the fit may be at most 3,896 pixels on a
    // side.
    if (image.isNull() || geometry.fitPixelWidth < 1 || geometry.fitPixelHeight < 1 || padding < 0 ||
        !std::isfinite(geometry.sigmaPixels) || geometry.sigmaPixels < 0 || padding > largestSide ||
        geometry.fitPixelWidth > largestSide - 2 * padding || geometry.fitPixelHeight > largestSide - 2 * padding) {
        return {};
    }
    const QImage fitted =
        image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            .scaled(QSize(static_cast<int>(geometry.fitPixelWidth), static_cast<int>(geometry.fitPixelHeight)),
                    Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (fitted.isNull() || fitted.width() < 1 || fitted.height() < 1) {
        return {};
    }
    const int margin = static_cast<int>(padding);
    // The margin surrounds the fitted picture, not the fit box. A 200 by 100 image fitted into 100
    // by 100 becomes 100 by 50, and a padding of 10 makes the shadow 120 by 70.
    const int width = fitted.width() + 2 * margin;
    const int height = fitted.height() + 2 * margin;
    const auto rowStep = static_cast<std::size_t>(width);
    // Starts at zero so the margin is transparent and gives the blur room to spread.
    std::vector<float> alpha(rowStep * static_cast<std::size_t>(height), 0.0f);
    bool visible = false;
    for (int y = 0; y < fitted.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(fitted.constScanLine(y));
        float* out = alpha.data() + static_cast<std::size_t>(y + margin) * rowStep + static_cast<std::size_t>(margin);
        for (int x = 0; x < fitted.width(); ++x) {
            const int value = qAlpha(row[x]);
            visible = visible || value > 0;
            out[x] = static_cast<float>(value) / 255.0f;
        }
    }
    // A fully transparent picture casts no shadow, so the blur is skipped.
    if (!visible) {
        return {};
    }
    std::vector<double> sums;
    // A two-dimensional box blur splits into a pass along rows and one along columns, so swapping
    // the counts and steps reuses the same function. Zero radii leave the silhouette sharp.
    for (const int radius : boxRadii(geometry.sigmaPixels)) {
        boxBlur(alpha, height, width, 1, rowStep, radius, sums);
        boxBlur(alpha, width, height, rowStep, 1, radius, sums);
    }
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull()) {
        return {};
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        const float* in = alpha.data() + static_cast<std::size_t>(y) * rowStep;
        for (int x = 0; x < width; ++x) {
            // Black has zero colour channels at any alpha, so the value is already premultiplied.
            // Rounding and clamping bring the blurred float back to 0 to 255.
            row[x] = qRgba(0, 0, 0, std::clamp(static_cast<int>(std::lround(in[x] * 255.0f)), 0, 255));
        }
    }
    return shadow;
}

std::shared_ptr<const ArtworkPicture>
QtArtworkImageCodec::trimmingTransparentPadding(const std::shared_ptr<const ArtworkPicture>& picture, std::uint8_t alphaThreshold) const
{
    const auto* qtPicture = dynamic_cast<const QtArtworkPicture*>(picture.get());
    if (!qtPicture) {
        return nullptr;
    }
    const QImage& image = qtPicture->image();
    QImage cut = trimmed(image, alphaThreshold);
    if (cut.isNull()) {
        return nullptr;
    }
    // Trimming can only remove rows or columns, so an equal size means nothing was cut and the
    // caller gets the same shared picture back.
    if (cut.size() == image.size()) {
        return picture;
    }
    return std::make_shared<QtArtworkPicture>(std::move(cut));
}

// Null when the picture is of another implementation, the geometry is out of range or nothing in
// the picture is visible.
std::shared_ptr<const ArtworkPicture> QtArtworkImageCodec::blurredSilhouette(const ArtworkPicture& picture,
                                                                             const ArtworkSilhouetteGeometry& geometry) const
{
    const auto* qtPicture = dynamic_cast<const QtArtworkPicture*>(&picture);
    if (!qtPicture) {
        return nullptr;
    }
    QImage shadow = silhouette(qtPicture->image(), geometry);
    if (shadow.isNull()) {
        return nullptr;
    }
    return std::make_shared<QtArtworkPicture>(std::move(shadow));
}

} // namespace Vantrel
