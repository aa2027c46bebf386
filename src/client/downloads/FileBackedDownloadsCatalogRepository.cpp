#include "client/downloads/FileBackedDownloadsCatalogRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/support/DurableFileWrite.h"
#include "client/text/LocalizedText.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <sys/stat.h>

namespace Vantrel {

namespace fs = std::filesystem;
using Architecture::Task;

/// What the file was when this process last read or wrote it: another program's write, or our
/// own rename of a new file over it, changes one of these.
struct CatalogFileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    friend bool operator==(const CatalogFileStamp&, const CatalogFileStamp&) = default;
};

/// The rows of one catalog file in this process, with the executor every operation on them
/// runs on. All members but `executor` are touched on the executor only.
struct FileBackedDownloadsCatalogRepository::SharedRows {
    Architecture::SerialExecutor executor;
    /// `contents` holds the file as `stamp` saw it, plus this process's writes since.
    bool loaded = false;
    CatalogFileStamp stamp;
    DownloadsCatalogContents contents;
    /// Each row's element of the file, in the order of `contents.rows`; empty: not yet encoded.
    std::vector<std::string> elements;

    void forget()
    {
        loaded = false;
        contents = {};
        elements.clear();
    }
    /// Every row's element is to be encoded again (rows were changed, added or dropped in place).
    void allChanged() { elements.assign(contents.rows.size(), std::string()); }
};

