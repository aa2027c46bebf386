#include "network/session/URLSessionTask.h"

namespace VantrelNetwork {

URLSessionTask::State URLSessionTask::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<URLRequest> URLSessionTask::currentRequest() const
{
    std::optional<URL> finalURL;
    {
        std::lock_guard lock(mutex_);
        finalURL = finalURL_;
    }
    if (!originalRequest_) {
        return std::nullopt;
    }
    URLRequest current = *originalRequest_;
    if (finalURL) {
        current.setURL(std::move(finalURL));
    }
    return current;
}

std::shared_ptr<const URLResponse> URLSessionTask::response() const
{
    std::lock_guard lock(mutex_);
    return response_;
}

std::exception_ptr URLSessionTask::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

void URLSessionTask::complete(std::optional<URL> finalURL, std::shared_ptr<const URLResponse> response,
                              std::exception_ptr error)
{
    std::lock_guard lock(mutex_);
    if (state_ == State::completed) {
        return;
    }
    state_ = State::completed;
    finalURL_ = std::move(finalURL);
    response_ = std::move(response);
    error_ = std::move(error);
}

} // namespace VantrelNetwork
