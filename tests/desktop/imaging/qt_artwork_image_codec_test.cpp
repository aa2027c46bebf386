#include "desktop/imaging/QtArtworkImageCodec.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <array>

namespace Vantrel {
namespace {

using Code = ArtworkImagePipelineError::Code;

std::string encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QImage filled(int width, int height, QColor colour = Qt::darkCyan, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

std::uint32_t crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

void appendChunk(std::string& png, const std::string& type, const std::string& data)
{
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    png += type + data;
    appendBigEndian(png, crc32(type + data));
}

/// A PNG announcing the size in its header, with an empty image data chunk.
std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", {});
    appendChunk(png, "IEND", {});
    return png;
}

/// `jpeg` with an EXIF segment whose orientation tag says `orientation` (6: turn 90° clockwise).
std::string withOrientation(const std::string& jpeg, std::uint16_t orientation)
{
    std::string tiff("II*\0\x08\0\0\0", 8);
    tiff += std::string("\x01\x00", 2);                     // one entry
    tiff += std::string("\x12\x01\x03\x00\x01\x00\x00\x00", 8); // orientation, SHORT, count 1
    tiff.push_back(static_cast<char>(orientation & 0xFF));
    tiff.push_back(static_cast<char>(orientation >> 8));
    tiff += std::string("\0\0", 2);
    tiff += std::string("\0\0\0\0", 4); // no next directory
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    std::string segment("\xFF\xE1", 2);
    const std::size_t length = payload.size() + 2;
    segment.push_back(static_cast<char>(length >> 8));
    segment.push_back(static_cast<char>(length & 0xFF));
    segment += payload;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

QImage imageOf(const std::shared_ptr<const ArtworkPicture>& picture)
{
    return dynamic_cast<const QtArtworkPicture&>(*picture).image();
}

Code codeOf(const std::string& bytes, std::int64_t dimension = 540)
{
    try {
        QtArtworkImageCodec().downsampledImage(bytes, dimension, 50'000'000);
    } catch (const ArtworkImagePipelineError& error) {
        return error.errorCode();
    }
    ADD_FAILURE() << "decoded";
    return Code::invalidResponse;
}

TEST(QtArtworkImageCodecTest, DownsamplesToTheLongestRequestedSideKeepingTheAspect)
{
    const QtArtworkImageCodec codec;
    struct Case {
        int width, height;
        std::int64_t dimension;
        QSize expected;
    };
    for (const Case& c : {Case{2000, 3000, 540, QSize(360, 540)}, Case{3000, 2000, 540, QSize(540, 360)},
                          Case{200, 100, 540, QSize(200, 100)}}) {
        const auto picture = codec.downsampledImage(encoded(filled(c.width, c.height), "JPEG", 80), c.dimension, 50'000'000);
        EXPECT_EQ(imageOf(picture).size(), c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(picture->bitmapByteCount(), imageOf(picture).sizeInBytes());
    }
    // The picture's orientation is applied: stored 200 × 100, shown turned a quarter.
    const auto turned = codec.downsampledImage(withOrientation(encoded(filled(200, 100), "JPEG", 80), 6), 100, 50'000'000);
    EXPECT_EQ(imageOf(turned).size(), QSize(50, 100));
}

TEST(QtArtworkImageCodecTest, RefusesTooManyPixelsFromTheHeaderAndBytesThatAreNoImage)
{
    EXPECT_EQ(codeOf(pngHeaderOnly(10'000, 6'000)), Code::sourceTooLarge);
    EXPECT_EQ(codeOf(pngHeaderOnly(70'000, 70'000)), Code::sourceTooLarge);
    EXPECT_EQ(codeOf(pngHeaderOnly(100, 100)), Code::decodingFailed); // no pixel data
    EXPECT_EQ(codeOf("<html>not a picture</html>"), Code::decodingFailed);
    EXPECT_EQ(codeOf(""), Code::decodingFailed);
    // 49,999,041 pixels are just within the bound.
    const auto large = QtArtworkImageCodec().downsampledImage(encoded(filled(7'071, 7'071), "JPEG", 5), 540, 50'000'000);
    EXPECT_EQ(imageOf(large).size(), QSize(540, 540));
}

TEST(QtArtworkImageCodecTest, TrimsToThePixelsAboveTheAlphaThreshold)
{
    const QtArtworkImageCodec codec;
    const auto picture = [](QImage image) { return std::make_shared<const QtArtworkPicture>(std::move(image)); };
    const auto transparent = [] { return filled(10, 10, Qt::transparent, QImage::Format_ARGB32); };

    QImage single = transparent();
    single.setPixelColor(3, 7, QColor(255, 0, 0, 13));
    const auto cut = codec.trimmingTransparentPadding(picture(single), 12);
    ASSERT_TRUE(cut);
    EXPECT_EQ(imageOf(cut).size(), QSize(1, 1));
    EXPECT_EQ(imageOf(cut).pixelColor(0, 0).alpha(), 13);
    EXPECT_FALSE(codec.trimmingTransparentPadding(picture(single), 13));

    QImage faint = transparent();
    faint.setPixelColor(5, 5, QColor(0, 0, 0, 12));
    EXPECT_FALSE(codec.trimmingTransparentPadding(picture(faint), 12));
    EXPECT_FALSE(codec.trimmingTransparentPadding(picture(transparent()), 12));

    const auto opaque = picture(filled(10, 10));
    EXPECT_EQ(codec.trimmingTransparentPadding(opaque, 12), opaque);

    // Visible from the left, top and bottom edges to column 6: cut on the right only.
    QImage leftPart = transparent();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x <= 6; ++x) {
            leftPart.setPixelColor(x, y, Qt::black);
        }
    }
    EXPECT_EQ(imageOf(codec.trimmingTransparentPadding(picture(leftPart), 12)).size(), QSize(7, 10));
}

TEST(QtArtworkImageCodecTest, EncodesPNGThatDecodesToTheSamePicture)
{
    const QtArtworkImageCodec codec;
    QImage image = filled(30, 20, QColor(10, 200, 30, 128), QImage::Format_ARGB32);
    const auto png = codec.pngData(QtArtworkPicture(image));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(1, 3), "PNG");
    const QImage back = imageOf(codec.downsampledImage(*png, 100, 50'000'000));
    EXPECT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixelColor(4, 4).alpha(), 128);
}

} // namespace
} // namespace Vantrel
