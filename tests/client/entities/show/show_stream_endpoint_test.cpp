/*
 * Checks how a stream endpoint is built from a show, an episode and a path, given as one string or
 * as a list of components. Both forms have to be cleaned the same way and refuse the same input
 * while the endpoint is being constructed. URLs are then built from the cleaned components, with
 * reserved characters percent-encoded. The helpers fix both identifiers so that the path alone
 * varies.
 */
#include "show_test_support.h"

#include "client/domain/entities/show/ShowStreamEndpoint.h"

using namespace Vantrel;
using namespace Vantrel::ShowTesting;

namespace ShowStreamEndpointTests {

namespace {

using Kind = ShowStreamEndpointError::Kind;
using Components = std::vector<std::string>;

// The identifiers appear in upper case, show first and then episode, matching the 0xAB and 0xCD
// that the helpers pass.
const std::string episodeRoot = "/api/shows/00000000-0000-0000-0000-0000000000AB/episodes/"
                                "00000000-0000-0000-0000-0000000000CD/stream";

ShowStreamEndpoint fromPath(std::optional<std::string_view> path)
{
    return ShowStreamEndpoint(uuidOf(0xAB), uuidOf(0xCD), path);
}

ShowStreamEndpoint fromList(const Components& components)
{
    return ShowStreamEndpoint(uuidOf(0xAB), uuidOf(0xCD), components);
}

} // namespace

TEST(ShowStreamEndpointTest, CleansComponentsInBothForms)
{
    // `path` and `list` describe the same endpoint in its two forms, and `expected` holds the
    // components both must produce.
    struct Case {
        std::optional<std::string> path;
        Components list;
        Components expected;
    };
    // Splitting at slashes comes with trimming and dropping empty parts: " index.m3u8 /\n/  "
    // gives the file name, a line break and two spaces, of which just the name is left. A list
    // entry that contains a slash is split as well. "..." and ".hidden" stay, because having dots
    // is not enough to be a traversal.
    const std::vector<Case> cases = {
        {std::nullopt, {}, {}},
        {"", {""}, {}},
        {"/", {"/"}, {}},
        {"a//b/", {"a", "b"}, {"a", "b"}},
        {" a / b ", {" a ", " b "}, {"a", "b"}},
        {" index.m3u8 /\n/  ", {" index.m3u8 ", "", "  "}, {"index.m3u8"}},
        {"hls/index.m3u8", {"hls/index.m3u8"}, {"hls", "index.m3u8"}},
        {".../.hidden", {"...", ".hidden"}, {"...", ".hidden"}},
    };
    for (const auto& [path, list, expected] : cases) {
        SCOPED_TRACE(path.value_or("<absent>"));
        // Keeps an absent path absent instead of turning it into an empty string, so that both
        // cases are exercised.
        const ShowStreamEndpoint endpoint = fromPath(path ? std::optional<std::string_view>(*path) : std::nullopt);
        EXPECT_EQ(endpoint.components(), expected);
        EXPECT_EQ(fromList(list), endpoint);
    }
    // Endpoints also differ by episode, by show and by the order of their components. Naming
    // `Components` selects the list constructor.
    EXPECT_NE(fromList({"a"}), ShowStreamEndpoint(uuidOf(0xAB), uuidOf(0xCE), Components{"a"}));
    EXPECT_NE(fromList({"a"}), ShowStreamEndpoint(uuidOf(0xAC), uuidOf(0xCD), Components{"a"}));
    EXPECT_NE(fromList({"a", "b"}), fromList({"b", "a"}));
}

// No component may lead out of the episode's stream folder, whichever form the path came in.
TEST(ShowStreamEndpointTest, RefusesComponentsThatEscape)
{
    struct Case {
        Components list;
        Kind kind;
        std::string component;
    };
    // Checks see the cleaned component: " .. " is reported as "..", and "a/../b" by its middle
    // part. With both a colon and a backslash, as in "a:\\b", the colon is reported. Among several
    // bad components the first one counts, so "a\\b" is named before the later "..".
    const std::vector<Case> cases = {
        {{"a", "..", "b"}, Kind::componentIsTraversal, ".."},
        {{" .. "}, Kind::componentIsTraversal, ".."},
        {{"."}, Kind::componentIsTraversal, "."},
        {{"../x"}, Kind::componentIsTraversal, ".."},
        {{"a/../b"}, Kind::componentIsTraversal, ".."},
        {{"a:b"}, Kind::componentContainsColon, "a:b"},
        {{"a:\\b"}, Kind::componentContainsColon, "a:\\b"},
        {{"ok", "a\\b"}, Kind::componentContainsBackslash, "a\\b"},
        {{"ok", "a\\b", ".."}, Kind::componentContainsBackslash, "a\\b"},
    };
    for (const auto& [list, kind, component] : cases) {
        // Joins the list with slashes to get the string form of the same path.
        std::string joined;
        for (const auto& part : list) {
            joined += (joined.empty() ? "" : "/") + part;
        }
        SCOPED_TRACE(joined);
        for (const bool asPath : {false, true}) {
            try {
                asPath ? fromPath(joined) : fromList(list);
                // Reached just when nothing was thrown, which is a failure in itself.
                ADD_FAILURE() << "accepted";
            } catch (const ShowStreamEndpointError& error) {
                EXPECT_EQ(error, ShowStreamEndpointError(kind, component));
            }
        }
    }
    EXPECT_EQ(ShowStreamEndpointError(Kind::componentIsTraversal, "..").description(),
              "The stream path component \"..\" attempts to escape the show's directory.");
    EXPECT_EQ(ShowStreamEndpointError(Kind::componentContainsColon, "a:b").description(),
              "The stream path component \"a:b\" cannot contain colon characters.");
    EXPECT_EQ(ShowStreamEndpointError(Kind::componentContainsBackslash, "a\\b").description(),
              "The stream path component \"a\\b\" cannot contain backslash characters.");
    // The component takes part in error equality, so the comparisons above check it along with the
    // kind.
    EXPECT_NE(ShowStreamEndpointError(Kind::componentIsTraversal, ".."),
              ShowStreamEndpointError(Kind::componentIsTraversal, "."));
}

TEST(ShowStreamEndpointTest, BuildsTheStreamURL)
{
    struct Case {
        std::string base;
        Components components;
        std::string expected;
    };
    // A slash at the end of the base is not doubled, and a path in the base is kept. Encoding
    // keeps "?" and "#" from starting a query or fragment. "%2e%2e" is plain text to the endpoint:
    // its percent signs become "%25", so decoding the URL once gives that text back and not "..".
    const std::vector<Case> cases = {
        {"https://media.example.com", {}, "https://media.example.com" + episodeRoot},
        {"https://media.example.com/", {"hls", "index.m3u8"},
         "https://media.example.com" + episodeRoot + "/hls/index.m3u8"},
        {"http://10.0.0.2:8080/vantrel", {"a"}, "http://10.0.0.2:8080/vantrel" + episodeRoot + "/a"},
        {"https://media.example.com", {"my file.ts", "100%", "a?b#c"},
         "https://media.example.com" + episodeRoot + "/my%20file.ts/100%25/a%3Fb%23c"},
        {"https://media.example.com", {"%2e%2e"}, "https://media.example.com" + episodeRoot + "/%252e%252e"},
    };
    for (const auto& [baseText, components, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(fromList(components).url(VantrelNetwork::URL(baseText)).absoluteString(), expected);
    }
    // The path is rebuilt from the cleaned components, so outer and doubled slashes are gone; with
    // no components it is empty.
    EXPECT_EQ(fromPath("/hls//1080p/index.m3u8/").path(), "hls/1080p/index.m3u8");
    EXPECT_EQ(fromPath(std::nullopt).path(), "");
}

} // namespace ShowStreamEndpointTests
