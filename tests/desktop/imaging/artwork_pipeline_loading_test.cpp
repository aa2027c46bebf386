// The artwork pipeline over the real pieces: libcurl against a loopback server, QImage decoding
// and the fetched bytes in the disk cache.

#include "client/artwork/ArtworkImagePipeline.h"
#include "desktop/imaging/QtArtworkImageCodec.h"
#include "platform/CurlURLSession.h"

#include "architecture/runtime/BlockingWait.h"
#include "support/FakeServer.h"
#include "support/ScratchFolder.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;
using Architecture::blockingWait;
using Code = ArtworkImagePipelineError::Code;
using Testing::FakeServer;
using Testing::ScriptedReply;

// The quality of 80 shapes only the JPEGs; a PNG keeps its pixels exactly. The string is built
// from pointer and length because encoded pictures contain zero bytes.
std::string encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 80);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Labels each body image/png, the JPEG poster and the plain text included. The poster must load
// all the same, so decoding has to go by the bytes and not by the announced type.
ScriptedReply imageReply(std::string body)
{
    ScriptedReply reply;
    reply.body = std::move(body);
    reply.contentType = "image/png";
    return reply;
}

struct Loading : ::testing::Test {
    // Each call builds a new pipeline over the same session and cache folder. A test that calls it
    // twice plays two runs of the program, with the files on disk carried over from the first.
    std::shared_ptr<ArtworkImagePipeline> make(ArtworkImagePipelineConfiguration configuration = {})
    {
        ArtworkImagePipeline::Settings settings;
        settings.session = session;
        settings.cacheDirectory = folder.path() / "cache";
        settings.configuration = configuration;
        settings.codec = std::make_shared<QtArtworkImageCodec>();
        settings.localFileRoots = {folder.path() / "assets"};
        return ArtworkImagePipeline::make(std::move(settings));
    }
    ArtworkImageRequest request(const std::string& path, double width = 360, double height = 540,
                                ArtworkImageVariant variant = ArtworkImageVariant::standard)
    {
        return ArtworkImageRequest::make(VantrelNetwork::URL(server.baseURL() + path), width, height, variant);
    }
    // Casting to a reference throws std::bad_cast for another kind of picture, so a wrong type
    // fails the test.
    static QImage imageOf(const ArtworkImagePipeline::Value& value)
    {
        return dynamic_cast<const QtArtworkPicture&>(*value->picture()).image();
    }
    // Returns the code a load fails with. ADD_FAILURE records a load that succeeds but does not
    // stop the test, so a value must still be returned; without that record, invalidResponse would
    // pass for the answer expected of /error.jpg.
    static Code codeOf(const std::shared_ptr<ArtworkImagePipeline>& pipeline, const ArtworkImageRequest& request)
    {
        try {
            blockingWait(pipeline->image(request, false));
        } catch (const ArtworkImagePipelineError& error) {
            return error.errorCode();
        }
        ADD_FAILURE() << "loaded";
        return Code::invalidResponse;
    }

    // Members are destroyed in reverse order: the fixture drops its session before the folder is
    // removed and the server goes.
    FakeServer server;
    Testing::ScratchFolder folder;
    std::shared_ptr<CurlURLSession> session = std::make_shared<CurlURLSession>();
};

TEST_F(Loading, PosterFromTheServerIsDownsampledAndItsFetchedBytesStored)
{
    // Both sides shrink by the factor 0.18: 2000 becomes 360 and 3000 becomes 540.
    QImage poster(2000, 3000, QImage::Format_RGB32);
    poster.fill(Qt::darkRed);
    const std::string jpeg = encoded(poster, "JPEG");
    server.on("GET", "/poster.jpg", imageReply(jpeg));
    auto pipeline = make();
    const auto value = blockingWait(pipeline->image(request("/poster.jpg"), false));
    EXPECT_EQ(imageOf(value).size(), QSize(360, 540));
    const auto file = ArtworkImageLoader::diskURL(request("/poster.jpg"), folder.path() / "cache");
    ASSERT_TRUE(fs::exists(*file));
    // The file holds the server's JPEG byte for byte, not the reduced picture, which is why one
    // file can serve requests of other sizes. The read is bounded at 16,777,216 bytes, well above
    // this JPEG.
    EXPECT_EQ(ArtworkImageLoader::boundedFileData(*file, 1 << 24), jpeg);

    // The next run reads the cache file, not the server, at any size.
    const auto next = make();
    EXPECT_EQ(imageOf(blockingWait(next->image(request("/poster.jpg"), false))).size(), QSize(360, 540));
    EXPECT_EQ(imageOf(blockingWait(next->image(request("/poster.jpg", 92, 138), false))).size(), QSize(92, 138));
    EXPECT_EQ(server.count("GET", "/poster.jpg"), 1u);
}

