// The artwork views over the "artwork" image provider: phases, cancellation on a source change,
// a scrolled list, trimmed logos with the reload center, and snapshot runs.

#include "client/artwork/ArtworkImagePipeline.h"
#include "client/artwork/FailedImageReloadCenter.h"
#include "client/artwork/artwork_fakes.h"
#include "desktop/imaging/QtArtworkImageCodec.h"
#include "desktop/views/ArtworkImageProvider.h"
#include "desktop/views/ArtworkImages.h"
#include "support/ScratchFolder.h"
#include "support/quick/QuickHarness.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Sleep.h"

#include <QtCore/QBuffer>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

using ArtworkTesting::ScriptedSession;
using namespace std::chrono_literals;

const QUrl artworkHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/ArtworkHost.qml"));
const QUrl artworkFrames(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/ArtworkFramesHost.qml"));
const QUrl artworkList(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/ArtworkListHost.qml"));
// The scripted session answers these addresses, so a test registers a reply for each one it
// expects to load. An address without a reply, such as `/missing.png`, ends in the failure phase.
const std::string base = "https://images.example.test";

std::string png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The length is passed along because PNG data contains zero bytes, and a string built from the
    // pointer alone would end at the first of them.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The default 200 × 300 has the 2:3 shape of the 100 × 150 poster frame, so it is decoded to
// exactly 100 × 150 there. Tests that must tell two pictures apart pass another shape.
std::string poster(int width = 200, int height = 300)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return png(image);
}

/// The scripted session behind a pause of its own (cancellable), so that loads overlap.
class DelayedSession final : public VantrelNetwork::URLSession {
public:
    explicit DelayedSession(std::shared_ptr<ScriptedSession> inner) : inner_(std::move(inner)) {}
    void setDelay(std::chrono::milliseconds delay) { delay_ = delay; }
    Architecture::Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override
    {
        // The delay is read once per request, so a change by `setDelay` affects later requests and
        // not a pause already under way. At zero the request goes straight to the scripted
        // session.
        if (const std::chrono::milliseconds delay = delay_.load(); delay.count() > 0) {
            co_await Architecture::sleepFor(delay);
        }
        // `request` is a reference that is used again after the pause, so the caller has to keep
        // the request alive until this task has ended.
        co_return co_await inner_->data(request);
    }

private:
    std::shared_ptr<ScriptedSession> inner_;
    // Atomic, so that a test may set the delay while loads read it on another thread.
    std::atomic<std::chrono::milliseconds> delay_{std::chrono::milliseconds(0)};
};

// Gives each test its own session, pipeline and QML engine. The response counts are shared by the
// whole process, which is why they are compared with a baseline taken at the start of the test.
struct ArtworkViews : ::testing::Test {
    ArtworkViews()
    {
        ArtworkImagePipeline::Settings settings;
        settings.session = delayed;
        settings.codec = std::make_shared<QtArtworkImageCodec>();
        pipeline = ArtworkImagePipeline::make(std::move(settings));
        // The engine takes ownership of the provider, so nothing here deletes it. The provider is
        // registered before a test loads a page, because the pages ask for pictures under this
        // name.
        harness.engine().addImageProvider(QString::fromLatin1(ArtworkImageProvider::providerName),
                                          new ArtworkImageProvider(pipeline));
    }
    /// Every response made since the test began has finished, once, and is gone.
    bool responsesSettled() const
    {
        // One reading serves all three comparisons, so the numbers belong together. With 2
        // created, 2 finished and 1 destroyed the answer is false, and a response that finished
        // twice would give 3 against 2. With nothing created it is true, so tests first wait for a
        // phase or check the count of responses.
        const ArtworkResponseCounts now = ArtworkImageProvider::responseCounts();
        const auto created = now.created - baseline.created;
        return now.finished - baseline.finished == created && now.destroyed - baseline.destroyed == created;
    }
    std::int64_t responsesCreated() const { return ArtworkImageProvider::responseCounts().created - baseline.created; }
    QString phaseOf(const char* name) const
    {
        // The result of the lookup is used directly, so the page must be loaded and must hold an
        // object of this name.
        return harness.find(QString::fromLatin1(name))->property("phase").toString();
    }
    // Blocks until the pipeline has answered. It reads the current pipeline, so after
    // `useDiskCache` the numbers are those of the new one.
    ArtworkImagePipelineStatistics statistics() const { return Architecture::blockingWait(pipeline->statistics()); }
    /// Serves the views from a new pipeline keeping its files in the scratch folder.
    void useDiskCache(double memoryIdleTrimDelay = 1.5)
    {
        const std::filesystem::path folder = scratch.path() / "artwork";
        ArtworkImagePipeline::Settings settings;
        settings.session = delayed;
        settings.codec = std::make_shared<QtArtworkImageCodec>();
        settings.cacheDirectory = folder;
        settings.configuration.memoryIdleTrimDelay = memoryIdleTrimDelay;
        pipeline = ArtworkImagePipeline::make(std::move(settings));
        const QString provider = QString::fromLatin1(ArtworkImageProvider::providerName);
        // The engine holds one provider under this name, so the old one is taken out before the
        // new one goes in.
        harness.engine().removeImageProvider(provider);
        harness.engine().addImageProvider(provider, new ArtworkImageProvider(pipeline));
    }
    /// `ArtworkFramesHost`'s two frames showing a 400 × 600 poster served at `url`.
    QQuickItem* loadFrames(const std::string& url)
    {
        // The reply is registered before the page loads, since both frames ask for the picture as
        // soon as they have their address.
        session->reply(url, {200, poster(400, 600)});
        return harness.load(artworkFrames, {{"url", QString::fromStdString(url)}});
    }
    /// The picture a view shows now: its visible image, when that has a picture.
    static QQuickItem* shownPicture(QQuickItem* view)
    {
        QQuickItem* picture = QuickTest::findInside(view, QStringLiteral("artworkImage.picture"));
        // Gives null while the image is absent, hidden or still loading, so callers can use the
        // result as a plain yes or no inside a wait.
        return picture && picture->isVisible() && picture->property("status").toInt() == 1 /* Image.Ready */ ? picture : nullptr;
    }

    // Declared first and so initialised first, before the harness or any provider exists that
    // could create a response.
    const ArtworkResponseCounts baseline = ArtworkImageProvider::responseCounts();
    /// Outlives the pipelines that write into it.
    Testing::ScratchFolder scratch;
    std::shared_ptr<ScriptedSession> session = std::make_shared<ScriptedSession>();
    // Built from `session`, so it has to stay declared after it. Tests script and count on
    // `session`, while the pipeline sees only this wrapper.
    std::shared_ptr<DelayedSession> delayed = std::make_shared<DelayedSession>(session);
    std::shared_ptr<ArtworkImagePipeline> pipeline;
    // Declared last and so destroyed first: the views, the engine and its provider go while the
    // pipeline, the sessions and the scratch folder still exist.
    QuickTest::QuickHarness harness;
};

TEST_F(ArtworkViews, PosterLoadsAtItsPixelSizeAndReportsEachPhase)
{
    session->reply(base + "/poster.png", {200, poster()});
    QQuickItem* root = harness.load(artworkHost, {{"posterURL", QString::fromStdString(base + "/poster.png")}});
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return phaseOf("host.poster") == "success"; }));
    // The view reports the picture as ready once for one address, with the size of the decoded
    // picture and not the 200 × 300 of the file.
    EXPECT_EQ(root->property("readyCount").toInt(), 1);
    EXPECT_EQ(root->property("readySize").toSizeF(), QSizeF(100, 150));
    QObject* picture = harness.find(QStringLiteral("artworkImage.picture"));
    EXPECT_EQ(picture->property("sourceSize").toSize(), QSize(100, 150));
    // Qt's own picture cache stays off for provider pictures, leaving their reuse to the pipeline
    // and the view. The snapshot test below expects the opposite for local files.
    EXPECT_FALSE(picture->property("cache").toBool());
    harness.grab(QStringLiteral("artwork-poster"));

    root->setProperty("posterURL", QString::fromStdString(base + "/missing.png"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return phaseOf("host.poster") == "failure"; }));
    // Clearing the address after a failure has to lead to `empty`, so the earlier failure does not
    // stick to the poster view.
    root->setProperty("posterURL", QString());
    ASSERT_TRUE(QuickTest::waitFor([&] { return phaseOf("host.poster") == "empty"; }));
    EXPECT_TRUE(QuickTest::waitFor([&] { return responsesSettled(); }));
}

