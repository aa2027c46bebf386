#pragma once

#include "client/networking/OfflineDownloadSession.h"
#include "network/client/URLSession.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// Runs the file downloader's transfers: on the offline download session, or on a plain URL
/// session, where the bytes go to "VantrelDownload-<UUID>.tmp" in the temporary folder and the
/// resume bytes name that file (a name honoured only inside the temporary folder). Copies share
/// the session.
class DownloadTransport {
public:
    using ProgressHandler = OfflineDownloadSession::ProgressHandler;
    using Diagnostics = OfflineDownloadSession::Diagnostics;

    /// A plain session; `backgroundIdentifier` is its configuration's identifier, when it has one
    /// (a background session this transport does not manage: no progress is reported).
    DownloadTransport(std::shared_ptr<VantrelNetwork::URLSession> session, std::optional<std::string> backgroundIdentifier,
                      Diagnostics diagnostics);
    DownloadTransport(std::shared_ptr<OfflineDownloadSession> offlineDownloadSession, Diagnostics diagnostics);

    /// The file and answer of the request; identities and fingerprint matter only to the
    /// offline session. Fails with `NetworkError::unknown` without any session.
    Architecture::Task<OfflineDownloadFile> download(VantrelNetwork::URLRequest request, std::string transferIdentifier,
                                                     std::string cancellationIdentifier,
                                                     std::optional<std::string> authorizationFingerprint,
                                                     ProgressHandler progressHandler) const;
    /// The same, going on from resume bytes a failure carried.
    Architecture::Task<OfflineDownloadFile> downloadResuming(std::string resumeData, VantrelNetwork::URLRequest request,
                                                             std::string transferIdentifier, std::string cancellationIdentifier,
                                                             std::optional<std::string> authorizationFingerprint,
                                                             ProgressHandler progressHandler) const;
    void acknowledgeCompletion(const std::string& transferIdentifier, const std::string& cancellationIdentifier) const;
    Architecture::Task<void> discardTransfer(std::string cancellationIdentifier) const;

    /// The plain path's folder of partial and finished files.
    static std::filesystem::path temporaryDirectory();

private:
    Architecture::Task<OfflineDownloadFile> downloadWithRetainedProgressDelegate(VantrelNetwork::URLRequest request,
                                                                                 std::optional<std::string> resumeData,
                                                                                 ProgressHandler progressHandler) const;

    std::shared_ptr<VantrelNetwork::URLSession> session_;
    std::optional<std::string> backgroundIdentifier_;
    std::shared_ptr<OfflineDownloadSession> offlineDownloadSession_;
    Diagnostics diagnostics_;
};

} // namespace Vantrel
