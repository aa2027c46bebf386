/*
 * Checks the JSON snapshot of a window's navigation, which holds the current destination and its
 * path next to a version, an owner and a server namespace. Tests either write a state with
 * `encoded` and read it back, or build the text by hand with `snapshot` to offer input the writer
 * would not produce. A snapshot is taken whole or not at all: a single bad route, another owner or
 * namespace, or a text over the limit yields no state.
 */
#include "client/config/APIConfiguration.h"
#include "shell/window/MacWindowRestorationState.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

namespace Vantrel {
namespace {

const boost::uuids::uuid owner = boost::uuids::string_generator()("0000000a-0000-4000-8000-00000000000b");
const boost::uuids::uuid other = boost::uuids::string_generator()("0000000c-0000-4000-8000-00000000000d");
const std::string ns = "localhost-3006";

// Builds the text around `routes`, which is raw JSON with commas between the objects. The version
// goes in without quotes and so arrives as a number.
std::string snapshot(const std::string& routes, const std::string& destination = "movies", const std::string& version = "1")
{
    return R"({"version":)" + version + R"(,"ownerID":"0000000A-0000-4000-8000-00000000000B","namespace":")" + ns
           + R"(","destination":")" + destination + R"(","path":[)" + routes + "]}";
}

// Reads with the matching owner and namespace, so a refusal comes from the text or from missing
// administrator rights.
std::optional<MacWindowRestorationState> read(const std::string& text, bool isAdministrator = false)
{
    return MacWindowRestorationState::decode(text, owner, ns, isAdministrator);
}

// Puts one route into an otherwise valid snapshot. Since a bad route rejects the whole snapshot,
// an empty result means that this route was refused.
std::optional<MacContentRoute> readRoute(const std::string& route)
{
    const std::optional<MacWindowRestorationState> state = read(snapshot(route));
    if (!state) {
        return std::nullopt;
    }
    EXPECT_EQ(state->path.size(), 1u);
    return state->path.front();
}

TEST(MacWindowRestorationStateTest, WritesTheTopRoutesOfTheCurrentDestinationAndReadsThemBack)
{
    MacNavigationState navigation;
    // Opened under the starting destination, so it must not turn up in the path saved for movies.
    navigation.open(MacContentRoute::profile(), false);
    navigation.select(AppRootDestination::movies);
    for (int i = 1; i <= 40; ++i) {
        navigation.open(MacContentRoute::person(i), false);
    }
    const MacWindowRestorationState state(owner, ns, navigation);
    // Of 40 pages the last 32 are kept, so the path starts at 40 - 32 + 1 = 9 and the page on top
    // stays on top.
    ASSERT_EQ(state.path.size(), 32u);
    EXPECT_EQ(state.path.front(), MacContentRoute::person(9));
    EXPECT_EQ(state.path.back(), MacContentRoute::person(40));

    const std::optional<std::string> text = state.encoded();
    ASSERT_TRUE(text);
    // Ids are written in upper case, although `owner` was parsed from lower case.
    EXPECT_NE(text->find(R"("ownerID":"0000000A-0000-4000-8000-00000000000B")"), std::string::npos);
    EXPECT_NE(text->find(R"("destination":"movies")"), std::string::npos);
    // Numeric ids are written as JSON strings, which is also the only form the reader takes.
    EXPECT_NE(text->find(R"({"kind":"person","value":"40"})"), std::string::npos);
    EXPECT_EQ(read(*text), state);
    EXPECT_EQ(read(*text)->rootDestination(), AppRootDestination::movies);
}

TEST(MacWindowRestorationStateTest, EveryRouteKindRoundTrips)
{
    const boost::uuids::uuid title = boost::uuids::string_generator()("6f9619ff-8b86-d011-b42d-00c04fc964ff");
    MacNavigationState navigation;
    // The path is set with administrator rights, as it ends in the admin route. The largest 64-bit
    // id and the quotes inside a genre check that values survive the trip through JSON text.
    navigation.replacePath(
        {MacContentRoute::movie(title), MacContentRoute::show(title), MacContentRoute::person(1),
         MacContentRoute::tmdbMovie(603), MacContentRoute::tmdbShow(INT64_MAX), MacContentRoute::movieGenre("Science \"Fiction\""),
         MacContentRoute::movieCollection(MovieGenreLibraryList::byRuntime), MacContentRoute::showGenre("Drama"),
         MacContentRoute::showCollection(ShowGenreLibraryList::mostBingeWatched), MacContentRoute::downloads(),
         MacContentRoute::profile(), MacContentRoute::preferences(), MacContentRoute::requests(), MacContentRoute::admin()},
        true);
    const MacWindowRestorationState state(owner, ns, navigation);
    const std::optional<std::string> text = state.encoded();
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(R"({"kind":"movie","value":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})"), std::string::npos);
    // Collections are written under a fixed name of their own, not under the enumerator's name, so
    // renaming an enumerator must not change this text.
    EXPECT_NE(text->find(R"({"kind":"movieCollection","value":"longest-movies"})"), std::string::npos);
    // A route without a value leaves the key out instead of writing null.
    EXPECT_NE(text->find(R"({"kind":"admin"})"), std::string::npos);
    EXPECT_EQ(read(*text, true), state);
    EXPECT_FALSE(read(*text, false)) << "an administrator route rejects the whole snapshot";
}