TEST_F(Loading, LogoIsStoredAsFetchedAndTrimmedWhenReadBack)
{
    QImage logo(1200, 600, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    // White covers columns 200 to 999 and rows 100 to 299, so trimming must leave 800 × 200.
    for (int y = 100; y < 300; ++y) {
        for (int x = 200; x < 1000; ++x) {
            logo.setPixelColor(x, y, Qt::white);
        }
    }
    server.on("GET", "/logo.png", imageReply(encoded(logo, "PNG")));
    // The box is the logo's own size, so nothing is scaled and the result shows the trimming
    // alone.
    const auto logoRequest = request("/logo.png", 1200, 600, ArtworkImageVariant::trimmedLogo);
    EXPECT_EQ(imageOf(blockingWait(make()->image(logoRequest, false))).size(), QSize(800, 200));
    QImage stored;
    ASSERT_TRUE(stored.load(QString::fromStdString(ArtworkImageLoader::diskURL(logoRequest, folder.path() / "cache")->string())));
    // The transparent border is still in the stored file, so the second pipeline below has to trim
    // again after reading it.
    EXPECT_EQ(stored.size(), QSize(1200, 600));
    EXPECT_EQ(imageOf(blockingWait(make()->image(logoRequest, false))).size(), QSize(800, 200));
    EXPECT_EQ(server.count("GET", "/logo.png"), 1u);
}

TEST_F(Loading, AnswersAndBodiesTheServerShouldNotHaveSent)
{
    ArtworkImagePipelineConfiguration configuration;
    configuration.maximumSourceBytes = 1000;
    server.on("GET", "/gone.jpg", ScriptedReply::withStatus(404));
    server.on("GET", "/error.jpg", ScriptedReply::withStatus(500, "oops"));
    // One byte over the limit of 1000 set above.
    server.on("GET", "/huge.jpg", imageReply(std::string(1001, 'x')));
    server.on("GET", "/text.jpg", imageReply("just text"));
    auto pipeline = make(configuration);
    EXPECT_EQ(codeOf(pipeline, request("/gone.jpg")), Code::notFound);
    EXPECT_EQ(codeOf(pipeline, request("/error.jpg")), Code::invalidResponse);
    EXPECT_EQ(codeOf(pipeline, request("/huge.jpg")), Code::sourceTooLarge);
    EXPECT_EQ(codeOf(pipeline, request("/text.jpg")), Code::decodingFailed);
    // Another size of an address that already answered 404: the pipeline remembers the failure for
    // the address, not for the size, so the server is still asked only once.
    EXPECT_EQ(codeOf(pipeline, request("/gone.jpg", 10, 10)), Code::notFound);
    EXPECT_EQ(server.count("GET", "/gone.jpg"), 1u);
}

TEST_F(Loading, LocalPosterIsReadFromItsFolder)
{
    QImage poster(2000, 3000, QImage::Format_RGB32);
    poster.fill(Qt::darkBlue);
    // Written below assets, the folder make() names as the local root.
    const fs::path file = folder.write("assets/poster.jpg", encoded(poster, "JPEG"));
    auto pipeline = make();
    const auto value = blockingWait(
        pipeline->image(ArtworkImageRequest::make(VantrelNetwork::URL("file://" + file.string()), 360, 540,
                                                  ArtworkImageVariant::standard),
                        false));
    EXPECT_EQ(imageOf(value).size(), QSize(360, 540));
    EXPECT_EQ(blockingWait(pipeline->statistics()).localFileLoadCount, 1);
}

} // namespace
} // namespace Vantrel
