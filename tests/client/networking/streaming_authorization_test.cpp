#include "client/session/HostConfigurationStore.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "client/session/StreamingProxyService.h"

#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>

#include <mutex>
#include <unordered_set>

using namespace Vantrel;
using VantrelNetwork::URL;

namespace {

/// Stands in for the loopback proxy: records what the table asks of it.
class RecordingProxyService final : public StreamingProxyService {
public:
    std::optional<std::uint16_t> start() override
    {
        std::lock_guard guard(lock);
        ++starts;
        return 4711;
    }
    std::optional<std::uint16_t> port() const override
    {
        std::lock_guard guard(lock);
        return starts > 0 ? std::optional<std::uint16_t>(4711) : std::nullopt;
    }
    void retire(const std::vector<boost::uuids::uuid>& ids, bool cancel) override
    {
        std::lock_guard guard(lock);
        retired.push_back({ids, cancel});
    }
    void retireAll(bool cancel) override
    {
        std::lock_guard guard(lock);
        retiredAll.push_back(cancel);
    }

    mutable std::mutex lock;
    int starts = 0;
    std::vector<std::pair<std::vector<boost::uuids::uuid>, bool>> retired;
    std::vector<bool> retiredAll;
};

class StreamingAuthorizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
        StreamingAuthorizationURLProtocol::clearAll();
        proxy->retiredAll.clear();
    }
    void TearDown() override
    {
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(nullptr);
    }

    static std::optional<std::string> tokenFor(const std::string& url)
    {
        const auto found = StreamingAuthorizationURLProtocol::store().configuration(URL(url));
        return found ? std::optional(found->token) : std::nullopt;
    }

    std::shared_ptr<RecordingProxyService> proxy = std::make_shared<RecordingProxyService>();
};

TEST_F(StreamingAuthorizationTest, ConfigureNormalisesPrefixesIntoContextsOfOneRegistration)
{
    const auto contexts = StreamingAuthorizationURLProtocol::configure("t", URL("https://Media.Example.COM"),
                                                                       {"", "api/x", "/api/x/", "/api/x"});
    ASSERT_EQ(contexts.size(), 2u);
    EXPECT_EQ(contexts[0].host, "media.example.com");
    EXPECT_EQ(contexts[0].pathPrefix, "/");
    EXPECT_EQ(contexts[1].host, "media.example.com");
    EXPECT_EQ(contexts[1].pathPrefix, "/api/x");
    EXPECT_EQ(contexts[0].registrationID, contexts[1].registrationID);
    EXPECT_EQ(proxy->starts, 1);

    // Two slashes become one; "/a//" keeps one.
    const auto more = StreamingAuthorizationURLProtocol::configure("t", URL("https://h"), {"//", "/a//"});
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].pathPrefix, "/");
    EXPECT_EQ(more[1].pathPrefix, "/a/");
}

TEST_F(StreamingAuthorizationTest, BaseWithoutHostRegistersAndStartsNothing)
{
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::configure("t", URL("file:///tmp/x"), {"/x"}).empty());
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::configure("t", URL("/relative"), {"/x"}).empty());
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::store().isEmpty());
    EXPECT_EQ(proxy->starts, 0);
    EXPECT_FALSE(StreamingAuthorizationURLProtocol::updateToken("t", URL("/relative")));
}

TEST_F(StreamingAuthorizationTest, MatchingFollowsHostSchemePortAndPathPrefix)
{
    StreamingAuthorizationURLProtocol::configure("movie", URL("https://Media.Example.com/base"),
                                                 {"/api/movies/ABC/stream"});
    StreamingAuthorizationURLProtocol::configure("root", URL("http://plain.example.com:8080"), {""});
    struct Case {
        const char* url;
        bool covered;
    } const cases[] = {
        {"https://media.example.com/api/movies/ABC/stream", true},
        {"https://MEDIA.example.com:443/api/movies/ABC/stream/master.m3u8", true},
        {"https://media.example.com/api/movies/ABC/streams", false},
        {"https://media.example.com/api/movies/abc/stream", false},
        {"http://media.example.com/api/movies/ABC/stream", false},
        {"https://media.example.com:8443/api/movies/ABC/stream", false},
        {"https://other.example.com/api/movies/ABC/stream", false},
        {"http://plain.example.com:8080/anything/at/all?x=1", true},
        {"http://plain.example.com:8080/", true},
        {"http://plain.example.com/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tokenFor(c.url).has_value(), c.covered) << c.url;
    }
}

TEST_F(StreamingAuthorizationTest, LongestPrefixWinsThenNewerRegistration)
{
    StreamingAuthorizationURLProtocol::configure("long", URL("https://h"), {"/api/movies/1/stream"});
    StreamingAuthorizationURLProtocol::configure("short", URL("https://h"), {"/api/movies"});
    EXPECT_EQ(tokenFor("https://h/api/movies/1/stream/a.ts"), "long");
    EXPECT_EQ(tokenFor("https://h/api/movies/2/stream/a.ts"), "short");

    StreamingAuthorizationURLProtocol::configure("newer", URL("https://h"), {"/api/movies/1/stream/"});
    EXPECT_EQ(tokenFor("https://h/api/movies/1/stream/a.ts"), "newer"); // "/…/stream/" is longer
    StreamingAuthorizationURLProtocol::configure("newest", URL("https://h"), {"/api/movies/1/stream/"});
    EXPECT_EQ(tokenFor("https://h/api/movies/1/stream/a.ts"), "newest");
}

TEST_F(StreamingAuthorizationTest, UpdateTokenRetokensEveryRegistrationOfHostSchemeAndPort)
{
    StreamingAuthorizationURLProtocol::configure("old", URL("https://h"), {"/a"});
    StreamingAuthorizationURLProtocol::configure("old", URL("https://h:443"), {"/b"});
    StreamingAuthorizationURLProtocol::configure("keep", URL("https://h:8443"), {"/a"});
    StreamingAuthorizationURLProtocol::configure("keep", URL("http://h"), {"/a"});

    EXPECT_TRUE(StreamingAuthorizationURLProtocol::updateToken("new", URL("https://H/unrelated/path")));
    EXPECT_EQ(tokenFor("https://h/a/1"), "new");
    EXPECT_EQ(tokenFor("https://h/b/1"), "new");
    EXPECT_EQ(tokenFor("https://h:8443/a/1"), "keep");
    EXPECT_EQ(tokenFor("http://h/a/1"), "keep");

    EXPECT_FALSE(StreamingAuthorizationURLProtocol::updateToken("new", URL("https://nobody")));
    EXPECT_FALSE(StreamingAuthorizationURLProtocol::updateToken("new", URL("https://h:9000")));
}

TEST_F(StreamingAuthorizationTest, ClearRemovesPrefixesAndRetiresEmptiedRegistrationsWithoutCutting)
{
    const auto first = StreamingAuthorizationURLProtocol::configure("t", URL("https://h"), {"/a", "/b"});
    const auto second = StreamingAuthorizationURLProtocol::configure("t", URL("https://h"), {"/c"});

    StreamingAuthorizationURLProtocol::clear({first[0]});
    EXPECT_FALSE(tokenFor("https://h/a/x"));
    EXPECT_TRUE(tokenFor("https://h/b/x"));
    EXPECT_TRUE(proxy->retired.empty()); // the registration still has "/b"

    StreamingAuthorizationURLProtocol::clear({first[0], first[1]}); // "/a" again changes nothing
    ASSERT_EQ(proxy->retired.size(), 1u);
    EXPECT_EQ(proxy->retired[0].first, std::vector{first[0].registrationID});
    EXPECT_FALSE(proxy->retired[0].second);

    StreamingAuthorizationURLProtocol::clear({}); // nothing happens
    StreamingAuthorizationURLProtocol::clear({StreamingAuthorizationContext("unknown", "/c", second[0].registrationID)});
    EXPECT_TRUE(tokenFor("https://h/c/x"));
    EXPECT_EQ(proxy->retired.size(), 1u);

    StreamingAuthorizationURLProtocol::clearAll();
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::store().isEmpty());
    EXPECT_EQ(proxy->retiredAll, std::vector{true});
}

