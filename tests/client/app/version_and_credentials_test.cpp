/*
 * Checks which movie database credential is chosen from the environment and the bundle, what
 * requests carry for it, and how version texts are built from bundle keys. Both subjects read
 * their input through small in-memory bundles, so each row states all that the code can find.
 * Blank values and values that are not text count as absent throughout, which lets a lookup move
 * on to the next source. The final test also compares the application's own bundle with the keys
 * of the build.
 */
#include "client/config/AppVersion.h"
#include "client/config/BuildInfo.h"
#include "client/config/TMDBConfiguration.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using VantrelNetwork::HTTPHeaders;

namespace {

using Variables = std::map<std::string, std::string, std::less<>>;

// The second list names keys that exist but hold something other than text, a state that a map of
// strings can't express.
Bundle bundleWith(const Variables& texts, std::initializer_list<const char*> nonTexts = {})
{
    InfoDictionary info;
    for (const auto& [key, value] : texts) {
        info.setText(key, value);
    }
    for (const char* key : nonTexts) {
        info.setNonText(key);
    }
    return Bundle(std::move(info));
}

using Auth = TMDBConfiguration::Authentication;

} // namespace

// Bearer tokens come before keys, whatever their source: a token in the bundle beats a key in the
// environment. Among keys, the environment comes before the bundle, and the deployment's default
// is the last resort. Values are trimmed before use, so "  tok-1 \n" becomes tok-1.
TEST(TMDBConfigurationTest, ResolvesTheFirstCredentialInOrder)
{
    struct Case {
        const char* name;
        Variables environment;
        Variables bundle;
        std::optional<Auth> expected;
    };
    // Rows with two candidates fix the order between names. TMDB_ACCESS_TOKEN wins over
    // TMDB_API_READ_ACCESS_TOKEN, and TMDB_API_KEY over its V3 form; swapping two lookups would
    // change the credential in use without any error.
    const Case cases[] = {
        {"nothing anywhere", {}, {}, std::nullopt},
        {"blank values only", {{"TMDB_BEARER_TOKEN", " \n"}, {"TMDB_API_KEY", "\t"}}, {{"TMDBAPIKey", "  "}}, std::nullopt},
        {"environment bearer, trimmed", {{"TMDB_BEARER_TOKEN", "  tok-1 \n"}}, {}, Auth::bearerToken("tok-1")},
        {"bearer order in the environment",
         {{"TMDB_ACCESS_TOKEN", "tok-2"}, {"TMDB_API_READ_ACCESS_TOKEN", "tok-3"}}, {}, Auth::bearerToken("tok-2")},
        {"blank environment bearer falls to the bundle",
         {{"TMDB_BEARER_TOKEN", "   "}}, {{"TMDBBearerToken", "bundle-tok"}, {"TMDBAccessToken", "other"}},
         Auth::bearerToken("bundle-tok")},
        {"bundle access token", {}, {{"TMDBAccessToken", "access"}}, Auth::bearerToken("access")},
        {"a bundle bearer beats an environment key",
         {{"TMDB_API_KEY", "env-key"}}, {{"TMDBBearerToken", "bundle-tok"}}, Auth::bearerToken("bundle-tok")},
        {"environment key before bundle key",
         {{"TMDB_V3_API_KEY", "env-v3"}}, {{"TMDBAPIKey", "bundle-key"}}, Auth::apiKey("env-v3")},
        {"key order in the environment", {{"TMDB_API_KEY", "k1"}, {"TMDB_V3_API_KEY", "k2"}}, {}, Auth::apiKey("k1")},
        {"bundle key order", {}, {{"TMDBV3APIKey", "v3"}, {"TMDBAPIKey", " key "}}, Auth::apiKey("key")},
        {"the deployment's default key comes last",
         {}, {{"TMDBDefaultAPIKey", "0123456789abcdef0123456789abcdef"}}, Auth::apiKey("0123456789abcdef0123456789abcdef")},
        {"any other key beats the default",
         {}, {{"TMDBV3APIKey", "v3"}, {"TMDBDefaultAPIKey", "default"}}, Auth::apiKey("v3")},
    };
    for (const Case& c : cases) {
        const auto resolved = TMDBConfiguration::resolve(environmentLookup(c.environment), bundleWith(c.bundle));
        // Stops the test on a mismatch, because the comparison inside the if dereferences the
        // expected value.
        ASSERT_EQ(resolved.has_value(), c.expected.has_value()) << c.name;
        if (resolved) {
            EXPECT_TRUE(resolved->authentication() == *c.expected) << c.name;
            EXPECT_EQ(resolved->baseURL(), TMDBConfiguration::apiBaseURL()) << c.name;
        }
    }

    // Values that are not text count as absent.
    const auto resolved = TMDBConfiguration::resolve(environmentLookup({}), bundleWith({{"TMDBAPIKey", "text-key"}},
                                                                                      {"TMDBBearerToken", "TMDBAccessToken"}));
    // Both bearer names are present here but not as text, so the search has to pass over them to
    // reach the key.
    ASSERT_TRUE(resolved.has_value());
    EXPECT_TRUE(resolved->authentication() == Auth::apiKey("text-key"));
}

