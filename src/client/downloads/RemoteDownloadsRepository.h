#pragma once

#include "client/domain/repositories/DownloadsRepository.h"
#include "client/downloads/DownloadFileHandOff.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Vantrel {

/// The server side of downloads over the download API. Every operation runs on the main
/// executor. Ready files go to the file downloader; only a file on the API's own origin, of a
/// record with an owner, carries that owner's authorization. A download URL relative to the
/// server, or under "/api/downloads/jobs/" on any host, is fetched from the API base in use; a
/// URL that does not end up http or https fails with `NetworkError::invalidURL()` and is never
/// handed on. Each hand-off writes its diagnostic lines with control characters escaped and no
/// URL query, fragment or user part.
class RemoteDownloadsRepository final : public DownloadsRepository {
public:
    using URL = VantrelNetwork::URL;
    /// The API base URL in use; awaited on the main executor.
    using BaseURLProvider = std::function<Architecture::Task<URL>()>;
    using Diagnostics = std::function<void(const std::string&)>;

    struct Configuration {
        std::shared_ptr<VantrelNetwork::NetworkClient> client;
        std::shared_ptr<DownloadFileDownloading> fileDownloader;
        VantrelNetwork::JSONDecoder decoder;
        /// Empty: download URLs are used as stored and no transfer is authorized.
        BaseURLProvider downloadBaseURLProvider;
        Diagnostics diagnostics;
        /// "https://<the movie database's image host>": the base of artwork paths in replies.
        std::string imageBase;
    };

    explicit RemoteDownloadsRepository(Configuration configuration);

    using DownloadsRepository::downloadFile;

    Architecture::Task<DownloadOptionSet> fetchOptions(MediaDownloadAsset asset) override;
    Architecture::Task<DownloadPreparationJob> createMovieJob(boost::uuids::uuid movieID,
                                                              DownloadSelection selection) override;
    Architecture::Task<DownloadPreparationJob> createEpisodeJob(boost::uuids::uuid showID, boost::uuids::uuid episodeID,
                                                                DownloadSelection selection) override;
    Architecture::Task<DownloadBatch> createSeasonJobs(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                                       std::vector<SeasonDownloadEpisodeSelection> selections) override;
    Architecture::Task<DownloadPreparationJob> fetchJob(std::string jobID) override;
    Architecture::Task<DownloadBatch> fetchBatch(std::string batchID) override;
    Architecture::Task<MediaDownload> downloadFile(MediaDownload download, ProgressHandler progressHandler) override;
    Architecture::Task<MediaDownload> downloadFile(MediaDownload download, ProgressHandler progressHandler,
                                                   std::vector<std::string> heldFiles) override;
    Architecture::Task<void> cancelJob(std::string jobID) override;
    Architecture::Task<void> removeTransferData(MediaDownload download) override;

    /// The batch when its jobs all carry episode identity; jobs that all lack it take the
    /// requested episodes by position. A count mismatch or a mix fails as corrupted data.
    static DownloadBatch reconciledSeasonBatch(DownloadBatch batch, const boost::uuids::uuid& showID,
                                               const std::vector<SeasonDownloadEpisodeSelection>& selections);
    /// Both http or https, same scheme and host (case aside) and the same port, 80 and 443 by
    /// default.
    static bool hasSameOrigin(const URL& a, const URL& b);
    /// "<scheme>://<host>[:<port>]<path>", "-" for a missing scheme or host; never the query,
    /// fragment, user or password.
    static std::string sanitizedURLDescription(const URL& url);
    /// The one-line summary of a record in the diagnostic lines.
    static std::string downloadDiagnosticSummary(const MediaDownload& download);
    /// The one-line summary of a server job in the diagnostic lines: status, stage, progress,
    /// whether it has a URL, the quoted file name and the content length, "-" for what is missing.
    static std::string downloadJobDiagnosticSummary(const DownloadPreparationJob& job);
    /// A text for a diagnostic line: control characters, quotes and backslashes escaped.
    static std::string diagnosticText(std::string_view text);
    /// A number for a diagnostic line: the shortest decimal that reads back the same ("0.25", "1.0").
    static std::string diagnosticNumber(double value);

private:
    /// The URL to fetch and the API base it was resolved against (none without a provider).
    Architecture::Task<std::pair<URL, std::optional<URL>>> resolvedDownloadTarget(URL url) const;
    void diagnose(const std::string& line) const;

    Configuration configuration_;
};

/// Stands in for the file downloader until the application has one: every transfer fails with
/// "Downloading files is not available yet." and nothing is fetched.
class UnavailableDownloadFileDownloader final : public DownloadFileDownloading {
public:
    using DownloadFileDownloading::downloadFile;
    Architecture::Task<DownloadedDownloadFile> downloadFile(URL url, std::string filename, std::string subdirectory,
                                                            ProgressHandler progressHandler) override;
};

} // namespace Vantrel
