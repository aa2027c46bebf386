#include "platform/streaming/LoopbackStreamProxy.h"

#include "client/session/HostConfigurationStore.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "platform/streaming/SubtitleRelay.h"
#include "support/FakeServer.h"

#include <algorithm>
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <thread>

using namespace Vantrel;
using Vantrel::Testing::FakeServer;
using Vantrel::Testing::RecordedRequest;
using Vantrel::Testing::ScriptedReply;
using VantrelNetwork::URL;

namespace {

// One answer as the player saw it. The status stays 0 when no HTTP response came at all, so an
// expectation on the status also catches a failed connection.
struct Fetched {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
    // A header sent twice keeps its last value. Indexing a missing name inserts an empty string,
    // so absence has to be tested with contains() before that name is indexed.
    std::map<std::string, std::string> headers; // lower-case names
};

// libcurl calls this once per piece of the body, so it appends. Returning less than size * count
// would make libcurl abort the transfer with a write error.
size_t collectBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<Fetched*>(user)->body.append(data, size * count);
    return size * count;
}

// libcurl hands over one header line per call, the status line and the closing blank line
// included. Those two hold no colon and are skipped, but still have to be reported as consumed.
size_t collectHeader(char* data, size_t size, size_t count, void* user)
{
    std::string line(data, size * count);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) {
            // std::tolower is undefined for negative values, which a plain char above 127 can be,
            // hence the detour through unsigned char.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        auto value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        // " bytes 2-5/10\r\n" ends up as "bytes 2-5/10". For an empty value the search gives npos,
        // and npos + 1 wraps to 0, so the erase removes the line end and leaves an empty string.
        value.erase(value.find_last_not_of("\r\n") + 1);
        static_cast<Fetched*>(user)->headers[name] = value;
    }
    return size * count;
}

/// What the player does: one plain request to the proxy.
Fetched fetch(const std::string& url, const std::vector<std::string>& fields = {}, const char* method = "GET",
              curl_write_callback onBody = &collectBody, void* bodyUser = nullptr)
{
    Fetched fetched;
    CURL* easy = curl_easy_init();
    curl_slist* list = nullptr;
    for (const auto& field : fields) {
        // libcurl copies the string but not the list, so the list has to live until the transfer
        // is over and is freed only after the handle.
        list = curl_slist_append(list, field.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    // Tests call this from several threads at once. Without this option libcurl may use signals
    // for its time-outs, which does not work across threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    // Without a bodyUser the body goes into the returned Fetched. With one, the returned body
    // stays empty and only the result, status and headers are filled. A callback other than
    // collectBody therefore needs its own bodyUser, since it casts the pointer to its own type.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, bodyUser ? bodyUser : &fetched);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &collectHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &fetched);
    // A proxy that never answers ends as a time-out error after 20 seconds instead of hanging the
    // whole run.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 20000L);
    if (std::string(method) == "HEAD") {
        // NOBODY makes libcurl send HEAD and expect no body. Setting only the method word to HEAD
        // would leave it waiting for the bytes that Content-Length announces.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (std::string(method) != "GET") {
        // This swaps only the method word: the request is otherwise sent as a GET, without a body,
        // which is enough to see how the proxy treats the method.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method);
    }
    fetched.result = curl_easy_perform(easy);
    // The status belongs to the handle, so it has to be read before the cleanup.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &fetched.status);
    curl_easy_cleanup(easy);
    curl_slist_free_all(list);
    return fetched;
}

/// A /secure/ URL's resource as a subtitle rendition's address for a clock zero (microseconds, as
/// text): "/subtitles/<capability>/<clock zero>/<rest>". Other URLs stay as they are.
std::string subtitlesURL(const std::string& secureURL, const std::string& clockZero)
{
    constexpr std::string_view secure = "/secure/";
    const auto at = secureURL.find(secure);
    const auto capabilityEnd = at == std::string::npos ? at : secureURL.find('/', at + secure.size());
    // Covers both an address without "/secure/" and one where no slash follows the capability.
    // Refusal cases rely on such addresses coming back unchanged.
    if (capabilityEnd == std::string::npos) {
        return secureURL;
    }
    return secureURL.substr(0, at) + "/subtitles/" + secureURL.substr(at + secure.size(), capabilityEnd - at - secure.size()) +
           "/" + clockZero + secureURL.substr(capabilityEnd);
}

/// A gate a scripted body waits at, opened by the test (bounded, so a fault cannot hang).
class Gate {
public:
    // Opening is permanent: a body that reaches the gate later passes at once, and opening twice
    // does no harm.
    void open()
    {
        std::lock_guard guard(lock_);
        open_ = true;
        changed_.notify_all();
    }
    // Returns true once the gate is open and false after ten seconds. The predicate covers a gate
    // opened before the wait began as well as spurious wake-ups.
    bool wait()
    {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10), [this] { return open_; });
    }
    bool isOpen() const
    {
        std::lock_guard guard(lock_);
        return open_;
    }

private:
    // Mutable so that the const isOpen() can take the lock too.
    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Gives each test a fresh proxy, a main upstream server, a second server that tests leave
// unregistered, and a record of the outcomes reported. The two wait methods give up after ten
// seconds and return a default outcome, so an outcome that never comes fails the expectations that
// follow rather than blocking them.
class LoopbackStreamProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoopbackStreamProxy::Configuration configuration;
        // Runs on the proxy's threads while the test reads the same vector, so each push happens
        // under outcomesLock and wakes the waiting test to look again.
        configuration.observer = [this](const StreamRequestOutcome& outcome) {
            std::lock_guard guard(outcomesLock);
            outcomes.push_back(outcome);
            outcomesChanged.notify_all();
        };
        proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store(), configuration);
        // The store is reached through a static call and so outlives a single test. Clearing it
        // first keeps registrations from an earlier test from being admitted by this one's proxy.
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
    }
    void TearDown() override
    {
        // Before the servers go: their keep-alive connections close with the pools.
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(nullptr);
        proxy.reset(); // its connection threads may still report outcomes until it is gone
    }

    // The returned contexts are what clear() takes to withdraw exactly this registration later.
    std::vector<StreamingAuthorizationContext> registerServer(const FakeServer& server, const std::string& token,
                                                              std::vector<std::string> prefixes)
    {
        return StreamingAuthorizationURLProtocol::configure(token, URL(server.baseURL()), prefixes);
    }

    // Gives an empty string when no player address can be made. Fetching that yields status 0, so
    // the test fails at its status check.
    std::string playerURL(const std::string& url)
    {
        const auto player = StreamingAuthorizationURLProtocol::playerURL(URL(url));
        return player ? player->absoluteString() : std::string();
    }

    // Dereferences an optional port, so it may only be called while the proxy is listening.
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(*proxy->port()); }

    // The index counts from the start of the vector or from its last clear(). A test that wants
    // the outcome of its next request notes the size beforehand and passes that number.
    StreamRequestOutcome waitForOutcome(std::size_t index)
    {
        std::unique_lock guard(outcomesLock);
        outcomesChanged.wait_for(guard, std::chrono::seconds(10), [&] { return outcomes.size() > index; });
        return outcomes.size() > index ? outcomes[index] : StreamRequestOutcome{};
    }

    // Outcomes are reported when the proxy finishes a request, which may be after the player
    // already has its answer; requests that overlap can therefore report in either order.
    template <typename Predicate>
    StreamRequestOutcome waitForOutcomeWhere(Predicate matches)
    {
        std::unique_lock guard(outcomesLock);
        // The search is repeated after the wait instead of keeping an iterator. It also finds
        // outcomes reported before the call, so a test that needs a fresh one has to clear the
        // vector first.
        const auto found = [&] { return std::ranges::find_if(outcomes, matches); };
        outcomesChanged.wait_for(guard, std::chrono::seconds(10), [&] { return found() != outcomes.end(); });
        const auto it = found();
        return it != outcomes.end() ? *it : StreamRequestOutcome{};
    }

    FakeServer server;
    FakeServer elsewhere;
    // Declared before the lock and the vector its observer writes to, so members alone would be
    // destroyed in the wrong order. The reset in TearDown is what ends the proxy's threads while
    // those members still exist.
    std::shared_ptr<LoopbackStreamProxy> proxy;
    std::mutex outcomesLock;
    std::condition_variable outcomesChanged;
    std::vector<StreamRequestOutcome> outcomes;
};

