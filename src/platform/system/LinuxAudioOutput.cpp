/*
 * Finds the PulseAudio sink this process plays to, classifies it as a route for the playback
 * statistics, and tells a listener when the answer may have changed. `read()` opens a short-lived
 * connection, asks for the server info, the sink inputs and then one sink, and lets the callbacks
 * fill a `ReadState`; `snapshot()` and `routeType()` work on the resulting `Sink` without the
 * server. `subscribe()` keeps a connection of its own on a threaded main loop, whose thread calls
 * `onChange`. That call carries no details, so learning the new route takes another `read()`.
 */
#include "platform/system/LinuxAudioOutput.h"

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>

namespace Vantrel::LinuxAudioOutput {

namespace {

using RouteType = StreamPlayerStatsSnapshot::AudioRouteType;
using Clock = std::chrono::steady_clock;

// One budget for a whole conversation, not for each request: if connecting takes 1.5 s, all the
// queries share the remaining 0.5 s.
constexpr auto readTimeout = std::chrono::seconds(2);
constexpr const char* clientName = "Vantrel playback statistics";

// Copies the value, because the list belongs to libpulse and lasts only as long as the callback
// that delivers it. A null list and an absent key both give nullopt.
std::optional<std::string> property(const pa_proplist* list, const char* key)
{
    const char* value = list ? pa_proplist_gets(list, key) : nullptr;
    return value ? std::optional<std::string>(value) : std::nullopt;
}

Sink::PortType portType(const pa_sink_port_info* port)
{
    using Type = Sink::PortType;
    // A sink without an active port stays distinct from one whose port type is not listed: only
    // `none` can end as an unknown route in `routeType()`.
    if (!port) {
        return Type::none;
    }
    switch (port->type) {
    case PA_DEVICE_PORT_TYPE_SPEAKER:
        return Type::speaker;
    case PA_DEVICE_PORT_TYPE_HEADPHONES:
        return Type::headphones;
    case PA_DEVICE_PORT_TYPE_HEADSET:
        return Type::headset;
    case PA_DEVICE_PORT_TYPE_LINE:
        return Type::line;
    case PA_DEVICE_PORT_TYPE_ANALOG:
        return Type::analog;
    case PA_DEVICE_PORT_TYPE_HDMI:
        return Type::hdmi;
    case PA_DEVICE_PORT_TYPE_USB:
        return Type::usb;
    case PA_DEVICE_PORT_TYPE_BLUETOOTH:
        return Type::bluetooth;
    case PA_DEVICE_PORT_TYPE_HANDSFREE:
        return Type::handsFree;
    case PA_DEVICE_PORT_TYPE_CAR:
        return Type::car;
    case PA_DEVICE_PORT_TYPE_NETWORK:
        return Type::network;
    default:
        return Type::other;
    }
}

/// One blocking conversation with the sound server on a main loop of its own.
class Conversation {
public:
    Conversation() : loop_(pa_mainloop_new()), deadline_(Clock::now() + readTimeout)
    {
        if (!loop_) {
            return;
        }
        context_ = pa_context_new(pa_mainloop_get_api(loop_), clientName);
        if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return;
        }
        // The wait also ends when the connection fails, so the state is looked at once more to
        // tell ready from failed.
        ready_ = runUntil([this] {
            const pa_context_state_t state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        }) && pa_context_get_state(context_) == PA_CONTEXT_READY;
    }
    ~Conversation()
    {
        // The context runs on the loop's API, so it has to go before the loop is freed.
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) {
            pa_mainloop_free(loop_);
        }
    }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    bool ready() const noexcept { return ready_; }
    pa_context* context() const noexcept { return context_; }

