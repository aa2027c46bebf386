/*
 * Delays the machine's sleep through logind while that is wanted, and reports sleep and wake on
 * the main executor. A worker thread runs its own GLib context with a private system-bus
 * connection; `setDelaysSleep` and `stop` note the change under the mutex, then queue the work on
 * that context. A sleep signal goes through `signalled` to the main executor, where `onSleep` runs
 * before the inhibitor is closed. Queued calls share ownership of `State`, so it can outlive the
 * observer. Destruction stops, joins the thread and drains the context, in that order.
 */
#include "platform/playback/LinuxPlaybackSleepObserver.h"

#include "architecture/runtime/Executor.h"
#include "platform/playback/PrivateBusConnection.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace Vantrel {

namespace {

/// Only the bus thread waits for logind's answer; a stop waits at most this long for it.
constexpr int inhibitTimeoutMilliseconds = 10000;

} // namespace

struct LinuxPlaybackSleepObserver::State {
    std::function<void()> onSleep;
    std::function<void()> onWake;
    Architecture::Executor* main = nullptr;

    // Guards the flags, the count and the inhibitor below, which the main executor and the bus
    // thread both use. It is not held during bus calls or callbacks.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // Set once and never cleared: a stopped observer cannot be started again.
    bool stopped = false;
    bool ready = false;
    bool wanted = false;
    /// Changes of `wanted` the bus thread has not applied yet.
    int pendingChanges = 0;
    bool sleeping = false;
    /// The inhibitor's file descriptor; closing it lets the machine sleep.
    int inhibitor = -1;

    // The bus thread's own.
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    // Null when the system bus could not be reached; the thread then still runs its loop and
    // answers changes, but takes no inhibitor.
    GDBusConnection* connection = nullptr;
    guint subscription = 0;

    ~State()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    // Works from either thread and may be repeated: the -1 keeps a second call from closing a
    // descriptor number that has since been reused.
    void releaseInhibitor()
    {
        std::lock_guard guard(mutex);
        if (inhibitor >= 0) {
            ::close(inhibitor);
            inhibitor = -1;
        }
    }

    /// On the bus thread: holds an inhibitor while one is wanted and the machine is awake.
    void applyDelay(bool countsChange)
    {
        bool take = false;
        {
            // The decision is made under the lock but the bus call below is made without it, so
            // the main executor never waits for logind here.
            std::lock_guard guard(mutex);
            take = wanted && !stopped && !sleeping && inhibitor < 0;
            if (!wanted || stopped) {
                if (inhibitor >= 0) {
                    ::close(inhibitor);
                    inhibitor = -1;
                }
            }
        }
        int descriptor = -1;
        if (take && connection) {
            GUnixFDList* descriptors = nullptr;
            GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
                connection, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                "Inhibit", g_variant_new("(ssss)", "sleep", "Vantrel", "Saving playback progress", "delay"),
                G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, inhibitTimeoutMilliseconds, nullptr, &descriptors,
                nullptr, nullptr);
            // The reply holds only an index into the descriptor list. `g_unix_fd_list_get` returns
            // a duplicate, which stays open when the list is released and must be closed by this
            // code.
            if (reply && descriptors) {
                gint32 index = 0;
                g_variant_get(reply, "(h)", &index);
                descriptor = g_unix_fd_list_get(descriptors, index, nullptr);
            }
            if (reply) {
                g_variant_unref(reply);
            }
            if (descriptors) {
                g_object_unref(descriptors);
            }
        }
        std::lock_guard guard(mutex);
        if (descriptor >= 0) {
            // Everything is tested again because a stop, a withdrawn wish or a sleep signal may
            // have come during the call. Storing the descriptor regardless would hold up sleep
            // with nobody left to close it.
            if (wanted && !stopped && !sleeping && inhibitor < 0) {
                inhibitor = descriptor;
            } else {
                ::close(descriptor); // changed meanwhile
            }
        }
        // Only calls queued by `setDelaysSleep` are counted. The ones at start-up and on waking
        // must not lower the count, or `settle` would return too early.
        if (countsChange) {
            --pendingChanges;
        }
        changed.notify_all();
    }

    static void prepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<std::shared_ptr<State>*>(data);
        gboolean starting = FALSE;
        // `g_variant_get` requires a matching type, so a signal of another shape is dropped first.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) {
            return;
        }
        g_variant_get(parameters, "(b)", &starting);
        (*self)->signalled(starting != FALSE, *self);
    }

    void signalled(bool starting, const std::shared_ptr<State>& self)
    {
        {
            std::lock_guard guard(mutex);
            if (stopped) {
                return;
            }
            // Set before `onSleep` is queued, so a wish arriving meanwhile takes no new inhibitor;
            // it is picked up on waking.
            sleeping = starting;
        }
        if (starting) {
            main->enqueue([self] {
                if (!self->isStopped()) {
                    self->onSleep();
                }
                // Saved and paused: the machine may sleep now.
                self->releaseInhibitor();
            });
        } else {
            main->enqueue([self] {
                if (!self->isStopped()) {
                    self->onWake();
                }
            });
            // logind's delay ends with each sleep, so a new inhibitor is requested on waking if
            // one is still wanted and none is held.
            applyDelay(false);
        }
    }

    bool isStopped() const
    {
        std::lock_guard guard(mutex);
        return stopped;
    }

    void run(std::shared_ptr<State> self)
    {
        // GDBus delivers signals to the context that is the thread's default when subscribing, so
        // this must come before the subscription. The subscription owns its own reference to the
        // state, dropped by the deleter after unsubscribing.
        g_main_context_push_thread_default(context);
        connection = openPrivateBusConnection(G_BUS_TYPE_SYSTEM);
        if (connection) {
            subscription = g_dbus_connection_signal_subscribe(
                connection, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &State::prepareForSleep,
                new std::shared_ptr<State>(self), [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
        }
        {
            std::lock_guard guard(mutex);
            // Set even without a connection, so that `settle` does not wait forever on a machine
            // without a system bus.
            ready = true;
        }
        applyDelay(false);
        // A stop that came before this point skips the loop; one that comes just after has its
        // quit call waiting in the context.
        if (!isStopped()) {
            g_main_loop_run(loop);
        }
        if (connection) {
            g_dbus_connection_signal_unsubscribe(connection, subscription);
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
            connection = nullptr;
        }
        // Let pending subscription clean-ups run before the context goes.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_pop_thread_default(context);
        releaseInhibitor();
    }

    /// Runs `body` on the bus thread, once its loop runs.
    static void onBusThread(const std::shared_ptr<State>& self, void (*body)(State&))
    {
        struct Call {
            std::shared_ptr<State> state;
            void (*body)(State&);
        };
        // The calling thread does not own this context, so the call is queued rather than run in
        // place. `Call` holds the state until it has run or been discarded.
        g_main_context_invoke_full(
            self->context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto* call = static_cast<Call*>(data);
                call->body(*call->state);
                return G_SOURCE_REMOVE;
            },
            new Call{self, body}, [](gpointer data) { delete static_cast<Call*>(data); });
    }
};

