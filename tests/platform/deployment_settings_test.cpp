#include "client/config/APIConfiguration.h"
#include "client/config/AppVersion.h"
#include "client/config/BuildInfo.h"
#include "client/config/DeploymentHosts.h"
#include "client/config/TMDBConfiguration.h"
#include "platform/DeploymentSettings.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/resource.h>

using namespace Vantrel;
namespace fs = std::filesystem;
using Vantrel::Testing::ScratchFolder;

namespace {

/// Writes the settings file of a config home inside the folder and returns that config home.
fs::path configHomeWith(const ScratchFolder& folder, const std::string& contents)
{
    folder.write("config/Vantrel/deployment.json", contents);
    return folder.path() / "config";
}

struct Warnings {
    std::vector<std::string> lines;
    WarningSink sink()
    {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

} // namespace

TEST(DeploymentSettingsTest, FileFollowsTheConfigHome)
{
    using Variables = std::map<std::string, std::string, std::less<>>;
    struct Case {
        Variables environment;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {{{"XDG_CONFIG_HOME", "/etc/xdg-user"}, {"HOME", "/home/ada"}}, fs::path("/etc/xdg-user/Vantrel/deployment.json")},
        {{{"XDG_CONFIG_HOME", "relative/config"}, {"HOME", "/home/ada"}}, fs::path("/home/ada/.config/Vantrel/deployment.json")},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/ada"}}, fs::path("/home/ada/.config/Vantrel/deployment.json")},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deploymentSettingsFile(environmentLookup(c.environment)), c.expected);
    }
}

TEST(DeploymentSettingsTest, MembersBecomeBundleInformationUnderTheBuildsVersionKeys)
{
    ScratchFolder folder;
    const fs::path configHome = configHomeWith(folder, R"({
        "TMDBDefaultAPIKey": "0123456789abcdef0123456789abcdef",
        "TMDBBearerToken": 42,
        "CFBundleShortVersionString": "99.9",
        "CFBundleVersion": "31337",
        "VantrelSourceRevision": "0123456789abcdef0123"
    })");
    Warnings warnings;
    const Bundle bundle = loadMainBundle(environmentLookup({{"XDG_CONFIG_HOME", configHome.string()}}), warnings.sink());