    /// Runs the loop until the operation is done; false when the server went away or time ran out.
    bool complete(pa_operation* operation)
    {
        // libpulse returns null when a request could not be issued, so callers may pass its result
        // straight in.
        if (!operation) {
            return false;
        }
        const bool done = runUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        if (!done) {
            // Without the cancel, a late reply could still call back with a pointer to the
            // caller's state.
            pa_operation_cancel(operation);
        }
        pa_operation_unref(operation);
        return done && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
    }

private:
    template <class Predicate>
    bool runUntil(Predicate done)
    {
        // The condition is tested before the deadline, so a result that arrived just in time still
        // counts.
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now());
            // libpulse wants prepare, poll and dispatch in this order. A turn sleeps for 100 ms at
            // most, or for what is left: with 30 ms to go it waits 30 ms, then the deadline ends
            // the loop.
            if (left.count() <= 0 || pa_mainloop_prepare(loop_, static_cast<int>(std::min<long long>(left.count(), 100000))) < 0 ||
                pa_mainloop_poll(loop_) < 0 || pa_mainloop_dispatch(loop_) < 0) {
                return false;
            }
        }
        return true;
    }

    pa_mainloop* loop_;
    pa_context* context_ = nullptr;
    Clock::time_point deadline_;
    bool ready_ = false;
};

struct ReadState {
    std::optional<std::string> defaultSink;
    std::optional<std::uint32_t> ourSink;
    std::optional<Sink> sink;
};

void onServerInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    if (info && info->default_sink_name) {
        static_cast<ReadState*>(userdata)->defaultSink = info->default_sink_name;
    }
}

void onSinkInput(pa_context*, const pa_sink_input_info* info, int eol, void* userdata)
{
    auto* state = static_cast<ReadState*>(userdata);
    // The list arrives one entry per call, closed by a call with `eol` set and no entry. The first
    // stream of this process wins; later ones are ignored.
    if (eol != 0 || !info || state->ourSink) {
        return;
    }
    // The property holds the process ID as decimal text; a stream without it compares unequal and
    // is passed over.
    if (property(info->proplist, PA_PROP_APPLICATION_PROCESS_ID) == std::to_string(::getpid())) {
        state->ourSink = info->sink;
    }
}

void onSink(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto* state = static_cast<ReadState*>(userdata);
    if (eol != 0 || !info || state->sink) {
        return;
    }
    Sink sink;
    sink.index = info->index;
    if (info->description) {
        sink.description = info->description;
    }
    sink.activePort = portType(info->active_port);
    sink.deviceBus = property(info->proplist, PA_PROP_DEVICE_BUS);
    sink.deviceFormFactor = property(info->proplist, PA_PROP_DEVICE_FORM_FACTOR);
    // Matched on part of the driver's name, so "module-combine-sink.c" counts as combined.
    sink.isCombined = info->driver && std::string_view(info->driver).find("combine") != std::string_view::npos;
    state->sink = std::move(sink);
}

/// The subscription's own loop and connection, released together.
struct Subscription {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    std::function<void()> onChange;

    ~Subscription()
    {
        // Stopping joins the loop's thread, so no callback can run while the context is taken down
        // without the lock. The loop itself is freed last because the context still uses it.
        if (loop) {
            pa_threaded_mainloop_stop(loop);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) {
            pa_threaded_mainloop_free(loop);
        }
    }
};

// Runs on the loop's thread with its lock held, so `onChange` must return quickly and must not
// cancel the subscription from here: a thread cannot join itself.
void onEvent(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* userdata)
{
    static_cast<Subscription*>(userdata)->onChange();
}

void onState(pa_context* context, void* userdata)
{
    if (pa_context_get_state(context) == PA_CONTEXT_READY) {
        // Subscribing works only on a ready connection. The callback is set first so that no event
        // arrives without a receiver; dropping the operation reference below does not cancel the
        // request.
        pa_context_set_subscribe_callback(context, onEvent, userdata);
        const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                                               PA_SUBSCRIPTION_MASK_SERVER);
        if (pa_operation* operation = pa_context_subscribe(context, mask, nullptr, nullptr)) {
            pa_operation_unref(operation);
        }
    }
    // A failed or ended connection stays so: the statistics do without the route.
}

} // namespace

