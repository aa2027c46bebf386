#pragma once

#include "architecture/runtime/Task.h"
#include "client/networking/ApplicationURLSession.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// A finished transfer: where its file lies and the answer it came with.
struct OfflineDownloadFile {
    std::filesystem::path location;
    std::shared_ptr<const VantrelNetwork::URLResponse> response;
    /// The SHA-256 of the file's bytes (lower-case hex) when the transfer hashed them as it wrote
    /// them; none for a completion kept from an earlier run.
    std::optional<std::string> sha256 = std::nullopt;
};

/// The session of offline downloads. Transfers run in this process on a URL session of the
/// offline configuration, each named by a task description made from its identities; the bytes
/// go to "<description>.part" in the staging folder, a durable "<description>.resume" record
/// lets a later run go on from there, and a finished file becomes "<description>.download" with
/// its completion kept as "<description>.json" until the caller acknowledges it. A transfer is
/// claimed by its caller until acknowledged or discarded; a second caller is refused.
class OfflineDownloadSession {
public:
    using ProgressHandler = std::function<Architecture::Task<void>(double)>;
    using Diagnostics = std::function<void(const std::string&)>;
    /// Makes the URL session of the transfers (by default `ApplicationURLSession::make` with a
    /// silent logger), on first use.
    using SessionMaker = std::function<std::shared_ptr<VantrelNetwork::URLSession>(const URLSessionConfiguration&)>;

    struct Options {
        /// The staging folder; `defaultStagingDirectory()` when absent.
        std::optional<std::filesystem::path> stagingDirectory;
        SessionMaker sessionMaker;
        /// Secures a staged item (0700 folder, 0600 file); a seam for tests.
        std::function<std::error_code(const std::filesystem::path&)> secureItem;
        /// The clock of the stale sweep at construction.
        std::function<std::chrono::system_clock::time_point()> now;
    };

    explicit OfflineDownloadSession(const std::optional<std::string>& bundleIdentifier = std::nullopt);
    OfflineDownloadSession(URLSessionConfiguration configuration, Options options);
    /// Cancels the transfers still running.
    ~OfflineDownloadSession();
    OfflineDownloadSession(const OfflineDownloadSession&) = delete;
    OfflineDownloadSession& operator=(const OfflineDownloadSession&) = delete;

    /// The process-wide session, made on first use and never destroyed.
    static const std::shared_ptr<OfflineDownloadSession>& shared();

    const URLSessionConfiguration& configuration() const noexcept { return configuration_; }
    const std::filesystem::path& stagingDirectory() const noexcept;

    /// Fetches the request's file: a kept completion of this transfer if there is one, else the
    /// running transfer of this description, else a new one that continues the partial file an
    /// earlier run left. Fails with `OfflineDownloadSessionError` while the transfer is claimed,
    /// with the transfer's error (carrying resume bytes where it left any), or with the
    /// cancelled URL-loading error when the calling task is cancelled.
    Architecture::Task<OfflineDownloadFile> download(const VantrelNetwork::URLRequest& request,
                                                     const std::string& transferIdentifier,
                                                     const std::string& cancellationIdentifier,
                                                     const std::optional<std::string>& authorizationFingerprint,
                                                     ProgressHandler progressHandler, Diagnostics diagnostics);
    /// The same, continuing from resume bytes a failure carried; the request is sent with a
    /// range after the partial file.
    Architecture::Task<OfflineDownloadFile> downloadResuming(const std::string& resumeData,
                                                             const VantrelNetwork::URLRequest& request,
                                                             const std::string& transferIdentifier,
                                                             const std::string& cancellationIdentifier,
                                                             const std::optional<std::string>& authorizationFingerprint,
                                                             ProgressHandler progressHandler, Diagnostics diagnostics);
    /// The caller is done with the transfer's result: its completion and finished file go and
    /// its claim is released. A partial file and its record stay for a later attempt.
    void acknowledgeCompletion(const std::string& transferIdentifier, const std::string& cancellationIdentifier);
    /// Abandons every transfer of the download: cancels the running ones, removes their files
    /// and completions, releases their claims.
    Architecture::Task<void> discardTransfer(std::string cancellationIdentifier);

    /// The descriptions of the running transfers, in the order they were made.
    std::vector<std::string> runningTaskDescriptions() const;

    /// SHA-256 of the text as 64 lower-case hexadecimal digits.
    static std::string taskDescription(std::string_view text);
    static std::string cancellationTaskDescriptionPrefix(std::string_view cancellationIdentifier);
    static std::string transferTaskDescriptionPrefix(std::string_view transferIdentifier,
                                                     std::string_view cancellationIdentifier);
    /// The transfer prefix + the fingerprint, or "none" without one.
    static std::string backgroundTaskDescription(std::string_view transferIdentifier, std::string_view cancellationIdentifier,
                                                 const std::optional<std::string>& authorizationFingerprint);
    /// The last "."-separated part of a description; none for "none" or an empty text.
    static std::optional<std::string> authorizationFingerprint(std::string_view taskDescription);
    /// `$XDG_DATA_HOME/Vantrel/BackgroundDownloadStaging` (the temporary folder's "Vantrel"
    /// when there is no data folder).
    static std::filesystem::path defaultStagingDirectory();

    struct Engine;

private:
    /// Takes its arguments by value: the task runs when awaited, after the caller's temporaries.
    Architecture::Task<OfflineDownloadFile> download(VantrelNetwork::URLRequest request, std::optional<std::string> resumeData,
                                                     std::string transferIdentifier, std::string cancellationIdentifier,
                                                     std::optional<std::string> authorizationFingerprint,
                                                     ProgressHandler progressHandler, Diagnostics diagnostics);

    URLSessionConfiguration configuration_;
    std::shared_ptr<Engine> engine_;
};

} // namespace Vantrel
