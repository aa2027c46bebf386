/*
 * Checks how a prepared playback picks the URL given to the player and how retiring it withdraws
 * its stream authorizations. Most tests use a proxy that only counts withdrawals; the last one
 * sends real requests through the loopback proxy to a scripted server. The authorization table and
 * the installed proxy are shared by the whole process, so each test must start and end with the
 * table cleared. Contexts are registered first and then handed to the playback, which from then on
 * is the one to withdraw them.
 */
#include "client/playback/MacPreparedPlayback.h"

#include "architecture/runtime/Executor.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/session/HostConfigurationStore.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "client/session/StreamingProxyService.h"
#include "platform/streaming/LoopbackStreamProxy.h"
#include "support/FakeServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

namespace Vantrel {
namespace {

using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::URL;

/// Stands in for the loopback proxy: counts what the table asks of it; `listens` decides
/// whether it can start.
class CountingProxyService final : public StreamingProxyService {
public:
    explicit CountingProxyService(bool listens) : listens(listens) {}
    std::optional<std::uint16_t> start() override { return port(); }
    std::optional<std::uint16_t> port() const override
    {
        // An empty port stands for a proxy that cannot start, and start gives the same answer.
        return listens ? std::optional<std::uint16_t>(4711) : std::nullopt;
    }
    void retire(const std::vector<boost::uuids::uuid>& ids, bool) override
    {
        std::lock_guard guard(lock);
        // IDs are appended without removing duplicates, so withdrawing the same authorization
        // twice would show up in the count.
        retired.insert(retired.end(), ids.begin(), ids.end());
    }
    void retireAll(bool) override {}

    std::size_t retiredCount()
    {
        std::lock_guard guard(lock);
        return retired.size();
    }

    const bool listens;
    std::mutex lock;
    std::vector<boost::uuids::uuid> retired;
};

class MacPreparedPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override { install(std::make_shared<CountingProxyService>(true)); }
    void TearDown() override
    {
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(nullptr);
    }
    void install(std::shared_ptr<CountingProxyService> service)
    {
        proxy = std::move(service);
        // The table is cleared before the new service goes in, so leftovers are not counted
        // against the new one.
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
    }

    static std::vector<StreamingAuthorizationContext> authorize(const std::string& base)
    {
        // Registers a path and not a single file: the playlist beneath /api/movies/M/stream on
        // this host is covered as well.
        return StreamingAuthorizationURLProtocol::configure("token", URL(base), {"/api/movies/M/stream"});
    }

    // Fills in a remote grant that owns the given contexts. The retirement callback may be left
    // out.
    static MacPreparedPlayback::Parameters grant(std::string url, std::vector<StreamingAuthorizationContext> contexts,
                                                 std::function<void()> retirement = {})
    {
        MacPreparedPlayback::Parameters parameters{URL(url)};
        parameters.allowsExternalPlayback = true;
        parameters.authorizationContexts = std::move(contexts);
        parameters.retirement = std::move(retirement);
        return parameters;
    }

    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<CountingProxyService> proxy;
};

TEST_F(MacPreparedPlaybackTest, RetireWithdrawsTheAuthorizationsOnceThenRunsTheCleanUpOnce)
{
    const std::string stream = "https://media.example.com/api/movies/M/stream/index.m3u8";
    int cleanUps = 0;
    bool withdrawnFirst = false;
    auto playback = MacPreparedPlayback::make(grant(stream, authorize("https://media.example.com"), [&] {
        ++cleanUps;
        // Looks at the table from inside the clean-up, which is the only moment that shows whether
        // the withdrawal came first.
        withdrawnFirst = StreamingAuthorizationURLProtocol::store().isEmpty();
    }));
    loop.runUntilIdle();
    EXPECT_NE(playback->playerURL(), playback->url());
    // The port is the one reported by the counting service, so the player is sent to the proxy and
    // not to the media host.
    EXPECT_TRUE(playback->playerURL().absoluteString().starts_with("http://127.0.0.1:4711/secure/"));

    // Three chances to retire: two direct calls and the drop of the last reference. Only the first
    // may have an effect, so the clean-up runs once and a single ID is withdrawn.
    playback->retire();
    playback->retire();
    playback.reset();
    loop.runUntilIdle();
    EXPECT_EQ(cleanUps, 1);
    EXPECT_TRUE(withdrawnFirst);
    EXPECT_EQ(proxy->retiredCount(), 1u);
}

TEST_F(MacPreparedPlaybackTest, WithoutAuthorizationsTheRegistryIsNeverTouched)
{
    // Registered but never handed to the playbacks below, so it must still be there at the end.
    // The last check proves that by asking for a player URL it covers.
    const auto other = authorize("https://media.example.com"); // another playback's
    struct Case {
        const char* url;
        bool isLocal;
    } const cases[] = {{"file:///home/u/Movies/a.mp4", true}, {"https://media.example.com/api/live-tv/slots/2/stream", false}};
    for (const Case& c : cases) {
        int cleanUps = 0;
        MacPreparedPlayback::Parameters parameters{URL(c.url)};
        parameters.isLocal = c.isLocal;
        parameters.retirement = [&] { ++cleanUps; };
        auto playback = MacPreparedPlayback::make(std::move(parameters));
        EXPECT_EQ(playback->playerURL(), URL(c.url));
        EXPECT_EQ(playback->isLocal(), c.isLocal);
        playback->retire();
        // The loop is not run in between, so the clean-up has to happen inside the call to retire.
        EXPECT_EQ(cleanUps, 1);
    }
    EXPECT_EQ(proxy->retiredCount(), 0u);
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::playerURL(URL("https://media.example.com/api/movies/M/stream")));
}

