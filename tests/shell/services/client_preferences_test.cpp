/*
 * Checks how the chosen server is remembered as a string in user defaults. Loading turns a stored
 * value into an environment option and falls back to production, while saving goes the other way
 * and accepts a configuration only if it matches a preset. The tests look at the defaults
 * directly, so they see what was really written and not just what the class reports.
 */
#include "shell/services/MacClientPreferences.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Vantrel {
namespace {

// The defaults must be declared before the preferences, because members are initialized in
// declaration order and the second is built from the first.
struct Preferences {
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    MacClientPreferences preferences{defaults};

    // Reads the backing store without going through the class under test; nullopt means nothing is
    // stored as a string.
    std::optional<std::string> stored() const { return defaults->string(MacClientPreferences::selectedEnvironmentKey); }
};

TEST(ClientPreferencesTest, LoadsOnlyTheFourServerOptionsAndProductionForAnythingElse)
{
    struct Case {
        std::optional<DefaultsValue> stored;
        EnvironmentOption expected;
    };
    // Names are matched exactly, so "Development" falls back to production. "offlineDownloadsOnly"
    // is an existing option but not a loadable one, and values of another type, such as the
    // integer 1 or true, are not converted.
    const Case cases[] = {
        {std::nullopt, EnvironmentOption::production},
        {DefaultsValue(std::string("development")), EnvironmentOption::development},
        {DefaultsValue(std::string("localProduction")), EnvironmentOption::localProduction},
        {DefaultsValue(std::string("localDevelopment")), EnvironmentOption::localDevelopment},
        {DefaultsValue(std::string("production")), EnvironmentOption::production},
        {DefaultsValue(std::string("offlineDownloadsOnly")), EnvironmentOption::production},
        {DefaultsValue(std::string("Development")), EnvironmentOption::production},
        {DefaultsValue(std::string("staging")), EnvironmentOption::production},
        {DefaultsValue(std::int64_t{1}), EnvironmentOption::production},
        {DefaultsValue(true), EnvironmentOption::production},
    };
    for (const Case& c : cases) {
        // A new store for each row keeps one stored value from answering for the next.
        Preferences p;
        p.defaults->setValue(MacClientPreferences::selectedEnvironmentKey, c.stored);
        EXPECT_EQ(p.preferences.loadEnvironment(), c.expected) << static_cast<int>(c.expected.value());
        // Without a forced configuration the result has to come from the stored choice.
        EXPECT_EQ(p.preferences.configuration(std::nullopt), c.expected.configuration());
    }
}

TEST(ClientPreferencesTest, SavesAConfigurationOnlyWhenItIsOneOfTheFourPresets)
{
    Preferences p;
    EXPECT_TRUE(p.preferences.save(APIConfiguration::production()));
    EXPECT_EQ(p.stored(), "production");

    // Locale and network environment are not compared.
    const APIConfiguration development = EnvironmentOption::localDevelopment.configuration();
    // The base and fallback addresses are the preset's own and just the locale differs, so this
    // still counts as localDevelopment.
    EXPECT_TRUE(p.preferences.save(APIConfiguration(development.baseURL(), development.fallbackBaseURL(), "fr-FR")));
    EXPECT_EQ(p.stored(), "localDevelopment");

    // The development preset's address with a fallback of its own is another server.
    const APIConfiguration withFallback(APIConfiguration::development().baseURL(),
                                        VantrelNetwork::URL("https://fallback.example.invalid"));
    const APIConfiguration elsewhere(VantrelNetwork::URL("http://192.0.2.10:3005"));
    for (const APIConfiguration& configuration : {withFallback, elsewhere}) {
        // Comparing the stored string alone would miss a rewrite of the same value; the write
        // count shows that a refusal does not touch the store.
        const std::size_t writes = p.defaults->writeCount();
        EXPECT_FALSE(p.preferences.save(configuration));
        EXPECT_EQ(p.defaults->writeCount(), writes);
        EXPECT_EQ(p.stored(), "localDevelopment");
    }

    // Saved downloads only is never written.
    EXPECT_FALSE(p.preferences.saveEnvironment(EnvironmentOption::offlineDownloadsOnly));
    EXPECT_EQ(p.stored(), "localDevelopment");

    // A forced configuration wins over the stored choice.
    EXPECT_EQ(p.preferences.configuration(elsewhere), elsewhere);
}

TEST(ClientPreferencesTest, AFailedWriteIsNotReportedAsSaved)
{
    Preferences p;
    p.defaults->setFailsWrites(true);
    EXPECT_FALSE(p.preferences.saveEnvironment(EnvironmentOption::development));
    // The false result must match the store, which still holds nothing after the failed write.
    EXPECT_EQ(p.stored(), std::nullopt);
}

} // namespace
} // namespace Vantrel
