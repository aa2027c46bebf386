// The driver with its picture going to a view (`rendersIntoView`, mpv's `vo=libmpv`), the view
// played here by mpv's software renderer on a thread of its own, as the playback window's video
// item does on the scene graph's render thread: it makes its render context only some time after
// the load was asked for. mpv fails a file whose video output opens before a render context
// exists, so a local file (opened within milliseconds) must wait for the view.

#include "platform/playback/MacAVPlayerDriver.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "platform/media_fixtures.h"
#include "platform/playback/driver_test_options.h"
#include "support/VirtualDisplay.h"

#include <mpv/render.h>

#include <gtest/gtest.h>


#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace Vantrel::VideoOutputTests {

namespace fs = std::filesystem;
using Event = MacPlaybackDriverEvent;
using namespace std::chrono_literals;

const Event ready{Event::Ready{}};
const Event completed{Event::Completed{}};

/// The view's wait for its render context, held by the test.
constexpr auto videoOutputTimeout = 7s;

/// The picture's view in software: on its own thread it makes mpv's render context for a core
/// when asked (and tells the driver on the main loop, as the video item does), draws each frame
/// mpv has into memory, and lets go of the context when asked, telling the driver or not.
class SoftwareView {
public:
    SoftwareView(std::shared_ptr<mpv_handle> core, std::weak_ptr<MacAVPlayerDriver> driver)
        : core_(std::move(core)), driver_(std::move(driver)), thread_([this] { run(); })
    {
    }
    ~SoftwareView()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    SoftwareView(const SoftwareView&) = delete;
    SoftwareView& operator=(const SoftwareView&) = delete;

    void makeContext() { want(true, true); }
    /// `told`: the driver hears of it (the video item's notice), else the context just goes.
    void loseContext(bool told) { want(false, told); }
    int framesDrawn() const { return framesDrawn_.load(); }
    /// The context was made (or let go of) as last asked.
    bool settled()
    {
        const std::lock_guard lock(mutex_);
        return wanted_ == (context_ != nullptr);
    }

private:
    void want(bool value, bool told)
    {
        {
            const std::lock_guard lock(mutex_);
            wanted_ = value;
            told_ = told;
        }
        changed_.notify_all();
    }

    void tellDriver(void (MacAVPlayerDriver::*notice)())
    {
        Architecture::mainExecutor().enqueue([driver = driver_, notice] {
            if (const auto held = driver.lock()) {
                ((*held).*notice)();
            }
        });
    }

    void run()
    {
        std::vector<std::uint32_t> pixels(160 * 90);
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || wanted_ != (context_ != nullptr) || (context_ && frameAsked_); });
            if (stopping_) {
                break;
            }
            if (wanted_ && !context_) {
                char api[] = MPV_RENDER_API_TYPE_SW;
                mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_INVALID, nullptr}};
                mpv_render_context* made = nullptr;
                lock.unlock();
                const bool ok = mpv_render_context_create(&made, core_.get(), params) >= 0;
                if (ok) {
                    mpv_render_context_set_update_callback(made, &SoftwareView::frameReady, this);
                }
                lock.lock();
                context_ = ok ? made : nullptr;
                if (ok) {
                    tellDriver(&MacAVPlayerDriver::videoOutputAttached);
                } else {
                    wanted_ = false;
                }
            } else if (!wanted_ && context_) {
                freeContext(lock);
                frameAsked_ = false;
                if (told_) {
                    tellDriver(&MacAVPlayerDriver::videoOutputDetached);
                }
            } else if (context_ && frameAsked_) {
                frameAsked_ = false;
                lock.unlock();
                draw(pixels);
                lock.lock();
            }
        }
        if (context_) {
            freeContext(lock);
        }
    }

    /// Lets go of the context with the lock free: mpv's video thread may be waiting for the lock
    /// in `frameReady`, and the free waits for that thread. `context_` stays set until the
    /// context is gone, so the view is not `settled()` before.
    void freeContext(std::unique_lock<std::mutex>& lock)
    {
        mpv_render_context* going = context_;
        lock.unlock();
        mpv_render_context_free(going);
        lock.lock();
        context_ = nullptr;
    }

    /// The render thread only, with the lock not held.
    void draw(std::vector<std::uint32_t>& pixels)
    {
        if ((mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME) == 0) {
            return;
        }
        int size[] = {160, 90};
        char format[] = "rgb0";
        std::size_t stride = 160 * 4;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, pixels.data()},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_render(context_, params) >= 0) {
            ++framesDrawn_;
        }
    }

    static void frameReady(void* context)
    {
        auto* view = static_cast<SoftwareView*>(context);
        {
            const std::lock_guard lock(view->mutex_);
            view->frameAsked_ = true;
        }
        view->changed_.notify_all();
    }

    // The core outlives the render context made for it.
    std::shared_ptr<mpv_handle> core_;
    std::weak_ptr<MacAVPlayerDriver> driver_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool wanted_ = false;
    bool told_ = true;
    bool stopping_ = false;
    bool frameAsked_ = false;
    mpv_render_context* context_ = nullptr;
    std::atomic<int> framesDrawn_{0};
    std::thread thread_;
};