TEST(MacWindowRestorationStateTest, RouteValuesAreCheckedOnReading)
{
    const std::string genre128(128, 'g');
    // 128 user-perceived characters of two code points each.
    std::string combining;
    // Each round adds the letter e and a combining accent, three bytes in UTF-8. The result has
    // 384 bytes and 256 code points but 128 visible characters, and it is accepted because the
    // limit counts those.
    for (int i = 0; i < 128; ++i) {
        combining += "e\xCC\x81";
    }
    // A number may have a plus sign and leading zeros, so "+7" and "0007" both give 7, but it must
    // be above zero, fit into 64 bits and have nothing around it. An id needs its hyphens. A genre
    // has 1 to 128 characters, so 129 are refused. Collection names belong to their kind:
    // "top-shows" is no movie collection. Kinds are case-sensitive. Downloads ignores a value that
    // is a string, yet a number there still fails, so the type is checked even where the value is
    // not used.
    const std::vector<std::pair<std::string, std::optional<MacContentRoute>>> cases = {
        {R"({"kind":"person","value":"+7"})", MacContentRoute::person(7)},
        {R"({"kind":"tmdbMovie","value":"0007"})", MacContentRoute::tmdbMovie(7)},
        {R"({"kind":"tmdbShow","value":"9223372036854775807"})", MacContentRoute::tmdbShow(INT64_MAX)},
        {R"({"kind":"person","value":"9223372036854775808"})", std::nullopt},
        {R"({"kind":"person","value":"0"})", std::nullopt},
        {R"({"kind":"person","value":"-3"})", std::nullopt},
        {R"({"kind":"person","value":"7 "})", std::nullopt},
        {R"({"kind":"person","value":"a7"})", std::nullopt},
        {R"({"kind":"person","value":"+"})", std::nullopt},
        {R"({"kind":"person","value":"+-7"})", std::nullopt},
        {R"({"kind":"person"})", std::nullopt},
        {R"({"kind":"person","value":null})", std::nullopt},
        {R"({"kind":"person","value":7})", std::nullopt},
        {R"({"kind":"movie","value":"6f9619ff-8b86-d011-b42d-00c04fc964ff"})",
         MacContentRoute::movie(boost::uuids::string_generator()("6f9619ff-8b86-d011-b42d-00c04fc964ff"))},
        {R"({"kind":"show","value":"6f9619ff8b86d011b42d00c04fc964ff"})", std::nullopt},
        {R"({"kind":"movieGenre","value":""})", std::nullopt},
        {R"({"kind":"movieGenre","value":")" + genre128 + R"("})", MacContentRoute::movieGenre(genre128)},
        {R"({"kind":"movieGenre","value":")" + genre128 + R"(g"})", std::nullopt},
        {R"({"kind":"showGenre","value":")" + combining + R"("})", MacContentRoute::showGenre(combining)},
        {R"({"kind":"movieCollection","value":"top-movies"})", MacContentRoute::movieCollection(MovieGenreLibraryList::top)},
        {R"({"kind":"movieCollection","value":"top-shows"})", std::nullopt},
        {R"({"kind":"showCollection","value":"most-binge-watched-shows"})",
         MacContentRoute::showCollection(ShowGenreLibraryList::mostBingeWatched)},
        {R"({"kind":"downloads","value":"anything"})", MacContentRoute::downloads()},
        {R"({"kind":"downloads","value":1})", std::nullopt},
        {R"({"kind":"Downloads"})", std::nullopt},
        {R"({"kind":"trailer"})", std::nullopt},
        {R"({"value":"x"})", std::nullopt},
        {R"({"kind":3})", std::nullopt},
    };
    for (const auto& [route, expected] : cases) {
        EXPECT_EQ(readRoute(route), expected) << route;
    }
}