// Both sides send more than may pass: the player adds a cookie, a user agent and a forged token,
// the server adds a cookie and an internal header. Each direction is therefore checked for what is
// missing as well as for what arrives.
TEST_F(LoopbackStreamProxyTest, ForwardsOnlyRangeIfRangeAndAcceptAndReturnsOnlyTheMediaHeaders)
{
    ScriptedReply reply;
    reply.body = "0123456789";
    reply.contentType = "video/mp2t";
    reply.headers = {{"Set-Cookie", "s=1"}, {"X-Internal", "secret"}, {"Accept-Ranges", "bytes"}};
    server.onHandler("GET", "/api/movies/M/stream/seg0.ts", [reply](const RecordedRequest& request) {
        auto answer = reply;
        if (request.header("Range") == "bytes=2-5") {
            answer.status = 206; // the server library cuts the range and adds Content-Range
        }
        return answer;
    });
    server.on("HEAD", "/api/movies/M/stream/seg0.ts", reply);
    registerServer(server, "tok-1", {"/api/movies/M/stream"});

    // The query holds an escaped space to show that it reaches the server byte for byte, not
    // decoded and encoded again.
    const auto url = playerURL(server.baseURL() + "/api/movies/M/stream/seg0.ts?q=a%20b");
    ASSERT_TRUE(url.starts_with(origin() + "/secure/")) << url;
    auto ranged = fetch(url, {"Range: bytes=2-5", "Accept: video/*", "Cookie: c=1",
                                    "User-Agent: player", "X-Other: 1", "Authorization: Bearer forged"});
    ASSERT_EQ(ranged.result, CURLE_OK);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& seen = requests[0];
    EXPECT_EQ(seen.path, "/api/movies/M/stream/seg0.ts");
    EXPECT_EQ(seen.rawQuery, "q=a%20b");
    // The player's own "Bearer forged" is replaced by the registered token, not added to it or
    // passed on.
    EXPECT_EQ(seen.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(seen.header("Range"), "bytes=2-5");
    EXPECT_EQ(seen.header("Accept"), "video/*");
    for (const char* dropped : {"Cookie", "User-Agent", "X-Other"}) {
        EXPECT_FALSE(seen.hasHeader(dropped)) << dropped;
    }

    EXPECT_EQ(ranged.status, 206);
    EXPECT_EQ(ranged.body, "2345");
    EXPECT_EQ(ranged.headers["content-range"], "bytes 2-5/10");
    EXPECT_EQ(ranged.headers["content-length"], "4");
    EXPECT_EQ(ranged.headers["content-type"], "video/mp2t");
    EXPECT_EQ(ranged.headers["accept-ranges"], "bytes");
    EXPECT_FALSE(ranged.headers.contains("set-cookie"));
    EXPECT_FALSE(ranged.headers.contains("x-internal"));
    EXPECT_FALSE(ranged.headers.contains("cache-control")); // a segment may be cached in memory

    auto head = fetch(url, {"If-Range: \"e1\""}, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers["content-length"], "10");
    EXPECT_EQ(server.requests().back().method, "HEAD");
    EXPECT_EQ(server.requests().back().header("If-Range"), "\"e1\"");

    // The ranged request and the HEAD may report in either order, so each outcome is picked by its
    // status and not by its position.
    const auto outcome = waitForOutcomeWhere([](const StreamRequestOutcome& o) { return o.status == 206; });
    EXPECT_EQ(outcome.registrationID, StreamingAuthorizationURLProtocol::store().configuration(URL(server.baseURL() + "/api/movies/M/stream"))->registrationID);
    EXPECT_EQ(outcome.status, 206);
    EXPECT_EQ(outcome.bytes, 4u);
    EXPECT_FALSE(outcome.error);
    EXPECT_GT(outcome.total.count(), 0);
    EXPECT_LE(outcome.firstByte, outcome.total);
    EXPECT_FALSE(outcome.playerClosed);
    // The resource is named by a key that is the same for every request of it, not by its path.
    EXPECT_EQ(outcome.resourceKey, streamResourceKey(url.substr(url.find("/secure/") + 8 + 64 + 1)));
    EXPECT_EQ(waitForOutcomeWhere([](const StreamRequestOutcome& o) { return o.status == 200; }).resourceKey,
              outcome.resourceKey);
    EXPECT_NE(outcome.resourceKey, streamResourceKey("api/movies/M/stream/other.ts"));
}

TEST_F(LoopbackStreamProxyTest, RefusesWhatIsNotAnAuthorizedGetOrHeadOfARegisteredPath)
{
    server.on("GET", "/api/x/a.ts", ScriptedReply::withStatus(200, "a"));
    server.on("GET", "/admin", ScriptedReply::withStatus(200, "admin"));
    const auto contexts = registerServer(server, "tok", {"/api/x"});
    const auto withdrawn = registerServer(server, "tok", {"/api/x/old"});
    // Taken before the registration is withdrawn, so the address carries a capability that was
    // valid once and is refused only because of the withdrawal.
    const auto withdrawnURL = playerURL(server.baseURL() + "/api/x/old/a.ts");
    StreamingAuthorizationURLProtocol::clear(withdrawn);

    const auto good = playerURL(server.baseURL() + "/api/x/a.ts");
    const auto secure = good.substr(0, good.find("/api/x/"));
    std::string otherCapability = secure;
    // Changes the last character to another digit, so the altered capability keeps its length and
    // is refused for its value rather than its shape.
    otherCapability.back() = otherCapability.back() == '0' ? '1' : '0';
    // A Host entry in the fields replaces the header libcurl would write by itself, while the
    // connection still goes to the proxy.
    struct Case {
        std::string url;
        std::vector<std::string> fields;
        const char* method;
        long status;
    } const cases[] = {
        {good, {}, "GET", 200},
        {good, {"Host: localhost:" + std::to_string(*proxy->port())}, "GET", 403},
        {good, {"Host: evil.example"}, "GET", 403},
        {good, {}, "POST", 405},
        {good, {}, "DELETE", 405},
        {otherCapability + "/api/x/a.ts", {}, "GET", 403},
        {withdrawnURL, {}, "GET", 403},
        {secure + "/admin", {}, "GET", 403},
        {secure + "/api/x/../../admin", {}, "GET", 403},
        {secure + "/api/x/%2e%2e/%2E%2E/admin", {}, "GET", 403},
        {secure + "/api/xy/a.ts", {}, "GET", 403},
        {origin() + "/secure/short/api/x/a.ts", {}, "GET", 403},
        {origin() + "/api/x/a.ts", {}, "GET", 403},
    };
    for (const auto& c : cases) {
        auto fetched = fetch(c.url, c.fields, c.method);
        EXPECT_EQ(fetched.status, c.status) << c.method << " " << c.url;
        if (c.status != 200) {
            EXPECT_EQ(fetched.headers["cache-control"], "no-store") << c.url;
            // A subtitle rendition's address is admitted by the same rules.
            EXPECT_EQ(fetch(subtitlesURL(c.url, "0"), c.fields, c.method).status, c.status) << c.method << " " << c.url;
        }
    }
    // Counting at the server shows that the refusals were made by the proxy itself: neither the
    // "/secure/" nor the "/subtitles/" form of a refused case was forwarded.
    ASSERT_EQ(server.requests().size(), 1u); // only the good one reached the server
    EXPECT_EQ(server.requests()[0].path, "/api/x/a.ts");
}

// The playlist is asked for in /api/x/ but served from /api/x/v2/ after a redirect. Its relative
// names have to be resolved against the second address, so "init.mp4" becomes the player address
// of /api/x/v2/init.mp4. An absolute address on an unregistered server stays as written.
TEST_F(LoopbackStreamProxyTest, RedirectedMasterPlaylistIsRewrittenAgainstItsFinalURL)
{
    FakeServer& cdn = elsewhere;
    ScriptedReply redirect = ScriptedReply::withStatus(302);
    redirect.headers = {{"Location", "/api/x/v2/master.m3u8"}};
    server.on("GET", "/api/x/master.m3u8", redirect);
    ScriptedReply playlist;
    playlist.contentType = "application/vnd.apple.mpegurl";
    playlist.body = "#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:1,\nseg0.ts\n#EXTINF:1,\n" + cdn.baseURL() +
                    "/seg1.ts\n#EXT-X-ENDLIST\n";
    server.on("GET", "/api/x/v2/master.m3u8", playlist);
    // Scripted only below v2, so a segment address resolved against the playlist's first address
    // would not return "segment-0".
    server.on("GET", "/api/x/v2/seg0.ts", ScriptedReply::withStatus(200, "segment-0"));
    registerServer(server, "tok", {"/api/x"});

    auto fetched = fetch(playerURL(server.baseURL() + "/api/x/master.m3u8"));
    ASSERT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.headers["cache-control"], "no-store");
    // Rewriting changes the size of the playlist, so the length has to be that of the rewritten
    // body and not the one the server sent.
    EXPECT_EQ(fetched.headers["content-length"], std::to_string(fetched.body.size()));
    // The comparison below needs playerURL to give the same string each time it is asked about the
    // same resource under one registration.
    const auto segment = playerURL(server.baseURL() + "/api/x/v2/seg0.ts");
    EXPECT_EQ(fetched.body, "#EXTM3U\n#EXT-X-MAP:URI=\"" + playerURL(server.baseURL() + "/api/x/v2/init.mp4") +
                                "\"\n#EXTINF:1,\n" + segment + "\n#EXTINF:1,\n" + cdn.baseURL() +
                                "/seg1.ts\n#EXT-X-ENDLIST\n");

    const auto played = fetch(segment);
    EXPECT_EQ(played.body, "segment-0");
    // Covers the first request, the one after the redirect and the segment: since all three lie
    // inside the registration, each has to carry the token.
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer tok") << request.path;
    }
}

TEST_F(LoopbackStreamProxyTest, APlaylistServedWholeAsARangeIsRewrittenToo)
{
    // The player asks for "bytes=0-"; a server that honours ranges answers 206 with all of it.
    ScriptedReply playlist;
    playlist.contentType = "application/vnd.apple.mpegurl";
    playlist.body = "#EXTM3U\n#EXTINF:1,\n" + server.baseURL() + "/api/x/seg0.ts\n#EXT-X-ENDLIST\n";
    server.onHandler("GET", "/api/x/index.m3u8", [playlist](const RecordedRequest& request) {
        auto answer = playlist;
        if (request.hasHeader("Range")) {
            answer.status = 206; // the server library cuts the range and adds Content-Range
        }
        return answer;
    });
    registerServer(server, "tok", {"/api/x"});
    const auto url = playerURL(server.baseURL() + "/api/x/index.m3u8");
    const auto rewritten = "#EXTM3U\n#EXTINF:1,\n" + playerURL(server.baseURL() + "/api/x/seg0.ts") + "\n#EXT-X-ENDLIST\n";

    auto whole = fetch(url, {"Range: bytes=0-"});
    // The server's 206 turns into a plain 200 without Content-Range, because the byte positions it
    // named no longer fit the rewritten text.
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, rewritten);
    EXPECT_EQ(whole.headers["content-length"], std::to_string(rewritten.size()));
    EXPECT_FALSE(whole.headers.contains("content-range"));
    EXPECT_EQ(whole.headers["cache-control"], "no-store");

    // A part of the playlist cannot be rewritten: it passes as it came.
    auto part = fetch(url, {"Range: bytes=0-6"});
    EXPECT_EQ(part.status, 206);
    // Positions 0 to 6 are seven bytes, exactly "#EXTM3U".
    EXPECT_EQ(part.body, "#EXTM3U");
}

