#pragma once

#include "architecture/core/Clock.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/movie/Movie.h"
#include "client/domain/entities/playback/HistoryEntry.h"
#include "client/usecases/MoviesUseCase.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// Fills the movie of history entries that came without it (older servers send history that
/// way) from the library's movie detail, through the process's `HistoryMetadataCache`. Made for
/// one page and dropped after it; reads "now" from the clock of the dependency values in force
/// when made.
class HistoryMovieEnricher {
public:
    /// `maxEntries`: how many entries, from the start, may be filled; `cacheTTL`: the lifetime,
    /// in seconds, of every item it stores.
    HistoryMovieEnricher(MoviesUseCase moviesUseCase, std::optional<std::string> locale,
                         std::shared_ptr<Architecture::Logger> logger, std::size_t maxEntries, double cacheTTL);

    /// The entries, same length and order, the movie filled where it could be. Never fails: a
    /// failed request (a cancellation too) is logged and leaves its entries as they were.
    Architecture::Task<std::vector<HistoryEntry>> enrich(std::vector<HistoryEntry> entries) const;

private:
    MoviesUseCase moviesUseCase_;
    std::optional<std::string> locale_;
    std::shared_ptr<Architecture::Logger> logger_;
    std::size_t maxEntries_;
    double cacheTTL_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
};

/// The list item a history row shows for a library movie: its id (else `fallbackID`), title and
/// year, the first non-blank overview and tagline of its locale records, its core figures, and
/// poster, backdrop and logo paths (the poster and logo in `languageCode` where there is one).
MovieListItem makeHistoryMovieListItem(const Movie& movie, const boost::uuids::uuid& fallbackID,
                                       const std::optional<std::string>& languageCode);

} // namespace Vantrel
