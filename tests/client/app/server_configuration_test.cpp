/*
 * Checks how a server configuration turns into a storage namespace, an environment kind and a
 * locale, and how the selectable environment options map onto configurations and back. Most tests
 * walk a table of inputs and expected results, with the build's host names read from BuildInfo so
 * that the tables follow the build. The namespace depends on the environment kind as well as on
 * the address. Going from option to configuration and back through infer is lossy, because two
 * options share the production server. The last test feeds the locale lookup an environment map
 * instead of the process's own variables.
 */
#include "client/config/APIConfiguration.h"
#include "client/config/BuildInfo.h"
#include "client/config/DeviceLocale.h"
#include "client/config/EnvironmentOption.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using VantrelNetwork::NetworkEnvironment;
using VantrelNetwork::URL;

namespace {

// The locale is fixed to "en", so the result doesn't depend on the machine's settings. No
// environment is passed, which leaves the constructor to derive a custom one from the base URL.
APIConfiguration custom(const char* baseURL)
{
    return APIConfiguration(URL(baseURL), std::nullopt, "en");
}

} // namespace

// The namespace is the lowercased address with each run of other characters turned into a single
// hyphen and none left at the ends. The path Nested//Path_v2/ therefore contributes
// nested-path-v2: the double slash gives one hyphen, the underscore another, and the final slash
// disappears.
TEST(APIConfigurationTest, PersistenceNamespaceSlugsTheServerAddress)
{
    struct Case {
        APIConfiguration configuration;
        // Absent means that the configuration has no namespace of its own, which is a different
        // result from an empty string.
        std::optional<std::string> expected;
    };
    // The same address appears below under a custom, a development and a production environment.
    // The first two give the same slug and the last gives none, so it is the kind that withholds
    // the namespace, not the address.
    const URL secure("https://192.0.2.10:8443/api");
    const Case cases[] = {
        {custom("http://192.0.2.10:3005"), "http-192-0-2-10-3005"},
        {custom("https://192.0.2.10:8443/api"), "https-192-0-2-10-8443-api"},
        // Any environment but production gets one.
        {APIConfiguration(secure, std::nullopt, "en", NetworkEnvironment::development(secure)), "https-192-0-2-10-8443-api"},
        {custom("http://192.0.2.10:3005/"), "http-192-0-2-10-3005"},
        {custom("http://Media.Example.TEST:3006"), "http-media-example-test-3006"},
        {custom("http://media.example.test:3006/Nested//Path_v2/"), "http-media-example-test-3006-nested-path-v2"},
        {custom("http://media.example.test/%20"), "http-media-example-test"}, // a blank path is left out
        {custom("/"), std::nullopt},                                         // slugs to nothing
        {custom("/--/"), std::nullopt},
        {APIConfiguration(secure, std::nullopt, "en", NetworkEnvironment::production(secure)), std::nullopt},
        {APIConfiguration::production(), std::nullopt},
        {EnvironmentOption::offlineDownloadsOnly.configuration(), std::nullopt},
    };
    // The address is streamed into the message because a failing row would otherwise show only the
    // two namespaces.
    for (const Case& c : cases) {
        EXPECT_EQ(c.configuration.sessionPersistenceNamespace(), c.expected) << c.configuration.baseURL().absoluteString();
    }

    // The development host comes from the build, so only the scheme part of the slug can be
    // checked against a fixed text. The ASSERT must come first, since the next check dereferences
    // the optional.
    const auto development = APIConfiguration::development().sessionPersistenceNamespace();
    ASSERT_TRUE(development.has_value());
    EXPECT_TRUE(development->starts_with("https-")) << *development;
}

