/*
 * Checks how a movie's stream path is turned into clean components, which paths are refused, and
 * which URL comes out. An endpoint is built from a movie identifier plus either one optional path
 * text or a list of components, and both forms must agree. Blank pieces are dropped, the rest are
 * trimmed and split at slashes, and a forbidden piece makes the constructor throw. Only an
 * endpoint that was accepted gets as far as path() and url(), which join the components again.
 */
#include "movie_test_support.h"

#include "client/domain/entities/movie/MovieStreamEndpoint.h"

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace MovieStreamEndpointTests {

namespace {

using Kind = MovieStreamEndpointError::Kind;
using Components = std::vector<std::string>;

const VantrelNetwork::URL base("https://media.example.com");
// The identifier is that of uuidOf(0xAB), written with upper-case hex digits.
constexpr const char* streamRoot = "https://media.example.com/api/movies/00000000-0000-0000-0000-0000000000AB/stream";

} // namespace

TEST(MovieStreamEndpointTest, CleansComponentsInBothForms)
{
    // path and list spell the same endpoint in the two accepted forms, and expected is what both
    // must be reduced to.
    struct Case {
        std::optional<std::string> path;
        Components list;
        Components expected;
    };
    const std::vector<Case> cases = {
        {" master.m3u8\n", {" master.m3u8\n"}, {"master.m3u8"}},
        {"/ /a", {"", "  ", "a"}, {"a"}},
        {"/hls//1080p/index.m3u8/", {"hls", "1080p/index.m3u8"}, {"hls", "1080p", "index.m3u8"}},
        {"hls/index.m3u8", {"hls/index.m3u8"}, {"hls", "index.m3u8"}},
        {".../a..b/.hidden", {"...", "a..b", ".hidden"}, {"...", "a..b", ".hidden"}},
        {std::nullopt, {}, {}},
        {"", {""}, {}},
        {"///", {"/"}, {}},
    };
    for (const auto& [path, list, expected] : cases) {
        SCOPED_TRACE(path.value_or("<absent>"));
        // The conditional keeps an absent path apart from an empty one. The view points into the
        // table's own string, which outlives the endpoint.
        const MovieStreamEndpoint fromPath(uuidOf(0xAB), path ? std::optional<std::string_view>(*path) : std::nullopt);
        const MovieStreamEndpoint fromList(uuidOf(0xAB), list);
        EXPECT_EQ(fromPath.components(), expected);
        EXPECT_EQ(fromList, fromPath);
    }
    // Equality works on cleaned components, so " a " equals "a"; the next check shows that the
    // movie identifier counts as well.
    EXPECT_EQ(MovieStreamEndpoint(uuidOf(0xAB), Components{" a "}), MovieStreamEndpoint(uuidOf(0xAB), Components{"a"}));
    EXPECT_NE(MovieStreamEndpoint(uuidOf(0xAB), Components{"a"}), MovieStreamEndpoint(uuidOf(0xAC), Components{"a"}));
}

// No component may lead out of the movie's stream folder, whichever form the path came in.
TEST(MovieStreamEndpointTest, RefusesComponentsThatEscape)
{
    // component is the piece the error must name, after splitting and trimming: "a/../b" reports
    // "..", not the whole text.
    struct Case {
        Components list;
        Kind kind;
        std::string component;
    };
    // The order of the checks shows here. "a\:b" holds both a colon and a backslash and is
    // reported for the colon; "..\x" is not exactly "..", so it counts as a backslash error. In
    // the last case "c:d" is reported before the later ".." is reached.
    const std::vector<Case> cases = {
        {{".."}, Kind::componentIsTraversal, ".."},
        {{" .. "}, Kind::componentIsTraversal, ".."},
        {{"a", "."}, Kind::componentIsTraversal, "."},
        {{"../x"}, Kind::componentIsTraversal, ".."},
        {{"a/../b"}, Kind::componentIsTraversal, ".."},
        {{"c:d"}, Kind::componentContainsColon, "c:d"},
        {{"a\\:b"}, Kind::componentContainsColon, "a\\:b"},
        {{"..\\x"}, Kind::componentContainsBackslash, "..\\x"},
        {{"ok", "c:d", ".."}, Kind::componentContainsColon, "c:d"},
    };
    for (const auto& [list, kind, component] : cases) {
        SCOPED_TRACE(list.front());
        std::string joined;
        for (const auto& part : list) {
            // Builds the path form of the same list, so {"a", "."} becomes "a/.".
            joined += (joined.empty() ? "" : "/") + part;
        }
        for (const bool asPath : {false, true}) {
            try {
                // The endpoint is discarded, since only the constructor's exception matters; the
                // next line runs only if nothing was thrown.
                asPath ? MovieStreamEndpoint(uuidOf(1), std::optional<std::string_view>(joined))
                       : MovieStreamEndpoint(uuidOf(1), list);
                ADD_FAILURE() << "accepted";
            } catch (const MovieStreamEndpointError& error) {
                EXPECT_EQ(error, MovieStreamEndpointError(kind, component));
            }
        }
    }
    EXPECT_EQ(MovieStreamEndpointError(Kind::componentIsTraversal, "..").description(),
              "The stream path component \"..\" attempts to escape the movie's directory.");
    EXPECT_EQ(MovieStreamEndpointError(Kind::componentContainsColon, "c:d").description(),
              "The stream path component \"c:d\" cannot contain colon characters.");
    EXPECT_EQ(MovieStreamEndpointError(Kind::componentContainsBackslash, "a\\b").description(),
              "The stream path component \"a\\b\" cannot contain backslash characters.");
}

TEST(MovieStreamEndpointTest, BuildsTheStreamURL)
{
    const std::string root = streamRoot;
    struct Case {
        std::string base;
        Components components;
        std::string expected;
    };
    // A base path such as "/server/" is kept, and a trailing slash on the base does not double up.
    // Reserved characters are escaped inside each component, so '?' and '#' start no query or
    // fragment. A percent sign is escaped too: "%2e%2e" becomes "%252e%252e" and stays literal
    // text instead of turning into "..".
    const std::vector<Case> cases = {
        {"https://media.example.com", {}, root},
        {"https://media.example.com/", {"hls", "index.m3u8"}, root + "/hls/index.m3u8"},
        {"https://media.example.com/server/", {"a"},
         "https://media.example.com/server/api/movies/00000000-0000-0000-0000-0000000000AB/stream/a"},
        {"https://media.example.com", {"my file.m3u8", "100%", "a?b#c"}, root + "/my%20file.m3u8/100%25/a%3Fb%23c"},
        {"https://media.example.com", {"%2e%2e"}, root + "/%252e%252e"},
    };
    for (const auto& [baseText, components, expected] : cases) {
        SCOPED_TRACE(expected);
        const MovieStreamEndpoint endpoint(uuidOf(0xAB), components);
        EXPECT_EQ(endpoint.url(VantrelNetwork::URL(baseText)).absoluteString(), expected);
    }
    const MovieStreamEndpoint endpoint(uuidOf(0xAB), std::optional<std::string_view>("/hls//1080p/index.m3u8/"));
    // The components are joined by single slashes, so the leading, doubled and trailing slashes of
    // the input are gone.
    EXPECT_EQ(endpoint.path(), "hls/1080p/index.m3u8");
    EXPECT_EQ(MovieStreamEndpoint(uuidOf(0xAB), std::optional<std::string_view>()).path(), "");
    EXPECT_EQ(endpoint.url(base).path(), "/api/movies/00000000-0000-0000-0000-0000000000AB/stream/hls/1080p/index.m3u8");
}

} // namespace MovieStreamEndpointTests
