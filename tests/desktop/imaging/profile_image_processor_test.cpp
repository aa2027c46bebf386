/*
 * Feeds picture bytes and file URLs to the profile image code and checks the payload that comes
 * out. Small upright PNGs and JPEGs must pass unchanged, other readable pictures must become JPEGs
 * within a byte budget, and the rest must be refused. The processor refuses by an empty result
 * while the file loader throws, so the file test compares error kinds. Pictures are generated in
 * memory and padded to exact byte counts where a limit is tested. The order of encodings is
 * observed through a callback in the options.
 */
#include "desktop/imaging/ProfileImageFile.h"
#include "desktop/imaging/ProfileImageProcessor.h"
#include "desktop/imaging/image_fixtures.h"

#include "support/ScratchFolder.h"

#include <QtCore/QUrl>
#include <QtGui/QImageReader>

#include <gtest/gtest.h>

#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace Vantrel {
namespace {

using namespace ImageFixtures;
namespace Processor = ProfileImageProcessor;

// Bytes that do not decode leave a null image of size 0 × 0, so the callers' size comparison fails
// for them too.
QImage decoded(const VantrelNetwork::Data& data)
{
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(data.view().data()), static_cast<int>(data.size()));
    return image;
}

/// An 800 × 600 PNG of exactly `size` bytes.
std::string png800x600(std::size_t size)
{
    // The padding sits in a chunk that readers skip, so the byte count varies while the picture
    // stays the same.
    return paddedPNG(encoded(filled(800, 600), "PNG"), size);
}

TEST(ProfileImageProcessor, PassesSmallUprightPNGAndJPEGThroughByteForByte)
{
    const std::string png = png800x600(400'000);
    ASSERT_EQ(png.size(), 400'000u);
    // The suggested name says jpg but the bytes are a PNG: the extension and the MIME type follow
    // the content.
    const auto payload = Processor::makePayload(png, std::string("photo.jpg"));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->data.view(), png);
    EXPECT_EQ(payload->fileName, "photo.png");
    EXPECT_EQ(payload->mimeType, "image/png");

    // The extension is normalised even when the bytes are left alone: JPEG becomes jpg.
    const std::string jpeg = encoded(filled(512, 512), "JPEG", 85);
    const auto jpegPayload = Processor::makePayload(jpeg, std::string("Portrait.JPEG"));
    ASSERT_TRUE(jpegPayload);
    EXPECT_EQ(jpegPayload->data.view(), jpeg);
    EXPECT_EQ(jpegPayload->fileName, "Portrait.jpg");
}

TEST(ProfileImageProcessor, ReencodesEverythingElseAsAnUprightJPEGWithinTheBudget)
{
    struct Row {
        const char* name;
        std::string bytes;
        std::optional<std::string> suggested;
        QSize shown;
        std::string fileName;
    };
    // Each row breaks one condition for passing through: byte count, width, orientation or format.
    // The wide PNG shrinks by 1024/1025, which takes its height from 600 to 599.4, expected as
    // 599. Orientation 6 is a quarter turn, so 800 × 600 comes out as 600 × 800.
    const std::vector<Row> rows{
        {"a PNG over 1,500,000 bytes", png800x600(1'600'000), "photo.jpg", QSize(800, 600), "photo.jpg"},
        {"a PNG 1025 pixels wide", encoded(filled(1025, 600), "PNG"), "wide.png", QSize(1024, 599), "wide.jpg"},
        {"a JPEG turned by its orientation", withOrientation(encoded(filled(800, 600), "JPEG", 80), 6), "turned.jpg",
         QSize(600, 800), "turned.jpg"},
        {"a TIFF, whatever its size", encoded(filled(1024, 1024), "TIFF"), "IMG_0042.tiff", QSize(1024, 1024),
         "IMG_0042.jpg"},
        {"a camera picture without a name", encoded(filled(300, 200), "TIFF"), std::nullopt, QSize(300, 200),
         "profile.jpg"},
    };
    for (const Row& row : rows) {
        // Names the row in any failure below. A failed ASSERT_TRUE leaves the whole test, so later
        // rows would not run.
        SCOPED_TRACE(row.name);
        const auto payload = Processor::makePayload(row.bytes, row.suggested);
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->mimeType, "image/jpeg");
        EXPECT_EQ(payload->fileName, row.fileName);
        EXPECT_LE(payload->data.size(), Processor::outputBudget);
        const QImage image = decoded(payload->data);
        EXPECT_EQ(image.size(), row.shown);
    }
}