TEST(APIConfigurationTest, PresetsAndDefaults)
{
    const APIConfiguration production = APIConfiguration::production();
    EXPECT_EQ(production.baseURL().absoluteString(), "https://" + BuildInfo::productionServerHost());
    // The environment carries the base URL as well as the kind, so equality here covers both.
    EXPECT_EQ(production.networkEnvironment(), NetworkEnvironment::production(production.baseURL()));
    EXPECT_FALSE(production.fallbackBaseURL().has_value());
    EXPECT_EQ(production.defaultLocale(), deviceLocaleIdentifier());

    const APIConfiguration development = APIConfiguration::development();
    EXPECT_EQ(development.baseURL().absoluteString(), "https://" + BuildInfo::developmentServerHost());
    EXPECT_EQ(development.networkEnvironment().kind(), NetworkEnvironment::Kind::development);

    const APIConfiguration loopback = APIConfiguration::localDevelopment();
    // The loopback preset uses plain http on port 3006 and counts as custom, not as development,
    // although its name suggests otherwise.
    EXPECT_EQ(loopback.baseURL().absoluteString(), "http://" + BuildInfo::loopbackServerHost() + ":3006");
    EXPECT_EQ(loopback.networkEnvironment(), NetworkEnvironment::custom(loopback.baseURL()));

    // With only the two addresses given, the environment becomes custom for the primary address,
    // not the fallback, and the locale comes from the device.
    const APIConfiguration plain(URL("http://192.0.2.10:3005"), URL("http://192.0.2.11:3005"));
    EXPECT_EQ(plain.networkEnvironment(), NetworkEnvironment::custom(URL("http://192.0.2.10:3005")));
    EXPECT_EQ(plain.defaultLocale(), deviceLocaleIdentifier());
    EXPECT_EQ(plain.fallbackBaseURL(), URL("http://192.0.2.11:3005"));
    // An explicit locale is kept as given and replaces the device's.
    EXPECT_EQ(APIConfiguration(URL("http://a.test"), std::nullopt, "pt-BR").defaultLocale(), "pt-BR");
}

TEST(EnvironmentOptionTest, CasesTitlesDetailsAndConfigurations)
{
    using Option = EnvironmentOption;
    // The two local options differ only by port on this one host: 3005 for production and 3006 for
    // development.
    const std::string local = BuildInfo::localNetworkServerHost();
    struct Case {
        Option option;
        const char* rawValue;
        const char* title;
        // For the server options this equals the base URL. The offline option shows a sentence
        // instead, so the two columns can't be merged.
        std::string detail;
        std::string baseURL;
        NetworkEnvironment::Kind kind;
    };
    // The rows stand in the order in which the options are expected to be offered; moving one
    // breaks the order check after the loop.
    const Case cases[] = {
        {Option::production, "production", "Production", "https://" + BuildInfo::productionServerHost(),
         "https://" + BuildInfo::productionServerHost(), NetworkEnvironment::Kind::production},
        {Option::development, "development", "Development", "https://" + BuildInfo::developmentServerHost(),
         "https://" + BuildInfo::developmentServerHost(), NetworkEnvironment::Kind::development},
        {Option::localProduction, "localProduction", "Local Production", "http://" + local + ":3005",
         "http://" + local + ":3005", NetworkEnvironment::Kind::custom},
        {Option::localDevelopment, "localDevelopment", "Local Development", "http://" + local + ":3006",
         "http://" + local + ":3006", NetworkEnvironment::Kind::custom},
        {Option::offlineDownloadsOnly, "offlineDownloadsOnly", "Offline / Downloads Only", "Saved downloads only",
         "https://" + BuildInfo::productionServerHost(), NetworkEnvironment::Kind::production},
    };
    std::vector<Option> order;
    for (const Case& c : cases) {
        order.push_back(c.option);
        EXPECT_EQ(c.option.rawValue(), c.rawValue);
        EXPECT_EQ(c.option.id(), c.rawValue);
        // Raw values must survive the round trip, so renaming one would make a value written under
        // the old name unreadable.
        EXPECT_EQ(Option::fromRawValue(c.rawValue), c.option);
        EXPECT_EQ(c.option.title(), c.title);
        EXPECT_EQ(c.option.detail(), c.detail);
        const APIConfiguration configuration = c.option.configuration();
        EXPECT_EQ(configuration.baseURL().absoluteString(), c.baseURL);
        EXPECT_EQ(configuration.networkEnvironment().kind(), c.kind);
        // The base URL is held twice, in the configuration and in its environment, and the two
        // have to agree.
        EXPECT_EQ(configuration.networkEnvironment().baseURL(), configuration.baseURL());
        EXPECT_FALSE(configuration.fallbackBaseURL().has_value());
        // The offline option uses the production server's address and kind, so this flag is what
        // tells it apart from production.
        EXPECT_EQ(c.option.skipsServerStartupCheck(), c.option == Option::offlineDownloadsOnly) << c.rawValue;
    }
    EXPECT_EQ(Option::availableOptions(), order);
    EXPECT_EQ(Option::default_(), Option::production);
    // Both local options point at the same server, on different ports.
    EXPECT_NE(Option::localProduction.configuration().sessionPersistenceNamespace(),
              Option::localDevelopment.configuration().sessionPersistenceNamespace());

    // Raw values match exactly: a capital letter, a different separator or a leading space is
    // enough to yield no option.
    for (const char* unknown : {"Production", "offlinedownloadsonly", "local_production", " production", ""}) {
        EXPECT_EQ(Option::fromRawValue(unknown), std::nullopt) << unknown;
    }
}

