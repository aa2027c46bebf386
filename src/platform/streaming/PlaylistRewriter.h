#pragma once

#include "network/core/URL.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Rewrites the URIs of an HLS playlist for the player: every URI line and every URI="…"
/// attribute of a tag is resolved against the playlist's own (final) URL, then replaced by
/// what `proxyForm` makes of it, or by the resolved absolute URL when `proxyForm` gives
/// nothing. Everything else, line endings included, stays as it was; a URI that cannot be
/// resolved is left untouched.
std::string rewritePlaylist(std::string_view playlist, const VantrelNetwork::URL& playlistURL,
                            const std::function<std::optional<std::string>(const VantrelNetwork::URL&)>& proxyForm);

/// Whether a response is an HLS playlist, by its content type or else its path.
bool isPlaylistResponse(std::string_view contentType, std::string_view path);

} // namespace Vantrel
