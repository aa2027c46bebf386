#include "desktop/imaging/QtArtworkImageCodec.h"
#include "desktop/imaging/image_fixtures.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <array>
#include <utility>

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
        QtArtworkImageCodec().downsampledImage(bytes, ArtworkDecodeBox{dimension, dimension}, 50'000'000);
    } catch (const ArtworkImagePipelineError& error) {
        return error.errorCode();
    }
    ADD_FAILURE() << "decoded";
    return Code::invalidResponse;
}

TEST(QtArtworkImageCodecTest, DecodesToTheBoxByItsScalingKeepingTheAspectAndNeverEnlarging)
{
    const QtArtworkImageCodec codec;
    using enum ArtworkImageScaling;
    struct Case {
        int width, height;
        ArtworkDecodeBox box;
        QSize expected;
    };
    for (const Case& c : {
             Case{2000, 3000, {540, 540, longestSide}, QSize(360, 540)},
             Case{3000, 2000, {360, 540, longestSide}, QSize(540, 360)},
             Case{200, 100, {540, 540, longestSide}, QSize(200, 100)},
             // A wide picture in a portrait frame: whole inside it, or covering it to be cropped.
             Case{780, 439, {156, 234, fit}, QSize(156, 88)},
             Case{780, 439, {156, 234, cover}, QSize(416, 234)},
             // A tall picture in a wide frame.
             Case{400, 600, {300, 120, fit}, QSize(80, 120)},
             Case{400, 600, {300, 120, cover}, QSize(300, 450)},
             // The frame's own shape: the same either way.
             Case{360, 540, {156, 234, fit}, QSize(156, 234)},
             Case{360, 540, {156, 234, cover}, QSize(156, 234)},
             // Too small to cover the frame: kept as it is, never enlarged.
             Case{200, 100, {156, 234, cover}, QSize(200, 100)},
             Case{100, 150, {156, 234, fit}, QSize(100, 150)},
         }) {
        const auto picture = codec.downsampledImage(encoded(filled(c.width, c.height), "JPEG", 80), c.box, 50'000'000);
        EXPECT_EQ(imageOf(picture).size(), c.expected)
            << c.width << "x" << c.height << " in " << c.box.width << "x" << c.box.height << " "
            << static_cast<int>(c.box.scaling);
        EXPECT_EQ(picture->bitmapByteCount(), imageOf(picture).sizeInBytes());
    }
    // The picture's orientation is applied, and the box is the shown picture's: stored 200 × 100,
    // shown turned a quarter (100 × 200).
    const std::string turned = withOrientation(encoded(filled(200, 100), "JPEG", 80), 6);
    for (const auto& [box, expected] : std::array{std::pair{ArtworkDecodeBox{100, 100, longestSide}, QSize(50, 100)},
                                                  std::pair{ArtworkDecodeBox{80, 120, fit}, QSize(60, 120)},
                                                  std::pair{ArtworkDecodeBox{80, 120, cover}, QSize(80, 160)}}) {
        EXPECT_EQ(imageOf(codec.downsampledImage(turned, box, 50'000'000)).size(), expected) << static_cast<int>(box.scaling);
    }
}

TEST(QtArtworkImageCodecTest, PictureIsHeldElsewhereWhileACopyOfItsImageLives)
{
    // A fresh decode (from the network's JPEG or a cache file's PNG) is held by nothing else, so
    // the memory cache may let it go; a shown copy shares the bitmap until it goes.
    const QtArtworkImageCodec codec;
    for (const char* format : {"JPEG", "PNG"}) {
        const auto picture = codec.downsampledImage(encoded(filled(400, 600), format, 80), ArtworkDecodeBox{540, 540}, 50'000'000);
        EXPECT_FALSE(picture->isHeldElsewhere()) << format;
        {
            const QImage shown = imageOf(picture);
            EXPECT_TRUE(picture->isHeldElsewhere()) << format;
        }
        EXPECT_FALSE(picture->isHeldElsewhere()) << format;
    }
}

