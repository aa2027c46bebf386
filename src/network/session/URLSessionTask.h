#pragma once

#include "network/core/URL.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"
#include "network/session/URLSessionTaskMetrics.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace VantrelNetwork {

/// One transfer of a URL session as its task observer sees it. The session makes it when the
/// transfer is submitted and completes it once when the transfer ends; observers may keep it
/// (by `std::shared_ptr`, or weakly to learn when the session let it go). Its object identity
/// tells tasks apart. Any thread may read it.
class URLSessionTask {
public:
    enum class State { running, completed };

    URLSessionTask(std::uint64_t taskIdentifier, std::optional<URLRequest> originalRequest)
        : taskIdentifier_(taskIdentifier), originalRequest_(std::move(originalRequest))
    {
    }

    std::uint64_t taskIdentifier() const noexcept { return taskIdentifier_; }
    /// The request as it was submitted; absent for a task made without one.
    const std::optional<URLRequest>& originalRequest() const noexcept { return originalRequest_; }

    State state() const;
    /// The request as last sent: the original one until completion, then with the final URL
    /// (after redirects).
    std::optional<URLRequest> currentRequest() const;
    /// The answer, once the task completed with one.
    std::shared_ptr<const URLResponse> response() const;
    /// The failure, once the task completed with one.
    std::exception_ptr error() const;

    /// Called once by the session when the transfer ends; later calls change nothing.
    void complete(std::optional<URL> finalURL, std::shared_ptr<const URLResponse> response, std::exception_ptr error);

private:
    const std::uint64_t taskIdentifier_;
    const std::optional<URLRequest> originalRequest_;
    mutable std::mutex mutex_;
    State state_ = State::running;
    std::optional<URL> finalURL_;
    std::shared_ptr<const URLResponse> response_;
    std::exception_ptr error_;
};

/// Told by a URL session about the life of each of its tasks. Calls come from the session's
/// own threads, outside any task, in this order per task: `didCreateTask`, then (when the
/// transfer ends) `didFinishCollecting` and `didCompleteTask`. They must return quickly and
/// must not call back into the session synchronously.
class URLSessionTaskObserver {
public:
    virtual ~URLSessionTaskObserver() = default;
    virtual void didCreateTask(const std::shared_ptr<URLSessionTask>& task) = 0;
    /// The transfer's figures; the task is completed already when the session delivers both
    /// at the end of the transfer.
    virtual void didFinishCollecting(const std::shared_ptr<URLSessionTask>& task,
                                     const URLSessionTaskMetrics& metrics) = 0;
    /// The task's state became `completed`.
    virtual void didCompleteTask(const std::shared_ptr<URLSessionTask>& task) = 0;
    /// The session was invalidated; no further calls follow.
    virtual void didBecomeInvalid() = 0;
};

} // namespace VantrelNetwork
