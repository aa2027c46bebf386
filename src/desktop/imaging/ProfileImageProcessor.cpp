#include "desktop/imaging/ProfileImageProcessor.h"

#include "client/text/TextPatterns.h"
#include "network/support/Text.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Vantrel::ProfileImageProcessor {

namespace {

/// Bytes of the largest decode the limits allow (50,000,000 pixels of 4 bytes), in MiB, with
/// room: Qt's own default allocation limit is lower and would refuse pictures we accept.
constexpr int profileReaderAllocationLimitMiB = 256;

/// The picture's bytes as a read-only device for one reader. The bytes are not copied.
class ProfileImageSource {
public:
    explicit ProfileImageSource(std::string_view bytes)
        : bytes_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))), buffer_(&bytes_)
    {
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
        reader_.setAllocationLimit(profileReaderAllocationLimitMiB);
    }
    QImageReader& reader() { return reader_; }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QImageReader reader_;
};

/// The whole picture decoded (never an embedded preview), turned upright by its orientation,
/// its longest side at most `dimension`. Null when it does not decode.
QImage profileThumbnail(std::string_view bytes, QSize stored, int dimension)
{
    ProfileImageSource source(bytes);
    QImageReader& reader = source.reader();
    reader.setAutoTransform(true);
    const int longest = std::max(stored.width(), stored.height());
    if (longest > dimension) {
        const double scale = static_cast<double>(dimension) / static_cast<double>(longest);
        reader.setScaledSize(QSize(std::max(1, static_cast<int>(std::floor(stored.width() * scale))),
                                   std::max(1, static_cast<int>(std::floor(stored.height() * scale)))));
    }
    QImage image = reader.read();
    if (!image.isNull() && std::max(image.width(), image.height()) > dimension) {
        // A reader that ignored the scaled size.
        image = image.scaled(dimension, dimension, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

/// JPEG bytes at `qualityPercent`; none when the writer fails. A transparent picture is laid on
/// white first (JPEG has no alpha).
std::optional<std::string> profileJPEGData(const QImage& image, int qualityPercent)
{
    QImage opaque = image;
    if (image.hasAlphaChannel()) {
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(qualityPercent);
    if (!writer.write(opaque)) {
        return std::nullopt;
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool isControlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

/// The text without C0 and C1 control characters and DEL. Bytes that are not valid UTF-8 stay
/// as they are.
std::string withoutControlCharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (!isControlCharacter(byte)) {
                out.push_back(text[i]);
            }
            ++i;
            continue;
        }
        // U+0080 to U+009F are C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

} // namespace

std::string fileName(const std::optional<std::string>& suggestedName, std::string_view extension)
{
    std::string name = suggestedName.value_or("");
    std::replace(name.begin(), name.end(), '\\', '/');
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    name = std::string(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(name));
    // A leading dot starts a hidden name, not an extension: ".png" stays whole.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    name = withoutControlCharacters(name);
    name = name.empty() ? std::string("profile") : TextPatterns::characterPrefix(name, fileNameStemCharacters);
    name += '.';
    name += extension;
    return name;
}

std::optional<ProfileImagePayload> makePayload(std::string_view data, const std::optional<std::string>& suggestedName,
                                               const Options& options)
{
    if (data.empty() || data.size() > maximumInputBytes) {
        return std::nullopt;
    }
    QByteArray format;
    QSize stored;
    bool upright = true;
    {
        ProfileImageSource source(data);
        QImageReader& reader = source.reader();
        if (!reader.canRead()) {
            return std::nullopt;
        }
        format = reader.format().toLower();
        stored = reader.size();
        upright = reader.transformation() == QImageIOHandler::TransformationNone;
    }
    if (format.isEmpty() || stored.width() < 1 || stored.height() < 1) {
        return std::nullopt;
    }
    const std::int64_t width = stored.width();
    const std::int64_t height = stored.height();
    if (width > maximumPixelCount / height || width * height > maximumPixelCount) {
        return std::nullopt;
    }
    // Decoded before the pass-through test: bytes that do not decode never pass.
    const QImage working = profileThumbnail(data, stored, workingDimension);
    if (working.isNull()) {
        return std::nullopt;
    }
    if (std::max(width, height) <= workingDimension && data.size() <= outputBudget && upright) {
        if (format == "png") {
            return ProfileImagePayload{VantrelNetwork::Data(std::string(data)), fileName(suggestedName, "png"),
                                       "image/png"};
        }
        if (format == "jpeg" || format == "jpg") {
            return ProfileImagePayload{VantrelNetwork::Data(std::string(data)), fileName(suggestedName, "jpg"),
                                       "image/jpeg"};
        }
    }
    // Quality steps down before size; every size is a fresh thumbnail of the source.
    constexpr std::array<int, 4> sides{1024, 819, 655, 524};
    constexpr std::array<int, 6> qualities{90, 80, 70, 60, 50, 40};
    for (const int side : sides) {
        const QImage image = side == workingDimension ? working : profileThumbnail(data, stored, side);
        if (image.isNull()) {
            return std::nullopt;
        }
        for (const int quality : qualities) {
            std::optional<std::string> encoded = profileJPEGData(image, quality);
            if (options.attempt) {
                options.attempt(side, quality, encoded ? encoded->size() : 0);
            }
            if (encoded && encoded->size() <= options.budget) {
                return ProfileImagePayload{VantrelNetwork::Data(std::move(*encoded)), fileName(suggestedName, "jpg"),
                                           "image/jpeg"};
            }
        }
    }
    return std::nullopt;
}

} // namespace Vantrel::ProfileImageProcessor
