#include "desktop/imaging/QtArtworkImageCodec.h"
#include "desktop/imaging/image_fixtures.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <array>

namespace Vantrel {
namespace {

using Code = ArtworkImagePipelineError::Code;

using namespace ImageFixtures;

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
