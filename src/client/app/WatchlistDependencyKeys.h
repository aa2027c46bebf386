#pragma once

// The dependency keys of the watchlists: the repository and its use case. As with the other
// repository keys, the default refuses every call until the canned repositories exist.

#include "architecture/di/DependencyValues.h"
#include "client/usecases/WatchlistUseCase.h"

#include <memory>

namespace Vantrel {

class WatchlistRepository;

/// Default: one `StubWatchlistRepository` with its default fixtures, made on first use.
struct WatchlistRepositoryKey {
    using Value = std::shared_ptr<WatchlistRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: a repository that sends
    /// nothing and fails every call with the key's "… is unavailable." error.
    static Value composedFallbackValue();
};

/// Default: made over the default of `WatchlistRepositoryKey`.
struct WatchlistUseCaseKey {
    using Value = WatchlistUseCase;
    static Value defaultValue();
    /// Made over `WatchlistRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

inline WatchlistRepositoryKey::Value watchlistRepository(const Architecture::DependencyValues& v) { return v.get<WatchlistRepositoryKey>(); }
inline void setWatchlistRepository(Architecture::DependencyValues& v, WatchlistRepositoryKey::Value value) { v.set<WatchlistRepositoryKey>(std::move(value)); }
inline WatchlistUseCaseKey::Value watchlistUseCase(const Architecture::DependencyValues& v) { return v.get<WatchlistUseCaseKey>(); }
inline void setWatchlistUseCase(Architecture::DependencyValues& v, WatchlistUseCaseKey::Value value) { v.set<WatchlistUseCaseKey>(std::move(value)); }

} // namespace Vantrel