TEST_F(StreamingAuthorizationTest, PlayerURLCarriesTheRegistrationCapabilityAndTheUpstreamPathAndQuery)
{
    const auto contexts = StreamingAuthorizationURLProtocol::configure("t", URL("https://h"), {"/api/x"});
    StreamingAuthorizationURLProtocol::configure("t", URL("https://h"), {"/api/y"});
    const auto player = StreamingAuthorizationURLProtocol::playerURL(URL("https://h/api/x/a%20b/master.m3u8?s=1#f"));
    ASSERT_TRUE(player);
    const auto capability = StreamingAuthorizationURLProtocol::store().capability(contexts[0].registrationID);
    ASSERT_TRUE(capability);
    EXPECT_EQ(player->absoluteString(),
              "http://127.0.0.1:4711/secure/" + capabilityText(*capability) + "/api/x/a%20b/master.m3u8?s=1");

    const auto other = StreamingAuthorizationURLProtocol::playerURL(URL("https://h/api/y/1.ts"));
    ASSERT_TRUE(other);
    EXPECT_NE(other->absoluteString().substr(0, 100), player->absoluteString().substr(0, 100));

    EXPECT_FALSE(StreamingAuthorizationURLProtocol::playerURL(URL("https://h/api/z/1.ts")));
    EXPECT_FALSE(StreamingAuthorizationURLProtocol::playerURL(URL("https://h/api/y/1.ts"), contexts[0].registrationID));

    StreamingAuthorizationURLProtocol::configure("", URL("https://h"), {"/api/empty"});
    EXPECT_FALSE(StreamingAuthorizationURLProtocol::playerURL(URL("https://h/api/empty/1.ts")));
}

TEST(StreamCapabilityTest, TextRoundTripsAndComparisonSeesEveryByte)
{
    StreamCapability a{};
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    EXPECT_EQ(capabilityText(a).size(), 64u);
    EXPECT_EQ(capabilityFromText(capabilityText(a)), a);
    EXPECT_FALSE(capabilityFromText(capabilityText(a).substr(1)));
    EXPECT_FALSE(capabilityFromText(std::string(64, 'G')));
    for (const std::size_t index : {std::size_t{0}, std::size_t{31}}) {
        auto b = a;
        b[index] ^= 1;
        EXPECT_FALSE(capabilitiesEqual(a, b));
    }
    EXPECT_TRUE(capabilitiesEqual(a, a));
}

TEST(StreamingAuthorizationContextTest, EqualityAndHashCoverEveryField)
{
    const auto id = boost::uuids::string_generator()("6f1c2b1e-0000-4000-8000-000000000001");
    const auto other = boost::uuids::string_generator()("6f1c2b1e-0000-4000-8000-000000000002");
    const StreamingAuthorizationContext context("h", "/p", id);
    const auto copy = context;
    EXPECT_EQ(context, copy);
    EXPECT_EQ(std::hash<StreamingAuthorizationContext>()(context), std::hash<StreamingAuthorizationContext>()(copy));
    std::unordered_set<StreamingAuthorizationContext> set{context, StreamingAuthorizationContext("h", "/p", other),
                                                          StreamingAuthorizationContext("H", "/p", id),
                                                          StreamingAuthorizationContext("h", "/q", id)};
    EXPECT_EQ(set.size(), 4u);
}

} // namespace
