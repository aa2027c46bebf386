#include "client/downloads/FileBackedDownloadsCatalogRepository.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "client/support/DurableFileWrite.h"
#include "client/text/LocalizedText.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <chrono>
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
/// runs on. All members but `executor` are touched on the executor only (or by the last owner
/// as it goes).
///
/// The file is written by one writer, the executor, always from the whole of `contents` as it
/// stands, so a write never takes the file back to an older state of a row: a change written
/// durably (a completion, say) is in every later write, and a progress change made before it
/// can only be written with it or never.
struct FileBackedDownloadsCatalogRepository::SharedRows {
    std::shared_ptr<Architecture::SerialExecutor> executor = std::make_shared<Architecture::SerialExecutor>();
    /// `contents` holds the file as `stamp` saw it, plus this process's writes since.
    bool loaded = false;
    CatalogFileStamp stamp;
    DownloadsCatalogContents contents;
    /// Each row's element of the file, in the order of `contents.rows`; empty: not yet encoded.
    std::vector<std::string> elements;
    /// The owner whose rows (every row, for none) were all reconciled since `contents` was read.
    std::optional<std::optional<boost::uuids::uuid>> reconciledFor;
    /// Whether a row without an owner may be among the rows (read so, or stored so since).
    bool mayHoldUnowned = true;
    /// Progress changes not yet in the file, and how they are to be written.
    bool deferred = false;
    bool flushScheduled = false;
    std::filesystem::path deferredFile;
    FileWriter deferredWriter;

    SharedRows() = default;
    SharedRows(const SharedRows&) = delete;
    SharedRows& operator=(const SharedRows&) = delete;
    /// The last catalog of the file is gone: what only memory holds goes to the file.
    ~SharedRows() { writeDeferred(); }

    void forget()
    {
        loaded = false;
        contents = {};
        elements.clear();
        reconciledFor.reset();
        mayHoldUnowned = true;
        deferred = false;
        indexed_ = false;
    }
    /// Every row's element is to be encoded again (rows were changed, added or dropped in place).
    void allChanged()
    {
        elements.assign(contents.rows.size(), std::string());
        indexed_ = false;
    }
    /// After rows were dropped in place (their elements moved with them).
    void rowsDropped() { indexed_ = false; }

    void replace(std::size_t index, MediaDownload row)
    {
        if (row.id != contents.rows[index].id || row.batchID != contents.rows[index].batchID) {
            indexed_ = false;
        }
        mayHoldUnowned = mayHoldUnowned || !row.ownerID;
        contents.rows[index] = std::move(row);
        elements[index].clear();
    }
    void append(MediaDownload row)
    {
        mayHoldUnowned = mayHoldUnowned || !row.ownerID;
        if (indexed_) {
            byID_[row.id].push_back(contents.rows.size());
            if (row.batchID) {
                byBatch_[*row.batchID].push_back(contents.rows.size());
            }
        }
        contents.rows.push_back(std::move(row));
        elements.emplace_back();
    }

    /// The positions of the rows with the id (whatever their owner), ascending.
    std::vector<std::size_t> positionsOf(const std::string& id) { return lookUp(byID_, id); }
    /// The positions of the batch's rows, ascending.
    std::vector<std::size_t> positionsInBatch(const std::string& batchID) { return lookUp(byBatch_, batchID); }

    /// Writes every row, encoding those marked changed; false when the writer failed. Throws
    /// for a row that cannot be encoded.
    bool write(const FileWriter& writer, const std::filesystem::path& file)
    {
        for (std::size_t index = 0; index < contents.rows.size(); ++index) {
            if (elements[index].empty()) {
                elements[index] = DownloadsCatalogFile::encodeRow(contents.rows[index]);
            }
        }
        if (!writer(file, DownloadsCatalogFile::assemble(elements, contents.keptElements))) {
            return false;
        }
        stamp = catalogFileStampOf(file);
        deferred = false;
        return true;
    }