TEST(ArtworkImagesTest, DrawnPixelSizeStepsUpTheLongerSideAndStaysWithinTheTarget)
{
    // `drawn` is in points and is multiplied by `ratio`, while `target` is already in pixels: at
    // ratio 2 a 300 × 450 frame needs 600 × 900 and is held to 360 × 540.
    struct Case {
        QSizeF target, drawn;
        double ratio;
        QSize expected;
    };
    // The expected sizes fit steps a factor of √2 apart, with both sides rounded up. For 156 × 234
    // at ratio 2 the frame is 312 × 468 pixels; 468 goes up to 512, and 312 × 512 / 468 = 341.3
    // becomes 342. For 44 × 66 the next step would be 91, so the stated size is the limit. A frame
    // with one side at zero counts as not drawn yet.
    for (const Case& c : {
             // Nothing drawn yet: the stated size.
             Case{{360, 540}, {0, 0}, 1, {360, 540}},
             Case{{359.5, 540}, {156, 0}, 1, {360, 540}},
             // A poster card: 234 goes up to the 256 step, the width with it.
             Case{{360, 540}, {156, 234}, 1, {171, 256}},
             Case{{360, 540}, {156, 234}, 2, {342, 512}},
             // On a step already, and within a step of it.
             Case{{360, 540}, {64, 64}, 1, {64, 64}},
             Case{{360, 540}, {60, 61}, 1, {63, 64}},
             // Drawn larger than the stated size: the stated size, the frame's shape kept.
             Case{{360, 540}, {300, 450}, 2, {360, 540}},
             Case{{44, 66}, {44, 66}, 1, {44, 66}},
             // A backdrop.
             Case{{1200, 675}, {900, 506}, 1, {1024, 576}},
         }) {
        EXPECT_EQ(ArtworkImages::drawnPixelSize(c.target, c.drawn, c.ratio), c.expected)
            << c.drawn.width() << "x" << c.drawn.height() << " at " << c.ratio;
    }
}

