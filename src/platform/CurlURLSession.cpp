#include "platform/CurlURLSession.h"

#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskState.h"
#include "network/client/CredentialRequestPolicy.h"
#include "network/client/ReplayRequestPolicy.h"
#include "network/core/URLError.h"
#include "network/retry/RetryDecisions.h"
#include "network/support/Text.h"
#include "platform/CurlErrorMapping.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Vantrel {

using Architecture::Continuation;
using VantrelNetwork::Data;
using VantrelNetwork::HTTPHeaders;
using VantrelNetwork::HTTPURLResponse;
using VantrelNetwork::URL;
using VantrelNetwork::URLError;
using VantrelNetwork::URLRequest;
using VantrelNetwork::TransportResponse;
using VantrelNetwork::URLSessionTaskMetrics;
namespace Text = VantrelNetwork::Text;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr long maximumRedirects = 16;
/// As the platform's default: further transfers to a busy host wait for a free connection.
constexpr long maximumConnectionsPerHost = 6;
constexpr std::chrono::milliseconds longestIdleWait{10'000};
/// The most memory a body's announced length reserves before its bytes arrive.
constexpr curl_off_t longestBodyReservedAhead = 256 << 20;

void initializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// The idle time-out of a request: its `timeoutInterval` (held below about 31 years, which is
/// as good as none), or the platform's 60 seconds when that is not a positive number.
std::chrono::nanoseconds idleTimeoutOf(const URLRequest& request)
{
    const double seconds = request.timeoutInterval();
    if (std::isnan(seconds) || seconds <= 0) {
        return std::chrono::seconds(60);
    }
    return std::chrono::nanoseconds(static_cast<std::int64_t>(std::min(seconds, 1e9) * 1e9));
}

struct CurlSList {
    curl_slist* list = nullptr;
    CurlSList() = default;
    CurlSList(const CurlSList&) = delete;
    CurlSList& operator=(const CurlSList&) = delete;
    ~CurlSList() { clear(); }
    void clear()
    {
        curl_slist_free_all(list);
        list = nullptr;
    }
    bool append(const std::string& line)
    {
        curl_slist* next = curl_slist_append(list, line.c_str());
        if (!next) {
            return false;
        }
        list = next;
        return true;
    }
};

/// True when libcurl may send the request a second time on a fresh connection after a
/// kept-alive one closed before any answer: only for a request whose value allows a replay
/// (`ReplayRequestPolicy`) and whose method the retry policy may repeat. A request without a
/// method goes out as GET.
bool mayBeSentTwice(const URLRequest& request)
{
    return VantrelNetwork::ReplayRequestPolicy::allowsAutomaticReplay(request) &&
           (!request.httpMethod() || VantrelNetwork::RetryDecisions::requestSupportsRetry(request));
}

/// True when the URL text starts with the scheme `prefix` ("http:"), ignoring case. The text of
/// a URL is valid, so its scheme is everything before its first ":".
bool hasSchemePrefix(std::string_view text, std::string_view prefix) noexcept
{
    return text.size() >= prefix.size() && Text::equalsIgnoringASCIICase(text.substr(0, prefix.size()), prefix);
}

/// The status code of a status line ("HTTP/1.1 303 See Other"); 0 when it has none.
int statusOfStatusLine(std::string_view line) noexcept
{
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 4) {
        return 0;
    }
    int status = 0;
    for (const char c : line.substr(space + 1, 3)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        status = status * 10 + (c - '0');
    }
    return status;
}

/// Scheme, host and port alike (a port the scheme implies included): the origin that a
/// request's credential stays with across redirects, as libcurl keeps it.
bool sameOrigin(const URL& a, const URL& b)
{
    const auto portOf = [](const URL& url, const std::string& scheme) {
        return url.port() ? static_cast<int>(*url.port()) : (scheme == "https" ? 443 : 80);
    };
    const std::string schemeA = Text::asciiLowercased(a.scheme());
    const std::string schemeB = Text::asciiLowercased(b.scheme());
    return schemeA == schemeB && Text::equalsIgnoringASCIICase(a.host().value_or(""), b.host().value_or("")) &&
           portOf(a, schemeA) == portOf(b, schemeB);
}

bool isRedirectStatus(int status) noexcept
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/// The absolute URL a Location value names, resolved against the URL it answered as libcurl
/// resolves it when it follows; absent when it does not resolve.
std::optional<URL> redirectTarget(const char* answered, const std::string& location)
{
    CURLU* handle = curl_url();
    if (!handle) {
        return std::nullopt;
    }
    std::optional<URL> target;
    char* resolved = nullptr;
    if (curl_url_set(handle, CURLUPART_URL, answered, 0) == CURLUE_OK &&
        curl_url_set(handle, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_URL, &resolved, 0) == CURLUE_OK) {
        target = URL::make(resolved);
    }
    curl_free(resolved);
    curl_url_cleanup(handle);
    return target;
}

/// Easy handles of finished transfers, reset and kept for the next ones: resetting a handle
/// costs a fraction of making one. The driving thread only.
class IdleEasyHandles {
public:
    IdleEasyHandles() = default;
    IdleEasyHandles(const IdleEasyHandles&) = delete;
    IdleEasyHandles& operator=(const IdleEasyHandles&) = delete;
    ~IdleEasyHandles() { clear(); }

    /// A handle with every option at its default; null when none can be made.
    CURL* take()
    {
        if (handles_.empty()) {
            return curl_easy_init();
        }
        CURL* easy = handles_.back();
        handles_.pop_back();
        return easy;
    }
    /// Takes back a handle that is in no multi handle.
    void give(CURL* easy)
    {
        if (handles_.size() >= maximumIdle) {
            curl_easy_cleanup(easy);
            return;
        }
        // Clears every option (the request's headers and body included) and the transfer's
        // state; what the share holds (connections, names, TLS sessions) stays there.
        curl_easy_reset(easy);
        handles_.push_back(easy);
    }
    /// Must run before the share the handles used is cleaned up.
    void clear()
    {
        for (CURL* easy : handles_) {
            curl_easy_cleanup(easy);
        }
        handles_.clear();
    }

private:
    static constexpr std::size_t maximumIdle = 16;
    std::vector<CURL*> handles_;
};

} // namespace