TEST(QtArtworkImageCodecTest, RefusesTooManyPixelsFromTheHeaderAndBytesThatAreNoImage)
{
    EXPECT_EQ(codeOf(pngHeaderOnly(10'000, 6'000)), Code::sourceTooLarge);
    EXPECT_EQ(codeOf(pngHeaderOnly(70'000, 70'000)), Code::sourceTooLarge);
    EXPECT_EQ(codeOf(pngHeaderOnly(100, 100)), Code::decodingFailed); // no pixel data
    EXPECT_EQ(codeOf("<html>not a picture</html>"), Code::decodingFailed);
    EXPECT_EQ(codeOf(""), Code::decodingFailed);
    // 49,999,041 pixels are just within the bound.
    const auto large = QtArtworkImageCodec().downsampledImage(encoded(filled(7'071, 7'071), "JPEG", 5), ArtworkDecodeBox{540, 540}, 50'000'000);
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

TEST(QtArtworkImageCodecTest, ShadowIsTheBlurredBlackSilhouetteFittedToItsBoxWithAMargin)
{
    const QtArtworkImageCodec codec;
    const ArtworkSilhouetteGeometry shadow{512, 160, 24, 12};
    struct Case {
        const char* name;
        QImage image;
        ArtworkSilhouetteGeometry geometry;
        QSize expected; // empty: no shadow
    };
    QImage framed = filled(300, 150, Qt::transparent, QImage::Format_ARGB32);
    for (int y = 50; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) {
            framed.setPixelColor(x, y, QColor(250, 200, 10, 200));
        }
    }
    for (const Case& c : {Case{"transparent", filled(10, 10, Qt::transparent, QImage::Format_ARGB32), shadow, {}},
                          Case{"square, enlarged", filled(100, 100, Qt::red), shadow, {208, 208}},
                          Case{"wide, reduced", filled(600, 150, Qt::red), shadow, {560, 176}},
                          Case{"2:1", framed, shadow, {368, 208}},
                          Case{"no box", filled(10, 10), {0, 160, 24, 12}, {}},
                          Case{"negative sigma", filled(10, 10), {512, 160, 24, -1}, {}},
                          Case{"canvas too large", filled(10, 10), {4'096, 160, 1, 12}, {}}}) {
        const auto made = codec.blurredSilhouette(QtArtworkPicture(c.image), c.geometry);
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(made) << c.name;
            continue;
        }
        ASSERT_TRUE(made) << c.name;
        const QImage image = imageOf(made);
        EXPECT_EQ(image.size(), c.expected) << c.name;
        bool black = true;
        for (int y = 0; y < image.height(); y += 7) {
            for (int x = 0; x < image.width(); x += 7) {
                const QRgb pixel = image.pixel(x, y);
                black = black && qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
            }
        }
        EXPECT_TRUE(black) << c.name;
    }

    // An opaque square keeps its full alpha at the centre; the blur spreads it out across the
    // margin, fading to the canvas's edge (24 pixels out: two standard deviations).
    const QImage square = imageOf(codec.blurredSilhouette(QtArtworkPicture(filled(100, 100, Qt::white)), shadow));
    const auto alphaAt = [&square](int x) { return qAlpha(square.pixel(x, 104)); };
    EXPECT_EQ(alphaAt(104), 255);
    EXPECT_EQ(qAlpha(square.pixel(60, 150)), 255);
    EXPECT_GT(alphaAt(0), 0);
    EXPECT_LT(alphaAt(0), 12);
    EXPECT_GT(alphaAt(23), 90); // just outside the edge: about half
    EXPECT_LT(alphaAt(23), 140);
    for (int x = 1; x <= 60; ++x) {
        EXPECT_GE(alphaAt(x), alphaAt(x - 1)) << x;
    }
    // The colour of the picture plays no part: a translucent logo gives a fainter shadow.
    const QImage faint = imageOf(codec.blurredSilhouette(QtArtworkPicture(filled(100, 100, QColor(0, 255, 0, 100),
                                                                                 QImage::Format_ARGB32)), shadow));
    EXPECT_EQ(qAlpha(faint.pixel(104, 104)), 100);
    // Without blur the silhouette is the fitted alpha alone, the margin left clear.
    const QImage sharp = imageOf(codec.blurredSilhouette(QtArtworkPicture(filled(100, 100)), {512, 160, 24, 0}));
    EXPECT_EQ(qAlpha(sharp.pixel(23, 104)), 0);
    EXPECT_EQ(qAlpha(sharp.pixel(24, 104)), 255);
}

TEST(QtArtworkImageCodecTest, EncodesPNGThatDecodesToTheSamePicture)
{
    const QtArtworkImageCodec codec;
    QImage image = filled(30, 20, QColor(10, 200, 30, 128), QImage::Format_ARGB32);
    const auto png = codec.pngData(QtArtworkPicture(image));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(1, 3), "PNG");
    const QImage back = imageOf(codec.downsampledImage(*png, ArtworkDecodeBox{100, 100}, 50'000'000));
    EXPECT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixelColor(4, 4).alpha(), 128);
}

} // namespace
} // namespace Vantrel
