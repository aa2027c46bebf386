#include "network/logging/LoggingInterceptor.h"

#include "network/logging/URLRedaction.h"

namespace VantrelNetwork {

Architecture::Task<void> LoggingInterceptor::intercept(URLRequest& request) const
{
    // The request may change once this returns: the line keeps copies of its method and URL,
    // and the URL is redacted only if the line is written.
    logger_->log([method = request.httpMethod(), url = request.url()] {
        return "interceptor_request method=" + method.value_or("<nil>") + " url=\"" +
               (url ? redactedForLogging(*url) : std::string("<unknown>")) + "\"";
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
