/*
 * Picks the texts and cast credits shown for a library show, reading the movie-database part of
 * the show when it has one. Locale matching and trimming are left to the shared formatter, and
 * cast order to the header's templates, which sort by the key built here.
 */
#include "client/presentation/detail/ShowDetailText.h"

#include "client/domain/entities/show/Show.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"

#include <limits>

namespace Vantrel {

// A credit without an order gets the largest 64-bit value, so orders 0, 3 and none sort as listed.
// Composing the name first makes an accented letter compare equal whether it was stored as one
// character or two.
CastSortKey CastSortKey::of(std::optional<std::int64_t> order, const std::optional<std::string>& name)
{
    // UTF-8 bytes compare in the order of the scalar values they encode.
    return {order.value_or(std::numeric_limits<std::int64_t>::max()),
            name ? DetailLocaleText::composed(*name) : std::string()};
}

std::optional<std::string> showDetailTagline(const Show& show, const std::optional<std::string>& locale)
{
    if (!show.tmdb) {
        return std::nullopt;
    }
    return DetailPresentationFormatter::localizedString(locale, show.tmdb->locales, &ShowLocale::locale,
                                                        &ShowLocale::tagline);
}

std::optional<std::string> showDetailOverview(const Show& show, const std::optional<std::string>& locale)
{
    if (show.tmdb) {
        if (auto overview = DetailPresentationFormatter::localizedString(locale, show.tmdb->locales,
                                                                         &ShowLocale::locale, &ShowLocale::overview)) {
            return overview;
        }
    }
    // Seasons are tried in stored order, and a blank overview is passed over.
    for (const ShowSeasonPublic& season : show.seasons) {
        if (auto overview = DetailPresentationFormatter::trimmedNonEmpty(season.overview)) {
            return overview;
        }
    }
    return std::nullopt;
}

std::vector<ShowPublicCredit> showCastMembers(const Show& show, std::int64_t maxCount)
{
    return show.tmdb ? detailCastMembers(show.tmdb->credits, maxCount) : std::vector<ShowPublicCredit>{};
}

} // namespace Vantrel