TEST(TMDBConfigurationTest, HeadersAndKeyOfEachCredential)
{
    const auto base = TMDBConfiguration::apiBaseURL();
    EXPECT_EQ(base.absoluteString(), "https://" + BuildInfo::movieDatabaseAPIHost() + "/3");

    const TMDBConfiguration bearer(base, Auth::bearerToken("tok"));
    EXPECT_EQ(bearer.defaultHeaders(), (HTTPHeaders{{"Accept", "application/json"},
                                                    {"Content-Type", "application/json; charset=utf-8"},
                                                    {"Authorization", "Bearer tok"}}));
    // A bearer token travels in the Authorization header and is not offered as a key. For a key it
    // is the reverse: the headers stay at the JSON defaults, and the caller has to fetch the key
    // from apiKey.
    EXPECT_EQ(bearer.apiKey(), std::nullopt);

    const TMDBConfiguration key(base, Auth::apiKey("k"));
    EXPECT_EQ(key.defaultHeaders(), HTTPHeaders::defaultJSON());
    EXPECT_EQ(key.apiKey(), "k");

    // The same text as a token and as a key must not compare equal; the kind of credential is part
    // of its identity.
    EXPECT_FALSE(bearer == TMDBConfiguration(base, Auth::apiKey("tok")));
    EXPECT_TRUE(key == TMDBConfiguration(base, Auth::apiKey("k")));
    // Only the ends are trimmed; the space inside "a b" stays.
    EXPECT_EQ(TMDBConfiguration::firstNonEmpty({std::nullopt, "  ", " a b "}), "a b");
    EXPECT_EQ(TMDBConfiguration::firstNonEmpty({std::nullopt, "\n"}), std::nullopt);
}

TEST(AppVersionTest, TelemetryValueOfEveryCombination)
{
    struct Case {
        Variables info;
        std::optional<std::string> expected;
    };
    // Seventeen characters, longer than the twelve that are shown, so the rows prove that the
    // revision is shortened.
    const char* revision = "0123456789abcdef0";
    // The version leads when there is one, with the build and revision in brackets; otherwise the
    // build leads, and the revision stands alone only as a last choice. A revision needs at least
    // twelve characters, so one of eleven is dropped. All of it is checked, not just the part
    // shown: a final g rejects forty characters. Letter case is kept. The limit counts characters,
    // not bytes: 63 digits and one é make 64 characters but 65 bytes in UTF-8.
    const Case cases[] = {
        {{{"CFBundleShortVersionString", "2.1"}, {"CFBundleVersion", "57"}, {"VantrelSourceRevision", revision}},
         "2.1 (57; 0123456789ab)"},
        {{{"CFBundleShortVersionString", "2.1"}, {"CFBundleVersion", "57"}}, "2.1 (57)"},
        {{{"CFBundleShortVersionString", "2.1"}, {"VantrelSourceRevision", revision}}, "2.1 (0123456789ab)"},
        {{{"CFBundleShortVersionString", " 2.1\n"}}, "2.1"},
        {{{"CFBundleVersion", "57"}, {"VantrelSourceRevision", revision}}, "build 57 (0123456789ab)"},
        {{{"CFBundleVersion", "57"}}, "build 57"},
        {{{"VantrelSourceRevision", "ABCDEF0123456789"}}, "revision ABCDEF012345"},
        {{}, std::nullopt},
        {{{"CFBundleShortVersionString", "  "}, {"CFBundleVersion", ""}}, std::nullopt},
        // A revision too short, or with a character that is not hexadecimal, is left out.
        {{{"CFBundleShortVersionString", "2.1"}, {"VantrelSourceRevision", "0123456789a"}}, "2.1"},
        {{{"CFBundleVersion", "57"}, {"VantrelSourceRevision", "0123456789abcdef0123456789abcdef0123456g"}}, "build 57"},
        {{{"CFBundleShortVersionString", std::string(70, '9')}}, std::string(64, '9')},
        // Cut at 64 characters, never inside one.
        {{{"CFBundleShortVersionString", std::string(63, '1') + "\u00e9\u00e9"}}, std::string(63, '1') + "\u00e9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppVersion::telemetryValue(bundleWith(c.info)), c.expected);
    }
    EXPECT_EQ(AppVersion::telemetryValue(bundleWith({}, {"CFBundleShortVersionString", "CFBundleVersion"})), std::nullopt);
}

TEST(AppVersionTest, CurrentAndDisplayTexts)
{
    EXPECT_EQ(AppVersion::current(bundleWith({{"CFBundleShortVersionString", "2.1"}})), "2.1");
    // A build number alone doesn't count as a version here, unlike in the telemetry value; a dash
    // is shown instead.
    EXPECT_EQ(AppVersion::current(bundleWith({{"CFBundleVersion", "57"}})), "\u2014");
    EXPECT_EQ(AppVersion::current(Bundle()), "\u2014");
    EXPECT_EQ(AppVersion::localizedDisplayText("2.1"), "Version 2.1");
    // The version replaces the %@ placeholder in the given format, and the text around it stays as
    // it is.
    EXPECT_EQ(AppVersion::displayText("2.1", "v%@ beta"), "v2.1 beta");

    // The application's own bundle carries the build's version keys.
    EXPECT_EQ(AppVersion::resolve(Bundle::main()), AppVersion::resolve(BuildInfo::versionKeys()));
    // An empty bundle gives no telemetry value, so this fails if the build's version keys don't
    // reach the call without arguments.
    EXPECT_TRUE(AppVersion::telemetryValue().has_value());
}
