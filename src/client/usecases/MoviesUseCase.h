#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// The input of `MoviesUseCase` as a use case.
struct MoviesListInput {
    MoviesListInput(std::int64_t page, std::int64_t per, std::optional<std::string> locale)
        : page(page), per(per), locale(std::move(locale))
    {
    }
    std::int64_t page;
    std::int64_t per;
    std::optional<std::string> locale;
};

/// Movie lists and details for the screen models. Each operation calls one catalog requirement
/// with its arguments unchanged and returns the result unchanged; it logs a start and a success
/// line at info, passes a cancellation on after an info line, and converts every other failure
/// to `AppError` after an error line. Copies share the repository and the logger.
class MoviesUseCase final : public Architecture::UseCase<MoviesListInput, MovieListPage> {
public:
    using ListInput = MoviesListInput;
    using Locale = std::optional<std::string>;

    MoviesUseCase(std::shared_ptr<CatalogRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    Architecture::Task<MovieListPage> fetchList(std::int64_t page, std::int64_t per, Locale locale) const;
    Architecture::Task<Movie> fetchDetail(boost::uuids::uuid id, Locale locale) const;
    Architecture::Task<TMDBMovieDetail> fetchTMDBDetail(std::int64_t tmdbID, Locale locale) const;
    Architecture::Task<MovieListPage> fetchRecent(std::int64_t page, std::int64_t per, Locale locale) const;
    Architecture::Task<MovieListPage> fetchLibrary(std::int64_t page, std::int64_t per, Locale locale,
                                                   MovieLibrarySort sort) const;
    /// `fetchLibrary` with sort `top` (lines included).
    Architecture::Task<MovieListPage> fetchTop(std::int64_t page, std::int64_t per, Locale locale) const;
    /// The library sorted `all`; the mode shows in the lines only and is not passed on.
    Architecture::Task<MovieListPage> fetchAll(std::int64_t page, std::int64_t per, Locale locale,
                                               std::optional<AllMoviesSortMode> mode) const;
    Architecture::Task<MovieListPage> fetchAll(std::int64_t page, std::int64_t per, Locale locale) const;
    Architecture::Task<MovieListPage> fetchLatestReleases(std::int64_t page, std::int64_t per, Locale locale) const;
    Architecture::Task<MovieListPage> fetchTrending(std::int64_t page, Locale locale) const;
    Architecture::Task<MovieListPage> fetchGenre(std::string genre, std::int64_t page, std::int64_t per,
                                                 Locale locale) const;

    /// `fetchList` with the input's page, per and locale.
    Architecture::Task<MovieListPage> callAsFunction(ListInput input) override;

    const std::shared_ptr<CatalogRepository>& repository() const noexcept { return repository_; }
    const std::shared_ptr<Architecture::Logger>& logger() const noexcept { return log_.logger(); }

private:
    std::shared_ptr<CatalogRepository> repository_;
    UseCaseLog log_;
};

/// The library's counts. Unlike the other catalogue use cases it has no cancellation branch:
/// a cancelled load is converted (`AppError::unknown` "Operation cancelled: …"), logged at error
/// level and thrown.
class LibraryStatusUseCase final : public Architecture::UseCase<std::tuple<>, LibraryStatus> {
public:
    LibraryStatusUseCase(std::shared_ptr<CatalogRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    Architecture::Task<LibraryStatus> fetchLibraryStatus() const;
    Architecture::Task<LibraryStatus> callAsFunction(std::tuple<>) override;

    const std::shared_ptr<CatalogRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<CatalogRepository> repository_;
    UseCaseLog log_;
};

} // namespace Vantrel
