#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/repositories/RatingsRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The input of the ratings use case's call: the locale of the rated movies.
struct RatingsFetchInput {
    explicit RatingsFetchInput(std::optional<std::string> locale) : locale(std::move(locale)) {}
    std::optional<std::string> locale;
};

/// The user's ratings for the detail screens. Each operation logs a start line, awaits the
/// repository and logs the outcome: a cancellation at info and rethrown as it came, any other
/// failure converted to `AppError`, logged at error level and thrown. Values are passed as given
/// (the server decides what it accepts). Copies share the repository and the logger.
class RatingsUseCase final : public Architecture::UseCase<RatingsFetchInput, std::vector<RatedMovieItem>> {
public:
    using FetchInput = RatingsFetchInput;
    using Locale = RatingsRepository::Locale;
    using UUID = boost::uuids::uuid;

    RatingsUseCase(std::shared_ptr<RatingsRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    /// `fetchMovieRatings` with the input's locale, lines included.
    Architecture::Task<std::vector<RatedMovieItem>> callAsFunction(FetchInput input) override;

    Architecture::Task<std::vector<RatedMovieItem>> fetchMovieRatings(Locale locale) const;
    Architecture::Task<std::vector<RatedShowItem>> fetchShowRatings(Locale locale) const;
    Architecture::Task<MovieRatingEntry> rateMovie(UUID movieID, std::int64_t value) const;
    Architecture::Task<ShowRatingEntry> rateShow(UUID showID, std::int64_t value) const;
    Architecture::Task<void> removeMovieRating(UUID movieID) const;
    Architecture::Task<void> removeShowRating(UUID showID) const;

    const std::shared_ptr<RatingsRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<RatingsRepository> repository_;
    UseCaseLog log_;
};

} // namespace Vantrel