// Redirects are followed by the proxy, and the token is decided anew for each target. Another
// server or an unregistered path is still fetched, but without the token; another prefix of the
// same registration gets it.
TEST_F(LoopbackStreamProxyTest, RedirectsKeepTheTokenOnlyInsideTheRegistration)
{
    const auto redirectTo = [](const std::string& location) {
        ScriptedReply reply = ScriptedReply::withStatus(307);
        reply.headers = {{"Location", location}};
        return reply;
    };
    // The target has the same path as a registered one and differs only in its server, so a check
    // of the path alone would hand over the token.
    server.on("GET", "/api/x/to-other-server", redirectTo(elsewhere.baseURL() + "/api/x/seg.ts"));
    server.on("GET", "/api/x/to-other-prefix", redirectTo("/api/y/seg.ts"));
    server.on("GET", "/api/x/to-unregistered", redirectTo("/api/z/seg.ts"));
    server.on("GET", "/api/x/loop", redirectTo("/api/x/loop"));
    server.on("GET", "/api/y/seg.ts", ScriptedReply::withStatus(200, "y"));
    server.on("GET", "/api/z/seg.ts", ScriptedReply::withStatus(200, "z"));
    elsewhere.on("GET", "/api/x/seg.ts", ScriptedReply::withStatus(200, "elsewhere"));
    registerServer(server, "tok", {"/api/x", "/api/y"});

    EXPECT_EQ(fetch(playerURL(server.baseURL() + "/api/x/to-other-server")).body, "elsewhere");
    ASSERT_EQ(elsewhere.requests().size(), 1u);
    EXPECT_FALSE(elsewhere.requests()[0].hasHeader("Authorization"));

    EXPECT_EQ(fetch(playerURL(server.baseURL() + "/api/x/to-other-prefix")).body, "y");
    EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer tok");
    EXPECT_EQ(fetch(playerURL(server.baseURL() + "/api/x/to-unregistered")).body, "z");
    EXPECT_FALSE(server.requests().back().hasHeader("Authorization"));

    // A redirect to itself ends in a 502 from the proxy once the limit is reached, instead of
    // running on or passing the 307 to the player.
    EXPECT_EQ(fetch(playerURL(server.baseURL() + "/api/x/loop")).status, 502);
    EXPECT_EQ(server.count("GET", "/api/x/loop"), 17u); // the first request and 16 redirects
}

/// A segment whose first half comes at once and whose second half waits at a gate.
ScriptedReply slowSegment(Gate& gate, std::size_t half)
{
    ScriptedReply reply;
    reply.contentType = "video/mp2t";
    // Announcing the full length lets the player tell a body that was cut after the first half
    // from a complete one.
    reply.streamLength = 2 * half;
    // The gate is captured by reference, so it has to outlive the server whose thread runs this
    // body.
    reply.stream = [&gate, half](const std::function<bool(std::string_view)>& write) {
        // A false return means that the receiver is gone, and then there is no point in waiting at
        // the gate.
        if (!write(std::string(half, 'a'))) {
            return;
        }
        gate.wait();
        write(std::string(half, 'b'));
    };
    return reply;
}

// Shared between the player's thread and the test. The body grows inside readAndSignal, the
// promise tells the test that data has begun to arrive, and result and status are filled in after
// the transfer; the test reads the rest only after joining the thread.
struct StreamingRead {
    Fetched fetched;
    std::promise<void> firstBytes;
    // A promise may be set only once and throws the second time, while the callback runs for each
    // piece of the body.
    bool signalled = false;
};

size_t readAndSignal(char* data, size_t size, size_t count, void* user)
{
    auto* read = static_cast<StreamingRead*>(user);
    read->fetched.body.append(data, size * count);
    if (!read->signalled) {
        read->signalled = true;
        read->firstBytes.set_value();
    }
    return size * count;
}

// Uses a segment held half way to show three things: the proxy passes bytes on before it has the
// whole body, clear() lets a transfer that has begun finish, and clearAll() ends it at once. After
// either of them the address no longer works.
TEST_F(LoopbackStreamProxyTest, BodiesStreamThroughAndClearLetsARunningSegmentFinishWhileClearAllCutsIt)
{
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "clearAll" : "clear");
        // The gate outlives the server, whose handler may still be leaving its wait when an
        // iteration ends.
        Gate gate;
        // Hides the fixture's server for this round. Being declared after the gate, it is
        // destroyed before it.
        FakeServer server;
        constexpr std::size_t half = 256 * 1024;
        server.on("GET", "/api/x/slow.ts", slowSegment(gate, half));
        const auto contexts = registerServer(server, "tok", {"/api/x"});
        const auto url = playerURL(server.baseURL() + "/api/x/slow.ts");
        const std::size_t before = outcomes.size();

        StreamingRead read;
        auto firstBytes = read.firstBytes.get_future();
        // The transfer needs its own thread, because the test has to withdraw the registration
        // while it is still running.
        std::thread player([&] {
            auto fetched = fetch(url, {}, "GET", &readAndSignal, &read);
            // The body is already in `read` through the callback; only the result and the status
            // have to be copied from the returned value.
            read.fetched.result = fetched.result;
            read.fetched.status = fetched.status;
        });
        // The first half reaches the player while the server still holds the second back.
        ASSERT_EQ(firstBytes.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // A closed gate proves that the bytes seen so far were not held back until the body was
        // complete.
        EXPECT_FALSE(gate.isOpen());

        if (all) {
            StreamingAuthorizationURLProtocol::clearAll();
        } else {
            StreamingAuthorizationURLProtocol::clear(contexts);
        }
        // For clearAll the outcome is awaited while the gate is still shut, so the transfer can
        // only have ended by being cut. After clear the transfer ends only once the gate opens, so
        // its outcome is awaited later.
        const auto cut = all ? waitForOutcome(before) : StreamRequestOutcome{};
        gate.open();
        player.join();
        const auto outcome = all ? cut : waitForOutcome(before);

        if (all) {
            EXPECT_NE(read.fetched.result, CURLE_OK);
            EXPECT_LT(read.fetched.body.size(), 2 * half);
            EXPECT_EQ(outcome.error, VantrelNetwork::URLError::Code::cancelled);
        } else {
            EXPECT_EQ(read.fetched.result, CURLE_OK);
            EXPECT_EQ(read.fetched.body, std::string(half, 'a') + std::string(half, 'b'));
            EXPECT_FALSE(outcome.error);
            EXPECT_EQ(outcome.bytes, 2 * half);
        }
        // Withdrawn: the same URL is refused now.
        EXPECT_EQ(fetch(url).status, 403);
    }
}

// Without a length the end of the body has to be marked some other way: with chunks for an
// HTTP/1.1 player, and by closing the connection for an HTTP/1.0 player, which knows no chunks.
// The first way leaves the connection usable, the second does not.
TEST_F(LoopbackStreamProxyTest, ABodyOfUnknownLengthGoesOutChunkedOrUntilCloseAndTheConnectionServesTheNext)
{
    // Larger than one send to the player, so that the body leaves in several pieces.
    constexpr std::size_t piece = 300 * 1024;
    ScriptedReply reply; // no length: the server sends it chunked
    reply.contentType = "video/mp2t";
    reply.stream = [](const std::function<bool(std::string_view)>& write) {
        for (const char letter : {'x', 'y', 'z'}) {
            if (!write(std::string(piece, letter))) {
                return;
            }
        }
    };
    server.on("GET", "/api/x/live.ts", reply);
    registerServer(server, "tok", {"/api/x"});
    const auto url = playerURL(server.baseURL() + "/api/x/live.ts");
    const std::string expected = std::string(piece, 'x') + std::string(piece, 'y') + std::string(piece, 'z');

    struct Case {
        long version;
        const char* framing;
        long connectsForTheNext; // 0: the next request reused the connection
    } const cases[] = {
        {CURL_HTTP_VERSION_1_1, "chunked", 0},
        {CURL_HTTP_VERSION_1_0, "", 1},
    };
    // One handle makes both requests of a case, because libcurl keeps the connection in the handle
    // and reuses it only there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version == CURL_HTTP_VERSION_1_1 ? "HTTP/1.1" : "HTTP/1.0");
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, c.version);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 20000L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collectBody);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &collectHeader);
        for (int round = 0; round < 2; ++round) {
            Fetched fetched;
            // Each round collects into a new object; otherwise the second body would be appended
            // to the first.
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &fetched);
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, &fetched);
            EXPECT_EQ(curl_easy_perform(easy), CURLE_OK);
            // Compared inside EXPECT_TRUE so that a failure prints only the size and not two
            // bodies of 900 KiB.
            EXPECT_TRUE(fetched.body == expected) << fetched.body.size() << " bytes";
            // For HTTP/1.0 the header is missing, and indexing the map gives the empty string the
            // case expects.
            EXPECT_EQ(fetched.headers["transfer-encoding"], c.framing);
            EXPECT_FALSE(fetched.headers.contains("content-length"));
            if (round == 1) {
                // Counts the new connections the last transfer had to open: 0 in the second round
                // means that the first one's connection was reused.
                long connects = -1;
                curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects);
                EXPECT_EQ(connects, c.connectsForTheNext);
            }
        }
        curl_easy_cleanup(easy);
    }
    EXPECT_EQ(waitForOutcome(0).bytes, expected.size());
}

