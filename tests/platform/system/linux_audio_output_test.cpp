/*
 * Translates sink records into playback route types and snapshots, using records filled in by hand
 * so that the mapping is checked without a sound server. A table drives the route classification,
 * and a second test follows the name, external flag and identifier into the snapshot. The last
 * test points the client at a socket that does not exist and expects an empty snapshot and a
 * silent subscription.
 */
#include "platform/system/LinuxAudioOutput.h"

#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Vantrel {
namespace {

using Sink = LinuxAudioOutput::Sink;
using Port = Sink::PortType;
using RouteType = StreamPlayerStatsSnapshot::AudioRouteType;

// Bus and form factor default to absent, not to empty text, so a case that passes only a port
// shows what the port alone decides.
Sink sink(Port port, std::optional<std::string> bus = {}, std::optional<std::string> form = {}, bool combined = false)
{
    Sink s;
    s.index = 7;
    s.description = "Built-in Audio";
    s.activePort = port;
    s.deviceBus = std::move(bus);
    s.deviceFormFactor = std::move(form);
    s.isCombined = combined;
    return s;
}

TEST(LinuxAudioOutput, RouteTypesFromSinkRecords)
{
    // The rows fix the precedence. A combined sink is `multiple` whatever its port, and a specific
    // port beats the bus: a headset on USB is headphones, not usb. Bus and form factor count only
    // for the ports none and other, the bus first: Bluetooth with a headphone form stays
    // bluetooth.
    struct Case {
        const char* label;
        Sink sink;
        RouteType route;
    } const cases[] = {
        {"speaker port", sink(Port::speaker, "pci"), RouteType::speaker},
        {"headphones port", sink(Port::headphones, "pci"), RouteType::headphones},
        {"headset port", sink(Port::headset, "usb"), RouteType::headphones},
        {"line port", sink(Port::line), RouteType::lineOut},
        {"analog port", sink(Port::analog, "pci"), RouteType::lineOut},
        {"HDMI port", sink(Port::hdmi, "pci"), RouteType::hdmi},
        {"USB port", sink(Port::usb), RouteType::usb},
        {"Bluetooth port", sink(Port::bluetooth), RouteType::bluetooth},
        {"hands-free port", sink(Port::handsFree), RouteType::bluetooth},
        {"car port", sink(Port::car), RouteType::car},
        {"network port", sink(Port::network), RouteType::airplay},
        {"combined sink", sink(Port::speaker, "pci", {}, true), RouteType::multiple},
        {"other port on a USB bus", sink(Port::other, "usb"), RouteType::usb},
        {"no port on Bluetooth", sink(Port::none, "bluetooth", "headphone"), RouteType::bluetooth},
        {"no port, headphone form", sink(Port::none, std::nullopt, "headphone"), RouteType::headphones},
        {"no port, internal speaker", sink(Port::none, "pci", "internal"), RouteType::speaker},
        {"no port, internal bus", sink(Port::none, "pci"), RouteType::unknown},
        {"no port, no bus", sink(Port::none), RouteType::unknown},
        {"no port, a network bus", sink(Port::none, "network"), RouteType::other},
        {"other port, internal bus", sink(Port::other, "pci"), RouteType::other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinuxAudioOutput::routeType(c.sink), c.route) << c.label;
    }
}

TEST(LinuxAudioOutput, SnapshotOfASink)
{
    Sink network = sink(Port::network);
    network.description = "  Living Room \n";
    const auto snapshot = LinuxAudioOutput::snapshot(network);
    EXPECT_EQ(snapshot.outputRoute, "Living Room");
    EXPECT_EQ(snapshot.routeType, RouteType::airplay);
    EXPECT_TRUE(snapshot.isExternal);
    EXPECT_EQ(snapshot.deviceID, 7U);

    Sink blank = sink(Port::speaker);
    // A name of 200 characters is cut to 120. Three blanks trim down to nothing, which must give
    // no route name instead of an empty one.
    blank.description = std::string(200, 'x');
    EXPECT_EQ(LinuxAudioOutput::snapshot(blank).outputRoute, std::string(120, 'x'));
    EXPECT_FALSE(LinuxAudioOutput::snapshot(blank).isExternal);
    blank.description = "   ";
    EXPECT_EQ(LinuxAudioOutput::snapshot(blank).outputRoute, std::nullopt);
}

TEST(LinuxAudioOutput, WithoutASoundServerTheOutputIsUnknownAndNothingIsCalled)
{
    const Testing::ScopedEnvironmentVariable server("PULSE_SERVER", "unix:/nonexistent/vantrel-pulse");
    EXPECT_EQ(LinuxAudioOutput::read(), MacPlaybackAudioOutputMonitor::Snapshot{});
    int calls = 0;
    auto cancel = LinuxAudioOutput::subscribe([&] { ++calls; });
    // Cancelling must work although no server was reached. The count is read afterwards, so a call
    // made while subscribing or cancelling would show too.
    cancel();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace Vantrel
