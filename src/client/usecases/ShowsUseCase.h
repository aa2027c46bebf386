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

/// The input of `ShowsUseCase` as a use case.
struct ShowsListInput {
    ShowsListInput(std::int64_t page, std::int64_t per, std::optional<std::string> locale)
        : page(page), per(per), locale(std::move(locale))
    {
    }
    std::int64_t page;
    std::int64_t per;
    std::optional<std::string> locale;
};

/// Show lists and details for the screen models, in the shape of `MoviesUseCase`: one catalog
/// requirement per operation, a start and a success line, cancellations passed on after an info
/// line, every other failure converted to `AppError` after an error line.
class ShowsUseCase final : public Architecture::UseCase<ShowsListInput, ShowListPage> {
public:
    using ListInput = ShowsListInput;
    using Locale = std::optional<std::string>;

    ShowsUseCase(std::shared_ptr<CatalogRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    Architecture::Task<ShowListPage> fetchList(std::int64_t page, std::int64_t per, Locale locale) const;
    Architecture::Task<Show> fetchDetail(boost::uuids::uuid id, Locale locale) const;
    Architecture::Task<TMDBShowDetail> fetchTMDBDetail(std::int64_t tmdbID, Locale locale) const;
    /// Page, per and episodes are passed on as given; no limit.
    Architecture::Task<RecentEpisodesPage> fetchRecentEpisodes(std::int64_t page, std::int64_t per,
                                                               std::int64_t episodes, Locale locale) const;
    Architecture::Task<ShowListPage> fetchLibrary(std::int64_t page, std::int64_t per, Locale locale,
                                                  ShowLibrarySort sort) const;
    Architecture::Task<ShowListPage> fetchGenre(std::string genre, std::int64_t page, std::int64_t per,
                                                Locale locale) const;

    Architecture::Task<ShowListPage> callAsFunction(ListInput input) override;

    const std::shared_ptr<CatalogRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<CatalogRepository> repository_;
    UseCaseLog log_;
};

/// The input of `PeopleUseCase` as a use case.
struct PeopleInput {
    PeopleInput(std::int64_t tmdbPersonID, std::optional<std::string> locale)
        : tmdbPersonID(tmdbPersonID), locale(std::move(locale))
    {
    }
    std::int64_t tmdbPersonID;
    std::optional<std::string> locale;
};

/// A person's detail and credits, in the shape of `MoviesUseCase`.
class PeopleUseCase final : public Architecture::UseCase<PeopleInput, PersonDetail> {
public:
    using Input = PeopleInput;
    using Locale = std::optional<std::string>;

    PeopleUseCase(std::shared_ptr<CatalogRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    Architecture::Task<PersonDetail> fetchDetail(std::int64_t tmdbPersonID, Locale locale) const;
    Architecture::Task<PersonFilmographyPage> fetchMovieCredits(std::int64_t tmdbPersonID, std::int64_t page,
                                                                std::int64_t per, Locale locale) const;
    Architecture::Task<PersonFilmographyPage> fetchShowCredits(std::int64_t tmdbPersonID, std::int64_t page,
                                                               std::int64_t per, Locale locale) const;

    Architecture::Task<PersonDetail> callAsFunction(Input input) override;

    const std::shared_ptr<CatalogRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<CatalogRepository> repository_;
    UseCaseLog log_;
};

} // namespace Vantrel
