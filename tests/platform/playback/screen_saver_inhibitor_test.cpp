/*
 * Checks that the inhibitor keeps a single inhibition on the desktop's screen saver service
 * however often it is set, and releases it with the cookie it was given. The fake service records
 * each call under a mutex, since calls arrive on its own thread while the test reads them. The
 * test settles the inhibitor before it compares the record, and polls once the inhibitor is gone.
 * A second test runs the same calls with no bus to reach.
 */
#include "platform/playback/LinuxScreenSaverInhibitor.h"

#include "platform/private_session_bus.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel {
namespace {

// The desktop's screen saver is played by this test on a private session bus: the test runs its
// own executable again under dbus-run-session, and that run serves the service from a thread of
// its own.

/// Serves `org.freedesktop.ScreenSaver` on the session bus and records the calls.
class FakeScreenSaver {
public:
    // The argument types declared here must agree with the format strings in the handler: two
    // strings in and one unsigned integer out for Inhibit, one unsigned integer in for UnInhibit.
    FakeScreenSaver()
        : object_("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                  "<interface name='org.freedesktop.ScreenSaver'>"
                  "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                  "<arg type='u' direction='out'/></method>"
                  "<method name='UnInhibit'><arg type='u' direction='in'/></method>"
                  "</interface>",
                  vtable, this)
    {
    }

    // Returns a copy made under the lock, so the caller can compare it while further calls arrive.
    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    static void method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        auto* fake = static_cast<FakeScreenSaver*>(self);
        std::lock_guard lock(fake->mutex_);
        if (std::string(name) == "Inhibit") {
            const gchar* application = nullptr;
            const gchar* reason = nullptr;
            // "&s" borrows the strings from the parameters, so they are copied into the record
            // before the handler returns.
            g_variant_get(parameters, "(&s&s)", &application, &reason);
            fake->calls_.push_back("Inhibit " + std::string(application) + " / " + reason);
            // The fixed cookie lets the test see that the inhibitor hands back the value it
            // received: "UnInhibit 42".
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 42U));
        } else {
            guint32 cookie = 0;
            g_variant_get(parameters, "(u)", &cookie);
            fake->calls_.push_back("UnInhibit " + std::to_string(cookie));
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }
    static constexpr GDBusInterfaceVTable vtable = {&FakeScreenSaver::method, nullptr, nullptr, {}};

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    Testing::FakeBusObject object_; // last: it answers until the fields above are gone
};

void inhibitOnTheFakeBus()
{
    // Declared before the inhibitor so that it outlives it and can still record the last
    // UnInhibit.
    FakeScreenSaver service;
    {
        LinuxScreenSaverInhibitor inhibitor;
        inhibitor.setInhibited(true);
        inhibitor.setInhibited(true); // held once
        inhibitor.settle();
        EXPECT_EQ(service.calls(), std::vector<std::string>{"Inhibit Vantrel / Playing video"});
        inhibitor.setInhibited(false);
        inhibitor.settle();
        inhibitor.setInhibited(true);
        inhibitor.settle();
    } // gone while holding one: its thread hands it back
    // With the inhibitor destroyed there is nothing left to settle, so this waits for the fourth
    // call for at most 200 turns of 10 ms, about two seconds.
    for (int i = 0; i < 200 && service.calls().size() < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(service.calls(), (std::vector<std::string>{"Inhibit Vantrel / Playing video", "UnInhibit 42",
                                                         "Inhibit Vantrel / Playing video", "UnInhibit 42"}));
}

TEST(LinuxScreenSaverInhibitor, HoldsOneInhibitionWhileSetAndHandsItBack)
{
    // True in the run started on the private bus; returning there keeps it from starting yet
    // another run.
    if (Testing::onPrivateSessionBus("VANTREL_SCREEN_SAVER_TEST")) {
        inhibitOnTheFakeBus();
        return;
    }
    Testing::runCurrentTestOnPrivateSessionBus("VANTREL_SCREEN_SAVER_TEST");
}

TEST(LinuxScreenSaverInhibitor, WithoutABusNothingHappens)
{
    // The socket path does not exist, so connecting fails; the test passes if the calls return
    // without crashing or hanging.
    const Testing::ScopedEnvironmentVariable noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-bus");
    LinuxScreenSaverInhibitor inhibitor;
    inhibitor.setInhibited(true);
    inhibitor.settle();
    inhibitor.setInhibited(false);
    inhibitor.settle();
}

} // namespace
} // namespace Vantrel
