/*
 * Chooses which page a media request opens, from its media type and availability.
 */
#include "shell/admin/MacAdminContentDestination.h"

namespace Vantrel {

MacAdminContentDestination MacAdminContentDestination::request(const MediaRequestSummary& summary)
{
    const bool isMovie = summary.mediaType == MediaRequestMediaType::movie;
    // Both are needed: an available request without a library id still opens by `tmdbID`.
    if (summary.isAvailable() && summary.libraryItemID) {
        return isMovie ? movie(*summary.libraryItemID) : show(*summary.libraryItemID);
    }
    return isMovie ? tmdbMovie(summary.tmdbID) : tmdbShow(summary.tmdbID);
}

} // namespace Vantrel
