#pragma once

// The web addresses of a title's pages on the title database (IMDb) and on the movie database.
// Both sites are deployment settings ("IMDbSiteHost", "TMDBSiteHost"); the addresses are https.

#include "network/core/URL.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::DetailLinks {

/// "https://<IMDb site>/title/<id>", the id (server text) trimmed and percent-encoded as one
/// path segment; none for a blank id or one that would read as "." or "..".
std::optional<VantrelNetwork::URL> titleDatabaseTitle(std::string_view imdbID);
/// "https://<movie database site>/movie/<id>".
std::optional<VantrelNetwork::URL> movieDatabaseMovie(std::int64_t tmdbID);
/// "https://<movie database site>/tv/<id>".
std::optional<VantrelNetwork::URL> movieDatabaseShow(std::int64_t tmdbID);

/// "https://<IMDb site>/name/" and "https://<movie database site>/person/": a person's page is
/// the prefix followed by the person's identifier.
std::string titleDatabasePersonPrefix();
std::string movieDatabasePersonPrefix();

} // namespace Vantrel::DetailLinks