namespace {

CatalogFileStamp catalogFileStamp(const fs::path& file)
{
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        // Any failure but absence reads the file again, which reports it.
        return errno == ENOENT ? CatalogFileStamp{} : CatalogFileStamp{true, 0, 0, -1, -1, -1};
    }
    const auto nanoseconds = [](const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
    return {true, info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

/// The rows of one file in this process, alive while a catalog of that file is.
std::shared_ptr<FileBackedDownloadsCatalogRepository::SharedRows> sharedCatalogRows(const fs::path& file)
{
    using SharedRows = FileBackedDownloadsCatalogRepository::SharedRows;
    static std::mutex mutex;
    static auto* registry = new std::map<std::string, std::weak_ptr<SharedRows>>;
    std::error_code error;
    fs::path key = fs::weakly_canonical(fs::absolute(file), error);
    if (error) {
        key = fs::absolute(file).lexically_normal();
    }
    const std::lock_guard lock(mutex);
    std::erase_if(*registry, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<SharedRows>& slot = (*registry)[key.native()];
    if (std::shared_ptr<SharedRows> existing = slot.lock()) {
        return existing;
    }
    auto rows = std::make_shared<SharedRows>();
    slot = rows;
    return rows;
}

/// Drops the rows in memory unless the operation that changed them kept them: whatever went
/// wrong after a change, the next operation reads the file as it stands.
class UncommittedCatalogChange {
public:
    explicit UncommittedCatalogChange(FileBackedDownloadsCatalogRepository::SharedRows& rows) : rows_(rows) {}
    ~UncommittedCatalogChange()
    {
        if (!kept_) {
            rows_.forget();
        }
    }
    UncommittedCatalogChange(const UncommittedCatalogChange&) = delete;
    UncommittedCatalogChange& operator=(const UncommittedCatalogChange&) = delete;
    void keep() { kept_ = true; }

private:
    FileBackedDownloadsCatalogRepository::SharedRows& rows_;
    bool kept_ = false;
};

} // namespace

std::string DownloadCatalogOwnershipError::domain() const { return "Vantrel.DownloadCatalogOwnershipError"; }

std::int64_t DownloadCatalogOwnershipError::code() const { return static_cast<std::int64_t>(kind_); }

std::string DownloadCatalogOwnershipError::description() const
{
    return kind_ == Kind::noActiveOwner ? LocalizedText::resolved("Sign in again to update downloads.")
                                        : LocalizedText::resolved("This download belongs to a different account.");
}

std::string DownloadCatalogFileError::domain() const { return "Vantrel.DownloadCatalogFileError"; }

std::int64_t DownloadCatalogFileError::code() const { return static_cast<std::int64_t>(kind_); }

std::string DownloadCatalogFileError::description() const
{
    return kind_ == Kind::readFailed ? LocalizedText::resolved("The downloads list could not be read.")
                                     : LocalizedText::resolved("The downloads list could not be saved.");
}

FileBackedDownloadsCatalogRepository::FileBackedDownloadsCatalogRepository(Configuration configuration)
    : fileURL_(configuration.fileURL),
      ownerIDProvider_(std::move(configuration.ownerIDProvider)),
      fileWriter_(configuration.fileWriter ? std::move(configuration.fileWriter) : FileWriter(&writeDurably)),
      reconciliation_(configuration.downloadsDirectoryURL.value_or(configuration.fileURL.parent_path() / "OfflineDownloads"),
                      configuration.fileURL.parent_path() / "OfflineDownloads",
                      configuration.now ? std::move(configuration.now)
                                        : std::function<Date()>([] { return std::chrono::system_clock::now(); })),
      shared_(sharedCatalogRows(configuration.fileURL))
{
}

FileBackedDownloadsCatalogRepository::~FileBackedDownloadsCatalogRepository() = default;

bool FileBackedDownloadsCatalogRepository::writeDurably(const fs::path& file, std::string_view bytes)
{
    const fs::path folder = file.parent_path();
    if (!DurableFiles::ensureDirectory(folder)) {
        return false;
    }
    const fs::path temporary = folder / ("." + file.filename().string() + ".tmp-" + DurableFiles::temporarySuffix());
    return DurableFiles::replaceFile(file, bytes, temporary);
}

bool FileBackedDownloadsCatalogRepository::Scope::contains(const std::optional<UUID>& rowOwner) const
{
    switch (kind) {
    case Kind::account:
        return rowOwner && rowOwner == ownerID;
    case Kind::unscoped:
        return true;
    case Kind::noActiveOwner:
        return false;
    }
    return false;
}

Task<FileBackedDownloadsCatalogRepository::Scope> FileBackedDownloadsCatalogRepository::ownerScope() const
{
    if (!ownerIDProvider_) {
        co_return Scope{Scope::Kind::unscoped, std::nullopt};
    }
    const std::optional<UUID> owner = co_await ownerIDProvider_();
    co_return owner ? Scope{Scope::Kind::account, owner} : Scope{Scope::Kind::noActiveOwner, std::nullopt};
}

DownloadsCatalogContents& FileBackedDownloadsCatalogRepository::load(const std::optional<UUID>& claimingOwner)
{
    SharedRows& shared = *shared_;
    const CatalogFileStamp stamp = catalogFileStamp(fileURL_);
    if (!shared.loaded || stamp != shared.stamp) {
        shared.forget();
        DownloadsCatalogContents contents;
        if (stamp.exists) {
            const std::optional<std::string> bytes = DurableFiles::readFile(fileURL_);
            if (!bytes) {
                throw DownloadCatalogFileError(DownloadCatalogFileError::Kind::readFailed, fileURL_);
            }
            contents = DownloadsCatalogFile::decode(*bytes);
        }
        shared.contents = std::move(contents);
        shared.allChanged();
        shared.stamp = stamp;
        shared.loaded = true;
    }
    if (!stamp.exists) {
        // No file yet: nothing to claim, reconcile or clean.
        return shared.contents;
    }
    UncommittedCatalogChange pending(shared);
    std::vector<MediaDownload>& rows = shared.contents.rows;
    if (claimingOwner && std::ranges::any_of(rows, [](const MediaDownload& row) { return !row.ownerID; })) {
        for (MediaDownload& row : rows) {
            if (!row.ownerID) {
                row.ownerID = claimingOwner;
                row.legacyMigrationOwnerID = claimingOwner;
            }
        }
        shared.allChanged();
        save();
    }
    if (reconciliation_.normalizeLocalFilePaths(rows, claimingOwner)) {
        shared.allChanged();
        save();
    }
    reconciliation_.cleanupOrphanedLegacyDownloads(rows);
    pending.keep();
    return shared.contents;
}

void FileBackedDownloadsCatalogRepository::save()
{
    SharedRows& shared = *shared_;
    for (std::size_t index = 0; index < shared.contents.rows.size(); ++index) {
        if (shared.elements[index].empty()) {
            shared.elements[index] = DownloadsCatalogFile::encodeRow(shared.contents.rows[index]);
        }
    }
    if (!fileWriter_(fileURL_, DownloadsCatalogFile::assemble(shared.elements, shared.contents.keptElements))) {
        throw DownloadCatalogFileError(DownloadCatalogFileError::Kind::writeFailed, fileURL_);
    }
    shared.stamp = catalogFileStamp(fileURL_);
}

void FileBackedDownloadsCatalogRepository::applyOwner(MediaDownload& download, const Scope& scope)
{
    if (scope.kind != Scope::Kind::account) {
        return;
    }
    if (!download.ownerID) {
        download.ownerID = scope.ownerID;
    } else if (download.ownerID != scope.ownerID) {
        throw DownloadCatalogOwnershipError(DownloadCatalogOwnershipError::Kind::ownerMismatch);
    }
}

Task<std::vector<MediaDownload>> FileBackedDownloadsCatalogRepository::downloads()
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        co_return std::vector<MediaDownload>{};
    }
    co_await Architecture::hopTo(shared_->executor);
    const DownloadsCatalogContents& contents = load(scope.ownerID);
    // Sorted by reference, so each record is copied once.
    std::vector<const MediaDownload*> order;
    order.reserve(contents.rows.size());
    for (const MediaDownload& row : contents.rows) {
        if (scope.contains(row.ownerID)) {
            order.push_back(&row);
        }
    }
    std::ranges::stable_sort(order, [](const MediaDownload* a, const MediaDownload* b) { return a->updatedAt > b->updatedAt; });
    std::vector<MediaDownload> visible;
    visible.reserve(order.size());
    for (const MediaDownload* row : order) {
        visible.push_back(*row);
    }
    co_return visible;
}

Task<std::optional<MediaDownload>> FileBackedDownloadsCatalogRepository::download(std::string id)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        co_return std::nullopt;
    }
    co_await Architecture::hopTo(shared_->executor);
    for (const MediaDownload& row : load(scope.ownerID).rows) {
        if (row.id == id && scope.contains(row.ownerID)) {
            co_return row;
        }
    }
    co_return std::nullopt;
}