TEST(ArtworkImagesTest, ImageIDsCarryTheScalingAndTheReloadBackAndForth)
{
    using enum ArtworkImageScaling;
    // The address itself contains a space and the path parts `cover` and `reload`, which are also
    // option words of an ID. They must come back as part of the address and not be taken for
    // options.
    const QString url = QStringLiteral("https://images.example.test/a b/cover/reload.png");
    for (const ArtworkImageID& id : {ArtworkImageID{url, ArtworkImageVariant::standard, false, longestSide},
                                     ArtworkImageID{url, ArtworkImageVariant::standard, true, cover},
                                     ArtworkImageID{url, ArtworkImageVariant::trimmedLogo, false, fit},
                                     ArtworkImageID{url, ArtworkImageVariant::logoShadow, true, longestSide}}) {
        const QString text = ArtworkImageProvider::imageID(id);
        const std::optional<ArtworkImageID> parsed = ArtworkImageProvider::parseImageID(text);
        // Stops here on a failed parse, because the checks below read the parsed value.
        ASSERT_TRUE(parsed) << text.toStdString();
        EXPECT_EQ(parsed->url, id.url);
        EXPECT_EQ(parsed->variant, id.variant) << text.toStdString();
        EXPECT_EQ(parsed->forceReload, id.forceReload) << text.toStdString();
        EXPECT_EQ(parsed->scaling, id.scaling) << text.toStdString();
    }
    const QString hex = QString::fromLatin1(url.toUtf8().toHex());
    // Each of these must be refused: an unknown option, a scaling placed after `reload`, two
    // scalings at once, and an ID whose address part is not hex.
    for (const QString& text : {QStringLiteral("standard-v1/") + hex + QStringLiteral("/sharp"),
                                QStringLiteral("standard-v1/") + hex + QStringLiteral("/reload/cover"),
                                QStringLiteral("standard-v1/") + hex + QStringLiteral("/cover/fit"),
                                QStringLiteral("standard-v1/reload")}) {
        EXPECT_FALSE(ArtworkImageProvider::parseImageID(text)) << text.toStdString();
    }
}

