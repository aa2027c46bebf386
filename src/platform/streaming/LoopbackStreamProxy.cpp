#include "platform/streaming/LoopbackStreamProxy.h"

#include "platform/streaming/LoopbackStreamProxyState.h"
#include "platform/streaming/SubtitleRelay.h"

#include "client/session/HostConfigurationStore.h"
#include "network/core/URLRequest.h"
#include "platform/CurlErrorMapping.h"
#include "platform/streaming/PlaylistRewriter.h"

#include "network/support/Text.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <thread>

namespace Vantrel {

namespace http = boost::beast::http;
using Clock = std::chrono::steady_clock;
using VantrelNetwork::URL;
using VantrelNetwork::URLError;

namespace {

/// Body bytes gathered for one send to the player. libcurl hands each upstream read over in
/// pieces of 16 KiB at most, and a send per piece costs a system call, a pushed segment and
/// often a wake-up of the player per piece; one read fits whole.
constexpr std::size_t stagingSize = StreamProxy::bodyBufferSize;

using VantrelNetwork::Text::asciiLowercased;


/// One upstream connection slot: a multi handle (which keeps the connections it opened) and
/// the easy handle used on it. A slot is used by one thread at a time.
bool waitFor(int fd, short events, std::chrono::milliseconds timeout)
{
    pollfd entry{fd, events, 0};
    while (true) {
        const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0;
    }
}


/// Whether the platform's cache rule would keep this response (in memory): a 2xx media
/// segment or subtitle file whose "Cache-Control" does not say "no-store".
bool cacheable(int status, const std::string& cacheControl, std::string_view path)
{
    if (status < 200 || status > 299 || asciiLowercased(cacheControl).find("no-store") != std::string::npos) {
        return false;
    }
    const auto slash = path.rfind('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const auto extension = asciiLowercased(name.substr(dot + 1));
    for (const char* allowed : {"aac", "ac3", "ec3", "m4a", "m4s", "mp4", "ts", "vtt"}) {
        if (extension == allowed) {
            return true;
        }
    }
    return false;
}

bool hasDotSegment(std::string_view path)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const auto segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

/// Whether a Content-Range value names the whole body ("bytes 0-<n - 1>/<n>"), as a server that
/// honours ranges answers the player's "bytes=0-".
bool coversWholeBody(std::string_view range)
{
    constexpr std::string_view start = "bytes 0-";
    if (range.size() < start.size() || asciiLowercased(range.substr(0, start.size())) != start) {
        return false;
    }
    range.remove_prefix(start.size());
    const auto slash = range.find('/');
    std::uint64_t last = 0;
    std::uint64_t total = 0;
    if (slash == std::string_view::npos) {
        return false;
    }
    const auto lastEnd = range.data() + slash;
    const auto totalEnd = range.data() + range.size();
    const auto [lastStop, lastError] = std::from_chars(range.data(), lastEnd, last);
    const auto [totalStop, totalError] = std::from_chars(lastEnd + 1, totalEnd, total);
    return lastError == std::errc() && lastStop == lastEnd && totalError == std::errc() && totalStop == totalEnd &&
           total > 0 && last == total - 1;
}


bool bodyAllowed(int status, bool head) { return !head && status >= 200 && status != 204 && status != 304; }

std::string statusLine(int status)
{
    const auto reason = http::obsolete_reason(static_cast<http::status>(status));
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason.data(), reason.size()) + "\r\n";
}






} // namespace

namespace StreamProxy {

/// Sends every part, in order, in as few calls as the socket allows; the socket's send time-out
/// (the idle time-out) ends a stalled player. Blocking sends: one call moves as much as the
/// socket takes, with no poll in between.
bool sendAll(int fd, std::span<std::string_view> parts)
{
    std::array<iovec, 8> vectors{};
    while (true) {
        while (!parts.empty() && parts.front().empty()) {
            parts = parts.subspan(1);
        }
        if (parts.empty()) {
            return true;
        }
        msghdr message{};
        message.msg_iov = vectors.data();
        for (const auto part : parts.first(std::min(parts.size(), vectors.size()))) {
            vectors[message.msg_iovlen++] = iovec{const_cast<char*>(part.data()), part.size()};
        }
        auto sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        for (; sent > 0; parts = parts.subspan(1)) {
            const auto taken = std::min(static_cast<std::size_t>(sent), parts.front().size());
            parts.front().remove_prefix(taken);
            sent -= static_cast<ssize_t>(taken);
            if (!parts.front().empty()) {
                break;
            }
        }
    }
}

bool sendAll(int fd, std::string_view data) { return sendAll(fd, std::span(&data, 1)); }

bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

/// The head of an answer the proxy composes itself: the status line, the header lines `fields`,
/// and "Connection: close" unless the connection serves another request.
std::string answerHead(int status, bool keepAlive, std::string_view fields)
{
    std::string head = statusLine(status);
    head += fields;
    if (!keepAlive) {
        head += "Connection: close\r\n";
    }
    head += "\r\n";
    return head;
}

/// The head of an answer with no body: "Content-Length: 0" and "Cache-Control: no-store", then
/// the header lines `fields`.
std::string emptyAnswerHead(int status, bool keepAlive, std::string_view fields)
{
    return answerHead(status, keepAlive, "Content-Length: 0\r\nCache-Control: no-store\r\n" + std::string(fields));
}

/// Where a redirect from `from` leads: its Location resolved against it, without a fragment;
/// none unless that is an http or https URL.
std::optional<URL> redirectTarget(const URL& from, std::string_view location)
{
    const auto base = boost::urls::parse_uri(from.absoluteString());
    const auto reference = boost::urls::parse_uri_reference(location);
    if (!base || !reference) {
        return std::nullopt;
    }
    boost::urls::url resolved;
    if (!boost::urls::resolve(*base, *reference, resolved)) {
        return std::nullopt;
    }
    resolved.remove_fragment();
    const auto scheme = asciiLowercased(resolved.scheme());
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    return URL::make(resolved.buffer());
}

/// The HTTP version an upstream server answered a finished transfer with ("http/1.1", "h2",
/// "h3"); empty when unknown.
std::string upstreamProtocol(CURL* easy)
{
    long version = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
    return version == CURL_HTTP_VERSION_1_0   ? "http/1.0"
           : version == CURL_HTTP_VERSION_1_1 ? "http/1.1"
           : version == CURL_HTTP_VERSION_2_0 ? "h2"
           : version == CURL_HTTP_VERSION_3   ? "h3"
                                              : "";
}

/// Sets `easy` up (from scratch) for one upstream hop: a GET of `url`, or a HEAD with `head`, on
/// the pool's share, with the token when there is one and the forwarded header lines; it follows
/// no redirect, speaks http and https only, verifies the peer and gives up after `idle` without
/// progress. The caller sets the header and body callbacks, and frees the returned header list
/// once the transfer is over.
curl_slist* prepareUpstreamHop(CURL* easy, CURLSH* share, const URL& url, const std::optional<std::string>& token,
                               const std::vector<std::string>& forwardedFields, std::chrono::milliseconds idle, bool head)
{
    curl_easy_reset(easy);
    curl_slist* fields = nullptr;
    const auto add = [&fields](const std::string& line) {
        if (auto* grown = curl_slist_append(fields, line.c_str())) {
            fields = grown;
        }
    };
    if (token && !token->empty() && VantrelNetwork::URLRequest::isValidHeaderField("Authorization", "Bearer " + *token)) {
        add("Authorization: Bearer " + *token);
    }
    for (const auto& field : forwardedFields) {
        add(field);
    }
    const long idleSeconds = std::max<long>(1, static_cast<long>(std::chrono::ceil<std::chrono::seconds>(idle).count()));
    curl_easy_setopt(easy, CURLOPT_URL, url.absoluteString().c_str());
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(idle.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, idleSeconds);
    // Large reads: each one costs a callback and a send to the player.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(bodyBufferSize));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, fields);
    if (head) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    return fields;
}

} // namespace StreamProxy

namespace {

/// One player request: the upstream transfers (one per redirect hop) and the answer.
class Exchange {
public:
    /// `staging` holds body bytes between sends (see `stage`); the player connection's own.
    Exchange(LoopbackStreamProxy::State& state, int fd, std::span<char> staging, bool head, bool clientKeepsAlive,
             bool http11, const boost::uuids::uuid& registrationID, std::uint16_t proxyPort)
        : state_(state), fd_(fd), staging_(staging), head_(head), keepAlive_(clientKeepsAlive), http11_(http11),
          registrationID_(registrationID), proxyPort_(proxyPort)
    {
    }

