/*
 * Classifies the failure of a versioned personal read by rethrowing the stored exception and
 * catching it by type, so that read() can choose between the cached value, the fallback and
 * rethrowing.
 */
#include "client/data/remote/VersionedPersonalRead.h"

#include "client/domain/repositories/VersionedPersonalizationContractError.h"
#include "network/core/NetworkError.h"

namespace Vantrel::VersionedPersonalRead {

namespace {

std::optional<int> answeredStatus(std::exception_ptr error) noexcept
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const VantrelNetwork::NetworkError& network) {
        return network.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

bool isNotModified(std::exception_ptr error) noexcept { return answeredStatus(error) == 304; }

bool isUnsupportedContract(std::exception_ptr error) noexcept
{
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const VersionedPersonalizationContractError& contract) {
        return contract.isUnsupported();
    } catch (...) {
    }
    // Contract errors have already answered above; an error without a status gives absent, which
    // equals neither code.
    const std::optional<int> status = answeredStatus(error);
    return status == 404 || status == 405;
}

} // namespace Vantrel::VersionedPersonalRead