/// The flow of one streamed transfer, given to its sink: a pause asked inside the sink's call, a
/// resume from any thread, which the driving thread carries out (libcurl's pause may be changed
/// on that thread only).
class CurlBodyFlow final : public VantrelNetwork::ResponseBodyFlow {
public:
    CurlBodyFlow(std::weak_ptr<CurlURLSession::Engine> engine, std::uint64_t id) : engine_(std::move(engine)), id_(id) {}

    void pause() override { pauseAsked_.store(true, std::memory_order_relaxed); }
    void resume() override;

    /// The driving thread, right after the sink's call: whether it asked for a pause (cleared).
    bool takePauseAsked() noexcept { return pauseAsked_.exchange(false, std::memory_order_relaxed); }

private:
    std::weak_ptr<CurlURLSession::Engine> engine_;
    std::uint64_t id_;
    std::atomic<bool> pauseAsked_{false};
};

/// One transfer in flight. Created by the caller, owned by the driving thread from then on.
struct CurlTransfer {
    CurlTransfer(std::uint64_t id, URLRequest request, Continuation<TransportResponse> continuation)
        : id(id), request(std::move(request)), continuation(std::move(continuation))
    {
    }
    ~CurlTransfer()
    {
        if (easy) {
            idleHandles->give(easy);
        }
    }

    std::uint64_t id;
    /// The session's own copy (header fields, properties and body are shared, not copied).
    const URLRequest request;
    Continuation<TransportResponse> continuation;
    /// The task the task observer knows; null without one.
    std::shared_ptr<VantrelNetwork::URLSessionTask> task;

    /// Set together on the driving thread; the handle goes back to `idleHandles` at the end.
    CURL* easy = nullptr;
    IdleEasyHandles* idleHandles = nullptr;
    CurlSList headers;
    std::string responseBody;
    /// Header fields of the latest response head (a redirect or an interim answer starts over).
    std::vector<std::pair<std::string, std::string>> responseHeaders;

    std::chrono::system_clock::time_point startDate;
    /// When the caller handed the request to the session: both time-outs count from here, the
    /// wait for one of the host's connections included.
    SteadyClock::time_point submitted = SteadyClock::now();
    /// The end of the resource time-out, counted from the submission.
    SteadyClock::time_point resourceDeadline;
    /// The idle time-out runs from the latest activity: the submission, the request going out,
    /// bytes sent or received, the end of a pause.
    SteadyClock::time_point lastActivity;
    std::chrono::nanoseconds idleTimeout{0};
    curl_off_t lastDownloaded = 0;
    curl_off_t lastUploaded = 0;
    std::int64_t decodedBodyBytes = 0;
    /// The status of the latest response head.
    int answerStatus = 0;
    /// The request goes out under a method of its own, which libcurl keeps on every redirect.
    bool keepsMethodOnRedirect = false;
    /// Such a request was answered "303 See Other": libcurl was stopped before sending the
    /// method again, and the session sends the GET that follows instead (`followSeeOther`).
    bool stoppedAtSeeOther = false;
    /// Redirects followed before the current request (the GET after a 303 starts anew).
    long earlierRedirects = 0;
    /// The session follows redirects (a copy of its configuration's setting).
    bool followsRedirects = true;
    /// The body carries a credential: no redirect to another origin is followed.
    bool carriesCredential = false;
    /// Such a redirect was answered; the transfer was stopped before libcurl followed it.
    bool refusedRedirect = false;
    /// The most body bytes of a successful answer to read; negative: no bound. With a bound, the
    /// body of any other answer is not read.
    std::int64_t maximumBodyBytes = -1;
    /// The bound was exceeded (announced or received); the transfer was stopped.
    bool bodyTooLarge = false;
    /// A bounded transfer's answer was not successful: stopped before its body, answered without.
    bool bodySkipped = false;
    /// A streamed transfer hands its final answer to this sink instead of keeping the body.
    std::shared_ptr<VantrelNetwork::ResponseBodySink> sink;
    /// The sink has the current head: the body bytes that follow are its.
    bool sinkHasHead = false;
    /// The sink's error; the transfer was stopped and fails with it.
    std::exception_ptr sinkFailure;
    /// A streamed transfer's flow, which its sink may pause; null without a sink.
    std::shared_ptr<CurlBodyFlow> flow;
    /// The sink held the body back: libcurl keeps the bytes and reads nothing until resumed.
    bool paused = false;

    void touch() { lastActivity = SteadyClock::now(); }

    /// When the transfer fails for lack of activity or of time in all, whichever comes first. A
    /// paused transfer waits for its reader, not for the server: only the resource time-out runs.
    SteadyClock::time_point deadline() const
    {
        return paused ? resourceDeadline : std::min(resourceDeadline, lastActivity + idleTimeout);
    }
};

struct CurlURLSession::Engine {
    struct Add {
        std::unique_ptr<CurlTransfer> transfer;
    };
    struct Cancel {
        std::uint64_t id;
    };
    struct Resume {
        std::uint64_t id;
    };
    using Command = std::variant<Add, Cancel, Resume>;

    /// A transfer that has ended, its caller not told yet.
    struct Finished {
        Continuation<TransportResponse> continuation;
        std::variant<TransportResponse, std::exception_ptr> outcome;
    };

    /// How a submitted transfer goes on.
    enum class Submission {
        /// The session has shut down; nothing was queued.
        refused,
        /// The thread driving the multi handle takes it up.
        queued,
        /// Nobody was driving: the caller now holds the multi handle and drives it itself.
        drivenByCaller,
    };

