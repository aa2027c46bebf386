#include "client/downloads/DownloadsCatalogReconciliation.h"

#include "client/domain/entities/downloads/DownloadCoding.h"
#include "client/downloads/DownloadLocalFileLayout.h"

#include <boost/uuid/uuid_io.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel {

namespace fs = std::filesystem;

namespace {

/// The absolute, lexically normal form of a path (a relative one is taken from the working folder).
/// A text already in that form is its own standard form, which spares a load building and
/// normalizing a path object for each row's file.
fs::path standardizedCatalogPath(const fs::path& path)
{
    if (DownloadLocalFileLayout::isStandardAbsoluteText(path.native())) {
        return path;
    }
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

/// The same as text.
std::string standardizedCatalogText(std::string_view path)
{
    if (DownloadLocalFileLayout::isStandardAbsoluteText(path)) {
        return std::string(path);
    }
    return standardizedCatalogPath(fs::path(path)).native();
}

std::optional<std::string> nonEmptyCatalogPath(const std::optional<std::string>& path)
{
    if (!path || path->empty()) {
        return std::nullopt;
    }
    return standardizedCatalogText(*path);
}

bool strictlyInsideFolder(std::string_view text, std::string_view prefix) noexcept
{
    if (prefix.empty()) {
        return false;
    }
    if (prefix == "/") {
        return text.size() > 1 && text.front() == '/';
    }
    return text.size() > prefix.size() + 1 && text.starts_with(prefix) && text[prefix.size()] == '/';
}

/// The parent folder of a standard absolute path that is not the root.
std::string_view parentText(std::string_view path) noexcept
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

/// The item's own status; the item may be a symbolic link.
std::optional<mode_t> modeNoFollow(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_mode;
}

bool pathExistsNoFollow(const std::string& path) { return modeNoFollow(path).has_value(); }

bool isPlainFile(const std::string& path)
{
    const std::optional<mode_t> mode = modeNoFollow(path);
    return mode && S_ISREG(*mode);
}

bool isPlainFolder(const std::string& path)
{
    const std::optional<mode_t> mode = modeNoFollow(path);
    return mode && S_ISDIR(*mode);
}

/// The size of the regular file the path leads to.
std::optional<std::int64_t> catalogFileSize(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.st_size);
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

/// How many rows hold each path as their file or as their place in the layout. Counted on the
/// first question, from the rows as they are then: most loads find every file in place and
/// never ask. Until then a change of a row's file needs no count of its own.
struct DownloadsCatalogReconciliation::References {
    References(const std::vector<MediaDownload>& rows, const DownloadsCatalogReconciliation& reconciliation)
        : rows_(rows), reconciliation_(reconciliation)
    {
    }

    void add(const std::optional<std::string>& path, int delta)
    {
        if (counts_ && path) {
            (*counts_)[*path] += delta;
        }
    }
    /// Whether a row other than `row` (whose file and place are given) holds the path.
    bool heldByOther(std::string_view path, const std::optional<std::string>& rowFile, std::string_view rowPlace) const
    {
        if (!counts_) {
            counts_.emplace();
            counts_->reserve(rows_.size() * 2);
            for (std::size_t index = 0; index < rows_.size(); ++index) {
                if (const std::optional<std::string> file = nonEmptyCatalogPath(rows_[index].localFilePath)) {
                    ++(*counts_)[*file];
                }
                ++(*counts_)[reconciliation_.destinationOf(rows_[index])];
            }
        }
        const auto found = counts_->find(path);
        int count = found == counts_->end() ? 0 : found->second;
        if (rowFile && *rowFile == path) {
            --count;
        }
        if (rowPlace == path) {
            --count;
        }
        return count > 0;
    }

private:
    const std::vector<MediaDownload>& rows_;
    const DownloadsCatalogReconciliation& reconciliation_;
    mutable std::optional<std::unordered_map<std::string, int, TextHash, std::equal_to<>>> counts_;
};

/// The entries of folders, each listed once per operation. A listing holds what was in the
/// folder when it was listed: it answers "there" for a name it holds, and each change this
/// reconciliation makes to the tree (a folder made, a file moved away, a folder removed)
/// forgets the listings of the folders it touches and those above them, so the only names it
/// can hold that are gone are those something else removed since (as with a status taken at
/// that moment). A name it does not hold is looked up on disk.
class DownloadsCatalogReconciliation::FolderListings {
public:
    struct Entry {
        std::string name;
        /// `DT_REG`, `DT_DIR` or another kind (links included), from the listing itself or,
        /// where the file system gives none, from the entry's own status.
        unsigned char type;
    };
    struct Listing {
        /// False when the folder could not be listed.
        bool listed = false;
        std::vector<Entry> entries;
        std::unordered_set<std::string_view> names;
    };

    /// The folder's listing, made on the first call (the folder itself is followed if a link).
    const Listing& of(const std::string& folder)
    {
        auto [slot, inserted] = listings_.try_emplace(folder);
        if (inserted) {
            list(folder, slot->second);
        }
        return slot->second;
    }

    /// Whether the item exists (a link counts as itself), for a standard absolute path.
    bool existsNoFollow(const std::string& path)
    {
        const std::string_view parent = parentText(path);
        const Listing& folder = of(std::string(parent));
        if (folder.listed && folder.names.contains(std::string_view(path).substr(path.rfind('/') + 1))) {
            return true;
        }
        return pathExistsNoFollow(path);
    }

    void forget() { listings_.clear(); }
    /// After a change in the folder (a standard absolute path) or to the folder itself.
    void forgetFolderAndAbove(std::string_view folder)
    {
        for (std::string_view at = folder;; at = parentText(at)) {
            listings_.erase(std::string(at));
            if (at.size() <= 1) {
                return;
            }
        }
    }

private:
    static void list(const std::string& folder, Listing& listing)
    {
        DIR* directory = ::opendir(folder.c_str());
        if (!directory) {
            return;
        }
        while (const dirent* entry = ::readdir(directory)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                std::string path = folder;
                if (path.back() != '/') {
                    path += '/';
                }
                path += name;
                const std::optional<mode_t> mode = modeNoFollow(path);
                type = !mode ? DT_UNKNOWN : S_ISDIR(*mode) ? DT_DIR : S_ISREG(*mode) ? DT_REG : DT_LNK;
            }
            listing.entries.push_back({std::string(name), type});
        }
        ::closedir(directory);
        listing.listed = true;
        // Views of the entries' own texts, taken once the entries stay where they are.
        listing.names.reserve(listing.entries.size());
        for (const Entry& entry : listing.entries) {
            listing.names.insert(entry.name);
        }
    }

    std::unordered_map<std::string, Listing> listings_;
};

/// The files below a folder by name, walked once per folder and load. Hidden entries are
/// skipped, symbolic links neither followed nor listed, and a folder that cannot be listed is
/// left out.
class DownloadsCatalogReconciliation::Search {
public:
    explicit Search(FolderListings& listings) : listings_(listings) {}

