// The hero's trailer preview with a real player on a virtual display: a server trailer's stream
// is drawn into the hero, filling it, its first frame makes the picture and the sound button
// show, and it loops at its end.

#include "client/defaults/TrailerPreviewMutePreference.h"
#include "client/defaults/UserDefaults.h"
#include "desktop/components/TrailerRailModel.h"
#include "desktop/views/TrailerPreviewScreen.h"
#include "display_run.h"
#include "platform/media_fixtures.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "shell/services/MacPlaybackServicesLive.h"
#include "support/FakeServer.h"
#include "support/quick/QuickHarness.h"

#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace TrailerPreviewDisplayTests {

using namespace Vantrel;
using namespace Vantrel::Desktop;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const auto owner = boost::uuids::string_generator()("6f1d0c3e-0000-4000-8000-000000000002");
// Used both to register the files and to build the playlist's address. Names in a playlist resolve
// relative to it, so the segments must be served under the same prefix.
const std::string streamPrefix = "/api/trailers/6f1d0c3e-0000-4000-8000-0000000000bb/stream";

// Reads in binary mode, since the segments are not text. A file that can't be opened gives an
// empty string.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TrailerPreviewDisplay, AServerTrailerFillsTheHeroAndLoops)
{
    // The test runs in two processes: outside a display it only starts itself again on one and
    // returns, so everything below belongs to the inner run.
    if (!Vantrel::Desktop::Testing::onDisplay()) {
        Vantrel::Desktop::Testing::runCurrentTestOnDisplayUnlessASan(
            "the display run's sound and bus libraries keep allocations at exit that LeakSanitizer reports");
        return;
    }
    const fs::path folder = Vantrel::Testing::hlsFixture();
    ASSERT_FALSE(folder.empty()) << "ffmpeg could not make the fixture";
    Vantrel::Testing::FakeServer server;
    // Every file gets its reply before a player exists, so its first request already finds the
    // playlist.
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The playlist and its segments need different content types: the first is HLS text, the
        // others are MPEG transport streams.
        const bool playlist = entry.path().extension() == ".m3u8";
        server.on("GET", streamPrefix + "/" + entry.path().filename().string(),
                  Vantrel::Testing::ScriptedReply{200, contents(entry.path()),
                                                  playlist ? "application/vnd.apple.mpegurl" : "video/mp2t"});
    }

    // Null until the model asks for a driver. The lambdas below hold references to this and to the
    // server, so both are declared before the context that keeps those lambdas.
    std::shared_ptr<MacAVPlayerDriver> driver;
    TrailerPreviewInputs inputs;
    inputs.configuration = APIConfiguration(VantrelNetwork::URL(server.baseURL()));
    inputs.makeModel = [&] {
        MacTrailerPreviewModel::Collaborators collaborators;
        collaborators.activeOwner = [] { return std::optional(owner); };
        collaborators.issueSession = [&server](TrailerPlaybackMetadata) -> Architecture::Task<TrailerStreamSession> {
            // The grant lasts ten minutes, far longer than the two waits of 20 seconds, so it
            // can't run out during the test.
            co_return TrailerStreamSession(VantrelNetwork::URL(server.baseURL() + streamPrefix + "/index.m3u8"),
                                           std::chrono::system_clock::now() + 600s, std::nullopt);
        };
        // Kept in memory, so the run neither reads nor changes a stored sound choice.
        collaborators.mute = std::make_shared<TrailerPreviewMutePreference>(std::make_shared<InMemoryUserDefaults>(), nullptr);
        collaborators.snapshotTesting = false;
        collaborators.makeDriver = [&driver] {
            // The model gets the same object the test keeps, so the positions read below are those
            // of the player on screen.
            driver = std::dynamic_pointer_cast<MacAVPlayerDriver>(makeTrailerPreviewDriver());
            return driver;
        };
        return MacTrailerPreviewModel::make(std::move(collaborators));
    };
    TrailerPreviewContext context(inputs);
    TrailerRailModel rail;
    // The metadata names the trailer whose id is in streamPrefix, but the address that is played
    // comes from issueSession above.
    rail.setVideos({VideoItem(std::string("YouTube"), std::nullopt, std::string("Trailer"), std::nullopt, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              TrailerPlaybackMetadata("HLS", boost::uuids::string_generator()("6f1d0c3e-0000-4000-8000-0000000000bb"),
                                                      "trailer:two", {},
                                                      {TrailerAudioTrack(std::nullopt, "en", "Stereo", "en", "2", false)}))});

    // Declared after the rail and the context, so it is destroyed first and the page never
    // outlives the context it points to.
    QuickTest::QuickHarness harness;
    harness.view().resize(720, 520);
    harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/TrailerPreviewHost.qml")),
                 {{QStringLiteral("heroVideo"), rail.cards().front()},
                  {QStringLiteral("heroContext"), QVariant::fromValue<QObject*>(&context)}});
    QQuickItem* preview = harness.findItem(QStringLiteral("mac.trailerPreview"));
    ASSERT_NE(preview, nullptr);
    auto* screen = preview->property("screen").value<TrailerPreviewScreen*>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return screen->isReadyToDisplay(); }, 20s)) << "its first frame was drawn";
    EXPECT_TRUE(harness.isShown(QStringLiteral("mac.trailerPreview.sound")));

    // The picture fills the hero (cropped to its shape, no bars).
    QuickTest::waitFor([] { return false; }, 300ms);
    const QImage drawn = harness.view().grabWindow();
    EXPECT_FALSE(harness.grab(QStringLiteral("trailer-preview-display")).isEmpty());
    // The hero's area in the window, from which the check below takes the upper half less a margin
    // of 4. A hero of 720 by 400 at the origin gives 712 by 196, starting at 4, 4.
    const QRect shown = preview->mapRectToScene(preview->boundingRect()).toRect();
    // The pattern's own black bar aside, fitted and letterboxed it would light at most 0.64.
    EXPECT_GT(Vantrel::Desktop::Testing::litShare(drawn, shown.adjusted(4, 4, -4, -shown.height() / 2)), 0.75) << "the upper half, above the title's shade";

    // Two seconds of stream, played again from its start at its end without another load: the
    // picture stays shown.
    ASSERT_NE(driver, nullptr);
    // Kept to compare after the loop: a restart by loading again would change the number, a loop
    // inside the player does not.
    const std::uint64_t firstLoad = screen->currentPlayer()->load;
    double furthest = 0;
    const bool looped = QuickTest::waitFor(
        [&] {
            const double now = driver->currentTime();
            furthest = std::max(furthest, now);
            // Needs a late position seen earlier and an early one now. At the start 0.1 fails
            // because furthest is also 0.1; after reaching 1.5, a new 0.1 passes. The limits stay
            // clear of both ends, since polling may miss the exact moment of the jump.
            return furthest > 1.4 && now < 0.8;
        },
        20s);
    EXPECT_TRUE(looped) << "furthest position " << furthest;
    EXPECT_TRUE(screen->isReadyToDisplay());
    EXPECT_EQ(screen->currentPlayer()->load, firstLoad) << "one load, looped by the player";
    // Stopped while the server, the driver and the page still exist, then events are pumped so
    // that what the stop queued can run before they go.
    screen->model()->stop();
    QuickTest::pumpEvents();
}

} // namespace TrailerPreviewDisplayTests
