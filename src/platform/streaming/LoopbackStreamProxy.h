#pragma once

#include "client/session/StreamingProxyService.h"
#include "network/core/URL.h"
#include "network/core/URLError.h"
#include "platform/streaming/PlaylistRewriter.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

class HostConfigurationStore;

/// What became of one request the player sent to the proxy, for playback statistics. Holds no
/// URL, token or capability.
struct StreamRequestOutcome {
    boost::uuids::uuid registrationID{};
    /// The status the player received.
    int status = 0;
    /// Body bytes the player received.
    std::uint64_t bytes = 0;
    /// From the request's arrival to the final upstream answer's head, and to the end.
    std::chrono::nanoseconds firstByte{0};
    std::chrono::nanoseconds total{0};
    /// Why the upstream transfer failed, when it did (cancelled when retired with cancelling).
    std::optional<VantrelNetwork::URLError::Code> error;
    /// The player closed its connection before the whole answer was sent (as on a seek); the
    /// error then says `networkConnectionLost` although nothing failed upstream.
    bool playerClosed = false;
    /// Names the requested resource (upstream path and query) without spelling it: a keyed hash
    /// with a key of this process, equal for every request of the same resource. 0 when the
    /// request named no resource of a registration.
    std::uint64_t resourceKey = 0;
    /// A master playlist's stream entries, when the answer was one.
    std::vector<PlaylistVariantEntry> variants;
    /// A master playlist's media playlists in its order (`playlistMediaEntries`: renditions of
    /// their own and stream entries, by name, language and group), when the answer was one.
    std::vector<PlaylistMediaEntry> media;
    /// What a playlist served earlier for the same registration said of this resource, when it
    /// named it as a segment.
    struct Segment {
        enum class Media { video, muxed, audio, unknown };
        Media media = Media::unknown;
        /// The EXTINF duration in seconds; 0 for an initialization segment.
        double duration = 0;
        bool isInitialization = false;
        /// Where the segment begins, in seconds from the start of its playlist (the EXTINF
        /// durations before it); none for an initialization segment.
        std::optional<double> start;
    };
    std::optional<Segment> segment;
    /// The HTTP version the upstream server answered with ("http/1.1", "h2", "h3"); empty when
    /// unknown.
    std::string protocol;
    /// A master playlist's subtitle renditions (`playlistSubtitleRenditions`), each with the
    /// loopback address at which the proxy answers its cues as one WebVTT file: the player's only
    /// use for it. The one address an outcome holds; statistics never read it.
    struct SubtitleRendition {
        std::string name;
        std::optional<std::string> language;
        bool isDefault = false;
        bool isForced = false;
        /// The address for a player whose clock reads 0 at `clockZero` seconds of the media timeline
        /// (mpv's `demuxer-start-time`) and stands at `position` seconds of that clock: the relay
        /// reads the cues around there first. "<clock zero µs>/", or "<clock zero µs>,<position µs>/"
        /// when the position is past 0, before the rendition's own path.
        std::string address(double clockZero, double position = 0) const;
        /// The `resourceKey` of this rendition's relay answers and news.
        std::uint64_t resourceKey() const;
        std::string relayBase; // "http://127.0.0.1:<port>/subtitles/<capability>/"
        std::string relayRest; // the rendition playlist's upstream path and query, as in a /secure/ target
    };
    std::vector<SubtitleRendition> subtitles;
    /// The answer was a subtitle rendition's joined cues (a /subtitles/ request): never part of the
    /// playback's own verdict.
    bool isSubtitleRelay = false;
    /// No answer but the subtitle relay's own word (with `isSubtitleRelay`, status 0): it has read
    /// cues of the rendition `resourceKey` names that it has not answered yet (the rest of a long
    /// rendition, a late segment, a live rendition's new segments). A player that shows that
    /// rendition asks for it again to have them.
    bool subtitleCuesAdded = false;
};

/// The `resourceKey` the proxy gives a request for this upstream path and query (the part of
/// the proxy URL after the capability, as the player sends it).
std::uint64_t streamResourceKey(std::string_view pathAndQuery);

/// The loopback HTTP proxy through which the media player loads authorized streams. It binds
/// 127.0.0.1 only and answers "/secure/<capability>/<path and query>" for the registration that
/// holds that capability in the stream authorization table, and
/// "/subtitles/<capability>/<clock zero in microseconds>[,<position in microseconds>]/<path and
/// query>" with the cues of that WebVTT rendition playlist's segments read so far joined into one
/// file (`SubtitleRelay`, `joinWebVTTSegments`); see
/// docs/architecture.md for its rules. One upstream connection pool (a libcurl share) per registration; one thread per
/// player connection. It writes no log.
class LoopbackStreamProxy final : public StreamingProxyService {
public:
    struct Configuration {
        /// Nothing sent or received for this long ends a player connection or an upstream
        /// transfer.
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(60);
        /// Playlists longer than this are refused (502).
        std::size_t playlistLimit = 8 * 1024 * 1024;
        /// A subtitle segment longer than this is left out of the joined file.
        std::size_t subtitleSegmentLimit = 1024 * 1024;
        /// A connection that has not named a valid capability must send each complete request
        /// head within this long from its accept, or it is closed.
        std::chrono::milliseconds headerTimeout = std::chrono::seconds(5);
        /// Player connections at once. When all are taken, a new connection takes the slot of
        /// the longest-waiting one still reading a request head (one that never named a valid
        /// capability first); when all are being served, it is closed at once.
        std::size_t maximumConnections = 64;
        /// Told of each finished request, on the connection's thread, and of the subtitle relay's
        /// news (`subtitleCuesAdded`), on its reader's thread; must return quickly.
        std::function<void(const StreamRequestOutcome&)> observer;
        /// Asked on the connection's thread, and waited for, when the upstream server refused
        /// (401) a request sent with a registration's token: the token to use instead (given
        /// the upstream URL, for its server, and the refused token), or none. The new token goes
        /// to every registration of that server and the request is sent again with it; only a
        /// refusal of that retry reaches the player. Refusals of one token at once share one
        /// call. Empty: refusals reach the player.
        std::function<std::optional<std::string>(const VantrelNetwork::URL& upstream, const std::string& refusedToken)>
            refreshToken;
    };

    explicit LoopbackStreamProxy(HostConfigurationStore& table);
    LoopbackStreamProxy(HostConfigurationStore& table, Configuration configuration);
    /// Stops listening, cuts every transfer and waits for the connection threads to end.
    ~LoopbackStreamProxy() override;
    LoopbackStreamProxy(const LoopbackStreamProxy&) = delete;
    LoopbackStreamProxy& operator=(const LoopbackStreamProxy&) = delete;

    std::optional<std::uint16_t> start() override;
    std::optional<std::uint16_t> port() const override;
    void retire(const std::vector<boost::uuids::uuid>& registrationIDs, bool cancelActiveTransfers) override;
    void retireAll(bool cancelActiveTransfers) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace Vantrel
