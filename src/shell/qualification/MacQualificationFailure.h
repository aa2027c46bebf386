#pragma once

#include "architecture/runtime/Error.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Why a self-test run failed: one of fourteen codes (written into the result line by name) and,
/// when the system or the server gave one, its numeric code.
class MacQualificationFailure final : public Architecture::Error {
public:
    enum class Code {
        invalidInput,
        inputTimeout,
        inputIO,
        cancelled,
        keychainDenied,
        keychainUnavailable,
        keychainVerification,
        keychainCleanup,
        identityMismatch,
        catalogShape,
        transport,
        http,
        decoding,
        unexpected,
    };

    explicit MacQualificationFailure(Code code, std::optional<std::int64_t> systemCode = std::nullopt)
        : code_(code), systemCode_(systemCode)
    {
    }

    Code failureCode() const noexcept { return code_; }
    const std::optional<std::int64_t>& systemCode() const noexcept { return systemCode_; }

    /// Maps any error to a failure; never throws. First matching rule wins:
    /// a failure stays as it is; a cancellation is `cancelled`; keychain store errors give
    /// `keychainDenied` (with the status, -25308 for a forbidden interaction),
    /// `keychainUnavailable` (with the status) or `keychainVerification`; network errors give
    /// `transport` (see below), `http` with the status, `decoding` or `unexpected`; any other
    /// URL-loading error is a transport error; everything else is `unexpected`.
    /// A transport error carries the URL-loading code when it is one (-999 gives `cancelled`
    /// with -999); any other transport failure gives `transport` without a code.
    static MacQualificationFailure classify(const std::exception_ptr& error) noexcept;

    /// "Vantrel.MacQualificationFailure".
    std::string domain() const override;
    /// The code's position in declaration order.
    std::int64_t code() const override;
    /// The code's name, with the system code when there is one: "http(systemCode: 401)".
    std::string description() const override;

    friend bool operator==(const MacQualificationFailure& lhs, const MacQualificationFailure& rhs) noexcept
    {
        return lhs.code_ == rhs.code_ && lhs.systemCode_ == rhs.systemCode_;
    }

private:
    Code code_;
    std::optional<std::int64_t> systemCode_;
};

/// The code's name, which is also its text in the result line ("invalidInput").
std::string_view rawValue(MacQualificationFailure::Code code) noexcept;
std::optional<MacQualificationFailure::Code> qualificationFailureCode(std::string_view rawValue) noexcept;

std::ostream& operator<<(std::ostream& out, const MacQualificationFailure& failure);

} // namespace Vantrel
