#include "client/downloads/FileBackedDownloadsCatalogRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/support/DurableFileWrite.h"
#include "client/text/LocalizedText.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <sys/stat.h>

namespace Vantrel {

namespace fs = std::filesystem;
using Architecture::Task;

namespace {

/// One executor per catalog file in this process, alive while a catalog of that file is.
std::shared_ptr<Architecture::SerialExecutor> sharedCatalogExecutor(const fs::path& file)
{
    static std::mutex mutex;
    static auto* executors = new std::map<std::string, std::weak_ptr<Architecture::SerialExecutor>>;
    std::error_code error;
    fs::path key = fs::weakly_canonical(fs::absolute(file), error);
    if (error) {
        key = fs::absolute(file).lexically_normal();
    }
    const std::lock_guard lock(mutex);
    std::erase_if(*executors, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<Architecture::SerialExecutor>& slot = (*executors)[key.native()];
    if (std::shared_ptr<Architecture::SerialExecutor> existing = slot.lock()) {
        return existing;
    }
    auto executor = std::make_shared<Architecture::SerialExecutor>();
    slot = executor;
    return executor;
}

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
      executor_(sharedCatalogExecutor(configuration.fileURL))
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

DownloadsCatalogContents FileBackedDownloadsCatalogRepository::load(const std::optional<UUID>& claimingOwner)
{
    struct stat info {};
    if (::lstat(fileURL_.c_str(), &info) != 0 && errno == ENOENT) {
        return {};
    }
    const std::optional<std::string> bytes = DurableFiles::readFile(fileURL_);
    if (!bytes) {
        throw DownloadCatalogFileError(DownloadCatalogFileError::Kind::readFailed, fileURL_);
    }
    DownloadsCatalogContents contents = DownloadsCatalogFile::decode(*bytes);
    if (claimingOwner && std::ranges::any_of(contents.rows, [](const MediaDownload& row) { return !row.ownerID; })) {
        for (MediaDownload& row : contents.rows) {
            if (!row.ownerID) {
                row.ownerID = claimingOwner;
                row.legacyMigrationOwnerID = claimingOwner;
            }
        }
        save(contents);
    }
    if (reconciliation_.normalizeLocalFilePaths(contents.rows, claimingOwner)) {
        save(contents);
    }
    reconciliation_.cleanupOrphanedLegacyDownloads(contents.rows);
    return contents;
}

void FileBackedDownloadsCatalogRepository::save(const DownloadsCatalogContents& contents)
{
    const std::string bytes = DownloadsCatalogFile::encode(contents);
    if (!fileWriter_(fileURL_, bytes)) {
        throw DownloadCatalogFileError(DownloadCatalogFileError::Kind::writeFailed, fileURL_);
    }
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
    co_await Architecture::hopTo(*executor_);
    DownloadsCatalogContents contents = load(scope.ownerID);
    // Sorted by reference, so each record is moved once.
    std::vector<MediaDownload*> order;
    order.reserve(contents.rows.size());
    for (MediaDownload& row : contents.rows) {
        if (scope.contains(row.ownerID)) {
            order.push_back(&row);
        }
    }
    std::ranges::stable_sort(order, [](const MediaDownload* a, const MediaDownload* b) { return a->updatedAt > b->updatedAt; });
    std::vector<MediaDownload> visible;
    visible.reserve(order.size());
    for (MediaDownload* row : order) {
        visible.push_back(std::move(*row));
    }
    co_return visible;
}

Task<std::optional<MediaDownload>> FileBackedDownloadsCatalogRepository::download(std::string id)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        co_return std::nullopt;
    }
    co_await Architecture::hopTo(*executor_);
    DownloadsCatalogContents contents = load(scope.ownerID);
    for (MediaDownload& row : contents.rows) {
        if (row.id == id && scope.contains(row.ownerID)) {
            co_return std::move(row);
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
    co_await Architecture::hopTo(*executor_);
    DownloadsCatalogContents contents = load(scope.ownerID);
    applyOwner(download, scope);
    const auto existing = std::ranges::find_if(contents.rows, [&](const MediaDownload& row) {
        return row.id == download.id && scope.contains(row.ownerID);
    });
    if (existing != contents.rows.end()) {
        *existing = std::move(download);
    } else {
        contents.rows.push_back(std::move(download));
    }
    save(contents);
}

Task<bool> FileBackedDownloadsCatalogRepository::upsert(MediaDownload download, MediaDownload expected)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        throw DownloadCatalogOwnershipError(DownloadCatalogOwnershipError::Kind::noActiveOwner);
    }
    co_await Architecture::hopTo(*executor_);
    DownloadsCatalogContents contents = load(scope.ownerID);
    const auto existing = std::ranges::find_if(contents.rows, [&](const MediaDownload& row) {
        return row.id == expected.id && scope.contains(row.ownerID);
    });
    if (existing == contents.rows.end() || !(*existing == expected)) {
        co_return false;
    }
    applyOwner(download, scope);
    *existing = std::move(download);
    save(contents);
    co_return true;
}

Task<std::vector<bool>> FileBackedDownloadsCatalogRepository::upsertAll(std::vector<std::pair<MediaDownload, MediaDownload>> changes)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        throw DownloadCatalogOwnershipError(DownloadCatalogOwnershipError::Kind::noActiveOwner);
    }
    co_await Architecture::hopTo(*executor_);
    DownloadsCatalogContents contents = load(scope.ownerID);
    std::unordered_map<std::string_view, MediaDownload*> rows;
    rows.reserve(contents.rows.size());
    for (MediaDownload& row : contents.rows) {
        if (scope.contains(row.ownerID)) {
            rows.emplace(row.id, &row);
        }
    }
    std::vector<bool> stored;
    stored.reserve(changes.size());
    bool changed = false;
    for (auto& [download, expected] : changes) {
        const auto existing = rows.find(expected.id);
        if (existing == rows.end() || !(*existing->second == expected) || download.id != expected.id) {
            stored.push_back(false);
            continue;
        }
        applyOwner(download, scope);
        *existing->second = std::move(download);
        stored.push_back(true);
        changed = true;
    }
    if (changed) {
        save(contents);
    }
    co_return stored;
}

Task<void> FileBackedDownloadsCatalogRepository::deleteDownload(std::string id)
{
    const Scope scope = co_await ownerScope();
    if (scope.kind == Scope::Kind::noActiveOwner) {
        co_return;
    }
    co_await Architecture::hopTo(*executor_);
    DownloadsCatalogContents contents = load(scope.ownerID);
    const auto matches = [&](const MediaDownload& row) { return row.id == id && scope.contains(row.ownerID); };
    std::vector<MediaDownload> remaining;
    std::vector<MediaDownload> removed;
    for (MediaDownload& row : contents.rows) {
        (matches(row) ? removed : remaining).push_back(std::move(row));
    }
    for (const MediaDownload& row : removed) {
        reconciliation_.removeLocalFiles(row, remaining);
    }
    contents.rows = std::move(remaining);
    save(contents);
}

} // namespace Vantrel
