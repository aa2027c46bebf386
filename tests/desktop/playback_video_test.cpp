// The picture of a real player in the playback window, on a virtual display: mpv draws the test
// pattern into the window's video item, and each file's first frame is reported once.

#include "FakePlaybackSource.h"
#include "PresentedPlaybackWindow.h"
#include "desktop/playback/MacPlaybackWindowController.h"
#include "display_run.h"
#include "platform/media_fixtures.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "support/quick/QuickHarness.h"

#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace PlaybackVideoTests {

using namespace Vantrel;
using namespace Vantrel::Desktop;
using Vantrel::Desktop::Testing::FakePlaybackSource;
using State = MacPlaybackWindowSource::State;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Twenty seconds of HLS at 640x360 from one of ffmpeg's picture generators.
fs::path patternStream(const std::string& name, const std::string& generator)
{
    return Vantrel::Testing::hlsFolder(name, "index.m3u8", [&generator](const fs::path& scratch) {
        return std::vector<std::string>{
            "ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", generator + "=duration=20:size=640x360:rate=25",
            "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "2",
            "-hls_playlist_type", "vod", "-hls_segment_filename", (scratch / "seg%d.ts").string(),
            (scratch / "index.m3u8").string()};
    });
}

MacAVPlayerDriver::Source sourceOf(const fs::path& folder) { return {(folder / "index.m3u8").string(), true, {}}; }

long firstFrames(const FakePlaybackSource& source)
{
    return std::count(source.calls.begin(), source.calls.end(), "firstFrame");
}

constexpr const char* notUnderASan = "the display run's libraries (mpv's sound output probing through SDL and D-Bus) "
                                     "keep allocations at exit that LeakSanitizer reports; the dev run draws the video";

/// The share of the pixels in the middle half of `area` that are not (nearly) black.
double litShare(const QImage& image, const QRect& area)
{
    const QRect middle = area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4, -area.height() / 4);
    return Vantrel::Desktop::Testing::litShare(image, middle);
}

TEST(PlaybackVideo, TheWindowDrawsThePlayersPictureAndReportsEachFilesFirstFrameOnce)
{
    if (!Vantrel::Desktop::Testing::onDisplay()) {
        Vantrel::Desktop::Testing::runCurrentTestOnDisplayUnlessASan(notUnderASan);
        return;
    }
    const fs::path pattern = patternStream("hls-pattern-20s", "testsrc");
    const fs::path bars = patternStream("hls-bars-20s", "smptebars");
    ASSERT_FALSE(pattern.empty() || bars.empty()) << "ffmpeg could not make the fixtures";

    Vantrel::Desktop::Testing::PresentedPlaybackWindow presented("Test Pattern");
    ASSERT_TRUE(presented.exposed);
    const std::shared_ptr<FakePlaybackSource>& source = presented.source;
    QQuickWindow* window = presented.window;

    MacAVPlayerDriver::Options options;
    options.rendersIntoView = true;
    options.collectsStatistics = false;
    const auto driver = std::make_shared<MacAVPlayerDriver>(options);
    driver->load(sourceOf(pattern), false);
    source->playerValue.set(driver);
    driver->play(1);
    ASSERT_TRUE(QuickTest::waitFor([&] { return firstFrames(*source) == 1; }, 20s));

    // The test pattern fills the picture area (letterboxed: the middle is all picture) once
    // the frames after the first are drawn.
    const auto* area = qobject_cast<QQuickItem*>(QuickTest::find(*window, QStringLiteral("mac.playback.nativePlayer")));
    ASSERT_NE(area, nullptr);
    const QRect shown = area->mapRectToScene(area->boundingRect()).toRect();
    QImage drawn;
    QuickTest::waitFor([&] {
        drawn = window->grabWindow();
        return litShare(drawn, shown) > 0.8;
    }, 10s);
    QuickTest::grab(*window, QStringLiteral("playback_video_test_pattern"));
    EXPECT_GT(litShare(drawn, shown), 0.8);
    EXPECT_EQ(window->title(), QStringLiteral("Test Pattern"));
    EXPECT_EQ(QuickTest::find(*window, QStringLiteral("mac.playback.title"))->property("text").toString(),
              QStringLiteral("Test Pattern"));

    // Space in the picture pauses the player, which tells the coordinator.
    std::vector<bool> playing;
    driver->setEventHandler([&playing](const MacPlaybackDriverEvent& event) {
        if (const auto* value = std::get_if<MacPlaybackDriverEvent::Playing>(&event.value)) {
            playing.push_back(value->value);
        }
    });
    auto* picture = qobject_cast<QQuickItem*>(QuickTest::find(*window, QStringLiteral("mac.playback.nativePlayer")));
    ASSERT_NE(picture, nullptr);
    picture->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(QuickTest::waitFor([&] { return !playing.empty() && !playing.back(); }, 10s));

    // A second file in the same player: its own first frame, once; no frame of the first file
    // passes for it.
    driver->load(sourceOf(bars), false);
    driver->play(1);
    EXPECT_TRUE(QuickTest::waitFor([&] { return firstFrames(*source) == 2; }, 20s));
    // A second report would come with the frames drawn after it: a second of them is enough.
    const double reportedAt = driver->currentTime();
    EXPECT_TRUE(QuickTest::waitFor([&] { return driver->currentTime() >= reportedAt + 1; }, 10s));
    EXPECT_EQ(firstFrames(*source), 2);
    QuickTest::grab(*window, QStringLiteral("playback_video_second_file"));

    source->playerValue.set(nullptr);
    driver->stop();
}

