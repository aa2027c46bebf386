#include "platform/streaming/SubtitleRelay.h"

#include "network/support/Text.h"
#include "platform/CurlErrorMapping.h"
#include "platform/streaming/PlaylistRewriter.h"
#include "platform/streaming/WebVTTJoin.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <system_error>

namespace Vantrel {

using StreamProxy::Clock;
using VantrelNetwork::URL;
using VantrelNetwork::URLError;

/// One segment of a rendition as its reader knows it.
struct SubtitleSegment {
    explicit SubtitleSegment(URL url) : url(std::move(url)) {}

    URL url;
    /// Seconds from the playlist's first segment (its EXTINF durations before it); a live
    /// rendition's from the first segment the reader saw.
    double start = 0;
    double duration = 0;
    std::int64_t sequence = 0;
    enum class Stage { waiting, reading, read, failed } stage = Stage::waiting;
    /// Refused (401, 403, 404): never read again; a segment that failed otherwise is read again
    /// when a player asks once the rest is read.
    bool refused = false;
    Clock::time_point began;
    std::shared_ptr<const std::string> text;
};

/// A rendition's reader (by registration and rendition): what it read, and where its player
/// stands. Guarded by the relay's mutex but for the immutable identity.
struct SubtitleRelay::Reader {
    Reader(const Request& request, std::uint64_t resourceKey)
        : registrationID(request.registrationID), resourceKey(resourceKey), playlistURL(request.playlistURL),
          pool(request.pool)
    {
    }

    const boost::uuids::uuid registrationID;
    const std::uint64_t resourceKey;
    const URL playlistURL;
    const std::shared_ptr<StreamProxy::Pool> pool;

    enum class PlaylistStage { unread, read, refused } playlistStage = PlaylistStage::unread;
    /// What a request answers when the playlist was refused or failed.
    int refusal = 502;
    std::optional<URLError::Code> refusalError;
    std::string protocol;
    bool ended = false;
    double targetDuration = 0;
    /// The sequence number the next new segment of a live rendition has.
    std::int64_t nextSequence = 0;
    std::vector<SubtitleSegment> segments;
    /// Where the player stands, in seconds of the playlist.
    double focus = 0;
    /// Segments read so far, as of the last answer and the last news.
    std::uint64_t version = 0;
    std::uint64_t answered = 0;
    std::uint64_t told = 0;
    Clock::time_point lastNews;
    /// News went out since the last request.
    bool newsUnanswered = false;
    /// A thread reads for it; its transfers' multi handle, woken on a change.
    bool running = false;
    CURLM* multi = nullptr;
    bool cut = false;
    /// The playlist has ended and every segment was read, failed or refused.
    bool complete = false;
    Clock::time_point completedAt;
    /// Tokens this reader renewed after a refusal, and those the renewals gave: a token refused
    /// once is renewed once, and one a renewal gave is never renewed again.
    std::set<std::string> renewedFrom;
    std::set<std::string> renewedTo;
    /// The last answer's file, for a request of the same clock zero before anything more was read.
    std::int64_t joinedClockZero = 0;
    std::uint64_t joinedVersion = ~std::uint64_t{0};
    std::shared_ptr<const std::string> joined;

    bool isLive() const { return !ended; }

    /// Whether the segment is one an answer at `focus` waits for.
    bool isAround(const SubtitleSegment& segment) const
    {
        return isLive() || (segment.start + segment.duration > focus - aroundBefore && segment.start < focus + aroundAfter);
    }

    static bool overdue(const SubtitleSegment& segment, Clock::time_point now)
    {
        return segment.stage == SubtitleSegment::Stage::reading && now - segment.began >= overdueAfter;
    }

    /// Every segment around where the player stands was read, failed or is overdue.
    bool settled(Clock::time_point now) const
    {
        return std::all_of(segments.begin(), segments.end(), [&](const SubtitleSegment& segment) {
            return !isAround(segment) || segment.stage == SubtitleSegment::Stage::read ||
                   segment.stage == SubtitleSegment::Stage::failed || overdue(segment, now);
        });
    }

