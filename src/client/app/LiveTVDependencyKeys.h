#pragma once

// The dependency keys of live TV: the repository and its three use cases. As with the other
// keys of the application (AppDependencyKeys.h), a use-case default is built over its
// repository key's default object and a console logger of its own.

#include "architecture/di/DependencyValues.h"
#include "client/usecases/LiveTVUseCases.h"

#include <memory>

namespace Vantrel {

class LiveTVRepository;

/// Default: one `StubLiveTVRepository` with every field at its default, made on first use and
/// shared by every reader of the default (and by the three use-case defaults).
struct LiveTVRepositoryKey {
    using Value = std::shared_ptr<LiveTVRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: a new repository that sends
    /// nothing and fails every call with `AppError::network("Live TV repository is
    /// unavailable.")` (its event stream ends at once with that error).
    static Value composedFallbackValue();
};

/// Default: made over the default of `LiveTVRepositoryKey`.
struct LiveTVCatalogUseCaseKey {
    using Value = LiveTVCatalogUseCase;
    static Value defaultValue();
    /// Made over `LiveTVRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// Default: made over the default of `LiveTVRepositoryKey`.
struct LiveTVSlotsUseCaseKey {
    using Value = LiveTVSlotsUseCase;
    static Value defaultValue();
    /// Made over `LiveTVRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// Default: made over the default of `LiveTVRepositoryKey`.
struct LiveTVFavoritesUseCaseKey {
    using Value = LiveTVFavoritesUseCase;
    static Value defaultValue();
    /// Made over `LiveTVRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

using LiveTVValues = Architecture::DependencyValues;
inline LiveTVRepositoryKey::Value liveTVRepository(const LiveTVValues& v) { return v.get<LiveTVRepositoryKey>(); }
inline void setLiveTVRepository(LiveTVValues& v, LiveTVRepositoryKey::Value value) { v.set<LiveTVRepositoryKey>(std::move(value)); }
inline LiveTVCatalogUseCaseKey::Value liveTVCatalogUseCase(const LiveTVValues& v) { return v.get<LiveTVCatalogUseCaseKey>(); }
inline void setLiveTVCatalogUseCase(LiveTVValues& v, LiveTVCatalogUseCaseKey::Value value) { v.set<LiveTVCatalogUseCaseKey>(std::move(value)); }
inline LiveTVSlotsUseCaseKey::Value liveTVSlotsUseCase(const LiveTVValues& v) { return v.get<LiveTVSlotsUseCaseKey>(); }
inline void setLiveTVSlotsUseCase(LiveTVValues& v, LiveTVSlotsUseCaseKey::Value value) { v.set<LiveTVSlotsUseCaseKey>(std::move(value)); }
inline LiveTVFavoritesUseCaseKey::Value liveTVFavoritesUseCase(const LiveTVValues& v) { return v.get<LiveTVFavoritesUseCaseKey>(); }
inline void setLiveTVFavoritesUseCase(LiveTVValues& v, LiveTVFavoritesUseCaseKey::Value value) { v.set<LiveTVFavoritesUseCaseKey>(std::move(value)); }

} // namespace Vantrel
