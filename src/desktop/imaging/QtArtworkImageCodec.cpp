#include "QtArtworkImageCodec.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel {

using Code = ArtworkImagePipelineError::Code;

std::shared_ptr<const ArtworkPicture> QtArtworkImageCodec::downsampledImage(std::string_view bytes,
                                                                            std::int64_t maximumPixelDimension,
                                                                            std::int64_t maximumSourcePixelCount) const
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw ArtworkImagePipelineError(Code::decodingFailed);
    }
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        throw ArtworkImagePipelineError(Code::decodingFailed);
    }
    // The size in the header, before the orientation is applied: the scaled size is given in
    // the same frame, and the longest side is the same in both.
    const QSize source = reader.size();
    if (source.width() > 0 && source.height() > 0) {
        const std::int64_t width = source.width();
        const std::int64_t height = source.height();
        if (width > std::numeric_limits<std::int64_t>::max() / height || width * height > maximumSourcePixelCount) {
            throw ArtworkImagePipelineError(Code::sourceTooLarge);
        }
        const std::int64_t longest = std::max(width, height);
        if (maximumPixelDimension >= 1 && longest > maximumPixelDimension) {
            const double scale = static_cast<double>(maximumPixelDimension) / static_cast<double>(longest);
            reader.setScaledSize(QSize(std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * scale))),
                                       std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * scale)))));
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
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull()) {
        return {};
    }
    const int width = pixels.width();
    const int height = pixels.height();
    int left = width, top = height, right = 0, bottom = 0;
    bool found = false;
    for (int y = 0; y < height; ++y) {
        const uchar* row = pixels.constScanLine(y);
        for (int x = 0; x < width; ++x) {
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
    return image.copy(left, top, right - left + 1, bottom - top + 1);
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
    if (cut.size() == image.size()) {
        return picture;
    }
    return std::make_shared<QtArtworkPicture>(std::move(cut));
}

} // namespace Vantrel