TEST_F(MacPreparedPlaybackTest, AGrantTheRegistrationDoesNotCoverPlaysAsItIs)
{
    // Same path but another host. The path alone must not be enough to send a stream through the
    // proxy, so the player gets the grant's own URL.
    const std::string elsewhere = "https://cdn.example.net/api/movies/M/stream/index.m3u8";
    auto playback = MacPreparedPlayback::make(grant(elsewhere, authorize("https://media.example.com")));
    EXPECT_EQ(playback->playerURL(), URL(elsewhere));
    EXPECT_TRUE(playback->allowsExternalPlayback());
    playback->retire();
    // The contexts were not used for the player URL, yet the playback still owns them and has to
    // withdraw them.
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::store().isEmpty());
}

TEST_F(MacPreparedPlaybackTest, ACoveredGrantWithoutAProxyFailsAndLeavesNothingRegistered)
{
    // Replaces the service from SetUp with one that has no port, so a covered URL cannot be turned
    // into a proxy address.
    install(std::make_shared<CountingProxyService>(false));
    int cleanUps = 0;
    try {
        MacPreparedPlayback::make(grant("https://media.example.com/api/movies/M/stream/index.m3u8",
                                        authorize("https://media.example.com"), [&] { ++cleanUps; }));
        ADD_FAILURE() << "made";
    } catch (const MacPlaybackIssue& issue) {
        EXPECT_EQ(issue, MacPlaybackIssue::preparationFailed());
    }
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::store().isEmpty());
    // The clean-up belongs to a playback that exists. Making it failed, so only the registrations
    // are undone.
    EXPECT_EQ(cleanUps, 0);
}

TEST_F(MacPreparedPlaybackTest, DroppingAPlaybackNeverRetiredRetiresItOnTheMainExecutor)
{
    const std::string stream = "https://media.example.com/api/movies/M/stream/index.m3u8";
    int cleanUps = 0;

    // Dropped on the main executor: at once.
    loop.enqueue([&] {
        auto playback = MacPreparedPlayback::make(grant(stream, authorize("https://media.example.com"), [&] {
            ++cleanUps;
        }));
    });
    loop.runUntilIdle();
    EXPECT_EQ(cleanUps, 1);
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::store().isEmpty());

    // Dropped on another thread: the withdrawal waits for the main executor.
    auto playback = MacPreparedPlayback::make(grant(stream, authorize("https://media.example.com"), [&] {
        ++cleanUps;
    }));
    // The pointer is moved into the thread's closure, so the last reference is released there; the
    // closure is mutable because reset changes its captured copy. Joining first makes the next two
    // checks certain: the drop has happened, but the loop has not yet run.
    std::thread([dropped = std::move(playback)]() mutable { dropped.reset(); }).join();
    EXPECT_EQ(cleanUps, 1);
    EXPECT_FALSE(StreamingAuthorizationURLProtocol::store().isEmpty());
    loop.runUntilIdle();
    EXPECT_EQ(cleanUps, 2);
    EXPECT_TRUE(StreamingAuthorizationURLProtocol::store().isEmpty());
    // One authorization for each of the two playbacks so far.
    EXPECT_EQ(proxy->retiredCount(), 2u);

    // Retired by its holder: dropping it does nothing more.
    playback = MacPreparedPlayback::make(grant(stream, authorize("https://media.example.com"), [&] { ++cleanUps; }));
    // Retiring by hand first means that the later drop must not raise either count to 4.
    playback->retire();
    playback.reset();
    loop.runUntilIdle();
    EXPECT_EQ(cleanUps, 3);
    EXPECT_EQ(proxy->retiredCount(), 3u);
}