    explicit Engine(Configuration configuration) : configuration(std::move(configuration))
    {
        initializeCurlOnce();
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, maximumConnectionsPerHost);
        share = curl_share_init();
        // Only the thread driving the multi handle uses the handles of this share, one thread at
        // a time, so it needs no locks.
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        worker = std::thread([this] { run(); });
    }

    ~Engine()
    {
        shutdown();
        idleHandles.clear();
        curl_share_cleanup(share);
        curl_multi_cleanup(multi);
    }

    /// Asks whoever drives the multi handle to cancel a transfer, waking it. Nothing happens
    /// once the session has shut down (its transfers have failed already).
    void requestCancel(std::uint64_t id) { post(Cancel{id}); }

    /// Asks whoever drives the multi handle to let a paused transfer read on, waking it.
    void requestResume(std::uint64_t id) { post(Resume{id}); }

    /// Queues a command for the driving thread and wakes it; nothing once the session has shut
    /// down.
    void post(Command command)
    {
        std::lock_guard lock(mutex);
        if (stopping) {
            return;
        }
        commands.push_back(std::move(command));
        wakeDriverLocked();
    }

    /// Queues a new transfer. When `mayDrive` and nobody drives the multi handle, the caller
    /// takes it and must call `driveFor` next.
    Submission submit(std::unique_ptr<CurlTransfer> transfer, bool mayDrive)
    {
        std::lock_guard lock(mutex);
        if (stopping) {
            return Submission::refused;
        }
        commands.push_back(Add{std::move(transfer)});
        if (mayDrive && !driving) {
            driving = true;
            return Submission::drivenByCaller;
        }
        wakeDriverLocked();
        return Submission::queued;
    }

    void shutdown()
    {
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                return;
            }
            stopping = true;
            wakeDriverLocked();
            workerWake.notify_one(); // the worker ends even while a caller drives
        }
        if (worker.joinable()) {
            if (worker.get_id() == std::this_thread::get_id()) {
                worker.detach();
            } else {
                worker.join();
            }
        }
    }

    /// Under the lock: a thread that polls the multi handle returns from its poll; without one,
    /// the worker takes the multi handle up.
    void wakeDriverLocked()
    {
        if (driving) {
            curl_multi_wakeup(multi);
        } else {
            workerWake.notify_one();
        }
    }

    // --- the driving thread only below (the worker, or a caller that took the multi handle) ---

    /// The worker drives the multi handle whenever there is work and no caller drives it.
    void run()
    {
        std::unique_lock lock(mutex);
        while (true) {
            workerWake.wait(lock, [this] { return !driving && (stopping || !commands.empty() || !active.empty()); });
            driving = true;
            lock.unlock();
            bool stopped = false;
            while (true) {
                if (!turn()) {
                    stopped = true;
                    break;
                }
                std::vector<Finished> answered = std::exchange(finished, {});
                bool idle = false;
                {
                    std::lock_guard check(mutex);
                    idle = commands.empty() && active.empty();
                    driving = !idle;
                }
                // Answered only now: a caller that sends its next request at once finds the
                // multi handle free and drives it itself.
                resume(answered);
                if (idle) {
                    break;
                }
                curl_multi_poll(multi, nullptr, 0, static_cast<int>(nextWait().count()), nullptr);
            }
            if (stopped) {
                // Nothing can be queued any more: every later submission is refused.
                std::vector<Finished> answered = std::exchange(finished, {});
                lock.lock();
                driving = false;
                lock.unlock();
                resume(answered);
                return;
            }
            lock.lock();
        }
    }

    /// Drives the multi handle on the calling thread, which took it in `submit`, until the
    /// transfer `id` has finished or `budget` has passed; then hands the multi handle to the
    /// worker if anything is left to do.
    void driveFor(std::uint64_t id, std::chrono::microseconds budget)
    {
        const auto deadline = SteadyClock::now() + budget;
        // The first turn starts the transfer (or fails it).
        while (turn() && active.contains(id)) {
            std::vector<Finished> answered = std::exchange(finished, {});
            resume(answered);
            const auto left = deadline - SteadyClock::now();
            if (left <= SteadyClock::duration::zero()) {
                break;
            }
            const auto wait = std::min(nextWait(), std::chrono::ceil<std::chrono::milliseconds>(left));
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
        }
        std::vector<Finished> answered = std::exchange(finished, {});
        {
            std::lock_guard lock(mutex);
            driving = false;
            if (stopping || !commands.empty() || !active.empty()) {
                workerWake.notify_one();
            }
        }
        // The caller's own answer among them: it goes on without suspending.
        resume(answered);
    }

    /// Records the outcome of a transfer that has left the multi handle. The driving thread
    /// takes these out of `finished` and tells their callers once it has let the multi handle
    /// go, or before it waits again.
    void finish(CurlTransfer& transfer, std::variant<TransportResponse, std::exception_ptr> outcome)
    {
        observeTaskEnd(transfer, outcome);
        finished.push_back(Finished{std::move(transfer.continuation), std::move(outcome)});
    }

    static void resume(std::vector<Finished>& batch)
    {
        for (Finished& done : batch) {
            if (auto* response = std::get_if<TransportResponse>(&done.outcome)) {
                done.continuation.resume(std::move(*response));
            } else {
                done.continuation.resumeThrowing(std::get<std::exception_ptr>(std::move(done.outcome)));
            }
        }
    }

    /// One round of driving: queued commands, progress of every transfer, finished transfers
    /// and idle time-outs. False when the session stops; every transfer has then failed.
    bool turn()
    {
        std::vector<Command> batch;
        bool stop = false;
        {
            std::lock_guard lock(mutex);
            batch.swap(commands);
            stop = stopping;
        }
        for (Command& command : batch) {
            if (auto* add = std::get_if<Add>(&command)) {
                start(std::move(add->transfer));
            } else if (auto* resumed = std::get_if<Resume>(&command)) {
                resumeTransfer(resumed->id);
            } else {
                cancel(std::get<Cancel>(command).id);
            }
        }
        if (stop) {
            while (!active.empty()) {
                finishWithError(active.begin()->first,
                                std::make_exception_ptr(URLError(URLError::Code::cancelled, "the session was invalidated")));
            }
            return false;
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            CurlTransfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            const CURLcode result = message->data.result;
            if (transfer) {
                complete(transfer->id, result);
            }
        }
        enforceTimeouts();
        return true;
    }

    std::chrono::milliseconds nextWait() const
    {
        std::chrono::milliseconds wait = longestIdleWait;
        const auto now = SteadyClock::now();
        for (const auto& [id, transfer] : active) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(transfer->deadline() - now);
            wait = std::clamp(left, std::chrono::milliseconds(0), wait);
        }
        return wait;
    }

    void enforceTimeouts()
    {
        const auto now = SteadyClock::now();
        std::vector<std::uint64_t> expired;
        for (const auto& [id, transfer] : active) {
            if (now >= transfer->deadline()) {
                expired.push_back(id);
            }
        }
        for (std::uint64_t id : expired) {
            finishWithError(id, std::make_exception_ptr(URLError(URLError::Code::timedOut, "The request timed out.")));
        }
    }

    void start(std::unique_ptr<CurlTransfer> transfer)
    {
        transfer->startDate = std::chrono::system_clock::now();
        transfer->idleTimeout = idleTimeoutOf(transfer->request);
        transfer->lastActivity = transfer->submitted;
        transfer->resourceDeadline = transfer->submitted + configuration.timeoutIntervalForResource;
        const URLRequest& request = transfer->request;
        launch(std::move(transfer), request);
    }

    /// Sets the transfer up to send `request` and hands it to the multi handle; fails it when it
    /// cannot be sent.
    void launch(std::unique_ptr<CurlTransfer> transfer, const URLRequest& request)
    {
        if (auto failure = configure(*transfer, request)) {
            finish(*transfer, std::make_exception_ptr(*failure));
            return;
        }
        if (curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
            finish(*transfer, std::make_exception_ptr(URLError(URLError::Code::unknown, "the transfer could not be started")));
            return;
        }
        const std::uint64_t id = transfer->id;
        active.emplace(id, std::move(transfer));
    }

    /// Sets up the easy handle of a transfer to send `request`; an error when it cannot be sent.
    std::optional<URLError> configure(CurlTransfer& transfer, const URLRequest& request)
    {
        if (!request.url()) {
            return URLError(URLError::Code::badURL, "the request has no URL");
        }
        const std::string& url = request.url()->absoluteString();
        if (!hasSchemePrefix(url, "http:") && !hasSchemePrefix(url, "https:")) {
            return URLError(URLError::Code::unsupportedURL, "only http and https are supported");
        }
        CURL* easy = idleHandles.take();
        if (!easy) {
            return URLError(URLError::Code::unknown, "the transfer could not be created");
        }
        transfer.easy = easy;
        transfer.idleHandles = &idleHandles;

        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, configuration.followsRedirects ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, std::max(maximumRedirects - transfer.earlierRedirects, 0L));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Every encoding libcurl can decode; the caller receives the decoded body. A streamed
        // body is taken as sent, so that its offsets count the bytes the server counts.
        if (!transfer.sink) {
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        } else {
            // A streamed body is read from the socket 256 KiB at a time instead of libcurl's
            // 16 KiB: about 800 reads per 200 MiB instead of 12,800. This libcurl (7.88) still
            // hands the sink pieces of at most 16 KiB (CURL_MAX_WRITE_SIZE) whatever the buffer
            // size, so the sink gets as many calls either way; the file sink gathers its pieces
            // into larger writes itself.
            curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
        }
        // Both time-outs are enforced here too (`enforceTimeouts`), from the submission on, so
        // also while the transfer waits for one of the host's connections. libcurl's connect
        // time-out counts from the moment the transfer starts connecting only.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(configuration.timeoutIntervalForResource.count()));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(transfer.idleTimeout).count()));
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Engine::onSending);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
        // libcurl sends a request again, on a new connection, when a kept-alive connection
        // closes before any answer to it: the server may have run it already. A request that
        // may not be repeated takes a connection of its own, which libcurl never retries on.
        if (!mayBeSentTwice(request)) {
            curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        }
        transfer.carriesCredential = configuration.followsRedirects && VantrelNetwork::CredentialRequestPolicy::carriesCredential(request);

        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Engine::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Engine::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Engine::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);

        const std::string method = request.httpMethod().value_or("GET");
        const std::string upper = Text::asciiUppercased(method);
        const auto& body = request.httpBody();
        if (upper == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (upper == "GET" && !body) {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            const bool sendsBody = body || upper == "POST" || upper == "PUT" || upper == "PATCH";
            if (sendsBody) {
                const std::string& bytes = body ? body->bytes() : std::string();
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
                curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, bytes.c_str());
            }
            // A plain POST stays libcurl's own, so that a 301, 302 or 303 turns it into a GET
            // without a body, as browsers do; a custom method would be kept on the redirect.
            if (upper != "POST") {
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
                if (upper != "GET") {
                    // libcurl keeps such a method on every redirect but sends its body again only
                    // where a POST's would be: on a 301 or 302 the method goes on with its body,
                    // as browsers do; after a 303 comes a GET, which the session sends itself.
                    transfer.keepsMethodOnRedirect = true;
                    curl_easy_setopt(easy, CURLOPT_POSTREDIR, CURL_REDIR_POST_301 | CURL_REDIR_POST_302);
                }
            }
        }

        bool hasContentType = false;
        if (const auto& fields = request.allHTTPHeaderFields()) {
            for (const auto& [name, value] : *fields) {
                // The request refuses such fields already; a second look costs nothing and keeps
                // a malformed field from ever reaching the wire.
                if (!URLRequest::isValidHeaderField(name, value)) {
                    return URLError(URLError::Code::badURL, "a header field cannot be sent");
                }
                if (Text::equalsIgnoringASCIICase(name, "Content-Type")) {
                    hasContentType = true;
                }
                // "Name;" is libcurl's form for a header with an empty value.
                if (!transfer.headers.append(value.empty() ? name + ";" : name + ": " + value)) {
                    return URLError(URLError::Code::unknown, "out of memory");
                }
            }
        }
        // libcurl would otherwise add "Expect: 100-continue" to larger bodies and a form
        // Content-Type to bodies without one; an empty field removes its own.
        if (!transfer.headers.append("Expect:") || (!hasContentType && !transfer.headers.append("Content-Type:"))) {
            return URLError(URLError::Code::unknown, "out of memory");
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers.list);
        return std::nullopt;
    }

    /// The connection is ready and the request goes out now (again after each redirect).
    static int onSending(void* user, char*, char*, int, int)
    {
        auto* transfer = static_cast<CurlTransfer*>(user);
        if (transfer->keepsMethodOnRedirect && transfer->answerStatus == 303) {
            transfer->stoppedAtSeeOther = true; // never the method again (see `followSeeOther`)
            return CURL_PREREQFUNC_ABORT;
        }
        transfer->touch();
        return CURL_PREREQFUNC_OK;
    }

    static bool isSuccessStatus(int status) noexcept { return status >= 200 && status <= 299; }

    /// The Content-Length of the latest response head; -1 when it has none that reads.
    static std::int64_t announcedLength(const CurlTransfer& transfer)
    {
        for (const auto& [name, value] : transfer.responseHeaders) {
            if (!Text::equalsIgnoringASCIICase(name, "Content-Length")) {
                continue;
            }
            std::int64_t length = 0;
            if (value.empty()) {
                return -1;
            }
            for (const char c : value) {
                if (c < '0' || c > '9' || length > (std::numeric_limits<std::int64_t>::max() - 9) / 10) {
                    return c >= '0' && c <= '9' ? std::numeric_limits<std::int64_t>::max() : -1;
                }
                length = length * 10 + (c - '0');
            }
            return length;
        }
        return -1;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<CurlTransfer*>(user);
        const size_t length = size * count;
        if (transfer->sink) {
            return streamToSink(*transfer, data, length);
        }
        if (transfer->maximumBodyBytes >= 0) {
            if (!isSuccessStatus(transfer->answerStatus)) {
                transfer->bodySkipped = true;
                return 0; // ends the transfer; the answer goes out without its body
            }
            if (transfer->responseBody.size() + length > static_cast<std::uint64_t>(transfer->maximumBodyBytes)) {
                transfer->bodyTooLarge = true;
                return 0;
            }
        }
        if (transfer->responseBody.empty()) {
            // One allocation for a body of announced length, rather than doubling up to it
            // (which holds the old and the new buffer at once). A length beyond the cap is
            // not trusted that far in advance.
            curl_off_t announced = -1;
            curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            if (announced > 0) {
                curl_off_t ahead = std::min<curl_off_t>(announced, longestBodyReservedAhead);
                if (transfer->maximumBodyBytes >= 0) {
                    ahead = std::min<curl_off_t>(ahead, transfer->maximumBodyBytes);
                }
                transfer->responseBody.reserve(static_cast<size_t>(ahead));
            }
        }
        transfer->responseBody.append(data, length);
        transfer->decodedBodyBytes += static_cast<std::int64_t>(length);
        transfer->touch();
        return length;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<CurlTransfer*>(user);
        const size_t length = size * count;
        transfer->touch();
        std::string_view line(data, length);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with("HTTP/")) {
            transfer->sinkHasHead = false;
            transfer->responseHeaders.clear(); // a new response head: an earlier one was interim or a redirect
            transfer->answerStatus = statusOfStatusLine(line);
            return length;
        }
        if (line.empty()) {
            // The head is complete. libcurl would follow a redirect once its body is read, and
            // resends the body on a 307 or 308: a credential stays with its origin.
            if (transfer->carriesCredential && isRedirectStatus(transfer->answerStatus) && leavesOrigin(*transfer)) {
                transfer->refusedRedirect = true;
                return 0; // the transfer ends with a write error, before anything follows
            }
            // A bounded transfer refuses an announced length above its bound before any of the
            // body is read.
            if (transfer->maximumBodyBytes >= 0 && isSuccessStatus(transfer->answerStatus) &&
                announcedLength(*transfer) > transfer->maximumBodyBytes) {
                transfer->bodyTooLarge = true;
                return 0;
            }
            if (transfer->sink && !handHeadToSink(*transfer)) {
                return 0;
            }
            return length;
        }
        if ((line.front() == ' ' || line.front() == '\t') && !transfer->responseHeaders.empty()) {
            // An obsolete folded continuation line.
            auto& previous = transfer->responseHeaders.back().second;
            previous += ' ';
            previous += Text::trimmingWhitespaceAndNewlines(line);
            return length;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            return length;
        }
        transfer->responseHeaders.emplace_back(std::string(line.substr(0, colon)),
                                               std::string(Text::trimmingWhitespaceAndNewlines(line.substr(colon + 1))));
        return length;
    }

    /// Gives a streamed transfer's sink the head just completed when it is the response (not an
    /// interim answer, not a redirect libcurl follows). False when the sink stops the transfer.
    static bool handHeadToSink(CurlTransfer& transfer)
    {
        const int status = transfer.answerStatus;
        if (status < 200) {
            return true;
        }
        const bool followed = transfer.followsRedirects && isRedirectStatus(status) &&
                              std::any_of(transfer.responseHeaders.begin(), transfer.responseHeaders.end(), [](const auto& field) {
                                  return Text::equalsIgnoringASCIICase(field.first, "Location");
                              });
        if (followed) {
            return true;
        }
        const char* answered = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &answered);
        std::optional<URL> url = answered ? URL::make(answered) : std::nullopt;
        const HTTPURLResponse head(url ? std::move(url) : transfer.request.url(), status,
                                   joinedHeaderFields(transfer.responseHeaders));
        try {
            transfer.sinkFailure = transfer.sink->receiveHead(head);
        } catch (...) {
            transfer.sinkFailure = std::current_exception();
        }
        transfer.sinkHasHead = !transfer.sinkFailure;
        return transfer.sinkHasHead;
    }

    /// Hands body bytes of the response to a streamed transfer's sink; the bytes of answers that
    /// are not the response (a redirect's) go nowhere. 0 stops the transfer.
    static size_t streamToSink(CurlTransfer& transfer, const char* data, size_t length)
    {
        transfer.touch();
        if (!transfer.sinkHasHead) {
            return length;
        }
        try {
            transfer.sinkFailure = transfer.sink->receiveBody(std::string_view(data, length));
        } catch (...) {
            transfer.sinkFailure = std::current_exception();
        }
        if (transfer.sinkFailure) {
            return 0;
        }
        if (transfer.flow && transfer.flow->takePauseAsked()) {
            // Not taken: libcurl keeps the bytes and hands them again once resumed.
            transfer.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        transfer.decodedBodyBytes += static_cast<std::int64_t>(length);
        return length;
    }

    /// Whether the redirect in the transfer's latest head names another origin than the URL it
    /// answered (or names none that resolves).
    static bool leavesOrigin(const CurlTransfer& transfer)
    {
        const auto location = std::find_if(transfer.responseHeaders.begin(), transfer.responseHeaders.end(),
                                           [](const auto& field) { return Text::equalsIgnoringASCIICase(field.first, "Location"); });
        if (location == transfer.responseHeaders.end()) {
            return false; // nothing to follow: the answer itself is the response
        }
        const char* answered = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &answered);
        const std::optional<URL> from = answered ? URL::make(answered) : std::nullopt;
        const std::optional<URL> target = answered ? redirectTarget(answered, location->second) : std::nullopt;
        return !from || !target || !sameOrigin(*from, *target);
    }

    static int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
    {
        auto* transfer = static_cast<CurlTransfer*>(user);
        if (downloaded != transfer->lastDownloaded || uploaded != transfer->lastUploaded) {
            transfer->lastDownloaded = downloaded;
            transfer->lastUploaded = uploaded;
            transfer->touch();
        }
        return 0;
    }

    /// Takes a transfer out of the multi handle and the table; null when it is not there.
    std::unique_ptr<CurlTransfer> detach(std::uint64_t id)
    {
        auto found = active.find(id);
        if (found == active.end()) {
            return nullptr;
        }
        std::unique_ptr<CurlTransfer> transfer = std::move(found->second);
        active.erase(found);
        curl_multi_remove_handle(multi, transfer->easy);
        return transfer;
    }

    void cancel(std::uint64_t id)
    {
        if (std::unique_ptr<CurlTransfer> transfer = detach(id)) {
            report(*transfer);
            finish(*transfer, std::make_exception_ptr(URLError(URLError::Code::cancelled, "cancelled")));
        }
    }

    /// Lets a transfer its sink paused read on: libcurl hands the kept bytes to the sink at once
    /// (which may pause it again), then reads on. When that hand-over fails (the sink refused
    /// the bytes), libcurl leaves the transfer waiting for the server: it ends here instead,
    /// with the sink's error.
    void resumeTransfer(std::uint64_t id)
    {
        const auto found = active.find(id);
        if (found == active.end() || !found->second->paused) {
            return;
        }
        CurlTransfer& transfer = *found->second;
        transfer.paused = false;
        transfer.touch();
        if (const CURLcode result = curl_easy_pause(transfer.easy, CURLPAUSE_CONT); result != CURLE_OK) {
            complete(id, result);
        }
    }

    void finishWithError(std::uint64_t id, std::exception_ptr error)
    {
        if (std::unique_ptr<CurlTransfer> transfer = detach(id)) {
            report(*transfer);
            finish(*transfer, std::move(error));
        }
    }

    void complete(std::uint64_t id, CURLcode result)
    {
        std::unique_ptr<CurlTransfer> transfer = detach(id);
        if (!transfer) {
            return;
        }
        if (result == CURLE_ABORTED_BY_CALLBACK && transfer->stoppedAtSeeOther) {
            followSeeOther(std::move(transfer));
            return;
        }
        report(*transfer);
        if (transfer->sinkFailure) {
            finish(*transfer, transfer->sinkFailure);
            return;
        }
        if (transfer->refusedRedirect) {
            finish(*transfer, std::make_exception_ptr(URLError(URLError::Code::badServerResponse,
                                                               "a redirect to another origin was refused: the request carries a credential")));
            return;
        }
        if (transfer->bodyTooLarge) {
            finish(*transfer, std::make_exception_ptr(URLError(URLError::Code::dataLengthExceedsMaximum,
                                                               "the body is larger than allowed")));
            return;
        }
        if (result != CURLE_OK && !transfer->bodySkipped) {
            long osErrno = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_OS_ERRNO, &osErrno);
            // strerror's text names no URL, header or token.
            finish(*transfer, std::make_exception_ptr(
                                  URLError(urlErrorCodeForCurlResult(result, osErrno), curl_easy_strerror(result))));
            return;
        }
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        std::optional<URL> finalURL = transfer->request.url();
        const char* effective = nullptr;
        // Read again only when it differs from the request's (after a redirect).
        if (curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective &&
            (!finalURL || finalURL->absoluteString() != effective)) {
            if (auto parsed = URL::make(effective)) {
                finalURL = std::move(parsed);
            }
        }
        auto response = std::make_shared<const HTTPURLResponse>(std::move(finalURL), static_cast<int>(status),
                                                                 joinedHeaderFields(transfer->responseHeaders));
        if (transfer->bodySkipped) {
            transfer->responseBody.clear();
        }
        finish(*transfer, TransportResponse{Data(std::move(transfer->responseBody)), std::move(response)});
    }

    /// Sends the GET that follows a "303 See Other" answer to a request whose method libcurl
    /// would have sent again: to the redirect's target, without a body, and with the credential
    /// only when the target has the request's origin. The transfer goes on under its id, its
    /// resource time-out still counted from its submission.
    void followSeeOther(std::unique_ptr<CurlTransfer> transfer)
    {
        const char* target = nullptr;
        curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &target);
        const std::optional<URL> url = target ? URL::make(target) : std::nullopt;
        if (!url) {
            report(*transfer);
            finish(*transfer, std::make_exception_ptr(URLError(URLError::Code::badServerResponse, "bad redirect")));
            return;
        }
        long redirects = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_REDIRECT_COUNT, &redirects);
        URLRequest followUp = transfer->request;
        followUp.setURL(*url);
        followUp.setHTTPMethod("GET");
        followUp.setHTTPBody(std::nullopt);
        if (!sameOrigin(*transfer->request.url(), *url)) {
            followUp.removeHeaderValue("Authorization");
        }

        idleHandles.give(transfer->easy); // reset: it no longer refers to the header list
        transfer->easy = nullptr;
        transfer->headers.clear();
        transfer->responseBody.clear();
        transfer->responseHeaders.clear();
        transfer->answerStatus = 0;
        transfer->keepsMethodOnRedirect = false;
        transfer->stoppedAtSeeOther = false;
        transfer->earlierRedirects += redirects;
        transfer->lastDownloaded = 0;
        transfer->lastUploaded = 0;
        transfer->decodedBodyBytes = 0;
        transfer->touch();
        launch(std::move(transfer), followUp);
    }

    /// Repeated fields (names equal ignoring case) become one, their values joined with ", ".
    static HTTPHeaders joinedHeaderFields(const std::vector<std::pair<std::string, std::string>>& fields)
    {
        HTTPHeaders joined;
        for (const auto& [name, value] : fields) {
            auto existing = std::find_if(joined.begin(), joined.end(),
                                         [&](const auto& entry) { return Text::equalsIgnoringASCIICase(entry.first, name); });
            if (existing == joined.end()) {
                joined.emplace(name, value);
            } else {
                existing->second += ", ";
                existing->second += value;
            }
        }
        return joined;
    }

    void report(CurlTransfer& transfer)
    {
        if (!configuration.taskMetricsObserver) {
            return;
        }
        URLSessionTaskMetrics metrics = metricsOf(transfer);
        // A caller driving the multi handle finishes other callers' transfers too: the
        // observer runs as no task, whichever thread drives.
        Architecture::detail::CurrentTaskScope outsideAnyTask(nullptr);
        try {
            configuration.taskMetricsObserver(transfer.request, metrics);
        } catch (...) {
            // An observer's failure must not take the transfer's caller down with it.
        }
    }

    /// Completes the transfer's task and tells the task observer: the figures, then the
    /// completion.
    void observeTaskEnd(CurlTransfer& transfer, const std::variant<TransportResponse, std::exception_ptr>& outcome)
    {
        if (!transfer.task || !configuration.taskObserver) {
            return;
        }
        std::shared_ptr<const VantrelNetwork::URLResponse> response;
        std::exception_ptr error;
        std::optional<URL> finalURL;
        if (const auto* answer = std::get_if<TransportResponse>(&outcome)) {
            response = answer->response;
            finalURL = response ? response->url() : std::nullopt;
        } else {
            error = std::get<std::exception_ptr>(outcome);
            const char* effective = nullptr;
            if (transfer.easy && curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
                effective) {
                finalURL = URL::make(effective);
            }
        }
        transfer.task->complete(finalURL ? std::move(finalURL) : transfer.request.url(), std::move(response), error);
        const URLSessionTaskMetrics metrics = transfer.easy ? metricsOf(transfer) : URLSessionTaskMetrics{};
        Architecture::detail::CurrentTaskScope outsideAnyTask(nullptr);
        try {
            configuration.taskObserver->didFinishCollecting(transfer.task, metrics);
            configuration.taskObserver->didCompleteTask(transfer.task);
        } catch (...) {
            // An observer's failure must not take the transfer's caller down with it.
        }
    }

    static URLSessionTaskMetrics metricsOf(const CurlTransfer& transfer)
    {
        CURL* easy = transfer.easy;
        URLSessionTaskMetrics metrics;
        metrics.fetchStartDate = transfer.startDate;
        auto micros = [easy](CURLINFO info) {
            curl_off_t value = 0;
            curl_easy_getinfo(easy, info, &value);
            return std::chrono::microseconds(value);
        };
        auto number = [easy](CURLINFO info) {
            long value = 0;
            curl_easy_getinfo(easy, info, &value);
            return value;
        };
        auto offset = [easy](CURLINFO info) {
            curl_off_t value = 0;
            curl_easy_getinfo(easy, info, &value);
            return static_cast<std::int64_t>(value);
        };
        const auto lookup = micros(CURLINFO_NAMELOOKUP_TIME_T);
        const auto connect = micros(CURLINFO_CONNECT_TIME_T);
        const auto secure = micros(CURLINFO_APPCONNECT_TIME_T);
        metrics.domainLookupDuration = lookup;
        if (connect > lookup) {
            metrics.connectDuration = connect - lookup;
        }
        if (secure > connect) {
            metrics.secureConnectionDuration = secure - connect;
        }
        metrics.timeToFirstByte = micros(CURLINFO_STARTTRANSFER_TIME_T);
        metrics.totalDuration = micros(CURLINFO_TOTAL_TIME_T);
        metrics.redirectCount = number(CURLINFO_REDIRECT_COUNT) + transfer.earlierRedirects;
        const long status = number(CURLINFO_RESPONSE_CODE);
        if (status > 0) {
            metrics.statusCode = static_cast<int>(status);
            metrics.isReusedConnection = number(CURLINFO_NUM_CONNECTS) == 0;
            switch (number(CURLINFO_HTTP_VERSION)) {
            case CURL_HTTP_VERSION_1_0:
                metrics.networkProtocolName = "http/1.0";
                break;
            case CURL_HTTP_VERSION_1_1:
                metrics.networkProtocolName = "http/1.1";
                break;
            case CURL_HTTP_VERSION_2_0:
                metrics.networkProtocolName = "h2";
                break;
            case CURL_HTTP_VERSION_3:
                metrics.networkProtocolName = "h3";
                break;
            default:
                break;
            }
        }
        const char* ip = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip) {
            metrics.remoteAddress = ip;
        }
        if (const long port = number(CURLINFO_PRIMARY_PORT); port > 0 && port <= 65535) {
            metrics.remotePort = static_cast<std::uint16_t>(port);
        }
        metrics.countOfRequestHeaderBytesSent = number(CURLINFO_REQUEST_SIZE);
        metrics.countOfRequestBodyBytesSent = offset(CURLINFO_SIZE_UPLOAD_T);
        metrics.countOfResponseHeaderBytesReceived = number(CURLINFO_HEADER_SIZE);
        metrics.countOfResponseBodyBytesReceived = offset(CURLINFO_SIZE_DOWNLOAD_T);
        metrics.countOfResponseBodyBytesAfterDecoding = transfer.decodedBodyBytes;
        return metrics;
    }

    Configuration configuration;
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    /// The driving thread only (and the destructor, once the worker has stopped). Declared
    /// before the transfers, which give their handles back to it.
    IdleEasyHandles idleHandles;

    std::mutex mutex;
    std::condition_variable workerWake;
    std::vector<Command> commands;
    bool stopping = false;
    /// A thread holds the multi handle: the worker, or a caller driving its own transfer.
    bool driving = false;

    std::atomic<std::uint64_t> lastTransferID{0};
    /// Set once by the first `invalidateAndCancel`.
    std::atomic<bool> invalidated{false};
    /// The driving thread only; read under `mutex` when deciding to stop driving.
    std::unordered_map<std::uint64_t, std::unique_ptr<CurlTransfer>> active;
    /// Outcomes not yet handed to their callers; the driving thread only, until it has handed
    /// them over right after letting the multi handle go.
    std::vector<Finished> finished;
    /// Started last: everything above exists when it runs.
    std::thread worker;
};

