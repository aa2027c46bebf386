#pragma once

// A URL session for tests that reports its tasks to a task observer the way the platform
// session does, but delivers each task's figures when the test says: with the completion,
// after it, or only when asked.

#include "client/networking/ApplicationURLSession.h"
#include "network/core/URLError.h"
#include "network/session/URLSessionTask.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace Vantrel::Testing {

class ScriptedURLSession final : public InvalidatableURLSession {
public:
    enum class MetricsDelivery { beforeCompletion, afterCompletion, withheld };

    explicit ScriptedURLSession(std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> observer)
        : observer_(std::move(observer))
    {
        metrics.countOfRequestHeaderBytesSent = 100;
        metrics.networkProtocolName = "http/1.1";
        metrics.totalDuration = std::chrono::milliseconds(12);
    }

    // The script, read at each transfer.
    MetricsDelivery delivery = MetricsDelivery::beforeCompletion;
    int status = 200;
    VantrelNetwork::HTTPHeaders headers;
    std::exception_ptr failure;
    VantrelNetwork::URLSessionTaskMetrics metrics;

    Architecture::Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override
    {
        if (invalidated_) {
            throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::cancelled, "the session was invalidated");
        }
        auto task = std::make_shared<VantrelNetwork::URLSessionTask>(++lastIdentifier_, request);
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(task);
        }
        observer_->didCreateTask(task);
        std::shared_ptr<const VantrelNetwork::HTTPURLResponse> response;
        if (!failure) {
            response = std::make_shared<const VantrelNetwork::HTTPURLResponse>(request.url(), status, headers);
        }
        task->complete(request.url(), response, failure);
        if (delivery == MetricsDelivery::beforeCompletion) {
            observer_->didFinishCollecting(task, metrics);
        }
        observer_->didCompleteTask(task);
        if (delivery == MetricsDelivery::afterCompletion) {
            observer_->didFinishCollecting(task, metrics);
        } else if (delivery == MetricsDelivery::withheld) {
            std::lock_guard lock(mutex_);
            withheld_.push_back(task);
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return VantrelNetwork::TransportResponse{VantrelNetwork::Data(), response};
    }

    /// Delivers the figures of every task that has them still withheld.
    void deliverWithheldMetrics()
    {
        std::vector<std::shared_ptr<VantrelNetwork::URLSessionTask>> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(withheld_);
        }
        for (const auto& task : tasks) {
            observer_->didFinishCollecting(task, metrics);
        }
    }

    /// Lets go of every task (as the platform does once it is done with them).
    void releaseTasks()
    {
        std::lock_guard lock(mutex_);
        tasks_.clear();
        withheld_.clear();
    }

    void invalidateAndCancel() override
    {
        if (!invalidated_.exchange(true)) {
            ++invalidations;
            observer_->didBecomeInvalid();
        }
    }

    std::atomic<int> invalidations{0};

private:
    std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> observer_;
    std::atomic<bool> invalidated_{false};
    std::atomic<std::uint64_t> lastIdentifier_{0};
    std::mutex mutex_;
    std::vector<std::shared_ptr<VantrelNetwork::URLSessionTask>> tasks_;
    std::vector<std::shared_ptr<VantrelNetwork::URLSessionTask>> withheld_;
};

} // namespace Vantrel::Testing