TEST_F(ArtworkViews, CroppedPictureIsDecodedToCoverItsFrameAndAFittedOneToFitInside)
{
    // The sizes below hold for one pixel per point. At a ratio of 2 the 150 point height would be
    // 300 pixels and would go up to a larger step.
    ASSERT_EQ(harness.view().effectiveDevicePixelRatio(), 1.0);
    // A wide picture, red on its left half and blue on its right, in 100 × 150 portrait frames:
    // both are decoded against 121 × 182, the frame stepped up, not the stated 360 × 540.
    QImage wide(600, 280, QImage::Format_RGB32);
    wide.fill(QColor(200, 40, 40));
    for (int y = 0; y < wide.height(); ++y) {
        for (int x = 300; x < wide.width(); ++x) {
            wide.setPixelColor(x, y, QColor(40, 60, 200));
        }
    }
    session->reply(base + "/wide.png", {200, png(wide)});
    QQuickItem* root = harness.load(artworkFrames, {{"url", QString::fromStdString(base + "/wide.png")}});
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return phaseOf("host.cropped") == "success" && phaseOf("host.fitted") == "success"; }));
    // Both views contain an image of the same object name, so the search starts inside the named
    // view and not at the page.
    const auto decoded = [&](const char* name) {
        QObject* picture = QuickTest::findInside(harness.findItem(QString::fromLatin1(name)), QStringLiteral("artworkImage.picture"));
        return QSize(picture->property("implicitWidth").toInt(), picture->property("implicitHeight").toInt());
    };
    // Covering 121 × 182: at least the frame's 150 high, so the crop is never enlarged.
    EXPECT_EQ(decoded("host.cropped"), QSize(390, 182));
    // Inside 121 × 182: at least the frame's 100 wide, a ninth of the pixels of 540 × 252.
    EXPECT_EQ(decoded("host.fitted"), QSize(121, 56));
    // Each is its own load and memory value; the cropped one shows red and blue halves meeting
    // in the middle of its frame, the fitted one the whole picture.
    EXPECT_EQ(statistics().networkLoadCount, 2);
    const QImage window = harness.view().grabWindow();
    // Compares the summed difference of the three channels, which leaves room for the small colour
    // shifts that scaling and drawing cause.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
    };
    EXPECT_TRUE(near(window.pixelColor(30, 85), QColor(200, 40, 40)));
    EXPECT_TRUE(near(window.pixelColor(90, 85), QColor(40, 60, 200)));
    EXPECT_TRUE(near(window.pixelColor(160, 85), QColor(200, 40, 40)));
    EXPECT_TRUE(near(window.pixelColor(220, 85), QColor(40, 60, 200)));
    // Fitted to a frame 100 wide, the 600 × 280 picture is about 47 high, so this point lies above
    // it and shows the grey behind.
    EXPECT_TRUE(near(window.pixelColor(190, 30), QColor(0xdd, 0xdd, 0xdd)));
    harness.grab(QStringLiteral("artwork-cropped-and-fitted"));
}

TEST_F(ArtworkViews, AResizeAcrossASizeStepKeepsEachPictureShownAndFetchesNothingAgain)
{
    ASSERT_EQ(harness.view().effectiveDevicePixelRatio(), 1.0);
    useDiskCache();
    const std::string url = base + "/tall.png";
    QQuickItem* root = loadFrames(url);
    ASSERT_NE(root, nullptr);
    QQuickItem* cropped = harness.findItem(QStringLiteral("host.cropped"));
    QQuickItem* fitted = harness.findItem(QStringLiteral("host.fitted"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return shownPicture(cropped) && shownPicture(fitted); }));
    // Gives an empty size while no picture is shown. That equals none of the expected sizes, so a
    // wait simply goes on.
    const auto decoded = [](QQuickItem* view) {
        QQuickItem* picture = shownPicture(view);
        return picture ? QSize(picture->property("implicitWidth").toInt(), picture->property("implicitHeight").toInt()) : QSize();
    };
    // The 400 × 600 poster has the same 2:3 shape as the frames, so covering and fitting lead to
    // the same size here.
    EXPECT_EQ(decoded(cropped), QSize(121, 182));
    EXPECT_EQ(decoded(fitted), QSize(121, 182));
    const int requests = session->requestCount(url);
    const std::int64_t diskHits = statistics().diskHitCount;

    // From now on every frame drawn shows both pictures, and no phase changes.
    QSignalSpy croppedPhase(cropped, SIGNAL(phaseChanged()));
    QSignalSpy fittedPhase(fitted, SIGNAL(phaseChanged()));
    int framesWithout = 0;
    // `afterAnimating` is emitted on the GUI thread before each frame is handed to rendering, so
    // the check sees the state about to be drawn and a plain counter is enough.
    const QMetaObject::Connection frames = QObject::connect(&harness.view(), &QQuickWindow::afterAnimating, [&] {
        framesWithout += shownPicture(cropped) && shownPicture(fitted) ? 0 : 1;
    });
    // 300 points high goes past the 256 step to the 362 one: a box of 242 × 363.
    root->setWidth(500);
    root->setHeight(340);
    cropped->setSize(QSizeF(200, 300));
    fitted->parentItem()->setX(230);
    fitted->parentItem()->setSize(QSizeF(200, 300));
    // The longer side goes from 300 to 362.04, rounded up to 363, and the width is 200 × 362.04 /
    // 300 = 241.4, rounded up to 242.
    ASSERT_TRUE(QuickTest::waitFor([&] { return decoded(cropped) == QSize(242, 363) && decoded(fitted) == QSize(242, 363); }));
    // The observed span ends here. The handler refers to local variables, so it must not stay
    // connected beyond this test.
    QObject::disconnect(frames);
    EXPECT_EQ(framesWithout, 0);
    EXPECT_EQ(croppedPhase.count(), 0);
    EXPECT_EQ(fittedPhase.count(), 0);
    // Both decoded again from the one file of the fetched bytes.
    EXPECT_EQ(session->requestCount(url), requests);
    EXPECT_EQ(statistics().diskHitCount, diskHits + 2);
    // The pictures at the old box are let go: one image each is left with a source.
    for (QQuickItem* view : {cropped, fitted}) {
        EXPECT_EQ(QuickTest::findInside(view, QStringLiteral("artworkImage.spare"))->property("source").toUrl(), QUrl());
    }
    harness.grab(QStringLiteral("artwork-resized-across-a-step"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return responsesSettled(); }));
}