void CurlBodyFlow::resume()
{
    if (const std::shared_ptr<CurlURLSession::Engine> engine = engine_.lock()) {
        engine->requestResume(id_);
    }
}

CurlURLSession::CurlURLSession() : CurlURLSession(Configuration{}) {}

CurlURLSession::CurlURLSession(Configuration configuration)
    : engine_(std::make_shared<Engine>(std::move(configuration)))
{
}

CurlURLSession::~CurlURLSession() { invalidateAndCancel(); }

void CurlURLSession::invalidateAndCancel()
{
    if (engine_->invalidated.exchange(true)) {
        return;
    }
    engine_->shutdown();
    if (engine_->configuration.taskObserver) {
        Architecture::detail::CurrentTaskScope outsideAnyTask(nullptr);
        engine_->configuration.taskObserver->didBecomeInvalid();
    }
}

Architecture::Task<TransportResponse> CurlURLSession::data(const URLRequest& request)
{
    return send(request, -1, nullptr);
}

Architecture::Task<TransportResponse> CurlURLSession::streamData(const URLRequest& request,
                                                                 std::shared_ptr<VantrelNetwork::ResponseBodySink> sink)
{
    return send(request, -1, std::move(sink));
}

Architecture::Task<TransportResponse> CurlURLSession::boundedData(const URLRequest& request, std::int64_t maximumBodyBytes)
{
    return send(request, maximumBodyBytes < 0 ? 0 : maximumBodyBytes, nullptr);
}