/// A memory figure of this process from /proc/self/status ("VmHWM:", "VmSize:"…), in bytes.
std::size_t processFigure(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            // The line reads like "VmHWM:    1234 kB". stoull skips the blanks and stops at the
            // unit, so 1234 is multiplied by 1024 and gives 1263616 bytes.
            return std::stoull(line.substr(field.size())) * 1024;
        }
    }
    // Reached when the field is not listed or the file cannot be read.
    return 0;
}

/// The process's peak resident memory so far, in bytes.
std::size_t peakResidentBytes() { return processFigure("VmHWM:"); }

// Drops the data and adds up its size, so that the test's own copy of the body does not count as
// memory growth.
size_t countOnly(char*, size_t size, size_t count, void* user)
{
    *static_cast<std::size_t*>(user) += size * count;
    return size * count;
}

// Server, proxy and player share this process, so the figure covers all three. A proxy that
// buffered the body would add about 200 MiB, far beyond the 48 MiB allowed.
TEST_F(LoopbackStreamProxyTest, ALargeBodyPassesThroughWithoutGrowingMemory)
{
    constexpr std::size_t piece = 1024 * 1024;
    constexpr std::size_t pieces = 200;
    ScriptedReply reply;
    reply.contentType = "video/mp4";
    reply.streamLength = piece * pieces;
    reply.stream = [](const std::function<bool(std::string_view)>& write) {
        // One buffer is sent 200 times, which keeps the server's own share of the memory at a
        // single piece. The loop stops early when a write fails.
        const std::string bytes(piece, 'm');
        for (std::size_t i = 0; i < pieces && write(bytes); ++i) {
        }
    };
    server.on("GET", "/api/x/movie.mp4", reply);
    registerServer(server, "tok", {"/api/x"});

    // The high-water mark never falls, so it is taken right before the transfer, and what earlier
    // tests used is already part of it.
    const std::size_t before = peakResidentBytes();
    std::size_t received = 0;
    const auto fetched = fetch(playerURL(server.baseURL() + "/api/x/movie.mp4"), {}, "GET", &countOnly, &received);
    EXPECT_EQ(fetched.result, CURLE_OK);
    EXPECT_EQ(received, piece * pieces);
    // 200 MB went through; the process grew by far less than that.
    EXPECT_LT(peakResidentBytes(), before + 48 * piece);
}

// Runs a success, an upstream error, a refused method and a failed connection, then searches
// whatever was printed or reported for the two secrets. The token and the capability must appear
// neither in the output nor in the text of an error.
TEST_F(LoopbackStreamProxyTest, NoOutputOrObservationHoldsTheTokenOrTheCapability)
{
    const std::string token = "canary-token-5f0e2d";
    // A server is started and destroyed to obtain an address on which nothing listens any more, so
    // that connecting to it is refused.
    std::string unreachable;
    {
        FakeServer gone;
        unreachable = gone.baseURL();
    }
    server.on("GET", "/api/x/a.ts", ScriptedReply::withStatus(200, "a"));
    server.on("GET", "/api/x/missing.ts", ScriptedReply::withStatus(404));
    registerServer(server, token, {"/api/x"});
    StreamingAuthorizationURLProtocol::configure(token, URL(unreachable), {"/api/x"});

    const auto good = playerURL(server.baseURL() + "/api/x/a.ts");
    // The 64 characters after "/secure/", which is 8 long.
    const auto capability = good.substr(good.find("/secure/") + 8, 64);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(fetch(good).status, 200);
    EXPECT_EQ(fetch(playerURL(server.baseURL() + "/api/x/missing.ts")).status, 404);
    EXPECT_EQ(fetch(good, {}, "POST").status, 405);
    EXPECT_EQ(fetch(playerURL(unreachable + "/api/x/a.ts")).status, 502);
    // Three outcomes: the 405 names no registration, so it is not observed. Each is reported once
    // its answer has gone out, so on a loaded machine they can arrive in another order.
    waitForOutcomeWhere([](const StreamRequestOutcome& outcome) { return outcome.status == 502; });
    // Index 2 is the third outcome. Waiting for it before the capture ends keeps anything printed
    // along with an outcome inside the captured text.
    waitForOutcome(2);
    std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    StreamRequestOutcome failed;
    {
        std::lock_guard guard(outcomesLock);
        // Picked by status, because the outcomes can arrive in any order. It is copied out so that
        // the lock need not be held for the checks.
        const auto found = std::find_if(outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome.status == 502; });
        ASSERT_NE(found, outcomes.end());
        failed = *found;
    }
    EXPECT_EQ(failed.error, VantrelNetwork::URLError::Code::cannotConnectToHost);
    {
        std::lock_guard guard(outcomesLock);
        for (const auto& outcome : outcomes) {
            // The error descriptions are appended to the captured output, so one search below
            // covers both what was printed and what an observer could print.
            output += std::to_string(outcome.status) + " " + std::to_string(outcome.bytes) + " " +
                      (outcome.error ? VantrelNetwork::URLError(*outcome.error).description() : std::string()) + "\n";
        }
    }
    EXPECT_EQ(output.find(token), std::string::npos) << output;
    EXPECT_EQ(output.find(capability), std::string::npos) << output;
    // The capability belongs between player and proxy, so it must not reach the upstream server in
    // a path or a header. The token is not searched for here, since the server is meant to receive
    // it.
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.path.find(capability), std::string::npos);
        for (const auto& [name, value] : request.headers) {
            EXPECT_EQ(value.find(capability), std::string::npos) << name;
        }
    }
}

/// A plain connection to the proxy, as any local program can open.
int connectTo(std::uint16_t port, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connecting, because the buffer size decides the receive window offered to the
    // proxy. A small one fills quickly and makes the sender wait.
    if (receiveBuffer > 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // Only recorded as a failure; the descriptor is returned either way and the caller has to
    // close it.
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

/// Whether the peer closed the connection within `limit` (a reset counts).
bool closedWithin(int fd, std::chrono::milliseconds limit)
{
    // Poll reports both new data and a closed connection as readable, so the read below has to
    // tell them apart. Nothing at all within the limit counts as still open.
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(limit.count())) <= 0) {
        return false;
    }
    char byte = 0;
    // 0 is an orderly close and -1 a reset, while 1 means that the peer sent data. In that last
    // case one byte has been taken from the stream.
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

/// Reads one answer whose body has a Content-Length; returns the status and the body length,
/// or {0, 0} when the connection ends first.
std::pair<int, std::size_t> readAnswer(int fd)
{
    // Works on one answer at a time: the body is measured by counting whatever arrives after the
    // head, so a second request may only be sent once the first answer has been read to its end.
    std::string head;
    char chunk[65536];
    std::size_t length = 0;
    std::size_t body = 0;
    bool headDone = false;
    while (!headDone || body < length) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 20000) <= 0) {
            return {0, 0};
        }
        const auto got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) {
            return {0, 0};
        }
        if (headDone) {
            body += static_cast<std::size_t>(got);
            continue;
        }
        head.append(chunk, static_cast<std::size_t>(got));
        if (const auto end = head.find("\r\n\r\n"); end != std::string::npos) {
            headDone = true;
            // The read that completes the head may already hold part of the body. With "segment"
            // arriving in the same read, the size minus the position of the blank line minus its 4
            // bytes gives 7.
            body = head.size() - end - 4;
            // The name is matched in exactly this spelling, and the number starts 16 characters
            // on. Without the header the length is 0, so the loop ends with the head.
            const auto at = head.find("Content-Length: ");
            length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
        }
    }
    // In "HTTP/1.1 200 OK" the status takes positions 9 to 11.
    return {std::stoi(head.substr(9, 3)), body};
}

void sendRequest(int fd, std::uint16_t port, const std::string& target)
{
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
}

// Can be repeated on the same descriptor, because the whole answer is read before it returns.
std::pair<int, std::size_t> exchange(int fd, std::uint16_t port, const std::string& target)
{
    sendRequest(fd, port, target);
    return readAnswer(fd);
}

// The player closes its socket after the first bytes of a large body. The proxy notices only when
// it can no longer send, and the outcome has to say that it was the player who left.
TEST_F(LoopbackStreamProxyTest, APlayerThatHangsUpMidBodyIsToldApartFromAFailedTransfer)
{
    // The server may still be writing when the test ends: the gate lives as long as its body.
    auto gate = std::make_shared<Gate>();
    constexpr std::size_t half = 4 * 1024 * 1024; // more than the sockets hold
    ScriptedReply reply;
    reply.contentType = "video/mp2t";
    reply.streamLength = 2 * half;
    reply.stream = [gate](const std::function<bool(std::string_view)>& write) {
        if (write(std::string(half, 'a'))) {
            gate->wait();
            write(std::string(half, 'b'));
        }
    };
    server.on("GET", "/api/x/slow.ts", reply);
    const auto contexts = registerServer(server, "tok", {"/api/x"});
    const std::size_t before = outcomes.size();
    // The tiny receive buffer, together with the size of the body, keeps the proxy from having
    // passed on everything before the player hangs up.
    const int player = connectTo(*proxy->port(), 4096);
    sendRequest(player, *proxy->port(), playerURL(server.baseURL() + "/api/x/slow.ts").substr(origin().size()));
    char some[4096];
    // Waiting for at least one byte makes sure that the answer has begun, which is why the outcome
    // carries status 200.
    ASSERT_GT(::recv(player, some, sizeof some, 0), 0);
    ::close(player); // as the player does on a seek
    gate->open();
    const auto outcome = waitForOutcome(before);
    // The outcome also carries a connection error, so this flag is what marks an ordinary hang-up,
    // such as a seek, as opposed to a failure.
    EXPECT_TRUE(outcome.playerClosed);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.error, VantrelNetwork::URLError::Code::networkConnectionLost);
}

