// Where a chosen subtitle stands while the picture's own controls show. On a virtual display, a
// real mpv plays a dark title with one cue on screen from start to end into the playback
// window, the pointer moves over the picture and then rests, and every frame the window draws
// is read back before it is shown. Offscreen (no video drawn), the order of it all with a real
// player: the controls come once the player has the cues lifted, and the cues come down once a
// frame without the controls was shown.

#include "FakePlaybackSource.h"
#include "PresentedPlaybackWindow.h"
#include "desktop/playback/MacPlaybackWindowScreen.h"
#include "display_run.h"
#include "platform/media_fixtures.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "platform/playback/driver_test_options.h"
#include "platform/playback/proxied_stream.h"
#include "support/quick/QuickHarness.h"

#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QScreen>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <mpv/client.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace PlaybackSubtitlePlaceTests {

using namespace Vantrel;
using namespace Vantrel::Desktop;
using Vantrel::Desktop::Testing::FakePlaybackSource;
using State = MacPlaybackWindowSource::State;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Vantrel::Testing::backdropColour;
using Vantrel::Testing::backdropCueText;

/// Two minutes of `backdropColour` as HLS with one WebVTT rendition ("English") whose one cue lasts
/// from the start to the end: master.m3u8.
fs::path subtitledStream()
{
    return Vantrel::Testing::fixtureFolder("hls-backdrop-subtitled", "master.m3u8", [](const fs::path& scratch) {
        if (!Vantrel::Testing::runProgram(
                {"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                 std::string("color=c=") + backdropColour + ":size=640x360:rate=25:duration=120", "-c:v", "libx264", "-preset",
                 "ultrafast", "-g", "50", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "4", "-hls_playlist_type", "vod",
                 "-hls_segment_filename", (scratch / "video_seg%d.ts").string(), (scratch / "video.m3u8").string()})) {
            return false;
        }
        const auto write = [&scratch](const char* name, const std::string& text) {
            std::ofstream out(scratch / name, std::ios::binary);
            out << text;
            return static_cast<bool>(out);
        };
        // ffmpeg's TS starts at 1.4 s (126000): the cue's 0 is the picture's first.
        return write("sub_en_seg0.vtt", std::string("WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:126000,LOCAL:00:00:00.000\n\n"
                                                    "00:00:00.000 --> 00:02:00.000\n") + backdropCueText + "\n") &&
               write("sub_en.m3u8", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:120\n#EXT-X-PLAYLIST-TYPE:VOD\n"
                                    "#EXTINF:120.000,\nsub_en_seg0.vtt\n#EXT-X-ENDLIST\n") &&
               write("master.m3u8",
                     "#EXTM3U\n"
                     "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=NO,AUTOSELECT=NO,URI=\"sub_en.m3u8\"\n"
                     "#EXT-X-STREAM-INF:BANDWIDTH=300000,RESOLUTION=640x360,CODECS=\"avc1.42c01e\",SUBTITLES=\"subs\"\n"
                     "video.m3u8\n");
    });
}

/// A pixel of the cue: yellow (the test draws the plain cues in it, the styled one has it of its
/// own), also where the controls' translucent background dims it. Neither the backdrop nor the
/// controls draw anything with as much red as green and twice as much of either as blue (the
/// coloured fringes of the controls' labels have far more red than green, or much blue).
bool cuePixel(const unsigned char* rgba)
{
    const int warm = std::min(rgba[0], rgba[1]);
    return warm > 35 && std::abs(rgba[0] - rgba[1]) <= 16 && 2 * rgba[2] < warm;
}

/// Where the cue stands in `image`, within `area`: its rows and columns; empty without one.
QRect cueIn(const QImage& image, const QRect& area)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const unsigned char* row = pixels.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            if (cuePixel(row + 4 * x)) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