    /// The waiting segment to read next: those around the player first, in order, then those
    /// after, then those before, nearest first; a live rendition's newest first.
    std::optional<std::size_t> nextToRead() const
    {
        std::optional<std::size_t> best;
        const auto rank = [&](const SubtitleSegment& segment) {
            if (isLive()) {
                return std::pair<int, double>(0, -segment.start);
            }
            if (isAround(segment)) {
                return std::pair<int, double>(0, segment.start);
            }
            return segment.start >= focus ? std::pair<int, double>(1, segment.start)
                                          : std::pair<int, double>(2, -segment.start);
        };
        for (std::size_t index = 0; index < segments.size(); ++index) {
            if (segments[index].stage == SubtitleSegment::Stage::waiting &&
                (!best || rank(segments[index]) < rank(segments[*best]))) {
                best = index;
            }
        }
        return best;
    }

    void wake() const
    {
        if (multi) {
            curl_multi_wakeup(multi);
        }
    }
};

/// One upstream transfer of a reader: its playlist or a segment, hop by hop.
struct SubtitleRelay::Transfer {
    explicit Transfer(URL url) : url(std::move(url)) {}

    enum class Kind { playlist, segment } kind = Kind::segment;
    std::size_t segment = 0;
    URL url;
    std::size_t limit = 0;
    int hop = 0;
    /// The hop's target is covered by the registration: the token goes with it.
    bool inside = true;
    /// Sent again after a refusal (with a renewed token or one renewed meanwhile).
    int resent = 0;
    std::optional<std::string> token;
    std::optional<std::string> location;
    int status = 0;
    std::string body;
    bool tooLong = false;
    std::optional<URLError::Code> error;
    std::string protocol;
    CURL* easy = nullptr;
    curl_slist* fields = nullptr;
    long osErrno = 0;

    bool read() const { return status >= 200 && status <= 299; }

    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*>(user);
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new answer (an interim one may come first).
            const auto space = line.find(' ');
            transfer.status = space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
            transfer.location.reset();
            return line.size();
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            return line.size();
        }
        if (VantrelNetwork::Text::asciiLowercased(StreamProxy::trimmed(line.substr(0, colon))) == "location") {
            transfer.location = std::string(StreamProxy::trimmed(line.substr(colon + 1)));
        }
        return line.size();
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*>(user);
        if (transfer.body.size() + size * count > transfer.limit) {
            transfer.tooLong = true;
            return 0; // ends the transfer
        }
        transfer.body.append(data, size * count);
        return size * count;
    }
};

/// A reader's thread: its transfers on one slot of the registration's pool, until the reader is
/// cut, complete or parked.
class SubtitleRelay::Run {
public:
    Run(SubtitleRelay& relay, std::shared_ptr<Reader> reader)
        : relay_(relay), proxy_(relay.proxy_), reader_(std::move(reader))
    {
    }

