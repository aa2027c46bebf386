#include "platform/playback/LinuxPlaybackSleepObserver.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/Executor.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/recording_driver.h"
#include "platform/private_session_bus.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <boost/uuid/random_generator.hpp>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace Vantrel {
namespace PlaybackSleepObserverTests {

using namespace std::chrono_literals;

// logind is played by this test on a private bus, which the observer takes for the system bus:
// the test runs its own executable again under dbus-run-session.
constexpr const char* marker = "VANTREL_SLEEP_OBSERVER_PRIVATE_BUS";

/// Serves `org.freedesktop.login1.Manager`: `Inhibit` hands out the write end of a pipe whose
/// read end the fake keeps, so the test sees when every copy of the inhibitor was closed.
class FakeLogin {
public:
    FakeLogin()
        : object_("org.freedesktop.login1", "/org/freedesktop/login1",
                  "<interface name='org.freedesktop.login1.Manager'>"
                  "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                  "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
                  "<arg type='h' direction='out'/></method>"
                  "<signal name='PrepareForSleep'><arg type='b'/></signal>"
                  "</interface>",
                  vtable, this)
    {
    }
    ~FakeLogin()
    {
        for (const int end : readEnds_) {
            ::close(end);
        }
    }

    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    /// Whether the inhibitor handed out `index`-th is still held by someone.
    bool isHeld(std::size_t index) const
    {
        std::lock_guard lock(mutex_);
        return index < readEnds_.size() && isOpen(readEnds_[index]);
    }
    /// Which of the inhibitors handed out so far are still held, by their index.
    std::vector<std::size_t> held() const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::size_t> indexes;
        for (std::size_t index = 0; index < readEnds_.size(); ++index) {
            if (isOpen(readEnds_[index])) {
                indexes.push_back(index);
            }
        }
        return indexes;
    }
    void prepareForSleep(bool starting)
    {
        g_dbus_connection_emit_signal(object_.connection(), nullptr, "/org/freedesktop/login1",
                                      "org.freedesktop.login1.Manager", "PrepareForSleep",
                                      g_variant_new("(b)", starting ? TRUE : FALSE), nullptr);
        g_dbus_connection_flush_sync(object_.connection(), nullptr, nullptr);
    }

private:
    static bool isOpen(int readEnd)
    {
        pollfd watch{readEnd, POLLIN, 0};
        return ::poll(&watch, 1, 0) == 0; // no end of file yet
    }

    static void method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       GDBusMethodInvocation* invocation, gpointer self)
    {
        auto* fake = static_cast<FakeLogin*>(self);
        const gchar* what = nullptr;
        const gchar* who = nullptr;
        const gchar* why = nullptr;
        const gchar* mode = nullptr;
        g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        {
            std::lock_guard lock(fake->mutex_);
            fake->calls_.push_back(std::string(what) + " / " + who + " / " + why + " / " + mode);
            fake->readEnds_.push_back(ends[0]);
        }
        GUnixFDList* descriptors = g_unix_fd_list_new_from_array(&ends[1], 1); // takes the write end
        g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0), descriptors);
        g_object_unref(descriptors);
    }
    static constexpr GDBusInterfaceVTable vtable = {&FakeLogin::method, nullptr, nullptr, {}};

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<int> readEnds_;
    Testing::FakeBusObject object_; // last: it answers until the fields above are gone
};

void sleepAndWakeOnTheFakeBus()
{
    // The private session bus stands in for the system bus.
    const Testing::ScopedEnvironmentVariable systemBus("DBUS_SYSTEM_BUS_ADDRESS",
                                                       std::getenv("DBUS_SESSION_BUS_ADDRESS"));
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    {
        // No logind: nothing is held and nothing fails.
        LinuxPlaybackSleepObserver observer([] {}, [] {});
        observer.setDelaysSleep(true);
        observer.settle();
        EXPECT_FALSE(observer.holdsInhibitor());
    }

    FakeLogin login;
    std::vector<std::string> seen;
    LinuxPlaybackSleepObserver observer(
        [&] {
            // The sleep handler runs while the machine is still held awake.
            seen.push_back(login.isHeld(0) ? "sleep (held)" : "sleep (not held)");
        },
        [&] { seen.push_back("wake"); });
    observer.settle();
    EXPECT_TRUE(login.calls().empty()) << "nothing is held before a session asks for it";
    observer.setDelaysSleep(true);
    observer.settle();
    ASSERT_EQ(login.calls(), std::vector<std::string>{"sleep / Vantrel / Saving playback progress / delay"});
    EXPECT_TRUE(login.isHeld(0));

    login.prepareForSleep(true);
    ASSERT_TRUE(loop.runUntil([&] { return !seen.empty() && !login.isHeld(0); }, 20s));
    EXPECT_EQ(seen, std::vector<std::string>{"sleep (held)"});
    EXPECT_FALSE(observer.holdsInhibitor());

    login.prepareForSleep(false);
    ASSERT_TRUE(loop.runUntil([&] { return seen.size() == 2 && observer.holdsInhibitor(); }, 20s))
        << "taken again after wake";
    EXPECT_EQ(seen.back(), "wake");
    EXPECT_EQ(login.calls().size(), 2u);
    EXPECT_TRUE(login.isHeld(1));

    observer.setDelaysSleep(false);
    observer.settle();
    // The observer closed its copy; the bus may still drop its own copy of the reply's a moment later.
    EXPECT_TRUE(loop.runUntil([&] { return !login.isHeld(1); }, 20s));

    observer.stop();
    login.prepareForSleep(true);
    loop.runUntil([] { return false; }, 200ms);
    EXPECT_EQ(seen.size(), 2u) << "nothing is called after stop";
}

