#include "client/session/SessionCredentialStorageError.h"

namespace Vantrel {

SessionCredentialStorageError SessionCredentialStorageError::keychain(std::int32_t status)
{
    switch (status) {
    case statusMissingEntitlement:
    case statusAuthFailed:
        return accessDenied(status);
    case statusInteractionNotAllowed:
        return interactionNotAllowed();
    default:
        return unavailable(status);
    }
}

std::string SessionCredentialStorageError::domain() const
{
    return "Vantrel.SessionCredentialStorageError";
}

std::int64_t SessionCredentialStorageError::code() const
{
    return static_cast<std::int64_t>(kind_);
}

std::string SessionCredentialStorageError::description() const
{
    switch (kind_) {
    case Kind::accessDenied:
        return "accessDenied(status: " + std::to_string(status_) + ")";
    case Kind::unavailable:
        return "unavailable(status: " + std::to_string(status_) + ")";
    case Kind::interactionNotAllowed:
        return "interactionNotAllowed";
    case Kind::invalidData:
        return "invalidData";
    case Kind::writeFailed:
        return "writeFailed";
    case Kind::rollbackFailed:
        return "rollbackFailed";
    case Kind::migrationVerificationFailed:
        return "migrationVerificationFailed";
    }
    return "unknown";
}

} // namespace Vantrel
