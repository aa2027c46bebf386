/*
 * Fills in the missing movies of a history page and builds the list item each row shows. The
 * shared pass in HistoryEnrichment drives the work; the kind type here tells it how to read an
 * entry, reach the cache and request a detail. A fetched movie goes through the item builder, then
 * into the process-wide cache and the entry, so later pages can be served without a request.
 */
#include "client/presentation/shared/HistoryMovieEnricher.h"

#include "client/presentation/shared/HistoryEnrichment.h"
#include "client/presentation/shared/HistoryMetadataCache.h"

#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

// The movie side of the pass's `Kind` parameter. The pass calls these members by name, so their
// names and signatures must stay in step with `enrichEntries` and with the show counterpart.
struct MovieHistoryKind {
    using Entry = HistoryEntry;
    using Item = MovieListItem;
    static constexpr const char* failurePrefix = "HistoryMovieEnricher failed movieID=";

    // A reference, not a copy: the enricher that owns the use case must outlive the pass.
    const MoviesUseCase& useCase;

    static boost::uuids::uuid idOf(const Entry& entry) { return entry.movieID; }
    static bool hasItem(const Entry& entry) { return entry.movie.has_value(); }
    static void put(Entry& entry, Item item) { entry.movie = std::move(item); }
    static Task<std::optional<Item>> cachedItem(boost::uuids::uuid id, Architecture::Date now)
    {
        return HistoryMetadataCache::shared().movieItem(id, now);
    }
    static Task<void> storeItem(Item item, boost::uuids::uuid id, double ttl, Architecture::Date now)
    {
        // The item is taken by value because the pass still needs its own copy for the entry once
        // storing is done.
        return HistoryMetadataCache::shared().storeMovieItem(std::move(item), id, ttl, now);
    }
    Task<Movie> fetchDetail(boost::uuids::uuid id, std::optional<std::string> locale) const
    {
        return useCase.fetchDetail(id, std::move(locale));
    }
    Item buildItem(const Movie& movie, const boost::uuids::uuid& fallbackID,
                   const std::optional<std::string>& languageCode) const
    {
        return makeHistoryMovieListItem(movie, fallbackID, languageCode);
    }
};

} // namespace

HistoryMovieEnricher::HistoryMovieEnricher(MoviesUseCase moviesUseCase, std::optional<std::string> locale,
                                           std::shared_ptr<Architecture::Logger> logger, std::size_t maxEntries,
                                           double cacheTTL)
    : moviesUseCase_(std::move(moviesUseCase)), locale_(std::move(locale)), logger_(std::move(logger)),
      maxEntries_(maxEntries), cacheTTL_(cacheTTL)
{
}

Task<std::vector<HistoryEntry>> HistoryMovieEnricher::enrich(std::vector<HistoryEntry> entries) const
{
    // Awaited here rather than returned as a task: the pass holds the temporary kind, the logger
    // and the clock by reference, and the await keeps them alive until it ends. The enricher
    // itself must also live that long, since its members are read through `this`.
    co_return co_await HistoryEnrichment::enrichEntries(MovieHistoryKind{moviesUseCase_}, std::move(entries),
                                                        maxEntries_, locale_, *logger_, *clock_(), cacheTTL_);
}

MovieListItem makeHistoryMovieListItem(const Movie& movie, const boost::uuids::uuid& fallbackID,
                                       const std::optional<std::string>& languageCode)
{
    const MoviePublicTMDB* tmdb = movie.tmdb ? &*movie.tmdb : nullptr;
    std::optional<ImageGroup> images;
    std::optional<std::string> overview;
    std::optional<std::string> tagline;
    if (tmdb) {
        // Texts follow the order of the locale records, not `languageCode`; with a blank first
        // overview and a filled second one, the second is used.
        overview = HistoryEnrichment::localizedValue(tmdb->locales, &MovieLocale::overview);
        tagline = HistoryEnrichment::localizedValue(tmdb->locales, &MovieLocale::tagline);
        std::optional<std::string> poster = HistoryEnrichment::preferredImagePath(tmdb->images, "poster", languageCode);
        // The core poster is used only when no image record has the kind "poster". The backdrop
        // comes from the core alone, and a logo has no fallback.
        images = HistoryEnrichment::imageGroupOf(poster ? std::move(poster) : tmdb->core.posterPath, tmdb->core.backdropPath,
                                                 HistoryEnrichment::preferredImagePath(tmdb->images, "logo", languageCode));
    }
    // The fallback is the id the entry was looked up by, so an item has an id even when the detail
    // carries none. Without movie-database data only id, title and year are filled.
    return MovieListItem(movie.id ? movie.id : fallbackID, movie.title, std::move(overview), std::move(tagline),
                         tmdb ? tmdb->core.voteAverage : std::nullopt, tmdb ? tmdb->core.voteCount : std::nullopt, {},
                         movie.year, tmdb ? tmdb->core.runtime : std::nullopt, tmdb ? tmdb->core.adult : std::nullopt,
                         std::move(images), {});
}

} // namespace Vantrel