TEST_F(ArtworkViews, AViewSizedWhileItsPictureLoadsLetsThatLoadFinishAndThenDecodesItsBoxFromDisk)
{
    ASSERT_EQ(harness.view().effectiveDevicePixelRatio(), 1.0);
    useDiskCache();
    const std::string url = base + "/late.png";
    // Holding starts before the page loads, so that both first requests are caught and the view
    // can be resized while they wait.
    session->hold(true);
    QQuickItem* root = loadFrames(url);
    ASSERT_NE(root, nullptr);
    QQuickItem* cropped = harness.findItem(QStringLiteral("host.cropped"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return session->heldCount() == 2; }));
    // The layout gives the cropped view its size only now.
    cropped->setSize(QSizeF(50, 75));
    // Holding is switched off before the release, so a request made as a result of the release
    // would not be caught in turn.
    session->hold(false);
    session->releaseAll();
    ASSERT_TRUE(QuickTest::waitFor([&] {
        QQuickItem* picture = shownPicture(cropped);
        // 75 points go up to the step at 90.5, rounded up to 91, and the width is 50 × 90.5 / 75 =
        // 60.3, rounded up to 61.
        return picture && picture->property("sourceSize").toSize() == QSize(61, 91);
    }));
    EXPECT_EQ(cropped->property("phase").toString(), QStringLiteral("success"));
    // The held load was not cancelled for the new box, and nothing was fetched again.
    EXPECT_EQ(session->requestCount(url), 2);
    // One hit is enough because only the cropped view changed its size; the fitted one keeps the
    // picture of its first load.
    EXPECT_EQ(statistics().diskHitCount, 1);
    EXPECT_TRUE(QuickTest::waitFor([&] { return responsesSettled(); }));
}

