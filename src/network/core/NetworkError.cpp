#include "network/core/NetworkError.h"

#include "architecture/runtime/Cancellation.h"
#include "network/core/URLError.h"

namespace VantrelNetwork {

namespace {

bool sameBridgedError(const std::exception_ptr& lhs, const std::exception_ptr& rhs)
{
    const Architecture::ErrorInfo a = Architecture::errorInfo(lhs);
    const Architecture::ErrorInfo b = Architecture::errorInfo(rhs);
    return a.domain == b.domain && a.code == b.code;
}

std::string bridged(const std::exception_ptr& error)
{
    const Architecture::ErrorInfo info = Architecture::errorInfo(error);
    return info.domain + ":" + std::to_string(info.code);
}

} // namespace

std::optional<int> NetworkError::statusCode() const noexcept
{
    if (const auto* bad = asBadStatus()) {
        return bad->statusCode;
    }
    if (const auto* api = asAPI()) {
        return api->statusCode;
    }
    return std::nullopt;
}

std::exception_ptr NetworkError::wrappedError() const noexcept
{
    if (const auto* c = asTransport()) {
        return c->error;
    }
    if (const auto* c = asDecoding()) {
        return c->error;
    }
    if (const auto* c = asInterceptor()) {
        return c->error;
    }
    return nullptr;
}

std::string NetworkError::domain() const { return "VantrelNetwork.NetworkError"; }

std::int64_t NetworkError::code() const { return static_cast<std::int64_t>(case_.index()); }

std::string NetworkError::description() const
{
    struct Describe {
        std::string operator()(const Transport& c) const { return "NetworkError.transport(" + bridged(c.error) + ")"; }
        std::string operator()(const BadStatus& c) const
        {
            return "NetworkError.badStatus(" + std::to_string(c.statusCode) + ")";
        }
        std::string operator()(const API& c) const { return "NetworkError.api(" + std::to_string(c.statusCode) + ")"; }
        std::string operator()(const Decoding& c) const { return "NetworkError.decoding(" + bridged(c.error) + ")"; }
        std::string operator()(const Interceptor& c) const
        {
            return "NetworkError.interceptor(" + bridged(c.error) + ")";
        }
        std::string operator()(const InvalidURL&) const { return "NetworkError.invalidURL"; }
        std::string operator()(const RetryLimitReached&) const { return "NetworkError.retryLimitReached"; }
        std::string operator()(const Unknown&) const { return "NetworkError.unknown"; }
    };
    return std::visit(Describe{}, case_);
}

bool operator==(const NetworkError& lhs, const NetworkError& rhs)
{
    if (lhs.case_.index() != rhs.case_.index()) {
        return false;
    }
    if (const auto* bad = lhs.asBadStatus()) {
        return bad->statusCode == rhs.asBadStatus()->statusCode;
    }
    if (const auto* api = lhs.asAPI()) {
        return api->statusCode == rhs.asAPI()->statusCode && api->payload == rhs.asAPI()->payload;
    }
    if (const std::exception_ptr wrapped = lhs.wrappedError(); wrapped || rhs.wrappedError()) {
        return sameBridgedError(wrapped, rhs.wrappedError());
    }
    return true; // the cases without payload
}

bool representsCancellation(const std::exception& error) noexcept
{
    if (dynamic_cast<const Architecture::CancellationError*>(&error)) {
        return true;
    }
    if (const auto* urlError = dynamic_cast<const URLError*>(&error)) {
        return urlError->errorCode() == URLError::Code::cancelled;
    }
    if (dynamic_cast<const NetworkError*>(&error)) {
        return false;
    }
    if (const auto* bridgedError = dynamic_cast<const Architecture::Error*>(&error)) {
        try {
            return bridgedError->domain() == URLError::errorDomain && bridgedError->code() == -999;
        } catch (...) {
            return false;
        }
    }
    return false;
}

bool representsCancellation(const std::exception_ptr& error) noexcept
{
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return representsCancellation(e);
    } catch (...) {
        return false;
    }
}

} // namespace VantrelNetwork
