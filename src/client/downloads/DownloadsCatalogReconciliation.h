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

#include "client/domain/entities/downloads/MediaDownload.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vantrel {

class DownloadsCatalogReconciliation {
public:
    using Date = VantrelNetwork::Date;

    /// The legacy folder equal to the downloads folder (production) turns every legacy step off.
    DownloadsCatalogReconciliation(std::filesystem::path downloadsDirectory, std::filesystem::path legacyDirectory,
                                   std::function<Date()> now);
    ~DownloadsCatalogReconciliation();
    DownloadsCatalogReconciliation(const DownloadsCatalogReconciliation&) = delete;
    DownloadsCatalogReconciliation& operator=(const DownloadsCatalogReconciliation&) = delete;

    /// Visits the rows of `activeOwnerID` (every row without one), or only those of them at the
    /// positions `only` gives (ascending): files into place, moved and finished files found,
    /// claim markers of the owner cleared, lost rows dropped. True when anything changed. Rows
    /// not visited only protect their files. Visited by position, an unfinished row looks for
    /// its whole file in its own places only (no walk by name).
    bool normalizeLocalFilePaths(std::vector<MediaDownload>& rows, const std::optional<boost::uuids::uuid>& activeOwnerID,
                                 const std::vector<std::size_t>* only = nullptr);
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
    class FolderListings;
    class Search;

    /// Forgets what one public operation remembered of the tree.
    void beginOperation();

    bool hasLegacyFolder() const;
    /// Whether the path resolves inside the downloads or the legacy folder (never one of them).
    bool isManaged(std::string_view path) const;
    /// The row's place in the layout, lexically normal.
    std::string destinationOf(const MediaDownload& row) const;
    std::optional<std::string> migrateLocalFileIfNeeded(const MediaDownload& row, const std::string& file,
                                                        const std::string& destination, const References& references);
    std::optional<std::string> takeFile(const MediaDownload& row, const std::string& file, const References& references);
    std::optional<std::string> searchOwnPlaces(const MediaDownload& row, const References& references);
    std::optional<std::string> repairedLocalFilePath(const MediaDownload& row, const References& references,
                                                     Search& search);
    /// `byName`: also the files of the row's name found by walking the folders.
    std::optional<std::string> recoveredCompletedLocalFilePath(const MediaDownload& row, const References& references,
                                                               Search& search, bool byName = true);

    /// A folder with symbolic links resolved (empty when it cannot be), remembered for the rest
    /// of one public operation.
    const std::string& resolvedFolder(std::string_view folder) const;

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };

    std::filesystem::path downloadsDirectory_;
    std::filesystem::path legacyDirectory_;
    std::function<Date()> now_;
    mutable std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> resolvedFolders_;
    std::unique_ptr<FolderListings> listings_;
};

} // namespace Vantrel
