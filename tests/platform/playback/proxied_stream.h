#pragma once

// An HLS fixture folder served behind a token by a loopback server, through a stream proxy of
// its own that reports to a fan-out of its own and renews a refused token with a new one the
// server takes too: what a driver plays a stream from in the tests.

#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "platform/media_fixtures.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "platform/playback/StreamOutcomeFanout.h"
#include "platform/streaming/LoopbackStreamProxy.h"
#include "support/FakeServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Testing {

/// A segment's answer from the server: served, refused with a status, or held until released.
/// With `sentBeforeHolding` the answer announces the whole length and sends that share of the
/// body at once; the rest waits for the release, the connection open meanwhile. With `cutAfter`
/// as well, a hold that lasts that long ends with the connection closed, the rest never sent.
struct SegmentRule {
    int status = 200;
    bool hold = false;
    std::optional<double> sentBeforeHolding{};
    std::optional<std::chrono::milliseconds> cutAfter{};
};

/// Where the server serves the folder.
inline constexpr const char* streamPrefix = "/api/movies/M/stream";

struct ProxiedStream {
    FakeServer server;
    /// Shared with the proxy's observer: the proxy stays installed after the test and may still
    /// report a request that ends late.
    std::shared_ptr<StreamOutcomeFanout> outcomes = std::make_shared<StreamOutcomeFanout>();
    std::shared_ptr<LoopbackStreamProxy> proxy;
    std::vector<StreamingAuthorizationContext> contexts;
    std::string playerURL;
    std::mutex mutex;
    std::condition_variable releasedSignal;
    bool released = false;
    std::atomic<int> heldRequests{0};
    /// Answers cut short by their rule's `cutAfter`.
    std::atomic<int> cutRequests{0};

    ProxiedStream(const std::filesystem::path& folder, const std::string& playlist,
                  std::map<std::string, SegmentRule> rules = {})
    {
        const std::string prefix = streamPrefix;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto name = entry.path().filename().string();
            const std::string body = fileContents(entry.path());
            const std::string type = name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl"
                                     : name.ends_with(".vtt") ? "text/vtt"
                                                              : "video/mp2t";
            const SegmentRule rule = rules.count(name) ? rules[name] : SegmentRule{};
            server.onHandler("GET", prefix + "/" + name, [this, body, type, rule](const RecordedRequest& request) {
                if (!authorized(request) || rule.status != 200) {
                    return ScriptedReply::withStatus(!authorized(request) ? 401 : rule.status);
                }
                ScriptedReply reply;
                reply.contentType = type;
                if (rule.sentBeforeHolding) {
                    const std::size_t sent = static_cast<std::size_t>(static_cast<double>(body.size()) *
                                                                      std::clamp(*rule.sentBeforeHolding, 0.0, 1.0));
                    reply.streamLength = body.size();
                    reply.libraryCutsRanges = false;
                    reply.stream = [this, body, sent, cutAfter = rule.cutAfter](
                                       const std::function<bool(std::string_view)>& write) {
                        if (!write(std::string_view(body).substr(0, sent))) {
                            return;
                        }
                        ++heldRequests;
                        if (!waitForRelease(cutAfter)) {
                            ++cutRequests;
                            return; // shorter than announced: the server closes the connection
                        }
                        write(std::string_view(body).substr(sent));
                    };
                    return reply;
                }
                if (rule.hold) {
                    hold();
                }
                reply.body = body;
                return reply;
            });
        }
        LoopbackStreamProxy::Configuration configuration;
        configuration.observer = [outcomes = outcomes](const StreamRequestOutcome& outcome) {
            outcomes->publish(outcome);
        };
        // Shared with the proxy: it may ask after the stream is gone.
        configuration.refreshToken = [renewed = renewedTokens](const VantrelNetwork::URL&, const std::string&) {
            return std::optional<std::string>("renewed-token-" + std::to_string(++*renewed));
        };
        proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store(), configuration);
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
        playlistPath = prefix + "/" + playlist;
        registerAgain();
    }
    ~ProxiedStream()
    {
        release();
        StreamingAuthorizationURLProtocol::clear(contexts);
    }
    ProxiedStream(const ProxiedStream&) = delete;
    ProxiedStream& operator=(const ProxiedStream&) = delete;

    /// A registration of the stream's own (the one before cleared), as a new playback has.
    void registerAgain()
    {
        StreamingAuthorizationURLProtocol::clear(contexts);
        contexts = StreamingAuthorizationURLProtocol::configure("player-token", VantrelNetwork::URL(server.baseURL()),
                                                                {streamPrefix});
        playerURL = StreamingAuthorizationURLProtocol::playerURL(VantrelNetwork::URL(server.baseURL() + playlistPath))
                        ->absoluteString();
    }
    /// Whether the request carries the member's token or one the proxy's renewal gave.
    static bool authorized(const RecordedRequest& request)
    {
        const std::string field = request.header("Authorization");
        return field == "Bearer player-token" || field.starts_with("Bearer renewed-token-");
    }
    /// Holds the answer being made until the release, counted in `heldRequests`.
    void hold()
    {
        ++heldRequests;
        waitForRelease();
    }
    /// The renewals asked for so far.
    int renewalsAsked() const { return renewedTokens->load(); }

    void release()
    {
        {
            std::lock_guard guard(mutex);
            released = true;
        }
        releasedSignal.notify_all();
    }
    MacAVPlayerDriver::Source source() const
    {
        std::vector<boost::uuids::uuid> ids;
        for (const auto& context : contexts) {
            ids.push_back(context.registrationID);
        }
        return MacAVPlayerDriver::Source{playerURL, false, ids};
    }
    MacAVPlayerDriver::Options options(MacAVPlayerDriver::Options base)
    {
        base.outcomes = outcomes.get();
        return base;
    }

private:
    std::string playlistPath;
    std::shared_ptr<std::atomic<int>> renewedTokens = std::make_shared<std::atomic<int>>(0);

    /// False when `limit` passed first.
    bool waitForRelease(std::optional<std::chrono::milliseconds> limit = std::nullopt)
    {
        std::unique_lock lock(mutex);
        if (limit) {
            return releasedSignal.wait_for(lock, *limit, [this] { return released; });
        }
        releasedSignal.wait(lock, [this] { return released; });
        return true;
    }
};

} // namespace Vantrel::Testing
