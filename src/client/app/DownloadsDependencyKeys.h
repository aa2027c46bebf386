#pragma once

// The dependency keys of downloads: the server side and the local catalog. Until the canned
// in-memory repositories exist, each default refuses its calls with a clear error and touches
// neither the network nor the disk.

#include "architecture/di/DependencyValues.h"

#include <memory>

namespace Vantrel {

class DownloadsCatalogRepository;
class DownloadsRepository;
class DownloadsUseCase;

/// Default: one `StubDownloadsRepository` with its fixtures, made on first use and shared by every
/// reader of this key (not by `DownloadsCatalogRepositoryKey`, whose default is another instance).
struct DownloadsRepositoryKey {
    using Value = std::shared_ptr<DownloadsRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: a repository that fails every
    /// call with `AppError::network("Downloads repository is unavailable.")` (discarding
    /// transfer data, which never fails, does nothing), never the default.
    static Value composedFallbackValue();
};

/// Default: an empty in-memory catalog, a `StubDownloadsRepository` of its own made on first use
/// (a record upserted through it is not seen through `DownloadsRepositoryKey`'s default).
struct DownloadsCatalogRepositoryKey {
    using Value = std::shared_ptr<DownloadsCatalogRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: a catalog that fails every call
    /// with `AppError::network("Downloads catalog is unavailable.")`, never the default.
    static Value composedFallbackValue();
};

/// Default: a use case that knows no records.
struct DownloadsUseCaseKey {
    using Value = std::shared_ptr<DownloadsUseCase>;
    static Value defaultValue();
};

using DownloadsValues = Architecture::DependencyValues;
inline DownloadsRepositoryKey::Value downloadsRepository(const DownloadsValues& v) { return v.get<DownloadsRepositoryKey>(); }
inline void setDownloadsRepository(DownloadsValues& v, DownloadsRepositoryKey::Value value) { v.set<DownloadsRepositoryKey>(std::move(value)); }
inline DownloadsCatalogRepositoryKey::Value downloadsCatalogRepository(const DownloadsValues& v) { return v.get<DownloadsCatalogRepositoryKey>(); }
inline void setDownloadsCatalogRepository(DownloadsValues& v, DownloadsCatalogRepositoryKey::Value value) { v.set<DownloadsCatalogRepositoryKey>(std::move(value)); }

inline DownloadsUseCaseKey::Value downloadsUseCase(const DownloadsValues& v) { return v.get<DownloadsUseCaseKey>(); }
inline void setDownloadsUseCase(DownloadsValues& v, DownloadsUseCaseKey::Value value) { v.set<DownloadsUseCaseKey>(std::move(value)); }

} // namespace Vantrel