TEST(MacWindowRestorationStateTest, BadRoutesFailWithTheRouteErrorOnKind)
{
    const VantrelNetwork::JSONDecoder decoder;
    try {
        // Uses the decoder directly, because `decode` returns only an empty optional and hides the
        // reason. The first route is valid, so the error must come from the second.
        decoder.decode<MacWindowRestorationState>(snapshot(R"({"kind":"profile"},{"kind":"person","value":"0"})"));
        // Reached only if nothing was thrown.
        FAIL() << "decoded";
    } catch (const VantrelNetwork::DecodingError& error) {
        EXPECT_EQ(error.kind(), VantrelNetwork::DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.debugDescription(), "Invalid native restoration route.");
        // The error is reported on the kind field, even though it is the value "0" that makes the
        // route invalid.
        EXPECT_NE(error.codingPath().find("kind"), std::string::npos) << error.codingPath();
    }
}

TEST(MacWindowRestorationStateTest, SnapshotChecks)
{
    std::string routes33;
    // Makes 33 routes, one more than a snapshot may hold.
    for (int i = 1; i <= 33; ++i) {
        routes33 += std::string(i > 1 ? "," : "") + R"({"kind":"person","value":")" + std::to_string(i) + R"("})";
    }
    const std::string valid = snapshot(R"({"kind":"profile"})");
    // Cutting `routes33` at its last ",{" removes one route and leaves 32, which is just accepted.
    // Destination names are case-sensitive, and a missing destination is refused. An owner in
    // lower case and an unknown extra key do no harm.
    const std::vector<std::pair<std::string, bool>> cases = {
        {valid, true},
        {snapshot(R"({"kind":"profile"})", "liveTV"), true},
        {snapshot(routes33.substr(0, routes33.rfind(",{"))), true},
        {snapshot(routes33), false},
        {snapshot(R"({"kind":"profile"})", "Movies"), false},
        {snapshot(R"({"kind":"profile"})", "library"), false},
        {snapshot(R"({"kind":"profile"})", "movies", "2"), false},
        {snapshot(R"({"kind":"admin"})"), false},
        {R"({"version":1,"ownerID":"0000000A-0000-4000-8000-00000000000B","namespace":"localhost-3006","path":[]})", false},
        {R"({"version":1,"ownerID":"0000000a-0000-4000-8000-00000000000b","namespace":"localhost-3006","destination":"home","path":[],"extra":true})",
         true},
        {"not json", false},
        {"", false},
    };
    for (const auto& [text, accepted] : cases) {
        EXPECT_EQ(read(text).has_value(), accepted) << text;
    }
    // The same text was accepted above, so only the identity passed in can cause these two
    // refusals. The namespace is compared with regard to case.
    EXPECT_FALSE(MacWindowRestorationState::decode(valid, other, ns, false)) << "another user";
    EXPECT_FALSE(MacWindowRestorationState::decode(valid, owner, "LOCALHOST-3006", false)) << "another server";
}

TEST(MacWindowRestorationStateTest, TextLimitIsInclusive)
{
    const std::string base = snapshot(R"({"kind":"movieGenre","value":"x"})");
    // Pads with trailing spaces, which JSON allows, so the text reaches 32768 bytes without
    // changing its meaning and one further space tests the length alone.
    const std::string atLimit = snapshot(R"({"kind":"movieGenre","value":"x"})") + std::string(32768 - base.size(), ' ');
    ASSERT_EQ(atLimit.size(), 32768u);
    EXPECT_TRUE(read(atLimit));
    EXPECT_FALSE(read(atLimit + " "));

    // Writing refuses a text over the limit.
    MacNavigationState navigation;
    // The genre alone is as long as the limit, so with the keys and quotes around it the text must
    // exceed it.
    navigation.open(MacContentRoute::movieGenre(std::string(32768, 'x')), false);
    EXPECT_FALSE(MacWindowRestorationState(owner, ns, navigation).encoded());
}

TEST(MacWindowRestorationStateTest, NamespaceIsThePersistenceNamespaceElseTheBaseURL)
{
    const APIConfiguration production = APIConfiguration::production();
    // Confirms that this configuration has no namespace, since the check below is about falling
    // back to the base URL.
    ASSERT_FALSE(production.sessionPersistenceNamespace());
    EXPECT_EQ(MacWindowRestorationState::namespaceFor(production), production.baseURL().absoluteString());
    const APIConfiguration development = APIConfiguration::development();
    // The opposite case: a namespace is set and must win over the base URL. The assertion also
    // guards the dereference below.
    ASSERT_TRUE(development.sessionPersistenceNamespace());
    EXPECT_EQ(MacWindowRestorationState::namespaceFor(development), *development.sessionPersistenceNamespace());
}

} // namespace
} // namespace Vantrel
