// The hero's muted trailer preview offscreen: when it may play (seen, application active, main
// player idle, motion allowed), what its first frame and its sound button show, one sound choice
// for every window, and a stale first-frame report.

#include "client/defaults/TrailerPreviewMutePreference.h"
#include "client/defaults/UserDefaults.h"
#include "client/playback/recording_driver.h"
#include "desktop/components/TrailerRailModel.h"
#include "desktop/screens/MotionPreference.h"
#include "desktop/views/TrailerPreviewScreen.h"
#include "shell/model/MacPlaybackCoordinating.h"
#include "support/quick/QuickHarness.h"

#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace TrailerPreviewViewTests {

using namespace Vantrel;
using namespace Vantrel::Desktop;
using namespace std::chrono_literals;

const QUrl previewHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/TrailerPreviewHost.qml"));
const auto owner = boost::uuids::string_generator()("6f1d0c3e-0000-4000-8000-000000000001");

/// The main player as the previews see it.
struct FakePrimaryPlayback final : MacPlaybackCoordinating {
    Architecture::Observable<bool> active{false};
    void play(MacPlaybackRequest, std::vector<MacPlaybackRequest>) override {}
    void setOnCompletion(CompletionHandler) override {}
    void stop() override {}
    void shutdown() override {}
    // Returns the member itself rather than a copy, so whoever observes it sees the values a test
    // sets later.
    const Architecture::Observable<bool>& isActive() const override { return active; }
};

/// Every preview of the test over one sound choice, a server grant given at once (its address
/// taken to the window's server) and recording drivers (the newest last).
struct PreviewWorld {
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    // Built from `defaults`, which must therefore be declared first. Each model gets this same
    // pointer, which is how a click in one window reaches the other.
    std::shared_ptr<TrailerPreviewMutePreference> mute = TrailerPreviewMutePreference::shared(defaults, nullptr);
    std::shared_ptr<FakePrimaryPlayback> primary = std::make_shared<FakePrimaryPlayback>();
    // Holding the drivers here keeps their recorded calls readable after the model that used them
    // has gone.
    std::vector<std::shared_ptr<Vantrel::Testing::RecordingDriver>> drivers;
    TrailerRailModel rail;

    PreviewWorld()
    {
        const TrailerPlaybackMetadata server("HLS", boost::uuids::string_generator()("6f1d0c3e-0000-4000-8000-0000000000aa"),
                                             "trailer:one", {},
                                             {TrailerAudioTrack(std::nullopt, "en", "Stereo", "en", "2", false)});
        rail.setVideos({VideoItem(std::string("YouTube"), std::string("dQw4w9WgXcQ"), std::string("Trailer"), std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, server)});
    }

    // Each page gets its own model from this, but the sound choice and the main player are shared.
    // The lambdas capture `this`, so the world must outlive its pages; the tests declare it first.
    TrailerPreviewInputs inputs()
    {
        TrailerPreviewInputs inputs;
        inputs.makeModel = [this] {
            MacTrailerPreviewModel::Collaborators collaborators;
            collaborators.activeOwner = [] { return std::optional(owner); };
            collaborators.issueSession = [](TrailerPlaybackMetadata) -> Architecture::Task<TrailerStreamSession> {
                // The grant's host is deliberately not the configured server's, so the address the
                // driver records shows which of the two was used.
                co_return TrailerStreamSession(VantrelNetwork::URL("http://127.0.0.1:9/api/trailers/one/stream/index.m3u8"),
                                               std::chrono::system_clock::now() + 600s, std::nullopt);
            };
            collaborators.mute = mute;
            collaborators.snapshotTesting = false;
            collaborators.makeDriver = [this] {
                // A new driver for each request, put at the end: front() belongs to the first page
                // that asked, back() to the latest.
                drivers.push_back(std::make_shared<Vantrel::Testing::RecordingDriver>());
                return drivers.back();
            };
            return MacTrailerPreviewModel::make(std::move(collaborators));
        };
        inputs.configuration = APIConfiguration::development();
        inputs.primaryPlayback = primary;
        return inputs;
    }
    QVariant card() const { return rail.cards().front(); }
};

