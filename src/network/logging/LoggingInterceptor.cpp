#include "network/logging/LoggingInterceptor.h"

#include "network/logging/URLRedaction.h"

namespace VantrelNetwork {

Architecture::Task<void> LoggingInterceptor::intercept(URLRequest& request) const
{
    // The parts are worked out now; only the joining waits for the logger.
    std::string method = request.httpMethod().value_or("<nil>");
    std::string url = request.url() ? redactedForLogging(*request.url()) : "<unknown>";
    logger_->log([method = std::move(method), url = std::move(url)] {
        return "interceptor_request method=" + method + " url=\"" + url + "\"";
    });
    co_return;
}

Architecture::Task<void> LoggingInterceptor::intercept(Data& data, std::shared_ptr<const HTTPURLResponse>& response) const
{
    const int status = response ? response->statusCode() : 0;
    const std::size_t bytes = data.size();
    logger_->log([status, bytes] {
        return "interceptor_response status=" + std::to_string(status) + " bytes=" + std::to_string(bytes);
    });
    co_return;
}

} // namespace VantrelNetwork
