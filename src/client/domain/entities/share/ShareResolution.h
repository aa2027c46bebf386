#pragma once

// What the server answers for a share link: the title's media type and movie-database
// identifier, and whether (and as which item) it is in the library.

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// The media type a share-link resolution request takes.
enum class ShareMediaType { movie, show };

/// The media type read from a share link.
enum class ShareContentType { movie, show };

struct ShareResolution {
    ShareMediaType mediaType = ShareMediaType::movie;
    std::int64_t tmdbID = 0;
    bool inLibrary = false;
    std::optional<boost::uuids::uuid> libraryItemID;
    std::string url;

    friend bool operator==(const ShareResolution&, const ShareResolution&) = default;
};

} // namespace Vantrel
