/*
 * Checks how a request URL is reduced to an endpoint for the log and a token for telemetry, with
 * identifiers, credentials and query values taken out. Each table row is put through the direct
 * functions and twice through cachedForms, so a computed answer and a remembered one have to
 * agree. Further tests overfill the cache, compare its telemetry flag with
 * ApplicationTelemetryEndpointPolicy, and pin the lengths at which segments and tokens are cut.
 */
#include "client/networking/ApplicationNetworkMetricRedactor.h"
#include "client/networking/ApplicationRequestTimeoutPolicy.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using VantrelNetwork::URL;
using Redactor = ApplicationNetworkMetricRedactor;

TEST(ApplicationNetworkMetricRedactorTest, LoggableAndTokenForms)
{
    struct Case {
        const char* url;
        // User info and fragment are dropped, and "a=1" becomes "a=redacted" while a bare "b"
        // stays. The segment after "secure" becomes ":credential", even when it is itself
        // "secure"; the one after that is kept.
        const char* endpoint;
        const char* token;
    };
    const Case cases[] = {
        {"https://u:p@h.example:3005/api/movies/12345?a=1&b#f", "https://h.example:3005/api/movies/:id?a=redacted&b",
         "h.example_p3005_api_movies_id"},
        {"https://h.example/stream/Secure/AbC-123/index.m3u8", "https://h.example/stream/Secure/:credential/index.m3u8",
         "h.example_stream_secure_credential_index.m3u8"},
        {"https://h.example/a/secure/secure/b", "https://h.example/a/secure/:credential/b",
         "h.example_a_secure_credential_b"},
        {"https://h.example/m/0F8FAD5B-D9CB-469F-A165-70867728950E/x/0f8fad5b-d9cb-469f-a165-70867728950e",
         "https://h.example/m/:id/x/:id", "h.example_m_id_x_id"},
        // A short digit run stays readable in the log but is an identifier in the token.
        {"https://h.example/show/s01e02/abc123", "https://h.example/show/s01e02/abc123", "h.example_show_s01e02_id"},
        // Numeric in Unicode, not only ASCII digits: Arabic-Indic digits.
        {"https://h.example/n/%D9%A1%D9%A2", "https://h.example/n/:id", "h.example_n_id"},
        {"https://h.example//api///movies/", "https://h.example/api/movies", "h.example_api_movies"},
        {"http://192.168.1.20:8080/x", "http://192.168.1.20:8080/x", "ipv4_p8080_x"},
        {"http://[::1]/x", "http://[::1]/x", "ipv6_x"},
        {"http://999.1.1.1/x", "http://999.1.1.1/x", "999.1.1.1_x"},
        {"http://1..2.3/x", "http://1..2.3/x", "1..2.3_x"},
        {"https://H.Example/%E2%9C%93%E2%9C%93", "https://H.Example/%E2%9C%93%E2%9C%93", "h.example_unknown"},
        {"/", "/", "root"},
        {"?a=1", "?a=redacted", "root"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Redactor::endpoint(URL(c.url)), c.endpoint) << c.url;
        EXPECT_EQ(Redactor::telemetryEndpoint(URL(c.url)), c.token) << c.url;
        for (int pass = 0; pass < 2; ++pass) { // made, then from the cache
            const auto forms = Redactor::cachedForms(URL(c.url));
            EXPECT_EQ(forms.endpoint, c.endpoint) << c.url;
            EXPECT_EQ(forms.telemetryEndpoint, c.token) << c.url;
        }
    }
    // A missing URL has its own results, distinct from the "root" token of an empty path.
    EXPECT_EQ(Redactor::endpoint(std::nullopt), "<nil>");
    EXPECT_EQ(Redactor::telemetryEndpoint(std::nullopt), "unknown");
    EXPECT_EQ(Redactor::cachedForms(std::nullopt).telemetryEndpoint, "unknown");
}

