/*
 * Turns a wanted on/off value into D-Bus calls made by one worker thread. Callers only store the
 * value under the mutex and signal. The worker compares it with what it last applied, makes the
 * call with the mutex released, then records the result and signals back. The cookie and the
 * connection belong to the worker alone and are used without the lock.
 */
#include "platform/playback/LinuxScreenSaverInhibitor.h"

#include "platform/playback/PrivateBusConnection.h"

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace Vantrel {

struct LinuxScreenSaverInhibitor::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool wanted = false;
    bool applied = false;
    bool stopping = false;

    // The worker's own.
    GDBusConnection* connection = nullptr;
    bool connectionTried = false;
    std::optional<guint32> cookie;

    GDBusConnection* bus()
    {
        // One attempt per object: a failed connection is remembered as null and not tried again.
        if (!connectionTried) {
            connectionTried = true;
            connection = openPrivateBusConnection(G_BUS_TYPE_SESSION);
        }
        return connection;
    }

    GVariant* call(const char* method, GVariant* parameters, const GVariantType* replyType)
    {
        GDBusConnection* connection = bus();
        if (!connection) {
            // The parameters arrive as a floating reference that the D-Bus call would have
            // consumed; without a connection they are sunk and freed here.
            g_variant_unref(g_variant_ref_sink(parameters));
            return nullptr;
        }
        return g_dbus_connection_call_sync(connection, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                           "org.freedesktop.ScreenSaver", method, parameters, replyType,
                                           G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, nullptr);
    }

    void apply(bool inhibit)
    {
        if (inhibit && !cookie) {
            if (GVariant* reply = call("Inhibit", g_variant_new("(ss)", "Vantrel", "Playing video"), G_VARIANT_TYPE("(u)"))) {
                guint32 value = 0;
                g_variant_get(reply, "(u)", &value);
                cookie = value;
                g_variant_unref(reply);
            }
        } else if (!inhibit && cookie) {
            if (GVariant* reply = call("UnInhibit", g_variant_new("(u)", *cookie), nullptr)) {
                g_variant_unref(reply);
            }
            // Forgotten even when the call failed, so the next inhibit asks for a fresh cookie.
            cookie.reset();
        }
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || wanted != applied; });
            const bool target = stopping ? false : wanted;
            // A bus call can block for up to two seconds, and setInhibited must not wait for it.
            // If `wanted` goes from true to false meanwhile, `applied` becomes true, the two
            // differ, and the loop runs again.
            lock.unlock();
            apply(target);
            lock.lock();
            // Set even when the call failed, so a failure is not retried in a loop and `settle`
            // still returns.
            applied = target;
            changed.notify_all();
            if (stopping) {
                break;
            }
        }
        if (connection) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
    }
};

LinuxScreenSaverInhibitor::LinuxScreenSaverInhibitor() : state_(std::make_shared<State>())
{
    // The thread's own copy of the pointer keeps the state alive after the owner is gone.
    worker_ = std::thread([state = state_] { state->run(); });
}

LinuxScreenSaverInhibitor::~LinuxScreenSaverInhibitor()
{
    {
        std::lock_guard guard(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    // The thread hands the inhibition back on its own: the owner never waits for the bus.
    worker_.detach();
}

void LinuxScreenSaverInhibitor::setInhibited(bool inhibited)
{
    {
        std::lock_guard guard(state_->mutex);
        state_->wanted = inhibited;
    }
    state_->changed.notify_all();
}

void LinuxScreenSaverInhibitor::settle() const
{
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->applied == state_->wanted; });
}

} // namespace Vantrel
