#pragma once

#include "network/client/Interceptors.h"
#include "network/logging/Logger.h"

#include <memory>

namespace VantrelNetwork {

/// Writes one line per request sent and one per answer received; changes nothing.
class LoggingInterceptor final : public RequestInterceptor, public ResponseInterceptor {
public:
    explicit LoggingInterceptor(std::shared_ptr<const Logger> logger) : logger_(std::move(logger)) {}

    const std::shared_ptr<const Logger>& logger() const noexcept { return logger_; }

    /// interceptor_request method=GET url="https://host/api/movies/42?locale=REDACTED"
    Architecture::Task<void> intercept(URLRequest& request) const override;
    /// interceptor_response status=200 bytes=5120
    Architecture::Task<void> intercept(Data& data, std::shared_ptr<const HTTPURLResponse>& response) const override;

private:
    std::shared_ptr<const Logger> logger_;
};

} // namespace VantrelNetwork
