// The subtitle lift through a real mpv that draws into memory with its software renderer, as the
// window's video item has it draw into its framebuffer: where the cue stands in what mpv draws,
// when the driver says it is drawn there, and that the lift stays for the player's later handles.

#include "platform/playback/MacAVPlayerDriver.h"

#include "architecture/runtime/Executor.h"
#include "platform/media_fixtures.h"
#include "platform/playback/driver_test_options.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::SubtitleLiftTests {
namespace {

namespace fs = std::filesystem;
using Event = MacPlaybackDriverEvent;
using namespace std::chrono_literals;

constexpr int viewWidth = 640;
constexpr int viewHeight = 360;

/// The rows a cue covers in a drawing: the first and the last.
struct Rows {
    int top = -1;
    int bottom = -1;
    bool operator==(const Rows&) const = default;
};

/// A driver playing `backdropSubtitledFile` on the test's own main loop, its picture drawn into
/// memory at the view's size (the file's own, so nothing is letterboxed) whenever the test looks.
struct LiftPlay {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::vector<Event> events;
    MacAVPlayerDriver driver;
    std::shared_ptr<mpv_handle> core;
    mpv_render_context* view = nullptr;
    std::vector<unsigned char> pixels = std::vector<unsigned char>(viewWidth * viewHeight * 4);

    LiftPlay() : driver(options())
    {
        driver.setEventHandler([this](const Event& event) { events.push_back(event); });
    }
    ~LiftPlay()
    {
        letGoOfTheView();
        driver.stop();
        loop.runUntilIdle();
    }
    LiftPlay(const LiftPlay&) = delete;
    LiftPlay& operator=(const LiftPlay&) = delete;

    static MacAVPlayerDriver::Options options()
    {
        MacAVPlayerDriver::Options options;
        options.rendersIntoView = true;
        options.audioOutput = "null";
        Testing::readNothingOfThisComputer(options);
        return options;
    }

    /// Loads the file with the view drawing it and shows the subtitle `track`.
    void load(const fs::path& file, const std::string& track)
    {
        letGoOfTheView();
        events.clear();
        driver.load(MacAVPlayerDriver::Source{file.string(), true}, false);
        core = driver.videoCore();
        ASSERT_NE(core, nullptr);
        char api[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        ASSERT_GE(mpv_render_context_create(&view, core.get(), params), 0);
        driver.videoOutputAttached();
        ASSERT_TRUE(until([&] { return driver.subtitleTracks().size() == 2; })) << "no subtitles offered";
        driver.selectSubtitle(track);
        driver.play(1);
    }
    void letGoOfTheView()
    {
        if (view) {
            mpv_render_context_free(std::exchange(view, nullptr));
            driver.videoOutputDetached();
        }
        core.reset();
    }

    /// Draws what mpv shows now and finds the cue in it: white or yellow rows over the backdrop.
    std::optional<Rows> look()
    {
        if (!view) {
            return std::nullopt;
        }
        mpv_render_context_update(view);
        int size[] = {viewWidth, viewHeight};
        char format[] = "rgb0";
        std::size_t stride = viewWidth * 4;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, pixels.data()},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_render(view, params) < 0) {
            return std::nullopt;
        }
        Rows rows;
        for (int y = 0; y < viewHeight; ++y) {
            int bright = 0;
            for (int x = 0; x < viewWidth && bright < 3; ++x) {
                const unsigned char* pixel = &pixels[(y * viewWidth + x) * 4];
                bright += pixel[0] > 200 && pixel[1] > 200 ? 1 : 0;
            }
            if (bright >= 3) {
                rows.top = rows.top < 0 ? y : rows.top;
                rows.bottom = y;
            }
        }
        return rows.top < 0 ? std::nullopt : std::optional(rows);
    }
    /// Runs the loop, drawing as a view does, until `done` or 20 s.
    bool until(const std::function<bool()>& done)
    {
        return loop.runUntil([&] {
            look();
            return done();
        }, 20s);
    }
    /// Where the cue stands once two drawings a tenth of a second apart agree.
    std::optional<Rows> steadyCue()
    {
        std::optional<Rows> seen;
        until([&] {
            const std::optional<Rows> now = look();
            loop.runUntil([] { return false; }, 100ms);
            const bool steady = now && now == look();
            seen = now;
            return steady;
        });
        return seen;
    }
    std::string subPos() const
    {
        char* value = mpv_get_property_string(core.get(), "sub-pos");
        std::string text = value ? value : "";
        mpv_free(value);
        return text;
    }
};

