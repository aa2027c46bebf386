#include "platform/private_session_bus.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScratchFolder.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Vantrel {
namespace {

constexpr const char* busMarker = "VANTREL_PRIVATE_BUS_TEST";

// The private bus answers the same on any machine: a service the user's own session folder
// offers (as ~/.local/share/dbus-1/services does, or a package's in /usr/share/dbus-1/services)
// is never started there, and a name no fake serves is unknown at once.
TEST(PrivateSessionBus, StartsNoServiceTheMachineOffers)
{
    if (Testing::onPrivateSessionBus(busMarker)) {
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ASSERT_NE(bus, nullptr);
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                      "org.freedesktop.portal.Settings", "Read",
                                                      g_variant_new("(ss)", "org.gnome.desktop.interface", "enable-animations"),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 10'000, nullptr, &error);
        EXPECT_EQ(reply, nullptr);
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN)) << error->message;
        g_error_free(error);
        g_object_unref(bus);
        return;
    }
    const Testing::ScratchFolder session;
    const std::filesystem::path started = session.path() / "started";
    session.write("data/dbus-1/services/org.freedesktop.portal.Desktop.service",
                  "[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/sh -c 'echo > \"" + started.string() +
                      "\"'\n");
    const Testing::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", (session.path() / "data").string());
    Testing::runCurrentTestOnPrivateSessionBus(busMarker);
    EXPECT_FALSE(std::filesystem::exists(started)) << "the private bus started the session's portal";
}

} // namespace
} // namespace Vantrel