TEST(ProfileImageProcessor, RefusesWhatIsOutOfBoundsOrNoPicture)
{
    // The byte limit is inclusive: exactly the maximum passes, one byte more does not.
    const std::string atLimit = png800x600(Processor::maximumInputBytes);
    EXPECT_TRUE(Processor::makePayload(atLimit, std::nullopt)) << "20,971,520 bytes are examined";
    EXPECT_FALSE(Processor::makePayload(png800x600(Processor::maximumInputBytes + 1), std::nullopt));

    // Exactly 50,000,000 pixels are examined; one column more is refused from the header.
    const auto largest = Processor::makePayload(encoded(filled(10'000, 5'000), "JPEG", 50), std::nullopt);
    ASSERT_TRUE(largest);
    // 1024 / 10,000 is 0.1024, and 5,000 × 0.1024 gives 512.
    EXPECT_EQ(decoded(largest->data).size(), QSize(1024, 512));
    EXPECT_FALSE(Processor::makePayload(encoded(filled(10'001, 5'000), "JPEG", 50), std::nullopt));

    // The random bytes contain a zero, so their length is given explicitly; otherwise the string
    // would end there.
    const std::vector<std::pair<const char*, std::string>> refused{
        {"empty", ""},
        {"text", "just some text that is no picture"},
        {"random bytes", std::string("\x13\x37\xFE\x01\x00\x9A\x42", 7)},
        {"a header of width 0", pngHeaderOnly(0, 100)},
        {"a header without pixels", pngHeaderOnly(100, 100)},
        {"a header above the pixel limit", pngHeaderOnly(70'000, 70'000)},
    };
    for (const auto& [name, bytes] : refused) {
        EXPECT_FALSE(Processor::makePayload(bytes, std::string("a.png"))) << name;
    }
}

TEST(ProfileImageProcessor, StepsQualityDownBeforeSizeWithAtMost24Encodings)
{
    // Noise compresses badly, which keeps the encodings large and makes the budget matter.
    const std::string picture = encoded(noise(1600, 1200), "PNG");
    std::vector<std::pair<int, int>> tried;
    std::vector<std::size_t> sizes;
    Processor::Options never;
    // No encoding fits in 0 bytes, so the whole ladder is walked and each step is recorded.
    never.budget = 0;
    never.attempt = [&](int side, int quality, std::size_t bytes) {
        tried.emplace_back(side, quality);
        sizes.push_back(bytes);
    };
    EXPECT_FALSE(Processor::makePayload(picture, std::nullopt, never));
    std::vector<std::pair<int, int>> expected;
    // Each side is four fifths of the one before, rounded down: 1024, 819, 655, 524. All six
    // qualities are tried at one side before the next, giving 4 × 6 = 24 encodings.
    for (const int side : {1024, 819, 655, 524}) {
        for (const int quality : {90, 80, 70, 60, 50, 40}) {
            expected.emplace_back(side, quality);
        }
    }
    // Must stop the test on a mismatch: the index into sizes below relies on all 24 entries being
    // there in this order.
    ASSERT_EQ(tried, expected);

    // With the budget of the smallest size at quality 70, the first encoding in that order
    // within it is the answer, and nothing is encoded after it.
    const std::size_t budget = sizes[3 * 6 + 2];
    std::size_t first = 0;
    // Ends at index 20 at the latest, where the size equals the budget. It may end earlier, since
    // a larger side at low quality can already be small enough.
    while (sizes[first] > budget) {
        ++first;
    }
    Processor::Options fits;
    fits.budget = budget;
    std::size_t attempts = 0;
    fits.attempt = [&](int, int, std::size_t) { ++attempts; };
    const auto payload = Processor::makePayload(picture, std::string("noise.png"), fits);
    ASSERT_TRUE(payload);
    // The index counts from 0, so stopping at index 20 would mean 21 encodings.
    EXPECT_EQ(attempts, first + 1);
    EXPECT_EQ(payload->data.size(), sizes[first]);
    EXPECT_EQ(payload->fileName, "noise.jpg");
}