TEST(MpvDriverSubtitleLift, CuesStandAsHighAsAskedOnceTheDriverSaysSoAndGoBackDownAtNought)
{
    const fs::path file = Testing::backdropSubtitledFile();
    ASSERT_FALSE(file.empty()) << "ffmpeg could not make the fixture";
    // Shares of the view's height, the last putting the cue back.
    const std::vector<double> shares = {0.1, 0.101, 0.2, 0.25, 0};
    for (const std::string track : {"subtitle:0", "subtitle:1"}) {
        SCOPED_TRACE(track == "subtitle:0" ? "a text track" : "a track of a style of its own");
        LiftPlay p;
        ASSERT_NO_FATAL_FAILURE(p.load(file, track));
        const std::optional<Rows> usual = p.steadyCue();
        ASSERT_TRUE(usual) << "no cue drawn";
        for (const double share : shares) {
            SCOPED_TRACE("lifted by " + std::to_string(share));
            bool placed = false;
            p.driver.liftSubtitles(share, [&placed] { placed = true; });
            EXPECT_FALSE(placed) << "said before mpv answered";
            ASSERT_TRUE(p.loop.runUntil([&] { return placed; }, 10s));
            // Drawn there from the first drawing after the driver said so, whole: at least the
            // share higher, and at most the share of the height less the share, rounded up to a
            // hundredth.
            const std::optional<Rows> lifted = p.look();
            ASSERT_TRUE(lifted) << "the cue went";
            const int rise = usual->bottom - lifted->bottom;
            EXPECT_GE(rise, static_cast<int>(share * viewHeight));
            EXPECT_LE(rise, static_cast<int>((share / (1 - share) + 0.01) * viewHeight) + 2);
            EXPECT_NEAR(lifted->bottom - lifted->top, usual->bottom - usual->top, 1) << "the cue changed its size";
        }
    }
}

TEST(MpvDriverSubtitleLift, TheLiftStaysForTheNextHandleAndAnAnswerNobodyGetsIsDropped)
{
    const fs::path file = Testing::backdropSubtitledFile();
    ASSERT_FALSE(file.empty()) << "ffmpeg could not make the fixture";
    LiftPlay p;
    // Asked before there is a handle: nothing to wait for.
    bool placed = false;
    p.driver.liftSubtitles(0.2, [&placed] { placed = true; });
    EXPECT_TRUE(placed);
    ASSERT_NO_FATAL_FAILURE(p.load(file, "subtitle:0"));
    EXPECT_EQ(p.subPos(), "75"); // a fifth of the height less a fifth
    const std::optional<Rows> lifted = p.steadyCue();
    ASSERT_TRUE(lifted);

    // Stopped before mpv answered: the answer goes with the handle.
    int answered = 0;
    p.driver.liftSubtitles(0.2, [&answered] { ++answered; });
    p.letGoOfTheView();
    p.driver.stop();
    p.loop.runUntil([] { return false; }, 300ms);
    EXPECT_EQ(answered, 0);

    // The next handle starts lifted, and comes down when asked.
    ASSERT_NO_FATAL_FAILURE(p.load(file, "subtitle:0"));
    EXPECT_EQ(p.subPos(), "75"); // a fifth of the height less a fifth
    EXPECT_EQ(p.steadyCue(), lifted);
    p.driver.liftSubtitles(0, [&answered] { ++answered; });
    ASSERT_TRUE(p.loop.runUntil([&] { return answered == 1; }, 10s));
    EXPECT_EQ(p.subPos(), "100");
    const std::optional<Rows> usual = p.look();
    ASSERT_TRUE(usual);
    EXPECT_GE(usual->bottom, lifted->bottom + 72);
}

} // namespace
} // namespace Vantrel::SubtitleLiftTests