// One window with the hero's host page, and the context that page reads its preview from. Two of
// them over one world stand for two windows of the application.
struct PreviewPage {
    QuickTest::QuickHarness harness;
    TrailerPreviewContext context;
    QQuickItem* root = nullptr;

    PreviewPage(PreviewWorld& world, const QVariant& video) : context(world.inputs())
    {
        // Sized before loading, so the hero has its room from its first layout.
        harness.view().resize(720, 520);
        root = harness.load(previewHost, {{QStringLiteral("heroVideo"), video},
                                          {QStringLiteral("heroContext"), QVariant::fromValue<QObject*>(&context)}});
    }
    // Looked up anew on each call, because the preview item disappears when the hero loses its
    // video; null then, so a pointer from an earlier call must not be kept across that change.
    TrailerPreviewScreen* screen() const
    {
        QQuickItem* preview = harness.findItem(QStringLiteral("mac.trailerPreview"));
        return preview ? preview->property("screen").value<TrailerPreviewScreen*>() : nullptr;
    }
    QQuickItem* item(const char* name) const { return harness.findItem(QString::fromLatin1(name)); }
    // Polls until the model reports the wanted state. A page without a screen or model matches
    // neither value, so waiting for false also fails there instead of passing because nothing
    // exists.
    bool activeBecomes(bool active) const
    {
        return QuickTest::waitFor([&] { return screen() && screen()->model() && screen()->model()->isActive() == active; });
    }
    /// The renderer's report of the current player's first frame, in `generation`.
    void firstFrame(std::optional<MacTrailerPreviewModel::UUID> generation = std::nullopt) const
    {
        // Dereferences the current player, so a test must first have waited until the preview
        // plays. Without an argument the report carries the current generation; passing another id
        // makes it a stale one.
        screen()->displayBecameReady(*screen()->currentPlayer(), generation.value_or(screen()->displayGeneration()));
        QuickTest::pumpEvents();
    }
};

// Matches a whole recorded call, so it suits fixed ones such as "mute on"; a load, which carries
// its address, is compared by its beginning instead.
bool called(const Vantrel::Testing::RecordingDriver& driver, const std::string& call)
{
    return std::find(driver.calls.begin(), driver.calls.end(), call) != driver.calls.end();
}

TEST(TrailerPreviewView, PlaysOnceSeenShowsItsFirstFrameAndFlipsTheSoundForEveryPreview)
{
    PreviewWorld world;
    PreviewPage page(world, world.card());
    ASSERT_NE(page.screen(), nullptr);
    ASSERT_TRUE(page.activeBecomes(true)) << "the visible report turns it on";
    // Being active comes before the driver's first call, so this waits for both the driver and an
    // entry before front() is read.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !world.drivers.empty() && !world.drivers.back()->calls.empty(); }));
    // The path is the grant's, but the scheme and host are the configuration's: the grant's own
    // host must not reach the player.
    EXPECT_TRUE(world.drivers.back()->calls.front().starts_with("load https://development.vantrel.invalid/api/trailers/one/stream/"))
        << world.drivers.back()->calls.front();
    EXPECT_TRUE(called(*world.drivers.back(), "mute on")) << "muted on first launch";

    QQuickItem* video = page.item("mac.trailerPreview.video");
    QQuickItem* sound = page.item("mac.trailerPreview.sound");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(video->isVisible());
    // The item counts as visible all along, so only its opacity tells whether the picture can be
    // seen.
    EXPECT_EQ(video->opacity(), 0.0) << "transparent until its first frame";
    EXPECT_FALSE(sound->isVisible());
    // A disabled Qt Quick item takes no pointer events, so the picture does not catch clicks meant
    // for the hero.
    EXPECT_FALSE(video->isEnabled());

    // A report of an older display generation changes nothing.
    page.firstFrame(boost::uuids::string_generator()("6f1d0c3e-0000-4000-8000-0000000000ff"));
    // The player was the right one and only the generation differed, so the generation alone is
    // enough to drop the report.
    EXPECT_EQ(video->opacity(), 0.0);
    page.firstFrame();
    EXPECT_EQ(video->opacity(), 1.0);
    ASSERT_TRUE(sound->isVisible()) << "ready and the grant has sound";
    EXPECT_EQ(sound->property("text").toString(), QStringLiteral("Unmute trailer"));
    EXPECT_FALSE(page.harness.grab(QStringLiteral("trailer-preview-muted")).isEmpty());

    // A second window's preview of the same title follows the one choice.
    PreviewPage other(world, world.card());
    // Waits only for the model to exist, not for it to be active: the sound choice must reach a
    // preview whether or not it is playing.
    ASSERT_TRUE(QuickTest::waitFor([&] { return other.screen() && other.screen()->model(); }));
    page.harness.click(sound);
    EXPECT_FALSE(world.mute->isMuted().get());
    // Compares with a stored false, so a missing value, which also stands for no choice made yet,
    // does not pass.
    EXPECT_EQ(world.defaults->value(TrailerPreviewMutePreference::key), DefaultsValue(false)) << "stored for the next launch";
    EXPECT_EQ(sound->property("text").toString(), QStringLiteral("Mute trailer"));
    EXPECT_FALSE(other.screen()->isMuted()) << "the other window's preview";
    // The first driver is this page's, since its preview played before the second window was
    // opened.
    EXPECT_TRUE(called(*world.drivers.front(), "mute off"));
    // Opening the second window may have made this one inactive and so held its preview; it is
    // activated again before the picture is taken.
    page.harness.view().requestActivate();
    ASSERT_TRUE(page.activeBecomes(true));
    EXPECT_FALSE(page.harness.grab(QStringLiteral("trailer-preview-unmuted")).isEmpty());
}

