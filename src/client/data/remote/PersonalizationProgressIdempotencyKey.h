#pragma once

#include "client/domain/entities/playback/ProgressAndRatingUpdates.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>

namespace Vantrel {

/// The "Idempotency-Key" of a progress update: "progress-" and the lower-case hexadecimal
/// SHA-256 of the update's account, title, minute and resume-marker fields joined with "|".
/// The same update always carries the same key, whenever and however often it is sent, so the
/// HTTP client may retry it and the outbox may send it again. Pure; callable from any thread.
struct PersonalizationProgressIdempotencyKey {
    PersonalizationProgressIdempotencyKey() = delete;

    /// Over "movie", the owner (lower-case UUID, or "anonymous"), the movie (lower case) and
    /// max(0, minute). The resume-marker fields play no part.
    static std::string movie(const boost::uuids::uuid& movieID, const ProgressUpdateRequest& request,
                             const std::optional<boost::uuids::uuid>& ownerUserID);
    /// Over "show", the owner, the show, the episode, max(0, minute), then "resume" or
    /// "progress"; a resume marker with a creation date adds "created:" and the date's seconds
    /// since 1970 in the shortest form that reads back as the same double ("1.5", "1000.0").
    static std::string show(const boost::uuids::uuid& showID, const boost::uuids::uuid& episodeID,
                            const ProgressUpdateRequest& request, const std::optional<boost::uuids::uuid>& ownerUserID);

    /// The shortest decimal text of `seconds` that reads back as the same double, with ".0"
    /// added when it would otherwise read as an integer ("1000.0", "1.5", "1e-05").
    static std::string shortestSecondsText(double seconds);
};

} // namespace Vantrel
