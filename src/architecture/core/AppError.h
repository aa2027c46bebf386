#pragma once

#include "architecture/runtime/Error.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace Architecture {

/// The one error that use cases throw and screen models show. Its `description()` is the
/// text put in front of the user.
class AppError final : public Error {
public:
    struct Network {
        std::string description;
        bool operator==(const Network&) const = default;
    };
    struct Validation {
        std::string description;
        bool operator==(const Validation&) const = default;
    };
    struct Unknown {
        std::string description;
        bool operator==(const Unknown&) const = default;
    };
    struct NotFound {
        bool operator==(const NotFound&) const = default;
    };
    struct Decoding {
        bool operator==(const Decoding&) const = default;
    };
    struct ConcurrencyViolation {
        bool operator==(const ConcurrencyViolation&) const = default;
    };
    using Case = std::variant<Network, Validation, Unknown, NotFound, Decoding, ConcurrencyViolation>;

    static AppError network(std::string description) { return AppError(Network{std::move(description)}); }
    static AppError validation(std::string description) { return AppError(Validation{std::move(description)}); }
    static AppError unknown(std::string description) { return AppError(Unknown{std::move(description)}); }
    static AppError notFound() { return AppError(NotFound{}); }
    static AppError decoding() { return AppError(Decoding{}); }
    static AppError concurrencyViolation() { return AppError(ConcurrencyViolation{}); }

    /// Converts any failure; never fails itself. An `AppError` passes through, a convertible
    /// error (`AppErrorConvertible`, or a type with a declared conversion) gives its own
    /// mapping, the runtime's cancellation becomes `unknown` with "Operation cancelled: " in
    /// front of its text, anything else `unknown` with its text.
    explicit AppError(const std::exception_ptr& error);
    explicit AppError(const std::exception& error);

    const Case& value() const { return case_; }

    bool isNetwork() const { return std::holds_alternative<Network>(case_); }
    bool isValidation() const { return std::holds_alternative<Validation>(case_); }
    bool isUnknown() const { return std::holds_alternative<Unknown>(case_); }
    bool isNotFound() const { return std::holds_alternative<NotFound>(case_); }
    bool isDecoding() const { return std::holds_alternative<Decoding>(case_); }
    bool isConcurrencyViolation() const { return std::holds_alternative<ConcurrencyViolation>(case_); }

    /// The payload text of the three cases that carry one; null for the others.
    const Network* asNetwork() const { return std::get_if<Network>(&case_); }
    const Validation* asValidation() const { return std::get_if<Validation>(&case_); }
    const Unknown* asUnknown() const { return std::get_if<Unknown>(&case_); }

    std::string domain() const override;
    /// The case's position in declaration order.
    std::int64_t code() const override;
    std::string description() const override;

    friend bool operator==(const AppError& lhs, const AppError& rhs) { return lhs.case_ == rhs.case_; }

private:
    explicit AppError(Case value) : case_(std::move(value)) {}

    Case case_;
};

/// Implemented by error types that know their own application error. Mix it into an error
/// type next to `Error`; `AppError`'s conversion finds it on any thrown exception.
class AppErrorConvertible {
public:
    virtual ~AppErrorConvertible() = default;
    virtual AppError appError() const = 0;
};

namespace detail {
using AppErrorConversion = std::function<std::optional<AppError>(const std::exception&)>;
void addAppErrorConversion(AppErrorConversion conversion);
} // namespace detail

/// Declares the application error of an error type that cannot implement
/// `AppErrorConvertible` itself because it lives below this library (the HTTP library's
/// network error): the application declares the mapping once, at start-up, and conversions
/// treat `E` (and types derived from it) as convertible from then on. When several
/// declarations match, the first one made wins.
template <class E>
void declareAppErrorConversion(std::function<AppError(const E&)> convert)
{
    detail::addAppErrorConversion(
        [convert = std::move(convert)](const std::exception& error) -> std::optional<AppError> {
            if (const auto* typed = dynamic_cast<const E*>(&error)) {
                return convert(*typed);
            }
            return std::nullopt;
        });
}

} // namespace Architecture