// Inference compares the address as text apart from letter case. Equivalent spellings, such as one
// with a trailing slash or an explicit :443, are not recognised and fall back to production.
TEST(EnvironmentOptionTest, InferenceIgnoresLetterCaseButNothingElse)
{
    using Option = EnvironmentOption;
    const std::string local = BuildInfo::localNetworkServerHost();
    const std::string development = BuildInfo::developmentServerHost();
    struct Case {
        std::string baseURL;
        Option expected;
    };
    // Production is also the answer for an unknown port or host, so it can't be read as proof that
    // the address is the production server's.
    const Case cases[] = {
        {"https://" + development, Option::development},
        {"HTTPS://" + development, Option::development},
        {"http://" + local + ":3005", Option::localProduction},
        {"http://" + local + ":3006", Option::localDevelopment},
        {"https://" + development + "/", Option::production},     // trailing "/"
        {"https://" + development + ":443", Option::production},  // explicit default port
        {"http://" + local + ":3005/", Option::production},
        {"http://" + local + ":3007", Option::production},
        {"http://192.0.2.99:3005", Option::production},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Option::infer(custom(c.baseURL.c_str())), c.expected) << c.baseURL;
    }
    // Each offered option is sent through its configuration and back. The offline option returns
    // as production, since both have the same base URL and infer sees nothing else to separate
    // them.
    for (const Option option : Option::availableOptions()) {
        const Option expected = option == Option::offlineDownloadsOnly ? Option::production : option;
        EXPECT_EQ(Option::infer(option.configuration()), expected) << option.rawValue();
    }
    // The loopback preset shares port 3006 with the local development option but not its host, so
    // it isn't taken for that option.
    EXPECT_EQ(Option::infer(APIConfiguration::localDevelopment()), Option::production);
}

TEST(DeviceLocaleTest, LinuxLocaleVariables)
{
    struct Case {
        // std::less<> lets the map be searched with other string types without building a
        // std::string key.
        std::map<std::string, std::string, std::less<>> environment;
        const char* expected;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG, and LANGUAGE also beats LANG. Encoding and
    // modifier are cut off and the underscore becomes a hyphen, so sr_RS@latin gives sr-RS.
    // LANGUAGE is a colon-separated list whose first filled entry counts: ":es" gives es. C and
    // POSIX name no language and give en, and a C in LC_ALL does so even when LANG names German.
    const Case cases[] = {
        {{{"LANG", "pt_BR.UTF-8"}}, "pt-BR"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_CA.ISO-8859-1"}}, "fr-CA"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_CA"}, {"LC_ALL", "sr_RS@latin"}}, "sr-RS"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, "de-DE"},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "nb_NO:nn_NO:en"}}, "nb-NO"},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", ":es"}}, "es"},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", ""}}, "de-DE"},
        {{{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deviceLocaleIdentifier(environmentLookup(c.environment)), c.expected);
    }
}
