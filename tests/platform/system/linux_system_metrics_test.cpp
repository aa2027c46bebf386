/*
 * Reads thermal state and low-power mode from sources under the test's control. Thermal cases
 * write zones into a scratch folder laid out like sysfs and ask for the resulting state. Power
 * cases publish a profile on a private session bus and query it over that bus, which takes two
 * runs of the same test: the outer one starts the inner one, and an environment variable tells
 * them apart.
 */
#include "platform/system/LinuxSystemMetrics.h"

#include "platform/private_session_bus.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScratchFolder.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Vantrel {
namespace {

using ThermalState = StreamPlayerStatsSnapshot::ThermalState;

/// A thermal zone at `temperature` millidegrees with trips given as (type, millidegrees).
void zone(const Testing::ScratchFolder& sys, int index, const std::string& temperature,
          const std::vector<std::pair<std::string, std::string>>& trips)
{
    const std::string folder = "class/thermal/thermal_zone" + std::to_string(index) + "/";
    sys.write(folder + "temp", temperature + "\n");
    // The index in the file name is what ties a trip's type to its temperature, so both files must
    // use the same one.
    for (std::size_t i = 0; i < trips.size(); ++i) {
        sys.write(folder + "trip_point_" + std::to_string(i) + "_type", trips[i].first + "\n");
        sys.write(folder + "trip_point_" + std::to_string(i) + "_temp", trips[i].second + "\n");
    }
}

TEST(LinuxSystemMetrics, ThermalStateFromZonesAndTrips)
{
    using Trips = std::vector<std::pair<std::string, std::string>>;
    // The fair range starts ten degrees below passive: 95000 - 10000 = 85000, so 84999 is still
    // nominal. That reading is far above the active trip at 60000, which therefore has no say in
    // the state.
    const Trips laptop = {{"critical", "105000"}, {"passive", "95000"}, {"active", "60000"}};
    struct Zone {
        std::string temperature;
        Trips trips;
    };
    struct Case {
        const char* label;
        std::vector<Zone> zones;
        ThermalState state;
    } const cases[] = {
        {"no zones", {}, ThermalState::unknown},
        {"a zone without trips", {{"50000", {}}}, ThermalState::unknown},
        {"only an active trip", {{"50000", {{"active", "40000"}}}}, ThermalState::unknown},
        {"unreadable temperature", {{"n/a", laptop}}, ThermalState::unknown},
        {"cool", {{"50000", laptop}}, ThermalState::nominal},
        {"just under ten degrees below passive", {{"84999", laptop}}, ThermalState::nominal},
        {"ten degrees below passive", {{"85000", laptop}}, ThermalState::fair},
        {"at passive", {{"95000", laptop}}, ThermalState::serious},
        {"at critical", {{"105000", laptop}}, ThermalState::critical},
        {"at a hot trip", {{"90000", {{"hot", "90000"}}}}, ThermalState::critical},
        {"a zero trip is unused", {{"50000", {{"critical", "0"}, {"passive", "-273000"}}}}, ThermalState::unknown},
        {"the worst zone counts", {{"50000", laptop}, {"96000", laptop}, {"70000", {}}}, ThermalState::serious},
        {"a zone with trips beside a broken one", {{"x", laptop}, {"88000", laptop}}, ThermalState::fair},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the zones of an earlier row from counting in a later
        // one.
        const Testing::ScratchFolder sys;
        for (std::size_t i = 0; i < c.zones.size(); ++i) {
            zone(sys, static_cast<int>(i), c.zones[i].temperature, c.zones[i].trips);
        }
        // Cooling devices share the folder with the zones. This entry must not be taken for a
        // zone, least of all in the row that has none and expects unknown.
        sys.write("class/thermal/cooling_device0/type", "Processor\n");
        EXPECT_EQ(LinuxSystemMetrics::thermalState(sys.path()), c.state) << c.label;
    }
    EXPECT_EQ(LinuxSystemMetrics::thermalState("/nonexistent"), ThermalState::unknown);
}

// The power-profiles daemon is played by this test on a private session bus: the test runs its
// own executable again under dbus-run-session, and that run serves the daemon's property from a
// thread of its own while it asks for it.

/// Serves `ActiveProfile` under a daemon name on the session bus until destroyed.
class FakePowerProfiles {
public:
    // The bus name also serves as the interface name in the XML. `this` comes back as `self` in
    // the getter, so the object must stay at the address where it was made.
    FakePowerProfiles(const char* name, const char* path)
        : object_(name, path,
                  std::string("<interface name='") + name +
                      "'><property name='ActiveProfile' type='s' access='read'/></interface>",
                  vtable, this)
    {
    }

    void setProfile(std::string profile)
    {
        std::lock_guard lock(mutex_);
        profile_ = std::move(profile);
    }

private:
    static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                              gpointer self)
    {
        auto* fake = static_cast<FakePowerProfiles*>(self);
        std::lock_guard lock(fake->mutex_);
        // The text is copied into the variant while the lock is held, so a later `setProfile`
        // cannot alter a reply already built.
        return g_variant_new_string(fake->profile_.c_str());
    }
    // The interface declares one read-only property and no methods, so only the getter slot is
    // filled.
    static constexpr GDBusInterfaceVTable vtable = {nullptr, &FakePowerProfiles::property, nullptr, {}};

    std::mutex mutex_;
    std::string profile_ = "balanced";
    Testing::FakeBusObject object_; // last: it answers until the fields above are gone
};

void askTheFakeDaemons()
{
    using LinuxSystemMetrics::Bus;
    EXPECT_EQ(LinuxSystemMetrics::lowPowerMode(Bus::session), std::nullopt); // no daemon yet
    {
        // The scope ends this daemon before the next one starts, so each name has to be found on
        // its own. The initial `balanced` must give false, which differs from the empty answer
        // without a daemon.
        FakePowerProfiles older("net.hadess.PowerProfiles", "/net/hadess/PowerProfiles");
        EXPECT_EQ(LinuxSystemMetrics::lowPowerMode(Bus::session), false);
        older.setProfile("power-saver");
        EXPECT_EQ(LinuxSystemMetrics::lowPowerMode(Bus::session), true);
    }
    FakePowerProfiles current("org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles");
    current.setProfile("performance");
    EXPECT_EQ(LinuxSystemMetrics::lowPowerMode(Bus::session), false);
    current.setProfile("power-saver");
    EXPECT_EQ(LinuxSystemMetrics::lowPowerMode(Bus::session), true);
}

TEST(LinuxSystemMetrics, LowPowerModeFollowsThePowerProfilesDaemon)
{
    // The inner run has to return here, or it would go on to start yet another run of itself.
    if (Testing::onPrivateSessionBus("VANTREL_POWER_PROFILES_TEST")) {
        askTheFakeDaemons();
        return;
    }
    Testing::runCurrentTestOnPrivateSessionBus("VANTREL_POWER_PROFILES_TEST");

    // Without any reachable bus there is no answer, and no row.
    const Testing::ScopedEnvironmentVariable noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-bus");
    EXPECT_EQ(LinuxSystemMetrics::lowPowerMode(LinuxSystemMetrics::Bus::session), std::nullopt);
}

} // namespace
} // namespace Vantrel