    /// Writes the deferred progress, if any; a failure drops the rows in memory, so the next
    /// operation reads the file as it stands.
    void writeDeferred() noexcept
    {
        if (!deferred || !loaded) {
            return;
        }
        bool written = false;
        try {
            written = write(deferredWriter, deferredFile);
        } catch (...) {
        }
        if (!written) {
            forget();
        }
    }

    static CatalogFileStamp catalogFileStampOf(const std::filesystem::path& file);

private:
    using Positions = std::unordered_map<std::string, std::vector<std::size_t>>;

    std::vector<std::size_t> lookUp(const Positions& positions, const std::string& key)
    {
        if (!indexed_) {
            byID_.clear();
            byBatch_.clear();
            for (std::size_t index = 0; index < contents.rows.size(); ++index) {
                byID_[contents.rows[index].id].push_back(index);
                if (contents.rows[index].batchID) {
                    byBatch_[*contents.rows[index].batchID].push_back(index);
                }
            }
            indexed_ = true;
        }
        const auto found = positions.find(key);
        return found == positions.end() ? std::vector<std::size_t>() : found->second;
    }

    /// Made on the first question after the rows were read, dropped or reordered.
    bool indexed_ = false;
    Positions byID_;
    Positions byBatch_;
};

namespace {

CatalogFileStamp catalogFileStamp(const fs::path& file) { return FileBackedDownloadsCatalogRepository::SharedRows::catalogFileStampOf(file); }

/// How long a progress change may stay in memory only.
constexpr auto deferredCatalogWriteDelay = std::chrono::seconds(1);

/// Writes a file's deferred progress once the delay has passed, unless a write came first or
/// the rows are gone (their last catalog wrote them as it went).
Task<void> writeDeferredCatalogProgress(std::weak_ptr<FileBackedDownloadsCatalogRepository::SharedRows> rows,
                                        std::shared_ptr<Architecture::SerialExecutor> executor)
{
    co_await Architecture::sleepFor(deferredCatalogWriteDelay);
    co_await Architecture::hopTo(*executor);
    if (const auto shared = rows.lock()) {
        shared->flushScheduled = false;
        shared->writeDeferred();
    }
}

} // namespace