// Each reason to hold is raised alone and withdrawn again, with the preview back to active in
// between, so every false has one cause and every true shows that the hold does not stick.
TEST(TrailerPreviewView, HoldsWhileAnotherWindowTheMainPlayerOrLessMotionAsksAndWithoutAVideo)
{
    PreviewWorld world;
    PreviewPage page(world, world.card());
    ASSERT_TRUE(page.activeBecomes(true));

    // An empty window is enough: what matters is that it takes the activation, not what it shows.
    QQuickWindow other;
    other.resize(200, 200);
    other.show();
    other.requestActivate();
    EXPECT_TRUE(page.activeBecomes(false)) << "another window is active";
    page.harness.view().requestActivate();
    EXPECT_TRUE(page.activeBecomes(true));

    world.primary->active.set(true);
    EXPECT_TRUE(page.activeBecomes(false)) << "the main player is in use";
    world.primary->active.set(false);
    EXPECT_TRUE(page.activeBecomes(true));

    // Fetches the instance that this engine's QML uses, so the change reaches the page. An
    // unregistered type gives no valid id and ends in the null check.
    auto* motion = page.harness.engine().singletonInstance<MotionPreference*>(
        qmlTypeId("Vantrel.Desktop", 1, 0, "MotionPreference"));
    ASSERT_NE(motion, nullptr);
    motion->applyAnimationsSetting(false);
    EXPECT_TRUE(page.activeBecomes(false)) << "the desktop asks for less motion";
    motion->applyAnimationsSetting(true);
    EXPECT_TRUE(page.activeBecomes(true));

    // The hero shows no preview without a video; leaving stops the model.
    const std::weak_ptr<MacTrailerPreviewModel> model = page.screen()->model();
    // An invalid QVariant stands for no video; the preview item is then removed, not merely
    // hidden, which the wait below checks by looking it up.
    page.root->setProperty("heroVideo", QVariant());
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.item("mac.trailerPreview") == nullptr; }));
    QuickTest::pumpEvents();
    // Either outcome counts as stopped: the model is gone, or it is still held somewhere but has
    // no player. The first test guards the second, which would otherwise dereference a null
    // pointer.
    EXPECT_TRUE(model.expired() || !model.lock()->player.get().has_value()) << "stopped with the view";
    // Still readable because the world holds the driver; it shows that the player was told to stop
    // and not just dropped.
    EXPECT_TRUE(called(*world.drivers.front(), "stop"));
}

} // namespace TrailerPreviewViewTests
