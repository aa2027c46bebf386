#pragma once

// The dependency keys of the admin console: the admin repository and its use case. As with the
// other keys of the application (AppDependencyKeys.h), the use-case default is built over the
// repository key's default object and a console logger of its own.

#include "architecture/di/DependencyValues.h"
#include "client/usecases/AdminUseCase.h"

#include <memory>

namespace Vantrel {

class AdminRepository;

/// Default: one `StubAdminRepository` with every fixture, made on first use and shared by every
/// reader of the default (the same generated ids for the life of the process).
struct AdminRepositoryKey {
    using Value = std::shared_ptr<AdminRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key, never the default: a repository
    /// that sends nothing and fails every operation, the defaults included, with
    /// `AppError::network("Admin repository is unavailable.")`.
    static Value composedFallbackValue();
};

/// Default: made over the default of `AdminRepositoryKey` and a console logger on the system
/// clock (info, private metadata hidden).
struct AdminUseCaseKey {
    using Value = AdminUseCase;
    static Value defaultValue();
    /// Made over `AdminRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

using AdminValues = Architecture::DependencyValues;
inline AdminRepositoryKey::Value adminRepository(const AdminValues& v) { return v.get<AdminRepositoryKey>(); }
inline void setAdminRepository(AdminValues& v, AdminRepositoryKey::Value value) { v.set<AdminRepositoryKey>(std::move(value)); }
inline AdminUseCaseKey::Value adminUseCase(const AdminValues& v) { return v.get<AdminUseCaseKey>(); }
inline void setAdminUseCase(AdminValues& v, AdminUseCaseKey::Value value) { v.set<AdminUseCaseKey>(std::move(value)); }

} // namespace Vantrel