    const std::vector<std::string>* files(const std::string& folder, const std::string& name)
    {
        auto [entry, inserted] = indexes_.try_emplace(folder);
        if (inserted) {
            walk(folder, entry->second);
        }
        const auto found = entry->second.find(name);
        return found == entry->second.end() ? nullptr : &found->second;
    }

private:
    using Index = std::unordered_map<std::string, std::vector<std::string>>;

    /// Depth first in listing order, each folder's files before its later entries; it goes
    /// down only into entries listed as folders, never through a link.
    void walk(const std::string& folder, Index& index)
    {
        struct Level {
            std::string path;
            std::size_t next;
        };
        std::vector<Level> open{{folder, 0}};
        while (!open.empty()) {
            const FolderListings::Listing& listing = listings_.of(open.back().path);
            if (open.back().next >= listing.entries.size()) {
                open.pop_back();
                continue;
            }
            const FolderListings::Entry& entry = listing.entries[open.back().next++];
            if (entry.name.starts_with('.') || (entry.type != DT_REG && entry.type != DT_DIR)) {
                continue;
            }
            std::string path = open.back().path;
            if (path.back() != '/') {
                path += '/';
            }
            path += entry.name;
            if (entry.type == DT_REG) {
                index[entry.name].push_back(std::move(path));
            } else {
                open.push_back({std::move(path), 0});
            }
        }
    }

