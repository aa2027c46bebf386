/*
 * Checks how the launch mode is chosen from an environment map and a flag, and how that map is
 * read from the running process. The choice is tested as a table on made-up environments, so it
 * does not depend on how the tests are started.
 */
#include "shell/launch/MacApplicationLaunchMode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace Vantrel {
namespace {

using Mode = MacApplicationLaunchMode;

TEST(MacApplicationLaunchMode, TheFirstRuleThatHoldsDecides)
{
    struct Case {
        const char* name;
        Mode::Environment environment;
        bool flag;
        Mode::Value mode;
    };
    // The test-host and preview variables count when their text is exactly "1", so "true", " 1"
    // and "01" do not match. A variable that fails its rule does not settle the mode: with the
    // test host at "true" and previews at "1", the second still gives testHost. The test
    // configuration path counts by being present, even when empty.
    const std::vector<Case> cases{
        {"the flag wins over a test-host variable of 0", {{"VANTREL_MACOS_TEST_HOST", "0"}}, true, Mode::testHost},
        {"the flag with an empty environment", {}, true, Mode::testHost},
        {"empty environment", {}, false, Mode::live},
        {"ordinary environment", {{"HOME", "/home/a"}, {"PATH", "/usr/bin"}}, false, Mode::live},
        {"test host 1", {{"VANTREL_MACOS_TEST_HOST", "1"}}, false, Mode::testHost},
        {"test host true", {{"VANTREL_MACOS_TEST_HOST", "true"}}, false, Mode::live},
        {"test host with a blank", {{"VANTREL_MACOS_TEST_HOST", " 1"}}, false, Mode::live},
        {"test host 01", {{"VANTREL_MACOS_TEST_HOST", "01"}}, false, Mode::live},
        {"test host true, but a later rule holds", {{"VANTREL_MACOS_TEST_HOST", "true"}, {"XCODE_RUNNING_FOR_PREVIEWS", "1"}}, false, Mode::testHost},
        {"test configuration path, empty", {{"XCTestConfigurationFilePath", ""}}, false, Mode::testHost},
        {"test configuration path", {{"XCTestConfigurationFilePath", "/tmp/x"}}, false, Mode::testHost},
        {"previews 1", {{"XCODE_RUNNING_FOR_PREVIEWS", "1"}}, false, Mode::testHost},
        {"previews 0", {{"XCODE_RUNNING_FOR_PREVIEWS", "0"}}, false, Mode::live},
        {"names are case-sensitive", {{"vantrel_macos_test_host", "1"}}, false, Mode::live},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mode::resolve(c.environment, c.flag), c.mode) << c.name;
    }
}

TEST(MacApplicationLaunchMode, ReadsTheProcessEnvironmentWithEmptyValues)
{
    ASSERT_EQ(::setenv("VANTREL_LAUNCH_PROBE", "", 1), 0);
    // The map is taken while the probe variable is set and is still read after unsetenv, so it has
    // to hold its own copy of the values.
    const Mode::Environment environment = Mode::processEnvironment();
    ::unsetenv("VANTREL_LAUNCH_PROBE");
    // Asserted first because at() throws when the name is missing.
    ASSERT_TRUE(environment.contains("VANTREL_LAUNCH_PROBE"));
    EXPECT_EQ(environment.at("VANTREL_LAUNCH_PROBE"), "");
    EXPECT_EQ(environment.at("PATH"), std::getenv("PATH"));
}

} // namespace
} // namespace Vantrel