LinuxPlaybackSleepObserver::LinuxPlaybackSleepObserver(std::function<void()> onSleep, std::function<void()> onWake)
    : state_(std::make_shared<State>())
{
    state_->onSleep = std::move(onSleep);
    state_->onWake = std::move(onWake);
    state_->main = &Architecture::mainExecutor();
    worker_ = std::thread([state = state_] { state->run(state); });
}

LinuxPlaybackSleepObserver::~LinuxPlaybackSleepObserver()
{
    stop();
    // The thread may still be inside the Inhibit call, so this can block for up to its timeout.
    worker_.join();
    // Calls queued after the loop ended hold the state: run them here, so nothing is left.
    while (g_main_context_iteration(state_->context, FALSE)) {
    }
}

void LinuxPlaybackSleepObserver::setDelaysSleep(bool delays)
{
    {
        std::lock_guard guard(state_->mutex);
        if (state_->wanted == delays || state_->stopped) {
            return;
        }
        state_->wanted = delays;
        // Raised under the same lock as `wanted`, before the call is queued, so `settle` cannot
        // miss the change. Repeated values return above and queue nothing.
        ++state_->pendingChanges;
    }
    State::onBusThread(state_, [](State& state) { state.applyDelay(true); });
}

void LinuxPlaybackSleepObserver::stop()
{
    {
        std::lock_guard guard(state_->mutex);
        if (state_->stopped) {
            return;
        }
        state_->stopped = true;
    }
    // Closed here at once, so sleep is no longer held up even while the bus thread is busy.
    state_->releaseInhibitor();
    // Queued on the loop's own context, so a stop before the loop runs still ends it.
    State::onBusThread(state_, [](State& state) { g_main_loop_quit(state.loop); });
}

void LinuxPlaybackSleepObserver::settle() const
{
    // Waits until the thread has started and applied all changes, which does not mean that logind
    // granted an inhibitor; `holdsInhibitor` tells that.
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->stopped || (state_->ready && state_->pendingChanges == 0); });
}

bool LinuxPlaybackSleepObserver::holdsInhibitor() const
{
    std::lock_guard guard(state_->mutex);
    return state_->inhibitor >= 0;
}

} // namespace Vantrel
