#pragma once

#include "network/client/URLSession.h"
#include "network/session/URLSessionTask.h"
#include "network/session/URLSessionTaskMetrics.h"

#include <chrono>
#include <functional>
#include <memory>

namespace Vantrel {

/// The URL-loading transport over libcurl: one multi handle, with a share handle so that every
/// transfer of the session reuses connections, name lookups and TLS sessions. At most six
/// connections per host are open at once; further transfers to that host wait for one.
///
/// One thread at a time drives the multi handle. A task on the global pool that starts a
/// transfer while nobody drives drives it itself, for up to `callerDriveShare`: a quick answer
/// then reaches it without any thread hand-off. Otherwise, and for whatever is left after that,
/// the session's worker thread drives.
///
/// Fixed behaviour: http and https only (redirects included, at most 16 of them, unless the
/// configuration turns following them off; a 301 or 302 turns a POST into a GET, a 303 turns
/// every method into a GET without a body, and any other keeps method and body); TLS peer and
/// host verification always on; no cookie engine, no disk cache, no verbose output; no
/// "Expect: 100-continue" and no Content-Type that the request did not set; compressed answers
/// are decoded. A request that may not be sent twice (marked by `ReplayRequestPolicy` as its
/// value asks, or one `RetryDecisions::requestSupportsRetry` may not repeat) always goes out on a
/// new connection, so that libcurl never sends it a second time after a kept-alive connection
/// closed under it; other requests reuse connections. A request marked as carrying a credential in its body
/// (`CredentialRequestPolicy`) follows no redirect to another origin: the transfer fails with
/// `URLError::Code::badServerResponse` before anything is sent there.
///
/// Time-outs: a request's `timeoutInterval` is an idle time-out that starts when the request is
/// handed to the session (waiting for one of the host's connections and connecting count): the
/// transfer fails with `URLError::Code::timedOut` when nothing was sent or received for that
/// long. A streamed transfer its sink paused is not idle. `timeoutIntervalForResource` bounds
/// the whole transfer from the moment it is submitted, the wait for a connection included.
class CurlURLSession final : public VantrelNetwork::URLSession {
public:
    using TaskMetricsObserver =
        std::function<void(const VantrelNetwork::URLRequest& originalRequest, const VantrelNetwork::URLSessionTaskMetrics&)>;

    struct Configuration {
        /// The longest one transfer may take in all, however active it is (seven days, as the
        /// platform's default).
        std::chrono::milliseconds timeoutIntervalForResource = std::chrono::hours(24 * 7);
        /// How long a calling pool task drives the multi handle for its own transfer before it
        /// leaves the rest to the worker; zero: the worker drives every transfer.
        std::chrono::microseconds callerDriveShare{2'000};
        /// Whether redirects are followed. When off, a redirect answer (301, 302, 303, 307, 308)
        /// is itself the response of the task, with its status and headers.
        bool followsRedirects = true;
        /// Told of every finished transfer (succeeded, failed or cancelled) before its caller is
        /// resumed, on the thread driving the multi handle and outside any task (it sees no
        /// task's identity, cancellation or task-locals). Must return quickly, must not call back
        /// into the session synchronously and must not release the last reference to it.
        TaskMetricsObserver taskMetricsObserver;
        /// Told of each task: its creation (on the submitting thread, before the transfer
        /// starts), then, when it ends, its figures and its completion (on the driving thread,
        /// outside any task, before its caller is resumed), and the session's invalidation.
        std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> taskObserver;
    };

    CurlURLSession();
    explicit CurlURLSession(Configuration configuration);
    /// Cancels the transfers still running (their callers fail with `URLError::Code::cancelled`)
    /// and stops the worker thread.
    ~CurlURLSession() override;

    /// Cancels the transfers still running, refuses new ones (with `URLError::Code::cancelled`)
    /// and then tells the task observer; later calls change nothing. Not from the task observer.
    void invalidateAndCancel();
    CurlURLSession(const CurlURLSession&) = delete;
    CurlURLSession& operator=(const CurlURLSession&) = delete;

    /// Fails with `URLError`; with the code `cancelled` when the calling task is cancelled (the
    /// transfer is then removed and its connection closed). The session keeps its own copy of
    /// the request: the caller's may go away at any time.
    Architecture::Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override;
    /// Streams the body under the bound: an announced length above it stops the transfer as soon
    /// as the answer's head is in, a body that grows past it stops it at that byte.
    Architecture::Task<VantrelNetwork::TransportResponse> boundedData(const VantrelNetwork::URLRequest& request,
                                                                      std::int64_t maximumBodyBytes) override;
    /// Hands the final answer's head and its body, as sent, to the sink while they arrive (on the
    /// thread driving the multi handle); no content coding is asked for. The idle time-out counts
    /// the body's bytes as activity. A sink's error stops the transfer and is its failure.
    Architecture::Task<VantrelNetwork::TransportResponse>
    streamData(const VantrelNetwork::URLRequest& request, std::shared_ptr<VantrelNetwork::ResponseBodySink> sink) override;

    struct Engine;

private:
    Architecture::Task<VantrelNetwork::TransportResponse> send(const VantrelNetwork::URLRequest& request,
                                                               std::int64_t maximumBodyBytes,
                                                               std::shared_ptr<VantrelNetwork::ResponseBodySink> sink);

    std::shared_ptr<Engine> engine_;
};

} // namespace Vantrel