CatalogFileStamp FileBackedDownloadsCatalogRepository::SharedRows::catalogFileStampOf(const fs::path& file)
{
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        // Any failure but absence reads the file again, which reports it.
        return errno == ENOENT ? CatalogFileStamp{} : CatalogFileStamp{true, 0, 0, -1, -1, -1};
    }
    const auto nanoseconds = [](const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
    return {true, info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

namespace {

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

DownloadsCatalogContents& FileBackedDownloadsCatalogRepository::load(const std::optional<UUID>& claimingOwner,
                                                                     bool reconcileAll)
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
    if (claimingOwner && shared.mayHoldUnowned) {
        if (std::ranges::any_of(rows, [](const MediaDownload& row) { return !row.ownerID; })) {
            for (MediaDownload& row : rows) {
                if (!row.ownerID) {
                    row.ownerID = claimingOwner;
                    row.legacyMigrationOwnerID = claimingOwner;
                }
            }
            shared.allChanged();
            save();
        }
        shared.mayHoldUnowned = false;
    }
    // Every row of the account is reconciled when the rows were read and when it signs in;
    // after that an operation reconciles the rows it reads or replaces (`reconcile`).
    if (reconcileAll || shared.reconciledFor != claimingOwner) {
        if (reconciliation_.normalizeLocalFilePaths(rows, claimingOwner)) {
            shared.allChanged();
            save();
        }
        shared.reconciledFor = claimingOwner;
    }
    reconciliation_.cleanupOrphanedLegacyDownloads(rows);
    pending.keep();
    return shared.contents;
}

std::vector<MediaDownload>& FileBackedDownloadsCatalogRepository::reconcile(const Scope& scope,
                                                                           std::vector<std::size_t> positions)
{
    SharedRows& shared = *shared_;
    std::vector<MediaDownload>& rows = shared.contents.rows;
    std::erase_if(positions, [&](std::size_t index) { return !scope.contains(rows[index].ownerID); });
    if (positions.empty()) {
        return rows;
    }
    UncommittedCatalogChange pending(shared);
    const std::size_t before = rows.size();
    if (reconciliation_.normalizeLocalFilePaths(rows, scope.ownerID, &positions)) {
        if (rows.size() != before) {
            shared.allChanged();
        } else {
            for (const std::size_t index : positions) {
                shared.elements[index].clear();
            }
        }
        save();
    }
    pending.keep();
    return rows;
}

std::optional<std::size_t> FileBackedDownloadsCatalogRepository::firstInScope(const Scope& scope, const std::string& id)
{
    for (const std::size_t index : shared_->positionsOf(id)) {
        if (scope.contains(shared_->contents.rows[index].ownerID)) {
            return index;
        }
    }
    return std::nullopt;
}

void FileBackedDownloadsCatalogRepository::save()
{
    if (!shared_->write(fileWriter_, fileURL_)) {
        throw DownloadCatalogFileError(DownloadCatalogFileError::Kind::writeFailed, fileURL_);
    }
}

void FileBackedDownloadsCatalogRepository::saveLater()
{
    SharedRows& shared = *shared_;
    shared.deferred = true;
    shared.deferredFile = fileURL_;
    shared.deferredWriter = fileWriter_;
    if (!shared.flushScheduled) {
        shared.flushScheduled = true;
        Architecture::spawnDetached(writeDeferredCatalogProgress(shared_, shared.executor));
    }
}

namespace {

/// Copies of the rows, the most recently changed first (stable). Sorted by reference, so each
/// record is copied once.
std::vector<MediaDownload> newestFirst(std::vector<const MediaDownload*> order)
{
    std::ranges::stable_sort(order, [](const MediaDownload* a, const MediaDownload* b) { return a->updatedAt > b->updatedAt; });
    std::vector<MediaDownload> copies;
    copies.reserve(order.size());
    for (const MediaDownload* row : order) {
        copies.push_back(*row);
    }
    return copies;
}

/// Whether `next` only moves a transfer or a preparation along from `stored`: the same record,
/// still queued, preparing or downloading, but for its progress, stage, status message, time of
/// change and a cleared error. Such a change may wait in memory; a crash loses at most that
/// much progress, which the transfer's own resume record or the server's job still holds.
bool onlyProgressMoved(const MediaDownload& stored, const MediaDownload& next)
{
    if (stored.state != next.state ||
        (next.state != MediaDownloadState::queued && next.state != MediaDownloadState::preparing &&
         next.state != MediaDownloadState::downloading) ||
        (next.lastErrorMessage && next.lastErrorMessage != stored.lastErrorMessage)) {
        return false;
    }
    MediaDownload moved = stored;
    moved.progress = next.progress;
    moved.stage = next.stage;
    moved.statusMessage = next.statusMessage;
    moved.lastErrorMessage = next.lastErrorMessage;
    moved.updatedAt = next.updatedAt;
    return moved == next;
}

} // namespace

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
    co_await Architecture::hopTo(*shared_->executor);
    const DownloadsCatalogContents& contents = load(scope.ownerID, true);
    std::vector<const MediaDownload*> visible;
    visible.reserve(contents.rows.size());
    for (const MediaDownload& row : contents.rows) {
        if (scope.contains(row.ownerID)) {
            visible.push_back(&row);
        }
    }
    co_return newestFirst(std::move(visible));
}

Task<std::optional<MediaDownload>> FileBackedDownloadsCatalogRepository::download(std::string id)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        co_return std::nullopt;
    }
    co_await Architecture::hopTo(*shared_->executor);
    load(scope.ownerID, false);
    const std::vector<MediaDownload>& rows = reconcile(scope, shared_->positionsOf(id));
    if (const std::optional<std::size_t> found = firstInScope(scope, id)) {
        co_return rows[*found];
    }
    co_return std::nullopt;
}

Task<std::vector<MediaDownload>> FileBackedDownloadsCatalogRepository::batchDownloads(std::string batchID)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        co_return std::vector<MediaDownload>{};
    }
    co_await Architecture::hopTo(*shared_->executor);
    load(scope.ownerID, false);
    const std::vector<MediaDownload>& rows = reconcile(scope, shared_->positionsInBatch(batchID));
    std::vector<const MediaDownload*> batch;
    for (const std::size_t index : shared_->positionsInBatch(batchID)) {
        if (scope.contains(rows[index].ownerID)) {
            batch.push_back(&rows[index]);
        }
    }
    co_return newestFirst(std::move(batch));
}

