/*
 * Checks that elapsed time is counted in seconds from a given origin and held at zero before it,
 * while the plain duration conversion keeps its sign.
 */
#include "client/telemetry/TelemetryContinuousClock.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using namespace std::chrono_literals;

namespace {

TEST(TelemetryContinuousClock, ElapsedSecondsAreNeverNegative)
{
    const TelemetryContinuousClock::Instant origin(1000s);
    const TelemetryContinuousClock clock(origin);
    EXPECT_EQ(clock.elapsedSeconds(origin), 0.0);
    // 1.5 and the other fractions here are exact in binary, so they are compared without a
    // tolerance.
    EXPECT_EQ(clock.elapsedSeconds(origin + 1500ms), 1.5);
    EXPECT_EQ(clock.elapsedSeconds(origin - 1ns), 0.0);
    EXPECT_EQ(clock.elapsedSeconds(origin - 2s), 0.0);
}

TEST(TelemetryContinuousClock, SecondsKeepTheSign)
{
    EXPECT_EQ(TelemetryContinuousClock::seconds(-2s), -2.0);
    EXPECT_EQ(TelemetryContinuousClock::seconds(3s + 250ms), 3.25);
    EXPECT_EQ(TelemetryContinuousClock::seconds(-1s - 500ms), -1.5);
}

TEST(TelemetryContinuousClock, NowReadsTheContinuousClock)
{
    const auto present = Architecture::ContinuousClock::now();
    // The origin lies an hour ahead, so the negative difference becomes exactly zero.
    EXPECT_EQ(TelemetryContinuousClock(present + 1h).now(), 0.0);

    // An hour ago by the clock the runtime sleeps on: at least an hour, and not much more.
    const double elapsed = TelemetryContinuousClock(present - 1h).now();
    EXPECT_GE(elapsed, 3600.0);
    EXPECT_LT(elapsed, 3600.0 + 60.0);
}

} // namespace
