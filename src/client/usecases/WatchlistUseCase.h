#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/repositories/WatchlistRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The input of `WatchlistUseCase` as a use case: the locale of the complete movie watchlist.
struct WatchlistFetchInput {
    explicit WatchlistFetchInput(std::optional<std::string> locale) : locale(std::move(locale)) {}
    std::optional<std::string> locale;
};

/// How screen models read and change the watchlists. Every operation passes its arguments to
/// the repository unchanged and returns its result unchanged. The complete lists, the adds and
/// the removes log a start and a success line at info; a cancellation is logged at info and
/// rethrown as it came; any other failure is converted to `AppError`, logged at error level and
/// thrown. The page reads log nothing and convert the same way. Lines show the locale as given
/// ("-" when absent) and identifiers as upper-case UUIDs; the locale of an add is not logged.
///
/// A value: copies share the repository and the logger.
class WatchlistUseCase final : public Architecture::UseCase<WatchlistFetchInput, std::vector<WatchlistItem>> {
public:
    using FetchInput = WatchlistFetchInput;
    using Locale = WatchlistRepository::Locale;
    using UUID = boost::uuids::uuid;

    WatchlistUseCase(std::shared_ptr<WatchlistRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    /// `fetch(input.locale)`.
    Architecture::Task<std::vector<WatchlistItem>> callAsFunction(FetchInput input) override;

    Architecture::Task<std::vector<WatchlistItem>> fetch(Locale locale) const;
    Architecture::Task<UserCollectionPage<WatchlistItem>> fetchPage(Locale locale, std::int64_t limit,
                                                                    std::optional<std::string> cursor) const;
    /// `add(movieID:locale:)` and `remove(movieID:)`: the label is folded into the name, since
    /// only it tells the movie and the show operations apart.
    Architecture::Task<WatchlistItem> addMovie(UUID movieID, Locale locale) const;
    Architecture::Task<void> removeMovie(UUID movieID) const;
    Architecture::Task<std::vector<ShowWatchlistItem>> fetchShows(Locale locale) const;
    Architecture::Task<UserCollectionPage<ShowWatchlistItem>> fetchShowPage(Locale locale, std::int64_t limit,
                                                                            std::optional<std::string> cursor) const;
    Architecture::Task<ShowWatchlistItem> addShow(UUID showID, Locale locale) const;
    Architecture::Task<void> removeShow(UUID showID) const;

    const std::shared_ptr<WatchlistRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<WatchlistRepository> repository_;
    UseCaseLog log_;
};

} // namespace Vantrel
