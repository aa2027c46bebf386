/*
 * Carries out downloads in one of two ways: handed to the offline session when there is one,
 * otherwise run here as a resumable transfer on the plain session. Fresh and resumed downloads
 * share the plain path, which differs only in where its partial file comes from. That path fills
 * in a job, runs it, and returns either the partial file or a new file holding some other answer.
 * Acknowledging and discarding act on the offline session alone and do nothing on the plain path.
 */
#include "client/downloads/DownloadTransport.h"

#include "client/downloads/DownloadProgressDelegate.h"
#include "client/downloads/OfflineDownloadStorage.h"
#include "client/downloads/OfflineTransferError.h"
#include "client/downloads/ResumableFileTransfer.h"
#include "client/support/RandomUUID.h"
#include "network/core/NetworkError.h"

#include <boost/uuid/uuid_io.hpp>

#include <atomic>

namespace Vantrel {

namespace {

// Shared by all transports of the process and atomic, so transfers started at the same time get
// different numbers. Counting begins again with each run, so the numbers do not identify a
// transfer across runs.
std::atomic<std::uint64_t> lastPlainTransferIdentifier{0};

// Makes up a name only; no file is created here. The random UUID keeps transfers that run side by
// side out of each other's files.
std::filesystem::path newTemporaryFileName()
{
    std::string uuid = boost::uuids::to_string(randomUUID());
    for (char& c : uuid) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return DownloadTransport::temporaryDirectory() / ("VantrelDownload-" + uuid + ".tmp");
}

} // namespace

// Leaves the offline session null, which is what sends both download methods down the plain path.
DownloadTransport::DownloadTransport(std::shared_ptr<VantrelNetwork::URLSession> session,
                                     std::optional<std::string> backgroundIdentifier, Diagnostics diagnostics)
    : session_(std::move(session)), backgroundIdentifier_(std::move(backgroundIdentifier)), diagnostics_(std::move(diagnostics))
{
}

// Leaves the plain session null. If the session given here is null as well, a download reaches the
// plain path and fails there.
DownloadTransport::DownloadTransport(std::shared_ptr<OfflineDownloadSession> offlineDownloadSession, Diagnostics diagnostics)
    : offlineDownloadSession_(std::move(offlineDownloadSession)), diagnostics_(std::move(diagnostics))
{
}

std::filesystem::path DownloadTransport::temporaryDirectory()
{
    // With an error code the call does not throw; on failure it returns an empty path.
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored);
}

Architecture::Task<OfflineDownloadFile> DownloadTransport::download(VantrelNetwork::URLRequest request,
                                                                    std::string transferIdentifier,
                                                                    std::string cancellationIdentifier,
                                                                    std::optional<std::string> authorizationFingerprint,
                                                                    ProgressHandler progressHandler) const
{
    if (offlineDownloadSession_) {
        co_return co_await offlineDownloadSession_->download(request, transferIdentifier, cancellationIdentifier,
                                                             authorizationFingerprint, std::move(progressHandler), diagnostics_);
    }
    // No resume data is passed, so the transfer starts with a newly named partial file.
    co_return co_await downloadWithRetainedProgressDelegate(std::move(request), std::nullopt, std::move(progressHandler));
}

Architecture::Task<OfflineDownloadFile> DownloadTransport::downloadResuming(std::string resumeData,
                                                                            VantrelNetwork::URLRequest request,
                                                                            std::string transferIdentifier,
                                                                            std::string cancellationIdentifier,
                                                                            std::optional<std::string> authorizationFingerprint,
                                                                            ProgressHandler progressHandler) const
{
    if (offlineDownloadSession_) {
        co_return co_await offlineDownloadSession_->downloadResuming(resumeData, request, transferIdentifier,
                                                                     cancellationIdentifier, authorizationFingerprint,
                                                                     std::move(progressHandler), diagnostics_);
    }
    co_return co_await downloadWithRetainedProgressDelegate(std::move(request), std::move(resumeData),
                                                            std::move(progressHandler));
}

void DownloadTransport::acknowledgeCompletion(const std::string& transferIdentifier,
                                              const std::string& cancellationIdentifier) const
{
    if (offlineDownloadSession_) {
        offlineDownloadSession_->acknowledgeCompletion(transferIdentifier, cancellationIdentifier);
    }
}