TEST_F(ArtworkViews, AViewThatKeepsItsPicturesShowsAnAddressItShowedBeforeAtOnce)
{
    QQuickItem* root = harness.load(artworkHost, {{"posterURL", QString()}});
    ASSERT_NE(root, nullptr);
    QObject* view = harness.find(QStringLiteral("host.poster"));
    const auto show = [&](const std::string& url) {
        root->setProperty("posterURL", QString::fromStdString(url));
        return QuickTest::waitFor([&] { return phaseOf("host.poster") == "success"; });
    };
    // A reused row: one address, another, then the first again. Without the option the first
    // waits for the pipeline's answer, however soon it comes, and the placeholder shows.
    for (const bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "keeps its pictures" : "keeps none");
        // Each pass has its own addresses, so the second pass cannot profit from pictures loaded
        // in the first.
        const std::string first = base + (keeps ? "/kept-first.png" : "/unkept-first.png");
        const std::string second = base + (keeps ? "/kept-second.png" : "/unkept-second.png");
        session->reply(first, {200, poster()});
        session->reply(second, {200, poster(100, 100)});
        view->setProperty("keepsPictures", keeps);
        ASSERT_TRUE(show(first));
        ASSERT_TRUE(show(second));
        const std::int64_t made = responsesCreated();
        root->setProperty("posterURL", QString::fromStdString(first));
        // Read straight after the change, before any events are handled, so this shows what the
        // view does by itself without waiting for an answer.
        EXPECT_EQ(phaseOf("host.poster"), keeps ? "success" : "empty");
        ASSERT_TRUE(QuickTest::waitFor([&] { return phaseOf("host.poster") == "success"; }));
        EXPECT_EQ(root->property("readySize").toSizeF(), QSizeF(100, 150));
        // With its pictures kept, the view shows the first address again without asking the
        // provider. Otherwise one new response is made, even though the pipeline has loaded that
        // address before.
        EXPECT_EQ(responsesCreated() - made, keeps ? 0 : 1);
    }
    EXPECT_TRUE(QuickTest::waitFor([&] { return responsesSettled(); }));
}

TEST_F(ArtworkViews, OnceIdleTheMemoryCacheKeepsTheShownPosterAndLetsTheOtherGo)
{
    // A short delay brings the idle trim within the time that the wait below allows.
    useDiskCache(0.05);
    const auto trimming = pipeline;
    const std::string left = base + "/left.png";
    const std::string shown = base + "/shown.png";
    session->reply(left, {200, poster(300, 200)});
    session->reply(shown, {200, poster()});
    // Waits for the size as well as the phase, since the phase alone could still be that of the
    // previous picture. The two posters decode to 100 × 150 and 100 × 67, which tells them apart.
    const auto showAndWait = [&](QQuickItem* root, const std::string& url, QSizeF size) {
        root->setProperty("posterURL", QString::fromStdString(url));
        return QuickTest::waitFor([&] {
            return phaseOf("host.poster") == "success" && root->property("readySize").toSizeF() == size;
        });
    };
    QQuickItem* root = harness.load(artworkHost, {{"posterURL", QString::fromStdString(left)}});
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return phaseOf("host.poster") == "success"; }));
    ASSERT_TRUE(showAndWait(root, shown, QSizeF(100, 150)));
    // Idle: the poster on screen stays (its bitmap is the one shown), the one left goes.
    constexpr std::int64_t shownCost = 100 * 150 * 4;
    ASSERT_TRUE(QuickTest::waitFor([&] { return Architecture::blockingWait(trimming->memoryByteCost()) == shownCost; }));
    // Shown again, it comes from its cache file, not from a second download.
    ASSERT_TRUE(showAndWait(root, left, QSizeF(100, 67)));
    const ArtworkImagePipelineStatistics counts = Architecture::blockingWait(trimming->statistics());
    EXPECT_EQ(counts.diskHitCount, 1);
    EXPECT_EQ(counts.networkLoadCount, 2);
    EXPECT_EQ(session->requestCount(left), 1);
}

TEST_F(ArtworkViews, FastSourceChangeCancelsTheSlowResponseWhichFinishesOnce)
{
    session->reply(base + "/slow.png", {200, poster()});
    session->reply(base + "/fast.png", {200, poster(300, 200)});
    session->hold(true);
    QQuickItem* root = harness.load(artworkHost, {{"posterURL", QString::fromStdString(base + "/slow.png")}});
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return session->heldCount() == 1; }));
    // Lets the fast request through. This test does not call `releaseAll`, so the held count
    // falling to 0 further down has to come from the cancellation of the slow request.
    session->hold(false);
    root->setProperty("posterURL", QString::fromStdString(base + "/fast.png"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return phaseOf("host.poster") == "success"; }));
    // Shown whole in its 100 × 150 frame, 300 × 200 is decoded to fit it.
    EXPECT_EQ(root->property("readySize").toSizeF(), QSizeF(100, 67));
    // The slow load lost its only waiter and was cancelled; its response finished once.
    EXPECT_TRUE(QuickTest::waitFor([&] { return session->heldCount() == 0; }));
    EXPECT_TRUE(QuickTest::waitFor([&] { return responsesSettled(); }));
    EXPECT_EQ(responsesCreated(), 2);
    EXPECT_TRUE(QuickTest::waitFor([&] { return Architecture::blockingWait(pipeline->inFlightCount()) == 0; }));
    // Two responses were created but one network load counted: the cancelled load does not add to
    // this number.
    EXPECT_EQ(statistics().networkLoadCount, 1);
}

