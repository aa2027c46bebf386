/*
 * Checks how live TV requests are put together, without sending any. One test compares the
 * optional query map built from a channel query with the expected map; the other checks how a
 * category key becomes a path segment, or is refused when the URL request is built.
 */
#include "client/data/remote/LiveTVRequests.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vantrel {
namespace {

TEST(LiveTVRequestsTest, TheChannelQueryWritesOnlyWhatIsSet)
{
    using Map = VantrelNetwork::QueryParameters;
    using Parameters = std::optional<Map>;
    // Starts from a default query each time, so a case shows only the effect of the fields it
    // sets.
    const auto query = [](const std::function<void(LiveTVChannelQuery&)>& set) {
        LiveTVChannelQuery value;
        set(value);
        return LiveTVRequests::channelQueryParameters(value);
    };
    struct Case {
        const char* name;
        Parameters parameters;
        Parameters expected;
    };
    const Case cases[] = {
        {"nothing set", query([](auto&) {}), std::nullopt},
        {"blank search", query([](auto& q) { q.search = "  \n "; }), std::nullopt},
        {"padded search", query([](auto& q) { q.search = " news\n"; }), Map{{"search", "news"}}},
        {"padded code keeps its case", query([](auto& q) { q.countryCode = " us "; }), Map{{"countryCode", "us"}}},
        {"false flag", query([](auto& q) { q.favoritesOnly = false; }), Map{{"favoritesOnly", "false"}}},
        {"state", query([](auto& q) { q.availabilityState = LiveTVAvailabilityState::startingSoon; }),
         Map{{"availabilityState", "starting_soon"}}},
        {"odd paging", query([](auto& q) {
             // Out-of-range paging is passed through as given, neither clamped nor dropped.
             q.page = 0;
             q.per = -5;
         }),
         Map{{"page", "0"}, {"per", "-5"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.parameters, c.expected) << c.name;
    }
}

TEST(LiveTVRequestsTest, CategoryKeysThatNameNoSegmentOfTheirOwnAreRefusedBeforeSending)
{
    const auto countryID = *AccountCoding::parseUUID("0000000c-0000-0000-0000-00000000000a");
    const VantrelNetwork::URL base("http://127.0.0.1:1");
    // An empty key leaves no segment, and dot segments are resolved away in URLs, so these keys
    // would address another path.
    for (const char* key : {"", ".", ".."}) {
        const LiveTVRequests::GetCountryCategoryChannelsRequest request(countryID, key, 1, 50, std::nullopt);
        try {
            (void)request.asURLRequest(base);
            ADD_FAILURE() << "built a request for \"" << key << "\"";
        } catch (const VantrelNetwork::NetworkError& error) {
            EXPECT_TRUE(error.isInvalidURL()) << key;
        }
    }
    // Dots are fine beside other characters. The slash becomes %2F and so stays inside the
    // segment, and the lowercase country id is written in uppercase.
    EXPECT_EQ(LiveTVRequests::GetCountryCategoryChannelsRequest(countryID, "a/b ..", std::nullopt, std::nullopt, std::nullopt).path(),
              "/api/live-tv/countries/0000000C-0000-0000-0000-00000000000A/categories/a%2Fb%20../channels");
}

} // namespace
} // namespace Vantrel
