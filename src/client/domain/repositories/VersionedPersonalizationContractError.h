#pragma once

#include "architecture/runtime/Error.h"
#include "client/domain/entities/personal/HomeBootstrapResponse.h"

#include <variant>

namespace Vantrel {

/// The failures of the versioned personal-data operations. It carries no text meant for the
/// user; the playback use case passes it on unchanged.
class VersionedPersonalizationContractError final : public Architecture::Error {
public:
    using AccountScope = HomeBootstrapResponse::AccountScope;

    /// A home response was produced for another account scope than the request's.
    struct AccountScopeMismatch {
        AccountScope expected;
        AccountScope actual;
        bool operator==(const AccountScopeMismatch&) const = default;
    };
    /// The versioned operation is not available.
    struct Unsupported {
        bool operator==(const Unsupported&) const = default;
    };
    /// The server answered "not modified" and nothing was cached to stand for it.
    struct NotModifiedWithoutCachedRepresentation {
        bool operator==(const NotModifiedWithoutCachedRepresentation&) const = default;
    };
    using Case = std::variant<AccountScopeMismatch, Unsupported, NotModifiedWithoutCachedRepresentation>;

    static VersionedPersonalizationContractError accountScopeMismatch(AccountScope expected, AccountScope actual)
    {
        return VersionedPersonalizationContractError(AccountScopeMismatch{expected, actual});
    }
    static VersionedPersonalizationContractError unsupported()
    {
        return VersionedPersonalizationContractError(Unsupported{});
    }
    static VersionedPersonalizationContractError notModifiedWithoutCachedRepresentation()
    {
        return VersionedPersonalizationContractError(NotModifiedWithoutCachedRepresentation{});
    }

    const Case& value() const noexcept { return case_; }
    const AccountScopeMismatch* asAccountScopeMismatch() const noexcept
    {
        return std::get_if<AccountScopeMismatch>(&case_);
    }
    bool isUnsupported() const noexcept { return std::holds_alternative<Unsupported>(case_); }
    bool isNotModifiedWithoutCachedRepresentation() const noexcept
    {
        return std::holds_alternative<NotModifiedWithoutCachedRepresentation>(case_);
    }

    /// "Vantrel.VersionedPersonalizationContractError".
    std::string domain() const override;
    /// The case's position in declaration order.
    std::int64_t code() const override;
    /// The case as written in code: "accountScopeMismatch(expected: anonymous, actual:
    /// authenticated)", "unsupported", "notModifiedWithoutCachedRepresentation".
    std::string description() const override;

    friend bool operator==(const VersionedPersonalizationContractError& lhs,
                           const VersionedPersonalizationContractError& rhs)
    {
        return lhs.case_ == rhs.case_;
    }

private:
    explicit VersionedPersonalizationContractError(Case value) : case_(value) {}

    Case case_;
};

} // namespace Vantrel
