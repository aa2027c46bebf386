/*
 * Declares the asynchronous contract for share pages, in which media type and `tmdbID` together
 * name the title.
 */
#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/share/ShareResolution.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// The server's share pages: preparing a title's page, and resolving a shared title.
class ShareLinkRepository {
public:
    using Text = std::optional<std::string>;

    virtual ~ShareLinkRepository() = default;

    // The title is required, while each `Text` may be `std::nullopt`, which stays distinct from an
    // empty string.
    virtual Architecture::Task<SharePagePreparation> prepare(ShareMediaType mediaType, std::int64_t tmdbID,
                                                             std::string title, Text tagline, Text overview,
                                                             Text posterPath, Text backdropPath,
                                                             Text releaseLabel) = 0;
    // Needs only the identifying pair, none of the texts given to `prepare`.
    virtual Architecture::Task<ShareResolution> resolve(ShareMediaType mediaType, std::int64_t tmdbID) = 0;
};

} // namespace Vantrel
