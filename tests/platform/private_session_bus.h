#pragma once

// A fake service on a private session bus (see support/PrivateSessionBus.h for the run on one).

#include "support/PrivateSessionBus.h"

#include <gio/gio.h>

#include <string>
#include <thread>

namespace Vantrel::Testing {

/// One object of a fake service on the session bus, under a well-known name, answered on a
/// thread of its own until destroyed.
class FakeBusObject {
public:
    FakeBusObject(const char* name, const char* path, const std::string& interfaceXML,
                  const GDBusInterfaceVTable& vtable, void* self)
        : context_(g_main_context_new())
    {
        g_main_context_push_thread_default(context_);
        connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(("<node>" + interfaceXML + "</node>").c_str(), nullptr);
        registration_ =
            g_dbus_connection_register_object(connection_, path, node->interfaces[0], &vtable, self, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 0U),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply) {
            g_variant_unref(reply);
        }
        g_main_context_pop_thread_default(context_);
        loop_ = g_main_loop_new(context_, FALSE);
        thread_ = std::thread([this] {
            g_main_context_push_thread_default(context_);
            g_main_loop_run(loop_);
            g_main_context_pop_thread_default(context_);
        });
    }
    ~FakeBusObject()
    {
        g_main_loop_quit(loop_);
        thread_.join();
        g_dbus_connection_unregister_object(connection_, registration_);
        g_main_loop_unref(loop_);
        g_object_unref(connection_);
        g_main_context_unref(context_);
    }
    FakeBusObject(const FakeBusObject&) = delete;
    FakeBusObject& operator=(const FakeBusObject&) = delete;

    /// The fake's own bus connection (to emit its signals).
    GDBusConnection* connection() const noexcept { return connection_; }

private:
    GMainContext* context_;
    GDBusConnection* connection_ = nullptr;
    guint registration_ = 0;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
};

} // namespace Vantrel::Testing
