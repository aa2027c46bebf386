/*
 * Pins down which texts are accepted as a server host and what becomes of a setting that is
 * refused. DeploymentHosts::parse turns text into a ServerHost or nothing, with a flag that says
 * whether a port may follow. DeploymentHosts::resolve applies this to a bundle's setting and falls
 * back to the BuildInfo host, while DeploymentHosts::removeInvalid deletes refused entries and
 * reports a fault for each. The second test runs both on the same settings, resolving first
 * because the removal changes the dictionary.
 */
#include "client/config/BuildInfo.h"
#include "client/config/DeploymentHosts.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using Setting = DeploymentHosts::Setting;

TEST(DeploymentHostsTest, OnlyPlainHostsAreAcceptedAndAPortOnlyWhereAllowed)
{
    struct Case {
        const char* text;
        // The result expected when parse is told that no port is allowed; withPort is the one for
        // when it may take a port.
        std::optional<ServerHost> withoutPort;
        std::optional<ServerHost> withPort;
    };
    const auto host = [](const char* name, std::optional<int> port = std::nullopt) {
        return std::optional<ServerHost>(ServerHost{name, port});
    };
    const Case cases[] = {
        {"media.example.test", host("media.example.test"), host("media.example.test")},
        {"Media-1.example.TEST", host("Media-1.example.TEST"), host("Media-1.example.TEST")},
        {"localhost", host("localhost"), host("localhost")},
        {"192.0.2.10", host("192.0.2.10"), host("192.0.2.10")},
        {"::1", host("::1"), host("::1")},
        {"[::1]", host("::1"), host("::1")},
        {"127.0.0.1:4000", std::nullopt, host("127.0.0.1", 4000)},
        {"[::1]:65535", std::nullopt, host("::1", 65535)},
        {"media.example.test:1", std::nullopt, host("media.example.test", 1)},
        // Refused everywhere: schemes, paths, user information, spaces, bad labels and ports.
        {"", std::nullopt, std::nullopt},
        {"https://media.example.test", std::nullopt, std::nullopt},
        {"media.example.test/api", std::nullopt, std::nullopt},
        {"user:secret@media.example.test", std::nullopt, std::nullopt},
        {"user@media.example.test", std::nullopt, std::nullopt},
        {" media.example.test", std::nullopt, std::nullopt},
        {"media example", std::nullopt, std::nullopt},
        {"media.example.test.", std::nullopt, std::nullopt},
        {"-media.example.test", std::nullopt, std::nullopt},
        {"media..example", std::nullopt, std::nullopt},
        {"media_example.test", std::nullopt, std::nullopt},
        {"media.example.test?x=1", std::nullopt, std::nullopt},
        {"127.0.0.1:0", std::nullopt, std::nullopt},
        {"127.0.0.1:65536", std::nullopt, std::nullopt},
        {"127.0.0.1:", std::nullopt, std::nullopt},
        {"127.0.0.1:+80", std::nullopt, std::nullopt},
        {"[::1", std::nullopt, std::nullopt},
        {"[media.example.test]", std::nullopt, std::nullopt},
        {"[::1]x", std::nullopt, std::nullopt},
        {"::1::2", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeploymentHosts::parse(c.text, false), c.withoutPort) << c.text;
        EXPECT_EQ(DeploymentHosts::parse(c.text, true), c.withPort) << c.text;
    }
    // A DNS label may have 63 characters, so this is the longest first label that passes, and the
    // next line adds one more.
    EXPECT_EQ(DeploymentHosts::parse(std::string(63, 'a') + ".test", false), host((std::string(63, 'a') + ".test").c_str()));
    EXPECT_EQ(DeploymentHosts::parse(std::string(64, 'a') + ".test", false), std::nullopt);
    // A single run of 254 characters is past both the 63 allowed in a label and the 253 allowed in
    // a full name.
    EXPECT_EQ(DeploymentHosts::parse(std::string(254, 'a'), false), std::nullopt);
}