TEST(ApplicationNetworkMetricRedactorTest, CachedFormsStayRightPastTheCacheCapacity)
{
    // Each number makes a new URL, so more than twice the capacity passes through and old entries
    // cannot all be kept. The changing tag, for example "tag1" for item 8, exposes forms handed
    // out for the wrong URL.
    for (std::size_t i = 0; i < Redactor::cachedFormsCapacity * 2 + 3; ++i) {
        const URL url("https://h.example/items/" + std::to_string(i) + "/tag" + std::to_string(i % 7));
        const auto forms = Redactor::cachedForms(url);
        EXPECT_EQ(forms.endpoint, "https://h.example/items/:id/tag" + std::to_string(i % 7));
        EXPECT_EQ(forms.telemetryEndpoint, "h.example_items_id_tag" + std::to_string(i % 7));
    }
}

TEST(ApplicationNetworkMetricRedactorTest, CachedFormsKnowTheTelemetryEndpoints)
{
    // Letter case, a query and a trailing slash make no difference, and neither does a missing
    // host. The last name must match in full, so "telemetryx" does not count.
    const std::pair<const char*, bool> cases[] = {
        {"https://h.example/api/telemetry", true},        {"https://h.example/API/Telemetry/errors", true},
        {"https://h.example/x/client-errors", true},      {"https://h.example/x/session-events", true},
        {"https://h.example/api/telemetryx", false},      {"https://h.example/api/movies/1", false},
        {"https://h.example/api/telemetry?a=1", true},    {"/api/telemetry/", true},
    };
    for (const auto& [text, telemetry] : cases) {
        for (int pass = 0; pass < 2; ++pass) { // made, then from the cache
            EXPECT_EQ(Redactor::cachedForms(URL(text)).telemetryRequest, telemetry) << text;
        }
        EXPECT_EQ(ApplicationTelemetryEndpointPolicy::matches(URL(text)), telemetry) << text;
    }
    EXPECT_FALSE(Redactor::cachedForms(std::nullopt).telemetryRequest);
}

TEST(ApplicationNetworkMetricRedactorTest, LongSegmentsAndLongTokensAreCut)
{
    // 41 characters are one too many and become ":id"; substr(1) below leaves 40, which are kept.
    const std::string longSegment(41, 'a');
    EXPECT_EQ(Redactor::endpoint(URL("https://h.example/x/" + longSegment)), "https://h.example/x/:id");
    EXPECT_EQ(Redactor::endpoint(URL("https://h.example/x/" + longSegment.substr(1))),
              "https://h.example/x/" + longSegment.substr(1));

    // Uncut, this token would have 79 characters; the limit of 76 removes exactly the final "_nu".
    const std::string token =
        Redactor::telemetryEndpoint(URL("https://h.example/alpha/beta/gamma/delta/epsilon/zeta/eta/theta/iota/kappa/lambda/mu/nu"));
    EXPECT_EQ(token.size(), 76u);
    EXPECT_EQ(token, std::string("h.example_alpha_beta_gamma_delta_epsilon_zeta_eta_theta_iota_kappa_lambda_mu_nu").substr(0, 76));

    // Tokens: one "-" per separator run, never at either end, walk stopped at the limit.
    EXPECT_EQ(Redactor::telemetryToken("--Hello,  World!.."), "hello-world");
    // Without a limit argument, a token stops at 32 characters.
    EXPECT_EQ(Redactor::telemetryToken(std::string(40, 'x')), std::string(32, 'x'));
    // The limit counts the characters written, separators included: "a", "-" and "b" use up all
    // three.
    EXPECT_EQ(Redactor::telemetryToken("a_b_c", 3, "none"), "a-b");
    // Nothing but separators leaves an empty token, so the given replacement is returned.
    EXPECT_EQ(Redactor::telemetryToken("___", 12, "none"), "none");
}

} // namespace
} // namespace Vantrel