    FolderListings& listings_;
    std::unordered_map<std::string, Index> indexes_;
};

DownloadsCatalogReconciliation::DownloadsCatalogReconciliation(fs::path downloadsDirectory, fs::path legacyDirectory,
                                                               std::function<Date()> now)
    : downloadsDirectory_(standardizedCatalogPath(downloadsDirectory)),
      legacyDirectory_(standardizedCatalogPath(legacyDirectory)),
      now_(std::move(now)), listings_(std::make_unique<FolderListings>())
{
}

DownloadsCatalogReconciliation::~DownloadsCatalogReconciliation() = default;

void DownloadsCatalogReconciliation::beginOperation()
{
    resolvedFolders_.clear();
    listings_->forget();
}

bool DownloadsCatalogReconciliation::hasLegacyFolder() const { return legacyDirectory_ != downloadsDirectory_; }

bool DownloadsCatalogReconciliation::isManaged(std::string_view path) const
{
    std::string standardized;
    if (!DownloadLocalFileLayout::isStandardAbsoluteText(path)) {
        standardized = standardizedCatalogText(path);
        path = standardized;
    }
    const bool lexicallyInside = strictlyInsideFolder(path, downloadsDirectory_.native()) ||
        (hasLegacyFolder() && strictlyInsideFolder(path, legacyDirectory_.native()));
    if (!lexicallyInside) {
        return false;
    }
    // Resolve the folders above the item itself: the item may be a symbolic link (deleting or
    // moving one leaves its target alone), but no folder on the way may lead elsewhere. The
    // item (a name, never empty) lies strictly inside a folder exactly when its resolved
    // parent is that folder or lies inside it.
    const std::string& parent = resolvedFolder(parentText(path));
    if (parent.empty()) {
        return false;
    }
    const auto inside = [&parent](const std::string& folder) {
        return !folder.empty() && (parent == folder || strictlyInsideFolder(parent, folder));
    };
    return inside(resolvedFolder(downloadsDirectory_.native())) ||
        (hasLegacyFolder() && inside(resolvedFolder(legacyDirectory_.native())));
}

const std::string& DownloadsCatalogReconciliation::resolvedFolder(std::string_view folder) const
{
    const auto found = resolvedFolders_.find(folder);
    if (found != resolvedFolders_.end()) {
        return found->second;
    }
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::path(folder), error);
    // A folder that cannot be resolved resolves nowhere inside.
    return resolvedFolders_.emplace(std::string(folder), error ? std::string() : std::move(canonical).native())
        .first->second;
}

std::string DownloadsCatalogReconciliation::destinationOf(const MediaDownload& row) const
{
    std::string path = DownloadLocalFileLayout::destinationPath(row, downloadsDirectory_);
    if (DownloadLocalFileLayout::isStandardAbsoluteText(path)) {
        return path;
    }
    return standardizedCatalogText(path);
}

void DownloadsCatalogReconciliation::removeEmptyDirectories(const fs::path& start)
{
    fs::path folder = standardizedCatalogPath(start);
    while (strictlyInsideFolder(folder.native(), downloadsDirectory_.native()) && isManaged(folder.native())) {
        if (::rmdir(folder.c_str()) != 0) {
            return;
        }
        listings_->forgetFolderAndAbove(folder.native());
        folder = folder.parent_path();
    }
}

std::optional<std::string> DownloadsCatalogReconciliation::migrateLocalFileIfNeeded(const MediaDownload& row,
                                                                                    const std::string& file,
                                                                                    const std::string& destination,
                                                                                    const References& references)
{
    if (standardizedCatalogText(file) == destination || !isManaged(destination)) {
        return std::nullopt;
    }
    std::error_code error;
    fs::create_directories(fs::path(parentText(destination)), error);
    listings_->forgetFolderAndAbove(parentText(destination));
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
    if (::rename(file.c_str(), destination.c_str()) != 0) {
        return std::nullopt;
    }
    const std::string source = standardizedCatalogText(file);
    listings_->forgetFolderAndAbove(parentText(source));
    removeEmptyDirectories(fs::path(parentText(source)));
    return destination;
}

