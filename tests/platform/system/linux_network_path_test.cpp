/*
 * Checks interface classification and default-route tracking at three distances from the real
 * machine: a made-up sysfs tree, the machine's own routes, and a child program in a separate
 * network namespace. The first has fixed answers, the second asserts only what must hold on any
 * machine, and the third skips itself where it cannot run.
 */
#include "platform/system/LinuxNetworkPath.h"

#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace Vantrel {
namespace {

using Type = StreamPlayerNetworkInterfaceType;
using Context = StreamPlayerNetworkContext;

TEST(LinuxNetworkPath, InterfacesAreClassifiedFromSysfs)
{
    const Testing::ScratchFolder sys;
    // wlan0, wwan0 and eth0 all have type 1, so the type alone cannot tell them apart: the
    // `wireless` folder and the DEVTYPE line must decide. wlp2s0 has only `phy80211`.
    sys.write("class/net/wlan0/wireless/.keep", "");
    sys.write("class/net/wlan0/type", "1\n");
    sys.write("class/net/wlp2s0/phy80211/name", "phy0\n");
    sys.write("class/net/wwan0/uevent", "DEVTYPE=wwan\nINTERFACE=wwan0\n");
    sys.write("class/net/wwan0/type", "1\n");
    sys.write("class/net/eth0/type", "1\n");
    sys.write("class/net/eth0/uevent", "INTERFACE=eth0\n");
    sys.write("class/net/wg0/type", "65534\n");
    sys.write("class/net/lo/type", "772\n");
    struct Case {
        const char* name;
        Type type;
    } const cases[] = {
        {"wlan0", Type::wifi},   {"wlp2s0", Type::wifi},  {"wwan0", Type::cellular}, {"eth0", Type::wiredEthernet},
        {"wg0", Type::other},    {"lo", Type::other},     {"missing", Type::other},  {"..", Type::other},
        {"eth0/../wlan0", Type::other},
    };
    // Joined to the folder, `eth0/../wlan0` would lead to a wifi interface, so the answer `other`
    // shows that such a name is not followed as a path.
    for (const Case& c : cases) {
        EXPECT_EQ(LinuxNetworkPath::interfaceType(sys.path(), c.name), c.type) << c.name;
    }
    EXPECT_EQ(LinuxNetworkPath::context(sys.path(), {}), Context::unknown);
    EXPECT_EQ(LinuxNetworkPath::context(sys.path(), {"wlan0"}), Context::wifi);
    EXPECT_EQ(LinuxNetworkPath::context(sys.path(), {"wlan0", "eth0"}), Context::multiple);
    EXPECT_EQ(LinuxNetworkPath::context(sys.path(), {"wg0"}), Context::other);
}

TEST(LinuxNetworkPath, DefaultRoutesOfThisMachineNeverNameLoopback)
{
    for (const std::string& name : LinuxNetworkPath::defaultRouteInterfaces()) {
        EXPECT_NE(name, "lo");
        EXPECT_FALSE(name.empty());
    }
}

TEST(LinuxNetworkPath, TheWatchFollowsADefaultRouteInItsOwnNetworkNamespace)
{
    if (::access("/usr/bin/unshare", X_OK) != 0) {
        GTEST_SKIP() << "unshare is not installed";
    }
    // `-r` maps the user to root in a new user namespace, which permits the network and mount
    // namespaces. Sysfs is mounted again because a mount shows the interfaces of the namespace it
    // was made in.
    Testing::ChildProcess child("/usr/bin/unshare",
                                {"-rnm", "/bin/sh", "-c", "mount -t sysfs sysfs /sys && exec \"$0\"",
                                 VANTREL_NETWORK_PATH_CHILD});
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < deadline && (lines.empty() || lines.back() != "done")) {
        const auto more = child.readLines(std::chrono::seconds(1));
        lines.insert(lines.end(), more.begin(), more.end());
        if (more.empty() && lines.empty() && std::chrono::steady_clock::now() > deadline - std::chrono::seconds(30)) {
            break; // nothing within ten seconds: no namespace here
        }
    }
    // Only complete silence skips the test. Partial output fails the comparison below, since
    // `done` is then missing.
    if (lines.empty()) {
        GTEST_SKIP() << "no unprivileged network namespace here (user namespaces disabled)";
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"unknown", "ethernet", "unknown", "done"}));
}

} // namespace
} // namespace Vantrel