Task<void> FileBackedDownloadsCatalogRepository::upsert(MediaDownload download)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        throw DownloadCatalogOwnershipError(DownloadCatalogOwnershipError::Kind::noActiveOwner);
    }
    co_await Architecture::hopTo(shared_->executor);
    SharedRows& shared = *shared_;
    std::vector<MediaDownload>& rows = load(scope.ownerID).rows;
    applyOwner(download, scope);
    UncommittedCatalogChange pending(shared);
    const auto existing = std::ranges::find_if(rows, [&](const MediaDownload& row) {
        return row.id == download.id && scope.contains(row.ownerID);
    });
    if (existing != rows.end()) {
        *existing = std::move(download);
        shared.elements[static_cast<std::size_t>(existing - rows.begin())].clear();
    } else {
        rows.push_back(std::move(download));
        shared.elements.emplace_back();
    }
    save();
    pending.keep();
}

Task<bool> FileBackedDownloadsCatalogRepository::upsert(MediaDownload download, MediaDownload expected)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        throw DownloadCatalogOwnershipError(DownloadCatalogOwnershipError::Kind::noActiveOwner);
    }
    co_await Architecture::hopTo(shared_->executor);
    SharedRows& shared = *shared_;
    std::vector<MediaDownload>& rows = load(scope.ownerID).rows;
    const auto existing = std::ranges::find_if(rows, [&](const MediaDownload& row) {
        return row.id == expected.id && scope.contains(row.ownerID);
    });
    if (existing == rows.end() || !(*existing == expected)) {
        co_return false;
    }
    applyOwner(download, scope);
    UncommittedCatalogChange pending(shared);
    *existing = std::move(download);
    shared.elements[static_cast<std::size_t>(existing - rows.begin())].clear();
    save();
    pending.keep();
    co_return true;
}

Task<std::vector<bool>> FileBackedDownloadsCatalogRepository::upsertAll(std::vector<std::pair<MediaDownload, MediaDownload>> changes)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        throw DownloadCatalogOwnershipError(DownloadCatalogOwnershipError::Kind::noActiveOwner);
    }
    co_await Architecture::hopTo(shared_->executor);
    SharedRows& shared = *shared_;
    std::vector<MediaDownload>& contents = load(scope.ownerID).rows;
    std::unordered_map<std::string_view, std::size_t> rows;
    rows.reserve(contents.size());
    for (std::size_t index = 0; index < contents.size(); ++index) {
        if (scope.contains(contents[index].ownerID)) {
            rows.emplace(contents[index].id, index);
        }
    }
    // An owner refused halfway leaves earlier pairs changed in memory: they are dropped with it.
    UncommittedCatalogChange pending(shared);
    std::vector<bool> stored;
    stored.reserve(changes.size());
    bool changed = false;
    for (auto& [download, expected] : changes) {
        const auto existing = rows.find(expected.id);
        if (existing == rows.end() || !(contents[existing->second] == expected) || download.id != expected.id) {
            stored.push_back(false);
            continue;
        }
        applyOwner(download, scope);
        contents[existing->second] = std::move(download);
        shared.elements[existing->second].clear();
        stored.push_back(true);
        changed = true;
    }
    if (changed) {
        save();
    }
    pending.keep();
    co_return stored;
}

Task<void> FileBackedDownloadsCatalogRepository::deleteDownload(std::string id)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        co_return;
    }
    co_await Architecture::hopTo(shared_->executor);
    SharedRows& shared = *shared_;
    std::vector<MediaDownload>& rows = load(scope.ownerID).rows;
    const auto matches = [&](const MediaDownload& row) { return row.id == id && scope.contains(row.ownerID); };
    UncommittedCatalogChange pending(shared);
    std::vector<MediaDownload> removed;
    std::size_t kept = 0;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (matches(rows[index])) {
            removed.push_back(std::move(rows[index]));
            continue;
        }
        if (kept != index) {
            rows[kept] = std::move(rows[index]);
            shared.elements[kept] = std::move(shared.elements[index]);
        }
        ++kept;
    }
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
    shared.elements.resize(kept);
    for (const MediaDownload& row : removed) {
        reconciliation_.removeLocalFiles(row, rows);
    }
    save();
    pending.keep();
}

} // namespace Vantrel
