#pragma once

// The loopback proxy's /subtitles/ answers: a WebVTT rendition's cues joined into one file timed
// on the player's clock, read from the rendition's playlist and segments by a reader of its own
// that goes on reading after it answered. Part of the proxy; see docs/architecture.md, "Subtitle
// renditions".

#include "platform/streaming/LoopbackStreamProxyState.h"

#include <boost/uuid/uuid.hpp>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace Vantrel {

class SubtitleRelay {
public:
    /// A segment that has been reading this long no longer holds back an answer nor a place among
    /// the transfers that run at once.
    static constexpr auto overdueAfter = std::chrono::milliseconds(300);
    /// An answer waits this long at most for the cues around its position (the playlist itself it
    /// waits for).
    static constexpr auto answerWait = std::chrono::milliseconds(1500);
    /// Segments read at once, besides overdue ones; and at most in all.
    static constexpr std::size_t parallelSegments = 4;
    static constexpr std::size_t mostTransfers = 12;
    /// The segments overlapping [position - before, position + after) are read first, and an answer
    /// waits for them.
    static constexpr double aroundBefore = 5;
    static constexpr double aroundAfter = 30;
    /// News go out at most this often; a reader whose news nobody asked for this long stops reading
    /// until the next request.
    static constexpr auto newsSpacing = std::chrono::milliseconds(250);
    static constexpr auto unansweredNewsLimit = std::chrono::seconds(10);
    /// Readers of ended renditions that read every segment, kept per registration.
    static constexpr std::size_t keptPerRegistration = 8;

    explicit SubtitleRelay(LoopbackStreamProxy::State& proxy);
    /// Stops every reader and waits for their threads.
    ~SubtitleRelay();
    SubtitleRelay(const SubtitleRelay&) = delete;
    SubtitleRelay& operator=(const SubtitleRelay&) = delete;

    /// One admitted /subtitles/ request.
    struct Request {
        int fd = -1;
        bool head = false;
        bool keepAlive = false;
        boost::uuids::uuid registrationID{};
        VantrelNetwork::URL playlistURL;
        /// The rendition's key (`StreamRequestOutcome::resourceKey`).
        std::uint64_t resourceKey = 0;
        /// Microseconds: where the media timeline stands at the player's 0, and where the player stands.
        std::int64_t clockZero = 0;
        std::int64_t position = 0;
        /// The registration's pool, on which its reader reads.
        std::shared_ptr<StreamProxy::Pool> pool;
        StreamProxy::Clock::time_point arrival;
    };

    /// Answers the request on its connection; returns whether the connection may serve another.
    bool answer(const Request& request, StreamRequestOutcome& outcome);

    /// Cuts the readers of the registrations `matches` names, and their transfers, and forgets
    /// what they read. Returns at once; their threads end on their own.
    void retire(const std::function<bool(const boost::uuids::uuid&)>& matches);

    /// Cuts every reader, refuses every later request and waits for the readers' threads.
    void stop();

    struct Reader;

private:
    struct Transfer;
    class Run;

    std::shared_ptr<Reader> readerFor(const Request& request);
    void startReading(const std::shared_ptr<Reader>& reader);
    void keepWithinLimit(const boost::uuids::uuid& registrationID);

    LoopbackStreamProxy::State& proxy_;
    std::mutex mutex_;
    /// Told of every change of a reader: its playlist read, a segment read or failed, a cut.
    std::condition_variable changed_;
    // Guarded by `mutex_`:
    std::map<std::pair<boost::uuids::uuid, std::uint64_t>, std::shared_ptr<Reader>> readers_;
    std::size_t threads_ = 0;
    bool stopping_ = false;
};

} // namespace Vantrel
