#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/downloads/DownloadOptions.h"
#include "client/domain/entities/downloads/DownloadPreparationJob.h"
#include "client/domain/entities/downloads/MediaDownload.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

/// The server side of downloads: the options offered for an asset, the preparation jobs that
/// turn a selection into a file, their status, the transfer of a ready file to this computer,
/// cancelling a job and discarding what a transfer left behind.
///
/// A class that overrides one `downloadFile` brings the other into scope with
/// `using DownloadsRepository::downloadFile;`.
class DownloadsRepository {
public:
    /// Called with the transfer's progress, 0 to 1; an empty function reports nothing.
    using ProgressHandler = std::function<Architecture::Task<void>(double)>;

    virtual ~DownloadsRepository() = default;

    virtual Architecture::Task<DownloadOptionSet> fetchOptions(MediaDownloadAsset asset) = 0;
    virtual Architecture::Task<DownloadPreparationJob> createMovieJob(boost::uuids::uuid movieID,
                                                                      DownloadSelection selection) = 0;
    virtual Architecture::Task<DownloadPreparationJob> createEpisodeJob(boost::uuids::uuid showID,
                                                                        boost::uuids::uuid episodeID,
                                                                        DownloadSelection selection) = 0;
    /// One job per selected episode of the season, as one batch.
    virtual Architecture::Task<DownloadBatch> createSeasonJobs(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                                               std::vector<SeasonDownloadEpisodeSelection> selections) = 0;
    virtual Architecture::Task<DownloadPreparationJob> fetchJob(std::string jobID) = 0;
    /// Default: fails with `URLError` unsupportedURL, contacting nothing.
    virtual Architecture::Task<DownloadBatch> fetchBatch(std::string batchID);
    /// Transfers the record's ready file here and returns the record as the transfer left it.
    virtual Architecture::Task<MediaDownload> downloadFile(MediaDownload download, ProgressHandler progressHandler) = 0;
    /// The same without a progress function; errors pass through unchanged.
    Architecture::Task<MediaDownload> downloadFile(MediaDownload download);
    /// The same, never placing the file at one of `heldFiles` (the files other records name):
    /// a name they hold gives the file a distinct one. Default: the form above.
    virtual Architecture::Task<MediaDownload> downloadFile(MediaDownload download, ProgressHandler progressHandler,
                                                           std::vector<std::string> heldFiles);
    virtual Architecture::Task<void> cancelJob(std::string jobID) = 0;
    /// Discards what a transfer of the record left behind; never fails. Default: nothing.
    virtual Architecture::Task<void> removeTransferData(MediaDownload download);
};

/// The records of the downloads kept on this computer.
///
/// A class that overrides one `upsert` brings the other into scope with
/// `using DownloadsCatalogRepository::upsert;`.
class DownloadsCatalogRepository {
public:
    virtual ~DownloadsCatalogRepository() = default;

    /// The records the signed-in account sees, newest first.
    virtual Architecture::Task<std::vector<MediaDownload>> downloads() = 0;
    virtual Architecture::Task<std::optional<MediaDownload>> download(std::string id) = 0;
    /// The records of one season batch the signed-in account sees, newest first. Default: those
    /// of `downloads()`.
    virtual Architecture::Task<std::vector<MediaDownload>> batchDownloads(std::string batchID);
    /// Stores the record, replacing the one with its id or adding it.
    virtual Architecture::Task<void> upsert(MediaDownload download) = 0;
    /// Stores `download` only while the stored record with `expected`'s id still equals
    /// `expected`; true when it stored. Default: `download(id:)` then `upsert(_:)`, two calls
    /// another writer may come between; errors of either pass through.
    virtual Architecture::Task<bool> upsert(MediaDownload download, MediaDownload expected);
    /// The compare-and-swap above for each (record, expected) pair in order, in one step where the
    /// catalog can (one read and one write of a file for all); whether each stored. Default: one
    /// `upsert(_:expected:)` after another.
    virtual Architecture::Task<std::vector<bool>> upsertAll(std::vector<std::pair<MediaDownload, MediaDownload>> changes);
    /// Removes the record and its local files ("delete" is a keyword here).
    virtual Architecture::Task<void> deleteDownload(std::string id) = 0;
};

} // namespace Vantrel
