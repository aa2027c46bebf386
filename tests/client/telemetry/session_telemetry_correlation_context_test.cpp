/*
 * Builds correlation contexts from a fixed user, generation and app session, and checks that a
 * negative offset is held at 0 while other values pass through unchanged.
 */
#include "client/telemetry/SessionTelemetryCorrelationContext.h"

#include <gtest/gtest.h>

using namespace Vantrel;

namespace {

TEST(SessionTelemetryCorrelationContext, NegativeOffsetIsRaisedToZero)
{
    // Different bytes in the two ids make a mix-up of user and app session visible.
    boost::uuids::uuid user{};
    user.data[0] = 1;
    boost::uuids::uuid appSession{};
    appSession.data[0] = 2;
    for (const auto& [given, held] : {std::pair{-5, 0}, {0, 0}, {1, 1}, {86400000, 86400000}}) {
        const SessionTelemetryCorrelationContext context(user, "generation-7", appSession, given);
        EXPECT_EQ(context.monotonicOffsetMilliseconds(), held) << given;
        EXPECT_EQ(context.userID(), user);
        EXPECT_EQ(context.authSessionGeneration(), "generation-7");
        EXPECT_EQ(context.appSessionID(), appSession);
    }
    // Equality compares the held offset, so -5 and 0 match.
    EXPECT_EQ(SessionTelemetryCorrelationContext(user, "g", appSession, -5),
              SessionTelemetryCorrelationContext(user, "g", appSession, 0));
}

} // namespace