// Tests how the proxy shares out its connections. They use bare sockets, since libcurl cannot
// leave a request unfinished, and they need a header time-out of their own, so the fixture's proxy
// is replaced.
class LoopbackStreamProxySlotsTest : public LoopbackStreamProxyTest {
protected:
    /// Replaces the fixture's proxy with one of this header time-out.
    std::uint16_t useProxy(std::chrono::milliseconds headerTimeout)
    {
        // No observer is set here, so `outcomes` stays empty and the wait methods are of no use in
        // these tests.
        LoopbackStreamProxy::Configuration configuration;
        configuration.headerTimeout = headerTimeout;
        proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store(), configuration);
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
        server.on("GET", "/media/seg.ts", ScriptedReply::withStatus(200, "segment"));
        registerServer(server, "tok", {"/media"});
        return *proxy->port();
    }
    // The path part only, as it appears in a request line: the player address with the scheme,
    // host and port cut off.
    std::string target() { return playerURL(server.baseURL() + "/media/seg.ts").substr(origin().size()); }
};

TEST_F(LoopbackStreamProxySlotsTest, ConnectionsWithoutAValidRequestNeverKeepThePlayerOut)
{
    // A header time-out far beyond the test: only giving up slots can let the player in.
    const std::uint16_t port = useProxy(std::chrono::seconds(60));
    // Two kinds of useless connection, 80 of each: one sends nothing, the other sends a request so
    // slowly that it never becomes complete. The player connects after all 160 and still has to be
    // served.
    std::vector<int> idle;
    std::vector<int> trickling;
    for (int i = 0; i < 80; ++i) {
        idle.push_back(connectTo(port));
    }
    for (int i = 0; i < 80; ++i) {
        trickling.push_back(connectTo(port));
    }
    std::atomic<bool> done = false;
    std::thread trickle([&] {
        // The blank line that ends a header is left out on purpose, so even the full text would
        // not be a valid request.
        const std::string head = "GET " + target() + " HTTP/1.1\r\n";
        for (std::size_t at = 0; !done && at < head.size(); ++at) {
            for (const int fd : trickling) {
                ::send(fd, &head[at], 1, MSG_NOSIGNAL);
            }
            // One byte per second for each connection, slept in steps of 100 ms so that setting
            // `done` ends the thread quickly.
            for (int tick = 0; tick < 10 && !done; ++tick) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    });
    // Gives the slow connections time to send their first bytes, so that the proxy sees them as
    // begun requests and not as silent ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    const auto start = std::chrono::steady_clock::now();
    const int player = connectTo(port);
    // 7 is the length of "segment".
    EXPECT_EQ(exchange(player, port, target()), (std::pair<int, std::size_t>{200, 7}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The player's kept-alive connection serves its next request as well.
    EXPECT_EQ(exchange(player, port, target()), (std::pair<int, std::size_t>{200, 7}));
    // Every idle connection gave its slot up, the longest waiting first.
    for (const int fd : idle) {
        EXPECT_TRUE(closedWithin(fd, std::chrono::seconds(5)));
    }
    done = true;
    // The thread has to end before the descriptors are closed; otherwise it could write to a
    // number the system has already given to something else.
    trickle.join();
    for (const int fd : idle) {
        ::close(fd);
    }
    for (const int fd : trickling) {
        ::close(fd);
    }
    ::close(player);
}

// Four connections meet a time-out of 800 ms. The silent one and the one that sends a request byte
// by byte are closed, while one waiting for its next request and one in the middle of an answer
// live on past it.
TEST_F(LoopbackStreamProxySlotsTest, OnlyAConnectionWithoutAValidRequestHasTheShortHeaderTimeOut)
{
    const std::uint16_t port = useProxy(std::chrono::milliseconds(800));
    const auto big = std::string(16 * 1024 * 1024, 'x');
    server.on("GET", "/media/big.ts", ScriptedReply::withStatus(200, big));
    const int silent = connectTo(port);
    const int trickling = connectTo(port);
    ::send(trickling, "G", 1, MSG_NOSIGNAL);
    // The second byte comes half way through the time-out. Sending a little now and then must not
    // keep a connection open for good.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::send(trickling, "E", 1, MSG_NOSIGNAL);
    // The player sends its requests at once; the slow reader reads nothing for a while.
    const int player = connectTo(port);
    EXPECT_EQ(exchange(player, port, target()), (std::pair<int, std::size_t>{200, 7}));
    // With a small receive buffer and a body of 16 MiB, most of the answer has to wait in the
    // proxy or behind it until this connection starts to read.
    const int slowReader = connectTo(port, 4096);
    sendRequest(slowReader, port, playerURL(server.baseURL() + "/media/big.ts").substr(origin().size()));

    EXPECT_TRUE(closedWithin(silent, std::chrono::seconds(5)));
    EXPECT_TRUE(closedWithin(trickling, std::chrono::seconds(5)));
    // Well past the header time-out: the player's connection waits for its next request, and the
    // slow reader, which read nothing yet, gets its whole body.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The pause before this lasts 1500 ms, nearly twice the time-out, so the connection would be
    // gone if the rule applied to it.
    EXPECT_EQ(exchange(player, port, target()), (std::pair<int, std::size_t>{200, 7}));
    EXPECT_EQ(readAnswer(slowReader), (std::pair<int, std::size_t>{200, big.size()}));
    for (const int fd : {silent, trickling, player, slowReader}) {
        ::close(fd);
    }
}

} // namespace

namespace {

/// Starts a proxy, takes away the room for another thread's stack, connects as a player and
/// exits with 0 when the proxy closed that connection and still runs.
[[noreturn]] void connectWithNoRoomForAThread()
{
    // An empty table is enough, since the connection is to be closed before any request is sent.
    HostConfigurationStore table;
    LoopbackStreamProxy proxy(table);
    // Started before the limit is set, because the proxy's own threads need room for their stacks.
    // The limit then leaves 1 MiB above the current address space: enough for small allocations,
    // too little for the stack of another thread at its usual size.
    const auto port = proxy.start();
    const rlimit limit{processFigure("VmSize:") + 1024 * 1024, RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
    const int player = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A proxy that did not start gives port 0. The connection then fails, the read below returns
    // an error instead of 0, and the process exits with 1.
    address.sin_port = htons(port.value_or(0));
    ::connect(player, reinterpret_cast<sockaddr*>(&address), sizeof address);
    char byte = 0;
    // Blocks until the proxy closes the connection. Only an orderly close gives 0.
    const bool closed = ::recv(player, &byte, 1, 0) == 0;
    // Leaves without running destructors or exit handlers, which would otherwise have to work
    // under the reduced limit.
    _exit(closed && proxy.port() == port ? 0 : 1);
}

} // namespace

TEST(LoopbackStreamProxyLimitsTest, AConnectionTheSystemHasNoThreadForIsClosedAndTheProxyGoesOn)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // The two conditions are nested because a preprocessor that does not know __has_feature could
    // not parse the inner line.
    GTEST_SKIP() << "the sanitizers' own mappings need the address space this test takes away";
#endif
#endif
    // EXPECT_EXIT runs the function in a child process, so the address-space limit does not affect
    // the tests that follow.
    EXPECT_EXIT(connectWithNoRoomForAThread(), ::testing::ExitedWithCode(0), "");
}

/// A proxy that renews a refused token through a scripted refresher.
class LoopbackStreamProxyRefreshTest : public ::testing::Test {
protected:
    // The server accepts only "Bearer new" while the registration starts with "old", so the first
    // request for media is refused and sets off a renewal.
    void SetUp() override
    {
        LoopbackStreamProxy::Configuration configuration;
        // Called with the upstream address and the token that was refused. It returns the token to
        // use from then on, or nothing when there is none.
        configuration.refreshToken = [this](const URL& upstream, const std::string& refused) -> std::optional<std::string> {
            {
                std::lock_guard guard(lock);
                // The lock covers only the record and is released before the wait below, which can
                // take up to two seconds.
                refreshes.emplace_back(upstream.host().value_or(""), refused);
            }
            // Until every request of the burst was refused, so that they all wait for this one.
            for (int wait = 0; wait < 200 && server.count("GET", "/api/x/seg.ts") < expectedRefusals; ++wait) {
                // At most 200 rounds of 10 ms. With expectedRefusals at its default of 0 the loop
                // does not run at all.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return renewed;
        };
        proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store(), configuration);
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
        const auto answer = [](const RecordedRequest& request) {
            return request.header("Authorization") == "Bearer new" ? ScriptedReply::withStatus(200, "media")
                                                                   : ScriptedReply::withStatus(401);
        };
        server.onHandler("GET", "/api/x/seg.ts", answer);
        // Refuses any token, for the case where a renewal does not help.
        server.on("GET", "/api/x/never.ts", ScriptedReply::withStatus(401));
        StreamingAuthorizationURLProtocol::configure("old", URL(server.baseURL()), {"/api/x"});
    }
    void TearDown() override
    {
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(nullptr);
        proxy.reset();
    }
    std::string playerURL(const std::string& path)
    {
        const auto player = StreamingAuthorizationURLProtocol::playerURL(URL(server.baseURL() + path));
        return player ? player->absoluteString() : std::string();
    }

    FakeServer server;
    std::shared_ptr<LoopbackStreamProxy> proxy;
    std::mutex lock;
    // One entry per call of the refresher: the upstream host and the refused token. Its size is
    // the number of renewals tried.
    std::vector<std::pair<std::string, std::string>> refreshes;
    // What the refresher hands out. Resetting it plays an account whose token cannot be renewed.
    std::optional<std::string> renewed = "new";
    std::size_t expectedRefusals = 0;
};

TEST_F(LoopbackStreamProxyRefreshTest, ARefusedTokenIsRenewedOnceForEveryRequestRefusedWithItAndTheRequestsSentAgain)
{
    // Set before the first request starts, because the refresher reads it on a proxy thread.
    expectedRefusals = 4;
    std::vector<std::future<Fetched>> fetches;
    for (int i = 0; i < 4; ++i) {
        // The launch policy forces real threads; the default one may put a call off until get(),
        // and the requests would run one after another. The address is made here, on the test's
        // own thread.
        fetches.push_back(std::async(std::launch::async, [url = playerURL("/api/x/seg.ts")] { return fetch(url); }));
    }
    for (auto& fetched : fetches) {
        const Fetched answer = fetched.get();
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, "media");
    }
    // All four were refused with "old", yet the refresher ran once: the others waited for its
    // result and were sent again with it.
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0], (std::pair<std::string, std::string>{"127.0.0.1", "old"}));
    // Later requests carry the new token from the start.
    EXPECT_EQ(fetch(playerURL("/api/x/seg.ts")).status, 200);
    // No further refusal is needed, since the renewed token has replaced the old one in the
    // registration.
    EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer new");
    EXPECT_EQ(refreshes.size(), 1u);
}

