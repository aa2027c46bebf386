#pragma once

// The dependency keys of the catalogue: the repository and its five use cases. As with the
// other keys of the application (AppDependencyKeys.h), the use-case defaults are built over the
// repository key's default object and a console logger of their own.

#include "architecture/di/DependencyValues.h"
#include "client/usecases/MoviesUseCase.h"
#include "client/usecases/SearchUseCase.h"
#include "client/usecases/ShowsUseCase.h"

#include <memory>

namespace Vantrel {

class CatalogRepository;

/// Default: one `StubCatalogRepository` with every fixture at its default, made on first use
/// and shared by every reader of the default (and by the use-case defaults).
struct CatalogRepositoryKey {
    using Value = std::shared_ptr<CatalogRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: a repository that sends
    /// nothing and fails every call with the key's "… is unavailable." error.
    static Value composedFallbackValue();
};

/// Default: made over the default of `CatalogRepositoryKey`.
struct MoviesUseCaseKey {
    using Value = MoviesUseCase;
    static Value defaultValue();
    /// Made over `CatalogRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// Default: made over the default of `CatalogRepositoryKey`.
struct ShowsUseCaseKey {
    using Value = ShowsUseCase;
    static Value defaultValue();
    /// Made over `CatalogRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// Default: made over the default of `CatalogRepositoryKey`.
struct PeopleUseCaseKey {
    using Value = PeopleUseCase;
    static Value defaultValue();
    /// Made over `CatalogRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// Default: made over the default of `CatalogRepositoryKey`.
struct SearchUseCaseKey {
    using Value = SearchUseCase;
    static Value defaultValue();
    /// Made over `CatalogRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// Default: made over the default of `CatalogRepositoryKey`.
struct LibraryStatusUseCaseKey {
    using Value = LibraryStatusUseCase;
    static Value defaultValue();
    /// Made over `CatalogRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

using CatalogValues = Architecture::DependencyValues;
inline CatalogRepositoryKey::Value catalogRepository(const CatalogValues& v) { return v.get<CatalogRepositoryKey>(); }
inline void setCatalogRepository(CatalogValues& v, CatalogRepositoryKey::Value value) { v.set<CatalogRepositoryKey>(std::move(value)); }
inline MoviesUseCaseKey::Value moviesUseCase(const CatalogValues& v) { return v.get<MoviesUseCaseKey>(); }
inline void setMoviesUseCase(CatalogValues& v, MoviesUseCaseKey::Value value) { v.set<MoviesUseCaseKey>(std::move(value)); }
inline ShowsUseCaseKey::Value showsUseCase(const CatalogValues& v) { return v.get<ShowsUseCaseKey>(); }
inline void setShowsUseCase(CatalogValues& v, ShowsUseCaseKey::Value value) { v.set<ShowsUseCaseKey>(std::move(value)); }
inline PeopleUseCaseKey::Value peopleUseCase(const CatalogValues& v) { return v.get<PeopleUseCaseKey>(); }
inline void setPeopleUseCase(CatalogValues& v, PeopleUseCaseKey::Value value) { v.set<PeopleUseCaseKey>(std::move(value)); }
inline SearchUseCaseKey::Value searchUseCase(const CatalogValues& v) { return v.get<SearchUseCaseKey>(); }
inline void setSearchUseCase(CatalogValues& v, SearchUseCaseKey::Value value) { v.set<SearchUseCaseKey>(std::move(value)); }
inline LibraryStatusUseCaseKey::Value libraryStatusUseCase(const CatalogValues& v) { return v.get<LibraryStatusUseCaseKey>(); }
inline void setLibraryStatusUseCase(CatalogValues& v, LibraryStatusUseCaseKey::Value value) { v.set<LibraryStatusUseCaseKey>(std::move(value)); }

} // namespace Vantrel