Task<void> FileBackedDownloadsCatalogRepository::upsert(MediaDownload download)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        throw DownloadCatalogOwnershipError(DownloadCatalogOwnershipError::Kind::noActiveOwner);
    }
    co_await Architecture::hopTo(*shared_->executor);
    SharedRows& shared = *shared_;
    load(scope.ownerID, false);
    const std::vector<MediaDownload>& rows = reconcile(scope, shared.positionsOf(download.id));
    applyOwner(download, scope);
    UncommittedCatalogChange pending(shared);
    const std::optional<std::size_t> existing = firstInScope(scope, download.id);
    const bool progressOnly = existing && onlyProgressMoved(rows[*existing], download);
    if (existing) {
        shared.replace(*existing, std::move(download));
    } else {
        shared.append(std::move(download));
    }
    progressOnly ? saveLater() : save();
    pending.keep();
}

Task<bool> FileBackedDownloadsCatalogRepository::upsert(MediaDownload download, MediaDownload expected)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        throw DownloadCatalogOwnershipError(DownloadCatalogOwnershipError::Kind::noActiveOwner);
    }
    co_await Architecture::hopTo(*shared_->executor);
    SharedRows& shared = *shared_;
    load(scope.ownerID, false);
    const std::vector<MediaDownload>& rows = reconcile(scope, shared.positionsOf(expected.id));
    const std::optional<std::size_t> existing = firstInScope(scope, expected.id);
    if (!existing || !(rows[*existing] == expected)) {
        co_return false;
    }
    applyOwner(download, scope);
    UncommittedCatalogChange pending(shared);
    const bool progressOnly = onlyProgressMoved(rows[*existing], download);
    shared.replace(*existing, std::move(download));
    progressOnly ? saveLater() : save();
    pending.keep();
    co_return true;
}

Task<std::vector<bool>> FileBackedDownloadsCatalogRepository::upsertAll(std::vector<std::pair<MediaDownload, MediaDownload>> changes)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        throw DownloadCatalogOwnershipError(DownloadCatalogOwnershipError::Kind::noActiveOwner);
    }
    co_await Architecture::hopTo(*shared_->executor);
    SharedRows& shared = *shared_;
    load(scope.ownerID, false);
    std::vector<std::size_t> candidates;
    for (const auto& change : changes) {
        const std::vector<std::size_t> positions = shared.positionsOf(change.second.id);
        candidates.insert(candidates.end(), positions.begin(), positions.end());
    }
    std::ranges::sort(candidates);
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const std::vector<MediaDownload>& contents = reconcile(scope, std::move(candidates));
    // An owner refused halfway leaves earlier pairs changed in memory: they are dropped with it.
    UncommittedCatalogChange pending(shared);
    std::vector<bool> stored;
    stored.reserve(changes.size());
    bool changed = false;
    bool progressOnly = true;
    for (auto& [download, expected] : changes) {
        const std::optional<std::size_t> existing = firstInScope(scope, expected.id);
        if (!existing || !(contents[*existing] == expected) || download.id != expected.id) {
            stored.push_back(false);
            continue;
        }
        applyOwner(download, scope);
        progressOnly = progressOnly && onlyProgressMoved(contents[*existing], download);
        shared.replace(*existing, std::move(download));
        stored.push_back(true);
        changed = true;
    }
    if (changed) {
        progressOnly ? saveLater() : save();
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
    co_await Architecture::hopTo(*shared_->executor);
    SharedRows& shared = *shared_;
    std::vector<MediaDownload>& rows = load(scope.ownerID, true).rows;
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
    shared.rowsDropped();
    for (const MediaDownload& row : removed) {
        reconciliation_.removeLocalFiles(row, rows);
    }
    save();
    pending.keep();
}

} // namespace Vantrel