// A downloaded title as the member opens it: a window just shown and a new player that loads a
// local file at once, before the window's view has made its render context. The file plays to its
// end (mpv fails a file whose picture starts before the view can draw: the player waits for it).
TEST(PlaybackVideo, ALocalFileLoadedBeforeTheNewWindowsViewCanDrawPlaysToItsEnd)
{
    if (!Vantrel::Desktop::Testing::onDisplay()) {
        Vantrel::Desktop::Testing::runCurrentTestOnDisplayUnlessASan(notUnderASan);
        return;
    }
    const fs::path clip = Vantrel::Testing::mp4Fixture();
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the fixture";
    auto source = std::make_shared<FakePlaybackSource>();
    source->requestValue.set(FakePlaybackSource::episode("Downloaded"));
    source->stateValue.set(State::of(State::Kind::playing));
    QQmlEngine engine;
    MacPlaybackWindowController controller(engine, source);
    controller.present();

    MacAVPlayerDriver::Options options;
    options.rendersIntoView = true;
    const auto driver = std::make_shared<MacAVPlayerDriver>(options);
    std::vector<MacPlaybackDriverEvent> events;
    driver->setEventHandler([&events](const MacPlaybackDriverEvent& event) { events.push_back(event); });
    const auto ended = [&events](bool completed) {
        return std::any_of(events.begin(), events.end(), [completed](const MacPlaybackDriverEvent& event) {
            return completed ? std::holds_alternative<MacPlaybackDriverEvent::Completed>(event.value)
                             : std::holds_alternative<MacPlaybackDriverEvent::Failed>(event.value);
        });
    };
    driver->load(MacAVPlayerDriver::Source{clip.string(), true}, false);
    source->playerValue.set(driver);
    driver->play(1);
    ASSERT_TRUE(QuickTest::waitFor([&] { return ended(true) || ended(false); }, 20s));
    EXPECT_TRUE(ended(true));
    EXPECT_FALSE(ended(false));
    EXPECT_EQ(firstFrames(*source), 1);

    source->playerValue.set(nullptr);
    driver->stop();
    controller.closeWithoutStoppingPlayback();
    QuickTest::pumpEvents();
}

} // namespace PlaybackVideoTests
