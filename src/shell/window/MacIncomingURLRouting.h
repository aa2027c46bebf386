#pragma once

#include "client/domain/entities/share/ShareResolution.h"
#include "shell/model/MacContentRoute.h"

#include <optional>
#include <string_view>

namespace Vantrel::MacIncomingURLRouting {

/// The library title an app-scheme URL names: scheme "vantrel2" (any letter case) with host
/// "movie" or "show" and the title's UUID as the only path component, or with "movie" or "show"
/// and the UUID as the only two path components, whatever the host. Anything else, people,
/// lists and movie-database titles included, gives none. Query and fragment are not read.
std::optional<MacContentRoute> libraryRoute(std::string_view url);

/// The page a resolved share link opens: the library page when the title is in the library
/// and the answer names its item, else the movie-database page.
MacContentRoute route(const ShareResolution& resolution);

ShareMediaType shareMediaType(ShareContentType type) noexcept;

} // namespace Vantrel::MacIncomingURLRouting