TEST_F(LoopbackStreamProxyRefreshTest, OnlyARefusalAfterTheRenewalOrWithoutOneReachesThePlayer)
{
    // Refused again with the new token: one renewal, then the refusal.
    EXPECT_EQ(fetch(playerURL("/api/x/never.ts")).status, 401);
    // The first try and the one after the renewal. The second refusal goes to the player and does
    // not start another round.
    EXPECT_EQ(server.count("GET", "/api/x/never.ts"), 2u);
    EXPECT_EQ(refreshes.size(), 1u);

    // No token to renew with: the first refusal.
    StreamingAuthorizationURLProtocol::configure("old", URL(server.baseURL()), {"/api/x"});
    // The registration has just been set back to "old", as the first half of the test had replaced
    // its token.
    renewed.reset();
    EXPECT_EQ(fetch(playerURL("/api/x/seg.ts")).status, 401);
    // The refresher was asked, hence the second entry in `refreshes`, but it had nothing to give,
    // so the request was not repeated.
    EXPECT_EQ(server.count("GET", "/api/x/seg.ts"), 1u);
    EXPECT_EQ(refreshes.size(), 2u);
}

TEST_F(LoopbackStreamProxyTest, ASegmentOfAMediaPlaylistWithoutAMasterCarriesTheWholeStream)
{
    using Media = StreamRequestOutcome::Segment::Media;
    server.on("GET", "/api/x/index.m3u8",
              ScriptedReply::withStatus(200, "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nseg0.ts\n#EXTINF:1.5,\n"
                                             "seg1.ts\n#EXT-X-ENDLIST\n"));
    server.on("GET", "/api/x/seg1.ts", ScriptedReply::withStatus(200, "media"));
    registerServer(server, "tok", {"/api/x"});
    // The playlist has to be fetched first: the proxy learns a segment's place and length from it,
    // and the segment request alone holds neither.
    ASSERT_EQ(fetch(playerURL(server.baseURL() + "/api/x/index.m3u8")).status, 200);
    ASSERT_EQ(fetch(playerURL(server.baseURL() + "/api/x/seg1.ts")).body, "media");
    const StreamRequestOutcome segment =
        waitForOutcomeWhere([](const StreamRequestOutcome& o) { return o.segment.has_value(); });
    ASSERT_TRUE(segment.segment);
    // With no master playlist to split the stream into audio and video renditions, a segment
    // counts as holding both.
    EXPECT_EQ(segment.segment->media, Media::muxed);
    EXPECT_EQ(segment.segment->duration, 1.5);
    // The sum of the durations listed before it: seg1 starts where seg0's 2.0 seconds end, and its
    // own 1.5 is the duration.
    EXPECT_EQ(segment.segment->start, 2.0);
}


TEST_F(LoopbackStreamProxyTest, AMastersSubtitleRenditionsAreAnsweredAsOneWebVTTFileEach)
{
    // Lists three renditions, of which two are on the registered server. The name "English, SDH"
    // has a comma inside its quotes, so splitting the attributes at each comma would break it.
    ScriptedReply master;
    master.contentType = "application/vnd.apple.mpegurl";
    master.body = "#EXTM3U\n"
                  "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"English, SDH\",LANGUAGE=\"en\",DEFAULT=YES,"
                  "URI=\"subs/en.m3u8?v=1\"\n"
                  "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"Elsewhere\",URI=\"" +
                  elsewhere.baseURL() + "/api/x/subs/fr.m3u8\"\n"
                  "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"Signs\",FORCED=YES,URI=\"subs/signs.m3u8\"\n"
                  "#EXT-X-STREAM-INF:BANDWIDTH=1,SUBTITLES=\"s\"\nv0.m3u8\n";
    server.on("GET", "/api/x/master.m3u8", master);
    // Four segments: one fails, one lies on another server (never asked, so never given the token).
    server.on("GET", "/api/x/subs/en.m3u8",
              ScriptedReply::withStatus(200, "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4,\nen0.vtt\n#EXTINF:4,\nen1.vtt\n"
                                             "#EXTINF:4,\n" +
                                                 elsewhere.baseURL() + "/api/x/subs/en2.vtt\n#EXTINF:4,\nen3.vtt\n"
                                                                       "#EXT-X-ENDLIST\n"));
    // The map ties local time 0 to 900000 ticks of the 90 kHz stream clock, which is 10 seconds. A
    // cue at 1 s therefore lies at 11 s of the stream, and with a clock zero of 1.4 s it is
    // answered at 9.6 s.
    const std::string mapped = "WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:900000,LOCAL:00:00:00.000\n\n";
    server.on("GET", "/api/x/subs/en0.vtt", ScriptedReply::withStatus(200, mapped + "00:00:01.000 --> 00:00:02.000\nFirst\n"));
    server.on("GET", "/api/x/subs/en1.vtt", ScriptedReply::withStatus(500));
    server.on("GET", "/api/x/subs/en3.vtt", ScriptedReply::withStatus(200, mapped + "00:00:13.000 --> 00:00:14.000\nLast\n"));
    server.on("GET", "/api/x/subs/signs.m3u8", ScriptedReply::withStatus(200, "#EXTM3U\n#EXTINF:4,\nsigns0.vtt\n#EXT-X-ENDLIST\n"));
    // Has no map and leaves out the hours: its times count as they stand, and the answer writes
    // them with hours.
    server.on("GET", "/api/x/subs/signs0.vtt", ScriptedReply::withStatus(200, "WEBVTT\n\n00:05.000 --> 00:06.000\nSign\n"));
    registerServer(server, "tok", {"/api/x"});

    const auto masterURL = playerURL(server.baseURL() + "/api/x/master.m3u8");
    ASSERT_EQ(fetch(masterURL).status, 200);
    const auto served = waitForOutcomeWhere([](const StreamRequestOutcome& o) { return !o.subtitles.empty(); });
    ASSERT_EQ(served.subtitles.size(), 2u); // the one on another server is left out
    const auto& english = served.subtitles[0];
    EXPECT_EQ(english.name, "English, SDH");
    EXPECT_EQ(english.language, "en");
    EXPECT_TRUE(english.isDefault);
    EXPECT_FALSE(english.isForced);
    // The relay address carries the same capability as the master's own address: the 64 characters
    // after the 8 of "/secure/".
    EXPECT_EQ(english.relayBase, origin() + "/subtitles/" + masterURL.substr(origin().size() + 8, 64) + "/");
    EXPECT_EQ(english.relayRest, "api/x/subs/en.m3u8?v=1");
    // address() takes seconds and writes microseconds as a whole number, so 1.4 becomes 1400000.
    EXPECT_EQ(english.address(1.4), english.relayBase + "1400000/" + english.relayRest);
    EXPECT_EQ(english.address(1.001), english.relayBase + "1001000/" + english.relayRest); // 1000999.99… in a double
    EXPECT_EQ(english.address(-0.5), english.relayBase + "-500000/" + english.relayRest);
    const auto& signs = served.subtitles[1];
    EXPECT_EQ(signs.name, "Signs");
    EXPECT_EQ(signs.language, std::nullopt);
    EXPECT_TRUE(signs.isForced);

    auto relayed = fetch(english.address(1.4));
    EXPECT_EQ(relayed.status, 200);
    EXPECT_EQ(relayed.headers["content-type"], "text/vtt; charset=utf-8");
    // Only the first and last of the four segments appear: the one that failed and the one on
    // another server are left out without spoiling the file. The last cue is at 13 + 10 - 1.4 =
    // 21.6 seconds.
    EXPECT_EQ(relayed.body, "WEBVTT\n\n00:00:09.600 --> 00:00:10.600\nFirst\n\n00:00:21.600 --> 00:00:22.600\nLast\n\n");
    EXPECT_EQ(relayed.headers["content-length"], std::to_string(relayed.body.size()));
    EXPECT_TRUE(elsewhere.requests().empty());
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer tok") << request.path;
    }
    // News about added cues is also reported as a relay outcome, so it has to be filtered out to
    // find the one that belongs to the answer.
    const auto relay =
        waitForOutcomeWhere([](const StreamRequestOutcome& o) { return o.isSubtitleRelay && !o.subtitleCuesAdded; });
    EXPECT_EQ(relay.registrationID, served.registrationID);
    EXPECT_EQ(relay.status, 200);
    EXPECT_EQ(relay.bytes, relayed.body.size());
    // The key is made from the playlist's own path and query. The clock zero is not part of it, so
    // requests with different clock zeros share one key.
    EXPECT_EQ(relay.resourceKey, streamResourceKey("api/x/subs/en.m3u8?v=1"));
    EXPECT_LE(relay.firstByte, relay.total);
    EXPECT_FALSE(served.isSubtitleRelay);

    // A rendition read whole answers again at once, for any clock zero; asked again, one with a
    // segment that failed reads that segment again, and only that.
    EXPECT_EQ(fetch(english.address(1.4)).body, relayed.body);
    EXPECT_EQ(server.count("GET", "/api/x/subs/en.m3u8"), 1u);
    // Once for the first request and once for the repeated one, since a failed segment is not
    // remembered as read.
    EXPECT_EQ(server.count("GET", "/api/x/subs/en1.vtt"), 2u);
    EXPECT_EQ(server.count("GET", "/api/x/subs/en0.vtt"), 1u);
    EXPECT_EQ(fetch(signs.address(0)).body, "WEBVTT\n\n00:00:05.000 --> 00:00:06.000\nSign\n\n");
    EXPECT_EQ(fetch(signs.address(0)).body, "WEBVTT\n\n00:00:05.000 --> 00:00:06.000\nSign\n\n");
    // The cues are kept in stream time and shifted for each answer: 5 - 2 = 3 seconds, without
    // asking the server again.
    EXPECT_EQ(fetch(signs.address(2)).body, "WEBVTT\n\n00:00:03.000 --> 00:00:04.000\nSign\n\n");
    EXPECT_EQ(server.count("GET", "/api/x/subs/signs.m3u8"), 1u);
    EXPECT_EQ(server.count("GET", "/api/x/subs/signs0.vtt"), 1u);
}

