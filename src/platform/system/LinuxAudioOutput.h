#pragma once

// The audio output of this process's playback through the sound server (PulseAudio, or
// PipeWire's PulseAudio server): the sink our own stream plays to, else the default sink, read
// and followed with libpulse. No server (a headless machine): the empty snapshot, and a
// subscription that never calls.

#include "client/playback/statistics/MacPlaybackAudioOutputMonitor.h"

#include <optional>
#include <string>

namespace Vantrel::LinuxAudioOutput {

/// What the sound server says of a sink.
struct Sink {
    enum class PortType { none, speaker, headphones, headset, line, analog, hdmi, usb, bluetooth, handsFree, car, network, other };

    std::uint32_t index = 0;
    std::optional<std::string> description;
    /// The type of the active port; `none` without a port.
    PortType activePort = PortType::none;
    std::optional<std::string> deviceBus;        // "device.bus": "pci", "usb", "bluetooth", ...
    std::optional<std::string> deviceFormFactor; // "device.form_factor": "headphone", "speaker", ...
    /// A sink that plays to several others (the combine module).
    bool isCombined = false;
};

/// The route of a sink: the active port's type, else its bus and form factor; a combined sink is
/// `multiple`; a sink on an internal bus without a port `unknown`; anything else `other`.
/// A network port is the one route that leaves the machine.
StreamPlayerStatsSnapshot::AudioRouteType routeType(const Sink& sink);

/// The snapshot of a sink: its description (trimmed, at most 120 characters) as the route name.
MacPlaybackAudioOutputMonitor::Snapshot snapshot(const Sink& sink);

/// Reads the output now (blocking for at most about two seconds).
MacPlaybackAudioOutputMonitor::Snapshot read();

/// Follows sink, sink input and server changes on a thread of libpulse's own.
MacPlaybackAudioOutputMonitor::Cancel subscribe(std::function<void()> onChange);

} // namespace Vantrel::LinuxAudioOutput
