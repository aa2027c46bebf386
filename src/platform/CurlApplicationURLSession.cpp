/*
 * Adapts an application session configuration to a curl session that carries out the transfers.
 * The resource time-out and the observer are handed over once, at construction; the request
 * time-out is applied to a copy of each request just before it is forwarded.
 */
#include "platform/CurlApplicationURLSession.h"

#include "platform/CurlURLSession.h"

#include <chrono>

namespace Vantrel {

namespace {

CurlURLSession::Configuration curlConfiguration(const URLSessionConfiguration& configuration,
                                                std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> observer)
{
    CurlURLSession::Configuration curl;
    // Fractions of a second survive down to whole milliseconds, the rest being cut off: 2.5
    // becomes 2500 ms.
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

// Defined here because destroying the unique_ptr needs the complete CurlURLSession type, which the
// header only declares.
CurlApplicationURLSession::~CurlApplicationURLSession() = default;

VantrelNetwork::URLRequest CurlApplicationURLSession::withSessionTimeout(const VantrelNetwork::URLRequest& request) const
{
    VantrelNetwork::URLRequest adjusted = request;
    // The comparison is by value, so a request explicitly given the default time-out also takes
    // the session's.
    if (request.timeoutInterval() == VantrelNetwork::URLRequest::defaultTimeoutInterval &&
        timeoutIntervalForRequest_ != VantrelNetwork::URLRequest::defaultTimeoutInterval) {
        adjusted.setTimeoutInterval(timeoutIntervalForRequest_);
    }
    return adjusted;
}

Architecture::Task<VantrelNetwork::TransportResponse>
CurlApplicationURLSession::data(const VantrelNetwork::URLRequest& request)
{
    // Awaiting here keeps the adjusted temporary request alive until the transfer ends; the inner
    // session takes it by reference.
    co_return co_await session_->data(withSessionTimeout(request));
}

Architecture::Task<VantrelNetwork::TransportResponse>
CurlApplicationURLSession::boundedData(const VantrelNetwork::URLRequest& request, std::int64_t maximumBodyBytes)
{
    co_return co_await session_->boundedData(withSessionTimeout(request), maximumBodyBytes);
}

Architecture::Task<VantrelNetwork::TransportResponse>
CurlApplicationURLSession::streamData(const VantrelNetwork::URLRequest& request,
                                      std::shared_ptr<VantrelNetwork::ResponseBodySink> sink)
{
    co_return co_await session_->streamData(withSessionTimeout(request), std::move(sink));
}

// Repeated calls do nothing more, and requests sent afterwards fail as cancelled.
void CurlApplicationURLSession::invalidateAndCancel() { session_->invalidateAndCancel(); }

URLSessionMaker CurlApplicationURLSession::maker()
{
    // Every call builds a separate session, with its own worker thread and connections.
    return [](const URLSessionConfiguration& configuration,
              std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> observer) {
        return std::make_shared<CurlApplicationURLSession>(configuration, std::move(observer));
    };
}

} // namespace Vantrel
