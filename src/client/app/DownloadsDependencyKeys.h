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

/// Default: fails every call with `AppError::network("Downloads repository is unavailable.")`;
/// discarding transfer data, which never fails, does nothing.
struct DownloadsRepositoryKey {
    using Value = std::shared_ptr<DownloadsRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: the refusing repository
    /// described above, never the default.
    static Value composedFallbackValue();
};

/// Default: fails every call with `AppError::network("Downloads catalog is unavailable.")`.
struct DownloadsCatalogRepositoryKey {
    using Value = std::shared_ptr<DownloadsCatalogRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: the refusing repository
    /// described above, never the default.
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