/// Drivers drawing into a view, their events collected on the test's own main loop. The
/// readiness time-out and the wait for the view are fired by hand; the other timers run.
struct ViewHarness {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::vector<Event> events;
    std::map<std::chrono::nanoseconds, std::function<void()>> held; // by delay
    int cancels = 0;
    std::shared_ptr<MacAVPlayerDriver> driver;
    /// mpv handles of earlier tests may still be closing on the pool.
    const std::size_t handlesBefore = MacAVPlayerDriver::openPlayerHandles();

    /// Until the handles made here are destroyed (on the pool, where mpv joins its threads).
    bool handlesClosed()
    {
        return loop.runUntil([this] { return MacAVPlayerDriver::openPlayerHandles() <= handlesBefore; }, 20s);
    }

    ~ViewHarness()
    {
        if (driver) {
            driver->stop();
        }
        driver.reset();
        loop.runUntilIdle();
        handlesClosed();
    }

    MacAVPlayerDriver::Options options(const std::string& audioOutput, const std::string& audioDevice)
    {
        MacAVPlayerDriver::Options options;
        options.rendersIntoView = true;
        options.audioOutput = audioOutput;
        options.audioDevice = audioDevice;
        options.videoOutputTimeout = videoOutputTimeout;
        Testing::readNothingOfThisComputer(options);
        options.schedule = Testing::holdingSchedule(loop, held, cancels, {30s, videoOutputTimeout});
        return options;
    }

    /// A new driver, as each playback session has.
    MacAVPlayerDriver& makeDriver(const MacAVPlayerDriver::Options& options)
    {
        if (driver) {
            driver->stop();
        }
        events.clear();
        held.clear();
        driver = std::make_shared<MacAVPlayerDriver>(options);
        driver->setEventHandler([this](const Event& event) { events.push_back(event); });
        return *driver;
    }

    template <class Case>
    int count() const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const Event& event) {
            return std::holds_alternative<Case>(event.value);
        }));
    }
    bool has(const Event& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    /// The load's end: completed or failed.
    bool waitForEnd(std::chrono::seconds timeout = 20s)
    {
        return loop.runUntil([this] { return has(completed) || count<Event::Failed>() > 0; }, timeout);
    }
    /// The view makes its context late: once the driver is ready (too late for mpv had the load
    /// gone to it at once), or after a moment when the driver waits for the view.
    void later() { loop.runUntil([this] { return has(ready) || count<Event::Failed>() > 0; }, 50ms); }
};

