#pragma once

// A D-Bus connection of the caller's own (not GIO's shared one), so the caller may close it
// and tests may point the bus at a private one. Included by .cpp files only.

#include <gio/gio.h>

namespace Vantrel {

/// Null when the bus cannot be reached.
inline GDBusConnection* openPrivateBusConnection(GBusType bus)
{
    gchar* address = g_dbus_address_get_for_bus_sync(bus, nullptr, nullptr);
    if (!address) {
        return nullptr;
    }
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    return connection;
}

} // namespace Vantrel
