#pragma once

#include "architecture/runtime/Error.h"
#include "network/core/APIErrorPayload.h"
#include "network/core/Data.h"

#include <exception>
#include <optional>
#include <variant>

namespace VantrelNetwork {

/// The one error of the HTTP client library.
class NetworkError final : public Architecture::Error {
public:
    /// The request could not be carried out (a `URLError` or any other transport failure).
    struct Transport {
        std::exception_ptr error;
    };
    /// A non-success status without a readable API error body.
    struct BadStatus {
        int statusCode;
        std::optional<Data> body;
    };
    /// A non-success status with the server's API error body.
    struct API {
        int statusCode;
        APIErrorPayload payload;
    };
    /// The answer could not be decoded into the expected type.
    struct Decoding {
        std::exception_ptr error;
    };
    /// A request or response interceptor failed.
    struct Interceptor {
        std::exception_ptr error;
    };
    /// The URL request could not be built.
    struct InvalidURL {};
    /// A spent retry budget (declared for callers; the client rethrows the last failure instead).
    struct RetryLimitReached {};
    /// A failure that fits no other case (for instance an answer that is not HTTP).
    struct Unknown {};

    using Case = std::variant<Transport, BadStatus, API, Decoding, Interceptor, InvalidURL, RetryLimitReached, Unknown>;

    static NetworkError transport(std::exception_ptr error) { return NetworkError(Transport{std::move(error)}); }
    static NetworkError badStatus(int statusCode, std::optional<Data> body)
    {
        return NetworkError(BadStatus{statusCode, std::move(body)});
    }
    static NetworkError api(int statusCode, APIErrorPayload payload)
    {
        return NetworkError(API{statusCode, std::move(payload)});
    }
    static NetworkError decoding(std::exception_ptr error) { return NetworkError(Decoding{std::move(error)}); }
    static NetworkError interceptor(std::exception_ptr error) { return NetworkError(Interceptor{std::move(error)}); }
    static NetworkError invalidURL() { return NetworkError(InvalidURL{}); }
    static NetworkError retryLimitReached() { return NetworkError(RetryLimitReached{}); }
    static NetworkError unknown() { return NetworkError(Unknown{}); }

    /// Convenience for the three wrapping cases: `NetworkError::transport(URLError(...))`.
    template <class E>
        requires std::is_base_of_v<std::exception, E>
    static NetworkError transport(E error)
    {
        return transport(std::make_exception_ptr(std::move(error)));
    }
    template <class E>
        requires std::is_base_of_v<std::exception, E>
    static NetworkError decoding(E error)
    {
        return decoding(std::make_exception_ptr(std::move(error)));
    }
    template <class E>
        requires std::is_base_of_v<std::exception, E>
    static NetworkError interceptor(E error)
    {
        return interceptor(std::make_exception_ptr(std::move(error)));
    }

    const Case& value() const noexcept { return case_; }

    bool isTransport() const noexcept { return std::holds_alternative<Transport>(case_); }
    bool isBadStatus() const noexcept { return std::holds_alternative<BadStatus>(case_); }
    bool isAPI() const noexcept { return std::holds_alternative<API>(case_); }
    bool isDecoding() const noexcept { return std::holds_alternative<Decoding>(case_); }
    bool isInterceptor() const noexcept { return std::holds_alternative<Interceptor>(case_); }
    bool isInvalidURL() const noexcept { return std::holds_alternative<InvalidURL>(case_); }
    bool isRetryLimitReached() const noexcept { return std::holds_alternative<RetryLimitReached>(case_); }
    bool isUnknown() const noexcept { return std::holds_alternative<Unknown>(case_); }

    const Transport* asTransport() const noexcept { return std::get_if<Transport>(&case_); }
    const BadStatus* asBadStatus() const noexcept { return std::get_if<BadStatus>(&case_); }
    const API* asAPI() const noexcept { return std::get_if<API>(&case_); }
    const Decoding* asDecoding() const noexcept { return std::get_if<Decoding>(&case_); }
    const Interceptor* asInterceptor() const noexcept { return std::get_if<Interceptor>(&case_); }

    /// The status code of `badStatus` and `api`, else absent.
    std::optional<int> statusCode() const noexcept;
    /// The error carried by `transport`, `decoding` and `interceptor`, else null.
    std::exception_ptr wrappedError() const noexcept;

    /// "VantrelNetwork.NetworkError".
    std::string domain() const override;
    /// The case's position in declaration order.
    std::int64_t code() const override;
    /// The case and its status or the wrapped error's domain and code; never a body or a reason.
    std::string description() const override;

    /// Cases with an error compare the wrapped errors' domains and codes; `badStatus` compares
    /// status codes only; `api` compares status codes and payloads.
    friend bool operator==(const NetworkError& lhs, const NetworkError& rhs);

private:
    explicit NetworkError(Case value) : case_(std::move(value)) {}

    Case case_;
};

/// True when the error is the runtime's `CancellationError`, a `URLError` with the code
/// `cancelled`, or any error of the "NSURLErrorDomain" domain with the code -999. A
/// `NetworkError` never is, whatever it wraps.
bool representsCancellation(const std::exception_ptr& error) noexcept;
bool representsCancellation(const std::exception& error) noexcept;

} // namespace VantrelNetwork
