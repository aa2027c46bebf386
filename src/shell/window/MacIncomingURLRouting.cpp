/*
 * Maps library URLs and share resolutions to content routes without navigating or keeping any
 * state. A library URL is parsed, its path is split into components, and a kind word and a UUID
 * are looked for in two layouts. A resolution needs no parsing and only chooses between a library
 * page and a movie-database page.
 */
#include "shell/window/MacIncomingURLRouting.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/URL.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <string>
#include <vector>

namespace Vantrel::MacIncomingURLRouting {
namespace {

// The kind is compared in lower case, so "Movie" and "SHOW" are accepted too.
std::optional<MacContentRoute> titleRoute(std::string_view kind, const boost::uuids::uuid& id)
{
    const std::string lowered = boost::algorithm::to_lower_copy(std::string(kind));
    if (lowered == "movie") {
        return MacContentRoute::movie(id);
    }
    if (lowered == "show") {
        return MacContentRoute::show(id);
    }
    return std::nullopt;
}

/// The path's components without the "/" separators and root marker.
std::vector<std::string> pathComponents(const std::string& path)
{
    std::vector<std::string> components;
    std::size_t start = 0;
    // When no separator is left, the minimum turns npos into the path's size, so the last piece
    // ends there and the next start passes the size and ends the loop. Empty pieces are skipped:
    // "/movie//ID/" gives "movie" and "ID".
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            components.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

} // namespace

std::optional<MacContentRoute> libraryRoute(std::string_view text)
{
    const std::optional<VantrelNetwork::URL> url = VantrelNetwork::URL::make(text);
    if (!url || boost::algorithm::to_lower_copy(url->scheme()) != "vantrel2") {
        return std::nullopt;
    }
    const std::vector<std::string> components = pathComponents(url->path());
    const std::optional<std::string> host = url->host();
    if (host && !host->empty() && components.size() == 1) {
        if (const auto id = AccountCoding::parseUUID(components[0])) {
            return titleRoute(*host, *id);
        }
    }
    if (components.size() == 2) {
        if (const auto id = AccountCoding::parseUUID(components[1])) {
            return titleRoute(components[0], *id);
        }
    }
    return std::nullopt;
}

MacContentRoute route(const ShareResolution& resolution)
{
    const bool movie = resolution.mediaType == ShareMediaType::movie;
    // Testing the item id here is what makes the dereferences valid. A title marked as in the
    // library but without an id falls through to the movie-database page.
    if (resolution.inLibrary && resolution.libraryItemID) {
        return movie ? MacContentRoute::movie(*resolution.libraryItemID) : MacContentRoute::show(*resolution.libraryItemID);
    }
    return movie ? MacContentRoute::tmdbMovie(resolution.tmdbID) : MacContentRoute::tmdbShow(resolution.tmdbID);
}

// Everything other than movie becomes show.
ShareMediaType shareMediaType(ShareContentType type) noexcept
{
    return type == ShareContentType::movie ? ShareMediaType::movie : ShareMediaType::show;
}

} // namespace Vantrel::MacIncomingURLRouting
