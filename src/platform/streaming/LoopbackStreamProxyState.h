#pragma once

// What the loopback stream proxy's units share: its state, the upstream connection pool and the
// pieces of an answer. Not part of the proxy's interface; included by its own sources only.

#include "client/session/HostConfigurationStore.h"
#include "network/core/URL.h"
#include "platform/streaming/LoopbackStreamProxy.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <curl/curl.h>

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Vantrel {

class SubtitleRelay;

namespace StreamProxy {

using Clock = std::chrono::steady_clock;

constexpr int maximumRedirects = 16;
constexpr std::size_t bodyBufferSize = 512 * 1024;

/// The text without the spaces and tabs around it and the line ending after it.
inline std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

struct Slot {
    Slot() : multi(curl_multi_init()), easy(curl_easy_init()) {}
    ~Slot()
    {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        if (multi) {
            curl_multi_cleanup(multi); // closes the slot's connections
        }
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    CURLM* multi;
    CURL* easy;
};

/// The upstream connection pool of one registration: idle slots whose connections the next
/// requests reuse, and a libcurl share of name lookups and TLS sessions. libcurl cannot share
/// one connection cache between threads safely, so connections stay in their slot and a slot
/// travels whole from one request to the next.
struct Pool {
    static constexpr std::size_t idleLimit = 6;

    Pool()
    {
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Pool::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Pool::unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~Pool()
    {
        idle.clear(); // the slots' handles use the share: they go first
        curl_share_cleanup(share);
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<Pool*>(user)->locks[static_cast<std::size_t>(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user)
    {
        static_cast<Pool*>(user)->locks[static_cast<std::size_t>(data)].unlock();
    }

    std::unique_ptr<Slot> checkOut()
    {
        {
            std::lock_guard guard(slotsLock);
            if (!idle.empty()) {
                auto slot = std::move(idle.back());
                idle.pop_back();
                return slot;
            }
        }
        auto slot = std::make_unique<Slot>();
        return slot->multi && slot->easy ? std::move(slot) : nullptr;
    }

    /// Keeps the slot for the next request unless the pool was retired or holds enough.
    void checkIn(std::unique_ptr<Slot> slot)
    {
        std::unique_ptr<Slot> dropped;
        std::lock_guard guard(slotsLock);
        if (retired || idle.size() >= idleLimit) {
            dropped = std::move(slot); // closed after the lock is released
        } else {
            idle.push_back(std::move(slot));
        }
    }

    /// No slot is kept from now on; the idle ones close.
    void retire()
    {
        std::vector<std::unique_ptr<Slot>> closing;
        std::lock_guard guard(slotsLock);
        retired = true;
        closing.swap(idle);
    }

    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    /// Set (under the proxy's lock) when the pool was retired with cancelling: nothing more
    /// starts on it.
    bool cancelled = false;

    std::mutex slotsLock;
    std::vector<std::unique_ptr<Slot>> idle;
    bool retired = false;
};

/// A player connection as the slot rule sees it.
struct Connection {
    /// Since when it waits for a request head (its accept, or the end of its last answer).
    Clock::time_point waitingSince;
    /// A request of it is being served; such a connection never gives up its slot.
    bool serving = false;
    /// It sent a request that named a valid capability.
    bool authorized = false;
    /// Shut down to make room; its thread is ending and it holds no slot.
    bool evicted = false;
};

/// One player request being served: what a retirement needs to cut it.
struct ActiveRequest {
    boost::uuids::uuid registrationID;
    Pool* pool = nullptr;
    Slot* slot = nullptr;
    CURLM* multi = nullptr;
    int clientFd = -1;
    std::atomic<bool> cancelled{false};

    /// Under the proxy's lock: wakes the transfer loop and ends the player connection.
    void cancel()
    {
        cancelled = true;
        curl_multi_wakeup(multi);
        ::shutdown(clientFd, SHUT_RDWR);
    }
};

/// Sends every part, in order, in as few calls as the socket allows; the socket's send time-out
/// (the idle time-out) ends a stalled player. Blocking sends: one call moves as much as the
/// socket takes, with no poll in between.
bool sendAll(int fd, std::span<std::string_view> parts);
bool sendAll(int fd, std::string_view data);

bool isRedirect(int status);

/// The head of an answer the proxy composes itself: the status line, the header lines `fields`,
/// and "Connection: close" unless the connection serves another request.
std::string answerHead(int status, bool keepAlive, std::string_view fields);

/// The head of an answer with no body: "Content-Length: 0" and "Cache-Control: no-store", then
/// the header lines `fields`.
std::string emptyAnswerHead(int status, bool keepAlive, std::string_view fields = {});

/// Where a redirect from `from` leads: its Location resolved against it, without a fragment;
/// none unless that is an http or https URL.
std::optional<VantrelNetwork::URL> redirectTarget(const VantrelNetwork::URL& from, std::string_view location);

/// The HTTP version an upstream server answered a finished transfer with ("http/1.1", "h2",
/// "h3"); empty when unknown.
std::string upstreamProtocol(CURL* easy);

/// Sets `easy` up (from scratch) for one upstream hop: a GET of `url`, or a HEAD with `head`, on
/// the pool's share, with the token when there is one and the forwarded header lines; it follows
/// no redirect, speaks http and https only, verifies the peer and gives up after `idle` without
/// progress. The caller sets the header and body callbacks, and frees the returned header list
/// once the transfer is over.
curl_slist* prepareUpstreamHop(CURL* easy, CURLSH* share, const VantrelNetwork::URL& url,
                               const std::optional<std::string>& token, const std::vector<std::string>& forwardedFields,
                               std::chrono::milliseconds idle, bool head);

} // namespace StreamProxy

struct LoopbackStreamProxy::State {
    using Clock = StreamProxy::Clock;
    using URL = VantrelNetwork::URL;

    State(HostConfigurationStore& table, Configuration configuration);
    ~State();

    HostConfigurationStore& table;
    const Configuration configuration;

    mutable std::mutex lock;
    // Guarded by `lock`:
    int listenFd = -1;
    std::optional<std::uint16_t> port;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread acceptThread;
    bool stopping = false;
    std::map<boost::uuids::uuid, std::shared_ptr<StreamProxy::Pool>> pools;
    /// What the playlists served for a registration said of the resources they name (by
    /// resource key, never a URL): the kind of each media playlist a master names, and the
    /// segments of each media playlist, replaced whenever that playlist is served again.
    struct PlaylistRoles {
        std::map<std::uint64_t, StreamRequestOutcome::Segment::Media> playlistMedia;
        std::map<std::uint64_t, std::map<std::uint64_t, StreamRequestOutcome::Segment>> segmentsOfPlaylist;
    };
    std::map<boost::uuids::uuid, PlaylistRoles> roles;
    /// The /subtitles/ answers and the readers behind them (their own lock).
    std::unique_ptr<SubtitleRelay> subtitleRelay;
    /// Token refreshes under way, by refused token: the requests refused with it wait for the
    /// one answer.
    struct TokenRefresh {
        bool done = false;
        std::optional<std::string> token;
    };
    std::map<std::string, std::shared_ptr<TokenRefresh>> refreshes;
    std::condition_variable refreshEnded;
    std::set<StreamProxy::ActiveRequest*> active;
    std::map<int, StreamProxy::Connection> connections;
    std::condition_variable connectionsEnded;

    /// Under `lock`: shuts down the connection that should give its slot to a new one: of those
    /// waiting for a request head, one that never named a valid capability before one that
    /// did, the longest waiting first. False when every connection is being served.
    bool makeRoom()
    {
        std::map<int, StreamProxy::Connection>::iterator victim = connections.end();
        for (auto it = connections.begin(); it != connections.end(); ++it) {
            const StreamProxy::Connection& candidate = it->second;
            if (candidate.evicted || candidate.serving) {
                continue;
            }
            if (victim == connections.end() || candidate.authorized < victim->second.authorized ||
                (candidate.authorized == victim->second.authorized && candidate.waitingSince < victim->second.waitingSince)) {
                victim = it;
            }
        }
        if (victim == connections.end()) {
            return false;
        }
        victim->second.evicted = true;
        ::shutdown(victim->first, SHUT_RDWR); // its thread sees the end and closes it
        return true;
    }

    std::size_t liveConnections() const
    {
        return static_cast<std::size_t>(
            std::count_if(connections.begin(), connections.end(), [](const auto& entry) { return !entry.second.evicted; }));
    }

    /// The connection's head is complete and it is served now; false when it was shut down to
    /// make room meanwhile.
    bool beginServing(int fd)
    {
        std::lock_guard guard(lock);
        StreamProxy::Connection& connection = connections.at(fd);
        if (connection.evicted) {
            return false;
        }
        connection.serving = true;
        return true;
    }

    void endServing(int fd, bool authorized)
    {
        std::lock_guard guard(lock);
        StreamProxy::Connection& connection = connections.at(fd);
        connection.serving = false;
        connection.authorized = connection.authorized || authorized;
        connection.waitingSince = Clock::now();
    }

    std::shared_ptr<StreamProxy::Pool> poolFor(const boost::uuids::uuid& id)
    {
        std::lock_guard guard(lock);
        auto& pool = pools[id];
        if (!pool) {
            pool = std::make_shared<StreamProxy::Pool>();
        }
        return pool;
    }

    /// False when the request's pool was retired with cancelling or the proxy stops.
    bool enroll(StreamProxy::ActiveRequest& request)
    {
        std::lock_guard guard(lock);
        if (stopping || request.pool->cancelled) {
            return false;
        }
        active.insert(&request);
        return true;
    }

    void leave(StreamProxy::ActiveRequest& request)
    {
        std::lock_guard guard(lock);
        active.erase(&request);
    }

    /// Drops the registrations' pools and what is known of them; with `cancel`, cuts their running
    /// requests. Their subtitle relays stop either way.
    void retirePools(const std::function<bool(const boost::uuids::uuid&)>& matches, bool cancel);

    /// The token to send again with after the upstream refused `refused` for `upstream`: the
    /// registration's current one when another request renewed it meanwhile, else the answer of
    /// the one refresh of that token (shared with every request refused with it at once).
    std::optional<std::string> refreshedToken(const boost::uuids::uuid& registrationID, const URL& upstream,
                                              const std::string& refused)
    {
        if (const auto current = table.configuration(registrationID, upstream); current && current->token != refused) {
            return current->token;
        }
        std::shared_ptr<TokenRefresh> refresh;
        bool runs = false;
        {
            std::unique_lock guard(lock);
            auto& entry = refreshes[refused];
            if (!entry) {
                entry = std::make_shared<TokenRefresh>();
                runs = true;
            }
            refresh = entry;
            if (!runs) {
                refreshEnded.wait(guard, [&] { return refresh->done; });
                return refresh->token;
            }
        }
        std::optional<std::string> token;
        if (const auto current = table.configuration(registrationID, upstream); current && current->token != refused) {
            // A refresh of this token ended between the first look at the table and the lock:
            // it wrote its token to the table before it let the lock go, so it is there now.
            token = current->token;
        } else {
            try {
                token = configuration.refreshToken(upstream, refused);
            } catch (...) {
                token.reset();
            }
            if (token && token->empty()) {
                token.reset();
            }
            if (token) {
                table.updateToken(*token, upstream);
            }
        }
        {
            std::lock_guard guard(lock);
            refresh->token = token;
            refresh->done = true;
            refreshes.erase(refused);
        }
        refreshEnded.notify_all();
        return token;
    }

    /// Records what a served playlist says of the resources it names.
    void recordPlaylist(const boost::uuids::uuid& registrationID, std::uint64_t playlistKey,
                        const std::vector<PlaylistReference>& references)
    {
        using Media = StreamRequestOutcome::Segment::Media;
        std::lock_guard guard(lock);
        PlaylistRoles& known = roles[registrationID];
        std::map<std::uint64_t, StreamRequestOutcome::Segment> segments;
        const auto found = known.playlistMedia.find(playlistKey);
        // A media playlist that no master playlist of the registration named is the stream
        // itself (what a single-rendition HLS writer makes): its segments carry everything.
        const Media media = found != known.playlistMedia.end() ? found->second
                            : known.playlistMedia.empty()      ? Media::muxed
                                                               : Media::unknown;
        double start = 0;
        for (const PlaylistReference& reference : references) {
            const std::uint64_t key = streamResourceKeyOf(reference.url);
            switch (reference.kind) {
            case PlaylistReference::Kind::variantPlaylist:
                known.playlistMedia[key] = reference.carriesAudio ? Media::muxed : Media::video;
                break;
            case PlaylistReference::Kind::audioPlaylist:
                known.playlistMedia[key] = Media::audio;
                break;
            case PlaylistReference::Kind::segment:
                segments[key] = {media, reference.duration, false, start};
                start += reference.duration;
                break;
            case PlaylistReference::Kind::initialization:
                segments[key] = {media, 0, true, std::nullopt};
                break;
            }
        }
        if (segments.empty()) {
            known.segmentsOfPlaylist.erase(playlistKey);
        } else {
            known.segmentsOfPlaylist[playlistKey] = std::move(segments);
        }
    }

    std::optional<StreamRequestOutcome::Segment> segmentRole(const boost::uuids::uuid& registrationID,
                                                             std::uint64_t key) const
    {
        std::lock_guard guard(lock);
        const auto known = roles.find(registrationID);
        if (known == roles.end()) {
            return std::nullopt;
        }
        for (const auto& [playlist, segments] : known->second.segmentsOfPlaylist) {
            if (const auto found = segments.find(key); found != segments.end()) {
                return found->second;
            }
        }
        return std::nullopt;
    }

    /// The key the proxy gives a request for this upstream resource.
    static std::uint64_t streamResourceKeyOf(const URL& url) { return streamResourceKey(loopbackResourcePath(url)); }

    /// What a hop to `url` sends: the registration's token while the hop stays inside it
    /// (`inside`), none outside; `withdrawn` when a hop that must be inside the registration (the
    /// first, or one after a renewal) is no longer covered by it.
    struct HopToken {
        bool withdrawn = false;
        std::optional<std::string> token;
    };
    HopToken hopToken(const boost::uuids::uuid& registrationID, const URL& url, bool inside, bool mustBeCovered) const
    {
        if (!inside) {
            return {};
        }
        if (const auto configuration = table.configuration(registrationID, url)) {
            return {false, configuration->token};
        }
        return {mustBeCovered, std::nullopt};
    }

    void acceptLoop();
    void serve(int fd, Clock::time_point accepted);
    /// Answers one request; `authorized` is set when it named a valid capability.
    bool handle(int fd, const boost::beast::http::request<boost::beast::http::empty_body>& request, std::span<char> staging, bool& authorized);
};

} // namespace Vantrel