    /// Performs the request from `url` on, following redirects; returns whether the player
    /// connection may serve another request.
    bool run(URL url, const std::vector<std::string>& forwardedFields, StreamProxy::ActiveRequest& request,
             StreamRequestOutcome& outcome, Clock::time_point arrival)
    {
        arrival_ = arrival;
        bool authorized = true;
        bool refreshed = false;
        for (int hop = 0;; ++hop) {
            const auto [withdrawn, token] = state_.hopToken(registrationID_, url, authorized, hop == 0 || refreshed);
            if (withdrawn) {
                return answerSimple(403, outcome);
            }
            currentURL_ = url;
            // A refused token is renewed once per request before the refusal counts.
            retriesRefusal_ = !refreshed && token && !token->empty() && state_.configuration.refreshToken;
            const auto result = transfer(url, token, forwardedFields, request);
            if (request.cancelled) {
                outcome.error = URLError::Code::cancelled;
                return finishFailed(outcome);
            }
            if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && sinkFailed_)) {
                outcome.error = urlErrorCodeForCurlResult(result, osErrno_);
                return finishFailed(outcome);
            }
            if (sinkFailed_) {
                outcome.playerClosed = mode_ != Mode::buffer;
                outcome.error = mode_ == Mode::buffer ? URLError::Code::badServerResponse
                                                      : URLError::Code::networkConnectionLost;
                return finishFailed(outcome);
            }
            if (mode_ == Mode::undecided) {
                decide(); // no body at all
            }
            if (mode_ == Mode::discard && status_ == 401) {
                refreshed = true;
                if (!state_.refreshedToken(registrationID_, url, *token)) {
                    return answerSimple(401, outcome);
                }
                --hop; // the same target again, not a redirect
                continue;
            }
            if (mode_ == Mode::discard) {
                if (hop == StreamProxy::maximumRedirects) {
                    outcome.error = URLError::Code::httpTooManyRedirects;
                    return finishFailed(outcome);
                }
                const auto next = StreamProxy::redirectTarget(currentURL_, *location_);
                if (!next) {
                    outcome.error = URLError::Code::badServerResponse;
                    return finishFailed(outcome);
                }
                // The token follows only while the target stays inside the registration.
                authorized = state_.table.configuration(registrationID_, *next).has_value();
                url = *next;
                continue;
            }
            if (mode_ == Mode::buffer) {
                return sendPlaylist(outcome);
            }
            if (!headComposed_) {
                stageHead();
            }
            if (!flush({}, chunked_)) {
                return finish(outcome, false);
            }
            bool reusable = keepAlive_ && !closeAfter_;
            if (!chunked_ && contentLength_ && bodyAllowed(status_, head_) && sent_ != *contentLength_) {
                reusable = false; // the body ended early: only closing tells the player
            }
            return finish(outcome, reusable);
        }
    }

private:
    enum class Mode { undecided, discard, buffer, stream };