/// Half a second of a tone alone.
fs::path toneFixture()
{
    return Testing::mediaFile("tone-05s.m4a", [](const fs::path& scratch) {
        return std::vector<std::string>{"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        "sine=frequency=440:duration=0.5", "-c:a", "aac", "-f", "mp4", scratch.string()};
    });
}

struct LateViewCase {
    const char* name;
    bool withPicture;
    /// mpv's sound output and device: its own choice, the null output, or one that cannot open.
    const char* audioOutput;
    const char* audioDevice;
    bool onDisplay;
    int runs;
};

std::ostream& operator<<(std::ostream& out, const LateViewCase& given) { return out << given.name; }

class LateVideoOutput : public ::testing::TestWithParam<LateViewCase> {};

// A downloaded title, played as the playback window plays it: the view makes its render context
// only after the load was asked for. Every run plays to its end, with or without a sound device.
TEST_P(LateVideoOutput, ALocalFilePlaysToItsEndEveryTime)
{
    const LateViewCase& given = GetParam();
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    if (std::string_view(given.audioOutput).empty()) {
        GTEST_SKIP() << "mpv's own choice of sound output tries SDL, D-Bus, PipeWire and PulseAudio, which are not "
                        "instrumented (one keeps allocations at exit, others hand data between their threads "
                        "unseen); the dev run plays these, the sanitizer runs the null and the missing device";
    }
#endif
#endif
    if (given.onDisplay && !Testing::onVirtualDisplay()) {
        Testing::runCurrentTestOnVirtualDisplay();
        return;
    }
    const fs::path file = given.withPicture ? Testing::mp4Fixture() : toneFixture();
    ASSERT_FALSE(file.empty()) << "ffmpeg could not make the fixture";
    ViewHarness h;
    for (int run = 0; run < given.runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        MacAVPlayerDriver& driver = h.makeDriver(h.options(given.audioOutput, given.audioDevice));
        driver.load(MacAVPlayerDriver::Source{file.string(), true}, false);
        SoftwareView view(driver.videoCore(), h.driver);
        ASSERT_NE(driver.videoCore(), nullptr);
        h.later();
        view.makeContext();
        ASSERT_TRUE(h.loop.runUntil([&] { return h.has(ready) || h.count<Event::Failed>() > 0; }, 20s));
        driver.play(8);
        ASSERT_TRUE(h.waitForEnd());
        ASSERT_TRUE(h.has(completed)) << "the load failed";
        EXPECT_EQ(h.count<Event::Failed>(), 0);
        if (given.withPicture) {
            EXPECT_GT(view.framesDrawn(), 0);
        }
        driver.stop();
    }
}

INSTANTIATE_TEST_SUITE_P(
    MpvDriver, LateVideoOutput,
    ::testing::Values(LateViewCase{"SoundOfItsOwnChoice", true, "", "", false, 50},
                      LateViewCase{"NullSoundOutput", true, "null", "", false, 50},
                      LateViewCase{"NoSoundDevice", true, "alsa", "alsa/vantrel-no-such-device", false, 50},
                      LateViewCase{"SoundOfItsOwnChoiceOnADisplay", true, "", "", true, 50},
                      LateViewCase{"NullSoundOutputOnADisplay", true, "null", "", true, 50},
                      LateViewCase{"NoSoundDeviceOnADisplay", true, "alsa", "alsa/vantrel-no-such-device", true, 50},
                      LateViewCase{"SoundAloneNullOutput", false, "null", "", false, 5}),
    [](const ::testing::TestParamInfo<LateViewCase>& info) { return std::string(info.param.name); });

/// Entries in the core's playlist: what loads reached mpv (it answers requests in their order).
std::int64_t playlistEntries(const std::shared_ptr<mpv_handle>& core)
{
    std::int64_t count = -1;
    mpv_get_property(core.get(), "playlist-count", MPV_FORMAT_INT64, &count);
    return count;
}

// The view never makes its context: the load fails once, as timed out, having sent nothing to
// mpv. Stopped before the view came (its window closed), it ends with no report at all.
TEST(MpvDriver, ALoadWaitingForItsViewFailsOnceWhenTheViewNeverComesAndEndsSilentlyWhenStopped)
{
    const fs::path clip = Testing::mp4Fixture();
    ASSERT_FALSE(clip.empty());
    ViewHarness h;
    MacAVPlayerDriver& waiting = h.makeDriver(h.options("null", ""));
    waiting.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
    waiting.play(1);
    h.loop.runUntilIdle();
    EXPECT_EQ(playlistEntries(waiting.videoCore()), 0);
    ASSERT_EQ(h.held.count(videoOutputTimeout), 1U);
    h.held.at(videoOutputTimeout)();
    ASSERT_EQ(h.count<Event::Failed>(), 1);
    EXPECT_EQ(std::get<Event::Failed>(h.events.back().value).issue, MacPlaybackIssue::timedOut());
    h.held.at(30s)(); // the readiness time-out: the load failed already
    EXPECT_EQ(h.count<Event::Failed>(), 1);
    EXPECT_EQ(playlistEntries(waiting.videoCore()), 0);

    MacAVPlayerDriver& closed = h.makeDriver(h.options("null", ""));
    closed.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
    const auto timeout = h.held.at(videoOutputTimeout);
    const int before = h.cancels;
    closed.stop();
    EXPECT_EQ(h.cancels, before + 2); // the wait for the view and the readiness time-out
    EXPECT_EQ(closed.videoCore(), nullptr);
    timeout(); // a wait that fired all the same finds its load gone
    h.loop.runUntilIdle();
    EXPECT_EQ(h.count<Event::Failed>(), 0);
    EXPECT_FALSE(h.has(ready));
    h.driver.reset();
    EXPECT_TRUE(h.handlesClosed());
}

/// A second client of the driver's core, with an event queue of its own: mpv gives each end of a
/// file to every client, so the test sees mpv end a file without reading the driver's events.
class FileEnds {
public:
    explicit FileEnds(std::shared_ptr<mpv_handle> core)
        : core_(std::move(core)), client_(mpv_create_client(core_.get(), "file_ends"))
    {
    }
    ~FileEnds()
    {
        if (client_) {
            mpv_destroy(client_);
        }
    }
    FileEnds(const FileEnds&) = delete;
    FileEnds& operator=(const FileEnds&) = delete;

    /// Until mpv has ended `count` files with an error since this client was made.
    bool waitForErrorEnds(int count, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (client_ && errorEnds_ < count) {
            const auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                break;
            }
            const mpv_event* event = mpv_wait_event(client_, left);
            if (event->event_id == MPV_EVENT_END_FILE &&
                static_cast<const mpv_event_end_file*>(event->data)->reason == MPV_END_FILE_REASON_ERROR) {
                ++errorEnds_;
            }
        }
        return errorEnds_ >= count;
    }

private:
    // The core outlives this client of it.
    std::shared_ptr<mpv_handle> core_;
    mpv_handle* client_;
    int errorEnds_ = 0;
};