TEST_F(ArtworkViews, EveryResponseFinishesExactlyOnceHoweverItEnds)
{
    // This provider is called directly, without a QML engine, so the test itself decides when a
    // response is cancelled and destroyed. It shares the fixture's pipeline and its scripted
    // session.
    ArtworkImageProvider provider(pipeline);
    session->reply(base + "/poster.png", {200, poster()});
    const auto id = [](const std::string& url) {
        return ArtworkImageProvider::imageID(ArtworkImageID{QString::fromStdString(url), ArtworkImageVariant::standard, false});
    };
    struct Case {
        const char* name;
        QString id;
        QSize size;
        bool hold;
        bool cancel;
        bool succeeds;
    };
    // The order and the sizes matter. The held case asks for 10 × 10 before anything has loaded
    // this address, so it has to reach the session and wait there. The last case repeats the size
    // of the one before it and is cancelled after finishing, which must not take its picture away.
    for (const Case& c : {Case{"unreadable id", QStringLiteral("standard-v1/zz"), QSize(10, 10), false, false, false},
                          Case{"no pixel size", id(base + "/poster.png"), QSize(), false, false, false},
                          Case{"cancelled while loading", id(base + "/poster.png"), QSize(10, 10), true, true, false},
                          Case{"loaded", id(base + "/poster.png"), QSize(20, 30), false, false, true},
                          Case{"cancelled after loading", id(base + "/poster.png"), QSize(20, 30), false, true, true}}) {
        session->hold(c.hold);
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(c.id, c.size));
        // The spy is attached after the request has returned, so the count depends on `finished`
        // being emitted later and not during the call.
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        if (c.hold) {
            ASSERT_TRUE(QuickTest::waitFor([&] { return session->heldCount() == 1; })) << c.name;
        } else {
            ASSERT_TRUE(QuickTest::waitFor([&] { return finished.count() == 1; })) << c.name;
        }
        if (c.cancel) {
            // Cancelled twice on purpose: the second call must neither emit `finished` again nor
            // fail.
            response->cancel();
            response->cancel();
        }
        EXPECT_TRUE(QuickTest::waitFor([&] { return session->heldCount() == 0; })) << c.name;
        // Handles events still queued, so that a second `finished` would arrive before the count
        // is checked.
        QuickTest::pumpEvents();
        EXPECT_EQ(finished.count(), 1) << c.name;
        // A failure is an empty picture without an error text, which Qt shows without a warning.
        EXPECT_EQ(response->errorString(), QString()) << c.name;
        // The caller owns the texture factory, so it is kept in a pointer that deletes it. A null
        // result stands for the empty picture of a failure.
        std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
        EXPECT_EQ(texture != nullptr, c.succeeds) << c.name;
        if (c.succeeds && texture) {
            EXPECT_EQ(texture->image().size(), QSize(20, 30)) << c.name;
        }
    }
    session->hold(false);
}

TEST_F(ArtworkViews, ScrolledListOfTwoHundredPostersLeavesNoResponseUnfinished)
{
    // Longer than the 2 ms spent at each scroll position below, so rows can leave the view while
    // their pictures are still loading.
    delayed->setDelay(3ms);
    const std::string bytes = poster(60, 90);
    for (int index = 0; index < 200; ++index) {
        session->reply(base + "/poster-" + std::to_string(index) + ".png", {200, bytes});
    }
    QQuickItem* list = harness.load(artworkList, {{"baseURL", QString::fromStdString(base)}});
    ASSERT_NE(list, nullptr);
    const double end = list->property("contentHeight").toDouble() - list->height();
    // Makes sure that the list has laid out enough rows to scroll, as the loop below would
    // otherwise prove little.
    ASSERT_GT(end, 1000);
    for (double y = 0; y <= end; y += 45) {
        list->setProperty("contentY", y);
        // The condition is false throughout, so this handles events for the full 2 ms and then
        // goes on.
        QuickTest::waitFor([] { return false; }, 2ms);
    }
    // Steps of 45 may stop short of the end, so the last position is set exactly.
    list->setProperty("contentY", end);
    // A lower bound and not an exact number, since how many rows are created on the way depends on
    // timing and on the list.
    EXPECT_GE(responsesCreated(), 150);
    EXPECT_TRUE(QuickTest::waitFor([&] { return responsesSettled(); }, 20s))
        << "created " << responsesCreated() << ", finished "
        << ArtworkImageProvider::responseCounts().finished - baseline.finished << ", destroyed "
        << ArtworkImageProvider::responseCounts().destroyed - baseline.destroyed;
    EXPECT_TRUE(QuickTest::waitFor([&] { return Architecture::blockingWait(pipeline->inFlightCount()) == 0; }));
    harness.grab(QStringLiteral("artwork-list-end"));
}