    std::chrono::milliseconds idle() const { return state_.configuration.idleTimeout; }

    CURLcode transfer(const URL& url, const std::optional<std::string>& token,
                      const std::vector<std::string>& forwardedFields, StreamProxy::ActiveRequest& request)
    {
        resetHop();
        CURL* easy = request.slot->easy;
        curl_slist* fields = StreamProxy::prepareUpstreamHop(easy, request.pool->share, url, token, forwardedFields, idle(), head_);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

        CURLcode result = CURLE_OK;
        curl_multi_add_handle(request.multi, easy);
        int running = 1;
        while (running > 0 && !request.cancelled) {
            if (curl_multi_perform(request.multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            // What this round read goes to the player now, before waiting for more.
            if (!flush()) {
                sinkFailed_ = true;
                result = CURLE_WRITE_ERROR; // removing the handle below ends the transfer
                break;
            }
            if (running > 0 && !request.cancelled) {
                // Woken by the transfer's sockets or by a retirement (curl_multi_wakeup).
                curl_multi_poll(request.multi, nullptr, 0, 1000, nullptr);
            }
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(request.multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
            }
        }
        long osErrno = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
        osErrno_ = osErrno;
        protocol_ = StreamProxy::upstreamProtocol(easy);
        curl_multi_remove_handle(request.multi, easy);
        curl_slist_free_all(fields);
        return result;
    }

    void resetHop()
    {
        status_ = 0;
        contentType_.reset();
        contentLength_.reset();
        contentRange_.reset();
        acceptRanges_.reset();
        location_.reset();
        cacheControl_.clear();
        mode_ = Mode::undecided;
        sinkFailed_ = false;
        osErrno_ = 0;
        playlist_.clear();
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Exchange*>(user);
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new answer (an interim one may come first): its head replaces what came before.
            const auto space = line.find(' ');
            self.resetHop();
            self.status_ = space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
            return line.size();
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            return line.size();
        }
        const auto name = asciiLowercased(StreamProxy::trimmed(line.substr(0, colon)));
        const std::string value(StreamProxy::trimmed(line.substr(colon + 1)));
        if (name == "content-type") {
            self.contentType_ = value;
        } else if (name == "content-length") {
            char* end = nullptr;
            const auto length = std::strtoull(value.c_str(), &end, 10);
            if (!value.empty() && end && *end == '\0') {
                self.contentLength_ = length;
            }
        } else if (name == "content-range") {
            self.contentRange_ = value;
        } else if (name == "accept-ranges") {
            self.acceptRanges_ = value;
        } else if (name == "location") {
            self.location_ = value;
        } else if (name == "cache-control") {
            self.cacheControl_ += value;
        }
        return line.size();
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Exchange*>(user);
        const std::string_view bytes(data, size * count);
        if (self.mode_ == Mode::undecided) {
            self.decide();
            if (self.mode_ == Mode::stream) {
                self.stageHead(); // goes out with the first body bytes
            }
        }
        switch (self.mode_) {
        case Mode::discard:
            return bytes.size();
        case Mode::buffer:
            if (self.playlist_.size() + bytes.size() > self.state_.configuration.playlistLimit) {
                self.sinkFailed_ = true;
                return 0;
            }
            self.playlist_.append(bytes);
            return bytes.size();
        case Mode::stream:
        case Mode::undecided:
            break;
        }
        if (!self.stage(bytes)) {
            self.sinkFailed_ = true;
            return 0;
        }
        return bytes.size();
    }

    void decide()
    {
        if ((StreamProxy::isRedirect(status_) && location_) || (status_ == 401 && retriesRefusal_)) {
            mode_ = Mode::discard;
            return;
        }
        firstByte_ = Clock::now() - arrival_;
        // A playlist is rewritten whole; a 206 that holds all of it is one too.
        const bool whole = status_ == 200 || (status_ == 206 && contentRange_ && coversWholeBody(*contentRange_));
        if (!head_ && whole && isPlaylistResponse(contentType_.value_or(""), currentURL_.path())) {
            mode_ = Mode::buffer;
        } else {
            mode_ = Mode::stream;
        }
    }

    static void addField(std::string& head, const char* name, const std::optional<std::string>& value)
    {
        if (value && VantrelNetwork::URLRequest::isValidHeaderField(name, *value)) {
            head += name;
            head += ": ";
            head += *value;
            head += "\r\n";
        }
    }

    /// Composes the head; it leaves with the next `flush`.
    void stageHead()
    {
        headComposed_ = true;
        sentStatus_ = status_;
        std::string head = statusLine(status_);
        addField(head, "Content-Type", contentType_);
        const bool body = bodyAllowed(status_, head_);
        if (contentLength_ && (body || head_)) {
            head += "Content-Length: " + std::to_string(*contentLength_) + "\r\n";
        } else if (body && http11_) {
            chunked_ = true;
            head += "Transfer-Encoding: chunked\r\n";
        } else if (body) {
            closeAfter_ = true; // the end of the body is the end of the connection
        } else if (!head_) {
            head += "Content-Length: 0\r\n";
        }
        addField(head, "Content-Range", contentRange_);
        addField(head, "Accept-Ranges", acceptRanges_);
        if (!cacheable(status_, cacheControl_, currentURL_.path())) {
            head += "Cache-Control: no-store\r\n";
        }
        if (!keepAlive_ || closeAfter_) {
            head += "Connection: close\r\n";
        }
        head += "\r\n";
        pendingHead_ = std::move(head);
    }

    /// Keeps body bytes for the next `flush`; sends at once what would not fit.
    bool stage(std::string_view bytes)
    {
        if (staged_ + bytes.size() > staging_.size()) {
            return flush(bytes);
        }
        std::memcpy(staging_.data() + staged_, bytes.data(), bytes.size());
        staged_ += bytes.size();
        return true;
    }

    /// Sends, in one call where the socket takes it all, the pending head, the staged body bytes
    /// followed by `more` (one chunk when chunked), and with `last` the end of a chunked body.
    bool flush(std::string_view more = {}, bool last = false)
    {
        const std::string_view staged(staging_.data(), staged_);
        const std::size_t length = staged.size() + more.size();
        if (pendingHead_.empty() && length == 0 && !last) {
            return true;
        }
        char sizeLine[32];
        std::string_view chunkStart;
        std::string_view chunkEnd;
        if (chunked_ && length > 0) {
            const int written = std::snprintf(sizeLine, sizeof sizeLine, "%zx\r\n", length);
            chunkStart = std::string_view(sizeLine, static_cast<std::size_t>(written));
            chunkEnd = "\r\n";
        }
        std::array<std::string_view, 6> parts{pendingHead_, chunkStart, staged, more, chunkEnd,
                                               last ? std::string_view("0\r\n\r\n") : std::string_view()};
        const bool sent = StreamProxy::sendAll(fd_, parts);
        pendingHead_.clear();
        staged_ = 0;
        if (sent) {
            sent_ += length;
        }
        return sent;
    }

    bool sendPlaylist(StreamRequestOutcome& outcome)
    {
        const auto port = proxyPort_;
        const auto id = registrationID_;
        auto& table = state_.table;
        const std::function<std::optional<std::string>(const URL&)> proxyForm =
            [&table, port, id](const URL& target) -> std::optional<std::string> {
            const auto configuration = table.configuration(id, target);
            if (!configuration) {
                return std::nullopt;
            }
            const auto loopback = loopbackURLFor(port, target, *configuration);
            return loopback ? std::optional(loopback->absoluteString()) : std::nullopt;
        };
        const auto rewritten = rewritePlaylist(playlist_, currentURL_, proxyForm);
        outcome.variants = playlistVariants(playlist_);
        outcome.media = playlistMediaEntries(playlist_);
        // Each subtitle rendition inside the registration, at the address of its joined cues.
        for (auto& rendition : playlistSubtitleRenditions(playlist_, currentURL_)) {
            const auto configuration = table.configuration(id, rendition.url);
            if (!configuration || !loopbackURLFor(port, rendition.url, *configuration)) {
                continue;
            }
            outcome.subtitles.push_back(StreamRequestOutcome::SubtitleRendition{
                std::move(rendition.name),
                std::move(rendition.language),
                rendition.isDefault,
                rendition.isForced,
                "http://127.0.0.1:" + std::to_string(port) + "/subtitles/" + capabilityText(configuration->capability) + "/",
                loopbackResourcePath(rendition.url),
            });
        }
        state_.recordPlaylist(registrationID_, outcome.resourceKey, playlistReferences(playlist_, currentURL_));
        status_ = 200; // the whole rewritten playlist, also when the server sent all of it as a range
        contentLength_ = rewritten.size();
        contentRange_.reset();
        acceptRanges_.reset();
        stageHead();
        const bool sent = flush(rewritten);
        return finish(outcome, sent && keepAlive_);
    }

    bool answerSimple(int status, StreamRequestOutcome& outcome)
    {
        sentStatus_ = status;
        const bool sent = StreamProxy::sendAll(fd_, StreamProxy::emptyAnswerHead(status, keepAlive_));
        return finish(outcome, sent && keepAlive_);
    }

    bool finishFailed(StreamRequestOutcome& outcome)
    {

        if (headComposed_) {
            return finish(outcome, false); // mid-body: closing is the only way to say so
        }
        const int status = outcome.error == URLError::Code::timedOut ? 504 : 502;
        keepAlive_ = false;
        return answerSimple(status, outcome);
    }

    bool finish(StreamRequestOutcome& outcome, bool reusable)
    {
        outcome.protocol = protocol_;
        outcome.status = sentStatus_;
        outcome.bytes = sent_;
        outcome.firstByte = firstByte_;
        return reusable;
    }

    LoopbackStreamProxy::State& state_;
    /// A 401 to this hop is not passed on: the token is renewed and the request sent again.
    bool retriesRefusal_ = false;
    const int fd_;
    const std::span<char> staging_;
    const bool head_;
    bool keepAlive_;
    const bool http11_;
    const boost::uuids::uuid registrationID_;
    const std::uint16_t proxyPort_;
    Clock::time_point arrival_;

    URL currentURL_{"http://127.0.0.1/"};
    int status_ = 0;
    std::optional<std::string> contentType_;
    std::optional<std::uint64_t> contentLength_;
    std::optional<std::string> contentRange_;
    std::optional<std::string> acceptRanges_;
    std::optional<std::string> location_;
    std::string cacheControl_;
    Mode mode_ = Mode::undecided;
    bool sinkFailed_ = false;
    long osErrno_ = 0;
    std::string protocol_;
    std::string playlist_;

    /// The answer's head waits in `pendingHead_`, and body bytes in the first `staged_` bytes of
    /// `staging_`, until the next flush. Invariants: a flush follows every round of upstream reads
    /// (each `curl_multi_perform`), so nothing staged waits for more upstream data; staged bytes
    /// are never more than `staging_` holds (`stage` sends at once what would not fit); with a
    /// chunked body, each flush is one chunk and the last one carries the terminating chunk.
    /// Staging belongs to the connection's thread alone.
    bool headComposed_ = false;
    std::string pendingHead_;
    std::size_t staged_ = 0;
    bool chunked_ = false;
    bool closeAfter_ = false;
    int sentStatus_ = 0;
    std::uint64_t sent_ = 0;
    std::chrono::nanoseconds firstByte_{0};
};

} // namespace