// mpv finds no video output for a load sent while the driver believed the view had one (the
// context went, its notice on the way): the load is sent again once the view has a context
// again, and plays to its end. With no context to be had, the second such end is the one failure.
TEST(MpvDriver, ALoadThatFoundNoVideoOutputIsSentAgainOnceTheViewCanDrawAndFailsOnlyTheSecondTime)
{
    const fs::path clip = Testing::mp4Fixture();
    ASSERT_FALSE(clip.empty());
    for (const bool noticeComes : {true, false}) {
        SCOPED_TRACE(noticeComes ? "the view's notice comes" : "no notice");
        ViewHarness h;
        MacAVPlayerDriver& driver = h.makeDriver(h.options("null", ""));
        driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
        SoftwareView view(driver.videoCore(), h.driver);
        view.makeContext();
        ASSERT_TRUE(h.loop.runUntil([&] { return h.has(ready); }, 20s));

        view.loseContext(false);
        ASSERT_TRUE(h.loop.runUntil([&] { return view.settled(); }, 20s));
        h.events.clear();
        h.held.clear();
        auto ends = std::make_unique<FileEnds>(driver.videoCore());
        driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false); // sent at once
        if (noticeComes) {
            driver.videoOutputDetached(); // before mpv's answer is read
            driver.play(4);
            // The main loop held until mpv has ended the file: its whole answer, the end and the
            // message before it that names the missing video output, waits for the driver's
            // first read, as on a busy main thread. mpv hands the end out before the message.
            ASSERT_TRUE(ends->waitForErrorEnds(1, 20s));
            ends.reset();
            ASSERT_TRUE(h.loop.runUntil([&] { return h.held.count(videoOutputTimeout) > 0 || h.count<Event::Failed>() > 0; }, 20s));
            EXPECT_EQ(h.count<Event::Failed>(), 0);
            view.makeContext();
            ASSERT_TRUE(h.waitForEnd());
            EXPECT_TRUE(h.has(completed));
            EXPECT_EQ(h.count<Event::Failed>(), 0);
            EXPECT_EQ(h.count<Event::Ready>(), 1);
        } else {
            ASSERT_TRUE(h.waitForEnd());
            EXPECT_FALSE(h.has(completed));
            EXPECT_EQ(h.count<Event::Failed>(), 1);
            // The load went to mpv twice: the first end was not the failure.
            EXPECT_TRUE(ends->waitForErrorEnds(2, 10s));
        }
        driver.stop();
    }
}

} // namespace Vantrel::VideoOutputTests
