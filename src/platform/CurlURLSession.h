#pragma once

#include "network/client/URLSession.h"
#include "network/session/URLSessionTaskMetrics.h"

#include <chrono>
#include <functional>
#include <memory>

namespace Vantrel {

/// The URL-loading transport over libcurl: one multi handle, with a share handle so that every
/// transfer of the session reuses connections, name lookups and TLS sessions. At most six
/// connections per host are open at once.
///
/// One thread at a time drives the multi handle. A task on the global pool that starts a
/// transfer while nobody drives drives it itself, for up to two milliseconds: a quick answer
/// then reaches it without any thread hand-off. Otherwise, and for whatever is left after that,
/// the session's worker thread drives.
///
/// Fixed behaviour: http and https only (redirects included, at most 16 of them); TLS peer and
/// host verification always on; no cookie engine, no disk cache, no verbose output; no
/// "Expect: 100-continue" and no Content-Type that the request did not set; compressed answers
/// are decoded. A request's `timeoutInterval` is an idle time-out: the transfer fails with
/// `URLError::Code::timedOut` when nothing was sent or received for that long (connecting
/// included).
class CurlURLSession final : public VantrelNetwork::URLSession {
public:
    using TaskMetricsObserver =
        std::function<void(const VantrelNetwork::URLRequest& originalRequest, const VantrelNetwork::URLSessionTaskMetrics&)>;

    struct Configuration {
        /// The longest one transfer may take in all, however active it is (seven days, as the
        /// platform's default).
        std::chrono::milliseconds timeoutIntervalForResource = std::chrono::hours(24 * 7);
        /// Told of every finished transfer (succeeded, failed or cancelled) on the thread
        /// driving the multi handle, before the caller is resumed. Must return quickly, must not call back
        /// into the session synchronously and must not release the last reference to it.
        TaskMetricsObserver taskMetricsObserver;
    };

    CurlURLSession();
    explicit CurlURLSession(Configuration configuration);
    /// Cancels the transfers still running (their callers fail with `URLError::Code::cancelled`)
    /// and stops the worker thread.
    ~CurlURLSession() override;
    CurlURLSession(const CurlURLSession&) = delete;
    CurlURLSession& operator=(const CurlURLSession&) = delete;

    /// Fails with `URLError`; with the code `cancelled` when the calling task is cancelled (the
    /// transfer is then removed and its connection closed).
    Architecture::Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override;

    struct Engine;

private:
    std::shared_ptr<Engine> engine_;
};

} // namespace Vantrel
