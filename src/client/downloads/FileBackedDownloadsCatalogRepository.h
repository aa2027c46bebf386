#pragma once

#include "architecture/runtime/Error.h"
#include "architecture/runtime/Task.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/downloads/DownloadsCatalogFile.h"
#include "client/downloads/DownloadsCatalogReconciliation.h"

#include <boost/uuid/uuid.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Architecture {
class SerialExecutor;
}

namespace Vantrel {

/// The catalog's own refusals.
class DownloadCatalogOwnershipError final : public Architecture::Error {
public:
    enum class Kind {
        /// A write while nobody is signed in: "Sign in again to update downloads.".
        noActiveOwner,
        /// A row of another account: "This download belongs to a different account.".
        ownerMismatch,
    };
    explicit DownloadCatalogOwnershipError(Kind kind) : kind_(kind) {}
    Kind kind() const noexcept { return kind_; }

    /// "Vantrel.DownloadCatalogOwnershipError".
    std::string domain() const override;
    std::int64_t code() const override;
    /// The text above, in the current locale.
    std::string description() const override;

private:
    Kind kind_;
};

/// The catalog file could not be read or written; the file keeps its previous content.
class DownloadCatalogFileError final : public Architecture::Error {
public:
    enum class Kind { readFailed, writeFailed };
    DownloadCatalogFileError(Kind kind, std::filesystem::path path) : kind_(kind), path_(std::move(path)) {}
    Kind kind() const noexcept { return kind_; }

    /// "Vantrel.DownloadCatalogFileError".
    std::string domain() const override;
    std::int64_t code() const override;
    /// "The downloads list could not be read." or "… saved.".
    std::string description() const override;

private:
    Kind kind_;
    std::filesystem::path path_;
};

/// The downloads kept on this computer for one server: one JSON file holding every account's
/// rows, each operation seeing the rows of the account signed in.
///
/// An actor: every operation asks the owner function first (on the caller's executor), then
/// runs alone on the catalog's serial executor. Catalogs made for one file in one process share
/// one executor and one copy of the file's rows in memory, so their operations never
/// interleave and each sees what the others wrote. The rows are read from the file on the first
/// operation, and again whenever the file is no longer the one this process last read or wrote
/// (another program replaced it, or a write failed). Each operation gives rows without an owner
/// to the signed-in account, reconciles that account's rows with the files on disk, cleans the
/// legacy folder, and rewrites the file when anything changed.
///
/// Writes are durable before the operation returns: a new file in the same folder, flushed,
/// renamed over the catalog and followed by a flush of the folder (mode 0600, folders made
/// 0700). Each row's element of the file is kept beside it, so a write encodes only the rows
/// that changed. Elements of the file that do not read as a record are kept verbatim and never
/// shown; a file that is not one JSON array fails every operation and is never overwritten.
class FileBackedDownloadsCatalogRepository final : public DownloadsCatalogRepository {
public:
    using UUID = boost::uuids::uuid;
    using Date = VantrelNetwork::Date;
    /// Who is signed in; none when nobody is.
    using OwnerIDProvider = std::function<Architecture::Task<std::optional<UUID>>()>;
    /// Replaces the file's content; false when it could not (the file keeps its previous content).
    using FileWriter = std::function<bool(const std::filesystem::path&, std::string_view)>;

    struct Configuration {
        std::filesystem::path fileURL;
        /// Default: "OfflineDownloads" beside the file.
        std::optional<std::filesystem::path> downloadsDirectoryURL;
        /// Empty: the catalog is not scoped by account.
        OwnerIDProvider ownerIDProvider;
        /// Empty: the durable write.
        FileWriter fileWriter;
        /// Empty: the system clock.
        std::function<Date()> now;
    };

    explicit FileBackedDownloadsCatalogRepository(Configuration configuration);
    ~FileBackedDownloadsCatalogRepository() override;
    FileBackedDownloadsCatalogRepository(const FileBackedDownloadsCatalogRepository&) = delete;
    FileBackedDownloadsCatalogRepository& operator=(const FileBackedDownloadsCatalogRepository&) = delete;

    /// The durable write of the catalog file.
    static bool writeDurably(const std::filesystem::path& file, std::string_view bytes);

    Architecture::Task<std::vector<MediaDownload>> downloads() override;
    Architecture::Task<std::optional<MediaDownload>> download(std::string id) override;
    /// From memory: only the batch's rows are reconciled.
    Architecture::Task<std::vector<MediaDownload>> batchDownloads(std::string batchID) override;
    Architecture::Task<void> upsert(MediaDownload download) override;
    Architecture::Task<bool> upsert(MediaDownload download, MediaDownload expected) override;
    /// One load and at most one write for all the pairs.
    Architecture::Task<std::vector<bool>> upsertAll(std::vector<std::pair<MediaDownload, MediaDownload>> changes) override;
    Architecture::Task<void> deleteDownload(std::string id) override;

    const std::filesystem::path& fileURL() const noexcept { return fileURL_; }
    /// The rows one file's catalogs share in this process (defined with the catalog).
    struct SharedRows;
    const std::filesystem::path& downloadsDirectoryURL() const noexcept { return reconciliation_.downloadsDirectory(); }
    /// "OfflineDownloads" beside the file; the downloads folder itself for production.
    const std::filesystem::path& legacyDownloadsDirectoryURL() const noexcept
    {
        return reconciliation_.legacyDirectory();
    }

private:
    struct Scope {
        enum class Kind { account, unscoped, noActiveOwner };
        Kind kind;
        std::optional<UUID> ownerID;
        bool contains(const std::optional<UUID>& rowOwner) const;
    };

    Architecture::Task<Scope> ownerScope() const;
    /// The rows in memory, in line with the file, unowned rows claimed; every row of the owner
    /// reconciled with the disk when `reconcileAll`, when they were just read, or when the owner
    /// changed. On the executor only.
    DownloadsCatalogContents& load(const std::optional<UUID>& claimingOwner, bool reconcileAll);
    /// Reconciles the loaded rows at `positions` (ascending) that are the scope's, writing when
    /// that changed anything (a row whose file is lost is dropped, so positions move). The rows
    /// after it.
    std::vector<MediaDownload>& reconcile(const Scope& scope, std::vector<std::size_t> positions);
    /// The position of the first loaded row of the scope with the id.
    std::optional<std::size_t> firstInScope(const Scope& scope, const std::string& id);
    /// Writes the rows in memory, encoding the rows marked changed; on failure they are dropped.
    void save();
    /// The same within a second, with whatever else changed by then; for progress changes only.
    void saveLater();
    /// The owner rule of a write: an unowned row gets the account, another account's row fails.
    static void applyOwner(MediaDownload& download, const Scope& scope);

    std::filesystem::path fileURL_;
    OwnerIDProvider ownerIDProvider_;
    FileWriter fileWriter_;
    DownloadsCatalogReconciliation reconciliation_;
    std::shared_ptr<SharedRows> shared_;
};

} // namespace Vantrel