// The upstream's 401, 403 and 404 for the playlist reach the player as they are. Its 500, a page
// that is no playlist and a playlist without one readable segment become 502, and a clock zero
// that does not parse is answered 400 without asking the server.
TEST_F(LoopbackStreamProxyTest, ASubtitleRelayPassesTheUpstreamsRefusalsAndFailsWhenNoSegmentReads)
{
    server.on("GET", "/api/x/gone.m3u8", ScriptedReply::withStatus(404));
    server.on("GET", "/api/x/forbidden.m3u8", ScriptedReply::withStatus(403));
    server.on("GET", "/api/x/refused.m3u8", ScriptedReply::withStatus(401));
    server.on("GET", "/api/x/broken.m3u8", ScriptedReply::withStatus(500));
    server.on("GET", "/api/x/page.m3u8", ScriptedReply::withStatus(200, "<html>a page</html>\nseg.vtt\n"));
    server.on("GET", "/api/x/failing.m3u8",
              ScriptedReply::withStatus(200, "#EXTM3U\n#EXTINF:4,\nf0.vtt\n#EXTINF:4,\nf1.vtt\n#EXT-X-ENDLIST\n"));
    server.on("GET", "/api/x/f1.vtt", ScriptedReply::withStatus(503));
    registerServer(server, "tok", {"/api/x"});
    const auto relay = subtitlesURL(playerURL(server.baseURL() + "/api/x/gone.m3u8"), "0");
    // Cut off before the clock zero, which leaves the origin, "/subtitles/" and the capability.
    // Each case can then write its own clock zero, or none.
    const auto base = relay.substr(0, relay.find("/0/api/x/"));
    // Clock zeros are whole microseconds, so "1.5" does not read; in the last case "api" stands in
    // the place of the clock zero.
    struct Case {
        std::string target;
        const char* method;
        long status;
        /// The upstream path of a request that reached the upstream server, whose outcome says so.
        std::string upstream;
    } const cases[] = {
        {"/0/api/x/gone.m3u8", "GET", 404, "api/x/gone.m3u8"},
        {"/0/api/x/forbidden.m3u8", "GET", 403, "api/x/forbidden.m3u8"},
        {"/0/api/x/refused.m3u8", "GET", 401, "api/x/refused.m3u8"},
        {"/0/api/x/broken.m3u8", "GET", 502, "api/x/broken.m3u8"},
        {"/0/api/x/page.m3u8", "GET", 502, "api/x/page.m3u8"},
        {"/0/api/x/failing.m3u8", "HEAD", 502, "api/x/failing.m3u8"},
        {"/1.5/api/x/gone.m3u8", "GET", 400, ""},
        {"/api/x/gone.m3u8", "GET", 400, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto fetched = fetch(base + c.target, {}, c.method);
        EXPECT_EQ(fetched.status, c.status) << c.method;
        EXPECT_EQ(fetched.body, "");
        EXPECT_EQ(fetched.headers["cache-control"], "no-store");
        // The cases answered 400 have no upstream path here, so no outcome is waited for.
        if (!c.upstream.empty()) {
            const auto key = streamResourceKey(c.upstream);
            const auto outcome = waitForOutcomeWhere(
                [key](const StreamRequestOutcome& o) { return o.isSubtitleRelay && o.resourceKey == key; });
            EXPECT_EQ(outcome.status, c.status);
        }
    }
    EXPECT_EQ(server.count("GET", "/api/x/gone.m3u8"), 1u); // not with a clock zero that does not read
    EXPECT_EQ(server.count("GET", "/api/x/seg.vtt"), 0u); // a page is no playlist
    // Asked for with HEAD, the relay still had to try both segments, since only they decide
    // between 200 and 502.
    EXPECT_EQ(server.count("GET", "/api/x/f0.vtt"), 1u);
    EXPECT_EQ(server.count("GET", "/api/x/f1.vtt"), 1u);
}

/// A WebVTT rendition of `count` four-second segments, "/api/x/long/<n>.vtt", each with one cue
/// at its start named by its number ("Cue 7" at 28 s), each answered `delay` late; those the set
/// names wait for `gate` first.
void serveLongRendition(FakeServer& server, int count, std::chrono::milliseconds delay,
                        const std::shared_ptr<Gate>& gate = nullptr, const std::set<int>& held = {})
{
    std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:4\n";
    for (int n = 0; n < count; ++n) {
        playlist += "#EXTINF:4,\nlong/" + std::to_string(n) + ".vtt\n";
    }
    server.on("GET", "/api/x/long.m3u8", ScriptedReply::withStatus(200, playlist + "#EXT-X-ENDLIST\n"));
    // One handler answers all the segments, so a long rendition needs no entry of its own for
    // each. Any other unscripted path gets a 404.
    server.onUnmatched([delay, gate, held](const RecordedRequest& request) {
        constexpr std::string_view prefix = "/api/x/long/";
        if (!request.path.starts_with(prefix) || !request.path.ends_with(".vtt")) {
            return ScriptedReply::withStatus(404);
        }
        // stoi stops at the dot, so "7.vtt" gives 7.
        const int n = std::stoi(request.path.substr(prefix.size()));
        // A gate is needed only when `held` names a segment; with an empty set the null default is
        // never used.
        if (held.contains(n)) {
            gate->wait();
        }
        char cue[64];
        // Splits the start n * 4 into hours, minutes and seconds. Segment 900 starts at 3600
        // seconds, so its cue runs from 01:00:00.000 to 01:00:00.500.
        std::snprintf(cue, sizeof cue, "%02d:%02d:%02d.000 --> %02d:%02d:%02d.500\nCue %d\n", n * 4 / 3600,
                      n * 4 / 60 % 60, n * 4 % 60, n * 4 / 3600, n * 4 / 60 % 60, n * 4 % 60, n);
        auto reply = ScriptedReply::withStatus(200, "WEBVTT\n\n" + std::string(cue));
        reply.delay = delay; // a server far away
        return reply;
    });
}

// The line breaks on both sides belong to the search, so that cue 90 is not found inside "Cue
// 900".
bool holdsCue(const std::string& file, int n) { return file.find("\nCue " + std::to_string(n) + "\n") != std::string::npos; }

// A two-hour rendition whose segments come 30 ms late, asked for an hour in: the answer comes at
// once with the cues around there, not after the 1,800 segments; the relay tells of the cues it
// reads afterwards, and the next answer has them. A segment held by the server delays only its
// own cue, which the news bring once it comes.
TEST_F(LoopbackStreamProxyTest, ASubtitleRelayAnswersTheCuesAroundThePositionFirstAndTellsOfTheRestAsItReadsThem)
{
    auto gate = std::make_shared<Gate>();
    serveLongRendition(server, 1800, std::chrono::milliseconds(30), gate, {901});
    registerServer(server, "tok", {"/api/x"});
    // The part before the comma is the clock zero, the part after it the position asked for, both
    // in microseconds. 3600000000 is one hour, which is where segment 900 starts.
    const auto relay = subtitlesURL(playerURL(server.baseURL() + "/api/x/long.m3u8"), "0,3600000000");

    const auto asked = std::chrono::steady_clock::now();
    const auto first = fetch(relay);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_EQ(first.status, 200);
    // Read one after another, 1,800 segments at 30 ms each would take 54 seconds, so an answer
    // within two cannot have waited for them all.
    EXPECT_LT(seconds, 2.0) << "the first answer took " << seconds << " s";
    for (const int n : {899, 900, 902, 906}) {
        EXPECT_TRUE(holdsCue(first.body, n)) << "Cue " << n << " is missing";
    }
    EXPECT_FALSE(holdsCue(first.body, 901)); // held
    EXPECT_FALSE(holdsCue(first.body, 0));   // read last
    EXPECT_LT(server.count("GET", "/api/x/long/0.vtt"), 1u);

    const auto key = streamResourceKey("api/x/long.m3u8");
    // The filter asks for the added-cues flag, because the outcome of the first answer has the
    // same key.
    const auto news = waitForOutcomeWhere(
        [key](const StreamRequestOutcome& o) { return o.isSubtitleRelay && o.subtitleCuesAdded && o.resourceKey == key; });
    // News is not the outcome of an answer, so it has no HTTP status, but it still names the
    // registration it belongs to.
    EXPECT_EQ(news.status, 0);
    EXPECT_FALSE(news.registrationID.is_nil());
    gate->open();
    // Asked again at each news, the answers grow until the held cue is there.
    Fetched later;
    // The vector is emptied before each fetch and not after it, so news that arrives while the
    // answer is on its way still ends the wait below. A hundred rounds bound the loop.
    for (int asked = 0; asked < 100 && !holdsCue(later.body, 901); ++asked) {
        {
            std::lock_guard guard(outcomesLock);
            outcomes.clear();
        }
        later = fetch(relay);
        if (!holdsCue(later.body, 901)) {
            waitForOutcomeWhere([key](const StreamRequestOutcome& o) { return o.subtitleCuesAdded && o.resourceKey == key; });
        }
    }
    EXPECT_TRUE(holdsCue(later.body, 901));
    EXPECT_GT(later.body.size(), first.body.size());
}

// A live rendition (no #EXT-X-ENDLIST) that lists a new two-second segment every two seconds: the
// relay reads its playlist again every half target duration, and each new cue is news within a
// target duration of being listed.
TEST_F(LoopbackStreamProxyTest, ALiveSubtitleRenditionsNewCuesAreNewsWithinATargetDurationOfBeingListed)
{
    const auto start = std::chrono::steady_clock::now();
    // The number of segments listed by now: two at the start and one more every two seconds, so
    // five seconds in it is 2 + 2 = 4.
    const auto listed = [start] {
        return 2 + static_cast<int>(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 2);
    };
    server.onHandler("GET", "/api/x/live.m3u8", [listed](const RecordedRequest&) {
        // The media sequence stays at 0 because old segments are never dropped; the list only
        // grows at its end.
        std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n";
        for (int n = 0; n < listed(); ++n) {
            playlist += "#EXTINF:2,\nlive/" + std::to_string(n) + ".vtt\n";
        }
        return ScriptedReply::withStatus(200, playlist);
    });
    server.onUnmatched([](const RecordedRequest& request) {
        // Reads the number that follows the prefix, so "/api/x/live/3.vtt" gives 3.
        const int n = std::stoi(request.path.substr(std::string_view("/api/x/live/").size()));
        char cue[64];
        // The start goes straight into the seconds field, which works while n * 2 stays below 60.
        std::snprintf(cue, sizeof cue, "00:00:%02d.000 --> 00:00:%02d.500\nCue %d\n", n * 2, n * 2, n);
        return ScriptedReply::withStatus(200, "WEBVTT\n\n" + std::string(cue));
    });
    registerServer(server, "tok", {"/api/x"});
    const auto relay = subtitlesURL(playerURL(server.baseURL() + "/api/x/live.m3u8"), "0");
    const auto first = fetch(relay);
    EXPECT_TRUE(holdsCue(first.body, 0) && holdsCue(first.body, 1)) << first.body;
    // The cue of each segment listed from now on, within two seconds (one target duration) of its
    // listing, through the news.
    const auto key = streamResourceKey("api/x/live.m3u8");
    // The count of listed segments is also the number of the next one, since they are numbered
    // from 0.
    const int unlisted = listed();
    for (int n = unlisted; n < unlisted + 2; ++n) {
        // Segment n appears once the count reaches n + 1, that is when 2 + t / 2 = n + 1, so t = 2
        // * (n - 1). Segment 2 is listed two seconds after the start.
        const auto listedAt = start + std::chrono::seconds(2 * (n - 1));
        Fetched later;
        // The ten seconds only end the loop when the cue never comes; the real limit is checked
        // after it.
        while (!holdsCue(later.body, n) && std::chrono::steady_clock::now() < listedAt + std::chrono::seconds(10)) {
            // News counts only once the segment is listed, so the next fetch is not spent on cues
            // that came before it.
            waitForOutcomeWhere([&](const StreamRequestOutcome& o) {
                return o.subtitleCuesAdded && o.resourceKey == key && std::chrono::steady_clock::now() > listedAt;
            });
            {
                std::lock_guard guard(outcomesLock);
                outcomes.clear();
            }
            later = fetch(relay);
        }
        EXPECT_TRUE(holdsCue(later.body, n)) << "Cue " << n;
        const double late = std::chrono::duration<double>(std::chrono::steady_clock::now() - listedAt).count();
        EXPECT_LT(late, 2.0) << "Cue " << n << " came " << late << " s after its segment was listed";
    }
}

// Retiring the registration, as the end of a playback does (`clear`, which lets a player's segment
// finish) and as a change of account does (`clearAll`), cuts a relay waiting for a segment: the
// request answers at once, cancelled, and a later one is refused.
TEST_F(LoopbackStreamProxyTest, RetiringARegistrationCutsItsSubtitleRelay)
{
    // Unlike a player's segment, which clear() lets finish, a relay has to end in both rounds.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "clearAll" : "clear");
        // The server may still be in the handler when the test ends: the gate lives as long as it.
        auto gate = std::make_shared<Gate>();
        server.on("GET", "/api/x/subs.m3u8", ScriptedReply::withStatus(200, "#EXTM3U\n#EXTINF:4,\ns0.vtt\n#EXT-X-ENDLIST\n"));
        ScriptedReply segment;
        segment.contentType = "text/vtt";
        segment.stream = [gate](const std::function<bool(std::string_view)>& write) {
            gate->wait();
            write("WEBVTT\n\n00:01.000 --> 00:02.000\nLate\n");
        };
        server.on("GET", "/api/x/s0.vtt", segment);
        const auto contexts = registerServer(server, "tok", {"/api/x"});
        const auto url = subtitlesURL(playerURL(server.baseURL() + "/api/x/subs.m3u8"), "0");
        // The server keeps the requests of the first round, so the wait below counts from here.
        const auto before = server.requests().size();
        auto relayed = std::async(std::launch::async, [url] { return fetch(url); });
        // Once the segment request has arrived, the relay is certainly waiting at the gate, and
        // the withdrawal hits it in the middle of its work.
        ASSERT_TRUE(server.waitForRequests(before + 2)); // the playlist, and the segment it waits for
        {
            std::lock_guard guard(outcomesLock);
            outcomes.clear();
        }
        // Taken after the outcomes are emptied; the second round would otherwise find the
        // cancelled outcome of the first.
        const auto cut = std::chrono::steady_clock::now();
        if (all) {
            StreamingAuthorizationURLProtocol::clearAll();
        } else {
            StreamingAuthorizationURLProtocol::clear(contexts);
        }
        // The gate is still closed and would hold the segment for up to ten seconds, so an answer
        // within one second can only come from the cut.
        EXPECT_NE(relayed.get().status, 200);
        EXPECT_LT(std::chrono::steady_clock::now() - cut, std::chrono::seconds(1));
        const auto outcome =
            waitForOutcomeWhere([](const StreamRequestOutcome& o) { return o.isSubtitleRelay && !o.subtitleCuesAdded; });
        EXPECT_EQ(outcome.error, VantrelNetwork::URLError::Code::cancelled);
        EXPECT_EQ(fetch(url).status, 403);
        gate->open();
    }
}

