#pragma once

#include "client/domain/entities/downloads/DownloadOptions.h"
#include "client/domain/entities/downloads/MediaDownload.h"
#include "network/core/NetworkError.h"

#include <exception>
#include <string_view>

namespace Vantrel {

/// The downloads use case's pure rules about records and failures: whether a record still waits
/// for its file transfer, whether a failure says an asset cannot be downloaded, whether a
/// selection may be sent, whether a deletion cancels the server's job, whether a failure means
/// "not found", and whether a failed transfer may be tried again. No state, no lines, any thread.
class DownloadFailureRules {
public:
    DownloadFailureRules() = delete;

    /// Ready to download and downloading always; failed only at stage ready with a job id, a URL
    /// and a last error that, trimmed and lower-cased, is exactly one of the texts of a file the
    /// server has not got ready ("resource not found", "offline mp4 is not ready.", "network
    /// error: offline mp4 is not ready.", "network error: http 404" / 409 / 410).
    static bool isPendingFileTransferReconciliationCandidate(const MediaDownload& download);
    /// Lower-cased (not trimmed), it contains "unavailable", "not available", "not found" or "not
    /// released".
    static bool isExplicitlyUnavailableDescription(std::string_view text);
    /// Bad status 404/410; api 404, or 400/409/410 whose reason is explicitly unavailable; a
    /// validation error whose text is; not found. Nothing else.
    static bool isExplicitlyUnavailableOptionsError(const std::exception_ptr& error);
    /// Throws `AppError::validation` with the first fault: no video option, no audio, more than
    /// three audio ids (repeats counted). Subtitles are not checked.
    static void validate(const DownloadSelection& selection);
    /// Queued, preparing, ready to download and downloading.
    static bool shouldCancelRemoteJob(MediaDownloadState state);
    /// `AppError::notFound`, or bad status / api 404. A network text that mentions 404 is not.
    static bool isNotFound(const std::exception_ptr& error);
    /// A URL-loading error ("NSURLErrorDomain") whose code is among the twelve of lost or absent
    /// connectivity (a cancelled load included).
    static bool isRetryableTransportError(const std::exception_ptr& error);
    /// By case: transport by its wrapped error; statuses 408, 425, 429 and 5xx (never 401/403);
    /// an interceptor's wrapped error unless it converts to an authentication failure; the
    /// retry limit. Nothing else.
    static bool isRetryableDownloadTransferError(const VantrelNetwork::NetworkError& error);
};

} // namespace Vantrel