LoopbackStreamProxy::State::State(HostConfigurationStore& table, Configuration configuration)
    : table(table), configuration(std::move(configuration)), subtitleRelay(std::make_unique<SubtitleRelay>(*this))
{
}

LoopbackStreamProxy::State::~State() = default;

void LoopbackStreamProxy::State::retirePools(const std::function<bool(const boost::uuids::uuid&)>& matches, bool cancel)
{
    std::vector<std::shared_ptr<StreamProxy::Pool>> retired;
    {
        std::lock_guard guard(lock);
        std::erase_if(roles, [&matches](const auto& entry) { return matches(entry.first); });
        for (auto it = pools.begin(); it != pools.end();) {
            if (matches(it->first)) {
                it->second->cancelled = cancel;
                retired.push_back(std::move(it->second));
                it = pools.erase(it);
            } else {
                ++it;
            }
        }
        if (cancel) {
            for (StreamProxy::ActiveRequest* request : active) {
                for (const auto& pool : retired) {
                    if (request->pool == pool.get()) {
                        request->cancel();
                    }
                }
            }
        }
    }
    // A subtitle relay reads for its playback alone: retired with its registration, it stops.
    subtitleRelay->retire(matches);
    // Idle connections close outside the lock.
    for (const auto& pool : retired) {
        pool->retire();
    }
}

