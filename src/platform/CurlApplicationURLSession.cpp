#include "platform/CurlApplicationURLSession.h"

#include "platform/CurlURLSession.h"

#include <chrono>

namespace Vantrel {

namespace {

CurlURLSession::Configuration curlConfiguration(const URLSessionConfiguration& configuration,
                                                std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> observer)
{
    CurlURLSession::Configuration curl;
    curl.timeoutIntervalForResource = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(configuration.timeoutIntervalForResource));
    curl.taskObserver = std::move(observer);
    return curl;
}

} // namespace

CurlApplicationURLSession::CurlApplicationURLSession(const URLSessionConfiguration& configuration,
                                                     std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> observer)
    : timeoutIntervalForRequest_(configuration.timeoutIntervalForRequest),
      session_(std::make_unique<CurlURLSession>(curlConfiguration(configuration, std::move(observer))))
{
}

CurlApplicationURLSession::~CurlApplicationURLSession() = default;

Architecture::Task<VantrelNetwork::TransportResponse>
CurlApplicationURLSession::data(const VantrelNetwork::URLRequest& request)
{
    if (request.timeoutInterval() == VantrelNetwork::URLRequest::defaultTimeoutInterval &&
        timeoutIntervalForRequest_ != VantrelNetwork::URLRequest::defaultTimeoutInterval) {
        VantrelNetwork::URLRequest adjusted = request;
        adjusted.setTimeoutInterval(timeoutIntervalForRequest_);
        co_return co_await session_->data(adjusted);
    }
    co_return co_await session_->data(request);
}

void CurlApplicationURLSession::invalidateAndCancel() { session_->invalidateAndCancel(); }

URLSessionMaker CurlApplicationURLSession::maker()
{
    return [](const URLSessionConfiguration& configuration,
              std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> observer) {
        return std::make_shared<CurlApplicationURLSession>(configuration, std::move(observer));
    };
}

} // namespace Vantrel
