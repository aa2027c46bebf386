#pragma once

#include "architecture/core/AppError.h"
#include "architecture/runtime/Error.h"

#include <string>
#include <variant>

namespace Vantrel {

/// The failure of a change to the signed-in user's own account (display name, password,
/// profile image). Its `description()` is the text shown to the user.
class UserAccountError final : public Architecture::Error {
public:
    struct Validation {
        std::string message;
        bool operator==(const Validation&) const = default;
    };
    struct Network {
        Architecture::AppError error;
        bool operator==(const Network&) const = default;
    };
    struct Unauthorized {
        bool operator==(const Unauthorized&) const = default;
    };
    struct UnsupportedMedia {
        bool operator==(const UnsupportedMedia&) const = default;
    };
    using Case = std::variant<Validation, Network, Unauthorized, UnsupportedMedia>;

    static UserAccountError validation(std::string message) { return UserAccountError(Validation{std::move(message)}); }
    static UserAccountError network(Architecture::AppError error) { return UserAccountError(Network{std::move(error)}); }
    static UserAccountError unauthorized() { return UserAccountError(Unauthorized{}); }
    static UserAccountError unsupportedMedia() { return UserAccountError(UnsupportedMedia{}); }

    const Case& value() const noexcept { return case_; }
    bool isValidation() const noexcept { return std::holds_alternative<Validation>(case_); }
    bool isNetwork() const noexcept { return std::holds_alternative<Network>(case_); }
    bool isUnauthorized() const noexcept { return std::holds_alternative<Unauthorized>(case_); }
    bool isUnsupportedMedia() const noexcept { return std::holds_alternative<UnsupportedMedia>(case_); }
    const Validation* asValidation() const noexcept { return std::get_if<Validation>(&case_); }
    const Network* asNetwork() const noexcept { return std::get_if<Network>(&case_); }

    /// "Vantrel.UserAccountError".
    std::string domain() const override;
    /// The case's position in declaration order.
    std::int64_t code() const override;
    /// The validation text itself, the carried `AppError`'s description, "Unauthorized" or
    /// "Unsupported media type".
    std::string description() const override;

    friend bool operator==(const UserAccountError& lhs, const UserAccountError& rhs) { return lhs.case_ == rhs.case_; }

private:
    explicit UserAccountError(Case value) : case_(std::move(value)) {}

    Case case_;
};

} // namespace Vantrel
