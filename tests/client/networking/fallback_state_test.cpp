/*
 * Takes a FallbackState through activation, routing and probing, with times passed in as arguments
 * so that no test has to wait. While a fallback is active for a key, route() answers with the
 * fallback, with the primary, or with a probe of the primary. A probe carries a token, which has
 * to come back through completePrimaryProbe() or abandonPrimaryProbe() before the next probe can
 * go out. The last test checks how an APIConfiguration picks its base URL from such a state.
 */
#include "client/config/FallbackState.h"

#include "client/config/APIConfiguration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace Vantrel {
namespace FallbackStateTests {

using namespace std::chrono_literals;
using Reason = FallbackState::ActivationReason;
using Seconds = FallbackState::Seconds;
using VantrelNetwork::URL;

const Architecture::Date start = Architecture::Date{} + std::chrono::hours(24 * 365 * 50);
const URL fallbackURL("https://backup.example.net");
// The cap is no power-of-two multiple of the cooldown, so the doubling is cut short: 30, 60, 120,
// 240, then 300 instead of 480.
constexpr Seconds cooldown{30}, cap{300}, maximumAge{600};

TEST(FallbackState, FailedProbesPushTheNextOneOutDoublingUpToTheCap)
{
    FallbackState state;
    state.activateFallback("api", fallbackURL, Reason::retryLimitReached, start, cooldown);
    state.activateFallback("api", URL("https://other.example"), Reason::timeout, start + 5s, cooldown);
    EXPECT_EQ(state.fallbackURL("api"), fallbackURL) << "the first activation wins";

    // Each failure is reported at the moment of its probe, so the next delay counts from there:
    // probes fall at 30, 90, 210, 450, 750 and 1050 s. At 749 s the fallback is already older than
    // maximumAge and still gets no early probe.
    auto now = start;
    for (const auto delay : {30s, 60s, 120s, 240s, 300s, 300s}) {
        EXPECT_TRUE(state.route("api", true, now + delay - 1s, maximumAge).isFallback()) << delay.count();
        now += delay;
        const auto probe = state.route("api", true, now, maximumAge);
        ASSERT_TRUE(probe.isProbePrimary()) << delay.count();
        EXPECT_TRUE(state.route("api", true, now, maximumAge).isFallback()) << "one probe at a time";
        EXPECT_TRUE(state.route("api", false, now, maximumAge).isPrimary()) << "a request that may not be replayed";
        state.completePrimaryProbe("api", probe.token(), false, now, cooldown, cap);
    }
}

TEST(FallbackState, OnlyTheProbesOwnTokenEndsOrReturnsIt)
{
    FallbackState state;
    state.activateFallback("api", fallbackURL, Reason::dnsFailure, start, cooldown);
    const auto probe = state.route("api", true, start + 30s, maximumAge);
    ASSERT_TRUE(probe.isProbePrimary());

    // Neither call may act on a token that is not the probe's own: the completion returns no
    // duration, and the abandon leaves the probe out.
    const FallbackState::UUID stale{};
    EXPECT_FALSE(state.completePrimaryProbe("api", stale, true, start + 31s, cooldown, cap));
    state.abandonPrimaryProbe("api", stale);
    EXPECT_TRUE(state.route("api", true, start + 31s, maximumAge).isFallback()) << "the probe is still out";

    // A cancelled probe gives its turn back without counting: the next request probes at once.
    state.abandonPrimaryProbe("api", probe.token());
    const auto again = state.route("api", true, start + 31s, maximumAge);
    ASSERT_TRUE(again.isProbePrimary());
    const auto lasted = state.completePrimaryProbe("api", again.token(), true, start + 32s, cooldown, cap);
    // The duration runs from the activation at start, not from the probe sent at 31 s.
    EXPECT_EQ(lasted, Seconds(32));
    EXPECT_FALSE(state.fallbackURL("api"));
    EXPECT_TRUE(state.route("api", true, start + 33s, maximumAge).isPrimary());
}

TEST(FallbackState, ACooldownLongerThanTheMaximumAgeProbesFirstAtThatAge)
{
    FallbackState state;
    state.activateFallback("api", fallbackURL, Reason::timeout, start, 900s);
    // The cooldown alone would put the first probe at 900 s; the maximum age brings it forward to
    // exactly 600 s.
    EXPECT_TRUE(state.route("api", true, start + 599s, maximumAge).isFallback());
    const auto probe = state.route("api", true, start + 600s, maximumAge);
    ASSERT_TRUE(probe.isProbePrimary());
    // After the first probe only the back-off counts: 900 s doubled, capped at 1000 s.
    state.completePrimaryProbe("api", probe.token(), false, start + 600s, 900s, 1000s);
    // The wait of 1000 s starts at the failed probe, so it ends at 600 + 1000 = 1600 s.
    EXPECT_TRUE(state.route("api", true, start + 1599s, maximumAge).isFallback());
    EXPECT_TRUE(state.route("api", true, start + 1600s, maximumAge).isProbePrimary());
}

TEST(FallbackState, ReasonsRoundTripThroughTheirRawValues)
{
    for (const auto reason : {Reason::dnsFailure, Reason::retryLimitReached, Reason::timeout, Reason::unspecified}) {
        EXPECT_EQ(FallbackState::activationReason(FallbackState::rawValue(reason)), reason);
    }
    EXPECT_EQ(FallbackState::rawValue(Reason::dnsFailure), "dns_failure");
    EXPECT_EQ(FallbackState::rawValue(Reason::retryLimitReached), "retry_limit_reached");
    // The lookup is case-sensitive and gives an empty result for text it does not know.
    EXPECT_FALSE(FallbackState::activationReason("DNS_FAILURE"));
}

TEST(APIConfigurationResolvedBaseURL, FollowsTheActivationOfTheBaseURLsHostOnlyWhenAFallbackIsConfigured)
{
    FallbackState state;
    state.activateFallback("api.example.com", fallbackURL, Reason::dnsFailure, start, cooldown);
    // This key only begins with the host used in the third case, so a lookup by prefix would
    // wrongly send that case to the fallback.
    state.activateFallback("other.example.com-startup-status", fallbackURL, Reason::timeout, start, cooldown);
    const URL primary("https://api.example.com/v2");
    const struct {
        APIConfiguration configuration;
        URL expected;
    } cases[] = {
        {APIConfiguration(primary, fallbackURL), fallbackURL},
        {APIConfiguration(primary), primary},
        {APIConfiguration(URL("https://other.example.com"), fallbackURL), URL("https://other.example.com")},
        {APIConfiguration(URL("file:///srv/api"), fallbackURL), URL("file:///srv/api")},
    };
    // Only the first case has both an activation for its exact host and a fallback URL. The second
    // lacks the fallback, the third the activation, and the file URL has no host to look up.
    for (const auto& c : cases) {
        EXPECT_EQ(c.configuration.resolvedBaseURL(state), c.expected) << c.configuration.baseURL().absoluteString();
    }
}

} // namespace FallbackStateTests
} // namespace Vantrel