std::optional<std::string> DownloadsCatalogReconciliation::takeFile(const MediaDownload& row, const std::string& file,
                                                                    const References& references)
{
    const std::optional<std::string> moved = migrateLocalFileIfNeeded(row, file, destinationOf(row), references);
    return moved ? moved : std::optional<std::string>(file);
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

std::optional<std::string> DownloadsCatalogReconciliation::searchOwnPlaces(const MediaDownload& row,
                                                                           const References& references)
{
    const std::optional<std::string> rowFile = nonEmptyCatalogPath(row.localFilePath);
    const std::string destination = destinationOf(row);
    const auto usable = [&](const std::string& candidate) {
        return isPlainFile(candidate) && isManaged(candidate) && !references.heldByOther(candidate, rowFile, destination) &&
            catalogFileFits(row, catalogFileSize(candidate), false);
    };
    if (usable(destination)) {
        return destination;
    }
    for (const fs::path& legacy : DownloadLocalFileLayout::legacyDestinationURLs(row, downloadsDirectory_)) {
        const std::string candidate = standardizedCatalogText(legacy.native());
        if (pathExistsNoFollow(candidate)) {
            if (!usable(candidate)) {
                continue;
            }
            return takeFile(row, candidate, references);
        }
    }
    return std::nullopt;
}

std::optional<std::string> DownloadsCatalogReconciliation::repairedLocalFilePath(const MediaDownload& row,
                                                                                 const References& references,
                                                                                 Search& search)
{
    if (std::optional<std::string> own = searchOwnPlaces(row, references)) {
        return own;
    }
    if (!canRecoverLegacyFile(row) || !hasLegacyFolder() || !pathExistsNoFollow(legacyDirectory_.native()) ||
        !row.filename) {
        return std::nullopt;
    }
    const std::optional<std::string> rowFile = nonEmptyCatalogPath(row.localFilePath);
    const std::string destination = destinationOf(row);
    if (const std::vector<std::string>* files =
            search.files(legacyDirectory_.native(), catalogSafePathComponent(*row.filename))) {
        for (const std::string& candidate : *files) {
            if (isPlainFile(candidate) && isManaged(candidate) &&
                !references.heldByOther(candidate, rowFile, destination) &&
                catalogFileFits(row, catalogFileSize(candidate), true)) {
                return takeFile(row, candidate, references);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> DownloadsCatalogReconciliation::recoveredCompletedLocalFilePath(const MediaDownload& row,
                                                                                           const References& references,
                                                                                           Search& search, bool byName)
{
    if (row.state != MediaDownloadState::downloaded && !row.expectedContentLength) {
        // No file fits a row that is not finished and knows no length (`catalogFileFits`): a
        // row still being prepared walks no folder.
        return std::nullopt;
    }
    const std::optional<std::string> rowFile = nonEmptyCatalogPath(row.localFilePath);
    const std::string destination = destinationOf(row);
    if (rowFile && isPlainFile(*rowFile) && isManaged(*rowFile) &&
        catalogFileFits(row, catalogFileSize(*rowFile), false) &&
        !references.heldByOther(*rowFile, rowFile, destination)) {
        return takeFile(row, *rowFile, references);
    }
    if (!row.filename) {
        return std::nullopt;
    }
    if (!byName) {
        return searchOwnPlaces(row, references);
    }
    if (std::optional<std::string> repaired = repairedLocalFilePath(row, references, search)) {
        return repaired;
    }
    std::string folder = downloadsDirectory_.native();
    if (row.ownerID) {
        folder = (downloadsDirectory_ / "Accounts" / boost::uuids::to_string(*row.ownerID)).native();
    }
    if (folder != downloadsDirectory_.native() && !isManaged(folder)) {
        return std::nullopt;
    }
    if (const std::vector<std::string>* files = search.files(folder, catalogSafePathComponent(*row.filename))) {
        for (const std::string& candidate : *files) {
            if (isPlainFile(candidate) && !references.heldByOther(candidate, rowFile, destination) &&
                catalogFileFits(row, catalogFileSize(candidate), true)) {
                return takeFile(row, candidate, references);
            }
        }
    }
    return std::nullopt;
}

bool DownloadsCatalogReconciliation::normalizeLocalFilePaths(std::vector<MediaDownload>& rows,
                                                             const std::optional<boost::uuids::uuid>& activeOwnerID,
                                                             const std::vector<std::size_t>* only)
{
    beginOperation();
    // Each row's place is made when it is needed, from the row as it stands: the layout does
    // not depend on what the visit below changes.
    References references(rows, *this);
    Search search(*listings_);
    bool changed = false;
    std::set<ReconciliationIdentity> lost;
    const auto setFile = [&](MediaDownload& row, const std::string& file) {
        references.add(nonEmptyCatalogPath(row.localFilePath), -1);
        row.localFilePath = file;
        row.fileSize = catalogFileSize(file);
        references.add(nonEmptyCatalogPath(row.localFilePath), 1);
    };
    const std::size_t visits = only ? only->size() : rows.size();
    for (std::size_t visit = 0; visit < visits; ++visit) {
        const std::size_t index = only ? (*only)[visit] : visit;
        MediaDownload& row = rows[index];
        if (activeOwnerID && row.ownerID != activeOwnerID) {
            continue;
        }
        if (row.state == MediaDownloadState::downloaded) {
            const std::optional<std::string> file = nonEmptyCatalogPath(row.localFilePath);
            if (file && !isManaged(*file)) {
                // A file this catalog does not manage stays where the row says.
            } else if (file && listings_->existsNoFollow(*file)) {
                if (const std::optional<std::string> moved =
                        migrateLocalFileIfNeeded(row, *file, destinationOf(row), references)) {
                    setFile(row, *moved);
                    changed = true;
                }
            } else {
                const std::optional<std::string> found = file ? repairedLocalFilePath(row, references, search)
                                                              : recoveredCompletedLocalFilePath(row, references, search);
                if (found) {
                    setFile(row, *found);
                } else {
                    lost.insert({row.id, row.ownerID});
                }
                changed = true;
            }
        } else if (canRecoverCompletedLocalFile(row.state)) {
            // A transfer's own places only, when rows are visited one by one: the walks by name
            // wait for the next visit of every row, which loses nothing.
            if (const std::optional<std::string> found =
                    recoveredCompletedLocalFilePath(row, references, search, only == nullptr)) {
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
    beginOperation();
    if (!hasLegacyFolder() || !isPlainFolder(legacyDirectory_.native())) {
        return;
    }
    std::vector<std::string> referenced;
    for (const MediaDownload& row : rows) {
        for (const std::optional<std::string>* path :
             {&row.localFilePath, row.metadata ? &row.metadata->localPosterPath : nullptr,
              row.metadata ? &row.metadata->localBackdropPath : nullptr}) {
            if (path) {
                if (std::optional<std::string> normal = nonEmptyCatalogPath(*path)) {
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
        const bool kept = std::ranges::any_of(referenced, [&entry](const std::string& path) {
            return path == entry.native() || strictlyInsideFolder(path, entry.native());
        });
        // Never the downloads folder, should it lie in the legacy one.
        if (!kept && downloadsDirectory_ != entry && !strictlyInsideFolder(downloadsDirectory_.native(), entry.native())) {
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
    beginOperation();
    std::set<std::string, std::less<>> heldFiles;
    std::vector<std::string> heldTrees;
    const auto artworkOf = [this](const MediaDownload& download) {
        return standardizedCatalogText(DownloadLocalFileLayout::artworkDirectoryURL(download, downloadsDirectory_).native());
    };
    for (const MediaDownload& other : remaining) {
        if (std::optional<std::string> file = nonEmptyCatalogPath(other.localFilePath)) {
            heldFiles.insert(*file);
            heldTrees.push_back(std::move(*file));
        }
        heldFiles.insert(destinationOf(other));
        const std::string artwork = artworkOf(other);
        heldFiles.insert(artwork);
        heldTrees.push_back(artwork);
        if (other.metadata) {
            for (const std::optional<std::string>* path : {&other.metadata->localPosterPath, &other.metadata->localBackdropPath}) {
                if (std::optional<std::string> normal = nonEmptyCatalogPath(*path)) {
                    heldFiles.insert(*normal);
                    heldTrees.push_back(std::move(*normal));
                }
            }
        }
    }
    const auto removeFile = [&](const std::string& path) {
        if (heldFiles.contains(path) || !isManaged(path) || isPlainFolder(path)) {
            return false;
        }
        ::unlink(path.c_str());
        return true;
    };
    std::vector<std::string> media;
    if (std::optional<std::string> file = nonEmptyCatalogPath(row.localFilePath)) {
        media.push_back(*file);
    }
    media.push_back(destinationOf(row));
    for (const std::string& path : media) {
        if (removeFile(path)) {
            removeEmptyDirectories(fs::path(parentText(path)));
        }
    }
    if (row.metadata) {
        for (const std::optional<std::string>* path : {&row.metadata->localPosterPath, &row.metadata->localBackdropPath}) {
            if (std::optional<std::string> normal = nonEmptyCatalogPath(*path)) {
                removeFile(*normal);
            }
        }
    }
    const std::string artwork = artworkOf(row);
    const bool artworkHeld = heldFiles.contains(artwork) ||
        std::ranges::any_of(heldTrees, [&artwork](const std::string& path) {
            return path == artwork || strictlyInsideFolder(path, artwork) || strictlyInsideFolder(artwork, path);
        });
    if (!artworkHeld && isPlainFolder(artwork) && isManaged(artwork)) {
        std::error_code ignored;
        fs::remove_all(artwork, ignored);
    }
}

} // namespace Vantrel
