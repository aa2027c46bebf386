/*
 * Turns the stored case into the error's numeric code and text, under one fixed domain.
 */
#include "client/domain/repositories/VersionedPersonalizationContractError.h"

namespace Vantrel {

std::string VersionedPersonalizationContractError::domain() const
{
    return "Vantrel.VersionedPersonalizationContractError";
}

// The mismatch gives 0, `Unsupported` 1 and the last case 2, so reordering the alternatives of
// `Case` would change the codes.
std::int64_t VersionedPersonalizationContractError::code() const { return static_cast<std::int64_t>(case_.index()); }

std::string VersionedPersonalizationContractError::description() const
{
    if (const auto* mismatch = asAccountScopeMismatch()) {
        return "accountScopeMismatch(expected: " + std::string(rawValue(mismatch->expected)) +
               ", actual: " + std::string(rawValue(mismatch->actual)) + ")";
    }
    // Two cases remain here; a newly added one would need its own branch, or it would be reported
    // under the last name.
    return isUnsupported() ? "unsupported" : "notModifiedWithoutCachedRepresentation";
}

} // namespace Vantrel