TEST(ProfileImageProcessor, SanitizesTheFileName)
{
    const std::string longName(300, 'x');
    const std::string accent = "\xC3\xA9"; // one character, two bytes
    struct Row {
        std::optional<std::string> suggested;
        std::string expected;
    };
    // Folders are cut off for both kinds of slash, and only the last extension is replaced.
    // Control characters are dropped, including the two-byte U+0085, and a name with nothing left
    // becomes profile. A leading dot does not start an extension, so .png is kept as the name.
    const std::vector<Row> rows{
        {"IMG_0042.tiff", "IMG_0042.jpg"},
        {"C:\\Users\\a\\me.png", "me.jpg"},
        {"/home/a/pictures/me.jpeg", "me.jpg"},
        {"  spaced name.png \n", "spaced name.jpg"},
        {"archive.tar.gz", "archive.tar.jpg"},
        {std::nullopt, "profile.jpg"},
        {"   ", "profile.jpg"},
        {"/", "profile.jpg"},
        {"\x01\x02\x7F", "profile.jpg"},
        {"bad\x07name\xC2\x85.png", "badname.jpg"},
        {".png", ".png.jpg"},
        {"photo.", "photo.jpg"},
        {longName + ".png", std::string(120, 'x') + ".jpg"},
        {[&] {
             // The cap of 120 counts characters, not bytes: 130 accents take 260 bytes and are cut
             // to 120 accents, 240 bytes, with no character split.
             std::string name;
             for (int i = 0; i < 130; ++i) {
                 name += accent;
             }
             return name;
         }(),
         [&] {
             std::string name;
             for (int i = 0; i < 120; ++i) {
                 name += accent;
             }
             return name + ".jpg";
         }()},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Processor::fileName(row.suggested, "jpg"), row.expected) << row.suggested.value_or("<none>");
    }
}

TEST(ProfileImageFile, ReadsARegularFileWithinTheLimit)
{
    Testing::ScratchFolder folder;
    // Returns the file as a URL string, the form loadPayload takes. The temporary stream closes at
    // the end of its statement, so the bytes are on file before anything reads them.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString().toStdString();
    };
    const std::string portrait = write("Portrait.PNG", paddedPNG(encoded(filled(512, 512), "PNG"), 200'000));
    const ProfileImagePayload payload = ProfileImageFile::loadPayload(portrait);
    EXPECT_EQ(payload.fileName, "Portrait.png");
    EXPECT_EQ(payload.mimeType, "image/png");
    EXPECT_EQ(payload.data.size(), 200'000u);

    using Kind = ProfileImageFileError::Kind;
    // Gives no value when the load succeeds. Only ProfileImageFileError is caught; a
    // std::system_error would pass through and fail the test.
    const auto kindOf = [](const std::string& url) -> std::optional<Kind> {
        try {
            ProfileImageFile::loadPayload(url);
        } catch (const ProfileImageFileError& error) {
            return error.kind();
        }
        return std::nullopt;
    };
    EXPECT_EQ(kindOf(write("empty.png", "")), Kind::unsupportedImage);
    EXPECT_EQ(kindOf(write("text.png", "not a picture at all")), Kind::unsupportedImage);
    EXPECT_EQ(kindOf(write("large.png", png800x600(Processor::maximumInputBytes + 1))), Kind::unsupportedImage);
    EXPECT_FALSE(kindOf(write("limit.png", png800x600(Processor::maximumInputBytes))));
    // A directory with a picture's name exists but is not a regular file, and is reported as an
    // unsupported image.
    std::filesystem::create_directory(folder.path() / "folder.png");
    EXPECT_EQ(kindOf(QUrl::fromLocalFile(QString::fromStdString((folder.path() / "folder.png").string()))
                         .toString()
                         .toStdString()),
              Kind::unsupportedImage);
    EXPECT_EQ(kindOf("https://example.com/me.png"), Kind::unreadableFile);
    EXPECT_EQ(kindOf("not a url"), Kind::unreadableFile);
    // A missing file surfaces as std::system_error rather than as one of the kinds above, so it is
    // checked without kindOf.
    EXPECT_THROW(ProfileImageFile::loadPayload(
                     QUrl::fromLocalFile(QString::fromStdString((folder.path() / "missing.png").string()))
                         .toString()
                         .toStdString()),
                 std::system_error);
}

} // namespace
} // namespace Vantrel
