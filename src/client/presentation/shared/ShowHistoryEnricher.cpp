/*
 * Fills in the missing shows of an episode-history page and builds their list items. It plugs a
 * show-specific kind into the same shared pass the movies use, with the show side of the shared
 * cache. The item builder has to cope with two levels of absence: a show may lack movie-database
 * data altogether, or have it without a core record.
 */
#include "client/presentation/shared/ShowHistoryEnricher.h"

#include "client/presentation/shared/HistoryEnrichment.h"
#include "client/presentation/shared/HistoryMetadataCache.h"

#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

// The show side of the pass's `Kind` parameter. Entries are keyed by show, so several episodes of
// one show on a page lead to a single detail request, and the others reuse its item.
struct ShowHistoryKind {
    using Entry = ShowHistoryEntry;
    using Item = ShowListItem;
    static constexpr const char* failurePrefix = "ShowHistoryEnricher failed showID=";

    // Refers to the enricher's own use case, so the kind must not outlive the enricher.
    const ShowsUseCase& useCase;

    static boost::uuids::uuid idOf(const Entry& entry) { return entry.showID; }
    static bool hasItem(const Entry& entry) { return entry.show.has_value(); }
    static void put(Entry& entry, Item item) { entry.show = std::move(item); }
    static Task<std::optional<Item>> cachedItem(boost::uuids::uuid id, Architecture::Date now)
    {
        return HistoryMetadataCache::shared().showItem(id, now);
    }
    static Task<void> storeItem(Item item, boost::uuids::uuid id, double ttl, Architecture::Date now)
    {
        return HistoryMetadataCache::shared().storeShowItem(std::move(item), id, ttl, now);
    }
    Task<Show> fetchDetail(boost::uuids::uuid id, std::optional<std::string> locale) const
    {
        // The locale is this call's own copy, so it can be moved on while the pass keeps its
        // original for the next title.
        return useCase.fetchDetail(id, std::move(locale));
    }
    Item buildItem(const Show& show, const boost::uuids::uuid& fallbackID,
                   const std::optional<std::string>& languageCode) const
    {
        return makeHistoryShowListItem(show, fallbackID, languageCode);
    }
};

} // namespace

ShowHistoryEnricher::ShowHistoryEnricher(ShowsUseCase showsUseCase, std::optional<std::string> locale,
                                         std::shared_ptr<Architecture::Logger> logger, std::size_t maxEntries,
                                         double cacheTTL)
    : showsUseCase_(std::move(showsUseCase)), locale_(std::move(locale)), logger_(std::move(logger)),
      maxEntries_(maxEntries), cacheTTL_(cacheTTL)
{
}

Task<std::vector<ShowHistoryEntry>> ShowHistoryEnricher::enrich(std::vector<ShowHistoryEntry> entries) const
{
    // The await keeps the temporary kind alive for the whole pass, which holds it by reference.
    // The enricher must live until the task ends too.
    co_return co_await HistoryEnrichment::enrichEntries(ShowHistoryKind{showsUseCase_}, std::move(entries), maxEntries_,
                                                        locale_, *logger_, *clock_(), cacheTTL_);
}

ShowListItem makeHistoryShowListItem(const Show& show, const boost::uuids::uuid& fallbackID,
                                     const std::optional<std::string>& languageCode)
{
    const ShowPublicTMDB* tmdb = show.tmdb ? &*show.tmdb : nullptr;
    // Null when either level is absent, so a non-null `core` implies a non-null `tmdb`.
    const ShowTMDBCore* core = tmdb && tmdb->core ? &*tmdb->core : nullptr;
    std::optional<ImageGroup> images;
    std::optional<std::string> overview;
    // Needs only the movie-database data, not the core: locale texts and image records are still
    // used when the core is absent.
    if (tmdb) {
        overview = HistoryEnrichment::localizedValue(tmdb->locales, &ShowLocale::overview);
        std::optional<std::string> poster = HistoryEnrichment::preferredImagePath(tmdb->images, "poster", languageCode);
        // A poster among the image records wins, whatever its language; the core's path is only
        // the fallback. Without both, the poster stays absent and the group may still hold a logo.
        if (!poster && core) {
            poster = core->posterPath;
        }
        images = HistoryEnrichment::imageGroupOf(std::move(poster), core ? core->backdropPath : std::nullopt,
                                                 HistoryEnrichment::preferredImagePath(tmdb->images, "logo", languageCode));
    }
    // The eight absent values stand in the places of status, production flag, season and episode
    // counts, first and last air dates, vote average and vote count. The arguments go by position,
    // so a change to the constructor's order must be made in both calls.
    if (!core) {
        return ShowListItem(show.id ? show.id : fallbackID, show.title, std::move(overview), std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                            std::move(images), {});
    }
    // `images` and `overview` are moved in only one of the two returns, so neither is read after a
    // move.
    return ShowListItem(show.id ? show.id : fallbackID, show.title, std::move(overview), core->status,
                        core->inProduction, core->numberOfSeasons, core->numberOfEpisodes, core->firstAirDate,
                        core->lastAirDate, core->voteAverage, core->voteCount, {}, std::move(images), {});
}

} // namespace Vantrel