// The most telling evidence goes first: a combined sink, then the active port, then the bus, then
// the form factor. With no port, bus "usb" and form "headset" the result is usb, since the bus is
// checked before the form.
RouteType routeType(const Sink& sink)
{
    using Port = Sink::PortType;
    if (sink.isCombined) {
        return RouteType::multiple;
    }
    switch (sink.activePort) {
    case Port::speaker:
        return RouteType::speaker;
    case Port::headphones:
    case Port::headset:
        return RouteType::headphones;
    case Port::line:
    case Port::analog:
        return RouteType::lineOut;
    case Port::hdmi:
        return RouteType::hdmi;
    case Port::usb:
        return RouteType::usb;
    case Port::bluetooth:
    case Port::handsFree:
        return RouteType::bluetooth;
    case Port::car:
        return RouteType::car;
    case Port::network:
        return RouteType::airplay;
    case Port::none:
    case Port::other:
        break;
    }
    const std::string bus = sink.deviceBus.value_or("");
    const std::string form = sink.deviceFormFactor.value_or("");
    if (bus == "bluetooth" || form == "hands-free") {
        return RouteType::bluetooth;
    }
    if (bus == "usb") {
        return RouteType::usb;
    }
    if (form == "headphone" || form == "headset") {
        return RouteType::headphones;
    }
    if (form == "speaker" || form == "internal") {
        return RouteType::speaker;
    }
    if (form == "car") {
        return RouteType::car;
    }
    // A bus that says nothing about the route gives unknown only when there is no port either: bus
    // "pci" without a port is unknown, while "pci" with an unlisted port type is other.
    if (sink.activePort == Port::none && (bus.empty() || bus == "pci" || bus == "platform" || bus == "isa")) {
        return RouteType::unknown;
    }
    return RouteType::other;
}

MacPlaybackAudioOutputMonitor::Snapshot snapshot(const Sink& sink)
{
    MacPlaybackAudioOutputMonitor::Snapshot result;
    result.outputRoute = StreamPlayerStatsSnapshot::displayName(sink.description);
    result.routeType = routeType(sink);
    // True only for a network port, the single case that `routeType()` maps to airplay.
    result.isExternal = result.routeType == RouteType::airplay;
    result.deviceID = sink.index;
    return result;
}

MacPlaybackAudioOutputMonitor::Snapshot read()
{
    Conversation conversation;
    if (!conversation.ready()) {
        return {};
    }
    ReadState state;
    pa_context* context = conversation.context();
    if (!conversation.complete(pa_context_get_server_info(context, onServerInfo, &state)) ||
        !conversation.complete(pa_context_get_sink_input_info_list(context, onSinkInput, &state))) {
        return {};
    }
    // The sink our own stream plays to comes before the default, since a stream can be routed
    // elsewhere; the default stands in while this process has no stream. A failed lookup needs no
    // check here, as `state.sink` then stays empty and an empty snapshot is returned.
    if (state.ourSink) {
        conversation.complete(pa_context_get_sink_info_by_index(context, *state.ourSink, onSink, &state));
    } else if (state.defaultSink) {
        conversation.complete(pa_context_get_sink_info_by_name(context, state.defaultSink->c_str(), onSink, &state));
    }
    return state.sink ? snapshot(*state.sink) : MacPlaybackAudioOutputMonitor::Snapshot{};
}

// If any step of the setup fails, the caller gets a cancel function that does nothing, and the
// partly built subscription is released on return.
MacPlaybackAudioOutputMonitor::Cancel subscribe(std::function<void()> onChange)
{
    auto subscription = std::make_shared<Subscription>();
    subscription->onChange = std::move(onChange);
    subscription->loop = pa_threaded_mainloop_new();
    if (!subscription->loop) {
        return [] {};
    }
    subscription->context = pa_context_new(pa_threaded_mainloop_get_api(subscription->loop), clientName);
    if (!subscription->context) {
        return [] {};
    }
    // The callbacks hold a raw pointer, which stays valid because the returned function owns the
    // subscription. Dropping every copy of that function therefore ends the subscription too, even
    // if it was never called.
    pa_context_set_state_callback(subscription->context, onState, subscription.get());
    if (pa_context_connect(subscription->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(subscription->loop) < 0) {
        return [] {};
    }
    return [subscription]() mutable {
        // Callbacks are cleared under the loop's lock, so none is running meanwhile and the later
        // disconnect is not reported. The lock must be released before the reset, because the
        // destructor waits for the loop's thread, which needs it to finish.
        pa_threaded_mainloop_lock(subscription->loop);
        pa_context_set_subscribe_callback(subscription->context, nullptr, nullptr);
        pa_context_set_state_callback(subscription->context, nullptr, nullptr);
        pa_threaded_mainloop_unlock(subscription->loop);
        subscription.reset();
    };
}

} // namespace Vantrel::LinuxAudioOutput