Architecture::Task<void> DownloadTransport::discardTransfer(std::string cancellationIdentifier) const
{
    // Without an offline session the task just finishes, and partial files of the plain path stay
    // where they are.
    if (offlineDownloadSession_) {
        co_await offlineDownloadSession_->discardTransfer(std::move(cancellationIdentifier));
    }
}

Architecture::Task<OfflineDownloadFile>
DownloadTransport::downloadWithRetainedProgressDelegate(VantrelNetwork::URLRequest request, std::optional<std::string> resumeData,
                                                        ProgressHandler progressHandler) const
{
    // Checked before the job is filled in, so nothing has been started or named when this fails.
    if (!session_) {
        throw VantrelNetwork::NetworkError::unknown();
    }
    ResumableFileTransfer::Job job;
    job.session = session_;
    job.request = std::move(request);
    if (resumeData) {
        job.resumeFrom = DownloadResumeRecord::decoded(*resumeData);
        // Both conditions are needed: a record that decodes but names no partial file gives
        // nothing to continue from. The error is thrown before any request is sent.
        if (!job.resumeFrom || !job.resumeFrom->partialFileName) {
            throw OfflineTransferError(OfflineTransferError::urlLoadingDomain, OfflineTransferError::cannotDecodeRawDataCode,
                                       "the resume data cannot be read");
        }
        // Only a bare name, and only inside the temporary folder.
        job.partialFile = temporaryDirectory() / *job.resumeFrom->partialFileName;
    } else {
        job.partialFile = newTemporaryFileName();
    }
    // The increment comes before the value is read, so the first transfer of a run gets 1.
    const std::uint64_t taskIdentifier = ++lastPlainTransferIdentifier;
    // Presence decides, not content: an empty identifier also turns progress off and is logged as
    // "-". `job.progress` then stays unset and the progress handler goes unused.
    if (backgroundIdentifier_) {
        if (diagnostics_) {
            diagnostics_("downloader_unmanaged_background_session identifier=" +
                         (backgroundIdentifier_->empty() ? std::string("-") : *backgroundIdentifier_) +
                         " progressCallbacks=false");
        }
    } else {
        // The handler is moved into the delegate, which from here on is the only way progress
        // reaches the caller.
        auto delegate = std::make_shared<DownloadProgressDelegate>(std::move(progressHandler), diagnostics_);
        if (diagnostics_) {
            diagnostics_("downloader_task_start taskID=" + std::to_string(taskIdentifier));
        }
        // The callback holds a shared pointer to the delegate, so the delegate lives as long as
        // the callback does, even after this block has ended. The task number is captured by value
        // for the same reason.
        job.progress = [delegate, taskIdentifier](std::int64_t written, std::int64_t total, std::int64_t expected) {
            delegate->didWriteData(taskIdentifier, written, total, expected);
        };
    }
    // Copied before the job is moved into the run, because the moved-from path could no longer be
    // relied on for the result.
    const std::filesystem::path partial = job.partialFile;
    const ResumableFileTransfer::Outcome outcome = co_await ResumableFileTransfer::run(std::move(job));
    // The partial file itself is the result: it is neither renamed nor copied, so the returned
    // path is the one the transfer wrote to.
    if (outcome.bodyInPartialFile) {
        co_return OfflineDownloadFile{partial, outcome.response, outcome.sha256};
    }
    // Another answer: its body in a file of its own; the partial stays for a later attempt.
    const std::filesystem::path answered = newTemporaryFileName();
    // An error code converts to true when it holds an error, so the branch runs only when writing
    // failed. The result is returned after the write has succeeded, so the caller does not get a
    // path to an answer that was not kept.
    if (const std::error_code written = OfflineDownloadRecoveryStoragePolicy::writeDurably(answered, outcome.otherBody)) {
        throw std::system_error(written, "the answer could not be kept");
    }
    // No digest is passed on here, unlike for a body in the partial file. The caller has to read
    // the response to tell this answer from the requested file.
    co_return OfflineDownloadFile{answered, outcome.response};
}

} // namespace Vantrel
