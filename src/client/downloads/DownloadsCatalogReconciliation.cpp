#include "client/downloads/DownloadsCatalogReconciliation.h"

#include "client/downloads/DownloadCoding.h"
#include "client/downloads/DownloadLocalFileLayout.h"

#include <boost/uuid/uuid_io.hpp>

#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <unordered_map>

namespace Vantrel {

namespace fs = std::filesystem;

namespace {

/// The absolute, lexically normal form of a path (a relative one is taken from the working folder).
fs::path standardizedCatalogPath(const fs::path& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    fs::path normal = absolute.lexically_normal();
    if (normal.has_filename() || normal == normal.root_path()) {
        return normal;
    }
    return normal.parent_path();
}

std::optional<fs::path> nonEmptyCatalogPath(const std::optional<std::string>& path)
{
    if (!path || path->empty()) {
        return std::nullopt;
    }
    return standardizedCatalogPath(*path);
}

bool strictlyInsideFolder(const fs::path& path, const fs::path& folder)
{
    const std::string& text = path.native();
    const std::string& prefix = folder.native();
    if (prefix.empty()) {
        return false;
    }
    if (prefix == "/") {
        return text.size() > 1 && text.front() == '/';
    }
    return text.size() > prefix.size() + 1 && text.compare(0, prefix.size(), prefix) == 0 && text[prefix.size()] == '/';
}

bool pathExistsNoFollow(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool isPlainFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

bool isPlainFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

std::optional<std::int64_t> catalogFileSize(const fs::path& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(size);
}

bool canRecoverCompletedLocalFile(MediaDownloadState state) noexcept
{
    switch (state) {
    case MediaDownloadState::queued:
    case MediaDownloadState::preparing:
    case MediaDownloadState::readyToDownload:
    case MediaDownloadState::downloading:
        return true;
    default:
        return false;
    }
}

/// The catalog's own safe form of a server file name, as the files were named before the layout.
std::string catalogSafePathComponent(const std::string& filename)
{
    const auto first = filename.find_first_not_of(" \t\n\r\v\f");
    std::string name = first == std::string::npos
        ? std::string()
        : filename.substr(first, filename.find_last_not_of(" \t\n\r\v\f") - first + 1);
    if (name.empty()) {
        return "download";
    }
    for (char& c : name) {
        if (c == '/' || c == ':') {
            c = '-';
        }
    }
    return name == "." || name == ".." ? "download" : name;
}

/// A row may take a file from the legacy folder while it has no owner, or in the load that
/// claimed it.
bool canRecoverLegacyFile(const MediaDownload& row)
{
    return !row.ownerID || (row.legacyMigrationOwnerID && *row.legacyMigrationOwnerID == *row.ownerID);
}

struct ReconciliationIdentity {
    std::string id;
    std::optional<boost::uuids::uuid> ownerID;
    friend bool operator<(const ReconciliationIdentity& a, const ReconciliationIdentity& b)
    {
        return std::tie(a.id, a.ownerID) < std::tie(b.id, b.ownerID);
    }
};

} // namespace

/// How many rows hold each path as their file or as their place in the layout.
struct DownloadsCatalogReconciliation::References {
    std::unordered_map<std::string, int> counts;

    void add(const std::optional<fs::path>& path, int delta)
    {
        if (path) {
            counts[path->native()] += delta;
        }
    }
    /// Whether a row other than `row` (whose file and place are given) holds the path.
    bool heldByOther(const fs::path& path, const std::optional<fs::path>& rowFile, const fs::path& rowPlace) const
    {
        const auto found = counts.find(path.native());
        int count = found == counts.end() ? 0 : found->second;
        if (rowFile && *rowFile == path) {
            --count;
        }
        if (rowPlace == path) {
            --count;
        }
        return count > 0;
    }
};

/// The files below a folder by name, walked once per folder and load.
class DownloadsCatalogReconciliation::Search {
public:
    const std::vector<fs::path>* files(const fs::path& folder, const std::string& name)
    {
        auto [entry, inserted] = indexes_.try_emplace(folder.native());
        if (inserted) {
            walk(folder, entry->second);
        }
        const auto found = entry->second.find(name);
        return found == entry->second.end() ? nullptr : &found->second;
    }

private:
    using Index = std::unordered_map<std::string, std::vector<fs::path>>;