// Declared ahead because PlayerRead::get needs its address, while its body needs the complete
// PlayerRead.
size_t collect(char* data, size_t size, size_t count, void* user);

/// What the player does: one GET through the proxy, telling `firstBytes` when the body starts.
struct PlayerRead {
    std::string body;
    long status = 0;
    CURLcode result = CURLE_OK;
    std::promise<void> firstBytes;
    // Keeps the promise from being fulfilled twice, which would throw std::future_error.
    bool told = false;

    void get(const std::string& url)
    {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        // These reads may run on a second thread, and libcurl must then not use signals for its
        // timeouts.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 20000L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        result = curl_easy_perform(easy);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
        // With an empty body or a failed transfer the write callback never runs, so the waiting
        // test is released here and does not sit out its timeout.
        if (!told) {
            firstBytes.set_value();
        }
    }
};

size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto* read = static_cast<PlayerRead*>(user);
    read->body.append(data, size * count);
    if (!read->told) {
        read->told = true;
        read->firstBytes.set_value();
    }
    // libcurl takes any other number as a write error and aborts the transfer.
    return size * count;
}

TEST(MacPreparedPlaybackThroughTheProxy, RetiringStopsNewRequestsButLetsARunningSegmentFinish)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    StreamingAuthorizationURLProtocol::clearAll();
    // The proxy is given the same table that configure writes to, so a withdrawal takes effect on
    // its next lookup.
    auto proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store(),
                                                       LoopbackStreamProxy::Configuration{});
    StreamingAuthorizationURLProtocol::installProxyService(proxy);
    {
        FakeServer server;
        constexpr std::size_t half = 256 * 1024;
        std::promise<void> release;
        // A shared future, because the stream callback is stored in a copyable function and a
        // plain future can only be moved.
        std::shared_future<void> released = release.get_future().share();
        ScriptedReply segment;
        segment.contentType = "video/mp2t";
        // The full length of 524288 bytes is announced up front, so a transfer cut off halfway
        // would end in a curl error and not pass as complete.
        segment.streamLength = 2 * half;
        segment.stream = [released, half](const std::function<bool(std::string_view)>& write) {
            if (write(std::string(half, 'a'))) {
                // Holds the second half back until the test has retired the playback. The limit of
                // ten seconds keeps a failed test from blocking the server for good.
                released.wait_for(std::chrono::seconds(10));
                write(std::string(half, 'b'));
            }
        };
        server.on("GET", "/api/movies/M/stream/seg1.ts", segment);

        const auto contexts =
            StreamingAuthorizationURLProtocol::configure("token", URL(server.baseURL()), {"/api/movies/M/stream"});
        MacPreparedPlayback::Parameters parameters{URL(server.baseURL() + "/api/movies/M/stream/seg1.ts")};
        parameters.authorizationContexts = contexts;
        auto playback = MacPreparedPlayback::make(std::move(parameters));
        const std::string playerURL = playback->playerURL().absoluteString();
        ASSERT_TRUE(playerURL.starts_with("http://127.0.0.1:"));

        PlayerRead running;
        auto started = running.firstBytes.get_future();
        std::thread player([&] { running.get(playerURL); });
        // Retiring before the first bytes arrive would test a new request and not a running one,
        // so the test waits until the body has started.
        ASSERT_EQ(started.wait_for(std::chrono::seconds(10)), std::future_status::ready);

        playback->retire();
        // Asks for the same URL again while the first transfer is still held open.
        PlayerRead refused;
        refused.get(playerURL);
        EXPECT_EQ(refused.status, 403);

        // Released only after the refusal has been seen, so the second half is certain to be sent
        // after the withdrawal.
        release.set_value();
        player.join();
        EXPECT_EQ(running.result, CURLE_OK);
        EXPECT_EQ(running.status, 200);
        EXPECT_EQ(running.body, std::string(half, 'a') + std::string(half, 'b'));
        // A count of one shows that the proxy answered the refused read itself, without asking the
        // server.
        EXPECT_EQ(server.count("GET", "/api/movies/M/stream/seg1.ts"), 1u);
    }
    // The server and the playback have already gone with the inner block. The table and the
    // installed service are reset before the last local reference to the proxy is let go.
    StreamingAuthorizationURLProtocol::clearAll();
    StreamingAuthorizationURLProtocol::installProxyService(nullptr);
    proxy.reset();
}

} // namespace
} // namespace Vantrel