/// The application's coordinator over the observer: the minute is handed on while logind still
/// waits, and the playback starts again after wake.
void coordinatorSavesBeforeTheMachineSleeps()
{
    const Testing::ScopedEnvironmentVariable systemBus("DBUS_SYSTEM_BUS_ADDRESS",
                                                       std::getenv("DBUS_SESSION_BUS_ADDRESS"));
    using Event = MacPlaybackDriverEvent;
    using Kind = MacPlaybackCoordinator::State::Kind;
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    FakeLogin login;
    const auto owner = boost::uuids::random_generator()();
    std::vector<std::string> checkpoints; // "<minute> (held)" or "<minute> (not held)"
    std::vector<std::shared_ptr<Testing::RecordingDriver>> drivers;
    std::shared_ptr<LinuxPlaybackSleepObserver> observer;
    int preparations = 0;

    MacPlaybackCoordinator::Configuration configuration;
    configuration.services.activeOwner = [&] { return std::optional(owner); };
    configuration.services.prepare = [&](MacPlaybackRequest,
                                         boost::uuids::uuid) -> Architecture::Task<std::shared_ptr<MacPreparedPlayback>> {
        ++preparations;
        co_return MacPreparedPlayback::make({.url = VantrelNetwork::URL("file:///media/movie.mp4")});
    };
    configuration.services.checkpoint = [&](const MacPlaybackRequest&, boost::uuids::uuid, std::int64_t minute) {
        checkpoints.push_back(std::to_string(minute) + (login.isHeld(0) ? " (held)" : " (not held)"));
    };
    configuration.clock = std::make_shared<Architecture::ManualClock>();
    configuration.makeDriver = [&] {
        drivers.push_back(std::make_shared<Testing::RecordingDriver>());
        return drivers.back();
    };
    configuration.observeSystemSleep = [&](std::function<void()> onSleep, std::function<void()> onWake) {
        observer = std::make_shared<LinuxPlaybackSleepObserver>(std::move(onSleep), std::move(onWake));
        return observer;
    };
    const auto coordinator = MacPlaybackCoordinator::make(std::move(configuration));
    const auto settle = [&] { loop.runUntil([] { return false; }, 50ms); };
    const auto time = [&](double at) {
        MacPlaybackStatistics stats;
        stats.elapsed = at;
        stats.duration = 3600;
        drivers.back()->time = at;
        drivers.back()->send(Event{Event::Time{stats}});
        settle();
    };

    coordinator->play(MacPlaybackRequest::movie(boost::uuids::random_generator()(), "Movie", std::nullopt, {},
                                                std::nullopt, MacPlaybackRequest::StartBehavior::restart),
                      {});
    settle();
    observer->settle();
    ASSERT_TRUE(login.isHeld(0)) << "a session holds sleep";
    ASSERT_EQ(drivers.size(), 1u);
    drivers.back()->send(Event{Event::Ready{}});
    settle();
    drivers.back()->send(Event::Playing{true});
    time(100);
    time(101);
    ASSERT_EQ(checkpoints, std::vector<std::string>{"1 (held)"});

    // Two minutes on, not handed yet: sleep hands it while logind still waits.
    drivers.back()->send(Event{Event::Jumped{185}});
    login.prepareForSleep(true);
    ASSERT_TRUE(loop.runUntil([&] { return !login.isHeld(0); }, 20s));
    EXPECT_EQ(checkpoints, (std::vector<std::string>{"1 (held)", "3 (held)"}));
    EXPECT_EQ(coordinator->state.get(), MacPlaybackCoordinator::State::of(Kind::paused));
    EXPECT_EQ(drivers.back()->calls.back(), "pause");

    login.prepareForSleep(false);
    ASSERT_TRUE(loop.runUntil([&] { return preparations == 2 && drivers.size() == 2; }, 20s)) << "started again";
    // The wake takes an inhibitor, and the playback started again may hand it back and take a
    // new one (its old session ends first): what counts is that exactly one is held at the end,
    // the observer's.
    const auto heldAgain = [&] {
        const auto held = login.held();
        return observer->holdsInhibitor() && held.size() == 1 && held[0] >= 1 && held[0] + 1 == login.calls().size();
    };
    ASSERT_TRUE(loop.runUntil(heldAgain, 20s)) << "held again after wake, " << login.calls().size() << " taken";
    coordinator->shutdown();
    EXPECT_TRUE(loop.runUntil([&] { return login.held().empty(); }, 20s)) << "let go when playback ends for good";
}

TEST(LinuxPlaybackSleepObserver, TheCoordinatorHandsItsMinuteBeforeTheMachineMaySleep)
{
    if (Testing::onPrivateSessionBus(marker)) {
        coordinatorSavesBeforeTheMachineSleeps();
    } else {
        Testing::runCurrentTestOnPrivateSessionBus(marker);
    }
}

TEST(LinuxPlaybackSleepObserver, HoldsSleepWhileAskedAndLetsGoOnceTheSleepHandlerRan)
{
    if (Testing::onPrivateSessionBus(marker)) {
        sleepAndWakeOnTheFakeBus();
    } else {
        Testing::runCurrentTestOnPrivateSessionBus(marker);
    }
}

} // namespace PlaybackSleepObserverTests
} // namespace Vantrel
