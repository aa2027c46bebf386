/*
 * Checks the adaptive polling interval, the table of root destinations, and the recognition of
 * loopback hosts. The polling tests drive a schedule through `recordResult` and then ask for
 * `nextInterval` with a chosen jitter unit, which makes a normally varying result exact. The other
 * tests compare fixed tables with the conversions, including inputs that must be refused.
 */
#include "client/app/AppRootDestination.h"
#include "client/config/AdaptivePollingSchedule.h"

#include "architecture/navigation/Route.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Vantrel;
using namespace std::chrono_literals;

namespace {

// Starts from the standard schedule and records `count` polls without a change, each of which
// raises the count until it saturates.
AdaptivePollingSchedule afterUnchangedPolls(int count)
{
    AdaptivePollingSchedule schedule = AdaptivePollingSchedule::standard();
    for (int i = 0; i < count; ++i) {
        schedule.recordResult(false);
    }
    return schedule;
}

} // namespace

TEST(AdaptivePollingScheduleTest, IntervalsGrowWhileResultsStayTheSameAndNeverPassTheMaximum)
{
    struct Case {
        int unchangedPolls;
        double jitterUnit;
        Architecture::Duration expected;
    };
    // The base doubles from 5 s with each unchanged poll and stops at 60 s: 5, 10, 20, 40, 60.
    // Units from 0 to 1 scale it from 85 to 115 percent, so one poll gives 8.5 s, 10 s or 11.5 s.
    // At zero unchanged polls no jitter applies. Units outside the range are clamped, and NaN
    // counts as 0.
    const std::vector<Case> cases = {
        {0, 0.0, 5s},
        {0, 1.0, 5s},
        {0, 0.37, 5s},
        {1, 0.0, 8500ms},
        {1, 0.5, 10s},
        {1, 1.0, 11500ms},
        {2, 0.5, 20s},
        {3, 0.5, 40s},
        {4, 0.5, 60s},
        {5, 1.0, 60s}, // 69 s before the second cap
        {5, 0.0, 51s},
        {1, -3.0, 8500ms},
        {1, 7.0, 11500ms},
        {1, std::numeric_limits<double>::quiet_NaN(), 8500ms},
        {12, 0.5, 60s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(afterUnchangedPolls(c.unchangedPolls).nextInterval(c.jitterUnit), c.expected)
            << c.unchangedPolls << " unchanged, unit " << c.jitterUnit;
    }
}

TEST(AdaptivePollingScheduleTest, TheCountSaturatesAtTwelveAndAChangeOrResetStartsOver)
{
    // Thirteen is one past the limit, so the thirteenth result must leave the count at 12.
    AdaptivePollingSchedule schedule = afterUnchangedPolls(13);
    EXPECT_EQ(schedule.unchangedPollCount(), 12);
    schedule.recordResult(true);
    EXPECT_EQ(schedule.unchangedPollCount(), 0);
    EXPECT_EQ(schedule.nextInterval(1.0), 5s);

    schedule = afterUnchangedPolls(3);
    schedule.reset();
    EXPECT_EQ(schedule.nextInterval(0.9), 5s);

    // A cap below the fast interval, even a negative one, still bounds every jittered interval.
    AdaptivePollingSchedule negative(5s, -1s, 2.0, 0.15);
    // One unchanged poll would double 5 s to 10 s, but the cap of -1 s counts as zero, so the
    // result is 0 s and not a negative wait.
    negative.recordResult(false);
    EXPECT_EQ(negative.nextInterval(1.0), 0s);
}

TEST(AppRootDestinationTest, SixDestinationsInSidebarOrderWithTheirTextsAndTelemetry)
{
    static_assert(Architecture::Route<AppRootDestination>);
    struct Row {
        const char* raw;
        const char* title;
        const char* icon;
        SessionTelemetryScreen screen;
        SessionTelemetrySemanticTarget target;
    };
    const std::vector<Row> expected = {
        {"home", "Home", "house.fill", SessionTelemetryScreen::home, SessionTelemetrySemanticTarget::home},
        {"movies", "Movies", "film.fill", SessionTelemetryScreen::movies, SessionTelemetrySemanticTarget::movies},
        {"shows", "Shows", "tv.fill", SessionTelemetryScreen::shows, SessionTelemetrySemanticTarget::shows},
        {"liveTV", "Live TV", "dot.radiowaves.left.and.right", SessionTelemetryScreen::liveTV,
         SessionTelemetrySemanticTarget::liveTV},
        {"myVantrel", "MyVantrel", "person.crop.circle.fill", SessionTelemetryScreen::myVantrel,
         SessionTelemetrySemanticTarget::myVantrel},
        {"search", "Search", "magnifyingglass", SessionTelemetryScreen::search,
         SessionTelemetrySemanticTarget::search},
    };
    // The loop indexes both tables, so differing sizes have to stop the test here.
    ASSERT_EQ(allAppRootDestinations.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const AppRootDestination destination = allAppRootDestinations[i];
        EXPECT_EQ(rawValue(destination), expected[i].raw);
        // Raw values must survive the round trip: the text of a destination leads back to the same
        // destination.
        EXPECT_EQ(appRootDestination(expected[i].raw), destination);
        EXPECT_EQ(title(destination), expected[i].title);
        EXPECT_EQ(iconName(destination), expected[i].icon);
        EXPECT_EQ(sessionTelemetryScreen(destination), expected[i].screen);
        EXPECT_EQ(sessionTelemetryTarget(destination), SessionTelemetryTarget::semantic(expected[i].target));
    }
    // Parsing is exact: another case, an underscore or a leading space is refused rather than
    // corrected.
    for (const char* refused : {"livetv", "live_tv", "LiveTV", "Home", " home", "", "settings"}) {
        EXPECT_EQ(appRootDestination(refused), std::nullopt) << refused;
    }
}

TEST(AppConstantsTest, LoopbackHostsAreTheThreeNamesOfThisMachine)
{
    using namespace AppConstants::StreamPlayer::SecurePlayback;
    for (const char* host : {"localhost", "127.0.0.1", "::1"}) {
        EXPECT_TRUE(isLoopbackHost(host)) << host;
    }
    // Hosts are compared as written, so upper case, brackets, a trailing dot and another address
    // of the 127 range do not match.
    for (const char* host : {"LOCALHOST", "127.0.0.2", "[::1]", "localhost.", "example.com", ""}) {
        EXPECT_FALSE(isLoopbackHost(host)) << host;
    }
}