/// Every frame the window draws, read back on the render thread before it is shown: whether the
/// picture's controls are in it (the white symbol of their play button, which nothing else draws
/// there) and the rows the cue covers in `band`, the columns of the cue in the lower half of the
/// picture (the controls' labels beside it draw coloured fringes).
class FrameWatch {
public:
    struct Frame {
        bool controlsDrawn = false;
        /// Rows of the window; -1 without a cue.
        int cueTop = -1;
        int cueBottom = -1;
    };

    FrameWatch(QQuickWindow& window, QRect band, QRect playButton) : window_(window), band_(band), playButton_(playButton)
    {
        connection_ = QObject::connect(&window, &QQuickWindow::afterRendering, &window, [this] { read(); },
                                       Qt::DirectConnection);
    }
    ~FrameWatch() { QObject::disconnect(connection_); }
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    std::vector<Frame> frames() const
    {
        std::lock_guard guard(mutex_);
        return frames_;
    }
    std::optional<Frame> last() const
    {
        std::lock_guard guard(mutex_);
        return frames_.empty() ? std::nullopt : std::optional(frames_.back());
    }

private:
    void read()
    {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (!context) {
            return;
        }
        const int height = static_cast<int>(window_.height() * window_.devicePixelRatio());
        // The band and the play button, in one read.
        const QRect read = band_ | playButton_;
        std::vector<unsigned char> pixels(static_cast<std::size_t>(read.width()) * read.height() * 4);
        context->functions()->glReadPixels(read.x(), height - read.y() - read.height(), read.width(), read.height(),
                                           GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const auto at = [&](int x, int y) {
            // OpenGL's rows run from the bottom.
            return &pixels[(static_cast<std::size_t>(read.bottom() - y) * read.width() + (x - read.x())) * 4];
        };
        Frame frame;
        int white = 0;
        for (int y = playButton_.top(); y <= playButton_.bottom(); ++y) {
            for (int x = playButton_.left(); x <= playButton_.right(); ++x) {
                const unsigned char* pixel = at(x, y);
                white += std::min({pixel[0], pixel[1], pixel[2]}) > 200 ? 1 : 0;
            }
        }
        frame.controlsDrawn = white >= 10;
        for (int y = band_.top(); y <= band_.bottom(); ++y) {
            int found = 0;
            for (int x = band_.left(); x <= band_.right() && found < 3; ++x) {
                found += cuePixel(at(x, y)) ? 1 : 0;
            }
            if (found >= 3) {
                frame.cueTop = frame.cueTop < 0 ? y : frame.cueTop;
                frame.cueBottom = y;
            }
        }
        std::lock_guard guard(mutex_);
        frames_.push_back(frame);
    }

    QQuickWindow& window_;
    const QRect band_;
    const QRect playButton_;
    QMetaObject::Connection connection_;
    mutable std::mutex mutex_;
    std::vector<Frame> frames_;
};

constexpr const char* notUnderASan = "the display run's libraries (D-Bus's, and one Mesa loads) keep allocations at "
                                     "exit that LeakSanitizer reports; the dev run draws the video";

enum class Kind { streamRendition, fileText, fileStyled };
enum class Arrangement { wide, narrow, fullScreen };

TEST(PlaybackSubtitlePlace, AChosenCueStandsAboveThePicturesControlsWhileTheyShowAndGoesBackOnceTheyHide)
{
    if (!Vantrel::Desktop::Testing::onDisplay()) {
        Vantrel::Desktop::Testing::runCurrentTestOnDisplayUnlessASan(notUnderASan);
        return;
    }
    const fs::path streamFolder = subtitledStream();
    const fs::path file = Vantrel::Testing::backdropSubtitledFile();
    ASSERT_FALSE(streamFolder.empty() || file.empty()) << "ffmpeg could not make the fixtures";
    Vantrel::Testing::ProxiedStream stream(streamFolder, "master.m3u8");

    Vantrel::Desktop::Testing::PresentedPlaybackWindow presented("Backdrop");
    ASSERT_TRUE(presented.exposed);
    const std::shared_ptr<FakePlaybackSource>& source = presented.source;
    QQuickWindow* window = presented.window;
    const auto item = [&](const char* name) { return qobject_cast<QQuickItem*>(QuickTest::find(*window, QString::fromLatin1(name))); };
    QQuickItem* picture = item("mac.playback.nativePlayer");
    QQuickItem* controls = item("mac.playback.playerControls");
    ASSERT_TRUE(picture && controls);
    picture->setProperty("controlsHideDelay", 1000);

    struct Case {
        const char* what;
        Kind kind;
        Arrangement arrangement;
    };
    const std::vector<Case> cases = {
        {"the stream's rendition, wide window", Kind::streamRendition, Arrangement::wide},
        {"the stream's rendition, narrow window", Kind::streamRendition, Arrangement::narrow},
        {"the stream's rendition, full screen", Kind::streamRendition, Arrangement::fullScreen},
        {"the file's text track, wide window", Kind::fileText, Arrangement::wide},
        {"the file's styled track, full screen", Kind::fileStyled, Arrangement::fullScreen},
        {"the file's styled track, narrow window", Kind::fileStyled, Arrangement::narrow},
    };
    std::shared_ptr<MacAVPlayerDriver> driver;
    mpv_handle* client = nullptr;
    std::optional<Kind> loaded;
    const auto stopPlayer = [&] {
        if (client) {
            mpv_destroy(std::exchange(client, nullptr));
        }
        if (driver) {
            source->playerValue.set(nullptr);
            driver->stop();
            driver.reset();
        }
    };
    // What the proxy was asked of the stream's rendition.
    const auto renditionRequests = [&] {
        return stream.server.requests("GET", std::string(Vantrel::Testing::streamPrefix) + "/sub_en.m3u8").size() +
               stream.server.requests("GET", std::string(Vantrel::Testing::streamPrefix) + "/sub_en_seg0.vtt").size();
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (loaded != c.kind) {
            stopPlayer();
            MacAVPlayerDriver::Options options;
            options.rendersIntoView = true;
            options.audioOutput = "null";
            Vantrel::Testing::readNothingOfThisComputer(options);
            driver = std::make_shared<MacAVPlayerDriver>(c.kind == Kind::streamRendition ? stream.options(options) : options);
            driver->load(c.kind == Kind::streamRendition ? stream.source() : MacAVPlayerDriver::Source{file.string(), true}, false);
            source->playerValue.set(driver);
            driver->play(1);
            ASSERT_TRUE(QuickTest::waitFor([&] { return driver->subtitleTracks().size() == (c.kind == Kind::streamRendition ? 1U : 2U); }, 20s))
                << driver->subtitleTracks().size() << " subtitles offered";
            // The plain cues in yellow, which the watch tells from everything else drawn.
            client = mpv_create_client(driver->videoCore().get(), "subtitle-place-test");
            mpv_set_property_string(client, "sub-color", "#FFFF00");
            driver->selectSubtitle(c.kind == Kind::fileStyled ? "subtitle:1" : "subtitle:0");
            loaded = c.kind;
        }
        // Off the picture (on the control bar) while the window changes: a picture that grows
        // under a resting pointer shows its controls.
        QTest::mouseMove(window, QPoint(4, window->height() - 4));
        if (c.arrangement == Arrangement::fullScreen) {
            // The virtual display has no window manager to give the window the screen: the test
            // does as one would.
            window->showFullScreen();
            window->setGeometry(window->screen()->geometry());
        } else {
            window->showNormal();
            window->resize(c.arrangement == Arrangement::wide ? QSize(1120, 700) : QSize(700, 460));
        }
        const QSize expected = c.arrangement == Arrangement::fullScreen ? window->screen()->size()
                               : c.arrangement == Arrangement::wide    ? QSize(1120, 700)
                                                                        : QSize(700, 460);
        ASSERT_TRUE(QuickTest::waitFor([&] { return window->size() == expected && picture->width() == expected.width(); }))
            << window->width() << "x" << window->height();
        // The pointer rests on the control bar, off the picture, until the controls have hidden.
        QTest::mouseMove(window, QPoint(4, window->height() - 4));
        ASSERT_TRUE(QuickTest::waitFor([&] { return !picture->property("controlsShown").toBool(); }));
        QuickTest::pumpEvents();
        const QRect pictureRect = picture->mapRectToScene(picture->boundingRect()).toRect();
        const QRect controlsRect = controls->mapRectToScene(controls->boundingRect()).toRect();

        // The cue in its usual place.
        QRect cue;
        ASSERT_TRUE(QuickTest::waitFor([&] {
            cue = cueIn(window->grabWindow(), pictureRect);
            return !cue.isEmpty();
        }, 20s)) << "no cue on the screen";
        QQuickItem* playButton = item("mac.playback.playPause");
        ASSERT_NE(playButton, nullptr);
        const QRect band(cue.left() - 6, pictureRect.top() + pictureRect.height() / 2, cue.width() + 12, pictureRect.height() / 2);
        FrameWatch watch(*window, band, playButton->mapRectToScene(playButton->boundingRect()).toRect());
        // Where the cue stands once ten frames in a row agree, without the controls.
        const auto settled = [&]() -> std::optional<FrameWatch::Frame> {
            const std::vector<FrameWatch::Frame> frames = watch.frames();
            if (frames.size() < 10) {
                return std::nullopt;
            }
            const FrameWatch::Frame& last = frames.back();
            const bool steady = std::all_of(frames.end() - 10, frames.end(), [&last](const FrameWatch::Frame& frame) {
                return !frame.controlsDrawn && frame.cueBottom >= 0 && frame.cueTop == last.cueTop &&
                       frame.cueBottom == last.cueBottom;
            });
            return steady ? std::optional(last) : std::nullopt;
        };
        ASSERT_TRUE(QuickTest::waitFor([&] { return settled().has_value(); }, 10s)) << "the watch sees no steady cue";
        const FrameWatch::Frame usual = *settled();
        QuickTest::grab(*window, QStringLiteral("subtitle-place-%1-usual").arg(static_cast<int>(&c - cases.data())));
        const std::size_t asked = renditionRequests();
        std::int64_t track = -1;
        mpv_get_property(client, "sid", MPV_FORMAT_INT64, &track);

        // The pointer moves over the picture, twice, and rests: the controls show, then hide.
        const std::size_t before = watch.frames().size();
        QTest::mouseMove(window, pictureRect.center());
        QTest::mouseMove(window, pictureRect.center() + QPoint(12, 8));
        ASSERT_TRUE(QuickTest::waitFor([&] { return controls->isVisible(); }));
        ASSERT_TRUE(QuickTest::waitFor([&] {
            const auto frame = watch.last();
            return frame && frame->controlsDrawn;
        }));
        // A look as the member has it, a moment after the controls came.
        QuickTest::waitFor([] { return false; }, 300ms);
        QuickTest::grab(*window, QStringLiteral("subtitle-place-%1-controls").arg(static_cast<int>(&c - cases.data())));
        ASSERT_TRUE(QuickTest::waitFor([&] { return !controls->isVisible(); }, 10s));
        EXPECT_TRUE(QuickTest::waitFor([&] {
            const auto frame = watch.last();
            return frame && !frame->controlsDrawn && std::abs(frame->cueTop - usual.cueTop) <= 1 &&
                   std::abs(frame->cueBottom - usual.cueBottom) <= 1;
        })) << "the cue did not go back to its place: rows " << usual.cueTop << "…" << usual.cueBottom << " at first, "
            << watch.last()->cueTop << "…" << watch.last()->cueBottom << " now";
        QuickTest::grab(*window, QStringLiteral("subtitle-place-%1-hidden").arg(static_cast<int>(&c - cases.data())));

        // Every frame from the move on: the cue in each, and above the controls in each that has
        // them, lifted by no more than what the controls take of the picture's height, counted
        // in the height less that and rounded up to a hundredth (the player's unit).
        const std::vector<FrameWatch::Frame> frames = watch.frames();
        const double taken = pictureRect.bottom() + 1 - controlsRect.top();
        const int highest = usual.cueBottom -
                            static_cast<int>(taken / (pictureRect.height() - taken) * pictureRect.height() + pictureRect.height() / 100.0) - 3;
        int withControls = 0;
        int under = 0;
        int tooHigh = 0;
        int withoutCue = 0;
        std::string underRows;
        for (std::size_t index = before; index < frames.size(); ++index) {
            const FrameWatch::Frame& frame = frames[index];
            if (frame.cueBottom < 0) {
                ++withoutCue;
                continue;
            }
            if (frame.controlsDrawn) {
                ++withControls;
                if (frame.cueBottom >= controlsRect.top()) {
                    ++under;
                    if (underRows.empty()) {
                        underRows = std::to_string(frame.cueTop) + "…" + std::to_string(frame.cueBottom);
                    }
                } else if (frame.cueBottom < highest) {
                    ++tooHigh;
                }
            }
        }
        int liftedBottom = -1;
        for (std::size_t index = before; index < frames.size(); ++index) {
            if (frames[index].controlsDrawn) {
                liftedBottom = std::max(liftedBottom, frames[index].cueBottom);
            }
        }
        std::printf("[ figure   ] %s: the cue's rows %d…%d; %d frames with the controls (their top at %d), the cue's "
                    "lowest row then %d\n",
                    c.what, usual.cueTop, usual.cueBottom, withControls, controlsRect.top(), liftedBottom);
        EXPECT_GT(withControls, 0);
        EXPECT_EQ(under, 0) << under << " of " << withControls << " frames with the controls (their top at row "
                            << controlsRect.top() << ") drew the cue under them, rows " << underRows;
        EXPECT_EQ(tooHigh, 0) << "the cue stood higher than row " << highest;
        EXPECT_EQ(withoutCue, 0) << "frames without the cue (it blinked) of " << frames.size() - before;
        // Lifting reads nothing again and keeps the track.
        std::int64_t trackAfter = -1;
        mpv_get_property(client, "sid", MPV_FORMAT_INT64, &trackAfter);
        EXPECT_EQ(trackAfter, track);
        EXPECT_EQ(renditionRequests(), asked);
        if (::testing::Test::HasFailure()) {
            break; // the cases after build on this one
        }
    }
    stopPlayer();
    window->showNormal();
}

// The picture's controls over a real player (offscreen, so mpv draws nothing but the controls'
// order with it is the program's): the pointer moves over the picture and rests, twice, and at
// each change of the controls and each frame the window shows, where the player has its cues.
TEST(PlaybackSubtitlePlace, TheControlsComeOnceThePlayerHasTheCuesLiftedAndTheCuesComeDownOnceAFrameWithoutThemWasShown)
{
    const fs::path file = Vantrel::Testing::backdropSubtitledFile();
    ASSERT_FALSE(file.empty()) << "ffmpeg could not make the fixture";
    FakePlaybackSource source;
    source.requestValue.set(FakePlaybackSource::episode("Backdrop"));
    source.stateValue.set(State::of(State::Kind::playing));
    MacPlaybackWindowScreen screen(std::shared_ptr<MacPlaybackWindowSource>(std::shared_ptr<MacPlaybackWindowSource>(), &source));
    QuickTest::QuickHarness harness;
    harness.view().resize(1120, 700);
    ASSERT_NE(harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacPlaybackWindowView.qml")),
                           {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(&screen)}}),
              nullptr);
    QQuickItem* picture = harness.findItem(QStringLiteral("mac.playback.nativePlayer"));
    QQuickItem* controls = harness.findItem(QStringLiteral("mac.playback.playerControls"));
    QQuickItem* video = harness.findItem(QStringLiteral("mac.playback.video"));
    ASSERT_TRUE(picture && controls && video);
    picture->setProperty("controlsHideDelay", 300);
    // The controls come without the player's answer once a busy core kept it a moment; here the
    // order with the answer is what is checked, however long the machine's load makes it.
    ASSERT_TRUE(video->setProperty("liftWait", 600000));

    MacAVPlayerDriver::Options options;
    options.rendersIntoView = true; // its core is the view's to reach
    options.videoOutputTimeout = std::chrono::minutes(1);
    options.audioOutput = "null";
    options.collectsStatistics = false;
    Vantrel::Testing::readNothingOfThisComputer(options);
    const auto driver = std::make_shared<MacAVPlayerDriver>(options);
    driver->load(MacAVPlayerDriver::Source{file.string(), true}, false);
    mpv_handle* client = mpv_create_client(driver->videoCore().get(), "subtitle-order-test");
    const auto subPos = [client] {
        char* value = mpv_get_property_string(client, "sub-pos");
        const std::string text = value ? value : "";
        mpv_free(value);
        return text;
    };
    source.playerValue.set(driver);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !controls->isVisible(); }, 3s));

    // What happened, in order: "controls shown 87", "frame 87 with the controls", "controls hidden 87",
    // "frame 87", … A frame may come before the controls once the cues are up: how many the
    // window draws in between is the machine's load, not a promise.
    std::vector<std::string> seen;
    const QMetaObject::Connection shown = QObject::connect(controls, &QQuickItem::visibleChanged, [&] {
        seen.push_back(std::string(controls->isVisible() ? "controls shown " : "controls hidden ") + subPos());
    });
    const QMetaObject::Connection frames = QObject::connect(&harness.view(), &QQuickWindow::frameSwapped, [&] {
        seen.push_back("frame " + subPos() + (controls->isVisible() ? " with the controls" : ""));
    });
    // The cues rise by what the controls take of the picture, counted in hundredths of the rest.
    const double taken = (picture->height() - controls->y()) / picture->height();
    const std::string lifted = std::to_string(100 - static_cast<int>(std::ceil(taken / (1 - taken) * 100 - 1e-9)));
    for (const QPoint at : {QPoint(560, 200), QPoint(500, 240)}) {
        SCOPED_TRACE("the pointer at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        seen.clear();
        QTest::mouseMove(&harness.view(), at);
        ASSERT_TRUE(QuickTest::waitFor([&] { return controls->isVisible(); }));
        ASSERT_TRUE(QuickTest::waitFor([&] { return !controls->isVisible(); }, 3s));
        ASSERT_TRUE(QuickTest::waitFor([&] { return subPos() == "100"; }));
        const std::string trace = ::testing::PrintToString(seen);
        // The controls came with the cues up, and every frame shown with them had the cues up.
        const auto came = std::find_if(seen.begin(), seen.end(), [](const std::string& step) { return step.starts_with("controls shown"); });
        ASSERT_NE(came, seen.end()) << trace;
        EXPECT_EQ(*came, "controls shown " + lifted) << "the controls came before the cues went up: " << trace;
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [&](const std::string& step) {
                      return (step.starts_with("controls shown") && step != "controls shown " + lifted) ||
                             (step.ends_with(" with the controls") && step != "frame " + lifted + " with the controls");
                  }), 0) << "a frame with the controls drew the cues down: " << trace;
        // Hidden with the cues still up, and a frame without the controls shown before they came down.
        const auto hidden = std::find(seen.begin(), seen.end(), "controls hidden " + lifted);
        ASSERT_NE(hidden, seen.end()) << trace;
        EXPECT_NE(std::find(hidden, seen.end(), "frame " + lifted), seen.end()) << trace;
    }
    QObject::disconnect(shown);
    QObject::disconnect(frames);
    mpv_destroy(client);
    source.playerValue.set(nullptr);
    driver->stop();
    QuickTest::pumpEvents();
}

} // namespace PlaybackSubtitlePlaceTests
