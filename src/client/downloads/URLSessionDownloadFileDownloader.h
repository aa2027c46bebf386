#pragma once

#include "client/downloads/DownloadFileHandOff.h"
#include "client/downloads/DownloadTransport.h"
#include "network/client/URLSession.h"
#include "network/core/URLRequest.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Vantrel {

/// The file downloader: fetches a ready file into the offline folder with the application's
/// headers and, for a file on the API's origin, the owner's credential; goes on from resume
/// records; refreshes the credential once after a 401 and replays; checks the file off the main
/// executor; moves it into place durably. Keeps no state between calls.
class URLSessionDownloadFileDownloader final : public DownloadFileDownloading {
public:
    using DownloadFileDownloading::downloadFile;
    using URL = VantrelNetwork::URL;
    using HeaderProvider = std::function<Architecture::Task<std::optional<std::string>>()>;
    using HeaderRefreshProvider =
        std::function<Architecture::Task<std::optional<std::string>>(std::optional<std::string> rejected, URL requestURL)>;
    using ContextHeaderProvider =
        std::function<Architecture::Task<std::optional<std::string>>(DownloadFileAuthorizationContext context)>;
    using ContextHeaderRefreshProvider = std::function<Architecture::Task<std::optional<std::string>>(
        std::optional<std::string> rejected, DownloadFileAuthorizationContext context)>;
    using TextProvider = std::function<std::optional<std::string>()>;
    /// The root folder of the offline files; may throw.
    using RootProvider = std::function<std::filesystem::path()>;
    using Diagnostics = std::function<void(const std::string&)>;
    /// Writes bytes durably to a file (0600); a seam for tests.
    using FileWriter = std::function<std::error_code(const std::filesystem::path&, std::string_view)>;

    /// What every initializer takes besides the transport and the credential providers. An
    /// absent version gives the application's version text, an absent platform "macos".
    struct Environment {
        TextProvider appVersionProvider;
        TextProvider platformProvider;
        RootProvider destinationRootProvider;
        Diagnostics diagnostics;
        FileWriter resumeDataWriter;
    };

    /// The authorization of one download.
    struct AuthorizationScope {
        enum class Kind { trusted, none, legacy };
        Kind kind = Kind::none;
        std::optional<DownloadFileAuthorizationContext> context;
    };

    /// 1. Over a plain session (`backgroundIdentifier`: its configuration's, when it has one);
    /// the contextual providers call the legacy ones.
    static std::shared_ptr<URLSessionDownloadFileDownloader>
    overSession(std::shared_ptr<VantrelNetwork::URLSession> session, std::optional<std::string> backgroundIdentifier,
                HeaderProvider authorizationHeaderProvider, HeaderRefreshProvider authorizationHeaderRefreshProvider,
                Environment environment);
    /// 2. Over a plain session with contextual providers; the legacy ones give nothing.
    static std::shared_ptr<URLSessionDownloadFileDownloader>
    overSessionForContext(std::shared_ptr<VantrelNetwork::URLSession> session, std::optional<std::string> backgroundIdentifier,
                          ContextHeaderProvider authorizationHeaderProviderForContext,
                          ContextHeaderRefreshProvider authorizationHeaderRefreshProviderForContext, Environment environment);
    /// 3. Over the offline download session with contextual providers.
    static std::shared_ptr<URLSessionDownloadFileDownloader>
    overOfflineSession(std::shared_ptr<OfflineDownloadSession> offlineDownloadSession,
                       ContextHeaderProvider authorizationHeaderProviderForContext,
                       ContextHeaderRefreshProvider authorizationHeaderRefreshProviderForContext, Environment environment);

    Architecture::Task<DownloadedDownloadFile> downloadFile(URL url, std::string filename, std::string subdirectory,
                                                            ProgressHandler progressHandler) override;
    Architecture::Task<DownloadedDownloadFile> downloadFile(URL url, std::string filename, std::string subdirectory,
                                                            std::string resumeIdentifier,
                                                            ProgressHandler progressHandler) override;
    Architecture::Task<DownloadedDownloadFile> downloadFile(URL url, std::string filename, std::string subdirectory,
                                                            std::string resumeIdentifier,
                                                            std::optional<DownloadFileAuthorizationContext> authorizationContext,
                                                            DownloadFileValidation validation,
                                                            ProgressHandler progressHandler) override;
    Architecture::Task<DownloadedDownloadFile> downloadFile(URL url, std::string filename, std::string subdirectory,
                                                            std::string resumeIdentifier, DownloadFileValidation validation,
                                                            ProgressHandler progressHandler) override;
    Architecture::Task<void> removeResumeData(std::string resumeIdentifier, std::string subdirectory) override;

    // --- the pure rules (static, any thread) ---
    /// Trimmed; "download.mp4" for blank, "." and ".."; "/", ":" and control characters become "-".
    static std::string safeFilename(std::string_view filename);
    static std::filesystem::path destinationDirectory(const std::filesystem::path& root, std::string_view safeSubdirectoryPath);
    /// ".download-" + the safe component of the identifier + ".resumeData" in the folder.
    static std::filesystem::path resumeDataURL(const std::filesystem::path& destinationDirectory,
                                               std::string_view resumeIdentifier);
    static std::optional<std::string> authorizationFingerprint(const AuthorizationScope& scope,
                                                               const VantrelNetwork::URLRequest& request);
    /// A cancellation at most five levels deep in the chain of wrapped errors.
    static bool representsCancellation(const std::exception_ptr& error, int depth = 0);
    /// "domain=<d> code=<c> description=\"<text>\"".
    static std::string errorDescription(const std::exception_ptr& error);
    static bool shouldRetainResumeData(const std::exception_ptr& error);
    static bool shouldRetainResumeData(int statusCode);
    static bool discardsResumeData(int statusCode);
    /// The resume record itself is refused: drop it and start from byte 0.
    static bool canRestartAfterResumeDataFailure(const std::exception_ptr& error);

    /// The blob of a resume-data file whose fingerprint matches; a file that does not read, is
    /// empty or foreign is removed.
    static std::optional<std::string> loadResumeData(const std::filesystem::path& file,
                                                     const std::optional<std::string>& authorizationFingerprint);
    /// Checks a finished file on the global pool while the caller's executor stays free; a
    /// cancellation of the caller stops the check between two 1 MiB blocks.
    static Architecture::Task<void> validateOffCallerExecutor(std::filesystem::path file, DownloadFileValidation validation,
                                                              std::optional<std::string> knownSHA256 = std::nullopt);

    /// The replacement "Authorization" value after a 401: the contextual refresh provider for a
    /// trusted scope, the legacy one for a legacy scope with a request URL, none otherwise.
    Architecture::Task<std::optional<std::string>> refreshedAuthorizationHeader(AuthorizationScope scope,
                                                                               std::optional<URL> requestURL,
                                                                               std::optional<std::string> failed) const;
    struct Parts;

private:
    explicit URLSessionDownloadFileDownloader(std::shared_ptr<const Parts> parts) : parts_(std::move(parts)) {}

    Architecture::Task<DownloadedDownloadFile> download(URL url, std::string filename, std::string subdirectory,
                                                        std::string resumeIdentifier, AuthorizationScope scope,
                                                        DownloadFileValidation validation, ProgressHandler progressHandler);

    std::shared_ptr<const Parts> parts_;
};

} // namespace Vantrel