void LoopbackStreamProxy::State::acceptLoop()
{
    while (true) {
        std::array<pollfd, 2> entries{pollfd{listenFd, POLLIN, 0}, pollfd{wakeRead, POLLIN, 0}};
        if (::poll(entries.data(), entries.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (entries[1].revents != 0) {
            return;
        }
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const auto idle = std::chrono::duration_cast<std::chrono::microseconds>(configuration.idleTimeout);
        timeval timeout{static_cast<time_t>(idle.count() / 1'000'000), static_cast<suseconds_t>(idle.count() % 1'000'000)};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        const auto accepted = Clock::now();
        {
            std::lock_guard guard(lock);
            // When every slot is taken, a connection still waiting for its request head gives
            // its slot up, so that nothing without a valid capability keeps the player out.
            if (stopping || (liveConnections() >= configuration.maximumConnections && !makeRoom())) {
                ::close(fd);
                continue;
            }
            connections.emplace(fd, StreamProxy::Connection{accepted});
        }
        const auto end = [this, fd] {
            std::lock_guard guard(lock);
            connections.erase(fd);
            // Closed under the lock, so a shutdown by the destructor never meets a reused number.
            ::close(fd);
            connectionsEnded.notify_all();
        };
        try {
            std::thread([this, fd, end, accepted] {
                serve(fd, accepted);
                end();
            }).detach();
        } catch (const std::exception&) {
            end(); // the system has no thread for it now: the player sees the connection closed
        }
    }
}

void LoopbackStreamProxy::State::serve(int fd, Clock::time_point accepted)
{
    const auto staging = std::make_unique_for_overwrite<char[]>(stagingSize);
    std::string buffer;
    char chunk[8192];
    // Until the connection names a valid capability, its request heads must be complete within
    // the header time-out from its accept (the player sends its request at once); then it
    // waits for each next request up to the idle time-out.
    bool authorized = false;
    const auto headerDeadline = accepted + configuration.headerTimeout;
    while (true) {
        http::request_parser<http::empty_body> parser;
        parser.header_limit(16 * 1024);
        boost::beast::error_code error;
        while (!parser.is_header_done()) {
            if (!buffer.empty()) {
                const auto used = parser.put(boost::asio::buffer(buffer), error);
                buffer.erase(0, used);
                if (error && error != http::error::need_more) {
                    const std::string_view answer = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    StreamProxy::sendAll(fd, answer);
                    return;
                }
                if (parser.is_header_done()) {
                    break;
                }
            }
            auto wait = configuration.idleTimeout;
            if (!authorized) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(headerDeadline - Clock::now());
                if (left.count() <= 0) {
                    return;
                }
                wait = std::min(wait, left);
            }
            if (!waitFor(fd, POLLIN, wait)) {
                return;
            }
            const auto received = ::recv(fd, chunk, sizeof chunk, 0);
            if (received <= 0) {
                return;
            }
            buffer.append(chunk, static_cast<std::size_t>(received));
        }
        // A request with a body is not one the player sends; its body would have to be read.
        if (parser.chunked() || (parser.content_length() && *parser.content_length() > 0)) {
            const std::string_view answer = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            StreamProxy::sendAll(fd, answer);
            return;
        }
        if (!beginServing(fd)) {
            return;
        }
        bool named = false;
        const bool reusable = handle(fd, parser.get(), std::span(staging.get(), stagingSize), named);
        authorized = authorized || named;
        endServing(fd, named);
        if (!reusable) {
            return;
        }
    }
}

bool LoopbackStreamProxy::State::handle(int fd, const http::request<http::empty_body>& request, std::span<char> staging,
                                        bool& authorized)
{
    const auto arrival = Clock::now();
    std::uint16_t proxyPort = 0;
    {
        std::lock_guard guard(lock);
        proxyPort = port.value_or(0);
    }
    const bool head = request.method() == http::verb::head;
    const bool keepAlive = request.keep_alive();
    StreamRequestOutcome outcome;
    const auto refuse = [&](int status, std::string_view extra = {}) {
        return StreamProxy::sendAll(fd, StreamProxy::emptyAnswerHead(status, keepAlive, extra)) && keepAlive;
    };

    // Other programs on this machine can reach the port: only requests addressed to it by
    // the player's own URL form pass.
    const auto host = request[http::field::host];
    if (host != "127.0.0.1:" + std::to_string(proxyPort)) {
        return refuse(403);
    }
    if (request.method() != http::verb::get && !head) {
        return refuse(405, "Allow: GET, HEAD\r\n");
    }
    // "/secure/<capability>/<rest>" relays the resource; "/subtitles/<capability>/<clock zero in
    // microseconds>/<rest>" answers a WebVTT rendition's cues joined. Both are admitted alike.
    constexpr std::string_view subtitlesPrefix = "/subtitles/";
    const std::string_view target(request.target().data(), request.target().size());
    const bool subtitles = target.starts_with(subtitlesPrefix);
    const std::string_view prefix = subtitles ? subtitlesPrefix : "/secure/";
    const std::size_t capabilityLength = sizeof(StreamCapability) * 2;
    if (!target.starts_with(prefix) || target.size() < prefix.size() + capabilityLength + 1 ||
        target[prefix.size() + capabilityLength] != '/') {
        return refuse(403);
    }
    const auto capability = capabilityFromText(target.substr(prefix.size(), capabilityLength));
    const auto registration = capability ? table.registration(*capability) : std::nullopt;
    if (!registration || !registration->scheme || !registration->port ||
        (*registration->scheme != "http" && *registration->scheme != "https")) {
        return refuse(403);
    }
    authorized = true;
    auto rest = target.substr(prefix.size() + capabilityLength + 1);
    std::int64_t clockZero = 0;
    std::int64_t position = 0;
    if (subtitles) {
        // "<clock zero µs>" or "<clock zero µs>,<position µs>", then the rendition's path.
        const auto numbers = rest.substr(0, rest.find('/'));
        const auto comma = numbers.find(',');
        const auto readNumber = [](std::string_view text, std::int64_t& value) {
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            return !text.empty() && error == std::errc() && end == text.data() + text.size();
        };
        if (numbers.size() == rest.size() || !readNumber(numbers.substr(0, comma), clockZero) ||
            (comma != std::string_view::npos && (!readNumber(numbers.substr(comma + 1), position) || position < 0))) {
            return refuse(400);
        }
        rest.remove_prefix(numbers.size() + 1);
    }
    // The origin comes from the registration, never from the request.
    const auto upstream = URL::make(*registration->scheme + "://" + registration->host + ":" +
                                    std::to_string(*registration->port) + "/" + std::string(rest));
    if (!upstream || upstream->percentEncodedFragment()) {
        return refuse(400);
    }
    const auto path = upstream->path();
    if (hasDotSegment(path) || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos ||
        !table.configuration(registration->registrationID, *upstream)) {
        return refuse(403);
    }

    std::vector<std::string> forwarded;
    for (const auto field : {http::field::range, http::field::if_range, http::field::accept}) {
        const auto value = request[field];
        const auto name = http::to_string(field);
        if (!value.empty() && VantrelNetwork::URLRequest::isValidHeaderField(name, value)) {
            forwarded.push_back(std::string(name) + ": " + std::string(value));
        }
    }

    outcome.registrationID = registration->registrationID;
    outcome.resourceKey = streamResourceKey(rest);
    outcome.isSubtitleRelay = subtitles;
    StreamProxy::ActiveRequest active;
    active.registrationID = registration->registrationID;
    const auto pool = poolFor(registration->registrationID);
    active.pool = pool.get();
    auto slot = pool->checkOut();
    active.slot = slot.get();
    active.multi = slot ? slot->multi : nullptr;
    active.clientFd = fd;
    bool reusable = false;
    if (!slot) {
        reusable = refuse(502);
    } else if (!enroll(active)) {
        // Its pool was retired with cancelling: the registration is gone.
        outcome.status = 403;
        reusable = refuse(403);
    } else if (!table.configuration(registration->registrationID, *upstream)) {
        // Withdrawn while its pool was being made: that pool must not outlive it.
        leave(active);
        retirePools([&](const boost::uuids::uuid& id) { return id == registration->registrationID; }, true);
        reusable = refuse(403);
        outcome.status = 403;
    } else if (subtitles) {
        reusable = subtitleRelay->answer({fd, head, keepAlive, registration->registrationID, *upstream,
                                          outcome.resourceKey, clockZero, position, pool, arrival},
                                         outcome);
        leave(active);
    } else {
        Exchange exchange(*this, fd, staging, head, keepAlive, request.version() >= 11, registration->registrationID,
                          proxyPort);
        reusable = exchange.run(*upstream, forwarded, active, outcome, arrival);
        leave(active);
    }
    if (slot && !active.cancelled) {
        pool->checkIn(std::move(slot));
    }
    outcome.total = Clock::now() - arrival;
    if (!subtitles) {
        outcome.segment = segmentRole(registration->registrationID, outcome.resourceKey);
    }
    if (configuration.observer) {
        configuration.observer(outcome);
    }
    return reusable;
}

std::string StreamRequestOutcome::SubtitleRendition::address(double clockZero, double position) const
{
    const auto microseconds = [](double seconds) {
        const double value = std::isfinite(seconds) ? std::round(seconds * 1e6) : 0;
        return std::to_string(static_cast<std::int64_t>(std::clamp(value, -1e15, 1e15)));
    };
    const bool past = std::isfinite(position) && position > 0;
    return relayBase + microseconds(clockZero) + (past ? "," + microseconds(position) : std::string()) + "/" + relayRest;
}

std::uint64_t StreamRequestOutcome::SubtitleRendition::resourceKey() const { return streamResourceKey(relayRest); }

std::uint64_t streamResourceKey(std::string_view pathAndQuery)
{
    // FNV-1a over a per-process random key and the text: stable within the process, and the
    // value alone does not tell which path it stands for.
    static const std::uint64_t processKey = [] {
        std::uint64_t key = 0;
        if (getentropy(&key, sizeof key) != 0) {
            key = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        }
        return key;
    }();
    std::uint64_t hash = 14695981039346656037ULL;
    const auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    for (std::size_t i = 0; i < sizeof processKey; ++i) {
        mix(static_cast<unsigned char>(processKey >> (8 * i)));
    }
    for (const char c : pathAndQuery) {
        mix(static_cast<unsigned char>(c));
    }
    return hash == 0 ? 1 : hash;
}

LoopbackStreamProxy::LoopbackStreamProxy(HostConfigurationStore& table) : LoopbackStreamProxy(table, Configuration{}) {}

LoopbackStreamProxy::LoopbackStreamProxy(HostConfigurationStore& table, Configuration configuration)
    : state_(std::make_shared<State>(table, std::move(configuration)))
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

LoopbackStreamProxy::~LoopbackStreamProxy()
{
    auto& state = *state_;
    std::thread acceptThread;
    {
        std::lock_guard guard(state.lock);
        state.stopping = true;
        if (state.wakeWrite >= 0) {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write(state.wakeWrite, &byte, 1);
        }
        acceptThread = std::move(state.acceptThread);
    }
    if (acceptThread.joinable()) {
        acceptThread.join();
    }
    // The subtitle relay's readers end first (their requests waiting for them then answer); they
    // may take the proxy's lock as they end.
    state.subtitleRelay->stop();
    std::unique_lock guard(state.lock);
    for (StreamProxy::ActiveRequest* request : state.active) {
        request->cancel();
    }
    for (const auto& [fd, connection] : state.connections) {
        ::shutdown(fd, SHUT_RDWR);
    }
    state.connectionsEnded.wait(guard, [&] { return state.connections.empty(); });
    state.pools.clear();
    for (const int fd : {state.listenFd, state.wakeRead, state.wakeWrite}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::optional<std::uint16_t> LoopbackStreamProxy::start()
{
    auto& state = *state_;
    std::lock_guard guard(state.lock);
    if (state.port || state.stopping) {
        return state.port;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // never any other interface
    socklen_t length = sizeof address;
    int pipeFds[2];
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    state.listenFd = fd;
    state.wakeRead = pipeFds[0];
    state.wakeWrite = pipeFds[1];
    state.port = ntohs(address.sin_port);
    state.acceptThread = std::thread([&state] { state.acceptLoop(); });
    return state.port;
}

std::optional<std::uint16_t> LoopbackStreamProxy::port() const
{
    std::lock_guard guard(state_->lock);
    return state_->port;
}

void LoopbackStreamProxy::retire(const std::vector<boost::uuids::uuid>& registrationIDs, bool cancelActiveTransfers)
{
    if (registrationIDs.empty()) {
        return;
    }
    const std::set<boost::uuids::uuid> ids(registrationIDs.begin(), registrationIDs.end());
    state_->retirePools([&ids](const boost::uuids::uuid& id) { return ids.contains(id); }, cancelActiveTransfers);
}

void LoopbackStreamProxy::retireAll(bool cancelActiveTransfers)
{
    state_->retirePools([](const boost::uuids::uuid&) { return true; }, cancelActiveTransfers);
}

} // namespace Vantrel