TEST_F(LoopbackStreamProxyRefreshTest, ASubtitleRelayRenewsARefusedTokenOnceAsAPlayersRequestDoes)
{
    // Builds a handler that gives the body only for the new token and otherwise refuses. The body
    // is copied into it, because the handler outlives this call.
    const auto withTheNewToken = [](std::string body) {
        return [body](const RecordedRequest& request) {
            return request.header("Authorization") == "Bearer new" ? ScriptedReply::withStatus(200, body)
                                                                   : ScriptedReply::withStatus(401);
        };
    };
    server.onHandler("GET", "/api/x/subs.m3u8", withTheNewToken("#EXTM3U\n#EXTINF:4,\ns0.vtt\n#EXT-X-ENDLIST\n"));
    server.onHandler("GET", "/api/x/s0.vtt", withTheNewToken("WEBVTT\n\n00:01.000 --> 00:02.000\nRenewed\n"));

    // The playlist is refused first and sets off the renewal. Its segment is then asked for with
    // the new token, so no second renewal follows.
    const auto relayed = fetch(subtitlesURL(playerURL("/api/x/subs.m3u8"), "0"));
    EXPECT_EQ(relayed.status, 200);
    EXPECT_EQ(relayed.body, "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nRenewed\n\n");
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].second, "old");

    // Refused again after the renewal: two requests reach the server, and the player gets the 401.
    EXPECT_EQ(fetch(subtitlesURL(playerURL("/api/x/never.ts"), "0")).status, 401);
    EXPECT_EQ(server.count("GET", "/api/x/never.ts"), 2u);
}

// A server that refuses a rendition's segments whatever the token: the relay renews the token once,
// not once per segment or per wave, asks for little more of the rendition, and answers 502 (no
// segment read), so the player leaves the rendition.
TEST_F(LoopbackStreamProxyRefreshTest, ASubtitleRelayRenewsATokenOnceHoweverManySegmentsAreRefused)
{
    // The playlist itself is served whatever the token, so that the refusals begin with its 400
    // segments.
    std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:4\n";
    for (int n = 0; n < 400; ++n) {
        playlist += "#EXTINF:4,\nr" + std::to_string(n) + ".vtt\n";
    }
    server.on("GET", "/api/x/refusing.m3u8", ScriptedReply::withStatus(200, playlist + "#EXT-X-ENDLIST\n"));
    server.onUnmatched([](const RecordedRequest&) { return ScriptedReply::withStatus(401); });

    EXPECT_EQ(fetch(subtitlesURL(playerURL("/api/x/refusing.m3u8"), "0")).status, 502);
    EXPECT_EQ(refreshes.size(), 1u);
    std::size_t segments = 0;
    for (const auto& request : server.requests()) {
        // The comparison adds 1 for each segment request and 0 for the playlist's.
        segments += request.path.ends_with(".vtt");
    }
    // Leaves room for mostTransfers requests with the old token and as many again with the new
    // one, after which the relay has to stop asking.
    EXPECT_LE(segments, 2 * SubtitleRelay::mostTransfers) << segments << " segment requests";
}
