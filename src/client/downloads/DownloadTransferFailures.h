#pragma once

#include "architecture/core/AppError.h"

#include <exception>
#include <string>

namespace Vantrel {

/// How a failed file transfer is read: whether it was a cancellation, whether the server no
/// longer has the file, whether the disk is full, whether the download stays ready for another
/// automatic attempt, the user's text of the failure and its one-line diagnostic form. Pure; any
/// thread.
///
/// "Looking inside" opens a network error's transport, decoding and interceptor cases and a
/// `std::nested_exception`; at most five levels are examined (the outermost error is the first).
class DownloadTransferFailures {
public:
    DownloadTransferFailures() = delete;

    /// The runtime's cancellation, or a URL-loading error (or transfer error) with the cancelled
    /// code -999, looking inside.
    static bool isDownloadTransferCancellation(const std::exception_ptr& error, int depth = 0);
    /// HTTP 404, 409 or 410 of a network error, looking inside.
    static bool isRemoteFileAvailabilityError(const std::exception_ptr& error, int depth = 0);
    /// `ENOSPC` as a `std::system_error` (or the POSIX domain's code 28), or a text that says the
    /// disk is full, looking inside.
    static bool isInsufficientStorageError(const std::exception_ptr& error, int depth = 0);
    /// A cancellation, a check of the finished file that failed, a retryable network failure or a
    /// retryable URL-loading failure; never an `AppError`.
    static bool preservesDownloadForRetry(const std::exception_ptr& error);
    /// The full-disk text for a full disk, the validation text for a failed file check, else the
    /// application error of the failure.
    static Architecture::AppError downloadTransferAppError(const std::exception_ptr& error);
    /// "domain=… code=… description=\"…\"": a `std::system_error` by its category and value; texts
    /// escaped as in every diagnostic line.
    static std::string errorDiagnosticSummary(const std::exception_ptr& error);
    /// Whether the failure is a check of the finished file that did not pass.
    static bool isValidationFailure(const std::exception_ptr& error);
};

} // namespace Vantrel