    static void walk(const fs::path& folder, Index& index)
    {
        std::error_code error;
        fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
        if (error) {
            return;
        }
        for (; entries != fs::recursive_directory_iterator(); entries.increment(error)) {
            if (error) {
                return;
            }
            const fs::path& path = entries->path();
            std::string name = path.filename().string();
            if (name.starts_with('.')) {
                entries.disable_recursion_pending();
                continue;
            }
            std::error_code statusError;
            if (fs::is_regular_file(entries->symlink_status(statusError)) && !statusError) {
                index[std::move(name)].push_back(path);
            }
        }
    }

    std::unordered_map<std::string, Index> indexes_;
};

DownloadsCatalogReconciliation::DownloadsCatalogReconciliation(fs::path downloadsDirectory, fs::path legacyDirectory,
                                                               std::function<Date()> now)
    : downloadsDirectory_(standardizedCatalogPath(downloadsDirectory)),
      legacyDirectory_(standardizedCatalogPath(legacyDirectory)),
      now_(std::move(now))
{
}

bool DownloadsCatalogReconciliation::hasLegacyFolder() const { return legacyDirectory_ != downloadsDirectory_; }

bool DownloadsCatalogReconciliation::isManaged(const fs::path& path) const
{
    const fs::path normal = standardizedCatalogPath(path);
    const bool lexicallyInside = strictlyInsideFolder(normal, downloadsDirectory_) ||
        (hasLegacyFolder() && strictlyInsideFolder(normal, legacyDirectory_));
    if (!lexicallyInside) {
        return false;
    }
    // Resolve the folders above the item itself: the item may be a symbolic link (deleting or
    // moving one leaves its target alone), but no folder on the way may lead elsewhere.
    const fs::path resolved = resolvedFolder(normal.parent_path()) / normal.filename();
    return strictlyInsideFolder(resolved, resolvedFolder(downloadsDirectory_)) ||
        (hasLegacyFolder() && strictlyInsideFolder(resolved, resolvedFolder(legacyDirectory_)));
}

const fs::path& DownloadsCatalogReconciliation::resolvedFolder(const fs::path& folder) const
{
    auto [entry, inserted] = resolvedFolders_.try_emplace(folder.native());
    if (inserted) {
        std::error_code error;
        fs::path canonical = fs::weakly_canonical(folder, error);
        // A folder that cannot be resolved resolves nowhere inside.
        entry->second = error ? fs::path() : std::move(canonical);
    }
    return entry->second;
}

void DownloadsCatalogReconciliation::removeEmptyDirectories(const fs::path& start)
{
    fs::path folder = standardizedCatalogPath(start);
    while (strictlyInsideFolder(folder, downloadsDirectory_) && isManaged(folder)) {
        if (::rmdir(folder.c_str()) != 0) {
            return;
        }
        folder = folder.parent_path();
    }
}

std::optional<fs::path> DownloadsCatalogReconciliation::migrateLocalFileIfNeeded(const MediaDownload& row,
                                                                                 const fs::path& file,
                                                                                 const References& references)
{
    const fs::path destination = DownloadLocalFileLayout::destinationURL(row, downloadsDirectory_).lexically_normal();
    if (standardizedCatalogPath(file) == destination || !isManaged(destination)) {
        return std::nullopt;
    }
    std::error_code error;
    fs::create_directories(destination.parent_path(), error);
    if (error) {
        return std::nullopt;
    }
    if (pathExistsNoFollow(destination)) {
        // Another row's file stays its own.
        if (references.heldByOther(destination, nonEmptyCatalogPath(row.localFilePath), destination)) {
            return std::nullopt;
        }
        return destination;
    }
    fs::rename(file, destination, error);
    if (error) {
        return std::nullopt;
    }
    removeEmptyDirectories(file.parent_path());
    return destination;
}

std::optional<fs::path> DownloadsCatalogReconciliation::takeFile(const MediaDownload& row, const fs::path& file,
                                                                 const References& references)
{
    const std::optional<fs::path> moved = migrateLocalFileIfNeeded(row, file, references);
    return moved ? moved : std::optional<fs::path>(file);
}

namespace {

/// Whether a file of `size` may be the row's: its size must equal the length the row knows.
/// A row that is not finished knows only the server's exact length; a finished one also its
/// recorded size and, when it knows none, accepts a file in one of its own places.
bool catalogFileFits(const MediaDownload& row, std::optional<std::int64_t> size, bool foundByName)
{
    std::optional<std::int64_t> known = row.expectedContentLength;
    const bool finished = row.state == MediaDownloadState::downloaded;
    if (!known && finished) {
        known = row.fileSize;
    }
    if (known) {
        return size && *size == *known;
    }
    return finished && !foundByName;
}

} // namespace

std::optional<fs::path> DownloadsCatalogReconciliation::searchOwnPlaces(const MediaDownload& row,
                                                                        const References& references)
{
    const std::optional<fs::path> rowFile = nonEmptyCatalogPath(row.localFilePath);
    const fs::path destination = DownloadLocalFileLayout::destinationURL(row, downloadsDirectory_).lexically_normal();
    const auto usable = [&](const fs::path& candidate) {
        return isPlainFile(candidate) && isManaged(candidate) && !references.heldByOther(candidate, rowFile, destination) &&
            catalogFileFits(row, catalogFileSize(candidate), false);
    };
    if (usable(destination)) {
        return destination;
    }
    for (const fs::path& legacy : DownloadLocalFileLayout::legacyDestinationURLs(row, downloadsDirectory_)) {
        const fs::path candidate = legacy.lexically_normal();
        if (pathExistsNoFollow(candidate)) {
            if (!usable(candidate)) {
                continue;
            }
            return takeFile(row, candidate, references);
        }
    }
    return std::nullopt;
}

std::optional<fs::path> DownloadsCatalogReconciliation::repairedLocalFilePath(const MediaDownload& row,
                                                                              const References& references,
                                                                              Search& search)
{
    if (std::optional<fs::path> own = searchOwnPlaces(row, references)) {
        return own;
    }
    if (!canRecoverLegacyFile(row) || !hasLegacyFolder() || !pathExistsNoFollow(legacyDirectory_) || !row.filename) {
        return std::nullopt;
    }
    const std::optional<fs::path> rowFile = nonEmptyCatalogPath(row.localFilePath);
    const fs::path destination = DownloadLocalFileLayout::destinationURL(row, downloadsDirectory_).lexically_normal();
    if (const std::vector<fs::path>* files = search.files(legacyDirectory_, catalogSafePathComponent(*row.filename))) {
        for (const fs::path& candidate : *files) {
            if (isPlainFile(candidate) && isManaged(candidate) &&
                !references.heldByOther(candidate, rowFile, destination) &&
                catalogFileFits(row, catalogFileSize(candidate), true)) {
                return takeFile(row, candidate, references);
            }
        }
    }
    return std::nullopt;
}

std::optional<fs::path> DownloadsCatalogReconciliation::recoveredCompletedLocalFilePath(const MediaDownload& row,
                                                                                        const References& references,
                                                                                        Search& search)
{
    const std::optional<fs::path> rowFile = nonEmptyCatalogPath(row.localFilePath);
    const fs::path destination = DownloadLocalFileLayout::destinationURL(row, downloadsDirectory_).lexically_normal();
    if (rowFile && isPlainFile(*rowFile) && isManaged(*rowFile) &&
        catalogFileFits(row, catalogFileSize(*rowFile), false) &&
        !references.heldByOther(*rowFile, rowFile, destination)) {
        return takeFile(row, *rowFile, references);
    }
    if (!row.filename) {
        return std::nullopt;
    }
    if (std::optional<fs::path> repaired = repairedLocalFilePath(row, references, search)) {
        return repaired;
    }
    fs::path folder = downloadsDirectory_;
    if (row.ownerID) {
        folder = folder / "Accounts" / boost::uuids::to_string(*row.ownerID);
    }
    if (folder != downloadsDirectory_ && !isManaged(folder)) {
        return std::nullopt;
    }
    if (const std::vector<fs::path>* files = search.files(folder, catalogSafePathComponent(*row.filename))) {
        for (const fs::path& candidate : *files) {
            if (isPlainFile(candidate) && !references.heldByOther(candidate, rowFile, destination) &&
                catalogFileFits(row, catalogFileSize(candidate), true)) {
                return takeFile(row, candidate, references);
            }
        }
    }
    return std::nullopt;
}

bool DownloadsCatalogReconciliation::normalizeLocalFilePaths(std::vector<MediaDownload>& rows,
                                                             const std::optional<boost::uuids::uuid>& activeOwnerID)
{
    resolvedFolders_.clear();
    References references;
    for (const MediaDownload& row : rows) {
        references.add(nonEmptyCatalogPath(row.localFilePath), 1);
        references.add(DownloadLocalFileLayout::destinationURL(row, downloadsDirectory_).lexically_normal(), 1);
    }
    Search search;
    bool changed = false;
    std::set<ReconciliationIdentity> lost;
    const auto setFile = [&](MediaDownload& row, const fs::path& file) {
        references.add(nonEmptyCatalogPath(row.localFilePath), -1);
        row.localFilePath = file.string();
        row.fileSize = catalogFileSize(file);
        references.add(nonEmptyCatalogPath(row.localFilePath), 1);
    };
    for (MediaDownload& row : rows) {
        if (activeOwnerID && row.ownerID != activeOwnerID) {
            continue;
        }
        if (row.state == MediaDownloadState::downloaded) {
            const std::optional<fs::path> file = nonEmptyCatalogPath(row.localFilePath);
            if (file && !isManaged(*file)) {
                // A file this catalog does not manage stays where the row says.
            } else if (file && pathExistsNoFollow(*file)) {
                if (const std::optional<fs::path> moved = migrateLocalFileIfNeeded(row, *file, references)) {
                    setFile(row, *moved);
                    changed = true;
                }
            } else {
                const std::optional<fs::path> found = file ? repairedLocalFilePath(row, references, search)
                                                           : recoveredCompletedLocalFilePath(row, references, search);
                if (found) {
                    setFile(row, *found);
                } else {
                    lost.insert({row.id, row.ownerID});
                }
                changed = true;
            }
        } else if (canRecoverCompletedLocalFile(row.state)) {
            if (const std::optional<fs::path> found = recoveredCompletedLocalFilePath(row, references, search)) {
                setFile(row, *found);
                row.state = MediaDownloadState::downloaded;
                row.stage = DownloadJobStage::ready;
                row.progress = 1.0;
                row.lastErrorMessage.reset();
                row.updatedAt = DownloadCoding::heldDate(now_());
                changed = true;
            }
        }
        if (row.legacyMigrationOwnerID && activeOwnerID && *row.legacyMigrationOwnerID == *activeOwnerID) {
            row.legacyMigrationOwnerID.reset();
            changed = true;
        }
    }
    if (!lost.empty()) {
        std::erase_if(rows, [&lost](const MediaDownload& row) { return lost.contains({row.id, row.ownerID}); });
    }
    return changed;
}

void DownloadsCatalogReconciliation::cleanupOrphanedLegacyDownloads(const std::vector<MediaDownload>& rows)
{
    resolvedFolders_.clear();
    if (!hasLegacyFolder() || !isPlainFolder(legacyDirectory_)) {
        return;
    }
    std::vector<fs::path> referenced;
    for (const MediaDownload& row : rows) {
        for (const std::optional<std::string>* path :
             {&row.localFilePath, row.metadata ? &row.metadata->localPosterPath : nullptr,
              row.metadata ? &row.metadata->localBackdropPath : nullptr}) {
            if (path) {
                if (std::optional<fs::path> normal = nonEmptyCatalogPath(*path)) {
                    referenced.push_back(std::move(*normal));
                }
            }
        }
    }
    std::error_code error;
    fs::directory_iterator entries(legacyDirectory_, error);
    if (error) {
        return;
    }
    std::vector<fs::path> orphans;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error) {
            return;
        }
        const fs::path entry = entries->path().lexically_normal();
        const bool kept = std::ranges::any_of(referenced, [&entry](const fs::path& path) {
            return path == entry || strictlyInsideFolder(path, entry);
        });
        // Never the downloads folder, should it lie in the legacy one.
        if (!kept && downloadsDirectory_ != entry && !strictlyInsideFolder(downloadsDirectory_, entry)) {
            orphans.push_back(entry);
        }
    }
    for (const fs::path& orphan : orphans) {
        std::error_code ignored;
        fs::remove_all(orphan, ignored);
    }
    ::rmdir(legacyDirectory_.c_str());
}

