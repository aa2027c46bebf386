/*
 * Answers questions about a caught failure by rethrowing it and matching its type. The
 * cancellation, missing-file and full-disk tests call themselves on the carried error, one level
 * deeper each time, until they find a match, a null pointer or the depth limit.
 * `downloadTransferAppError` puts the full-disk test before its other readings, while
 * `isValidationFailure` looks at the outermost exception alone.
 */
#include "client/downloads/DownloadTransferFailures.h"

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/downloads/DownloadFailureRules.h"
#include "client/downloads/DownloadFileHandOff.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"

#include <cerrno>
#include <system_error>

namespace Vantrel {

namespace {

using Architecture::AppError;
using VantrelNetwork::NetworkError;

// Depth counts from 0 and the tests stop above this value, so depths 0 to 4 are examined and a
// longer chain is not followed to its end.
constexpr int deepestTransferFailureLevel = 4;

/// The error a network error's transport, decoding or interceptor case carries, or the one a
/// nested exception holds; null for anything else.
std::exception_ptr innerTransferFailure(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError& network) {
        if (network.isTransport() || network.isDecoding() || network.isInterceptor()) {
            return network.wrappedError();
        }
        // Null ends the search: the callers' recursive step returns false for it.
        return nullptr;
    } catch (const std::nested_exception& nested) {
        // This too can be null, when the nested exception was created while no other exception was
        // being handled.
        return nested.nested_ptr();
    } catch (...) {
        return nullptr;
    }
}

bool isNoSpaceError(const std::system_error& error)
{
    // A number has a meaning only within its category, so another category's code that happens to
    // equal `ENOSPC` does not count.
    const std::error_code& code = error.code();
    return code.value() == ENOSPC &&
        (code.category() == std::generic_category() || code.category() == std::system_category());
}

} // namespace

bool DownloadTransferFailures::isDownloadTransferCancellation(const std::exception_ptr& error, int depth)
{
    // The null check has to come before the rethrow below, because rethrowing a null pointer is
    // undefined behaviour.
    if (!error || depth > deepestTransferFailureLevel) {
        return false;
    }
    if (Architecture::isCancellation(error)) {
        return true;
    }
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError&) {
        // Only its carried error can say more.
    } catch (const Architecture::Error& platform) {
        // Domain and code must both match, since another domain may use the same number for
        // something else.
        if (platform.domain() == VantrelNetwork::URLError::errorDomain &&
            platform.code() == static_cast<std::int64_t>(VantrelNetwork::URLError::Code::cancelled)) {
            return true;
        }
    } catch (...) {
    }
    // Reached by whatever did not match at this level. A transport error that carries a cancelled
    // URL-loading error fails at depth 0, is opened here and matches at depth 1.
    return isDownloadTransferCancellation(innerTransferFailure(error), depth + 1);
}

bool DownloadTransferFailures::isRemoteFileAvailabilityError(const std::exception_ptr& error, int depth)
{
    if (!error || depth > deepestTransferFailureLevel) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError& network) {
        // A status settles the matter at once: 404 gives true and 503 gives false, without opening
        // the error any further.
        if (const std::optional<int> status = network.statusCode(); status && (network.isBadStatus() || network.isAPI())) {
            return *status == 404 || *status == 409 || *status == 410;
        }
        if (network.isTransport() || network.isDecoding() || network.isInterceptor()) {
            return isRemoteFileAvailabilityError(network.wrappedError(), depth + 1);
        }
    } catch (...) {
    }
    return false;
}

bool DownloadTransferFailures::isInsufficientStorageError(const std::exception_ptr& error, int depth)
{
    if (!error || depth > deepestTransferFailureLevel) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError& network) {
        if (network.isTransport() || network.isDecoding() || network.isInterceptor()) {
            return isInsufficientStorageError(network.wrappedError(), depth + 1);
        }
        // Other network errors end here, so their own text is not searched for a full-disk
        // message.
        return false;
    } catch (const std::system_error& system) {
        // `std::system_error` is also a `std::exception`, so its handler must stand before the
        // general one or the code would never be compared. The text test covers errors of other
        // categories whose message tells of a full disk.
        if (isNoSpaceError(system) || DownloadFailureMessage::indicatesInsufficientStorage(system.what())) {
            return true;
        }
    } catch (const Architecture::Error& platform) {
        if ((platform.domain() == "NSPOSIXErrorDomain" && platform.code() == ENOSPC) ||
            DownloadFailureMessage::indicatesInsufficientStorage(platform.description())) {
            return true;
        }
    } catch (const std::exception& other) {
        if (DownloadFailureMessage::indicatesInsufficientStorage(other.what())) {
            return true;
        }
    } catch (...) {
    }
    // An exception made by `std::throw_with_nested`, with an outer text that says nothing about
    // space, comes through here and has its inner error examined.
    return isInsufficientStorageError(innerTransferFailure(error), depth + 1);
}

bool DownloadTransferFailures::preservesDownloadForRetry(const std::exception_ptr& error)
{
    // Asked before the handlers below, so a cancellation is kept whatever type carries it.
    if (Architecture::isCancellation(error)) {
        return true;
    }
    try {
        std::rethrow_exception(error);
    } catch (const DownloadFileValidationError&) {
        return true;
    } catch (const AppError&) {
        // Returning here keeps the transport rule at the end from being asked about an application
        // error.
        return false;
    } catch (const NetworkError& network) {
        return DownloadFailureRules::isRetryableDownloadTransferError(network);
    } catch (...) {
    }
    // Everything the handlers did not settle is judged by this rule.
    return DownloadFailureRules::isRetryableTransportError(error);
}

AppError DownloadTransferFailures::downloadTransferAppError(const std::exception_ptr& error)
{
    // Comes first so that the full-disk text wins even when the cause lies deeper, as with
    // `ENOSPC` inside a transport error.
    if (isInsufficientStorageError(error)) {
        return AppError::unknown(DownloadFailureMessage::insufficientStorage());
    }
    try {
        std::rethrow_exception(error);
    } catch (const DownloadFileValidationError& validation) {
        return AppError::validation(validation.description());
    } catch (...) {
    }
    return convertToAppError(error);
}

std::string DownloadTransferFailures::errorDiagnosticSummary(const std::exception_ptr& error)
{
    std::string domain;
    std::int64_t code = 0;
    std::string description;
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error& system) {
        // The generic category, for example, gives the domain "generic" with the errno value as
        // the code.
        domain = system.code().category().name();
        code = system.code().value();
        description = system.what();
    } catch (...) {
        const Architecture::ErrorInfo info = Architecture::errorInfo(error);
        domain = info.domain;
        code = info.code;
        description = info.description;
    }
    // Both texts are passed through `diagnosticText`; the code is a plain number and needs no such
    // treatment.
    return "domain=" + RemoteDownloadsRepository::diagnosticText(domain) + " code=" + std::to_string(code) +
        " description=\"" + RemoteDownloadsRepository::diagnosticText(description) + "\"";
}

bool DownloadTransferFailures::isValidationFailure(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DownloadFileValidationError&) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace Vantrel