    EXPECT_TRUE(warnings.lines.empty());
    EXPECT_EQ(bundle.textValue("TMDBDefaultAPIKey"), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(bundle.infoDictionary().contains("TMDBBearerToken"));
    EXPECT_EQ(bundle.textValue("TMDBBearerToken"), std::nullopt);
    // The settings file cannot change the version the client reports: the build's keys are the
    // build's alone, also those it left unset.
    const InfoDictionary build = BuildInfo::versionKeys();
    for (const std::string& key : BuildInfo::buildOwnedKeys()) {
        EXPECT_EQ(bundle.infoDictionary().contains(key), build.contains(key)) << key;
        EXPECT_EQ(bundle.textValue(key), build.text(key)) << key;
    }
    EXPECT_EQ(AppVersion::telemetryValue(bundle), AppVersion::telemetryValue(build));

    const auto tmdb = TMDBConfiguration::resolve(environmentLookup({}), bundle);
    ASSERT_TRUE(tmdb.has_value());
    EXPECT_EQ(tmdb->apiKey(), "0123456789abcdef0123456789abcdef");
}

TEST(DeploymentSettingsTest, WithoutAnyCredentialThereIsNoMovieDatabaseConfiguration)
{
    ScratchFolder folder;
    Warnings warnings;
    // A config home without a settings file.
    const Bundle bundle = loadMainBundle(environmentLookup({{"XDG_CONFIG_HOME", folder.path().string()}}), warnings.sink());
    EXPECT_TRUE(warnings.lines.empty());
    EXPECT_EQ(TMDBConfiguration::resolve(environmentLookup({}), bundle), std::nullopt);
    // No config home at all.
    EXPECT_EQ(TMDBConfiguration::resolve(environmentLookup({}), loadMainBundle(environmentLookup({}), warnings.sink())),
              std::nullopt);
    EXPECT_TRUE(warnings.lines.empty());
}

TEST(DeploymentSettingsTest, AFaultyFileIsIgnoredWithOneWarning)
{
    const char* secret = "fedcba9876543210fedcba9876543210";
    const std::string contents[] = {
        std::string(R"({"TMDBDefaultAPIKey": ")") + secret + "\"",  // cut short
        std::string(R"([")") + secret + "\"]",                      // not an object
        "",
    };
    for (const std::string& text : contents) {
        ScratchFolder folder;
        const fs::path file = configHomeWith(folder, text) / "Vantrel" / "deployment.json";
        Warnings warnings;
        EXPECT_TRUE(readDeploymentSettings(file, warnings.sink()).empty()) << text;
        ASSERT_EQ(warnings.lines.size(), 1u) << text;
        EXPECT_NE(warnings.lines[0].find(file.string()), std::string::npos) << warnings.lines[0];
        EXPECT_EQ(warnings.lines[0].find(secret), std::string::npos) << warnings.lines[0];
    }

    ScratchFolder folder;
    Warnings warnings;
    fs::create_directories(folder.path() / "deployment.json");
    EXPECT_TRUE(readDeploymentSettings(folder.path() / "deployment.json", warnings.sink()).empty());
    EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST(DeploymentSettingsTest, HostsAreTakenWhenPlainEachBadOneIsRefusedAndAnUnusedOneIsNamed)
{
    ScratchFolder folder;
    const fs::path configHome = configHomeWith(folder, R"({
        "VantrelProductionHost": "media.example.test",
        "VantrelLoopbackHost": "127.0.0.1:4000",
        "VantrelDevelopmentHost": "https://user:secret@dev.example.test/api",
        "TMDBAPIHost": "api.example.test:443"
    })");
    Warnings warnings;
    const Bundle bundle = loadMainBundle(environmentLookup({{"XDG_CONFIG_HOME", configHome.string()}}), warnings.sink());

    EXPECT_EQ(DeploymentHosts::resolve(DeploymentHosts::Setting::production, bundle).host, "media.example.test");
    // No server option is built from the loopback host (only the loopback preset reads it), so
    // the user is told that it changes nothing.
    EXPECT_EQ(DeploymentHosts::resolve(DeploymentHosts::Setting::loopback, bundle), (ServerHost{"127.0.0.1", 4000}));
    EXPECT_EQ(DeploymentHosts::resolve(DeploymentHosts::Setting::development, bundle).host,
              BuildInfo::developmentServerHost());
    EXPECT_EQ(DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseAPI, bundle).host,
              BuildInfo::movieDatabaseAPIHost());
    ASSERT_EQ(warnings.lines.size(), 3u);
    EXPECT_NE(warnings.lines[0].find("VantrelDevelopmentHost"), std::string::npos) << warnings.lines[0];
    EXPECT_NE(warnings.lines[1].find("TMDBAPIHost"), std::string::npos) << warnings.lines[1];
    EXPECT_NE(warnings.lines[2].find("VantrelLoopbackHost"), std::string::npos) << warnings.lines[2];
    EXPECT_NE(warnings.lines[2].find("changes nothing"), std::string::npos) << warnings.lines[2];
    for (const std::string& line : warnings.lines) {
        EXPECT_NE(line.find(configHome.string()), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("4000"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

TEST(DeploymentSettingsTest, TheProductionAndDevelopmentHostsTakeAPortAndEachRefusalSaysWhy)
{
    using Setting = DeploymentHosts::Setting;
    // What the warning of a refused value says.
    const std::string notPlain = "not a plain host name or address";
    const std::string badPort = "the port is not one from 1 to 65535";
    const std::string noPort = "this setting takes no port";
    const std::string notText = "not text";
    struct Case {
        Setting setting;
        /// The member's value as JSON.
        const char* value;
        /// The https address built on the setting; none when the value is refused.
        std::optional<std::string> address;
        /// For a refused value, the reason its warning gives.
        std::string reason{};
    };
    const Case cases[] = {
        {Setting::production, R"("media.example.org:8443")", "https://media.example.org:8443"},
        {Setting::development, R"("staging.example.org:1")", "https://staging.example.org:1"},
        {Setting::production, R"("media.example.org:65535")", "https://media.example.org:65535"},
        {Setting::production, R"("192.0.2.7:8920")", "https://192.0.2.7:8920"},
        {Setting::development, R"("[2001:db8::7]:8443")", "https://[2001:db8::7]:8443"},
        // https's own port names the same server as no port: one address, one stored state.
        {Setting::production, R"("media.example.org:443")", "https://media.example.org"},
        {Setting::production, R"("media.example.org:0")", std::nullopt, badPort},
        {Setting::production, R"("media.example.org:65536")", std::nullopt, badPort},
        {Setting::development, R"("[2001:db8::7]:0")", std::nullopt, badPort},
        {Setting::production, R"("media.example.org:-8443")", std::nullopt, notPlain},
        {Setting::development, R"("staging.example.org:")", std::nullopt, badPort},
        {Setting::development, R"("staging.example.org:84a3")", std::nullopt, notPlain},
        {Setting::development, R"("staging.example.org:08443")", "https://staging.example.org:8443"},
        {Setting::development, R"("staging.example.org:008443")", std::nullopt, badPort},
        {Setting::production, R"("https://media.example.org:8443")", std::nullopt, notPlain},
        {Setting::production, R"("media.example.org:8443/api")", std::nullopt, notPlain},
        {Setting::development, R"("2001:db8::7:8443")", "https://[2001:db8::7:8443]"}, // a bare IPv6 address, no port
        // The local options keep their fixed ports, even when the value names one of them; the
        // web sites are on 443.
        {Setting::localNetwork, R"("192.168.1.20:3007")", std::nullopt, noPort},
        {Setting::localNetwork, R"("192.168.1.20:3005")", std::nullopt, noPort},
        {Setting::shareWeb, R"("share.example.org:8443")", std::nullopt, noPort},
        {Setting::movieDatabaseImage, R"("images.example.org:8443")", std::nullopt, noPort},
        {Setting::localNetwork, R"("192.168.1.20:")", std::nullopt, noPort},
        {Setting::localNetwork, R"("192.168.1.20/24")", std::nullopt, notPlain},
        // Values that are not text.
        {Setting::production, "8443", std::nullopt, notText},
        {Setting::localNetwork, R"(["192.168.1.20"])", std::nullopt, notText},
        {Setting::development, "null", std::nullopt, notText},
    };
    for (const Case& c : cases) {
        const std::string key(DeploymentHosts::key(c.setting));
        ScratchFolder folder;
        const fs::path configHome = configHomeWith(folder, "{\"" + key + "\": " + c.value + "}");
        Warnings warnings;
        const Bundle bundle =
            loadMainBundle(environmentLookup({{"XDG_CONFIG_HOME", configHome.string()}}), warnings.sink());
        const ServerHost resolved = DeploymentHosts::resolve(c.setting, bundle);
        if (c.address) {
            EXPECT_TRUE(warnings.lines.empty()) << c.value;
            EXPECT_EQ(httpsServerAddress(resolved.host, resolved.port), *c.address) << c.value;
        } else {
            ASSERT_EQ(warnings.lines.size(), 1u) << c.value;
            const std::string& line = warnings.lines[0];
            EXPECT_NE(line.find("ignoring " + key + " in " + configHome.string()), std::string::npos) << line;
            EXPECT_NE(line.find(": " + c.reason), std::string::npos) << c.value << ": " << line;
            // The other reasons are not given as well.
            for (const std::string* other : {&notPlain, &badPort, &noPort, &notText}) {
                EXPECT_TRUE(*other == c.reason || line.find(*other) == std::string::npos) << line;
            }
            EXPECT_FALSE(bundle.infoDictionary().contains(key)) << c.value;
            EXPECT_EQ(resolved, DeploymentHosts::resolve(c.setting, Bundle(InfoDictionary{}))) << c.value;
        }
    }
}

TEST(DeploymentSettingsTest, AKeyNoSettingHasIsNamedOnOneLineAndNoKnownKeyIs)
{
    const char* secret = "fedcba9876543210fedcba9876543210";
    ScratchFolder folder;
    // Every key the application reads, besides the loopback host (its own warning is above),
    // and the build's keys, which the reader drops silently; then a misspelt host, a misspelt
    // key holding a credential and a name with a line break in it.
    const fs::path configHome = configHomeWith(folder, std::string(R"({
        "VantrelProductionHost": "media.example.test",
        "VantrelDevelopmentHost": "staging.example.test",
        "VantrelLocalNetworkHost": "192.168.1.20",
        "TMDBAPIHost": "api.example.test",
        "TMDBSiteHost": "www.example.test",
        "TMDBImageHost": "images.example.test",
        "VantrelShareHost": "share.example.test",
        "VideoSiteThumbnailHost": "thumbs.example.test",
        "IMDbSiteHost": "titles.example.test",
        "TMDBBearerToken": "", "TMDBAccessToken": "", "TMDBAPIKey": "", "TMDBV3APIKey": "",
        "TMDBDefaultAPIKey": "0123456789abcdef0123456789abcdef",
        "TrailerExtractorProgram": "/opt/yt-dlp/yt-dlp",
        "TrailerExtractionServiceBaseURL": "https://extract.example.test",
        "CFBundleShortVersionString": "99.9", "CFBundleVersion": "31337", "VantrelSourceRevision": "0123abc",
        "VantrelProductonHost": "other.example.test",
        "TMDBDefaultAPIKy": ")") + secret + R"(",
        "Vantrel\nHost": "x.example.test"
    })");
    Warnings warnings;
    const Bundle bundle = loadMainBundle(environmentLookup({{"XDG_CONFIG_HOME", configHome.string()}}), warnings.sink());

    EXPECT_EQ(DeploymentHosts::resolve(DeploymentHosts::Setting::production, bundle).host, "media.example.test");
    ASSERT_EQ(warnings.lines.size(), 3u);
    const std::string file = (configHome / "Vantrel" / "deployment.json").string();
    EXPECT_NE(warnings.lines[0].find(R"("VantrelProductonHost" in )" + file + " changes nothing"), std::string::npos)
        << warnings.lines[0];
    EXPECT_NE(warnings.lines[1].find(R"("TMDBDefaultAPIKy")"), std::string::npos) << warnings.lines[1];
    EXPECT_NE(warnings.lines[2].find(R"("Vantrel\nHost")"), std::string::npos) << warnings.lines[2];
    for (const std::string& line : warnings.lines) {
        EXPECT_NE(line.find("no setting has that name"), std::string::npos) << line;
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(line.find("example.test"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

TEST(DeploymentSettingsTest, AFileOverOneMebibyteIsRefusedWithOneWarning)
{
    const std::string key = R"({"TMDBDefaultAPIKey": "0123456789abcdef0123456789abcdef"})";
    struct Case {
        std::size_t size;
        bool accepted;
    };
    for (const Case c : {Case{maximumDeploymentSettingsBytes, true}, Case{maximumDeploymentSettingsBytes + 1, false}}) {
        ScratchFolder folder;
        // The object padded with white space to the size.
        const fs::path file = configHomeWith(folder, key + std::string(c.size - key.size(), ' ')) / "Vantrel" /
                              "deployment.json";
        ASSERT_EQ(fs::file_size(file), c.size);
        Warnings warnings;
        const InfoDictionary settings = readDeploymentSettings(file, warnings.sink());
        EXPECT_EQ(settings.contains("TMDBDefaultAPIKey"), c.accepted) << c.size;
        EXPECT_EQ(warnings.lines.size(), c.accepted ? 0u : 1u) << c.size;
    }
}

TEST(DeploymentSettingsTest, AHugeSparseFileCostsNeitherMemoryNorTime)
{
    ScratchFolder folder;
    const fs::path configHome = configHomeWith(folder, "");
    fs::resize_file(configHome / "Vantrel" / "deployment.json", std::uintmax_t{256} << 20);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto started = std::chrono::steady_clock::now();

    Warnings warnings;
    const Bundle bundle = loadMainBundle(environmentLookup({{"XDG_CONFIG_HOME", configHome.string()}}), warnings.sink());

    const auto elapsed = std::chrono::steady_clock::now() - started;
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(bundle.infoDictionary(), BuildInfo::versionKeys());
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("1 MiB"), std::string::npos) << warnings.lines[0];
    // Reading the file whole would take 256 MiB and far longer; nothing of it is read.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "KiB";
    EXPECT_LT(elapsed, std::chrono::milliseconds(500));
}