void DownloadsCatalogReconciliation::removeLocalFiles(const MediaDownload& row, const std::vector<MediaDownload>& remaining)
{
    resolvedFolders_.clear();
    std::set<fs::path> heldFiles;
    std::vector<fs::path> heldTrees;
    for (const MediaDownload& other : remaining) {
        if (std::optional<fs::path> file = nonEmptyCatalogPath(other.localFilePath)) {
            heldFiles.insert(*file);
            heldTrees.push_back(std::move(*file));
        }
        heldFiles.insert(DownloadLocalFileLayout::destinationURL(other, downloadsDirectory_).lexically_normal());
        const fs::path artwork = DownloadLocalFileLayout::artworkDirectoryURL(other, downloadsDirectory_).lexically_normal();
        heldFiles.insert(artwork);
        heldTrees.push_back(artwork);
        if (other.metadata) {
            for (const std::optional<std::string>* path : {&other.metadata->localPosterPath, &other.metadata->localBackdropPath}) {
                if (std::optional<fs::path> normal = nonEmptyCatalogPath(*path)) {
                    heldFiles.insert(*normal);
                    heldTrees.push_back(std::move(*normal));
                }
            }
        }
    }
    const auto removeFile = [&](const fs::path& path) {
        if (heldFiles.contains(path) || !isManaged(path) || isPlainFolder(path)) {
            return false;
        }
        std::error_code ignored;
        fs::remove(path, ignored);
        return true;
    };
    std::vector<fs::path> media;
    if (std::optional<fs::path> file = nonEmptyCatalogPath(row.localFilePath)) {
        media.push_back(*file);
    }
    media.push_back(DownloadLocalFileLayout::destinationURL(row, downloadsDirectory_).lexically_normal());
    for (const fs::path& path : media) {
        if (removeFile(path)) {
            removeEmptyDirectories(path.parent_path());
        }
    }
    if (row.metadata) {
        for (const std::optional<std::string>* path : {&row.metadata->localPosterPath, &row.metadata->localBackdropPath}) {
            if (std::optional<fs::path> normal = nonEmptyCatalogPath(*path)) {
                removeFile(*normal);
            }
        }
    }
    const fs::path artwork = DownloadLocalFileLayout::artworkDirectoryURL(row, downloadsDirectory_).lexically_normal();
    const bool artworkHeld = heldFiles.contains(artwork) ||
        std::ranges::any_of(heldTrees, [&artwork](const fs::path& path) {
            return path == artwork || strictlyInsideFolder(path, artwork) || strictlyInsideFolder(artwork, path);
        });
    if (!artworkHeld && isPlainFolder(artwork) && isManaged(artwork)) {
        std::error_code ignored;
        fs::remove_all(artwork, ignored);
    }
}

} // namespace Vantrel
