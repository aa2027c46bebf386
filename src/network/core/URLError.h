#pragma once

#include "architecture/runtime/Error.h"

#include <cstdint>
#include <string>

namespace VantrelNetwork {

/// A failure of URL loading, in the "NSURLErrorDomain" domain with that domain's codes. The
/// transport maps its own failures (libcurl results) onto these codes.
class URLError final : public Architecture::Error {
public:
    static constexpr const char* errorDomain = "NSURLErrorDomain";

    enum class Code : std::int64_t {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        dnsLookupFailed = -1006,
        httpTooManyRedirects = -1007,
        resourceUnavailable = -1008,
        notConnectedToInternet = -1009,
        badServerResponse = -1011,
        userAuthenticationRequired = -1013,
        cannotDecodeContentData = -1016,
        dataLengthExceedsMaximum = -1103,
        internationalRoamingOff = -1018,
        callIsActive = -1019,
        dataNotAllowed = -1020,
        secureConnectionFailed = -1200,
        serverCertificateHasBadDate = -1201,
        serverCertificateUntrusted = -1202,
        serverCertificateHasUnknownRoot = -1203,
        serverCertificateNotYetValid = -1204,
        cannotLoadFromNetwork = -2000,
    };

    /// `message` is a short diagnostic of the transport; it must never hold a URL's query,
    /// a header or a token.
    explicit URLError(Code code, std::string message = {}) : code_(code), message_(std::move(message)) {}

    Code errorCode() const noexcept { return code_; }
    const std::string& message() const noexcept { return message_; }

    std::string domain() const override { return errorDomain; }
    std::int64_t code() const override { return static_cast<std::int64_t>(code_); }
    std::string description() const override;

private:
    Code code_;
    std::string message_;
};

} // namespace VantrelNetwork
