/*
 * Decides, from a record, a selection or an error alone, how the downloads code should react. The
 * error rules open an exception pointer by rethrowing it or by reading its domain and code, and
 * answer false for whatever they do not recognise. The text rules compare lower-cased copies, so
 * the wording of messages is part of the logic and changing a message can change a decision. The
 * transfer rule builds on the transport rule, which it applies to the error wrapped inside a
 * network error.
 */
#include "client/downloads/DownloadFailureRules.h"

#include "architecture/core/AppError.h"
#include "client/config/NetworkErrorMapping.h"
#include "network/core/URLError.h"
#include "network/support/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Vantrel {

using Architecture::AppError;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URLError;

namespace {

std::string lowercasedFailureText(std::string_view text)
{
    std::string lowered(text);
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 would become where char is signed.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

bool isRetryableStatusOfTransfer(int status)
{
    // Neither status is in the list below, but the early return keeps them refused even if that
    // list is widened.
    if (status == 401 || status == 403) {
        return false;
    }
    return status == 408 || status == 425 || status == 429 || (status >= 500 && status <= 599);
}

} // namespace

bool DownloadFailureRules::isPendingFileTransferReconciliationCandidate(const MediaDownload& download)
{
    switch (download.state) {
    case MediaDownloadState::readyToDownload:
    case MediaDownloadState::downloading:
        return true;
    case MediaDownloadState::failed:
        break;
    default:
        return false;
    }
    // The check for a last error also makes the dereference below valid.
    if (download.stage != DownloadJobStage::ready || !download.jobID || !download.downloadURL || !download.lastErrorMessage) {
        return false;
    }
    static constexpr std::array<std::string_view, 6> notReadyTexts{
        "resource not found",      "offline mp4 is not ready.", "network error: offline mp4 is not ready.",
        "network error: http 404", "network error: http 409",   "network error: http 410"};
    // The whole text must match, not a part of it: " Network error: HTTP 404" is accepted once
    // trimmed and lowered, while "HTTP 404" alone is not.
    const std::string message =
        lowercasedFailureText(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*download.lastErrorMessage));
    return std::find(notReadyTexts.begin(), notReadyTexts.end(), message) != notReadyTexts.end();
}

bool DownloadFailureRules::isExplicitlyUnavailableDescription(std::string_view text)
{
    const std::string lowered = lowercasedFailureText(text);
    // "not available" needs its own entry because it does not contain "unavailable". The phrases
    // may stand anywhere, so "Not released yet" counts.
    for (const std::string_view phrase : {"unavailable", "not available", "not found", "not released"}) {
        if (lowered.find(phrase) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool DownloadFailureRules::isExplicitlyUnavailableOptionsError(const std::exception_ptr& error)
{
    // The pointer must not be null: rethrowing a null exception_ptr is undefined. The same holds
    // for isNotFound, whereas isRetryableTransportError accepts null.
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError& networkError) {
        // This kind is judged by its number alone, so 410 is enough here, while an API error with
        // 410 also needs a reason that says so.
        if (const auto* bad = networkError.asBadStatus()) {
            return bad->statusCode == 404 || bad->statusCode == 410;
        }
        if (const auto* api = networkError.asAPI()) {
            if (api->statusCode == 404) {
                return true;
            }
            if (api->statusCode == 400 || api->statusCode == 409 || api->statusCode == 410) {
                return isExplicitlyUnavailableDescription(api->payload.reason);
            }
        }
        return false;
    } catch (const AppError& appError) {
        if (const auto* validation = appError.asValidation()) {
            return isExplicitlyUnavailableDescription(validation->description);
        }
        return appError.isNotFound();
    } catch (...) {
        return false;
    }
}

void DownloadFailureRules::validate(const DownloadSelection& selection)
{
    // The order decides which message is shown: a selection with neither video nor audio reports
    // only the video.
    if (selection.videoOptionID.empty()) {
        throw AppError::validation("No video options available");
    }
    if (selection.audioOptionIDs.empty()) {
        throw AppError::validation("Select at least one audio track.");
    }
    if (selection.audioOptionIDs.size() > 3) {
        throw AppError::validation("You can select up to 3 audio tracks.");
    }
}

bool DownloadFailureRules::shouldCancelRemoteJob(MediaDownloadState state)
{
    switch (state) {
    case MediaDownloadState::queued:
    case MediaDownloadState::preparing:
    case MediaDownloadState::readyToDownload:
    case MediaDownloadState::downloading:
        return true;
    // A state added to the enum later lands here and leaves the server's job running until it is
    // listed above.
    default:
        return false;
    }
}

bool DownloadFailureRules::isNotFound(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError& appError) {
        return appError.isNotFound();
    } catch (const NetworkError& networkError) {
        // The kind is tested as well as the number, so a 404 carried by another kind of network
        // error does not count. An error without a status compares unequal to 404.
        return (networkError.isBadStatus() || networkError.isAPI()) && networkError.statusCode() == 404;
    } catch (...) {
        return false;
    }
}

bool DownloadFailureRules::isRetryableTransportError(const std::exception_ptr& error)
{
    static constexpr std::array<URLError::Code, 12> retryableCodes{
        URLError::Code::cancelled,          URLError::Code::timedOut,
        URLError::Code::cannotFindHost,     URLError::Code::cannotConnectToHost,
        URLError::Code::dnsLookupFailed,    URLError::Code::networkConnectionLost,
        URLError::Code::notConnectedToInternet, URLError::Code::internationalRoamingOff,
        URLError::Code::callIsActive,       URLError::Code::dataNotAllowed,
        URLError::Code::cannotLoadFromNetwork, URLError::Code::resourceUnavailable};
    if (!error) {
        return false;
    }
    // Any error of the URL-loading domain, whichever type carries it (the transfer session's
    // errors included), counts by its code.
    const Architecture::ErrorInfo info = Architecture::errorInfo(error);
    // Codes are plain numbers that another domain may reuse, so they mean something here only
    // after the domain has matched.
    if (info.domain != URLError::errorDomain) {
        return false;
    }
    return std::any_of(retryableCodes.begin(), retryableCodes.end(),
                       [&](URLError::Code code) { return static_cast<std::int64_t>(code) == info.code; });
}

bool DownloadFailureRules::isRetryableDownloadTransferError(const NetworkError& error)
{
    if (const auto* transport = error.asTransport()) {
        return isRetryableTransportError(transport->error);
    }
    // The cases are tried in order and the first that applies decides: an error with status 404
    // ends here as not retryable and never reaches the interceptor or retry-limit tests.
    if (const std::optional<int> status = error.statusCode()) {
        return isRetryableStatusOfTransfer(*status);
    }
    if (const auto* interceptor = error.asInterceptor()) {
        // This test comes first so that an authentication failure is refused even if the wrapped
        // error has a retryable code.
        if (isAuthenticationFailure(convertToAppError(interceptor->error))) {
            return false;
        }
        return isRetryableTransportError(interceptor->error);
    }
    return error.isRetryLimitReached();
}

} // namespace Vantrel
