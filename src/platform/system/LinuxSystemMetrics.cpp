/*
 * Derives a thermal state from sysfs temperatures and trip points, and a power-saving flag from a
 * D-Bus property. The thermal side rates each zone by itself and keeps the worst rating; zones
 * that cannot be rated are left out. The power side opens a connection for each call and asks two
 * service names in turn. Both keep nothing between calls and block the caller while they read;
 * failures come back as `unknown` or none.
 */
#include "platform/system/LinuxSystemMetrics.h"

#include <gio/gio.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>

namespace Vantrel::LinuxSystemMetrics {

namespace {

using ThermalState = StreamPlayerStatsSnapshot::ThermalState;

/// Millidegrees Celsius from a sysfs file holding one integer.
std::optional<long long> readMillidegrees(const std::filesystem::path& file)
{
    // A value of "45000" means 45 °C. Parsing starts at the first character and ignores what
    // follows the digits, while text that does not start with a number gives none.
    std::ifstream stream(file);
    std::string text;
    if (!stream || !std::getline(stream, text)) {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

// Reading by word drops the newline that sysfs puts after the value, so the result can be compared
// directly.
std::optional<std::string> readWord(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::string word;
    if (!(stream >> word)) {
        return std::nullopt;
    }
    return word;
}

// Gives the states an order of their own for finding the worst, independent of how the enumeration
// is declared.
int severity(ThermalState state)
{
    switch (state) {
    case ThermalState::nominal:
        return 1;
    case ThermalState::fair:
        return 2;
    case ThermalState::serious:
        return 3;
    case ThermalState::critical:
        return 4;
    case ThermalState::unknown:
        break;
    }
    return 0;
}

/// The state of one zone, none when it has no temperature or no usable trip point.
std::optional<ThermalState> zoneState(const std::filesystem::path& zone)
{
    const auto temperature = readMillidegrees(zone / "temp");
    if (!temperature) {
        return std::nullopt;
    }
    std::optional<long long> critical;
    std::optional<long long> passive;
    // Trips are numbered from 0 without gaps, so the first missing type file ends the list; 64 is
    // merely an upper bound.
    for (int trip = 0; trip < 64; ++trip) {
        const std::string prefix = "trip_point_" + std::to_string(trip) + "_";
        const auto type = readWord(zone / (prefix + "type"));
        if (!type) {
            break;
        }
        const auto at = readMillidegrees(zone / (prefix + "temp"));
        if (!at || *at <= 0) { // drivers report 0 or negative values for trips they do not use
            continue;
        }
        if (*type == "critical" || *type == "hot") {
            // The lowest trip of each kind counts, as it is the first one reached. Other kinds,
            // such as "active", are ignored, and a zone that has only those gives none.
            critical = std::min(critical.value_or(*at), *at);
        } else if (*type == "passive") {
            passive = std::min(passive.value_or(*at), *at);
        }
    }
    if (!critical && !passive) {
        return std::nullopt;
    }
    // Checked from worst to mildest. With a passive trip at 85000 and a critical one at 100000, a
    // reading of 100000 is critical, 85000 serious, 75000 fair and 74999 nominal. A zone without a
    // passive trip can only be critical or nominal.
    if (critical && *temperature >= *critical) {
        return ThermalState::critical;
    }
    if (passive && *temperature >= *passive) {
        return ThermalState::serious;
    }
    if (passive && *temperature >= *passive - 10000) {
        return ThermalState::fair;
    }
    return ThermalState::nominal;
}

// `name` serves both as the bus name to call and as the interface that holds the property. The
// call does not start a daemon that is not running, and gives up after 1000 ms.
std::optional<std::string> activeProfile(GDBusConnection* connection, const char* name, const char* path)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, name, path, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", name, "ActiveProfile"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        return std::nullopt;
    }
    GVariant* boxed = nullptr;
    // Unpacking "v" hands out a new reference, which is released separately from the reply.
    g_variant_get(reply, "(v)", &boxed);
    std::optional<std::string> profile;
    if (boxed && g_variant_is_of_type(boxed, G_VARIANT_TYPE_STRING)) {
        // Copied into the string here, because the text belongs to the variant released below.
        profile = g_variant_get_string(boxed, nullptr);
    }
    if (boxed) {
        g_variant_unref(boxed);
    }
    g_variant_unref(reply);
    return profile;
}

} // namespace

ThermalState thermalState(const std::filesystem::path& sysRoot)
{
    std::error_code error;
    std::optional<ThermalState> worst;
    // A missing directory sets the error and skips the loop, which gives `unknown`; an error on
    // the way ends the loop and keeps the worst state found so far.
    for (std::filesystem::directory_iterator entry(sysRoot / "class" / "thermal", error), end; !error && entry != end;
         entry.increment(error)) {
        // The directory also holds entries such as `cooling_device0`, which have no temperature to
        // rate.
        if (entry->path().filename().string().rfind("thermal_zone", 0) != 0) {
            continue;
        }
        if (const auto state = zoneState(entry->path()); state && (!worst || severity(*state) > severity(*worst))) {
            worst = state;
        }
    }
    return worst.value_or(ThermalState::unknown);
}

// Two names are asked in turn, each with its own timeout, so two silent services can hold the
// caller for about two seconds.
std::optional<bool> lowPowerMode(Bus bus)
{
    GError* error = nullptr;
    // A private connection: the shared one of the process would stay open and be reused by
    // unrelated code, and this one is short-lived.
    gchar* address = g_dbus_address_get_for_bus_sync(bus == Bus::system ? G_BUS_TYPE_SYSTEM : G_BUS_TYPE_SESSION,
                                                     nullptr, &error);
    if (!address) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // The bus flag makes the connection register with the message bus, which is needed before
    // services can be called by name.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (!connection) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // The daemon's current name first, then the one older releases own.
    std::optional<std::string> profile =
        activeProfile(connection, "org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles");
    if (!profile) {
        profile = activeProfile(connection, "net.hadess.PowerProfiles", "/net/hadess/PowerProfiles");
    }
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    if (!profile) {
        // None is kept apart from false: "balanced" gives false, while no answer from either name
        // gives none.
        return std::nullopt;
    }
    return *profile == "power-saver";
}

} // namespace Vantrel::LinuxSystemMetrics