TEST_F(ArtworkViews, LogoArrivesTrimmedAndFailuresAreRecordedInTheReloadCenter)
{
    QImage logo(1200, 600, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    // The opaque part covers x from 200 to 999 and y from 100 to 299, so trimming the transparent
    // border must leave 800 × 200.
    for (int y = 100; y < 300; ++y) {
        for (int x = 200; x < 1000; ++x) {
            logo.setPixelColor(x, y, Qt::white);
        }
    }
    const std::string logoURL = base + "/logo.png";
    const std::string missingURL = base + "/missing-logo.png";
    session->reply(logoURL, {200, png(logo)});
    QQuickItem* root = harness.load(artworkHost, {{"logoURL", QString::fromStdString(logoURL)}});
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return phaseOf("host.logo") == "success"; }));
    EXPECT_EQ(root->property("logoReadyCount").toInt(), 1);
    EXPECT_EQ(root->property("logoReadySize").toSizeF(), QSizeF(800, 200));
    // `sourceSize` keeps the 1200 × 600 asked for, while the ready size above is that of the
    // trimmed picture.
    EXPECT_EQ(harness.find(QStringLiteral("trimmedLogoImage.picture"))->property("sourceSize").toSize(), QSize(1200, 600));

    root->setProperty("logoURL", QString::fromStdString(missingURL));
    ASSERT_TRUE(QuickTest::waitFor([&] { return phaseOf("host.logo") == "failure"; }));
    EXPECT_TRUE(ArtworkImages::sharedReloadCenter().failedImageVersions().contains(missingURL));
    // The shared center stays at version 0: the failed logo keeps its plain URL.
    EXPECT_EQ(ArtworkImages::sharedReloadCenter().retryURL(VantrelNetwork::URL(missingURL)).absoluteString(), missingURL);

    root->setProperty("logoURL", QString());
    // Read straight after the address is cleared, without handling events: the logo view still
    // reports its last failure.
    EXPECT_EQ(phaseOf("host.logo"), "failure");
    EXPECT_TRUE(QuickTest::waitFor([&] { return responsesSettled(); }));
}

TEST_F(ArtworkViews, SnapshotRunShowsTheLocalStandInAtOnce)
{
    Testing::ScratchFolder assets;
    QImage local(50, 75, QImage::Format_RGB32);
    local.fill(Qt::magenta);
    // The file carries the last part of the address loaded below, `poster.png`, and its magenta
    // content comes from no scripted reply.
    assets.write("poster.png", png(local));
    qputenv("ARCHITECTURE_SNAPSHOT_TESTING", "TRUE");
    qputenv("VANTREL2_SNAPSHOT_ASSET_ROOT", QByteArray::fromStdString(assets.path().string()));
    QQuickItem* root = harness.load(artworkHost, {{"posterURL", QString::fromStdString(base + "/t/p/w342/poster.png")}});
    // The variables belong to the whole process, so they are removed before the first check that
    // can end the test; later tests must not run as snapshot runs.
    qunsetenv("ARCHITECTURE_SNAPSHOT_TESTING");
    qunsetenv("VANTREL2_SNAPSHOT_ASSET_ROOT");
    ASSERT_NE(root, nullptr);
    // Checked without a wait, since a snapshot must not depend on loading time. No response and no
    // pipeline request may have been made for it.
    EXPECT_EQ(phaseOf("host.poster"), "success");
    EXPECT_EQ(responsesCreated(), 0);
    EXPECT_EQ(statistics().requestCount, 0);
    // Rows on the same stand-in share one decoded copy.
    EXPECT_TRUE(harness.find(QStringLiteral("artworkImage.picture"))->property("cache").toBool());
}

} // namespace
} // namespace Vantrel::Desktop