Architecture::Task<TransportResponse> CurlURLSession::send(const URLRequest& originalRequest, std::int64_t maximumBodyBytes,
                                                           std::shared_ptr<VantrelNetwork::ResponseBodySink> sink)
{
    if (Architecture::isCurrentTaskCancelled()) {
        throw URLError(URLError::Code::cancelled, "cancelled");
    }
    std::shared_ptr<Engine> engine = engine_;
    const std::uint64_t id = ++engine->lastTransferID;
    const std::shared_ptr<VantrelNetwork::URLSessionTaskObserver>& observer = engine->configuration.taskObserver;
    std::shared_ptr<VantrelNetwork::URLSessionTask> task;
    if (observer && !engine->invalidated) {
        task = std::make_shared<VantrelNetwork::URLSessionTask>(id, originalRequest);
        observer->didCreateTask(task);
    }

    Architecture::CancellationHandlerScope cancellation;
    co_return co_await Architecture::withContinuation<TransportResponse>(
        [&](Continuation<TransportResponse> continuation) {
            // A task on the pool drives its own transfer when nobody else is driving: sequential
            // requests then cost no thread hand-offs, as with a blocking client.
            const std::chrono::microseconds share = engine->configuration.callerDriveShare;
            const bool mayDrive = share.count() > 0 && Architecture::currentTaskRunsOnGlobalPool();
            auto transfer = std::make_unique<CurlTransfer>(id, originalRequest, continuation);
            transfer->task = task;
            transfer->maximumBodyBytes = maximumBodyBytes;
            if (sink) {
                transfer->flow = std::make_shared<CurlBodyFlow>(engine, id);
                sink->attachFlow(transfer->flow);
            }
            transfer->sink = std::move(sink);
            transfer->followsRedirects = engine->configuration.followsRedirects;
            const Engine::Submission submission = engine->submit(std::move(transfer), mayDrive);
            if (submission == Engine::Submission::refused) {
                const URLError refused(URLError::Code::cancelled, "the session was invalidated");
                if (task) {
                    task->complete(originalRequest.url(), nullptr, std::make_exception_ptr(refused));
                    observer->didCompleteTask(task);
                }
                continuation.resumeThrowing(refused);
                return;
            }
            // Runs at once when the task is already cancelled; the cancel then follows the add.
            cancellation.install([engine, id] { engine->requestCancel(id); });
            if (submission == Engine::Submission::drivenByCaller) {
                // A short transfer finishes here and the task goes on without suspending; a
                // longer one is left to the worker, so the pool thread is not held for long.
                engine->driveFor(id, share);
            }
        });
}

} // namespace Vantrel