    void operator()()
    {
        auto slot = reader_->pool->checkOut();
        if (!slot) {
            std::lock_guard guard(relay_.mutex_);
            refusePlaylist(502, URLError::Code::unknown);
        } else {
            free_.push_back(slot->easy);
            {
                std::lock_guard guard(relay_.mutex_);
                reader_->multi = slot->multi;
            }
            loop(slot->multi);
            for (auto& transfer : transfers_) {
                end(*transfer, slot->multi);
            }
        }
        for (CURL* easy : made_) {
            curl_easy_cleanup(easy);
        }
        bool cut = false;
        {
            std::lock_guard guard(relay_.mutex_);
            for (auto& transfer : transfers_) {
                if (transfer->kind == Transfer::Kind::segment) {
                    reader_->segments[transfer->segment].stage = SubtitleSegment::Stage::waiting;
                }
            }
            reader_->multi = nullptr;
            reader_->running = false;
            cut = reader_->cut;
            // A request that came while this thread was ending wants the reading to go on.
            if (!cut && !reader_->complete && !reader_->newsUnanswered &&
                reader_->playlistStage != Reader::PlaylistStage::refused) {
                relay_.startReading(reader_);
            }
        }
        transfers_.clear();
        if (slot && !cut) {
            reader_->pool->checkIn(std::move(slot));
        }
        slot.reset(); // a cut reader's connections close now
        std::lock_guard guard(relay_.mutex_);
        --relay_.threads_;
        relay_.changed_.notify_all();
    }

private:
    void loop(CURLM* multi)
    {
        while (true) {
            std::vector<Transfer*> starting;
            bool news = false;
            Clock::duration wait = std::chrono::milliseconds(100);
            {
                std::unique_lock guard(relay_.mutex_);
                Reader& reader = *reader_;
                const auto now = Clock::now();
                if (reader.cut || reader.playlistStage == Reader::PlaylistStage::refused ||
                    (reader.newsUnanswered && now - reader.lastNews >= unansweredNewsLimit)) {
                    return; // cut, nothing to read, or nobody shows it: parked until a request
                }
                const bool playlistRunning = std::any_of(transfers_.begin(), transfers_.end(), [](const auto& transfer) {
                    return transfer->kind == Transfer::Kind::playlist;
                });
                if (!playlistRunning && (reader.playlistStage == Reader::PlaylistStage::unread ||
                                         (reader.isLive() && now >= nextPoll_))) {
                    starting.push_back(add(Transfer::Kind::playlist, 0, reader.playlistURL, proxy_.configuration.playlistLimit));
                }
                if (reader.playlistStage == Reader::PlaylistStage::read) {
                    std::size_t counted = 0;
                    for (const auto& transfer : transfers_) {
                        counted += transfer->kind == Transfer::Kind::segment &&
                                   !Reader::overdue(reader.segments[transfer->segment], now);
                    }
                    while (counted < parallelSegments && transfers_.size() < mostTransfers) {
                        const auto next = reader.nextToRead();
                        if (!next) {
                            break;
                        }
                        SubtitleSegment& segment = reader.segments[*next];
                        segment.stage = SubtitleSegment::Stage::reading;
                        segment.began = now;
                        starting.push_back(add(Transfer::Kind::segment, *next, segment.url,
                                               proxy_.configuration.subtitleSegmentLimit));
                        ++counted;
                    }
                    if (!reader.isLive() && transfers_.empty() && !reader.nextToRead()) {
                        reader.complete = true;
                        reader.completedAt = now;
                        relay_.changed_.notify_all();
                    }
                    // News at most every `newsSpacing`, and at once when the last segment came.
                    if (reader.version > std::max(reader.answered, reader.told) &&
                        (now - reader.lastNews >= newsSpacing || reader.complete)) {
                        reader.told = reader.version;
                        reader.lastNews = now;
                        reader.newsUnanswered = true;
                        news = true;
                    }
                    if (reader.isLive() && !playlistRunning) {
                        wait = std::min(wait, std::max<Clock::duration>(nextPoll_ - now, Clock::duration::zero()));
                    }
                }
                if (reader.complete && !news) {
                    return;
                }
            }
            if (news && proxy_.configuration.observer) {
                StreamRequestOutcome outcome;
                outcome.registrationID = reader_->registrationID;
                outcome.resourceKey = reader_->resourceKey;
                outcome.isSubtitleRelay = true;
                outcome.subtitleCuesAdded = true;
                proxy_.configuration.observer(outcome);
            }
            for (Transfer* transfer : starting) {
                if (!begin(*transfer, multi)) {
                    finish(*transfer);
                }
            }
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                std::lock_guard guard(relay_.mutex_);
                refusePlaylist(502, URLError::Code::unknown);
                return;
            }
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                char* user = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
                Transfer& transfer = *reinterpret_cast<Transfer*>(user);
                const CURLcode result = message->data.result;
                CURL* easy = transfer.easy;
                end(transfer, multi);
                if (!nextHop(transfer, result) || !begin(transfer, multi, easy)) {
                    finish(transfer);
                }
            }
            // Woken by the transfers' sockets, a request or a cut (curl_multi_wakeup).
            curl_multi_poll(multi, nullptr, 0,
                            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()), nullptr);
        }
    }

    /// Under the relay's lock.
    Transfer* add(Transfer::Kind kind, std::size_t segment, const URL& url, std::size_t limit)
    {
        auto transfer = std::make_unique<Transfer>(url);
        transfer->kind = kind;
        transfer->segment = segment;
        transfer->limit = limit;
        transfers_.push_back(std::move(transfer));
        return transfers_.back().get();
    }

    /// Starts the transfer's next hop (on `easy`, else a free handle); false when it cannot start.
    bool begin(Transfer& transfer, CURLM* multi, CURL* easy = nullptr)
    {
        auto [withdrawn, token] = proxy_.hopToken(reader_->registrationID, transfer.url, transfer.inside,
                                                  transfer.hop == 0 || transfer.resent > 0);
        if (withdrawn) {
            transfer.status = 403;
            release(easy);
            return false;
        }
        if (!easy) {
            if (free_.empty()) {
                CURL* made = curl_easy_init();
                if (!made) {
                    transfer.error = URLError::Code::unknown;
                    return false;
                }
                made_.push_back(made);
                free_.push_back(made);
            }
            easy = free_.back();
            free_.pop_back();
        }
        transfer.token = std::move(token);
        transfer.status = 0;
        transfer.body.clear();
        transfer.location.reset();
        transfer.tooLong = false;
        transfer.fields = StreamProxy::prepareUpstreamHop(easy, reader_->pool->share, transfer.url, transfer.token, {},
                                                          proxy_.configuration.idleTimeout, false);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            curl_slist_free_all(transfer.fields);
            transfer.fields = nullptr;
            transfer.error = URLError::Code::unknown;
            release(easy);
            return false;
        }
        transfer.easy = easy;
        return true;
    }

    void release(CURL* easy)
    {
        if (easy) {
            free_.push_back(easy);
        }
    }

    /// Takes the transfer's hop off the multi handle; its easy handle goes back to the free ones.
    void end(Transfer& transfer, CURLM* multi)
    {
        if (!transfer.easy) {
            return;
        }
        transfer.protocol = StreamProxy::upstreamProtocol(transfer.easy);
        curl_easy_getinfo(transfer.easy, CURLINFO_OS_ERRNO, &transfer.osErrno);
        curl_multi_remove_handle(multi, transfer.easy);
        curl_slist_free_all(transfer.fields);
        transfer.fields = nullptr;
        free_.push_back(transfer.easy);
        transfer.easy = nullptr;
    }

    /// After a hop that ended with `result`: whether another follows (a redirect, or the same
    /// target again with a renewed token); else the transfer is final.
    bool nextHop(Transfer& transfer, CURLcode result)
    {
        if (result != CURLE_OK) {
            if (!transfer.tooLong) {
                transfer.error = urlErrorCodeForCurlResult(result, transfer.osErrno);
            }
            transfer.status = 0;
            return false;
        }
        if (transfer.status == 401) {
            return sendAgainAfterRefusal(transfer);
        }
        if (!StreamProxy::isRedirect(transfer.status) || !transfer.location) {
            return false;
        }
        const auto next = transfer.hop == StreamProxy::maximumRedirects
                              ? std::nullopt
                              : StreamProxy::redirectTarget(transfer.url, *transfer.location);
        if (!next) {
            transfer.error = transfer.hop == StreamProxy::maximumRedirects ? URLError::Code::httpTooManyRedirects
                                                                           : URLError::Code::badServerResponse;
            transfer.status = 0;
            return false;
        }
        // The token follows only while the target stays inside the registration.
        transfer.inside = proxy_.table.configuration(reader_->registrationID, *next).has_value();
        transfer.url = *next;
        ++transfer.hop;
        return true;
    }

    /// A refusal of a request sent with the registration's token: sent again with the token the
    /// registration holds now when another renewed it meanwhile; else the token is renewed, once
    /// for each token refused and never for a token a renewal of this reader gave (a server that
    /// refuses whatever the token would otherwise cost a renewal per segment).
    bool sendAgainAfterRefusal(Transfer& transfer)
    {
        if (!transfer.token || transfer.token->empty() || !proxy_.configuration.refreshToken || transfer.resent >= 2) {
            return false;
        }
        const auto current = proxy_.table.configuration(reader_->registrationID, transfer.url);
        if (current && current->token != *transfer.token) {
            ++transfer.resent;
            return true;
        }
        {
            std::lock_guard guard(relay_.mutex_);
            if (reader_->renewedTo.contains(*transfer.token) || reader_->renewedFrom.contains(*transfer.token)) {
                return false;
            }
            reader_->renewedFrom.insert(*transfer.token);
        }
        const auto renewed = proxy_.refreshedToken(reader_->registrationID, transfer.url, *transfer.token);
        if (!renewed) {
            return false;
        }
        {
            std::lock_guard guard(relay_.mutex_);
            reader_->renewedTo.insert(*renewed);
        }
        ++transfer.resent;
        return true;
    }

    /// The transfer is over: what it read goes to the reader.
    void finish(Transfer& transfer)
    {
        std::lock_guard guard(relay_.mutex_);
        Reader& reader = *reader_;
        if (transfer.kind == Transfer::Kind::playlist) {
            finishPlaylist(transfer);
        } else {
            SubtitleSegment& segment = reader.segments[transfer.segment];
            if (transfer.read()) {
                segment.stage = SubtitleSegment::Stage::read;
                segment.text = std::make_shared<const std::string>(std::move(transfer.body));
                ++reader.version;
            } else {
                segment.stage = SubtitleSegment::Stage::failed;
                segment.refused = transfer.status == 401 || transfer.status == 403 || transfer.status == 404 ||
                                  transfer.tooLong;
                if (transfer.status == 401 && transfer.token && reader.renewedTo.contains(*transfer.token)) {
                    // Refused with the token its renewal gave: the server refuses this member
                    // whatever the token, and the rest is not asked for.
                    for (SubtitleSegment& other : reader.segments) {
                        if (other.stage == SubtitleSegment::Stage::waiting) {
                            other.stage = SubtitleSegment::Stage::failed;
                            other.refused = true;
                        }
                    }
                }
            }
        }
        std::erase_if(transfers_, [&](const auto& held) { return held.get() == &transfer; });
        relay_.changed_.notify_all();
    }

    /// Under the relay's lock.
    void finishPlaylist(const Transfer& transfer)
    {
        Reader& reader = *reader_;
        const auto now = Clock::now();
        const bool first = reader.playlistStage == Reader::PlaylistStage::unread;
        std::string_view text = transfer.body;
        if (text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        if (!transfer.read() || !text.starts_with("#EXTM3U")) {
            if (first) {
                const int status = transfer.status;
                refusePlaylist(status == 401 || status == 403 || status == 404 ? status
                               : transfer.error == URLError::Code::timedOut    ? 504
                                                                               : 502,
                               transfer.error.value_or(URLError::Code::badServerResponse));
            }
            nextPoll_ = now + pollInterval();
            return; // a live playlist that failed once is read again at the next poll
        }
        reader.protocol = transfer.protocol;
        // A playlist of the VOD type never changes, whether it says it has ended or not.
        reader.ended = text.find("#EXT-X-ENDLIST") != std::string_view::npos ||
                       text.find("#EXT-X-PLAYLIST-TYPE:VOD") != std::string_view::npos;
        reader.targetDuration = tagNumber(text, "#EXT-X-TARGETDURATION:").value_or(reader.targetDuration);
        std::int64_t sequence = static_cast<std::int64_t>(tagNumber(text, "#EXT-X-MEDIA-SEQUENCE:").value_or(0));
        double start = reader.segments.empty() ? 0 : reader.segments.back().start + reader.segments.back().duration;
        for (PlaylistReference& reference : playlistReferences(transfer.body, transfer.url)) {
            if (reference.kind != PlaylistReference::Kind::segment) {
                continue;
            }
            const std::int64_t number = sequence++;
            if (!first && number < reader.nextSequence) {
                continue; // known already
            }
            reader.nextSequence = number + 1;
            // Only segments inside the registration are read: the token never leaves it.
            if (!proxy_.table.configuration(reader.registrationID, reference.url)) {
                continue;
            }
            SubtitleSegment segment(std::move(reference.url));
            segment.duration = reference.duration;
            segment.sequence = number;
            segment.start = start;
            reader.segments.push_back(std::move(segment));
            start += reference.duration;
        }
        reader.playlistStage = Reader::PlaylistStage::read;
        nextPoll_ = now + pollInterval();
    }

    /// A live rendition is read again every half target duration (a second at least).
    Clock::duration pollInterval() const
    {
        const double seconds = std::max(1.0, reader_->targetDuration / 2);
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

    static std::optional<double> tagNumber(std::string_view playlist, std::string_view tag)
    {
        const auto at = playlist.find(tag);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        const auto value = playlist.substr(at + tag.size());
        char* end = nullptr;
        const std::string digits(value.substr(0, std::min<std::size_t>(value.size(), 32)));
        const double number = std::strtod(digits.c_str(), &end);
        return end != digits.c_str() && std::isfinite(number) && number >= 0 ? std::optional(number) : std::nullopt;
    }

    /// Under the relay's lock.
    void refusePlaylist(int status, URLError::Code error)
    {
        reader_->playlistStage = Reader::PlaylistStage::refused;
        reader_->refusal = status;
        reader_->refusalError = error;
        relay_.changed_.notify_all();
    }

    SubtitleRelay& relay_;
    LoopbackStreamProxy::State& proxy_;
    const std::shared_ptr<Reader> reader_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<CURL*> free_;
    std::vector<CURL*> made_;
    Clock::time_point nextPoll_ = Clock::now();
};

SubtitleRelay::SubtitleRelay(LoopbackStreamProxy::State& proxy) : proxy_(proxy) {}

SubtitleRelay::~SubtitleRelay() { stop(); }

void SubtitleRelay::stop()
{
    std::unique_lock guard(mutex_);
    stopping_ = true;
    for (auto& [key, reader] : readers_) {
        reader->cut = true;
        reader->wake();
    }
    readers_.clear();
    changed_.notify_all();
    changed_.wait(guard, [this] { return threads_ == 0; });
}

void SubtitleRelay::retire(const std::function<bool(const boost::uuids::uuid&)>& matches)
{
    std::lock_guard guard(mutex_);
    for (auto it = readers_.begin(); it != readers_.end();) {
        if (matches(it->first.first)) {
            it->second->cut = true;
            it->second->wake();
            it = readers_.erase(it);
        } else {
            ++it;
        }
    }
    changed_.notify_all();
}

/// Under `mutex_`: the rendition's reader, made when there is none.
std::shared_ptr<SubtitleRelay::Reader> SubtitleRelay::readerFor(const Request& request)
{
    auto& reader = readers_[{request.registrationID, request.resourceKey}];
    if (!reader) {
        reader = std::make_shared<Reader>(request, request.resourceKey);
    }
    return reader;
}

/// Under `mutex_`.
void SubtitleRelay::startReading(const std::shared_ptr<Reader>& reader)
{
    if (reader->running || reader->cut || stopping_) {
        return;
    }
    reader->running = true;
    ++threads_;
    try {
        std::thread(Run(*this, reader)).detach();
    } catch (const std::system_error&) {
        reader->running = false;
        --threads_;
        reader->playlistStage = Reader::PlaylistStage::refused;
        reader->refusal = 502;
        reader->refusalError = URLError::Code::unknown;
    }
}

/// Under `mutex_`: at most `keptPerRegistration` complete readers of a registration, the ones
/// completed last.
void SubtitleRelay::keepWithinLimit(const boost::uuids::uuid& registrationID)
{
    std::vector<decltype(readers_)::iterator> complete;
    for (auto it = readers_.begin(); it != readers_.end(); ++it) {
        if (it->first.first == registrationID && it->second->complete) {
            complete.push_back(it);
        }
    }
    if (complete.size() <= keptPerRegistration) {
        return;
    }
    std::sort(complete.begin(), complete.end(),
              [](const auto& a, const auto& b) { return a->second->completedAt < b->second->completedAt; });
    for (std::size_t index = 0; index + keptPerRegistration < complete.size(); ++index) {
        readers_.erase(complete[index]);
    }
}

bool SubtitleRelay::answer(const Request& request, StreamRequestOutcome& outcome)
{
    const auto refuse = [&](int status) {
        outcome.status = status;
        outcome.firstByte = Clock::now() - request.arrival;
        return StreamProxy::sendAll(request.fd, StreamProxy::emptyAnswerHead(status, request.keepAlive)) &&
               request.keepAlive;
    };
    std::shared_ptr<Reader> reader;
    std::vector<std::optional<std::string>> read;
    std::shared_ptr<const std::string> joined;
    {
        std::unique_lock guard(mutex_);
        if (stopping_) {
            outcome.error = URLError::Code::cancelled;
            return refuse(502);
        }
        reader = readerFor(request);
        reader->focus = static_cast<double>(request.position) / 1e6;
        reader->newsUnanswered = false;
        const auto inStage = [&reader](std::initializer_list<SubtitleSegment::Stage> stages, bool refusedToo) {
            return std::any_of(reader->segments.begin(), reader->segments.end(), [&](const SubtitleSegment& segment) {
                return std::find(stages.begin(), stages.end(), segment.stage) != stages.end() &&
                       (refusedToo || !segment.refused);
            });
        };
        using Stage = SubtitleSegment::Stage;
        if (!inStage({Stage::waiting, Stage::reading}, true) && inStage({Stage::failed}, false)) {
            // Once the rest is read, a segment that failed may come when a player asks again.
            for (SubtitleSegment& segment : reader->segments) {
                if (segment.stage == SubtitleSegment::Stage::failed && !segment.refused) {
                    segment.stage = SubtitleSegment::Stage::waiting;
                }
            }
            reader->complete = false;
        }
        if (!reader->complete) {
            startReading(reader);
        }
        reader->wake(); // it reads around the new position first
        const auto deadline = request.arrival + answerWait;
        while (true) {
            const auto now = Clock::now();
            if (reader->cut || reader->playlistStage == Reader::PlaylistStage::refused || reader->complete ||
                (reader->playlistStage == Reader::PlaylistStage::read && (now >= deadline || reader->settled(now)))) {
                break;
            }
            // Overdue segments and the deadline come with time: look again at least every 100 ms.
            const auto look = now + std::chrono::milliseconds(100);
            changed_.wait_until(guard, now < deadline ? std::min(deadline, look) : look);
        }
        outcome.protocol = reader->protocol;
        if (reader->cut) {
            outcome.error = URLError::Code::cancelled;
            return refuse(502);
        }
        const bool everyOneFailed =
            reader->version == 0 && !reader->segments.empty() &&
            std::all_of(reader->segments.begin(), reader->segments.end(), [](const SubtitleSegment& segment) {
                return segment.stage == SubtitleSegment::Stage::failed;
            });
        if (reader->playlistStage == Reader::PlaylistStage::refused || everyOneFailed) {
            // Asked again, the rendition is read anew.
            readers_.erase({reader->registrationID, reader->resourceKey});
            outcome.error = reader->playlistStage == Reader::PlaylistStage::refused ? reader->refusalError
                                                                                    : std::optional(URLError::Code::badServerResponse);
            return refuse(reader->playlistStage == Reader::PlaylistStage::refused ? reader->refusal : 502);
        }
        if (reader->complete) {
            keepWithinLimit(reader->registrationID);
        }
        reader->answered = reader->version;
        if (reader->joined && reader->joinedVersion == reader->version && reader->joinedClockZero == request.clockZero) {
            joined = reader->joined;
        } else {
            read.reserve(reader->segments.size());
            for (const SubtitleSegment& segment : reader->segments) {
                read.push_back(segment.text ? std::optional(*segment.text) : std::nullopt);
            }
        }
    }
    if (!joined) {
        joined = std::make_shared<const std::string>(
            joinWebVTTSegments(read, static_cast<double>(request.clockZero) / 1e6));
        std::lock_guard guard(mutex_);
        reader->joined = joined;
        reader->joinedVersion = reader->answered;
        reader->joinedClockZero = request.clockZero;
    }
    const std::string head = StreamProxy::answerHead(200, request.keepAlive,
                                                     "Content-Type: text/vtt; charset=utf-8\r\nContent-Length: " +
                                                         std::to_string(joined->size()) + "\r\nCache-Control: no-store\r\n");
    outcome.status = 200;
    outcome.firstByte = Clock::now() - request.arrival;
    std::array<std::string_view, 2> parts{head, request.head ? std::string_view() : std::string_view(*joined)};
    if (!StreamProxy::sendAll(request.fd, parts)) {
        outcome.playerClosed = true;
        outcome.error = URLError::Code::networkConnectionLost;
        return false;
    }
    outcome.bytes = request.head ? 0 : joined->size();
    return request.keepAlive;
}

} // namespace Vantrel
