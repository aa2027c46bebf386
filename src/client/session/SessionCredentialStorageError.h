#pragma once

#include "architecture/runtime/Error.h"

#include <cstdint>
#include <string>

namespace Vantrel {

/// The failure of the keychain token store, of session persistence and of the session
/// storage's last-error query.
class SessionCredentialStorageError final : public Architecture::Error {
public:
    enum class Kind {
        /// The keychain refused access (missing entitlement, failed authentication).
        accessDenied,
        /// The keychain could not be used (no service, bad parameters, any other status).
        unavailable,
        /// The keychain would have had to ask the user, which the store forbids.
        interactionNotAllowed,
        /// Stored data could not be decoded or failed validation.
        invalidData,
        /// A write of the stored state failed.
        writeFailed,
        /// A transactional write failed and could not be undone; the stored state needs repair.
        rollbackFailed,
        /// A migrated snapshot did not read back unchanged.
        migrationVerificationFailed,
    };

    /// Keychain status codes (the values callers and tests see).
    static constexpr std::int32_t statusSuccess = 0;
    static constexpr std::int32_t statusParam = -50;
    static constexpr std::int32_t statusNotAvailable = -25291;
    static constexpr std::int32_t statusAuthFailed = -25293;
    static constexpr std::int32_t statusDuplicateItem = -25299;
    static constexpr std::int32_t statusItemNotFound = -25300;
    static constexpr std::int32_t statusInteractionNotAllowed = -25308;
    static constexpr std::int32_t statusMissingEntitlement = -34018;

    static SessionCredentialStorageError accessDenied(std::int32_t status) { return {Kind::accessDenied, status}; }
    static SessionCredentialStorageError unavailable(std::int32_t status) { return {Kind::unavailable, status}; }
    static SessionCredentialStorageError interactionNotAllowed() { return {Kind::interactionNotAllowed, 0}; }
    static SessionCredentialStorageError invalidData() { return {Kind::invalidData, 0}; }
    static SessionCredentialStorageError writeFailed() { return {Kind::writeFailed, 0}; }
    static SessionCredentialStorageError rollbackFailed() { return {Kind::rollbackFailed, 0}; }
    static SessionCredentialStorageError migrationVerificationFailed() { return {Kind::migrationVerificationFailed, 0}; }

    /// The error for a failing keychain status: -34018 and -25293 deny access, -25308 forbids
    /// interaction, anything else is unavailable with that status.
    static SessionCredentialStorageError keychain(std::int32_t status);

    Kind kind() const noexcept { return kind_; }
    /// The keychain status of `accessDenied` and `unavailable`; 0 for the other cases.
    std::int32_t status() const noexcept { return status_; }

    /// "Vantrel.SessionCredentialStorageError".
    std::string domain() const override;
    /// The case's position in declaration order.
    std::int64_t code() const override;
    /// The case with its status, for instance "unavailable(status: -25291)".
    std::string description() const override;

    friend bool operator==(const SessionCredentialStorageError& lhs, const SessionCredentialStorageError& rhs)
    {
        return lhs.kind_ == rhs.kind_ && lhs.status_ == rhs.status_;
    }

private:
    SessionCredentialStorageError(Kind kind, std::int32_t status) : kind_(kind), status_(status) {}

    Kind kind_;
    std::int32_t status_;
};

} // namespace Vantrel
