#pragma once

// Keeps the catalog's rows in step with the downloaded files on disk: moves files into their
// place in the layout, finds moved and finished files, drops finished rows whose file is gone,
// cleans the folder older versions used and removes a deleted row's files.
//
// Only paths that resolve, through symbolic links, inside the downloads folder or the legacy
// folder are ever moved, walked or deleted; any other path stays in its row untouched. A file
// or folder another row refers to (its file, its place in the layout or its artwork folder) is
// never taken or deleted for a row. No file operation here fails: a failed move, listing or
// deletion only gives no result.

#include "client/downloads/MediaDownload.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel {

class DownloadsCatalogReconciliation {
public:
    using Date = VantrelNetwork::Date;

    /// The legacy folder equal to the downloads folder (production) turns every legacy step off.
    DownloadsCatalogReconciliation(std::filesystem::path downloadsDirectory, std::filesystem::path legacyDirectory,
                                   std::function<Date()> now);

    /// Visits the rows of `activeOwnerID` (every row without one): files into place, moved and
    /// finished files found, claim markers of the owner cleared, lost rows dropped. True when
    /// anything changed. Rows not visited only protect their files.
    bool normalizeLocalFilePaths(std::vector<MediaDownload>& rows, const std::optional<boost::uuids::uuid>& activeOwnerID);
    /// Deletes the legacy folder's entries that no row's file or artwork path lies in, and the
    /// folder itself once empty.
    void cleanupOrphanedLegacyDownloads(const std::vector<MediaDownload>& rows);
    /// Deletes the row's file, its place in the layout, its artwork files and folder, except
    /// what a row of `remaining` refers to, and the folders that leaves empty.
    void removeLocalFiles(const MediaDownload& row, const std::vector<MediaDownload>& remaining);

    /// Deletes the folder and its empty parents, up to but never including the downloads folder.
    void removeEmptyDirectories(const std::filesystem::path& start);

    const std::filesystem::path& downloadsDirectory() const noexcept { return downloadsDirectory_; }
    const std::filesystem::path& legacyDirectory() const noexcept { return legacyDirectory_; }

private:
    struct References;
    class Search;

    bool hasLegacyFolder() const;
    /// Whether the path resolves inside the downloads or the legacy folder (never one of them).
    bool isManaged(const std::filesystem::path& path) const;
    std::optional<std::filesystem::path> migrateLocalFileIfNeeded(const MediaDownload& row,
                                                                  const std::filesystem::path& file,
                                                                  const References& references);
    std::optional<std::filesystem::path> takeFile(const MediaDownload& row, const std::filesystem::path& file,
                                                  const References& references);
    std::optional<std::filesystem::path> searchOwnPlaces(const MediaDownload& row, const References& references);
    std::optional<std::filesystem::path> repairedLocalFilePath(const MediaDownload& row, const References& references,
                                                               Search& search);
    std::optional<std::filesystem::path> recoveredCompletedLocalFilePath(const MediaDownload& row,
                                                                         const References& references, Search& search);

    /// A folder with symbolic links resolved, remembered for the rest of one public operation.
    const std::filesystem::path& resolvedFolder(const std::filesystem::path& folder) const;

    std::filesystem::path downloadsDirectory_;
    std::filesystem::path legacyDirectory_;
    std::function<Date()> now_;
    mutable std::unordered_map<std::string, std::filesystem::path> resolvedFolders_;
};

} // namespace Vantrel
