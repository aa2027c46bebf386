/*
 * Checks how a device label is put together, how a raw machine name becomes a readable model, and
 * which capability flags the default and the live provider report. The model, version, machine
 * name and environment come from lambdas and maps filled by each table row, so the results do not
 * depend on the computer running the tests. The label test also logs which source was asked, to
 * pin the order of the reads.
 */
#include "client/config/DeviceInfo.h"
#include "client/config/PlatformCapabilities.h"

#include <gtest/gtest.h>

using namespace Vantrel;

TEST(DeviceInfoTest, LabelOfModelAndSystemVersion)
{
    struct Case {
        std::optional<std::string> model;
        OperatingSystemVersion version;
        const char* expected;
    };
    const Case cases[] = {
        {"Laptop 14", {6, 1, 0}, "Laptop 14 \u00b7 Linux 6.1.0"},
        {" \tThinkPad X1, Gen 11 \n", {6, 5, 13}, "ThinkPad X1, Gen 11 \u00b7 Linux 6.5.13"},
        {std::nullopt, {5, 10, 0}, "PC \u00b7 Linux 5.10.0"},
        {"", {6, 0, 0}, "PC \u00b7 Linux 6.0.0"},
        {" \n ", {6, 0, 0}, "PC \u00b7 Linux 6.0.0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        const MacDeviceInfoProvider provider(
            [&] {
                calls.emplace_back("model");
                return c.model;
            },
            [&] {
                calls.emplace_back("version");
                return c.version;
            });
        EXPECT_EQ(provider.deviceLabel(), c.expected);
        // Each source is asked exactly once, version first, even in the rows where the model is
        // missing or blank and "PC" takes its place.
        EXPECT_EQ(calls, (std::vector<std::string>{"version", "model"}));
    }
    EXPECT_EQ(NoopDeviceInfoProvider().deviceLabel(), std::nullopt);
}

TEST(DeviceInfoTest, ModelLabelResolver)
{
    const std::map<std::string, std::string, std::less<>> names{{"x86_64", "64-bit PC"}};
    struct Case {
        std::optional<std::string> machine;
        std::map<std::string, std::string, std::less<>> environment;
        const char* expected;
    };
    // A simulator identifier wins over the machine name: `aarch64` with `x86_64` in the
    // environment is looked up as `x86_64` and gives "64-bit PC". A name without an entry, such as
    // `riscv64`, is returned trimmed; a missing or blank one gives the fallback.
    const Case cases[] = {
        {"x86_64", {}, "64-bit PC"},
        {" riscv64\n", {}, "riscv64"},
        {"aarch64", {{"SIMULATOR_MODEL_IDENTIFIER", "x86_64"}}, "64-bit PC"},
        {"aarch64", {{"SIMULATOR_MODEL_IDENTIFIER", ""}}, "aarch64"}, // set but empty: ignored
        {std::nullopt, {}, "Computer"},
        {"  ", {}, "Computer"},
        {std::nullopt, {{"SIMULATOR_MODEL_IDENTIFIER", " "}}, "Computer"},
    };
    for (const Case& c : cases) {
        const DeviceModelLabelResolver resolver([&] { return c.machine; }, environmentLookup(c.environment));
        EXPECT_EQ(resolver.resolve(names, "Computer"), c.expected);
    }
}

TEST(PlatformCapabilitiesTest, DefaultAndLiveProviders)
{
    const DefaultPlatformCapabilitiesProvider fallback;
    EXPECT_TRUE(fallback.supportsProfileImageUpload());
    EXPECT_TRUE(fallback.supportsPictureInPicturePlayback());
    EXPECT_TRUE(fallback.supportsOrientationManagement());

    const auto live = DefaultPlatformCapabilitiesProvider::live();
    EXPECT_TRUE(live.supportsProfileImageUpload());
    EXPECT_TRUE(live.supportsPictureInPicturePlayback());
    // Orientation management is the one flag of the three on which the live set differs from the
    // fallback.
    EXPECT_FALSE(live.supportsOrientationManagement());
}