TEST(DeploymentHostsTest, ASettingOverridesTheBuildsHostOnlyWhenValid)
{
    InfoDictionary info;
    info.setText("VantrelProductionHost", "media.example.test");
    info.setText("VantrelDevelopmentHost", "https://dev.example.test");
    info.setText("VantrelLocalNetworkHost", "192.0.2.10:3005"); // no port on the local network
    info.setText("VantrelLoopbackHost", "127.0.0.1:4000");
    // The key is present but its value is not text, a different case from a text that fails to
    // parse.
    info.setNonText("TMDBAPIHost");
    info.setText("VantrelShareHost", "share.example.test");
    info.setText("TMDBSiteHost", "www.example.test/title");
    info.setText("TMDBImageHost", "images.example.test");
    info.setText("VideoSiteThumbnailHost", "thumbs.example.test");
    info.setText("IMDbSiteHost", "https://titles.example.test");
    const Bundle bundle(info);

    EXPECT_EQ(DeploymentHosts::resolve(Setting::production, bundle), (ServerHost{"media.example.test", std::nullopt}));
    // The scheme makes the text invalid, so the build's host is used; "dev.example.test" is not
    // extracted from it.
    EXPECT_EQ(DeploymentHosts::resolve(Setting::development, bundle),
              (ServerHost{BuildInfo::developmentServerHost(), std::nullopt}));
    // The address is valid and only its port is not allowed, yet the whole setting is dropped in
    // favour of the build's host.
    EXPECT_EQ(DeploymentHosts::resolve(Setting::localNetwork, bundle),
              (ServerHost{BuildInfo::localNetworkServerHost(), std::nullopt}));
    // The loopback setting may carry a port, so 4000 survives next to the address.
    EXPECT_EQ(DeploymentHosts::resolve(Setting::loopback, bundle), (ServerHost{"127.0.0.1", 4000}));
    EXPECT_EQ(DeploymentHosts::resolve(Setting::movieDatabaseAPI, bundle),
              (ServerHost{BuildInfo::movieDatabaseAPIHost(), std::nullopt}));
    EXPECT_EQ(DeploymentHosts::resolve(Setting::shareWeb, bundle), (ServerHost{"share.example.test", std::nullopt}));
    EXPECT_EQ(DeploymentHosts::resolve(Setting::movieDatabaseSite, bundle),
              (ServerHost{BuildInfo::movieDatabaseSiteHost(), std::nullopt}));
    EXPECT_EQ(DeploymentHosts::resolve(Setting::movieDatabaseImage, bundle),
              (ServerHost{"images.example.test", std::nullopt}));
    EXPECT_EQ(DeploymentHosts::resolve(Setting::videoSiteThumbnail, bundle),
              (ServerHost{"thumbs.example.test", std::nullopt}));
    EXPECT_EQ(DeploymentHosts::resolve(Setting::titleDatabaseSite, bundle),
              (ServerHost{BuildInfo::titleDatabaseSiteHost(), std::nullopt}));

    using Fault = DeploymentHosts::Fault;
    // Owns its strings, because the callback receives each key only as a string_view.
    std::vector<std::pair<std::string, Fault>> refused;
    DeploymentHosts::removeInvalid(info, [&](std::string_view key, Fault fault) { refused.emplace_back(key, fault); });
    EXPECT_EQ(refused, (std::vector<std::pair<std::string, Fault>>{{"VantrelDevelopmentHost", Fault::notPlainHost},
                                                                   {"VantrelLocalNetworkHost", Fault::portNotTaken},
                                                                   {"TMDBAPIHost", Fault::notText},
                                                                   {"TMDBSiteHost", Fault::notPlainHost},
                                                                   {"IMDbSiteHost", Fault::notPlainHost}}));
    // Valid entries are left as they were, including the port in the loopback one.
    EXPECT_EQ(info.text("VantrelProductionHost"), "media.example.test");
    EXPECT_EQ(info.text("VantrelLoopbackHost"), "127.0.0.1:4000");
    // A refused key is gone altogether, not left behind with an empty value.
    EXPECT_FALSE(info.contains("VantrelDevelopmentHost"));
    EXPECT_FALSE(info.contains("TMDBAPIHost"));
}
